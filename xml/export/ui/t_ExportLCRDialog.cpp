/*
 * Shows a small fixed-size window for exporting forest data by district or by whole unit, and runs
 * the matching script for the button clicked. The form holds the input in its widgets; the tool
 * has almost no state of its own and reads folders, numbers and the mode from those widgets when
 * asked. A click looks up the tool, which prepares the forest unit, sets the district number where
 * needed and starts scripts. Since a script or a pending message may free the tool, the code
 * checks that it still exists before it goes on. Folder and number changes flow by signals into
 * the target path label, which block names are built from.
 */
#include "xml/export/ui/t_ExportLCRDialog.h"

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"
#include "platform/script/files/FilePathText.h"
#include "platform/script/files/e_FileElements.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>

namespace pluvo {

namespace {

// Colours as the scripts give them: RGB with red in the lowest byte.
constexpr int kCaptionRed = 255;
constexpr int kCaptionBlack = 0;

// The buttons ActiveButton can mark, by the keys the scripts use.
const char *const kActiveButtonKeys[] = {"CTIREVIR", "REV", "ODD", "DIL", "PSK", "BZL",
                                         "JP",       "OP",  "HOP", "ZRO", "VODKOM"};

bool endsWithSeparator(const QString &path)
{
    // Either separator counts, as typed and chosen paths may use both. Empty text has none, so
    // withTrailingSeparator turns it into a lone "\".
    return path.endsWith(QLatin1Char('\\')) || path.endsWith(QLatin1Char('/'));
}

// The folder text with a separator at its end ("\" unless it has one).
QString withTrailingSeparator(const QString &folder)
{
    return endsWithSeparator(folder) ? folder : folder + QLatin1Char('\\');
}

// The scripts of a block: for one district, and for the whole unit the
// first one and then the one run per district.
struct LcrBlockScripts {
    const char *block;
    // Script names are bare: runScript adds the folder before and the extension after them.
    const char *one;
    const char *first;
    const char *perDistrict;
};

// The row order is the order in which ExportWholeDistrict exports the blocks of a whole unit. Each
// block key must also be known to blockButton, because build() connects the button it returns
// without a null check. REV is the one block whose scripts go by another name, REG.
const LcrBlockScripts kLcrBlocks[] = {
    {"REV", "REG", "REG1", "REG2"}, {"ODD", "ODD", "ODD1", "ODD2"}, {"DIL", "DIL", "DIL1", "DIL2"},
    {"PSK", "PSK", "PSK1", "PSK2"}, {"BZL", "BZL", "BZL1", "BZL2"}, {"JP", "JP", "JP1", "JP2"},
    {"OP", "OP", "OP1", "OP2"},     {"HOP", "HOP", "HOP1", "HOP2"},
};

void paintCaption(QAbstractButton *button, int rgb)
{
    QPalette palette = button->palette();
    // Unpacks the lowest byte as red, so 255 gives (255, 0, 0) and 65280 gives (0, 255, 0).
    // CaptionColor packs the colour back the same way.
    const QColor colour(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::WindowText, colour);
    button->setPalette(palette);
}

} // namespace

// ------------------------------------------------------------ the form

PLUVO_DEFINE_CLASS_NOPROPS(TExportLCRDialog_Form, TPLUVOForm, "t_ExportLCRDialog")

TExportLCRDialog_Form::TExportLCRDialog_Form()
{
    // The registry may make a form where no window can be shown: it then
    // stays without one, and the tool reads it as no form.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        build();
}

TExportLCRDialog_Form::~TExportLCRDialog_Form()
{
    // The window has no Qt parent, so it must be deleted here. Its child widgets go with it, and
    // so do the connections that use it as context and whose lambdas hold this form. Without a
    // window the pointer is null and delete does nothing.
    delete m_window.data();
}

// Creates the widgets at fixed pixel positions, gives them their start values and connects the
// signals last. The start values therefore trigger no handler, and the path label is filled by the
// explicit call at the end.
void TExportLCRDialog_Form::build()
{
    auto *window = new QDialog(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
    m_window = window;
    window->setWindowTitle(QStringLiteral("ExportLCRDialog_Form"));
    window->setFixedSize(257, 411);

    const auto label = [window](const QString &text, int x, int y, int w) {
        auto *l = new QLabel(text, window);
        l->setGeometry(x, y, w, 16);
        return l;
    };
    const auto button = [](const QString &text, QWidget *parent, int x, int y, int w, int h = 25) {
        auto *b = new QPushButton(text, parent);
        b->setGeometry(x, y, w, h);
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter in a folder
        // field would then press one and could start a script.
        b->setAutoDefault(false);
        return b;
    };

    Label1 = label(QStringLiteral("Zdroj - Adresář revíru:"), 8, 6, 241);
    ed_Revir = new QLineEdit(window);
    ed_Revir->setGeometry(8, 24, 209, 22);
    SpeedButton1 = button(QStringLiteral("..."), window, 222, 23, 27, 24);
    Label2 = label(QStringLiteral("Cíl - adresář GIS LHC:"), 8, 52, 241);
    ed_LCR = new QLineEdit(window);
    ed_LCR->setGeometry(8, 70, 209, 22);
    SpeedButton2 = button(QStringLiteral("..."), window, 222, 69, 27, 24);
    Label3 = label(QStringLiteral("Číslo revíru:"), 8, 102, 120);
    ed_Cislo = new QSpinBox(window);
    // The spin box clamps to this range, so a larger number taken from a folder name, such as
    // 12345, shows as 1000.
    ed_Cislo->setRange(0, 1000);
    ed_Cislo->setValue(0);
    ed_Cislo->setGeometry(140, 98, 109, 22);
    Label4 = label(QStringLiteral("Číslo LHC pro LČR:"), 8, 130, 130);
    ed_LHC = new QSpinBox(window);
    ed_LHC->setRange(0, 9999);
    // Zero stands for "not given": prepareUnit leaves the unit's own number alone while this is 0.
    ed_LHC->setValue(0);
    ed_LHC->setGeometry(140, 126, 109, 22);
    // This label is more than display: FullBlockName reads its text back as the folder of the
    // exported block. A change to its format changes where scripts are pointed.
    l_LCRRevirPath = label(QString(), 8, 154, 241);
    {
        QFont bold = l_LCRRevirPath->font();
        bold.setBold(true);
        l_LCRRevirPath->setFont(bold);
        QPalette palette = l_LCRRevirPath->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        l_LCRRevirPath->setPalette(palette);
    }
    b_CtiRevir = button(QStringLiteral("Načti Revír"), window, 8, 176, 92);
    cb_AllInOne = new QCheckBox(QStringLiteral("LHC v jednom bloku"), window);
    cb_AllInOne->setGeometry(106, 180, 149, 18);

    GroupBox1 = new QGroupBox(QStringLiteral("EXPORT Revír"), window);
    GroupBox1->setGeometry(8, 208, 241, 104);
    b_REV = button(QStringLiteral("REV"), GroupBox1, 8, 20, 52);
    b_ODD = button(QStringLiteral("ODD"), GroupBox1, 64, 20, 52);
    b_DIL = button(QStringLiteral("DIL"), GroupBox1, 120, 20, 56);
    b_PSK = button(QStringLiteral("PSK"), GroupBox1, 180, 20, 52);
    b_BZL = button(QStringLiteral("BZL"), GroupBox1, 8, 48, 52);
    b_JP = button(QStringLiteral("JP"), GroupBox1, 64, 48, 52);
    b_OP = button(QStringLiteral("OP"), GroupBox1, 120, 48, 56);
    b_HOP = button(QStringLiteral("HOP"), GroupBox1, 180, 48, 52);
    b_CelejRevir = button(QStringLiteral("Vše v revíru"), GroupBox1, 8, 76, 224);

    GroupBox2 = new QGroupBox(QStringLiteral("EXPORT LHC"), window);
    GroupBox2->setGeometry(8, 318, 241, 62);
    b_ZRO = button(QStringLiteral("ZRO"), GroupBox2, 8, 24, 52);
    b_ZRO->setToolTip(QStringLiteral("Export ZRO, bez bloků revíru"));
    Button1 = button(QStringLiteral("Úplně všechno"), GroupBox2, 64, 24, 96);
    Button1->setToolTip(QStringLiteral("Exportuje vše v LHC - ZRO i jednotlivé bloky revíru"));
    b_VODKOM = button(QStringLiteral("VOD+KOM"), GroupBox2, 164, 24, 68);
    b_VODKOM->setToolTip(QStringLiteral("Vody a komunikace"));

    StatusBar = new QStatusBar(window);
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, 389, 257, 22);

    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Centres by moving the top left corner half the window size up and left of the middle. An
        // area of 1920 x 1040 at the origin has its centre at (959, 519), which puts the corner at
        // (831, 314).
        window->move(area.center() - QPoint(257 / 2, 411 / 2));
    }

    // The handlers chain: a new source folder may set the district number, and a changed number
    // rewrites the target path. Code that sets these widgets relies on this to keep the path in
    // step.
    QObject::connect(ed_Revir, &QLineEdit::textChanged, window, [this] { TakeDistrictNumberFromFolder(); });
    QObject::connect(ed_LCR, &QLineEdit::textChanged, window, [this] { UpdateRevirPath(); });
    QObject::connect(ed_Cislo, &QSpinBox::valueChanged, window, [this] { UpdateRevirPath(); });
    QObject::connect(cb_AllInOne, &QCheckBox::toggled, window, [this] { UpdateAllInOneCaptions(); });
    QObject::connect(SpeedButton1, &QPushButton::clicked, window, [this] { chooseFolder(ed_Revir); });
    QObject::connect(SpeedButton2, &QPushButton::clicked, window, [this] { chooseFolder(ed_LCR); });
    // Each action reaches the tool anew: a script of an earlier click may
    // have freed it.
    const auto onClick = [this, window](QPushButton *b, auto action) {
        // Nothing may be touched after the action returns, because the script it ran may have
        // freed the tool. The action is captured by value, as it outlives this call.
        QObject::connect(b, &QPushButton::clicked, window, [this, action] {
            if (TExportLCRDialog *tool = lcrTool())
                action(*tool);
        });
    };
    onClick(b_CtiRevir, [](TExportLCRDialog &t) { t.ReadDistrict(); });
    for (const LcrBlockScripts &block : kLcrBlocks) {
        const QString name = QLatin1String(block.block);
        // The cast holds because blockButton returns nothing but push buttons. The name is copied
        // into the lambda, which runs long after the loop has ended.
        onClick(static_cast<QPushButton *>(blockButton(name)), [name](TExportLCRDialog &t) { t.ExportBlock(name); });
    }
    onClick(b_CelejRevir, [](TExportLCRDialog &t) { t.ExportWholeDistrict(); });
    onClick(b_ZRO, [](TExportLCRDialog &t) { t.ExportBoundaries(); });
    onClick(b_VODKOM, [](TExportLCRDialog &t) { t.ExportWatersAndRoads(); });
    // Button1 ("Úplně všechno") has no action.
    UpdateRevirPath();
}

TExportLCRDialog *TExportLCRDialog_Form::lcrTool() const
{
    // Gives null when the form has no tool of this class; a click on an action button then does
    // nothing.
    return ElementAs<TExportLCRDialog>(Tool());
}

bool TExportLCRDialog_Form::Visible() const
{
    return m_window && m_window->isVisible();
}

void TExportLCRDialog_Form::SetVisible(bool on)
{
    if (m_window)
        m_window->setVisible(on);
}

QString TExportLCRDialog_Form::Caption() const
{
    return m_window ? m_window->windowTitle() : QString();
}

void TExportLCRDialog_Form::SetCaption(const QString &caption)
{
    if (m_window)
        m_window->setWindowTitle(caption);
}

QString TExportLCRDialog_Form::DistrictDigits() const
{
    const QString text = ed_Cislo->cleanText();
    // Pads a single digit to two and leaves longer numbers as they are: 7 gives "07", 12 gives
    // "12", 123 gives "123". The widgets must exist, so callers outside the form go through
    // LCRForm first.
    return text.size() == 1 ? QLatin1Char('0') + text : text;
}

void TExportLCRDialog_Form::UpdateRevirPath()
{
    // With the target "D:\GIS" and district 7 the label reads "D:\GIS\07\". An empty target gives
    // "\07\".
    l_LCRRevirPath->setText(withTrailingSeparator(ed_LCR->text()) + DistrictDigits() + QLatin1Char('\\'));
}

void TExportLCRDialog_Form::TakeDistrictNumberFromFolder()
{
    // The last part of the path, "\" or "/" separated; a separator at the
    // end does not make it empty.
    QString folder = ed_Revir->text();
    // Chops repeated separators too, so "D:\LHC\07\\" still ends in the part "07". The loop stops
    // at empty text, which has no separator.
    while (endsWithSeparator(folder))
        folder.chop(1);
    const QString last = ExtractFileName(folder);
    qsizetype digits = 0;
    while (digits < last.size() && last[digits] >= QLatin1Char('0') && last[digits] <= QLatin1Char('9'))
        ++digits;
    // Leading digits alone count: "07_Sever" gives 7, while "Sever07" leaves the number unchanged.
    // Nine digits at most are parsed, since 999999999 still fits an int and a longer run could
    // overflow; the spin box then clamps the value.
    if (digits > 0)
        ed_Cislo->setValue(last.left(std::min<qsizetype>(digits, 9)).toInt());
}

void TExportLCRDialog_Form::UpdateAllInOneCaptions()
{
    const bool unit = cb_AllInOne->isChecked();
    Label1->setText(unit ? QStringLiteral("Zdroj - adresář LHC") : QStringLiteral("Zdroj - adresář Revíru"));
    b_CtiRevir->setText(unit ? QStringLiteral("Načti LHC") : QStringLiteral("Načti revír"));
    // The captions follow what the buttons run in whole-unit mode: DIL also runs the script ZRO2,
    // and ZRO runs LHC2 instead of its own set.
    b_DIL->setText(unit ? QStringLiteral("DIL + ZRO") : QStringLiteral("DIL"));
    b_ZRO->setText(unit ? QStringLiteral("LHC") : QStringLiteral("ZRO"));
}

// Matches the key exactly, with case. An unknown or empty key gives null, which callers passing a
// key from outside must expect.
QAbstractButton *TExportLCRDialog_Form::blockButton(const QString &key) const
{
    const std::pair<const char *, QPushButton *> buttons[] = {
        {"CTIREVIR", b_CtiRevir}, {"REV", b_REV}, {"ODD", b_ODD}, {"DIL", b_DIL},
        {"PSK", b_PSK},           {"BZL", b_BZL}, {"JP", b_JP},   {"OP", b_OP},
        {"HOP", b_HOP},           {"ZRO", b_ZRO}, {"VODKOM", b_VODKOM},
    };
    for (const auto &[name, b] : buttons)
        if (key == QLatin1String(name))
            return b;
    return nullptr;
}

void TExportLCRDialog_Form::MarkActiveButton(const QString &key)
{
    // Clears every mark first, so at most one button is red afterwards, and an unknown key simply
    // leaves them all black. The result is used unchecked, so a key added to kActiveButtonKeys
    // must be added to blockButton as well.
    for (const char *name : kActiveButtonKeys)
        paintCaption(blockButton(QLatin1String(name)), kCaptionBlack);
    if (QAbstractButton *active = blockButton(key))
        paintCaption(active, kCaptionRed);
}

int TExportLCRDialog_Form::CaptionColor(const QString &key) const
{
    const QAbstractButton *b = blockButton(key);
    // No packed colour is negative, so -1 cannot be mistaken for one; black is 0 and the active
    // mark is 255.
    if (!b)
        return -1;
    const QColor c = b->palette().color(QPalette::ButtonText);
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void TExportLCRDialog_Form::chooseFolder(QLineEdit *edit)
{
    QString folder = edit->text();
    // A folder that no longer exists is not offered as the starting point. Only the local copy is
    // cleared, so the field keeps its text if the user cancels.
    if (!folder.isEmpty() && !QFileInfo(DiskPath(folder)).isDir())
        folder.clear();
    if (port::host().chooseFolder(QStringLiteral("Výběr složky"), folder))
        edit->setText(folder);
}

// ------------------------------------------------------------ the tool

PLUVO_DEFINE_CLASS(TExportLCRDialog, TFormTool, "t_ExportLCRDialog")

void TExportLCRDialog::declareProperties(PropertyTable<TExportLCRDialog> &t)
{
    // Values taken from the form are read from the widgets at each access, so they follow the
    // user's typing and the numbers set between script runs. Without a window they fall back to
    // empty text, 0 or false.
    t.readOnly("SourceDataDirectory", &Self::SourceDataDirectory);
    t.add("BlockName", &Self::BlockName, &Self::SetBlockName);
    t.readOnly("FullBlockName", &Self::FullBlockName);
    t.readOnly("LHCBlockName", &Self::LHCBlockName);
    t.readOnly("CisloReviru", &Self::CisloReviru);
    t.readOnly("CisloLHCLCR", &Self::CisloLHCLCR);
    t.readOnly("Condition", &Self::Condition);
    t.readOnly("AllInOne", &Self::AllInOne);
    t.add("Text", &Self::Text, &Self::SetText).stored(false);
    t.writeOnly("ActiveButton", &Self::SetActiveButton);
}

void TExportLCRDialog::CreateForm()
{
    // The same test as in the form's constructor: widgets need a QApplication, and a plain
    // QCoreApplication is not enough. The base class then supplies the form instead.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        TFormTool::CreateForm();
        return;
    }
    auto *form = new TExportLCRDialog_Form;
    SetForm(form);
    BindFormEvents(form);
}

TExportLCRDialog_Form *TExportLCRDialog::LCRForm() const
{
    auto *form = ElementAs<TExportLCRDialog_Form>(Form());
    // The widget pointers are set in build(), so a form without a window must count as no form.
    // Callers may use the widgets freely once this returns non-null.
    return form && form->Window() ? form : nullptr;
}

QString TExportLCRDialog::SourceDataDirectory() const
{
    const TExportLCRDialog_Form *form = LCRForm();
    return form ? form->ed_Revir->text() : QString();
}

QString TExportLCRDialog::FullBlockName() const
{
    const TExportLCRDialog_Form *form = LCRForm();
    // For the target "D:\GIS", district 7 and block "REV" this gives "D:\GIS\07\07REV": the number
    // appears both as the folder and as the start of the file name.
    return form ? withTrailingSeparator(form->l_LCRRevirPath->text()) + form->DistrictDigits() + m_blockName
                : QString();
}

QString TExportLCRDialog::LHCBlockName() const
{
    const TExportLCRDialog_Form *form = LCRForm();
    // Lies directly in the target folder and carries no district number, for example "D:\GIS\ZRO"
    // for block "ZRO".
    return form ? withTrailingSeparator(form->ed_LCR->text()) + m_blockName : QString();
}

int TExportLCRDialog::CisloReviru() const
{
    const TExportLCRDialog_Form *form = LCRForm();
    return form ? form->ed_Cislo->value() : 0;
}

int TExportLCRDialog::CisloLHCLCR() const
{
    const TExportLCRDialog_Form *form = LCRForm();
    return form ? form->ed_LHC->value() : 0;
}

QString TExportLCRDialog::Condition() const
{
    // Uses the plain number without padding, so district 7 gives "LS_KOD=7", not "LS_KOD=07". With
    // no form it is "LS_KOD=0".
    return QStringLiteral("LS_KOD=") + QString::number(CisloReviru());
}

bool TExportLCRDialog::AllInOne() const
{
    const TExportLCRDialog_Form *form = LCRForm();
    return form && form->cb_AllInOne->isChecked();
}

QString TExportLCRDialog::Text() const
{
    const TExportLCRDialog_Form *form = LCRForm();
    return form ? form->StatusBar->currentMessage() : QString();
}

void TExportLCRDialog::SetText(const QString &text)
{
    // No timeout is given, so the message stays until another replaces it and Text can read it
    // back.
    if (TExportLCRDialog_Form *form = LCRForm())
        form->StatusBar->showMessage(text);
}

void TExportLCRDialog::SetActiveButton(const QString &key)
{
    if (TExportLCRDialog_Form *form = LCRForm())
        form->MarkActiveButton(key);
}

Tgis_ForestModel *TExportLCRDialog::forestModel() const
{
    // Walks from the world through its object model to the element named "DATA" and looks for the
    // forest model there. Any missing step gives null, which callers treat as no data loaded.
    TWorld *world = World();
    TObjectModel *objectModel = world ? world->ObjectModel() : nullptr;
    auto *data = objectModel ? ElementAs<TEntity>(objectModel->FindElementName(QStringLiteral("DATA"))) : nullptr;
    return data ? ElementAs<Tgis_ForestModel>(data->FindElementClass(Tgis_ForestModel::staticClass())) : nullptr;
}

TEntity *TExportLCRDialog::findDistricts()
{
    TExportLCRDialog_Form *form = LCRForm();
    if (!form)
        return nullptr;
    // A list the form already holds wins over the model's current unit; the model is asked only
    // when there is none. This method never selects a unit, so on a fresh model prepareUnit has to
    // do that first.
    if (TEntity *known = form->Districts())
        return known;
    Tgis_ForestModel *model = forestModel();
    Tgis_LHC *unit = model ? model->ActualLHC() : nullptr;
    if (!unit)
        return nullptr;
    form->SetDistricts(unit->Items());
    return form->Districts();
}

TEntity *TExportLCRDialog::prepareUnit()
{
    TExportLCRDialog_Form *form = LCRForm();
    if (!form)
        return nullptr;
    if (Tgis_ForestModel *model = forestModel()) {
        // Keeps a unit that is already selected and otherwise takes the one the model finds by
        // class. This must precede findDistricts, which reads the selected unit. The unit is read
        // again below because the search may have found none.
        if (!model->ActualLHC())
            model->SetActualLHC(ElementAs<Tgis_LHC>(model->FindElementClass(Tgis_LHC::staticClass())));
        if (Tgis_LHC *unit = model->ActualLHC(); unit && form->ed_LHC->value() != 0)
            unit->SetLHC_LCR(form->ed_LHC->value());
    }
    TEntity *districts = findDistricts();
    if (!districts)
        port::showMessage(QStringLiteral("Nemohu najít revíry"));
    return districts;
}

bool TExportLCRDialog::runScript(const QString &name)
{
    WeakRef<TExportLCRDialog> self(this);
    PostScriptRun(this, QStringLiteral("KYR\\LCR\\") + name + QStringLiteral(".qex"), true);
    // Tells whether the tool still exists, not whether the script succeeded. After false the
    // caller must return at once without touching any member.
    return self.get() != nullptr;
}

void TExportLCRDialog::ReadDistrict()
{
    if (!runScript(AllInOne() ? QStringLiteral("CtiLHC") : QStringLiteral("CtiRevir")))
        return;
    WeakRef<TExportLCRDialog> self(this);
    ProcessPendingMessages();
    ProcessPendingMessages();
    // The pending messages may have freed the tool, so the weak reference has to be tested before
    // AllInOne, which uses this object.
    if (!self || !AllInOne())
        return;
    if (TEntity *districts = findDistricts()) {
        QStringList names;
        for (TElement *district : districts->Children())
            if (district)
                names << district->GetName();
        port::showMessage(QStringLiteral("Reviry: ") + names.join(QLatin1Char(',')));
    }
}

void TExportLCRDialog::ExportBlock(const QString &block)
{
    const LcrBlockScripts *scripts = nullptr;
    for (const LcrBlockScripts &b : kLcrBlocks)
        if (block == QLatin1String(b.block))
            scripts = &b;
    // An unknown block is ignored silently and before the unit is touched; missing districts have
    // already been reported by prepareUnit.
    if (!scripts || !prepareUnit())
        return;
    WeakRef<TExportLCRDialog> self(this);
    if (!AllInOne()) {
        if (!runScript(QLatin1String(scripts->one)))
            return;
    } else {
        if (!runScript(QLatin1String(scripts->first)))
            return;
        // In whole-unit mode DIL also covers ZRO, as its caption says. Its script runs once with
        // the district number set to 1, before the loop gives each district its own number.
        if (block == QLatin1String("DIL")) {
            if (TExportLCRDialog_Form *form = LCRForm())
                form->ed_Cislo->setValue(1);
            if (!runScript(QStringLiteral("ZRO2")))
                return;
        }
        // Each district is read anew by its index: a script may change the
        // list while it runs.
        WeakRef<TEntity> districts(findDistricts());
        // The tests run in this order on purpose: the tool and the list must exist before the
        // count is read, and the count is read again each round.
        for (int i = 0; self && districts && i < districts->GetCount(); ++i) {
            auto *district = ElementAs<Tgis_LS>(districts->Get(i));
            TExportLCRDialog_Form *form = LCRForm();
            if (!district || !form)
                continue;
            // Setting the number also updates CisloReviru, Condition and, through the path label,
            // FullBlockName, so it must come before the script that reads them. District 12, for
            // example, moves the target to the subfolder "12". The last number stays in the field
            // afterwards.
            form->ed_Cislo->setValue(district->Cislo());
            if (!runScript(QLatin1String(scripts->perDistrict)))
                return;
        }
    }
    if (self)
        ProcessPendingMessages();
}

void TExportLCRDialog::ExportWholeDistrict()
{
    if (!prepareUnit())
        return;
    if (!AllInOne()) {
        runScript(QStringLiteral("CelejRevir"));
        return;
    }
    WeakRef<TExportLCRDialog> self(this);
    for (const LcrBlockScripts &b : kLcrBlocks) {
        // ExportBlock reports nothing back, so this check is the way to learn that a script freed
        // the tool during the previous block.
        if (!self)
            return;
        ExportBlock(QLatin1String(b.block));
    }
}

void TExportLCRDialog::exportUnitWide(bool watersAndRoads)
{
    // The prefix selects a family of scripts: "ZRO" leads to ZRO_START, then ZRO_WORK for each
    // district folder, then ZRO_Finish.
    const QString prefix = watersAndRoads ? QStringLiteral("VODKOM") : QStringLiteral("ZRO");
    if (!prepareUnit())
        return;
    WeakRef<TExportLCRDialog> self(this);
    if (AllInOne()) {
        if (runScript(watersAndRoads ? QStringLiteral("VODKOM2") : QStringLiteral("LHC2")))
            ProcessPendingMessages();
        return;
    }
    // The unit folder is the parent of the source district, so "D:\LHC\07" leads to "D:\LHC\".
    // This text is kept for messages and scripts, while the DiskPath form serves the Qt file
    // calls.
    const QString unitFolder = ExtractFilePath(SourceDataDirectory());
    const QString diskFolder = DiskPath(unitFolder);
    if (unitFolder.isEmpty() || !QFileInfo(diskFolder).isDir()) {
        port::showMessage(QStringLiteral("Adresář LHC ") + unitFolder + QStringLiteral(" neexistuje"));
        return;
    }
    // The scripts read the unit folder's tree from the object model.
    if (TWorld *world = World()) {
        TObjectModel *objectModel = world->ObjectModel();
        // Searches from the start after each removal, because freeing an element changes the list.
        // Once none is left, a search by class can find only the tree added below.
        for (TElement *old = objectModel->FindElementClass(TDirectoryElement::staticClass()); old;
             old = objectModel->FindElementClass(TDirectoryElement::staticClass()))
            objectModel->FreeElement(old);
        auto *tree = new TDirectoryElement;
        objectModel->AddElement(tree);
        tree->SetFileName(unitFolder);
    }
    // The district folders are those holding a "DET.BLK", in name order.
    QStringList districtFolders;
    const QDir dir(diskFolder);
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        // Lists the entries and compares names without case, so "det.blk" is also found on a file
        // system that tells case apart. The break below keeps a folder from being added twice.
        const QStringList entries = QDir(dir.filePath(name)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        for (const QString &entry : entries)
            if (entry.compare(QLatin1String("DET.BLK"), Qt::CaseInsensitive) == 0) {
                districtFolders << withTrailingSeparator(unitFolder) + name;
                break;
            }
    }
    // The folder list is complete before the first script starts, so folders made by scripts do
    // not join this run. With no district folders the start and finish scripts still run.
    if (!runScript(prefix + QStringLiteral("_START")))
        return;
    for (const QString &folder : districtFolders) {
        // The text change also takes the district number from the folder name, so the folder "07"
        // sets district 7 and the target path before the work script runs. A name without leading
        // digits keeps the previous number.
        if (TExportLCRDialog_Form *form = LCRForm())
            form->ed_Revir->setText(folder);
        ProcessPendingMessages();
        // Processing messages may free the tool, and runScript is a member, so the reference is
        // tested first.
        if (!self || !runScript(prefix + QStringLiteral("_WORK")))
            return;
    }
    ProcessPendingMessages();
    if (self)
        runScript(prefix + QStringLiteral("_Finish"));
}

void InitXmlExportUiModule()
{
    // Registers both classes, so that the element registry can create the form and the tool.
    RegisterElementClasses<TExportLCRDialog_Form, TExportLCRDialog>();
}

} // namespace pluvo
