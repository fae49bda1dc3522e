/*
 * Draws page layouts and what lies on them, and separately the frames and names of map sheets.
 * TDesktopInterpret builds a chain of sub-renderers, and its Q methods decide which elements are
 * offered to them and which are entered. A view is a drawing within the drawing: TViewInterpret
 * gives the device the view's clip region and projection, runs its own TUniversalInterpret over
 * the view's model, and a scope object puts the device state back. The renderers change the pen,
 * brush and font of the shared device in place, so none can count on finding its own settings
 * there.
 */
#include "platform/layout/render/t_LayoutInterprets.h"

#include "platform/layout/render/LayoutDrawing.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/layout/views/e_PictureFiles.h"
#include "platform/layout/views/e_View.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/display/Colors.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_Device.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/geometry/shapes/e_RectElements.h"

#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <optional>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TDesktopInterpret, TInterpret, "t_LayoutInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TDrawRectInterpret, TRectInterpret, "t_LayoutInterprets")
PLUVO_DEFINE_CLASS(TViewInterpret, TInterpret, "t_LayoutInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TTextInterpret, TInterpret, "t_LayoutInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TFileInterpret, TInterpret, "t_LayoutInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TBMPFileInterpret, TFileInterpret, "t_LayoutInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TSelectedElementInterpret, TRectInterpret, "t_LayoutInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TSMO_Interpret, TRectInterpret, "t_LayoutInterprets")

void TViewInterpret::declareProperties(PropertyTable<TViewInterpret> &t)
{
    // Reading these properties has effects: either getter makes the inner renderer if there is
    // none, and InterpretScript also tries to make a default script.
    t.add("InterpretScript", &Self::InterpretScript, &Self::SetInterpretScript);
    t.readOnly("Interpret", &Self::Interpret);
}

namespace {

TDoubleRect boxOf(const TRectEntity *e)
{
    return {e->MinX(), e->MinY(), e->MaxX(), e->MaxY()};
}

// A new renderer of a class that may not be there yet (text blocks,
// rasters): none while it is not registered.
TInterpret *newRendererNamed(const char *name)
{
    const ClassInfo *c = GetRegisteredClass(QLatin1String(name));
    if (!c || !c->create)
        return nullptr;
    // The class is found by name, so what it creates may be something other than a renderer. Such
    // an object is deleted here, and the caller gets either a renderer or null.
    TElement *made = c->create();
    if (auto *renderer = dynamic_cast<TInterpret *>(made))
        return renderer;
    delete made;
    return nullptr;
}

// By name, for classes that may live in a library above this one.
bool inheritsNamed(const TElement *element, const char *name)
{
    // Climbs from the element's own class to the root, so a derived class also matches by the name
    // of any ancestor.
    for (const ClassInfo *c = &element->classInfo(); c; c = c->parent)
        if (c->name == QLatin1String(name))
            return true;
    return false;
}

} // namespace

// ------------------------------------------------------------- layouts

bool TDesktopInterpret::IsItsClass(TElement *element)
{
    return dynamic_cast<TDesktop *>(element) != nullptr;
}

void TDesktopInterpret::CreateSubInterprets()
{
    AddTool(new TSelectedElementInterpret);
    AddTool(new TDrawRectInterpret);
    AddTool(new TViewInterpret);
    AddTool(new TTextInterpret);
    if (TInterpret *blocks = newRendererNamed("TTextBlockInterpret"))
        AddTool(blocks);
    // With the switch off the raster class is not even looked up. A missing class or an exception
    // turns the switch off, so the next chain built skips rasters until somebody turns it on
    // again.
    if (RasterSwitch()) {
        try {
            TInterpret *rasters = newRendererNamed("TRasterInterpret");
            if (!rasters)
                SetRasterSwitch(false);
            else
                AddTool(rasters);
        } catch (const std::exception &) {
            // Rasters cannot be drawn here: the switch goes off and the
            // rest of the layout is drawn.
            SetRasterSwitch(false);
        }
    }
    AddTool(new TBMPFileInterpret);
}

bool TDesktopInterpret::QGoInside(TElement *element)
{
    // Views are not entered from here, because their model has to be drawn in the view's
    // projection, which TViewInterpret sets up. Texts are not entered either, except those
    // inheriting TGeometryElementTable.
    if (!dynamic_cast<TEntity *>(element) || dynamic_cast<TView *>(element))
        return false;
    if (dynamic_cast<TText *>(element))
        return inheritsNamed(element, "TGeometryElementTable");
    return true;
}

bool TDesktopInterpret::QProcessBefore(TElement *element)
{
    static const char *const kDrawn[] = {"TSelectedElement", "TDesktop",           "TText", "TTextBlock",
                                         "TDrawRectangle",   "TGraphicFileElement", "TView"};
    for (const char *name : kDrawn)
        if (inheritsNamed(element, name))
            return true;
    return false;
}

void TDesktopInterpret::Process(TElement *element)
{
    auto *desktop = dynamic_cast<TDesktop *>(element);
    TDevice *device = Device();
    // Only the layout's own frame is drawn here; any other element goes to the base class, which
    // passes it to the sub-renderers.
    if (!desktop) {
        TInterpret::Process(element);
        return;
    }
    if (!device)
        return;
    SetFramePenAndBrush(device, *desktop);
    device->Rectangle(desktop->MinX(), desktop->MinY(), desktop->MaxX(), desktop->MaxY());
}

void TDesktopInterpret::DoIt()
{
    // Handling the pending messages may delete the layout. The weak reference notices that, and
    // the drawing is then dropped instead of running on a dead input.
    const WeakRef<TElement> input(Input());
    ProcessPendingMessages();
    if (!input)
        return;
    TInterpret::DoIt();
}

// -------------------------------------------------------------- frames

bool TDrawRectInterpret::IsItsClass(TElement *element)
{
    return dynamic_cast<TDrawRectangle *>(element) != nullptr;
}

void TDrawRectInterpret::Process(TElement *element)
{
    auto *frame = dynamic_cast<TDrawRectangle *>(element);
    TDevice *device = Device();
    if (!frame || !device)
        return;
    SetFramePenAndBrush(device, *frame);
    device->Rectangle(frame->MinX(), frame->MinY(), frame->MaxX(), frame->MaxY());
}

// --------------------------------------------------------------- views

TUniversalInterpret *TViewInterpret::Interpret()
{
    // The member is a weak reference and only watches the renderer added by AddTool. If that
    // renderer is destroyed, the next call makes a new one.
    if (!m_interpret) {
        auto *inner = new TUniversalInterpret;
        AddTool(inner);
        m_interpret = inner;
    }
    return m_interpret.get();
}

TInterpretScript *TViewInterpret::InterpretScript()
{
    TUniversalInterpret *inner = Interpret();
    // The default script is made only when the inner renderer has none, then kept for later calls.
    // The result can still be null if the creator's output is not an interpret script.
    if (!inner->Script()) {
        TUniversalTopolScriptCreator creator;
        creator.DoIt();
        inner->SetScript(dynamic_cast<TInterpretScript *>(creator.Output()));
    }
    return inner->Script();
}

void TViewInterpret::SetInterpretScript(TElement *script)
{
    // Null or an element of another class leaves the current script in place.
    if (auto *s = dynamic_cast<TInterpretScript *>(script))
        Interpret()->SetScript(s);
}

void TViewInterpret::takeScriptOf(TView *view)
{
    // Take three views, the first with its own script. It is set and m_viewScript becomes true;
    // the second view clears it and gets a default script; the third finds the flag false and
    // keeps that default without making another.
    TUniversalInterpret *inner = Interpret();
    if (auto *own = dynamic_cast<TInterpretScript *>(view->DrawScript())) {
        inner->SetScript(own);
        m_viewScript = true;
        return;
    }
    // The default script again after a view's own: the view's script only
    // leaves the inner renderer, its window keeps it.
    if (m_viewScript)
        inner->SetScript(nullptr);
    m_viewScript = false;
    InterpretScript();
}

bool TViewInterpret::IsItsClass(TElement *element)
{
    return dynamic_cast<TView *>(element) != nullptr;
}

bool TViewInterpret::QGoInside(TElement *element)
{
    return dynamic_cast<TEntity *>(element) && !dynamic_cast<TView *>(element) && !dynamic_cast<TText *>(element);
}

void TViewInterpret::Process(TElement *element)
{
    auto *view = dynamic_cast<TView *>(element);
    TDevice *device = Device();
    if (!view || !device)
        return;
    if (QBrush *brush = device->GetBrush())
        *brush = QBrush(Qt::white, Qt::SolidPattern);
    if (QPen *pen = device->GetPen()) {
        // Width 0 is Qt's cosmetic pen: one pixel wide at any scale.
        pen->setWidth(0);
        pen->setStyle(Qt::DotLine);
        pen->setColor(RGBToQColor(12632256));
    }
    // Whatever the drawing inside does, the device leaves with the clip
    // region, the flags and the projection it came with.
    const DeviceStateScope saved(device);
    T_Page *page = device->Page();
    TPageProjection *projection = device->Projection();

    const TDoubleRect visible = projection->GetCLipModelView();
    const TDoubleRect frame = boxOf(view);
    // The comparisons are strict, so a view that merely touches the visible area is still
    // processed. Returning here is harmless to the device, as the scope object already exists and
    // restores it.
    if (frame.MinX > visible.MaxX || frame.MaxX < visible.MinX || frame.MinY > visible.MaxY ||
        frame.MaxY < visible.MinY)
        return;
    const TDoubleRect part{std::max(frame.MinX, visible.MinX), std::max(frame.MinY, visible.MinY),
                           std::min(frame.MaxX, visible.MaxX), std::min(frame.MaxY, visible.MaxY)};
    // Worked out while the page's projection is still in force. After ChangeProjection below, the
    // same call would read the frame as coordinates of the view's model and give another place on
    // the page.
    const TPageRect partPage = projection->GetPageRect(part);
    // The page centre of a clip region as the projection takes it.
    const qint32 partCentreX = (partPage.Right - partPage.Left) / 2 + partPage.Left;
    const qint32 partCentreY = (partPage.Bottom - partPage.Top) / 2 + partPage.Top;

    // The first clip region is the whole frame, even the hidden part, so that the view's model
    // centre lands in the middle of the frame and not in the middle of what happens to be visible.
    page->SetClipRegion(projection->GetPageRect(frame));
    page->SetClipping(true);
    page->SetCenterToClipRegion(true);

    takeScriptOf(view);
    TUniversalInterpret *inner = Interpret();
    inner->SetPrinting(Printing());
    // The model may be null; the drawing below is then skipped, but the device is still set up and
    // restored.
    inner->SetInput(view->Model());

    // The view's own projection, its scale taken on the page's scale.
    const double scale = view->Scale() * saved.Scale();
    const TDoubleCoord centre{view->ModelCenterX(), view->ModelCenterY()};
    // Set before both ChangeProjection calls, so that they and the GetModelPoint between them work
    // with the view's rotation and virtual scale.
    projection->SetAngle(view->Angle());
    projection->SetRotateCenter_X(view->RotateCenterX());
    projection->SetRotateCenter_Y(view->RotateCenterY());
    projection->SetVirtualScale(view->VirtualScale());
    projection->ChangeProjection(centre, page, scale);
    // Then only the visible part of the view, around the same model
    // points.
    const TDoubleCoord partCentre = projection->GetModelPoint(partCentreX, partCentreY);
    // Say the frame covers page columns 0 to 400 and only 300 to 400 are visible. partCentreX is
    // 350, and the model point found there under the full projection becomes the centre of the
    // smaller region, at the same scale. The picture therefore stays where it was and only its
    // extent shrinks. The point has to be read before the projection changes again.
    page->SetClipRegion(partPage);
    projection->ChangeProjection(partCentre, page, scale);
    // A QRect made of two points includes both corners, hence the 1 taken off: 300 to 400 becomes
    // 300 to 399, which is 100 pixels.
    if (auto *canvasDevice = dynamic_cast<TCanvasDevice *>(device))
        if (TCanvas *canvas = canvasDevice->Canvas())
            canvas->SetClipRect(QRect(QPoint(partPage.Left, partPage.Top), QPoint(partPage.Right - 1, partPage.Bottom - 1)));

    // Reset runs only now that the projection is final, since renderers may derive sizes from the
    // device there, as pixel-sized markers do.
    if (inner->Input()) {
        inner->Reset(device);
        inner->DoIt();
    }
}

// --------------------------------------------------------------- texts

bool TTextInterpret::IsItsClass(TElement *element)
{
    return dynamic_cast<TText *>(element) != nullptr;
}

void TTextInterpret::Process(TElement *element)
{
    auto *text = dynamic_cast<TText *>(element);
    TDevice *device = Device();
    // A text without a rectangle has no place on the page.
    if (!text || !device || !text->IsValid())
        return;
    // Other devices get only the string and its position; font, colour and orientation are set for
    // canvases alone.
    if (dynamic_cast<TCanvasDevice *>(device)) {
        QFont *font = device->GetFont();
        const double modelHeight = text->Height();
        // A height of 0 keeps the pixel size the font already has. Otherwise the sign is ignored,
        // text under 2 pixels is not drawn at all, and the size is capped at 1048576 so that it
        // fits an int.
        if (modelHeight != 0) {
            const qint64 height = -qint64(device->Projection()->GetPageLengthVert1(modelHeight));
            if (std::llabs(height) < 2)
                return;
            if (font)
                font->setPixelSize(int(std::min<qint64>(std::llabs(height), 1 << 20)));
        }
        if (font) {
            if (!text->FontName().isEmpty())
                font->setFamily(text->FontName());
            SetFontStyle(*font, text->FontStyle());
        }
        device->SetTextColor(quint32(text->Color()));
        device->SetTextOrientation(text->Orientation());
    }
    device->TextOut(text->Text(), text->MinX(), text->MaxY());
}

// ------------------------------------------------------------ pictures

bool TBMPFileInterpret::IsItsClass(TElement *element)
{
    if (!element)
        return false;
    // Compared by exact class, so elements of other derived classes are refused here even though
    // they would pass the cast in Process.
    const ClassInfo &c = element->classInfo();
    return &c == &TGraphicFileElement::staticClass() || &c == &TBMPFileElement::staticClass();
}

void TBMPFileInterpret::Process(TElement *element)
{
    auto *file = dynamic_cast<TGraphicFileElement *>(element);
    TDevice *device = Device();
    if (!file || !dynamic_cast<TCanvasDevice *>(device))
        return;
    if (!QFileInfo::exists(file->FileName())) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Soubor nenalezen: ") + file->FileName());
        return;
    }
    // The picture is loaded before messages are handled, and handling them may delete the element.
    // Its position and size are read only after this reference proves it still exists. A file that
    // exists but cannot be decoded gives a null image and is skipped.
    const WeakRef<TGraphicFileElement> held(file);
    const QImage picture(file->FileName());
    ProcessPendingMessages();
    if (!held || picture.isNull())
        return;
    // Both sizes must be positive for stretching; if either is missing, the picture is drawn in
    // its own size from the same corner.
    if (file->Height() > 0 && file->Width() > 0)
        device->StretchDraw(picture, file->MinX(), file->MaxY(), file->Width(), file->Height(), picture.rect());
    else
        device->Draw(picture, file->MinX(), file->MaxY());
}

// --------------------------------------------------- selection handles

bool TSelectedElementInterpret::IsItsClass(TElement *element)
{
    return dynamic_cast<TSelectedElement *>(element) != nullptr;
}

void TSelectedElementInterpret::Process(TElement *element)
{
    auto *mark = dynamic_cast<TSelectedElement *>(element);
    auto *device = dynamic_cast<TCanvasDevice *>(Device());
    TCanvas *canvas = device ? device->Canvas() : nullptr;
    if (!mark || !canvas)
        return;
    device->SetXorMode(false);
    canvas->Pen() = QPen(RGBToQColor(8421504), 1, Qt::SolidLine);
    canvas->Brush() = QBrush(Qt::black, Qt::SolidPattern);
    // Converted to page coordinates first, so the handles keep their pixel size at any scale.
    const TPageRect r = device->Projection()->GetPageRect(boxOf(mark));
    const int midX = r.Left + (r.Right - r.Left) / 2;
    const int midY = r.Top + (r.Bottom - r.Top) / 2;
    const QPoint handles[] = {{r.Left, r.Top},     {r.Right, r.Top},  {r.Right, r.Bottom}, {r.Left, r.Bottom},
                              {midX, r.Top},       {midX, r.Bottom},  {r.Left, midY},      {r.Right, midY}};
    // Both corners belong to the rectangle, so a handle at 100 covers 95 to 104, ten pixels.
    for (const QPoint &p : handles)
        canvas->Rectangle(QRect(QPoint(p.x() - 5, p.y() - 5), QPoint(p.x() + 4, p.y() + 4)));
}

// ---------------------------------------------------------- map sheets

bool TSMO_Interpret::IsItsClass(TElement *element)
{
    return dynamic_cast<TSMO_2 *>(element) != nullptr;
}

void TSMO_Interpret::Process(TElement *element)
{
    auto *sheet = dynamic_cast<TSMO_2 *>(element);
    TDevice *device = Device();
    if (!sheet || !device)
        return;
    const TDoubleRect box = boxOf(sheet);
    if (!Overlaps(box))
        return;
    // The coarsest class decides: a 1:50000 sheet is also a 1:10000 and a
    // 1:5000 one.
    struct Style {
        const ClassInfo *sheetClass;
        quint32 colour;
        double nameBelowScale;
    };
    const Style styles[] = {
        {&TSMO_50::staticClass(), 0, 5000000},      {&TSMO_25::staticClass(), 16711680, 2500000},
        {&TSMO_10::staticClass(), 255, 1000000},    {&TSMO_5::staticClass(), 32768, 500000},
        {&TSMO_2::staticClass(), 128, 200000},
    };
    // Starts at the last row, so style is valid even if no class in the loop matches.
    const Style *style = &styles[4];
    for (const Style &s : styles)
        if (sheet->InheritsFrom(*s.sheetClass)) {
            style = &s;
            break;
        }
    device->SetXorMode(false);
    if (QPen *pen = device->GetPen())
        *pen = QPen(RGBToQColor(style->colour), 1, Qt::SolidLine);
    if (QBrush *brush = device->GetBrush())
        brush->setStyle(Qt::NoBrush);
    device->Rectangle(box.MinX, box.MinY, box.MaxX, box.MaxY);
    TPageProjection *projection = device->Projection();
    // The limit itself is excluded: a TSMO_5 sheet shows its name at scale 499999, but only its
    // frame at 500000.
    if (projection->Scale() >= style->nameBelowScale)
        return;
    if (QFont *font = device->GetFont()) {
        font->setFamily(QStringLiteral("Arial"));
        // The name takes a seventh of the sheet's height: 140 pixels give a 20-pixel font. Under 7
        // pixels the division gives 0, which Qt does not accept as a pixel size, so the font keeps
        // the one it has.
        const int height = projection->GetPageLengthVert1(box.MaxY - box.MinY) / 7;
        if (height > 0)
            font->setPixelSize(height);
    }
    device->TextOut(sheet->GetName(), box.MinX, box.MaxY);
}

} // namespace pluvo
