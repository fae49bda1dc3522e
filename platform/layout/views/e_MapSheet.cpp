/*
 * Numbers the pages of a multi-page layout, finds pages by position, and declares the properties
 * of the map sheet classes. A page's number comes from its place in the child list, while its
 * neighbours are found by geometry, starting from the current page. Renumbering therefore makes
 * each page current in turn before asking for the numbers around it. Deleting a page ends in the
 * same renumbering, so the current page can change there too.
 */
#include "platform/layout/views/e_MapSheet.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/port/ui/Host.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TMapSheetTemplate, TDesktop, "e_MapSheet")
PLUVO_DEFINE_CLASS(TmapSheet, TMapSheetTemplate, "e_MapSheet")
PLUVO_DEFINE_CLASS_NOPROPS(TMapSheets, TOwnerEntity, "e_MapSheet")
PLUVO_DEFINE_CLASS(TDeskTopFile, TFileElement, "e_MapSheet")
PLUVO_DEFINE_CLASS(TMultiPageDesktop, TRectEntity, "e_MapSheet")

void TmapSheet::declareProperties(PropertyTable<TmapSheet> &t)
{
    t.add("Save", &Self::Save, &Self::SetSave);
}

void TDeskTopFile::declareProperties(PropertyTable<TDeskTopFile> &t)
{
    t.add("DeltaX", &Self::DeltaX, &Self::SetDeltaX);
    t.add("DeltaY", &Self::DeltaY, &Self::SetDeltaY);
}

void TMultiPageDesktop::declareProperties(PropertyTable<TMultiPageDesktop> &t)
{
    t.add("ActualPage", &Self::ActualPage, &Self::SetActualPage).stored(false);
    // The write-only properties act as commands: writing one runs its setter, and there is no
    // value to read back.
    t.writeOnly("FIndPageNumber", &Self::SetFIndPageNumber);
    t.readOnly("ActualNumber", &Self::ActualNumber);
    t.readOnly("ActualLeftNumber", &Self::ActualLeftNumber);
    t.readOnly("ActualRightNumber", &Self::ActualRightNumber);
    t.readOnly("ActualTopNumber", &Self::ActualTopNumber);
    t.readOnly("ActualBottomNumber", &Self::ActualBottomNumber);
    t.writeOnly("PageNumberToDelete", &Self::SetPageNumberToDelete);
    t.add("Overlap", &Self::Overlap, &Self::SetOverlap);
    t.add("RealOverlap", &Self::RealOverlap, &Self::SetRealOverlap);
    t.add("NumberTextName", &Self::NumberTextName, &Self::SetNumberTextName);
    t.add("LeftNumberTextName", &Self::LeftNumberTextName, &Self::SetLeftNumberTextName);
    t.add("RightNumberTextName", &Self::RightNumberTextName, &Self::SetRightNumberTextName);
    t.add("TopNumberTextName", &Self::TopNumberTextName, &Self::SetTopNumberTextName);
    t.add("BottomNumberTextName", &Self::BottomNumberTextName, &Self::SetBottomNumberTextName);
    t.add("NoNumberText", &Self::NoNumberText, &Self::SetNoNumberText);
    t.writeOnly("FillNumbers", &Self::SetFillNumbers);
}

// ---------------------------------------------------------------- TmapSheet

void TmapSheet::SetSave(const QString &text)
{
    port::host().beep();
    m_save = text;
}

TView *TmapSheet::GetViewByName(const QString &name) const
{
    return ElementAs<TView>(FindElementName(name));
}

TText *TmapSheet::GetTextByName(const QString &name) const
{
    return ElementAs<TText>(FindElementName(name));
}

// -------------------------------------------------------- TMultiPageDesktop

void TMultiPageDesktop::SetFIndPageNumber(int number)
{
    // std::clamp needs a lower bound that is not above the upper one, so an empty layout must
    // leave before the range 1 .. 0 is formed. With 3 pages, number 0 selects the first and 9 the
    // third.
    if (GetCount() == 0)
        return;
    m_actualPage = GetDesktopPage(std::clamp(number, 1, GetCount()) - 1);
}

int TMultiPageDesktop::ActualNumber() const
{
    TDesktop *page = m_actualPage;
    return page ? IndexOf(page) + 1 : 0;
}

TDesktop *TMultiPageDesktop::FindDesktopPageByXY(double x, double y) const
{
    // Child order decides where pages overlap or share an edge: the page with the lower number
    // wins.
    for (TElement *e : Children())
        if (auto *page = ElementAs<TDesktop>(e); page && page->PointIsInside(x, y))
            return page;
    return nullptr;
}

TDesktop *TMultiPageDesktop::GetDesktopPage(int position) const
{
    const auto &pages = Children();
    // With no pages the upper bound below would be -1, under the lower bound 0.
    if (pages.empty())
        return nullptr;
    return ElementAs<TDesktop>(pages[size_t(std::clamp(position, 0, int(pages.size()) - 1))]);
}

int TMultiPageDesktop::GetpageNumberByXY(double x, double y) const
{
    if (!m_actualPage)
        return 0;
    TDesktop *page = FindDesktopPageByXY(x, y);
    return page ? IndexOf(page) + 1 : 0;
}

int TMultiPageDesktop::neighbourNumber(int dx, int dy) const
{
    TDesktop *page = m_actualPage;
    if (!page)
        return 0;
    // One whole page size away from the centre is the middle of a neighbour of equal size. From a
    // page centred at x = 100 and 200 wide, the right neighbour is looked up at x = 300. Top is dy
    // = 1, so y grows upwards.
    return GetpageNumberByXY(page->CenterX() + dx * page->Width(), page->CenterY() + dy * page->Height());
}

void TMultiPageDesktop::SetFillNumbers(bool)
{
    const std::vector<TElement *> pages = Children();
    for (size_t i = 0; i < pages.size(); ++i) {
        auto *page = ElementAs<TDesktop>(pages[i]);
        if (!page)
            continue;
        // Must come before the table below is built, because the neighbour numbers are worked out
        // from the current page.
        m_actualPage = page;
        // The number counts children of other classes too, which keeps it equal to the IndexOf + 1
        // used for neighbours.
        page->SetName(QStringLiteral("Page ") + QString::number(i + 1));
        const std::pair<const QString *, int> texts[] = {{&m_ownName, int(i) + 1},
                                                          {&m_leftName, ActualLeftNumber()},
                                                          {&m_rightName, ActualRightNumber()},
                                                          {&m_topName, ActualTopNumber()},
                                                          {&m_bottomName, ActualBottomNumber()}};
        for (const auto &[name, number] : texts) {
            if (name->isEmpty())
                continue;
            // A neighbour number of 0 means no page there. In a row of three, page 2 shows 2, 1
            // and 3, and the no-number text at top and bottom.
            if (auto *text = ElementAs<TText>(page->FindElementName(*name)))
                text->SetText(number > 0 ? QString::number(number) : m_noNumberText);
        }
    }
}

void TMultiPageDesktop::SetPageNumberToDelete(int number)
{
    if (number < 1 || number > GetCount())
        return;
    TElement *page = Get(number - 1);
    // The current page must not stay the one about to be freed, so the page before it takes over.
    if (page == m_actualPage.get())
        m_actualPage = number > 1 ? GetDesktopPage(number - 2) : GetDesktopPage(0);
    // Page 1 has none before it, and GetDesktopPage(0) returns that same page, so the reference is
    // cleared instead.
    if (page == m_actualPage.get())
        m_actualPage = nullptr;
    FreeElement(page);
    // The pages behind the freed one have moved down by one, so names and number texts are written
    // again.
    SetFillNumbers(true);
}

void RegisterLayoutMapSheetClasses()
{
    RegisterElementClasses<TMapSheetTemplate, TmapSheet, TMapSheets, TDeskTopFile, TMultiPageDesktop>();
}

} // namespace pluvo
