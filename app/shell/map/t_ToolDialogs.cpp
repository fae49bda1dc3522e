/*
 * Turns a tool's published properties into a dialog and writes the answers back before running the
 * tool. TToolWithDialog::DoIt drives it: ParameterRows builds a record for each captioned,
 * settable property, Prepare makes the editors, Apply reads them back into the tool, and the tool
 * then runs. The list of rows is the state these steps share, and an editor is found again through
 * its object name alone. Prepare has to come before Apply, which works on the tool and rows that
 * Prepare stored. Entry, tool and window are held weakly across the dialog and the run, since
 * either may outlive them.
 */
#include "app/shell/map/t_ToolDialogs.h"

#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/t_GraphicForm.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/ElementPath.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/world/e_World.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/port/ui/Host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pluvo {

// TToolWithDialog is the one class here with a declareProperties, so it alone uses the macro
// without NOPROPS.
PLUVO_DEFINE_CLASS_NOPROPS(TToolParametersDialog_Form, vorem::shell::TPluvoDialog_Form, "t_ToolDialogs")
PLUVO_DEFINE_CLASS_NOPROPS(TToolParametersDialog, TPluvoDialog, "t_ToolDialogs")
PLUVO_DEFINE_CLASS(TToolWithDialog, TTechnology, "t_ToolDialogs")

namespace {

// The fixed entries at the head of a layer list: kNoLayer has index 0 and kNewLayer, when it is
// offered, index 1. Prepare and Apply both count on these places.
const QString kNoLayer = QStringLiteral("(žádná)");
const QString kNewLayer = QStringLiteral("(nová vrstva)");
const QString kNoFolder = QStringLiteral("(nezvolena)");
const char *const kFolderValue = "folder";

// Compares whole items, trimmed and without regard to case: the list "Roads, Rivers" names
// "rivers" but not "River". An empty list names nothing.
bool namedIn(const QString &list, const QString &name)
{
    for (const QString &item : list.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (item.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The object name that ties a row to its editor: Prepare sets it and Editor searches for it, so a
// property "Width" is found as "p_Width".
QString editorName(const QString &property)
{
    return QStringLiteral("p_") + property;
}

// The enumeration is compared by the address of its description, so a property of another
// enumeration is no Boolean and gets an edit line.
bool isBoolean(const PropInfo &p)
{
    return p.kind == tkEnumeration && p.enumInfo == &booleanEnum();
}

// A layer's name as the list shows it: its name, else its class.
QString layerCaption(const TElement *layer)
{
    const QString name = layer->GetName();
    return name.isEmpty() ? layer->ClassName() : name;
}

// The layers of the project the window shows: the object model's "DATA"
// (the window's input when there is no such data).
TEntity *projectData(TGraphicForm *window)
{
    // A "DATA" that is not an entity is passed over like a missing one. The result may be null,
    // and the callers test for it.
    if (TWorld *world = World())
        if (TObjectModel *model = world->ObjectModel())
            if (auto *data = dynamic_cast<TEntity *>(model->FindElementName(QStringLiteral("DATA"))))
                return data;
    return window ? dynamic_cast<TEntity *>(window->Input()) : nullptr;
}

// The open project's folder; empty without a project.
QString projectFolder()
{
    auto *tool = World() ? dynamic_cast<TMainTool *>(World()->MainToolIfAny()) : nullptr;
    return tool && tool->Project() ? QFileInfo(tool->ProjectFileName()).absolutePath() : QString();
}

// A folder row's button: it shows the folder it holds and chooses another
// in the folder dialog.
QPushButton *folderButton(const QString &caption, const QString &folder, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    // The folder itself is kept in the button's dynamic property, where Apply reads it; the text
    // is for the eye only, with native separators or the words for no folder.
    const auto show = [button](const QString &value) {
        button->setProperty(kFolderValue, value);
        button->setText(value.isEmpty() ? kNoFolder : QDir::toNativeSeparators(value));
    };
    show(folder);
    // The lambda holds copies, as it runs long after this function has returned. The button is
    // also the context of the connection, so the connection ends with it.
    QObject::connect(button, &QPushButton::clicked, button, [button, caption, show] {
        QString chosen = button->property(kFolderValue).toString();
        if (chosen.isEmpty())
            chosen = projectFolder();
        // A cancelled dialog or an empty answer leaves the former folder standing.
        if (::port::host().chooseFolder(caption, chosen) && !chosen.isEmpty())
            show(chosen);
    });
    return button;
}

// Whether the tool is among the technology's tools, at any depth.
bool holdsTool(TTechnology *technology, const TTool *tool)
{
    // A held tool that is no technology becomes null in the cast, and the loop condition ends the
    // recursion there.
    for (int i = 0; technology && i < technology->ToolCount(); ++i) {
        TTool *held = technology->GetTool(i);
        if (held == tool || holdsTool(dynamic_cast<TTechnology *>(held), tool))
            return true;
    }
    return false;
}

// The map window among whose tools (its groups' tools) the tool is.
TGraphicForm *windowHolding(const TTool *tool)
{
    auto *mainTool = World() ? World()->MainToolIfAny() : nullptr;
    // Only the main tool's direct tools are tried as windows; the search in depth starts inside
    // each of them. The entry may stand in no window, and then the result is null.
    for (int i = 0; mainTool && i < mainTool->ToolCount(); ++i)
        if (auto *window = dynamic_cast<TGraphicForm *>(mainTool->GetTool(i)); window && holdsTool(window, tool))
            return window;
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- the form

TToolParametersDialog_Form::TToolParametersDialog_Form()
{
    QWidget *client = ClientArea();
    auto *layout = new QVBoxLayout(client);
    m_hint = new QLabel(client);
    m_hint->setObjectName(QStringLiteral("l_Hint"));
    m_hint->setWordWrap(true);
    layout->addWidget(m_hint);
    // Made without a parent: addLayout below hands it to the outer layout. The stretch after it
    // keeps the rows at the top when the window is taller than they need.
    m_rows = new QFormLayout;
    m_rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    layout->addLayout(m_rows);
    layout->addStretch(1);
}

QWidget *TToolParametersDialog_Form::Editor(const QString &property) const
{
    QWidget *client = ClientArea();
    return client ? client->findChild<QWidget *>(editorName(property)) : nullptr;
}

// -------------------------------------------------------------- the dialog

void TToolParametersDialog::CreateForm()
{
    // Without desktop widgets the dialog gets a plain form. ParametersForm then returns null, and
    // Prepare and Apply go on without editors.
    if (!vorem::shell::DesktopWidgetsAvailable()) {
        SetForm(new TPLUVOForm);
        return;
    }
    SetForm(new TToolParametersDialog_Form);
}

TToolParametersDialog_Form *TToolParametersDialog::ParametersForm()
{
    return dynamic_cast<TToolParametersDialog_Form *>(GetForm());
}

void TToolParametersDialog::Prepare(TTool *tool, const QString &caption, const QString &hint,
                                    const std::vector<ToolParameterRow> &rows)
{
    // Stored before the form is tested, so that Apply can write the layer rows from their first
    // choices even when there is no parameter form.
    m_tool = tool;
    m_rows = rows;
    SetCaption(caption);
    TToolParametersDialog_Form *form = ParametersForm();
    if (!form || !tool)
        return;
    form->SetCaption(caption);
    form->Hint()->setText(hint);
    form->Hint()->setVisible(!hint.isEmpty());
    QFormLayout *layout = form->Rows();
    // removeRow also deletes the row's widgets. Editors of an earlier run must be gone before new
    // ones get the same object names, or Editor could find an old one.
    while (layout->rowCount() > 0)
        layout->removeRow(0);
    QWidget *client = form->ClientArea();
    for (const ToolParameterRow &row : m_rows) {
        const PropInfo *p = tool->classInfo().property(row.property);
        if (!p)
            continue;
        QWidget *editor = nullptr;
        if (row.layer) {
            auto *box = new QComboBox(client);
            box->addItem(kNoLayer);
            if (row.offersNewLayer)
                box->addItem(kNewLayer);
            for (TElement *layer : row.layers) {
                box->addItem(layerCaption(layer));
                // The item just added is the last one. With both fixed entries and layers A and B,
                // a chosen B is selected at index 3.
                if (layer == row.chosen)
                    box->setCurrentIndex(box->count() - 1);
            }
            if (row.newLayer)
                box->setCurrentIndex(1);
            editor = box;
        } else if (row.folder) {
            editor = folderButton(row.caption, tool->GetPropertyStringByName(row.property), client);
        } else if (isBoolean(*p)) {
            auto *check = new QCheckBox(client);
            check->setChecked(tool->GetPropertyBooleanByName(row.property));
            editor = check;
        } else {
            auto *edit = new QLineEdit(tool->GetPropertyStringByName(row.property), client);
            edit->setMinimumWidth(240);
            editor = edit;
        }
        // Without this name Apply would not find the editor and the user's answer would be lost.
        editor->setObjectName(editorName(row.property));
        layout->addRow(row.caption, editor);
    }
}

void TToolParametersDialog::Apply(TEntity *data)
{
    TTool *tool = m_tool.get();
    TToolParametersDialog_Form *form = ParametersForm();
    if (!tool)
        return;
    for (ToolParameterRow &row : m_rows) {
        QWidget *editor = form ? form->Editor(row.property) : nullptr;
        if (row.layer) {
            // Without a window the row keeps its first choice.
            if (auto *box = qobject_cast<QComboBox *>(editor)) {
                // With both fixed entries the layers start at 2, so list index 3 gives
                // row.layers[1]. Index 0 gives -2 and means no layer; the same holds for index 1,
                // the new layer, until it is made below.
                const int first = row.offersNewLayer ? 2 : 1;
                const int index = box->currentIndex() - first;
                row.newLayer = row.offersNewLayer && box->currentIndex() == 1;
                row.chosen = index >= 0 && index < int(row.layers.size()) ? row.layers[size_t(index)] : nullptr;
            }
            if (row.newLayer && data) {
                // The new layer joins the data, where the lists find it
                // next time.
                auto *layer = new TRectEntity;
                layer->SetName(row.caption);
                data->AddElement(layer);
                row.chosen = layer;
                // From here the row holds a real layer like one picked from the list. DoIt's test
                // for required layers looks at chosen alone.
                row.newLayer = false;
            }
            // Null is written too: choosing no layer clears the one the tool had from an earlier
            // run.
            SetObjectPropertyByName(tool, row.property, row.chosen);
        } else if (auto *check = qobject_cast<QCheckBox *>(editor)) {
            // qobject_cast of a null editor gives null, so a row that is not a layer and has no
            // editor writes nothing and the tool keeps its value.
            tool->SetPropertyBooleanByName(row.property, check->isChecked());
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            tool->SetPropertyStringByName(row.property, edit->text().trimmed());
        } else if (auto *button = qobject_cast<QPushButton *>(editor); button && row.folder) {
            tool->SetPropertyStringByName(row.property, button->property(kFolderValue).toString());
        }
    }
}

// ---------------------------------------------------------- the tool entry

void TToolWithDialog::declareProperties(PropertyTable<TToolWithDialog> &t)
{
    t.add("Caption", &Self::Caption, &Self::SetCaption);
    t.add("ResultLayers", &Self::ResultLayers, &Self::SetResultLayers);
    t.add("NewLayers", &Self::NewLayers, &Self::SetNewLayers);
    t.add("Required", &Self::Required, &Self::SetRequired);
    t.add("Folders", &Self::Folders, &Self::SetFolders);
}

QString TToolWithDialog::Caption() const
{
    if (!m_caption.isEmpty())
        return m_caption;
    const TToolModel *model = SelfModel();
    return model ? model->Alias() : QString();
}

TTool *TToolWithDialog::BatchTool() const
{
    for (int i = 0; i < ToolCount(); ++i)
        if (auto *tool = dynamic_cast<TTool *>(const_cast<TToolWithDialog *>(this)->GetTool(i)))
            return tool;
    return nullptr;
}

// Walks the property models of the batch tool in their order and makes a row for each that the
// tool's class publishes too. For layers it also settles which are offered and which one is chosen
// first.
std::vector<ToolParameterRow> TToolWithDialog::ParameterRows(TGraphicForm *window)
{
    std::vector<ToolParameterRow> rows;
    TTool *tool = BatchTool();
    TToolModel *model = tool ? tool->SelfModel() : nullptr;
    // Asked before ModelProperties is touched; a tool without property models gives an empty
    // dialog.
    if (!model || model->NoModelProperties())
        return rows;
    TEntity *layers = projectData(window);
    for (TElement *e : model->ModelProperties()->Children()) {
        auto *p = dynamic_cast<TPropertyModel *>(e);
        const PropInfo *info = p ? tool->classInfo().property(p->GetName()) : nullptr;
        // Three reasons to leave a property out: the tool's class does not know it, it carries no
        // caption, or it cannot be written.
        if (!info || p->Alias().isEmpty() || !info->hasSetter())
            continue;
        ToolParameterRow row;
        row.property = p->GetName();
        row.caption = p->Alias();
        row.folder = info->kind != tkClass && namedIn(m_folders, row.property);
        if (info->kind == tkClass) {
            row.layer = true;
            row.offersNewLayer = namedIn(m_newLayers, row.property);
            // The property's declared class filters the offer. A property declared without a class
            // or as plain TElement would admit anything, so it is narrowed to entities.
            const ClassInfo *wanted = info->refClass ? info->refClass() : nullptr;
            if (!wanted || wanted == &TElement::staticClass())
                wanted = &TEntity::staticClass();
            if (layers)
                for (TElement *layer : layers->Children())
                    if (layer->classInfo().inheritsFrom(wanted))
                        row.layers.push_back(layer);
            // The tool's value from an earlier run first, then the model's.
            TElement *current = GetObjectPropertyByName(tool, row.property);
            TElement *proposed = nullptr;
            const QString value = p->Value().trimmed();
            // A value that starts with "@" gives no proposal here; such a row relies on the tool's
            // current layer or on the single fitting one.
            if (!value.isEmpty() && !value.startsWith(QLatin1Char('@'))) {
                // A layer of the data by its path from the world (what a
                // role stands for), else any path.
                QString path = value;
                // "WORLD.ObjectModel.DATA.Roads" loses its first 6 characters here and the 17 of
                // the data path below, which leaves "Roads" to be looked up among the layers.
                if (path.startsWith(QStringLiteral("WORLD."), Qt::CaseInsensitive))
                    path = path.mid(6);
                const QString dataPath = QStringLiteral("ObjectModel.DATA.");
                if (path.startsWith(dataPath, Qt::CaseInsensitive) && layers) {
                    proposed = layers->FindElementName(path.mid(dataPath.size()));
                } else {
                    // A path that leads nowhere only means that there is no proposal; it must not
                    // keep the dialog from opening.
                    try {
                        proposed = PathToElement(World(), path);
                    } catch (const EPluvoError &) {
                        proposed = nullptr;
                    }
                }
            }
            // The order gives the tool's own value precedence. Either candidate counts only when
            // it is among the layers offered, so a layer outside the present data, or of the wrong
            // class, is not chosen.
            for (TElement *candidate : {current, proposed})
                if (!row.chosen && candidate &&
                    std::find(row.layers.begin(), row.layers.end(), candidate) != row.layers.end())
                    row.chosen = candidate;
            // A layer of a class of its own that the data hold once (the
            // forest model) is the choice.
            if (!row.chosen && wanted != &TEntity::staticClass() && row.layers.size() == 1)
                row.chosen = row.layers.front();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void TToolWithDialog::DoIt()
{
    TTool *tool = BatchTool();
    if (!tool)
        return;
    // The dialog and the run may both end with the entry, the tool or the window gone, so each is
    // tested again before its next use.
    const WeakRef<TToolWithDialog> self(this);
    const WeakRef<TTool> batch(tool);
    const WeakRef<TGraphicForm> window(windowHolding(this));
    // The same dialog object serves later runs; Prepare replaces its rows each time.
    m_dialog.getOrCreate(*this, QStringLiteral("Dialog"));
    TToolModel *model = SelfModel();
    m_dialog->Prepare(tool, Caption(), model ? model->Comment() : QString(), ParameterRows(window.get()));
    m_dialog->DoIt();
    // self is tested first, because m_dialog is a member of this object and may not be read once
    // the object is gone.
    if (!self.get() || !batch.get() || !m_dialog || m_dialog->Result() != mrOk)
        return;
    // Done before the required layers are checked: only Apply knows the choices, and a new layer
    // it makes counts as chosen. The values stay in the tool even when the run is then refused.
    m_dialog->Apply(projectData(window.get()));
    // A layer the tool cannot run without: one message, no run.
    for (const ToolParameterRow &row : m_dialog->Rows())
        if (row.layer && !row.chosen && namedIn(m_required, row.property)) {
            ::port::showError(Caption() + QStringLiteral(": vyberte vrstvu „") + row.caption + QStringLiteral("“."));
            return;
        }
    // Texts and symbols are measured on the window's page.
    if (window.get() && batch.get()->classInfo().property(QStringLiteral("Device")))
        SetObjectPropertyByName(batch.get(), QStringLiteral("Device"), window.get()->ImageDevice());
    BeforeRun(batch.get());
    // A failed run is reported and the steps below still follow, so layers finished before the
    // failure are shown and the window is drawn again.
    try {
        batch.get()->DoIt();
    } catch (const std::exception &error) {
        ::port::showError(Caption() + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
    if (batch.get() && window.get())
        showResultLayers(batch.get(), window.get());
    if (self.get() && batch.get())
        AfterRun(batch.get(), window.get());
    if (window.get())
        window.get()->PostMsg(tm_Review, window.get(), nullptr, false);
}

void TToolWithDialog::showResultLayers(TTool *tool, TGraphicForm *window)
{
    TEntity *data = projectData(window);
    if (!data)
        return;
    // Layers that are missing, empty or already in the data are skipped. A layer still bearing no
    // name or its class name takes the entry's caption without the ellipsis: "Contours…" becomes
    // "Contours".
    for (const QString &name : m_resultLayers.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        auto *layer = dynamic_cast<TEntity *>(GetObjectPropertyByName(tool, name.trimmed()));
        if (!layer || layer->GetCount() == 0 || data->IndexOf(layer) >= 0)
            continue;
        // A layer the tool made for itself is named after the entry.
        if (layer->GetName().isEmpty() || layer->GetName() == layer->ClassName())
            layer->SetName(Caption().remove(QChar(0x2026)).trimmed());
        data->AddElement(layer);
    }
}

void RegisterToolDialogClasses()
{
    // Only the dialog and the entry are registered; CreateForm makes the form directly.
    RegisterElementClasses<TToolParametersDialog, TToolWithDialog>();
    LeaveUnregistered<TToolParametersDialog_Form>();
}

} // namespace pluvo
