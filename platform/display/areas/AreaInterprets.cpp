/*
 * Finds the areas of one element class in an element tree and paints them on a device. A walk
 * passes each element through QProcessBefore, which either stores an area collection's colour and
 * symbol overrides in the renderer or decides whether an object is large enough and in view.
 * Process then splits the object's geometry into areas, and DrawArea bundles the renderer's state
 * into an AreaDrawing for the free function DrawSymbolArea, which chooses between plain fill and
 * hatching. Reset has to run before drawing for hatching to work, because it creates the symbol
 * library that Close drops again.
 */
#include "platform/display/areas/AreaInterprets.h"

#include "platform/display/Colors.h"
#include "platform/display/areas/HatchFill.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/StrokeFont.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <QDir>
#include <QLoggingCategory>

#include <memory>

namespace pluvo {

namespace {
// Exceptions caught in this file are logged here at debug level only, so a failed area leaves no
// other trace.
Q_LOGGING_CATEGORY(lcAreas, "vorem.display.areas")

bool isExactly(const TElement *element, const ClassInfo &info)
{
    // Compares class descriptors by address, so a descendant class does not match and null gives
    // false.
    return element && &element->classInfo() == &info;
}

bool touches(const TDoubleRect &a, const TDoubleRect &b)
{
    // The comparisons are inclusive: a rectangle ending at X 10 touches one starting at X 10.
    return a.MinX <= b.MaxX && b.MinX <= a.MaxX && a.MinY <= b.MaxY && b.MinY <= a.MaxY;
}

// Looks the property up by name before reading it; a null element, an unpublished property or a
// caught exception yields the fallback.
int publishedInt(TElement *element, const QString &name, int fallback)
{
    try {
        if (element && element->classInfo().property(name))
            return element->GetPropertyIntByName(name);
    } catch (const std::exception &e) {
        qCDebug(lcAreas) << "property not read:" << name << e.what();
    }
    return fallback;
}

} // namespace

PLUVO_DEFINE_CLASS(TGeometryAreaElementInterpret, TRectInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_ForestUnitInterpret, TGeometryAreaElementInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_KatastralElementInterpret, TGeometryAreaElementInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_LSInterpret, Tgis_ForestUnitInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_OddeleniInterpret, Tgis_ForestUnitInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_PorostInterpret, Tgis_ForestUnitInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_PorostniSkupinaInterpret, Tgis_ForestUnitInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TSRFPlochaInterpret, Tgis_ForestUnitInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(TTezPlochaInterpret, Tgis_ForestUnitInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_UserAreaElementInterpret, Tgis_ForestUnitInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_LTInterpret, Tgis_ForestUnitInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_KatastrInterpret, Tgis_KatastralElementInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_SkupinaParcelInterpret, Tgis_KatastralElementInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_ParcelaInterpret, Tgis_KatastralElementInterpret, "AreaInterprets")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_ParcelaCastInterpret, Tgis_KatastralElementInterpret, "AreaInterprets")

void TGeometryAreaElementInterpret::declareProperties(PropertyTable<TGeometryAreaElementInterpret> &t)
{
    // These are the same four fields that QProcessBefore overwrites, so a value set here lasts
    // only until an area collection is visited.
    t.add("UseColor", &Self::UseColor, &Self::SetUseColor);
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("UseSymbol", &Self::UseSymbol, &Self::SetUseSymbol);
    t.add("Symbol", &Self::Symbol, &Self::SetSymbol);
}

int Tgis_ForestUnitInterpret::Get_Color(TElement *element)
{
    return publishedInt(element, QStringLiteral("Barva"), 0);
}

int Tgis_ForestUnitInterpret::Get_Symbol(TElement *element)
{
    // The fallback 0 leaves an object without this property undrawn, unless a colour or symbol is
    // forced.
    return publishedInt(element, QStringLiteral("Znacka"), 0);
}

int Tgis_KatastralElementInterpret::Get_Color(TElement *element)
{
    return publishedInt(element, QStringLiteral("Barva"), 0);
}

int Tgis_KatastralElementInterpret::Get_Symbol(TElement *element)
{
    return publishedInt(element, QStringLiteral("Znacka"), 0);
}

bool TGeometryAreaElementInterpret::isElementClass(const TElement *element) const
{
    // The virtual GetElementClass supplies the name, so derived renderers change what is drawn
    // without overriding this test.
    return element && element->classInfo().name == GetElementClass();
}

bool TGeometryAreaElementInterpret::IsItsClass(TElement *element)
{
    // Collections are accepted although they are not drawn, since the overrides are taken from
    // them.
    return isExactly(element, TAreaCollection::staticClass()) || isElementClass(element);
}

bool TGeometryAreaElementInterpret::QGoInside(TElement *element)
{
    // An object of the drawn class is not descended into; Process reaches its areas through the
    // geometry.
    return ElementAs<TEntity>(element) && !isElementClass(element);
}

bool TGeometryAreaElementInterpret::QProcessBefore(TElement *element)
{
    try {
        if (isExactly(element, TAreaCollection::staticClass())) {
            auto *collection = static_cast<TAreaCollection *>(element);
            // All four values are copied even when the flags are off, so overrides of the previous
            // collection do not leak into this one.
            m_useColor = collection->UseColor();
            m_color = quint32(collection->Color());
            m_useSymbol = collection->UseSymbol();
            m_symbol = collection->Symbol();
            return false;
        }
        if (!isElementClass(element))
            return false;
        auto *geometryElement = ElementAs<TGeometryElement>(element);
        TGeometry *geometry = geometryElement ? geometryElement->Geometry() : nullptr;
        TDevice *device = Device();
        if (!geometry || !device)
            return false;
        const TDoubleRect box = geometry->GetRect()->DoubleRect();
        // The longer side decides, so thin strips survive: with a limit of 6 model units, a 40 by
        // 1 box is kept and a 5 by 5 box is dropped.
        const double larger = std::max(box.MaxX - box.MinX, box.MaxY - box.MinY);
        // Areas smaller than three pixels are not drawn at all.
        if (larger < device->Projection()->GetModelLength(3))
            return false;
        return touches(box, Rect());
    } catch (const std::exception &e) {
        qCDebug(lcAreas) << "area not tested:" << e.what();
        return false;
    }
}

bool TGeometryAreaElementInterpret::CanUniGoInside(TElement *element)
{
    if (!isExactly(element, TAreaCollection::staticClass()))
        return false;
    // Compares the whole collection's rectangle with the drawn one, so a collection out of view is
    // skipped with everything in it.
    return touches(static_cast<TAreaCollection *>(element)->GetRect()->DoubleRect(), Rect());
}

void TGeometryAreaElementInterpret::DoIt()
{
    // An object handed over by a walking renderer is drawn; anything else
    // is walked.
    if (isElementClass(Input())) {
        // No collection is visited on this path, so the overrides already held by the renderer
        // apply.
        if (QProcessBefore(Input()))
            Process(Input());
        return;
    }
    TRectInterpret::DoIt();
}

void TGeometryAreaElementInterpret::Process(TElement *element)
{
    auto *geometryElement = ElementAs<TGeometryElement>(element);
    if (!geometryElement || !isElementClass(element))
        return;
    // Both codes are read once from the object and shared by all parts of its geometry.
    const int colour = Get_Color(element);
    const int symbol = Get_Symbol(element);
    TGeometry *geometry = geometryElement->Geometry();
    if (isExactly(geometry, TMultiAreaElement::staticClass())) {
        // Iterates over a copy of the child list, so a change to the list while drawing cannot
        // invalidate the loop. Each part is tested against the view again, as only some may lie in
        // it.
        for (TElement *part : std::vector<TElement *>(static_cast<TMultiAreaElement *>(geometry)->Children()))
            if (auto *area = ElementAs<TAreaElement>(part))
                DrawArea(area, colour, symbol, true);
    } else if (auto *area = ElementAs<TAreaElement>(geometry)) {
        DrawArea(area, colour, symbol, true);
    }
}

void DrawSymbolArea(const AreaDrawing &drawing, TAreaElement *area, int colourCode, int symbolCode)
{
    TDevice *device = drawing.device;
    if (!area || !device)
        return;
    try {
        // An area bounded by shared polylines is drawn through a plain copy
        // with its holes, without outline.
        bool outline = true;
        // Declared outside the branch because drawn points into the copy until drawing ends.
        std::unique_ptr<TAreaElement> copy;
        TAreaElement *drawn = area;
        if (auto *bordered = ElementAs<TPolyLineAreaElement>(area)) {
            copy.reset(bordered->CreateAreaElement());
            if (!copy)
                return;
            drawn = copy.get();
            outline = false;
        }
        // Replaced before the code's range is examined: an object with code 0 and a forced symbol
        // 1200 is hatched.
        if (drawing.useSymbol)
            symbolCode = drawing.symbol;
        // Takes an RGB value, so colour codes go through ColorCodeToColor first, while the forced
        // colour is passed as it is. Pen and brush are both set each time, leaving nothing from
        // the previous area.
        const auto plain = [&](quint32 rgb, bool withOutline) {
            device->SetBrush(QBrush(RGBToQColor(rgb), Qt::SolidPattern));
            device->SetPen(withOutline ? QPen(Qt::black, 1, Qt::SolidLine) : QPen(Qt::NoPen));
            device->PolyPolygon(drawn);
        };
        // Tested first, so a forced colour wins over any symbol and also fills objects whose code
        // is 0.
        if (drawing.useColor) {
            plain(drawing.color, false);
        } else if (symbolCode >= 1000) {
            TPlosneZnacky *library = drawing.library;
            TPlosnaZnacka *symbol = library ? library->VratZnackuDleKodu(symbolCode) : nullptr;
            // A missing library is treated like a missing symbol, but without a report, as the
            // message needs the library's name. FirstReportOf is asked last, only when there is a
            // reporter to post the line.
            if (!symbol) {
                // Never left out of the map: drawn plain, the missing code
                // reported once.
                if (library && drawing.reporter && library->FirstReportOf(symbolCode))
                    drawing.reporter->PostTextMsg(
                        tm_AddToProtocol, QStringLiteral("Plošná značka %1 není v souboru %2, plocha je vyplněna barvou")
                                              .arg(symbolCode)
                                              .arg(library->GetName()));
                plain(ColorCodeToColor(colourCode), outline);
            } else if (!area->IsHole()) {
                PagePoints rings;
                std::vector<int> lengths;
                if (device->PrepareForPolyPolygon(drawn, rings, lengths)) {
                    // The colour is set on the symbol rather than passed to the fill, so it must
                    // be set before each VyplnPlochu call.
                    symbol->SetExternalColor(ColorCodeToColor(colourCode));
                    // Measured on the original area, not the copy: a box with X 100 to 180 and Y
                    // 40 to 90 anchors the hatch at (100, 90).
                    const TDoubleRect box = area->GetRect()->DoubleRect();
                    VyplnPlochu(*symbol, device, rings, lengths, box.MinX, box.MaxY, drawn);
                }
            }
        } else if (symbolCode >= 1) {
            // The code's value makes no difference within this range; 1 and 999 look alike.
            plain(ColorCodeToColor(colourCode), outline);
        }
    } catch (const std::exception &e) {
        qCDebug(lcAreas) << "area not drawn:" << e.what();
    }
}

TPlosneZnacky *NewAreaSymbolLibrary(TDevice *device)
{
    // Returned as a raw pointer that the caller has to take over; Reset puts it into its child
    // field.
    auto *library = new TPlosneZnacky;
    library->CreateAll(QDir(ServiceDirectory()).filePath(QStringLiteral("Srafy.txt")));
    library->SetDevice(device);
    return library;
}

void TGeometryAreaElementInterpret::DrawArea(TAreaElement *area, int colourCode, int symbolCode, bool testRect)
{
    // With testRect false the area is drawn without comparing it with the view. A failing
    // rectangle test skips just this area.
    try {
        if (!area || (testRect && !touches(area->GetRect()->DoubleRect(), Rect())))
            return;
    } catch (const std::exception &e) {
        qCDebug(lcAreas) << "area not tested:" << e.what();
        return;
    }
    AreaDrawing drawing;
    drawing.device = Device();
    // Null before Reset and after Close, in which case codes of 1000 and more are filled plain.
    drawing.library = m_plosneZnacky.get();
    drawing.useColor = m_useColor;
    drawing.color = m_color;
    drawing.useSymbol = m_useSymbol;
    drawing.symbol = m_symbol;
    drawing.reporter = this;
    DrawSymbolArea(drawing, area, colourCode, symbolCode);
}

void TGeometryAreaElementInterpret::ReadAllSymbols()
{
    // Does nothing while there is no library, so it is useful only after Reset.
    if (TPlosneZnacky *library = m_plosneZnacky.get())
        library->PridejVsechnyZnacky();
}

void TGeometryAreaElementInterpret::Reset(TDevice *device)
{
    TRectInterpret::Reset(device);
    // Each Reset replaces the library, so a pointer obtained earlier from PlosneZnacky() must not
    // be kept across it.
    m_plosneZnacky.replace(*this, NewAreaSymbolLibrary(device));
}

void TGeometryAreaElementInterpret::Close()
{
    // Drops the library before the base class closes, the reverse of the order in Reset.
    m_plosneZnacky.replace(*this, nullptr);
    TRectInterpret::Close();
}

} // namespace pluvo
