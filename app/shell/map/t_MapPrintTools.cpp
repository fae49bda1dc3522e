/*
 * Turns what a map window shows into a page laid out for printing or into a picture file. Both
 * tools climb their owners to the window they sit in and take the window again after their dialog
 * closes, because it may be gone by then. For a page, the dialog fills the settings, a layout with
 * frame, title and map view is built from them, its views get the window's own script, and a
 * viewer opens on it. For a picture, the window's renderer is handed to an exporter chosen by the
 * file's suffix. Paper, overlap and layout lengths are in metres; only the dialog shows the
 * overlap in millimetres.
 */
#include "app/shell/map/t_MapPrintTools.h"

#include "app/shell/core/e_Project.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/t_Viewer.h"
#include "app/shell/Desktop.h"
#include "app/shell/WindowPlacement.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/layout/printing/t_ExportToBitmap.h"
#include "platform/layout/views/e_View.h"
#include "platform/port/ui/Host.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TMapPageLayoutTool, TTool, "t_MapPrintTools")
PLUVO_DEFINE_CLASS_NOPROPS(TMapPictureExportTool, TTool, "t_MapPrintTools")

namespace {

// Lengths are in metres with y growing upwards, so the title, placed near the layout's height,
// stands above the map.
TRectangle *layoutBox(double minX, double minY, double maxX, double maxY)
{
    return new TRectangle(TDoubleRect{minX, minY, maxX, maxY});
}

// Null when there is no world, or when its main tool is of another class; callers have to check.
TMainTool *mainTool()
{
    TWorld *world = World();
    return world ? dynamic_cast<TMainTool *>(world->MainTool()) : nullptr;
}

// A name no child of the object model has yet.
QString freeModelName(const QString &base)
{
    TObjectModel *model = World() ? World()->ObjectModel() : nullptr;
    QString name = base;
    // Counting starts at 2: with "Rozvrzeni" and "Rozvrzeni2" taken, the result is "Rozvrzeni3".
    // Without an object model the base name comes back as it is.
    for (int i = 2; model && model->FindElementName(name); ++i)
        name = base + QString::number(i);
    return name;
}

// Accepts a decimal comma as well as a dot: " 12,5 " gives 12.5. Text with a space inside, such as
// "10 000", does not convert; ok is then false and the result 0.
double numberOf(const QString &text, bool &ok)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t.toDouble(&ok);
}

} // namespace

// The first folder that exists wins: the desktop's data folder, then the folder of the project's
// data file, then the folder of the program itself.
QString MapToolsFolder()
{
    // The project's data folder, as every other file dialog of the desktop.
    if (const QString data = vorem::shell::Desktop::ProjectDataFolder(); !data.isEmpty() && QFileInfo(data).isDir())
        return QDir(data).absolutePath();
    if (TMainTool *main = mainTool())
        if (TVOZIRUVEProject *project = main->Project()) {
            const QFileInfo data(project->DataFileName());
            // Only the folder has to exist; the data file itself may not have been written yet.
            if (data.dir().exists())
                return data.absolutePath();
        }
    return QCoreApplication::applicationDirPath();
}

// The caller owns the returned layout. Each sheet adds its size less one overlap, and one more
// overlap comes off the whole: two A4 sheets across with 10 mm overlap give 2 * (0.210 - 0.010) -
// 0.010 = 0.390 m. The point cx, cy, in the data's coordinates, becomes the centre of the map
// view. Null data leaves the view without a model.
TDesktop *BuildMapPageLayout(TElement *data, double cx, double cy, const TMapLayoutSettings &s)
{
    const double ov = s.Overlap;
    const double width = s.Across * (s.PaperWidth - ov) - ov;
    const double height = s.Down * (s.PaperHeight - ov) - ov;
    // Held by a smart pointer until the end, so that an exception on the way does not leak the
    // layout.
    auto layout = std::make_unique<TDesktop>();
    layout->SetRect(layoutBox(0, 0, width, height));
    layout->SetPenColor(0);
    // Printed on this paper with this overlap, the sheets are the ones the
    // layout was laid out of.
    layout->SetPrintPaper(s.PaperWidth, s.PaperHeight);
    layout->SetPrintOverlap(ov);
    // The frame 5 mm inside the layout, the title above the map.
    const double margin = 0.005, titleHeight = 0.012;
    auto *frame = new TDrawRectangle;
    frame->SetRect(layoutBox(margin, margin, width - margin, height - margin));
    frame->SetPenColor(0);
    frame->SetBrushStyle(TBrushStyle::bsClear);
    layout->AddElement(frame);
    auto *title = new TText;
    title->SetName(QStringLiteral("TITLE"));
    // On one upright A4 sheet with 10 mm overlap the layout is 0.277 m high, so the title reaches
    // from 0.255 to 0.267, 5 mm below the frame's upper line at 0.272.
    title->SetRect(layoutBox(2 * margin, height - 2 * margin - titleHeight, width - 2 * margin, height - 2 * margin));
    title->SetText(s.Title);
    title->SetFontName(QStringLiteral("DejaVu Sans"));
    layout->AddElement(title);
    auto *view = new TView;
    view->SetName(QStringLiteral("MAIN"));
    // The third margin is the gap between map and title: at a height of 0.277 m the view ends at
    // 0.250 and the title begins at 0.255.
    view->SetRect(layoutBox(2 * margin, 2 * margin, width - 2 * margin, height - 3 * margin - titleHeight));
    view->SetPenColor(0);
    layout->AddElement(view);
    if (data)
        view->SetModel(data);
    view->SetScale(s.Scale);
    view->SetModelCenterX(cx);
    view->SetModelCenterY(cy);
    return layout.release();
}

// Null when no map window is met within eight steps up; the limit also ends the climb should
// owners form a circle.
TGraphicForm *OwningMapWindow(const TElement *tool)
{
    // Up through the first owners: the tool list (an envelope standing for
    // its group), the group, the window's tools, the window.
    const TElement *e = tool;
    for (int depth = 0; depth < 8 && e; ++depth) {
        // An envelope is left through the element it stands for, any other element through its
        // first owner. The step comes before the test below, so the element passed in is not
        // itself considered.
        if (auto *envelope = dynamic_cast<const TEnvelopeEntity *>(e))
            e = envelope->Owner();
        else
            e = e->GetOwnersCount() > 0 ? e->GetOwnerEntity(0) : nullptr;
        if (auto *window = dynamic_cast<const TGraphicForm *>(e))
            return const_cast<TGraphicForm *>(window);
    }
    return nullptr;
}

// Gives the window's script to the views that show the window's own data, so that the page looks
// like the window. Views of other data keep what they have. Without a layout, data or script
// nothing changes.
void DrawViewsAsWindow(TDesktop *layout, TGraphicForm *window)
{
    TElement *data = MapWindowData(window);
    TInterpretScript *script = window ? window->InterpretScript() : nullptr;
    if (!layout || !data || !script)
        return;
    // Views may sit in groups of the layout; a view's model is not looked
    // into.
    const std::function<void(TEntity *)> walk = [&](TEntity *entity) {
        // The walk is kept in a std::function so that it can call itself for nested groups.
        for (TElement *e : entity->Children())
            if (auto *view = dynamic_cast<TView *>(e)) {
                if (view->Model() == data)
                    view->SetDrawScript(script);
            } else if (auto *inner = dynamic_cast<TEntity *>(e)) {
                walk(inner);
            }
    };
    walk(layout);
}

// The window's input is the envelope with the data as its first child, so the data are taken from
// inside it. Null for no window or an empty envelope.
TElement *MapWindowData(TGraphicForm *window)
{
    auto *envelope = window ? dynamic_cast<TEntity *>(window->Envelope()) : nullptr;
    return envelope && envelope->GetCount() > 0 ? envelope->Get(0) : nullptr;
}

// Picks the largest free strip beside the opener, if it is big enough, or else most of the free
// area. On a free area of 1920 x 1080 an opener 960 wide at the left leaves half, so the right
// half is taken; one 1200 wide leaves 37.5 %, below the share needed, and the result is 1728 x
// 972, 96 from the left edge and at the top.
QRect LayoutViewerFrame(const QRect &free, const QRect &opener)
{
    // A side beside the opener is taken when it holds this share of the
    // free area; most of the free area is this share of each side.
    constexpr double kSideShare = 0.4;
    constexpr double kMostShare = 0.9;
    // Only the part of the opener inside the free area counts. An opener on another screen, or
    // none, gives an empty rectangle and leads to the fallback.
    const QRect other = opener.intersected(free);
    if (!other.isEmpty()) {
        // Left, right, above and below the opener. QRect's right and bottom are the last pixels
        // inside, hence the steps of one. A side on which the opener touches the edge comes out
        // empty and counts as area 0.
        const QRect sides[] = {
            QRect(QPoint(free.left(), free.top()), QPoint(other.left() - 1, free.bottom())),
            QRect(QPoint(other.right() + 1, free.top()), QPoint(free.right(), free.bottom())),
            QRect(QPoint(free.left(), free.top()), QPoint(free.right(), other.top() - 1)),
            QRect(QPoint(free.left(), other.bottom() + 1), QPoint(free.right(), free.bottom())),
        };
        const auto area = [](const QRect &r) { return r.isEmpty() ? 0.0 : double(r.width()) * r.height(); };
        // Of equally large sides the first one wins, so left goes before right and both before
        // above and below.
        const QRect *best = std::max_element(std::begin(sides), std::end(sides),
                                             [&](const QRect &a, const QRect &b) { return area(a) < area(b); });
        if (area(*best) >= kSideShare * area(free))
            return *best;
    }
    const QSize most(int(free.width() * kMostShare), int(free.height() * kMostShare));
    return QRect(QPoint(free.left() + (free.width() - most.width()) / 2, free.top()), most);
}

namespace {

// Sizes and places the viewer's window as LayoutViewerFrame says. Before
// the window is first shown its frame is not known: a title bar and thin
// borders are kept free, and the window fits its frame once shown.
void placeLayoutViewer(QWidget *window, const QWidget *opener)
{
    QScreen *screen = window ? window->screen() : nullptr;
    if (!screen)
        return;
    // What the window system adds around the client area. It is replaced by an estimate from the
    // style while the window is hidden or the difference is not positive in both directions.
    QSize frame = window->frameGeometry().size() - window->size();
    if (!window->isVisible() || frame.isEmpty()) {
        const int border = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, window);
        frame = QSize(2 * border, window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 2 * border);
    }
    // A hidden or missing opener gives an empty rectangle, so the viewer then gets most of the
    // screen.
    const QRect opened = opener && opener->isVisible() ? opener->frameGeometry() : QRect();
    const QRect place = LayoutViewerFrame(screen->availableGeometry(), opened);
    // QWidget::resize takes the size without the frame, while move takes the frame's corner, so
    // the frame is subtracted only here. A place of 960 x 1080 with a frame of 2 x 26 gives a
    // client area of 958 x 1054.
    window->resize(place.size() - frame);
    window->move(place.topLeft());
}

} // namespace

// Takes over the layout whatever happens: it goes into the object model, or it is deleted and null
// returned when the main tool or the model is missing. The caller must not delete it afterwards.
TFormToolManager *ShowLayoutInViewer(TDesktop *layout, const QString &caption, const QString &pdfFile,
                                     const QWidget *opener)
{
    TMainTool *main = mainTool();
    TObjectModel *model = World() ? World()->ObjectModel() : nullptr;
    if (!main || !model || !layout) {
        delete layout;
        return nullptr;
    }
    // Named before it is added, so that the search for a free name does not find the layout
    // itself. The viewer takes the same name further down.
    layout->SetName(freeModelName(QStringLiteral("Rozvrzeni")));
    model->AddElement(layout);
    TUniversalTopolScriptCreator creator;
    creator.DoIt();
    auto *script = dynamic_cast<TInterpretScript *>(creator.Output());
    if (script) {
        script->SetName(freeModelName(QStringLiteral("SkriptRozvrzeni")));
        model->AddElement(script);
    }
    auto *viewer = new TFormToolManager;
    viewer->SetName(layout->GetName());
    main->AddTool(viewer);
    if (script)
        viewer->SetInterpretScript(script);
    viewer->SetCaption(caption);
    viewer->SetPageColor(16777215);
    viewer->SetPrintToFileName(pdfFile);
    viewer->SetInput(layout);
    if (TStandardImageForm *form = viewer->Form())
        placeLayoutViewer(form->Window(), opener);
    viewer->DoIt();
    // Once shown at its size, the whole layout fills the picture.
    viewer->PostMsg(tm_ShowAll, viewer, nullptr, false);
    // The form is asked for again after DoIt rather than kept from before, and the viewer may have
    // none.
    if (TStandardImageForm *form = viewer->Form(); form && form->Window())
        vorem::shell::FitOnScreen(form->Window());
    return viewer;
}

// ------------------------------------------------------- the layout dialog

namespace {

struct Paper {
    const char *name;
    double width, height;
};
// Sizes are upright, the shorter side first. The overlap check and the swap for landscape rely on
// that, and the order is that of the dialog's paper list, whose index is used here directly.
const Paper kPapers[] = {{"A4", 0.210, 0.297}, {"A3", 0.297, 0.420}, {"A2", 0.420, 0.594}};

} // namespace

TMapLayoutDialog::TMapLayoutDialog(const TMapLayoutSettings &s, const QString &folder)
{
    setWindowTitle(QStringLiteral("Rozvržení mapy"));
    auto *form = new QFormLayout(this);
    ed_Title = new QLineEdit(s.Title, this);
    form->addRow(QStringLiteral("Název:"), ed_Title);
    // Ten digits keep large scales readable: with the usual six, 1000000 would appear as 1e+06.
    ed_Scale = new QLineEdit(QString::number(s.Scale, 'g', 10), this);
    form->addRow(QStringLiteral("Měřítko 1 :"), ed_Scale);
    cb_Paper = new QComboBox(this);
    for (const Paper &p : kPapers)
        cb_Paper->addItem(QString::fromLatin1(p.name));
    form->addRow(QStringLiteral("Papír:"), cb_Paper);
    cb_Orientation = new QComboBox(this);
    cb_Orientation->addItems({QStringLiteral("na výšku"), QStringLiteral("na šířku")});
    cb_Orientation->setCurrentIndex(s.PaperWidth > s.PaperHeight ? 1 : 0);
    form->addRow(QStringLiteral("Orientace:"), cb_Orientation);
    auto *pages = new QHBoxLayout;
    sp_Across = new QSpinBox(this);
    sp_Down = new QSpinBox(this);
    for (QSpinBox *box : {sp_Across, sp_Down})
        box->setRange(1, 20);
    sp_Across->setValue(s.Across);
    sp_Down->setValue(s.Down);
    pages->addWidget(sp_Across);
    pages->addWidget(new QLabel(QStringLiteral("vodorovně ×"), this));
    pages->addWidget(sp_Down);
    pages->addWidget(new QLabel(QStringLiteral("svisle"), this));
    form->addRow(QStringLiteral("Listů papíru:"), pages);
    // Shown in millimetres and divided by 1000 again in Settings: 0.01 m appears as 10.
    ed_Overlap = new QLineEdit(QString::number(s.Overlap * 1000, 'g', 6), this);
    form->addRow(QStringLiteral("Přesah v mm:"), ed_Overlap);
    cb_Pdf = new QCheckBox(QStringLiteral("Tisknout do souboru PDF"), this);
    cb_Pdf->setChecked(!s.PdfFile.isEmpty());
    ed_Pdf = new QLineEdit(s.PdfFile.isEmpty() ? QDir(folder).filePath(QStringLiteral("Mapa.pdf")) : s.PdfFile, this);
    ed_Pdf->setEnabled(cb_Pdf->isChecked());
    connect(cb_Pdf, &QCheckBox::toggled, ed_Pdf, &QLineEdit::setEnabled);
    form->addRow(cb_Pdf, ed_Pdf);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    // The dialog closes with OK only when the checks pass; a failed one shows its message and
    // returns, leaving the input in place to correct. Settings relies on this and does not look at
    // the conversion results again.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        bool okScale = false, okOverlap = false;
        const double scale = numberOf(ed_Scale->text(), okScale);
        const double overlap = numberOf(ed_Overlap->text(), okOverlap);
        // The shorter side in millimetres, whichever orientation is chosen. The index is -1 when
        // nothing is selected, which the maximum turns into the first paper.
        const double paper = kPapers[std::max(0, cb_Paper->currentIndex())].width * 1000;
        if (!okScale || scale <= 0) {
            port::host().showMessage(QStringLiteral("Měřítko musí být kladné číslo."));
            return;
        }
        // A single sheet keeps its side less two overlaps, so half the shorter side would leave
        // nothing: for A4 an overlap of 105 mm is refused, as 2 * 105 reaches 210.
        if (!okOverlap || overlap < 0 || overlap * 2 >= paper) {
            port::host().showMessage(QStringLiteral("Přesah musí být nezáporný a menší než polovina papíru."));
            return;
        }
        if (cb_Pdf->isChecked() && ed_Pdf->text().trimmed().isEmpty()) {
            port::host().showMessage(QStringLiteral("Zadejte název souboru PDF."));
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

// Meant for use after the dialog was accepted, since an unreadable number would silently become 0
// here.
TMapLayoutSettings TMapLayoutDialog::Settings() const
{
    TMapLayoutSettings s;
    bool ok = false;
    s.Title = ed_Title->text();
    s.Scale = numberOf(ed_Scale->text(), ok);
    const Paper &paper = kPapers[std::max(0, cb_Paper->currentIndex())];
    const bool landscape = cb_Orientation->currentIndex() == 1;
    s.PaperWidth = landscape ? paper.height : paper.width;
    s.PaperHeight = landscape ? paper.width : paper.height;
    s.Across = sp_Across->value();
    s.Down = sp_Down->value();
    s.Overlap = numberOf(ed_Overlap->text(), ok) / 1000;
    // With the box unchecked PdfFile keeps its initial value, whatever the disabled field
    // contains.
    if (cb_Pdf->isChecked()) {
        QString file = ed_Pdf->text().trimmed();
        // "Mapa" becomes "Mapa.pdf", but a name that has a suffix, such as "Mapa.v2", stays as
        // typed. A relative name is then resolved against the current directory.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".pdf");
        s.PdfFile = QFileInfo(file).absoluteFilePath();
    }
    return s;
}

// ------------------------------------------------------------ the tools

void TMapPageLayoutTool::DoIt()
{
    TTool::DoIt();
    TGraphicForm *window = OwningMapWindow(this);
    TElement *data = MapWindowData(window);
    if (!window || !data || !window->Device()) {
        port::host().showMessage(QStringLiteral("Rozvržení stránky: nástroj není v mapovém okně s daty."));
        return;
    }
    TPageProjection *projection = window->Device()->Projection();
    TMapLayoutSettings settings;
    TMainTool *main = mainTool();
    TVOZIRUVEProject *project = main ? main->Project() : nullptr;
    settings.Title = project ? project->GetName() : window->Caption();
    // The window's scale, rounded to a hundred.
    if (projection && projection->VirtualScale() > 0)
        settings.Scale = std::max(100.0, std::round(projection->VirtualScale() / 100) * 100);
    // The dialog runs its own event loop, in which this tool can be destroyed. The weak reference
    // is tested before any member is touched again.
    const WeakRef<TMapPageLayoutTool> self(this);
    TMapLayoutDialog dialog(settings, MapToolsFolder());
    if (dialog.exec() != QDialog::Accepted || !self)
        return;
    settings = dialog.Settings();
    // Window and data are looked up anew, because the pointers from before the dialog may no
    // longer be valid.
    window = OwningMapWindow(this);
    data = MapWindowData(window);
    if (!window || !data || !window->Device())
        return;
    // The view is read after the dialog, so the page is centred on what the window shows now. The
    // scale comes from the dialog, so the page may show more or less than the window.
    const TDoubleRect shown = window->Device()->Projection()->GetModelView();
    TDesktop *layout =
        BuildMapPageLayout(data, (shown.MinX + shown.MaxX) / 2, (shown.MinY + shown.MaxY) / 2, settings);
    // The views get their script before the viewer opens and draws the layout.
    DrawViewsAsWindow(layout, window);
    m_viewer = ShowLayoutInViewer(layout, QStringLiteral("Rozvržení mapy – ") + settings.Title, settings.PdfFile);
}

// Writes the window's present view to the file and returns whether that worked; the message is set
// only on failure. The suffix, in either case of letters, chooses the exporter.
bool TMapPictureExportTool::ExportView(TGraphicForm *window, const QString &file, QString &message)
{
    auto *renderer = window ? window->Universal() : nullptr;
    TDevice *device = window ? window->Device() : nullptr;
    if (!renderer || !device) {
        message = QStringLiteral("Export obrázku: nástroj není v mapovém okně.");
        return false;
    }
    const QString suffix = QFileInfo(file).suffix().toLower();
    const TDoubleRect shown = device->Projection()->GetCLipModelView();
    const T_Page *page = device->Page();
    const int width = page ? page->Width() : 0, height = page ? page->Height() : 0;
    if (width <= 0 || height <= 0) {
        message = QStringLiteral("Export obrázku: mapové okno nemá obraz.");
        return false;
    }
    int error = 0;
    if (suffix == QStringLiteral("tif") || suffix == QStringLiteral("tiff")) {
        TRasTest raster;
        raster.SetInterpret(renderer);
        raster.SetFileName(file);
        // The window's ground size of a pixel.
        raster.PixelSizeH = (shown.MaxX - shown.MinX) / width;
        // Extent shown divided by the pixels of the page: 500 units over 1000 pixels give 0.5 for
        // each pixel. Both exporters thus work from the window's own page size.
        raster.PixelSizeV = (shown.MaxY - shown.MinY) / height;
        raster.DoIt();
        error = raster.Error();
    } else if (suffix == QStringLiteral("png") || suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg") ||
               suffix == QStringLiteral("bmp")) {
        TExportToBitmap picture;
        picture.SetInterpret(renderer);
        picture.SetFileName(file);
        // Both spellings of JPEG are passed on as "jpg"; the other suffixes go through unchanged.
        picture.BMFormat = suffix == QStringLiteral("jpeg") ? QStringLiteral("jpg") : suffix;
        picture.BMWidth = width;
        picture.BMHeight = height;
        picture.SetCompressionQuality(90);
        picture.DoIt();
        error = picture.Error();
    } else {
        message = QStringLiteral("Soubor %1: obrázek lze uložit jen jako PNG, JPEG, BMP nebo GeoTIFF.").arg(file);
        return false;
    }
    // An exporter reporting no error is not enough: the file must also be there.
    if (error != 0 || !QFileInfo(file).isFile()) {
        message = QStringLiteral("Obrázek %1 se nepodařilo zapsat.").arg(QDir::toNativeSeparators(file));
        return false;
    }
    return true;
}

void TMapPictureExportTool::DoIt()
{
    TTool::DoIt();
    TGraphicForm *window = OwningMapWindow(this);
    if (!window) {
        port::host().showMessage(QStringLiteral("Export obrázku: nástroj není v mapovém okně."));
        return;
    }
    QString file = QDir(MapToolsFolder()).filePath(QStringLiteral("Mapa.png"));
    // Guards against the tool being destroyed while the file dialog is open, as in the layout
    // tool.
    const WeakRef<TMapPictureExportTool> self(this);
    if (!port::host().chooseFile(QStringLiteral("Export obrázku mapy"), MapToolsFolder(),
                                 QStringLiteral("PNG|*.png|JPEG|*.jpg|BMP|*.bmp|GeoTIFF|*.tif"), true, file) ||
        !self)
        return;
    // Taken again after the dialog. A window that has gone gives null, which ExportView answers
    // with a message.
    window = OwningMapWindow(this);
    QString message;
    if (!ExportView(window, file, message)) {
        port::host().showMessage(message);
        return;
    }
    PostTextMsg(tm_AddToProtocol, QStringLiteral("Obrázek mapy uložen: ") + QDir::toNativeSeparators(file));
}

void RegisterMapPrintToolClasses()
{
    RegisterElementClasses<TMapPageLayoutTool, TMapPictureExportTool>();
}

} // namespace pluvo
