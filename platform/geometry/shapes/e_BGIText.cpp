/*
 * Keeps a text record as raw bytes, together with a box and an origin point that the record owns.
 * Both objects are made when first read, even through const methods, and the setters take over the
 * pointer they are given. The published text is always converted through Windows-1250,
 * independently of the record's code page.
 */
#include "platform/geometry/shapes/e_BGIText.h"

#include "platform/port/codepage/CodePage.h"

namespace pluvo {

// ---------------------------------------------------------- TBGIBaseElement

PLUVO_DEFINE_CLASS(TBGIBaseElement, T2DCoordinate, "e_BGIText")

void TBGIBaseElement::declareProperties(PropertyTable<TBGIBaseElement> &t)
{
    t.add("Cislo", &Self::Cislo, &Self::SetCislo);
    t.add("Druh", &Self::Druh, &Self::SetDruh);
    t.add("Barva", &Self::Barva, &Self::SetBarva);
    t.add("Znacka", &Self::Znacka, &Self::SetZnacka);
    t.add("Presnost", &Self::Presnost, &Self::SetPresnost);
}

// ---------------------------------------------------------- TRectBGIElement

PLUVO_DEFINE_CLASS_NOPROPS(TRectBGIElement, TBGIBaseElement, "e_BGIText")

TRectBGIElement::TRectBGIElement() = default;
TRectBGIElement::~TRectBGIElement() = default;

TRectangle *TRectBGIElement::GetRect() const
{
    // After SetRect with null the next read makes a new box, so callers get a valid pointer.
    if (!m_rect)
        m_rect = std::make_unique<TRectangle>();
    return m_rect.get();
}

void TRectBGIElement::SetRect(TRectangle *rect)
{
    // Resetting to the pointer already held would free the box and keep a dangling pointer.
    if (rect != m_rect.get())
        m_rect.reset(rect);
}

TDoubleRect TRectBGIElement::GetRegion() const
{
    return GetRect()->AsDoubleRect();
}

bool TRectBGIElement::IsInRegion(double minX, double minY, double maxX, double maxY) const
{
    const TRectangle *r = GetRect();
    return r->MinX() >= minX && r->MaxX() <= maxX && r->MinY() >= minY && r->MaxY() <= maxY;
}

bool TRectBGIElement::IsOverRegion(double minX, double minY, double maxX, double maxY) const
{
    const TRectangle *r = GetRect();
    // Touching counts: a box ending at x = 5 meets a region starting at 5.
    return r->MinX() <= maxX && minX <= r->MaxX() && r->MinY() <= maxY && minY <= r->MaxY();
}

// ----------------------------------------------------------------- TBGIText

PLUVO_DEFINE_CLASS(TBGIText, TRectBGIElement, "e_BGIText")

void TBGIText::declareProperties(PropertyTable<TBGIText> &t)
{
    t.add("CodePage", &Self::CodePage, &Self::SetCodePage);
    t.add("Veta", &Self::Veta, &Self::SetVeta).kind(tkLString);
}

TBGIText::TBGIText() = default;

TBGIText::~TBGIText() = default;

void TBGIText::SetCodePage(TCodePage v)
{
    // A value outside the enumeration leaves the present code page unchanged. The stored bytes are
    // not converted when the page changes.
    if (v >= 0 && v < enumInfoOf(v).names.size())
        m_codePage = v;
}

QString TBGIText::Veta() const
{
    return bde::codepage::decode(m_veta, bde::codepage::kWindows1250);
}

void TBGIText::SetVeta(const QString &text)
{
    m_veta = bde::codepage::encode(text, bde::codepage::kWindows1250);
}

TCoordinate *TBGIText::VychoziBod() const
{
    if (!m_vychoziBod)
        m_vychoziBod = std::make_unique<T2DCoordinate>();
    return m_vychoziBod.get();
}

void TBGIText::SetVychoziBod(TCoordinate *point)
{
    // The record frees this point later, so the caller must not keep ownership of it.
    if (point != m_vychoziBod.get())
        m_vychoziBod.reset(point);
}

} // namespace pluvo
