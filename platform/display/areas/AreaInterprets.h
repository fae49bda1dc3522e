#pragma once

// Renderers of area objects of one element class each: the forest map's
// units (districts, compartments, stands, stand groups and the special-area
// layers) and the cadastral map's units (cadastral areas, parcel groups,
// parcels, parcel parts). Each takes a colour code and a symbol code from
// the object, or from its area collection when the collection forces them,
// and draws the area filled (symbol codes 1 to 999, outlined in black
// unless bounded by shared polylines) or hatched with an area symbol of
// Srafy.txt (codes of 1000 and more). An area whose symbol code the file
// lacks is drawn plain, filled and outlined, and the missing code is
// reported once as a protocol line.
//
// The forest and cadastral classes belong to the map models above the
// display. The renderers know them by class name and read their colour and
// symbol codes through the published properties "Barva" and "Znacka"; the
// objects are geometry elements whose geometry is the area.

#include "platform/display/symbology/AreaSymbols.h"
#include "platform/display/t_Interpret.h"

namespace pluvo {

class TAreaElement;
class TGeometryElement;

// What drawing one area needs besides the area: the device, the hatch
// library, the layer's overrides (the colour an RGB value) and the element
// that posts the protocol line of a missing symbol code.
struct AreaDrawing {
    TDevice *device = nullptr;
    TPlosneZnacky *library = nullptr;
    bool useColor = false;
    quint32 color = 0;
    bool useSymbol = false;
    int symbol = 0;
    TElement *reporter = nullptr;
};

// Draws the area with the colour and symbol codes: the forced colour
// without outline; a symbol code of 1000 and more hatched with its symbol
// anchored at the upper left corner of the area's rectangle (a hole drawn
// as an area of its own is skipped), drawn plain when the library lacks
// the code; codes 1 to 999 filled in the colour and outlined in black
// unless the area is bounded by shared polylines; nothing for codes of 0
// and below. Errors while drawing are swallowed.
void DrawSymbolArea(const AreaDrawing &drawing, TAreaElement *area, int colourCode, int symbolCode);
// A new hatch library on the service directory's Srafy.txt for the device.
TPlosneZnacky *NewAreaSymbolLibrary(TDevice *device);

class TGeometryAreaElementInterpret : public TRectInterpret {
    PLUVO_CLASS(TGeometryAreaElementInterpret, TRectInterpret)
public:
    TPlosneZnacky *PlosneZnacky() const { return m_plosneZnacky.get(); }

    // Layer overrides: Color is an RGB value.
    bool UseColor() const { return m_useColor; }
    void SetUseColor(bool on) { m_useColor = on; }
    quint32 Color() const { return m_color; }
    void SetColor(quint32 c) { m_color = c; }
    bool UseSymbol() const { return m_useSymbol; }
    void SetUseSymbol(bool on) { m_useSymbol = on; }
    int Symbol() const { return m_symbol; }
    void SetSymbol(int s) { m_symbol = s; }

    // The name of the class drawn (exactly that class, not its
    // descendants).
    virtual QString GetElementClass() const { return QStringLiteral("TGeometryElement"); }
    virtual int Get_Color(TElement *element) { return 10; }
    virtual int Get_Symbol(TElement *element) { return 1; }
    // Loads every symbol of the hatch library.
    void ReadAllSymbols();

    bool IsItsClass(TElement *element) override;
    bool QGoInside(TElement *element) override;
    bool QProcessBefore(TElement *element) override;
    bool CanUniGoInside(TElement *element) override;
    Layering DrawnLayering() const override { return Layering::Fill; }
    void Process(TElement *element) override;
    void DoIt() override;
    // A new hatch library on the service directory's Srafy.txt, with the
    // renderer's device.
    void Reset(TDevice *device) override;
    void Close() override;

    // Draws one area with the colour and symbol codes.
    void DrawArea(TAreaElement *area, int colourCode, int symbolCode, bool testRect);

protected:
    bool isElementClass(const TElement *element) const;

private:
    ChildField<TPlosneZnacky> m_plosneZnacky;
    bool m_useColor = false;
    quint32 m_color = 0;
    bool m_useSymbol = false;
    int m_symbol = 0;
};

// Forest map units: colour and symbol codes from the object's Barva and
// Znacka.
class Tgis_ForestUnitInterpret : public TGeometryAreaElementInterpret {
    PLUVO_CLASS(Tgis_ForestUnitInterpret, TGeometryAreaElementInterpret)
public:
    QString GetElementClass() const override { return QStringLiteral("Tgis_ForestUnit"); }
    int Get_Color(TElement *element) override;
    int Get_Symbol(TElement *element) override;
};

// Cadastral map units, likewise.
class Tgis_KatastralElementInterpret : public TGeometryAreaElementInterpret {
    PLUVO_CLASS(Tgis_KatastralElementInterpret, TGeometryAreaElementInterpret)
public:
    QString GetElementClass() const override { return QStringLiteral("Tgis_KatastralElement"); }
    int Get_Color(TElement *element) override;
    int Get_Symbol(TElement *element) override;
};

#define VOREM_AREA_RENDERER(Name, Base, ClassName)                                                                     \
    class Name : public Base {                                                                                         \
        PLUVO_CLASS(Name, Base)                                                                                        \
    public:                                                                                                            \
        QString GetElementClass() const override { return QStringLiteral(ClassName); }                                \
    };

VOREM_AREA_RENDERER(Tgis_LSInterpret, Tgis_ForestUnitInterpret, "Tgis_LS")
VOREM_AREA_RENDERER(Tgis_OddeleniInterpret, Tgis_ForestUnitInterpret, "Tgis_Oddeleni")
VOREM_AREA_RENDERER(Tgis_PorostInterpret, Tgis_ForestUnitInterpret, "Tgis_Porost")
VOREM_AREA_RENDERER(Tgis_PorostniSkupinaInterpret, Tgis_ForestUnitInterpret, "Tgis_PorostniSkupina")
VOREM_AREA_RENDERER(TSRFPlochaInterpret, Tgis_ForestUnitInterpret, "TSRFPlocha")
VOREM_AREA_RENDERER(TTezPlochaInterpret, Tgis_ForestUnitInterpret, "TTEZPlocha")
VOREM_AREA_RENDERER(Tgis_UserAreaElementInterpret, Tgis_ForestUnitInterpret, "Tgis_UserAreaElement")
VOREM_AREA_RENDERER(Tgis_LTInterpret, Tgis_ForestUnitInterpret, "Tgis_LT")
VOREM_AREA_RENDERER(Tgis_KatastrInterpret, Tgis_KatastralElementInterpret, "Tgis_Katastr")
VOREM_AREA_RENDERER(Tgis_SkupinaParcelInterpret, Tgis_KatastralElementInterpret, "Tgis_SkupinaParcel")
VOREM_AREA_RENDERER(Tgis_ParcelaInterpret, Tgis_KatastralElementInterpret, "Tgis_Parcela")
VOREM_AREA_RENDERER(Tgis_ParcelaCastInterpret, Tgis_KatastralElementInterpret, "Tgis_ParcelaCast")

#undef VOREM_AREA_RENDERER

} // namespace pluvo
