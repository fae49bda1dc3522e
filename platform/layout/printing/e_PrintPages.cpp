/*
 * Covers a layout with a grid of sheet rectangles, each as large as one printed sheet at the
 * chosen scale. Setting the layout, scale, overlap or a new centring runs Recompute, which drops
 * the old grid and builds another; the device and MultiPage take effect only at the next such run.
 * Sheets are stored from the bottom row up, and PrintOrder turns that into reading order.
 */
#include "platform/layout/printing/e_PrintPages.h"

#include "platform/core/elements/e_PluvoClasses.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPrintPages, TRectEntity, "e_PrintPages")

void TPrintPages::declareProperties(PropertyTable<TPrintPages> &t)
{
    t.add("Desktop", &Self::Desktop, &Self::SetDesktop).stored(false);
    t.add("Scale", &Self::Scale, &Self::SetScale).stored(false);
    t.add("PrintDevice", &Self::PrintDevice, &Self::SetPrintDevice).stored(false);
    t.add("Pages", &Self::Pages, &Self::SetPages).stored(false);
    t.readOnly("PagesCount", &Self::PagesCount);
    t.readOnly("RowNo", &Self::RowNo);
    t.readOnly("ColNo", &Self::ColNo);
    t.add("Overlap", &Self::Overlap, &Self::SetOverlap).stored(false);
    t.add("Centering", &Self::Centering, &Self::SetCentering).stored(false);
    t.add("MultiPage", &Self::MultiPage, &Self::SetMultiPage).stored(false);
}

namespace {

// Sheets covering a length: the whole steps, and one more for a remainder
// above a thousandth of a step.
int printPagesCovering(double length, double step)
{
    // With a step of 0.19 a length of 0.4 gives 2.105 and so 3 sheets, while 0.3801 gives 2.0005
    // and stays at 2. A zero length needs none.
    const double q = length / step;
    const double whole = std::floor(q);
    return int(whole) + (q - whole > 0.001 ? 1 : 0);
}

} // namespace

void TPrintPages::SetDesktop(TDesktop *desktop)
{
    m_desktop = desktop;
    Recompute();
}

double TPrintPages::Scale()
{
    if (!(m_scale > 0))
        m_scale = 1;
    return m_scale;
}

void TPrintPages::SetScale(double scale)
{
    m_scale = scale;
    Recompute();
}

TRectEntity *TPrintPages::Pages()
{
    return m_pages.getOrCreate(*this);
}

void TPrintPages::SetPages(TRectEntity *pages)
{
    m_pages.exchange(*this, pages);
}

int TPrintPages::PagesCount() const
{
    return m_pages ? m_pages->GetCount() : 0;
}

void TPrintPages::SetOverlap(double overlap)
{
    m_overlap = overlap;
    Recompute();
}

void TPrintPages::SetCentering(bool on)
{
    if (on == m_centering)
        return;
    m_centering = on;
    Recompute();
}

void TPrintPages::FreePages()
{
    if (m_pages)
        m_pages->FreeAll();
}

TRectEntity *TPrintPages::GetPrintPage(int index)
{
    if (!m_pages || index < 0 || index >= m_pages->GetCount())
        return nullptr;
    return ElementAs<TRectEntity>(m_pages->Get(index));
}

QList<int> TPrintPages::PrintOrder() const
{
    QList<int> order;
    const int count = PagesCount();
    // The grid numbers may not match the container, for example after FreePages or an AddPage from
    // outside; the stored order is used then.
    if (m_rowNo * m_colNo != count) {
        for (int i = 0; i < count; ++i)
            order << i;
        return order;
    }
    // Two rows of three columns give 3, 4, 5, 0, 1, 2.
    for (int row = m_rowNo - 1; row >= 0; --row)
        for (int column = 0; column < m_colNo; ++column)
            order << row * m_colNo + column;
    return order;
}

void TPrintPages::AddPage(TRectEntity *page)
{
    TRectEntity *pages = Pages();
    pages->AddAndUpdateRect(page);
    UpdateRect(page);
}

void TPrintPages::Recompute()
{
    m_pages.replace(*this, nullptr);
    // AddPage grows this rectangle sheet by sheet, so it starts empty; CenterPages then takes the
    // centre of the whole grid from it.
    GetRect()->Reset();
    TDesktop *desktop = m_desktop;
    TDevice *device = m_device;
    if (!desktop || !device)
        return;
    const double scale = Scale();
    const double stepX = (device->RealWidth() - m_overlap) * scale;
    const double stepY = (device->RealHeight() - m_overlap) * scale;
    // An overlap as large as the sheet leaves no step to lay sheets by.
    if (!(stepX > 0) || !(stepY > 0))
        return;
    m_colNo = printPagesCovering(desktop->Width(), stepX);
    m_rowNo = printPagesCovering(desktop->Height(), stepY);
    if (m_multiPage)
        m_rowNo = m_colNo = 1;
    const double overlap = m_overlap * scale;
    for (int r = 0; r < m_rowNo; ++r)
        for (int c = 0; c < m_colNo; ++c) {
            const double x = desktop->MinX() + c * stepX;
            const double y = desktop->MinY() + r * stepY;
            auto *sheet = new TDrawRectangle;
            sheet->SetPenColor(0);
            sheet->SetBrushColor(0xFFFFFF);
            TRectangle *box = sheet->GetRect();
            // The first sheet starts one overlap before the layout. With a sheet of 0.2, an
            // overlap of 0.01, scale 1 and a layout starting at 0, the columns run from -0.01 to
            // 0.19 and from 0.18 to 0.38.
            box->SetMinX(x - overlap);
            box->SetMinY(y - overlap);
            box->SetMaxX(x + stepX);
            box->SetMaxY(y + stepY);
            AddPage(sheet);
        }
    if (m_centering)
        CenterPages();
}

void TPrintPages::CenterPages()
{
    TDesktop *desktop = m_desktop;
    if (!desktop || !m_pages)
        return;
    // The shift is taken before any sheet moves. A grid from -0.01 to 0.57 over a layout from 0 to
    // 0.4 has its centre at 0.28 instead of 0.2, so it moves by -0.08.
    const double dx = desktop->CenterX() - CenterX();
    const double dy = desktop->CenterY() - CenterY();
    for (TElement *e : m_pages->Children())
        if (auto *sheet = ElementAs<TRectEntity>(e))
            sheet->Move(dx, dy);
    m_pages->ResetAndUpdate();
    GetRect()->Reset();
    UpdateRect(m_pages.get());
}

} // namespace pluvo
