/*
 * Draws TopoL points, areas and texts from map collections onto a device. Reset binds a renderer
 * to the device and prepares its symbol library or font, DoIt draws the input, and Close lets
 * those helpers go. On the way, QProcessBefore copies a collection's colour and symbol overrides
 * into the renderer and answers false for the collection itself, so the objects that follow are
 * drawn with those overrides. Process draws one object, choosing between the overrides and the
 * object's own codes, and skips what lies outside the view rectangle unless NoRect is set.
 * Exceptions caught while drawing a point or a text are logged, so the rest of the layer still
 * gets its turn.
 */
#include "platform/display/topol/t_TopoLInterprets.h"

#include "platform/display/Colors.h"
#include "platform/display/areas/AreaInterprets.h"
#include "platform/display/e_Page.h"
#include "platform/port/codepage/CzechLetters.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/port/codepage/CodePage.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <QLoggingCategory>

namespace pluvo {

namespace {
Q_LOGGING_CATEGORY(lcTopoL, "vorem.display.topol")
} // namespace

PLUVO_DEFINE_CLASS(TInterpretTopObject, TRectInterpret, "t_TopoLInterprets")
PLUVO_DEFINE_CLASS(TInterpretTopBodu, TInterpretTopObject, "t_TopoLInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TInterpretTopPloch, TInterpretTopObject, "t_TopoLInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TInterpretTopTextu, TInterpretTopObject, "t_TopoLInterprets")

void TInterpretTopObject::declareProperties(PropertyTable<TInterpretTopObject> &t)
{
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("UseColor", &Self::UseColor, &Self::SetUseColor);
    t.add("Symbol", &Self::Symbol, &Self::SetSymbol);
    t.add("UseSymbol", &Self::UseSymbol, &Self::SetUseSymbol);
    t.add("FillBackGround", &Self::FillBackGround, &Self::SetFillBackGround);
}

void TInterpretTopBodu::declareProperties(PropertyTable<TInterpretTopBodu> &) {}

// Replaces whatever the setters or an earlier collection left, also when the layer's flags are
// off, so one layer's forced colour does not leak into the next. FillBackGround is not part of the
// overrides and keeps its value.
void TInterpretTopObject::TakeOverrides(const LayerOverrides<bool> &layer)
{
    m_useColor = layer.UseColor();
    m_color = quint32(layer.Color());
    m_useSymbol = layer.UseSymbol();
    m_symbol = qint16(layer.Symbol());
}

bool TInterpretTopBodu::IsItsClass(TElement *element)
{
    return ElementAs<TTopolPointElement>(element) || ElementAs<TPointCollection>(element);
}

bool TInterpretTopBodu::QGoInside(TElement *element)
{
    return ElementAs<TPointCollection>(element) != nullptr;
}

bool TInterpretTopBodu::QProcessBefore(TElement *element)
{
    // The overrides have to be in place before the first child is drawn. The false answer means
    // only that the collection has nothing to draw itself; QGoInside is what lets the walk enter
    // it.
    if (auto *collection = ElementAs<TPointCollection>(element)) {
        TakeOverrides(*collection);
        return false;
    }
    return ElementAs<TTopolPointElement>(element) != nullptr;
}

void TInterpretTopBodu::DoIt()
{
    // One element given by a walking renderer is drawn; a collection is
    // walked.
    if (ElementAs<TTopolPointElement>(Input()))
        Process(Input());
    else
        TRectInterpret::DoIt();
}

void TInterpretTopBodu::Reset(TDevice *device)
{
    TInterpretTopObject::Reset(device);
    if (TTopoLSymbols *symbols = ReadServiceSymbols())
        m_symbols.replace(*this, symbols);
    // The device is set on a library kept from an earlier reset too, which would otherwise still
    // refer to the previous device.
    if (TTopoLSymbols *s = m_symbols.get())
        s->SetDevice(device);
}

void TInterpretTopBodu::Close()
{
    m_symbols.replace(*this, nullptr);
    TInterpretTopObject::Close();
}

void TInterpretTopBodu::Process(TElement *element)
{
    auto *point = ElementAs<TTopolPointElement>(element);
    if (!point) {
        TInterpretTopObject::Process(element);
        return;
    }
    TDevice *device = Device();
    TGeometry *geometry = point->Geometry();
    if (!device || !geometry)
        return;
    try {
        // The point's box must lie wholly within the rectangle, edges included, whereas areas and
        // texts need only touch it.
        if (!NoRect()) {
            const TDoubleRect box = point->GetRect()->DoubleRect();
            const TDoubleRect &r = Rect();
            if (box.MinX < r.MinX || box.MaxX > r.MaxX || box.MinY < r.MinY || box.MaxY > r.MaxY)
                return;
        }
        const int code = UseSymbol() ? Symbol() : point->Znacka();
        QPen pen(RGBToQColor(UseColor() ? Color() : ColorCodeToColor(point->Barva())));
        pen.setStyle(Qt::SolidLine);
        device->SetPen(pen);
        TTopoLSymbols *symbols = m_symbols.get();
        // Codes from 1000 up go to the library; with 999, or without a library, control falls
        // through to the cross. The pen set above serves both ways.
        if (symbols && code >= 1000) {
            symbols->InterpretSymbol(geometry, code);
            return;
        }
        TPageProjection *projection = device->Projection();
        const int px = projection->GetPageX(geometry->AbsRefX()), py = projection->GetPageY(geometry->AbsRefY());
        // The arms are counted in device pixels, so the cross keeps its size at every scale: with
        // px = 100 the horizontal stroke goes from 95 to 106.
        device->MoveToDevice(px - 5, py);
        device->LineToDevice(px + 6, py);
        device->MoveToDevice(px, py - 5);
        device->LineToDevice(px, py + 6);
    } catch (const std::exception &e) {
        // The failure stays with this one point; the caller's loop goes on to the next element.
        qCDebug(lcTopoL) << "point not drawn:" << e.what();
    }
}

// ------------------------------------------------------------ areas

namespace {

// Edges count as touching: spans 0 to 10 and 10 to 20 meet at 10 and pass, provided the other axis
// overlaps as well.
bool touchesBox(const TDoubleRect &a, const TDoubleRect &b)
{
    return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY;
}

// An area object the renderer draws: a TopoL area, or an area record of a
// shapefile read as it is (its colour and symbol codes are the import's).
struct TopoLAreaObject {
    // Stays null for an element that is no area object, which is how callers recognise one; an
    // area object that has no geometry yet looks the same to them.
    TGeometry *geometry = nullptr;
    int colour = 0;
    int symbol = 0;
};

bool isTopoLAreaObject(TElement *element)
{
    return ElementAs<TTopolAreaElement>(element) || ElementAs<TSHPAreaElement>(element);
}

TopoLAreaObject topoLAreaObjectOf(TElement *element)
{
    if (auto *topol = ElementAs<TTopolAreaElement>(element))
        return {topol->Geometry(), topol->Barva(), topol->Znacka()};
    if (auto *shape = ElementAs<TSHPAreaElement>(element))
        return {shape->Geometry(), shape->Barva(), shape->Znacka()};
    return {};
}

} // namespace

bool TInterpretTopPloch::IsItsClass(TElement *element)
{
    return ElementAs<TAreaCollection>(element) || isTopoLAreaObject(element);
}

// Does double duty: a collection hands over its overrides, an area object is tested for size and
// position. DoIt calls it directly for both, so the tests hold outside the base class's walk too.
bool TInterpretTopPloch::QProcessBefore(TElement *element)
{
    try {
        if (auto *collection = ElementAs<TAreaCollection>(element)) {
            TakeOverrides(*collection);
            return false;
        }
        TGeometry *geometry = topoLAreaObjectOf(element).geometry;
        TDevice *device = Device();
        if (!geometry || !device)
            return false;
        // The longer side decides: a 2 by 2 pixel area is dropped, while a sliver 1 pixel wide and
        // 20 high is kept. NoRect lifts only the position test below, not this one.
        const TDoubleRect box = geometry->GetRect()->DoubleRect();
        // Areas smaller than three pixels are not drawn.
        if (std::max(box.MaxX - box.MinX, box.MaxY - box.MinY) < device->Projection()->GetModelLength(3))
            return false;
        return NoRect() || touchesBox(box, Rect());
    } catch (const std::exception &e) {
        qCDebug(lcTopoL) << "area not tested:" << e.what();
        return false;
    }
}

// DoIt asks this same question to learn whether the walker will hand over the objects. The two
// must agree, or objects would be drawn twice or not at all.
bool TInterpretTopPloch::CanUniGoInside(TElement *element)
{
    auto *collection = ElementAs<TAreaCollection>(element);
    return collection && (NoRect() || touchesBox(collection->GetRect()->DoubleRect(), Rect()));
}

// For a collection or an object without geometry the answer is false and the box is left
// untouched.
bool TInterpretTopPloch::LeaveOutBox(TElement *element, TDoubleRect &box)
{
    TGeometry *geometry = topoLAreaObjectOf(element).geometry;
    if (!geometry)
        return false;
    box = geometry->GetRect()->DoubleRect();
    return true;
}

void TInterpretTopPloch::DoIt()
{
    // An object handed over by a walking renderer is drawn; a collection
    // given on its own is drawn object by object with its overrides. A
    // collection handed over by the universal renderer, which enters it
    // where CanUniGoInside lets it and hands over each object, only gives
    // its overrides: its objects would otherwise be drawn twice.
    if (isTopoLAreaObject(Input())) {
        if (QProcessBefore(Input()))
            Process(Input());
        return;
    }
    if (auto *collection = ElementAs<TAreaCollection>(Input())) {
        // The result is ignored, being false for a collection; the call is made for the overrides,
        // which are needed whether the walker or the loop below draws the objects.
        QProcessBefore(collection);
        if (HandedByWalker() && CanUniGoInside(collection))
            return;
        // Reached also under a walker that does not enter the collection, for example when its box
        // was never set. The loop runs over a copy of the pointer list, so a change to the
        // collection's list during drawing does not upset the iteration.
        for (TElement *e : std::vector<TElement *>(collection->Children()))
            if (QProcessBefore(e))
                Process(e);
        return;
    }
    TInterpretTopObject::DoIt();
}

void TInterpretTopPloch::Process(TElement *element)
{
    const TopoLAreaObject object = topoLAreaObjectOf(element);
    if (!object.geometry)
        return;
    // The overrides and the object's own codes are both passed on; the choice between them is left
    // to DrawSymbolArea.
    AreaDrawing drawing;
    drawing.device = Device();
    drawing.library = m_plosneZnacky.get();
    drawing.useColor = UseColor();
    drawing.color = Color();
    drawing.useSymbol = UseSymbol();
    drawing.symbol = Symbol();
    drawing.reporter = this;
    // A multi-area (a record of several outer rings) holds its areas as
    // children and has no ring of its own: each part is drawn.
    if (auto *multi = ElementAs<TMultiAreaElement>(object.geometry)) {
        for (TElement *part : std::vector<TElement *>(multi->Children()))
            DrawSymbolArea(drawing, ElementAs<TAreaElement>(part), object.colour, object.symbol);
        return;
    }
    DrawSymbolArea(drawing, ElementAs<TAreaElement>(object.geometry), object.colour, object.symbol);
}

void TInterpretTopPloch::Reset(TDevice *device)
{
    TInterpretTopObject::Reset(device);
    m_plosneZnacky.replace(*this, NewAreaSymbolLibrary(device));
}

void TInterpretTopPloch::Close()
{
    m_plosneZnacky.replace(*this, nullptr);
    TInterpretTopObject::Close();
}

// ------------------------------------------------------------ texts

QByteArray TopolTextBytes(const QString &text, TCodePage codePage, TCodePage &fontCodePage)
{
    // A text holds the characters 1250 reads its bytes as, whatever its
    // code page (so the TopoL readers and writers keep it): its bytes are
    // those in 1250; a Windows text goes to the 852 font converted.
    const QByteArray bytes = ToAnsi(text);
    fontCodePage = codePage;
    if (codePage == TCodePage::cpWindows) {
        fontCodePage = TCodePage::cpLatin2;
        // The letter č, for instance, is byte E8 in 1250 and becomes 9F in 852. The bytes and
        // fontCodePage change together, since either one alone would pick wrong glyphs.
        return Convert1250To852(bytes);
    }
    return bytes;
}

void TopolTextToRecord(const TTopolTextElement &object, TBGIText &record)
{
    record.SetDruh(object.Druh());
    record.SetBarva(object.Barva());
    record.SetZnacka(object.Znacka());
    record.Font = object.TopolFont();
    record.Vyska = object.Height();
    record.KoefSirky = object.WidthCoef();
    record.Smer = object.Direction();
    record.Sklon = object.Slope();
    record.Rozestupy = object.Distance();
    record.Atributy = object.TextAtrib();
    record.RezimTextu = object.TextMode();
    const TCoordinate *start = object.StartPoint();
    // The record gets a new coordinate with the same X and Y instead of a pointer to the object's
    // own start point.
    record.SetVychoziBod(new T2DCoordinate(start->GetX(), start->GetY()));
    TCodePage fontCodePage = object.CodePage();
    // This call fills in fontCodePage, so it has to come before SetCodePage; the object's own code
    // page would be wrong for converted bytes.
    record.SetVetaBytes(TopolTextBytes(object.Text(), object.CodePage(), fontCodePage));
    record.SetCodePage(fontCodePage);
}

bool TInterpretTopTextu::IsItsClass(TElement *element)
{
    return ElementAs<TTopolTextElement>(element) != nullptr;
}

bool TInterpretTopTextu::QGoInside(TElement *element)
{
    return ElementAs<TTextCollection>(element) != nullptr;
}

bool TInterpretTopTextu::QProcessBefore(TElement *element)
{
    if (auto *collection = ElementAs<TTextCollection>(element)) {
        TakeOverrides(*collection);
        return false;
    }
    // The class must match exactly: an element of a class derived from TTopolTextElement is
    // refused here.
    return element && &element->classInfo() == &TTopolTextElement::staticClass();
}

void TInterpretTopTextu::DoIt()
{
    if (ElementAs<TTopolTextElement>(Input()))
        Process(Input());
    else
        TRectInterpret::DoIt();
}

void TInterpretTopTextu::Reset(TDevice *device)
{
    TInterpretTopObject::Reset(device);
    if (!m_font.get()) {
        TBGIFont *font = m_font.getOrCreate(*this, QStringLiteral("BGIF"));
        // The record belongs to this renderer through m_text and is only lent to the font in
        // Process, so the font is told not to free it.
        font->SetFreeTextInfo(false);
        m_text.getOrCreate(*this, QStringLiteral("TextInfo"));
    }
    m_font->SetDevice(device);
}

void TInterpretTopTextu::Close()
{
    // The font goes before the record, because it may still hold the pointer given to it by
    // SetTextInfo.
    m_font.replace(*this, nullptr);
    m_text.replace(*this, nullptr);
    TInterpretTopObject::Close();
}

void TInterpretTopTextu::On_tm_ReView(TPluvoMessage *&message, bool &handled)
{
    TDevice *device = Device();
    if (!device) {
        TInterpretTopObject::On_tm_ReView(message, handled);
        return;
    }
    // The inherited handler may lead to the device being destroyed, so it is held weakly and
    // closed only if it still exists.
    const WeakRef<TDevice> held(device);
    device->Page()->SetColor(0xFFFFFF);
    device->Reset();
    TInterpretTopObject::On_tm_ReView(message, handled);
    if (TDevice *still = held.get())
        still->Close();
}

// Covers only part of what TopolTextToRecord copies: direction, start point, wording, colour,
// symbol and attributes of the object stay as they are.
void TakeTextLayout(const TBGIText &text, TTopolTextElement &object)
{
    object.SetTextMode(text.RezimTextu);
    object.SetTopolFont(text.Font);
    object.SetHeight(text.Vyska);
    object.SetWidthCoef(text.KoefSirky);
    object.SetSlope(text.Sklon);
    object.SetDistance(text.Rozestupy);
}

void TInterpretTopTextu::Process(TElement *element)
{
    auto *object = ElementAs<TTopolTextElement>(element);
    TBGIFont *font = m_font.get();
    TBGIText *text = m_text.get();
    TDevice *device = Device();
    // Before the first Reset, or after Close, there is no font or record and the text is passed
    // over silently.
    if (!object || !font || !text || !device)
        return;
    if (font->ChybaFontu()) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("TopoL Text interpret - FontError !"));
        return;
    }
    try {
        TopolTextToRecord(*object, *text);
        font->SetTextInfo(text);
        // The extent of a text is known only once the font has laid out the filled record. That is
        // why the view test stands here and not in QProcessBefore, and why these calls must keep
        // their order.
        font->CalculateOpsanyObdelnik();
        const TDoubleRect box = text->GetRect()->DoubleRect();
        if (!NoRect() && !touchesBox(box, Rect()))
            return;
        QPen pen(RGBToQColor(UseColor() ? Color() : ColorCodeToColor(object->Barva())));
        if (UseColor())
            object->SetTextAtrib(TTextAtrib(object->TextAtrib() & ~(1u << txtZmena)));
        pen.setStyle(Qt::SolidLine);
        device->SetPen(pen);
        font->ZobrazText();
    } catch (const std::exception &e) {
        qCDebug(lcTopoL) << "text not drawn:" << e.what();
    }
}

void RegisterDisplayTopoLClasses()
{
    RegisterElementClasses<TInterpretTopObject, TInterpretTopBodu, TInterpretTopPloch, TInterpretTopTextu>();
}

} // namespace pluvo
