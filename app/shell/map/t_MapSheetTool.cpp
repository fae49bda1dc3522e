/*
 * Lets the user pick a sheet of the SMO map grid, by name or by clicking the map, and opens it as
 * a page layout in a print viewer. A point or typed name is resolved to a sheet through its
 * 1:50000 parent. The sheet then goes with a template and an optional command file to
 * MakeMapSheetLayout, and the finished layout to ShowLayoutInViewer. The tool owns a small form,
 * whose fields take precedence over the tool's own values while it exists. The grid is loaded on
 * first need and shared by the name list, the frame under the mouse and the opening.
 */
#include "app/shell/map/t_MapSheetTool.h"

#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/t_MapPrintTools.h"
#include "app/shell/map/t_Viewer.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/layout/sheets/production/t_MSCInterpret.h"
#include "platform/layout/rasters/ui/t_RasterTransformer.h"
#include "platform/layout/sheets/production/t_MapCreator.h"
#include "platform/layout/views/e_View.h"
#include "platform/port/ui/Host.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QWindow>

#include <cmath>
#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TMapSheetTool, TInterfaceTool, "t_MapSheetTool")

void TMapSheetTool::declareProperties(PropertyTable<TMapSheetTool> &t)
{
    // Setting OpenSheet runs the whole opening with the scale and template in force at that
    // moment, so Scale and TemplateName must be set before it.
    t.add("Scale", &Self::Scale, &Self::SetScale);
    t.add("TemplateName", &Self::TemplateName, &Self::SetTemplateName);
    t.writeOnly("OpenSheet", &Self::SetOpenSheet);
}

// ------------------------------------------------------------ the sheets

namespace {

// Ties a series to the scale number the tool stores and to the caption the user reads.
struct SeriesInfo {
    SmoSeries series;
    int scale;
    const char *caption;
};
// The order matters: the form's series box is filled from this table, and the row index chosen
// there is used directly as an index into it.
const SeriesInfo kSeries[] = {{SmoSeries::S50, 50000, "1 : 50 000"},
                              {SmoSeries::S25, 25000, "1 : 25 000"},
                              {SmoSeries::S10, 10000, "1 : 10 000"},
                              {SmoSeries::S5, 5000, "1 : 5 000"}};

// The 1:5000 column and row of a point in its 1:50000 sheet, counted from
// the sheet's east and north edges (0 to 9).
void columnAndRow(const TSMO_50 *sheet, double x, double y, int &col, int &row)
{
    // A cell is 2500 m wide and 2000 m high, ten by ten to a sheet. A point 6000 m from MaxX and
    // 9000 m from MaxY gives column 2 and row 4. A point on the far edge, 25000 m away, would give
    // 10 and is clamped to 9, so it stays in this sheet.
    col = std::clamp(int(std::nearbyint(sheet->MaxX() - x)) / 2500, 0, 9);
    row = std::clamp(int(std::nearbyint(sheet->MaxY() - y)) / 2000, 0, 9);
}

// Every 1:50000 sheet of the system.
std::vector<TSMO_50 *> sheets50(TSMO *smo)
{
    // The sheets hang two levels down in the matrix, under its columns. Without a system or a
    // matrix the list is empty; nothing is created here.
    std::vector<TSMO_50 *> out;
    if (TSpaceMatrix *matrix = smo ? smo->ExistingMatrix() : nullptr)
        for (TElement *column : matrix->Children())
            for (TElement *sheet : static_cast<TEntity *>(column)->Children())
                if (auto *s50 = dynamic_cast<TSMO_50 *>(sheet))
                    out.push_back(s50);
    return out;
}

// The comparisons are strict, so rectangles that only share an edge do not meet. An area ending
// exactly on a sheet's border therefore doesn't list the neighbouring sheet.
bool meets(const TDoubleRect &a, double minX, double minY, double maxX, double maxY)
{
    return a.MinX < maxX && minX < a.MaxX && a.MinY < maxY && minY < a.MaxY;
}

} // namespace

const std::vector<SmoSeries> &MapSheetSeries()
{
    // Built once from kSeries on the first call, so the returned reference stays valid and the
    // order matches the table.
    static const std::vector<SmoSeries> all = [] {
        std::vector<SmoSeries> v;
        for (const SeriesInfo &s : kSeries)
            v.push_back(s.series);
        return v;
    }();
    return all;
}

QString MapSheetSeriesCaption(SmoSeries series)
{
    for (const SeriesInfo &s : kSeries)
        if (s.series == series)
            return QString::fromLatin1(s.caption);
    return QString();
}

// Finds the 1:50000 sheet holding the point, then steps down to the smaller sheet by the point's
// column and row in it. Null when there is no system or the point lies outside every sheet.
TMapSpace *MapSheetAt(TSMO *smo, SmoSeries series, double x, double y)
{
    TSMO_50 *s50 = smo ? smo->GetSMO_50(x, y) : nullptr;
    if (!s50)
        return nullptr;
    int col = 0, row = 0;
    columnAndRow(s50, x, y, col, row);
    switch (series) {
    case SmoSeries::S50:
        return s50;
    case SmoSeries::S25:
        return s50->Add_SMO_25_ByNo(TSMO_50::QuarterOf(col, row));
    case SmoSeries::S10:
        return s50->Add_SMO_10_ByCR(col, row);
    case SmoSeries::S5:
        return s50->Add_SMO_5_ByCR(col, row);
    default:
        return nullptr;
    }
}

TMapSpace *MapSheetByName(TSMO *smo, SmoSeries series, const QString &text)
{
    const QString name = text.trimmed();
    if (!smo || name.isEmpty())
        return nullptr;
    // The full name is tried first and the abbreviation second, so a text that is both yields the
    // sheet of that name. The smaller series below accept the abbreviation only.
    if (series == SmoSeries::S50) {
        if (TSMO_50 *byName = smo->Get_SMO_50_ByName(name))
            return byName;
        return smo->Get_SMO_50_ByAbbrev(name);
    }
    if (series == SmoSeries::S25) {
        // The form is the abbreviation, then 25 and the quarter: "Abc25-3" is quarter 3 of the
        // sheet abbreviated Abc. Quarters outside 1 to 4 do not match and give null.
        static const QRegularExpression quarter(QStringLiteral("^(\\S+)25-([1-4])$"));
        const QRegularExpressionMatch m = quarter.match(name);
        TSMO_50 *s50 = m.hasMatch() ? smo->Get_SMO_50_ByAbbrev(m.captured(1)) : nullptr;
        return s50 ? s50->Add_SMO_25_ByNo(m.captured(2).toInt()) : nullptr;
    }
    // The abbreviation, white space, then column and row: "Abc 2-4". One digit is allowed for
    // each, which keeps both within 0 to 9 without a further check.
    static const QRegularExpression cell(QStringLiteral("^(\\S+)\\s+([0-9])-([0-9])$"));
    const QRegularExpressionMatch m = cell.match(name);
    TSMO_50 *s50 = m.hasMatch() ? smo->Get_SMO_50_ByAbbrev(m.captured(1)) : nullptr;
    if (!s50)
        return nullptr;
    const int col = m.captured(2).toInt(), row = m.captured(3).toInt();
    if (series == SmoSeries::S10)
        // A 1:10000 sheet is named by its even column and row.
        return col % 2 == 0 && row % 2 == 0 ? s50->Add_SMO_10_ByCR(col, row) : nullptr;
    if (series == SmoSeries::S5)
        return s50->Add_SMO_5_ByCR(col, row);
    return nullptr;
}

// Lists names in the same form MapSheetByName reads, so the two must be changed together. The
// 1:50000 series ignores the area and lists every sheet; the smaller ones list only what meets the
// area, and nothing when there is none, as one parent alone holds up to 100 sheets of 1:5000.
QStringList MapSheetNames(TSMO *smo, SmoSeries series, const TDoubleRect *area)
{
    QStringList names;
    for (TSMO_50 *s50 : sheets50(smo)) {
        const double minX = s50->MinX(), minY = s50->MinY(), maxX = s50->MaxX(), maxY = s50->MaxY();
        if (series == SmoSeries::S50) {
            names << s50->GetName();
            continue;
        }
        if (!area || !meets(*area, minX, minY, maxX, maxY))
            continue;
        // The names are put together from the abbreviation and the numbers, so listing them adds
        // no smaller sheets to the system.
        const QString abbrev = s50->Zkratka();
        if (series == SmoSeries::S25) {
            // Quarters 1 to 4: north-west, north-east, south-west, south-east.
            const double midX = minX + 12500, midY = minY + 10000;
            const double boxes[4][4] = {{minX, midY, midX, maxY},
                                        {midX, midY, maxX, maxY},
                                        {minX, minY, midX, midY},
                                        {midX, minY, maxX, midY}};
            for (int q = 0; q < 4; ++q)
                if (meets(*area, boxes[q][0], boxes[q][1], boxes[q][2], boxes[q][3]))
                    names << abbrev + QStringLiteral("25-") + QString::number(q + 1);
            continue;
        }
        // A 1:10000 sheet covers two columns and two rows of the 1:5000 grid, so only even numbers
        // are visited: 25 sheets to a parent instead of 100.
        const int step = series == SmoSeries::S10 ? 2 : 1;
        for (int col = 0; col < 10; col += step)
            for (int row = 0; row < 10; row += step) {
                // The cell's corner nearest MaxX and MaxY; the cell extends from it towards
                // smaller coordinates. For 1:10000 at column 2 and row 4 it starts 5000 m from
                // MaxX and 8000 m from MaxY and is 5000 m by 4000 m.
                const double cellMaxX = maxX - 2500.0 * col, cellMaxY = maxY - 2000.0 * row;
                if (meets(*area, cellMaxX - 2500.0 * step, cellMaxY - 2000.0 * step, cellMaxX, cellMaxY))
                    names << abbrev + QLatin1Char(' ') + QString::number(col) + QLatin1Char('-') +
                                 QString::number(row);
            }
    }
    names.sort();
    return names;
}

// Looks beside the template for a file of the same base name. Only the last extension is replaced,
// so "a.b.txt" looks for "a.b.M3C". The order of the list decides when several exist: M3C wins
// over MSC in the same letter case. Empty when none is found.
QString MapSheetCommandFile(const QString &templateFile)
{
    if (templateFile.isEmpty())
        return QString();
    const QFileInfo file(templateFile);
    const QString base = file.path() + QLatin1Char('/') + file.completeBaseName();
    for (const char *extension : {".M3C", ".MSC", ".m3c", ".msc"}) {
        const QString commands = base + QString::fromLatin1(extension);
        if (QFileInfo::exists(commands))
            return commands;
    }
    return QString();
}

// The caller owns the returned layout. On null the message holds the reason. An empty command file
// is allowed and means no commands are run, while a named one must exist.
TDesktop *MakeMapSheetLayout(TMapSpace *sheet, const QString &templateFile, const QString &commandFile,
                             const QString &dataFolder, TElement *data, QString &message)
{
    if (!QFileInfo(templateFile).isFile()) {
        message = QStringLiteral("Šablona mapového listu %1 neexistuje.").arg(QDir::toNativeSeparators(templateFile));
        return nullptr;
    }
    if (!commandFile.isEmpty() && !QFileInfo(commandFile).isFile()) {
        message = QStringLiteral("Příkazový soubor %1 neexistuje.").arg(QDir::toNativeSeparators(commandFile));
        return nullptr;
    }
    // The production builds the sheet and finds the views' files; the views
    // are read and the chosen command file run here, so that any command
    // file may go with the template.
    TMapCreator creator;
    creator.SetMapSpace(sheet);
    creator.SetTemplateName(templateFile);
    creator.SetDataDirectory(dataFolder);
    creator.SetFillGraphics(false);
    creator.DoIt();
    std::unique_ptr<TDesktop> layout(ElementAs<TDesktop>(creator.Output()));
    if (!layout) {
        // An output of another class was not taken over by the pointer above, so it is deleted
        // here. Deleting null does nothing.
        delete creator.Output();
        message = QStringLiteral("Šablona %1 nepopisuje rozvržení mapy.").arg(QDir::toNativeSeparators(templateFile));
        return nullptr;
    }
    // The data and the views are held weakly, because reading one view may remove others; each is
    // checked again just before use.
    const WeakRef<TElement> shown(data);
    std::vector<WeakRef<TView>> views;
    MapSheetViews(layout.get(), views);
    for (const WeakRef<TView> &held : views) {
        TView *view = held.get();
        if (!view)
            continue;
        // A view whose model script has layer scripts gets its own graphics read, unless it is
        // marked ReadAfter. A view without any shows the data of the map window instead.
        if (!view->ModelScript()->LayerScripts().empty()) {
            if (!view->ReadAfter())
                view->ReadGraphics();
        } else if (shown) {
            view->SetModel(shown.get());
        }
    }
    // Run last, so the commands find the views already filled.
    if (!commandFile.isEmpty()) {
        TMSCInterpret commands;
        commands.SetName(commandFile);
        commands.SetInput(layout.get());
        commands.DoIt();
    }
    return layout.release();
}

// ------------------------------------------------------------ the window

TMapSheetForm::TMapSheetForm(TMapSheetTool *tool) : QWidget(nullptr, Qt::Tool), m_tool(tool)
{
    setWindowTitle(QStringLiteral("Mapový list"));
    // Closing only hides the form. The tool deletes it in closeForm, after taking over the
    // template text.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *form = new QFormLayout(this);
    cb_Series = new QComboBox(this);
    for (SmoSeries series : MapSheetSeries())
        cb_Series->addItem(MapSheetSeriesCaption(series));
    form->addRow(QStringLiteral("Klad SMO:"), cb_Series);
    cb_Sheet = new QComboBox(this);
    cb_Sheet->setEditable(true);
    cb_Sheet->setMinimumContentsLength(16);
    form->addRow(QStringLiteral("List:"), cb_Sheet);
    // The edit and the button are passed as references to pointers, so the call fills the form's
    // own members.
    const auto fileRow = [this, form](const QString &caption, QLineEdit *&edit, QPushButton *&button) {
        auto *row = new QHBoxLayout;
        edit = new QLineEdit(this);
        edit->setMinimumWidth(320);
        button = new QPushButton(QStringLiteral("…"), this);
        button->setToolTip(QStringLiteral("Vybrat soubor"));
        row->addWidget(edit);
        row->addWidget(button);
        form->addRow(caption, row);
    };
    fileRow(QStringLiteral("Šablona:"), ed_Template, b_Template);
    fileRow(QStringLiteral("Příkazový soubor:"), ed_Commands, b_Commands);
    cb_Pdf = new QCheckBox(QStringLiteral("Tisknout do souboru PDF ve složce dat"), this);
    form->addRow(cb_Pdf);
    l_Under = new QLabel(QStringLiteral(" "), this);
    form->addRow(QStringLiteral("Pod myší:"), l_Under);
    auto *hint = new QLabel(QStringLiteral("Kliknutím do mapy se otevře list pod myší."), this);
    hint->setWordWrap(true);
    form->addRow(hint);
    b_Open = new QPushButton(QStringLiteral("Otevřít list"), this);
    form->addRow(b_Open);

    // Connected after the box was filled, so adding the rows above doesn't reach the tool. The
    // handlers ask for the tool at each call, as it may be gone by then; index -1, no row chosen,
    // is ignored.
    connect(cb_Series, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (TMapSheetTool *t = m_tool.get(); t && index >= 0) {
            t->SetScale(kSeries[index].scale);
            t->FillSheetNames();
        }
    });
    connect(b_Template, &QPushButton::clicked, this, [this] {
        if (TMapSheetTool *t = m_tool.get())
            t->ChooseTemplate();
    });
    connect(b_Commands, &QPushButton::clicked, this, [this] {
        if (TMapSheetTool *t = m_tool.get())
            t->ChooseCommandFile();
    });
    connect(b_Open, &QPushButton::clicked, this, [this] {
        if (TMapSheetTool *t = m_tool.get())
            t->OpenNamedSheet();
    });
}

void TMapSheetForm::closeEvent(QCloseEvent *event)
{
    // The window goes with the tool: closing it ends the tool, and choosing
    // the tool again opens it again.
    event->accept();
    if (TMapSheetTool *t = m_tool.get())
        if (TGraphicForm *window = OwningMapWindow(t))
            t->PostMsg(tm_ToolSelected, window, nullptr, false);
}

// ------------------------------------------------------------ the tool

TMapSheetTool::TMapSheetTool() = default;

TMapSheetTool::~TMapSheetTool()
{
    // The form has no parent widget, so Qt would not delete it along with anything else.
    closeForm();
}

void TMapSheetTool::SetScale(int scale)
{
    m_scale = scale;
}

// A scale that is in no row of the table, such as 20000, falls back to the 1:10000 series.
SmoSeries TMapSheetTool::Series() const
{
    for (const SeriesInfo &s : kSeries)
        if (s.scale == m_scale)
            return s.series;
    return SmoSeries::S10;
}

TSMO *TMapSheetTool::SMO()
{
    // The flag is set before loading, so a script that fails is reported once and not again at
    // each mouse move.
    if (!m_smo.get() && !m_smoTried) {
        m_smoTried = true;
        TSMO *smo = m_smo.getOrCreate(*this, QStringLiteral("SMO"));
        QString error;
        if (!smo->Create_SMO_50_ByScript(DiskPath(ExpandProgramPath(QStringLiteral("MAPLSMO.TXT"))), &error))
            port::showError(error);
    }
    return m_smo.get();
}

QString TMapSheetTool::templateFile() const
{
    // While the form exists its text decides, even when it is empty. Without it the stored name is
    // used, and the default template when that is empty too.
    if (m_form)
        return m_form->ed_Template->text().trimmed();
    return m_templateName.isEmpty() ? DiskPath(ExpandProgramPath(QString::fromLatin1(kMapSheetTemplate)))
                                    : m_templateName;
}

void TMapSheetTool::FillSheetNames()
{
    if (!m_form)
        return;
    // Over the data's extent; without one, over what the window shows.
    TGraphicForm *window = OwningMapWindow(this);
    // Data of another class, or with an extent of no width or height, does not count; the visible
    // part of the map is used then.
    auto *data = dynamic_cast<TRectEntity *>(MapWindowData(window));
    TDoubleRect area{};
    bool known = false;
    if (data && data->MaxX() > data->MinX() && data->MaxY() > data->MinY()) {
        area = TDoubleRect{data->MinX(), data->MinY(), data->MaxX(), data->MaxY()};
        known = true;
    } else if (TDevice *device = window ? window->Device() : nullptr; device && device->Projection()) {
        area = device->Projection()->GetCLipModelView();
        known = area.MaxX > area.MinX && area.MaxY > area.MinY;
    }
    // Taken before the clearing, which also empties the edit field.
    const QString typed = m_form->cb_Sheet->currentText();
    m_form->cb_Sheet->clear();
    m_form->cb_Sheet->addItems(MapSheetNames(SMO(), Series(), known ? &area : nullptr));
    // The name typed stays; else the sheet in the middle of the window.
    int at = m_form->cb_Sheet->findText(typed);
    // Also reached when the typed name belongs to another series, for instance after the scale was
    // changed.
    if (at < 0)
        if (TDevice *device = window ? window->Device() : nullptr; device && device->Projection()) {
            const TDoubleRect shown = device->Projection()->GetCLipModelView();
            if (TMapSpace *middle = MapSheetAt(SMO(), Series(), (shown.MinX + shown.MaxX) / 2,
                                               (shown.MinY + shown.MaxY) / 2))
                at = m_form->cb_Sheet->findText(middle->GetName());
        }
    m_form->cb_Sheet->setCurrentIndex(at);
    // With no match the first name of the list is offered; if the list is empty, the typed text is
    // put back.
    if (at < 0)
        m_form->cb_Sheet->setEditText(m_form->cb_Sheet->count() > 0 ? m_form->cb_Sheet->itemText(0) : typed);
}

namespace {

// The file dialog for a file of the window's edit, opened at that file's
// folder (or the one given); false when nothing was chosen.
bool chooseInto(QLineEdit *edit, const QString &caption, const QString &filter, const QString &folder)
{
    QString file = edit->text();
    // The dialog lets messages run, so the edit may be deleted meanwhile. It is checked after the
    // dialog returns and before the file is written into it.
    const QPointer<QLineEdit> held(edit);
    if (!port::host().chooseFile(caption, file.isEmpty() ? folder : QFileInfo(file).absolutePath(), filter, false,
                                 file) ||
        !held)
        return false;
    held->setText(file);
    return true;
}

} // namespace

void TMapSheetTool::ChooseTemplate()
{
    // The dialog lets messages run: the tool may be gone after it.
    const WeakRef<TMapSheetTool> self(this);
    if (!m_form || !chooseInto(m_form->ed_Template, QStringLiteral("Šablona mapového listu"),
                               QStringLiteral("Šablona mapového listu|*.txt|Všechny soubory|*"), MapToolsFolder()))
        return;
    if (!self || !m_form)
        return;
    // Stored as well, so the choice outlives the form.
    m_templateName = m_form->ed_Template->text();
    // The command file that goes with it, when there is one.
    m_form->ed_Commands->setText(MapSheetCommandFile(m_templateName));
}

void TMapSheetTool::ChooseCommandFile()
{
    // With no command file chosen yet, the dialog opens in the template's folder.
    if (m_form)
        chooseInto(m_form->ed_Commands, QStringLiteral("Příkazový soubor mapového listu"),
                   QStringLiteral("Příkazový soubor|*.m3c *.msc|Všechny soubory|*"),
                   QFileInfo(m_form->ed_Template->text()).absolutePath());
}

// Builds the layout for the sheet, draws its views as the map window does and shows it in a
// viewer. True only if the viewer exists and the tool has survived; building the layout may remove
// the tool or the sheet, so both are watched by weak references.
bool TMapSheetTool::OpenSheet(TMapSpace *sheet)
{
    if (!sheet)
        return false;
    const WeakRef<TMapSheetTool> self(this);
    const WeakRef<TMapSpace> held(sheet);
    TGraphicForm *window = OwningMapWindow(this);
    TElement *data = MapWindowData(window);
    // With the form open an empty field means no command file, even if one lies beside the
    // template. Without the form the file beside the template is looked up.
    const QString commands = m_form ? m_form->ed_Commands->text().trimmed() : MapSheetCommandFile(templateFile());
    QString message;
    TDesktop *layout = MakeMapSheetLayout(sheet, templateFile(), commands, MapToolsFolder(), data, message);
    if (!self)
        return false;
    if (!layout) {
        port::host().showMessage(message);
        return false;
    }
    // The window is looked up again, as the one found before the layout was built may be gone.
    DrawViewsAsWindow(layout, OwningMapWindow(this));
    const QString name = held ? held->GetName() : QString();
    // An empty name sends the print to the printer.
    const QString pdf = m_form && m_form->cb_Pdf->isChecked() ? PdfFileOf(name) : QString();
    m_viewer = ShowLayoutInViewer(layout, QStringLiteral("Mapový list ") + name, pdf, m_form.data());
    if (self && m_viewer)
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Mapový list %1 otevřen k tisku").arg(name));
    return self && m_viewer;
}

QString TMapSheetTool::PdfFileOf(const QString &sheetName)
{
    QString file = sheetName.trimmed();
    // Characters that file names can't hold on Windows become underscores, so "A/B 2-4" is printed
    // to "A_B 2-4.pdf" and no subfolder is implied.
    file.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
    return QDir(MapToolsFolder()).filePath(file + QStringLiteral(".pdf"));
}

void TMapSheetTool::OpenNamedSheet()
{
    if (m_form)
        SetOpenSheet(m_form->cb_Sheet->currentText());
}

void TMapSheetTool::SetOpenSheet(const QString &name)
{
    TMapSpace *sheet = MapSheetByName(SMO(), Series(), name);
    if (!sheet) {
        port::host().showMessage(
            QStringLiteral("List \"%1\" v kladu SMO %2 není.").arg(name.trimmed(), MapSheetSeriesCaption(Series())));
        return;
    }
    OpenSheet(sheet);
}

void TMapSheetTool::On_Activate()
{
    TInterfaceTool::On_Activate();
    if (!m_form) {
        // Read before the form is created, because from then on templateFile returns the form's
        // field, which is still empty.
        const QString chosen = templateFile();
        m_form = new TMapSheetForm(this);
        // Without the block, choosing the row would run the handler and fill the names before the
        // other fields are set; they are filled once below.
        m_form->cb_Series->blockSignals(true);
        for (int i = 0; i < int(std::size(kSeries)); ++i)
            if (kSeries[i].scale == m_scale)
                m_form->cb_Series->setCurrentIndex(i);
        m_form->cb_Series->blockSignals(false);
        m_form->ed_Template->setText(chosen);
        m_form->ed_Commands->setText(MapSheetCommandFile(chosen));
        FillSheetNames();
    }
    // Filling the names may load the grid and show an error, so the form is checked again before
    // use.
    if (!m_form)
        return;
    if (!m_form->isVisible()) {
        // At the right of the screen, below the map window's tool bars, so
        // the buttons that opened it stay in reach; placed before it is
        // shown, so the window manager frames it where it was put.
        m_form->adjustSize();
        TGraphicForm *window = OwningMapWindow(this);
        QWidget *opener = window && window->Window() ? window->Window()->window() : nullptr;
        PlaceRightBelowToolBars(m_form, opener);
        // Kept over the map window it was chosen from: the window manager
        // shows a new window below the active one.
        if (opener && opener->windowHandle()) {
            // Asking for the id makes Qt create the native window. Before that windowHandle is
            // null and no transient parent could be set.
            m_form->winId();
            if (QWindow *own = m_form->windowHandle())
                own->setTransientParent(opener->windowHandle());
        }
    }
    m_form->show();
    m_form->raise();
}

void TMapSheetTool::On_DeActivate()
{
    // An empty rectangle erases the frame on the map and draws no new one.
    drawFrame(QRect());
    TInterfaceTool::On_DeActivate();
    closeForm();
}

void TMapSheetTool::closeForm()
{
    if (m_form) {
        // Keeps the template text, edits typed by hand included, for the next form and for opening
        // sheets without one.
        m_templateName = m_form->ed_Template->text().trimmed();
        delete m_form.data();
    }
}

// Replaces the frame on the map by the given one. m_frame must always equal what is on the device,
// because drawing the same rectangle a second time is what erases it.
void TMapSheetTool::drawFrame(const QRect &frame)
{
    TDevice *device = Device();
    if (!device) {
        // With no device there is nothing to erase, so the frame is only forgotten.
        m_frame = QRect();
        return;
    }
    // Drawn and taken away again by xor.
    if (!m_frame.isNull())
        DrawXorFrame(device, m_frame, QColor(255, 0, 255), 3);
    m_frame = frame;
    if (!m_frame.isNull())
        DrawXorFrame(device, m_frame, QColor(255, 0, 255), 3);
    // Leaves the device with xor off and a plain black pen, so later drawing is not affected by
    // the frame.
    device->SetXorMode(false);
    device->SetPen(QPen(Qt::black, 1));
}

void TMapSheetTool::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    TDevice *device = Device();
    if (!device || !device->Projection())
        return;
    handled = true;
    const TDoubleCoord at = device->Projection()->GetModelPoint(event->X(), event->Y());
    TMapSpace *sheet = MapSheetAt(SMO(), Series(), at.X, at.Y);
    if (m_form)
        m_form->l_Under->setText(sheet ? sheet->GetName() : QStringLiteral("Mimo klad"));
    QRect frame;
    if (sheet) {
        // The corners are taken at the upper left and lower right of the sheet, since MaxY is at
        // the top of the map. Normalizing keeps the rectangle valid if the projection turns them
        // round.
        const QPoint a = device->Projection()->GetPagePoint(sheet->MinX(), sheet->MaxY());
        const QPoint b = device->Projection()->GetPagePoint(sheet->MaxX(), sheet->MinY());
        frame = QRect(a, b).normalized();
    }
    // Moves within one sheet give the same rectangle and draw nothing, which avoids flicker.
    if (frame != m_frame)
        drawFrame(frame);
}

void TMapSheetTool::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    TDevice *device = Device();
    // Other buttons are left unhandled.
    if (event->Button() != mbLeft || !device || !device->Projection())
        return;
    handled = true;
    const TDoubleCoord at = device->Projection()->GetModelPoint(event->X(), event->Y());
    TMapSpace *sheet = MapSheetAt(SMO(), Series(), at.X, at.Y);
    if (!sheet) {
        port::host().showMessage(QStringLiteral("Zde není žádný list kladu SMO %1.").arg(MapSheetSeriesCaption(Series())));
        return;
    }
    // The field follows the click, so the open button then repeats the same sheet.
    if (m_form)
        m_form->cb_Sheet->setEditText(sheet->GetName());
    OpenSheet(sheet);
}

// The frame is forgotten without drawing. An xor over the fresh picture would paint the old frame
// instead of erasing it; the next mouse move draws it again.
void TMapSheetTool::On_tm_Review(TPluvoMessage *&message, bool &handled)
{
    // The window draws anew: the frame is gone with the old picture.
    m_frame = QRect();
    TInterfaceTool::On_tm_Review(message, handled);
}

void RegisterMapSheetToolClasses()
{
    RegisterElementClasses<TMapSheetTool>();
}

} // namespace pluvo
