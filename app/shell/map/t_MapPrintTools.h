#pragma once

// The map window's printing tools (the tool group "Tisk"): a page layout of
// the map, one sheet or several, shown in a viewer whose "Tisk › Tiskni"
// prints it through the print dialog to a printer or a PDF file; and the
// export of the window's view to a PNG, JPEG or BMP picture or a GeoTIFF.
// Both are plain tools: the window runs them when they are chosen, and the
// tool that was active stays so.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QCheckBox;
class QWidget;

namespace pluvo {

class TDesktop;
class TFormToolManager;
class TGraphicForm;

// What a page layout of the map is made of. Paper and overlap in metres of
// paper; the scale is the map's denominator.
struct TMapLayoutSettings {
    QString Title;
    double Scale = 10000;
    double PaperWidth = 0.210;
    double PaperHeight = 0.297;
    int Across = 1;
    int Down = 1;
    double Overlap = 0.01;
    // Empty prints to the printer.
    QString PdfFile;
};

// The layout: Across x Down sheets of paper laid with the overlap between
// them and as wide a margin at the outer edges (so the print dialog with
// the same "Přesah v mm:" prints exactly these sheets), a frame, the title
// at the top and below it a view of the data centred on (cx, cy) at the
// scale.
TDesktop *BuildMapPageLayout(TElement *data, double cx, double cy, const TMapLayoutSettings &settings);

// The map window a tool of its tool groups belongs to; none.
TGraphicForm *OwningMapWindow(const TElement *tool);

// The data a map window shows (what its envelope holds); none.
TElement *MapWindowData(TGraphicForm *window);

// The layout's views of the window's data draw it as the window does,
// with the window's interpret script (its symbology, labels and marks).
void DrawViewsAsWindow(TDesktop *layout, TGraphicForm *window);

// Shows the layout (taken into the object model) in a new viewer among the
// main tool's tools; its print goes to the PDF file when one is given. The
// viewer opens large, the layout fitted into it, clear of the window that
// opened it when there is one.
TFormToolManager *ShowLayoutInViewer(TDesktop *layout, const QString &caption, const QString &pdfFile,
                                     const QWidget *opener = nullptr);

// Where a layout viewer opens, frame included, on the free area of a
// screen: beside the opener's frame on the widest side left free, when that
// side holds a good part of the screen; else most of the free area, at its
// top. An empty opener is none.
QRect LayoutViewerFrame(const QRect &free, const QRect &opener);

// The dialog "Rozvržení mapy".
class TMapLayoutDialog : public QDialog {
public:
    explicit TMapLayoutDialog(const TMapLayoutSettings &settings, const QString &folder);
    TMapLayoutSettings Settings() const;

    QLineEdit *ed_Title = nullptr;
    QLineEdit *ed_Scale = nullptr;
    QComboBox *cb_Paper = nullptr;
    QComboBox *cb_Orientation = nullptr;
    QSpinBox *sp_Across = nullptr;
    QSpinBox *sp_Down = nullptr;
    QLineEdit *ed_Overlap = nullptr;
    QCheckBox *cb_Pdf = nullptr;
    QLineEdit *ed_Pdf = nullptr;
};

// "Rozvržení stránky…": the dialog, then the layout in a viewer.
class TMapPageLayoutTool : public TTool {
    PLUVO_CLASS(TMapPageLayoutTool, TTool)
public:
    void DoIt() override;
    // The layout's viewer the last run opened.
    TFormToolManager *Viewer() const { return m_viewer; }

private:
    WeakRef<TFormToolManager> m_viewer;
};

// "Export obrázku…": the file chosen in the file dialog; its extension
// picks the format (.png, .jpg, .bmp, .tif for a GeoTIFF). The picture has
// the window's size in pixels, the GeoTIFF the window's ground size of a
// pixel; the path goes to the protocol, a failure is one message.
class TMapPictureExportTool : public TTool {
    PLUVO_CLASS(TMapPictureExportTool, TTool)
public:
    void DoIt() override;
    // Exports the window's view into the file; false with a Czech message.
    static bool ExportView(TGraphicForm *window, const QString &file, QString &message);
};

// The folder the tools' file dialogs open at: the open project's data
// folder, else the program's folder.
QString MapToolsFolder();

void RegisterMapPrintToolClasses();

} // namespace pluvo
