#pragma once

// "Mapový list…" of the tool group "Tisk": one sheet of the state map
// series (1:50 000 to 1:5 000, the sheets of "MAPLSMO.TXT" beside the
// program) made into a page layout from a map-sheet template and opened in
// a viewer, whose "Tisk › Tiskni" prints it through the print dialog. The
// sheet is chosen by name in the tool's window or by a click on the map,
// where the frame of the sheet under the mouse follows it. The template
// and its command file are chosen in the file dialog; the installation's
// template "sablony/MapovyList.txt" is offered first.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_InterfaceTool.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace pluvo {

class TDesktop;
class TFormToolManager;
class TMapSheetTool;

// The installed template, relative to the program's folder.
inline constexpr char kMapSheetTemplate[] = "sablony/MapovyList.txt";

// The series the tool offers, coarsest first, and their captions.
const std::vector<SmoSeries> &MapSheetSeries();
QString MapSheetSeriesCaption(SmoSeries series);

// The sheet of the series at a model point, made in the system when it
// was not yet; none outside every 1:50 000 sheet.
TMapSpace *MapSheetAt(TSMO *smo, SmoSeries series, double x, double y);
// The sheet of the series by its name ("List 29-52" or its abbreviation
// "2952" for 1:50 000, "295225-1", "2952 6-2", "2952 7-3" for the finer
// ones), made when it was not yet; none for a name of no sheet.
TMapSpace *MapSheetByName(TSMO *smo, SmoSeries series, const QString &name);
// The names of the series' sheets: every 1:50 000 sheet, and the finer
// sheets that meet the area (all of them without an area would be tens of
// thousands). Sorted.
QStringList MapSheetNames(TSMO *smo, SmoSeries series, const TDoubleRect *area);

// The command file that goes with a template: beside it with the extension
// ".M3C", else ".MSC"; empty when there is neither.
QString MapSheetCommandFile(const QString &templateFile);

// The sheet made into a layout: the template builds it around the sheet,
// its views read the files of their layer lines from the data folder, a
// view without layer lines shows the data, and the command file fills the
// texts. None, with a Czech message, when the template gives no layout.
TDesktop *MakeMapSheetLayout(TMapSpace *sheet, const QString &templateFile, const QString &commandFile,
                             const QString &dataFolder, TElement *data, QString &message);

// The tool's window "Mapový list".
class TMapSheetForm : public QWidget {
public:
    explicit TMapSheetForm(TMapSheetTool *tool);

    QComboBox *cb_Series = nullptr;
    QComboBox *cb_Sheet = nullptr;
    QLineEdit *ed_Template = nullptr;
    QPushButton *b_Template = nullptr;
    QLineEdit *ed_Commands = nullptr;
    QPushButton *b_Commands = nullptr;
    // Printing into "<list>.pdf" in the project's data folder instead of
    // the printer.
    QCheckBox *cb_Pdf = nullptr;
    QLabel *l_Under = nullptr;
    QPushButton *b_Open = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    WeakRef<TMapSheetTool> m_tool;
};

class TMapSheetTool : public TInterfaceTool {
    PLUVO_CLASS(TMapSheetTool, TInterfaceTool)
public:
    TMapSheetTool();
    ~TMapSheetTool() override;

    // Published: the series' scale denominator (50000 … 5000) and the
    // template; an empty template is the installed one.
    int Scale() const { return m_scale; }
    void SetScale(int scale);
    QString TemplateName() const { return m_templateName; }
    void SetTemplateName(const QString &file) { m_templateName = file; }
    // Writing a name opens that sheet of the series.
    void SetOpenSheet(const QString &name);

    SmoSeries Series() const;
    // The state map system, read from "MAPLSMO.TXT" on first use; a file
    // that cannot be read is named in one message.
    TSMO *SMO();
    TMapSheetForm *Form() const { return m_form; }
    // The PDF file a sheet prints into when the window asks for one.
    static QString PdfFileOf(const QString &sheetName);
    // The viewer of the sheet opened last.
    TFormToolManager *Viewer() const { return m_viewer.get(); }
    // The frame drawn on the map (pixels), empty when none.
    QRect ShownFrame() const { return m_frame; }

    // Opens the sheet as a layout in a viewer; false with one message.
    bool OpenSheet(TMapSpace *sheet);
    // The window's choices taken over and the sheet named there opened.
    void OpenNamedSheet();
    // The file dialog for the template, then its command file offered.
    void ChooseTemplate();
    void ChooseCommandFile();
    // The sheet names of the series over the map window's data.
    void FillSheetNames();

    void On_Activate() override;
    void On_DeActivate() override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_Review(TPluvoMessage *&message, bool &handled) override;

private:
    QString templateFile() const;
    void drawFrame(const QRect &frame);
    void closeForm();

    int m_scale = 10000;
    QString m_templateName;
    bool m_smoTried = false;
    ChildField<TSMO> m_smo;
    QPointer<TMapSheetForm> m_form;
    WeakRef<TFormToolManager> m_viewer;
    QRect m_frame;
};

void RegisterMapSheetToolClasses();

} // namespace pluvo
