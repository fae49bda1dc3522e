#pragma once

// Map sheets and multi-page layouts. A map sheet is a page layout made from
// a template whose parts are found by name; a multi-page layout holds page
// layouts side by side and keeps on each page texts with the page's own
// number and the numbers of its neighbours.

#include "platform/layout/views/e_View.h"
#include "platform/script/files/e_FileElements.h"

namespace pluvo {

class TText;

// The class of layouts that are templates.
class TMapSheetTemplate : public TDesktop {
    PLUVO_CLASS(TMapSheetTemplate, TDesktop)
};

class TmapSheet : public TMapSheetTemplate {
    PLUVO_CLASS(TmapSheet, TMapSheetTemplate)
public:
    QString Save() const { return m_save; }
    // Beeps and keeps the text; nothing else reads it.
    void SetSave(const QString &text);
    // The child of that name (letter case ignored) when it is of the class.
    TView *GetViewByName(const QString &name) const;
    TText *GetTextByName(const QString &name) const;

private:
    QString m_save;
};

// Map sheets kept in the object model.
class TMapSheets : public TOwnerEntity {
    PLUVO_CLASS(TMapSheets, TOwnerEntity)
};

// A template file inserted into a template with a shift in layout units.
class TDeskTopFile : public TFileElement {
    PLUVO_CLASS(TDeskTopFile, TFileElement)
public:
    double DeltaX() const { return m_deltaX; }
    void SetDeltaX(double v) { m_deltaX = v; }
    double DeltaY() const { return m_deltaY; }
    void SetDeltaY(double v) { m_deltaY = v; }

private:
    double m_deltaX = 0, m_deltaY = 0;
};

// Pages side by side; page numbers are 1-based positions in the child list.
class TMultiPageDesktop : public TRectEntity {
    PLUVO_CLASS(TMultiPageDesktop, TRectEntity)
public:
    TDesktop *ActualPage() const { return m_actualPage; }
    void SetActualPage(TDesktop *page) { m_actualPage = page; }
    // Makes the page of that number current, clamped to 1 .. pages.
    void SetFIndPageNumber(int number);
    // 0 without a current page.
    int ActualNumber() const;
    int ActualLeftNumber() const { return neighbourNumber(-1, 0); }
    int ActualRightNumber() const { return neighbourNumber(1, 0); }
    int ActualTopNumber() const { return neighbourNumber(0, 1); }
    int ActualBottomNumber() const { return neighbourNumber(0, -1); }
    // Frees the page of that number (1 .. pages) and renumbers.
    void SetPageNumberToDelete(int number);
    double Overlap() const { return m_overlap; }
    void SetOverlap(double v) { m_overlap = v; }
    double RealOverlap() const { return m_realOverlap; }
    void SetRealOverlap(double v) { m_realOverlap = v; }
    QString NumberTextName() const { return m_ownName; }
    void SetNumberTextName(const QString &v) { m_ownName = v; }
    QString LeftNumberTextName() const { return m_leftName; }
    void SetLeftNumberTextName(const QString &v) { m_leftName = v; }
    QString RightNumberTextName() const { return m_rightName; }
    void SetRightNumberTextName(const QString &v) { m_rightName = v; }
    QString TopNumberTextName() const { return m_topName; }
    void SetTopNumberTextName(const QString &v) { m_topName = v; }
    QString BottomNumberTextName() const { return m_bottomName; }
    void SetBottomNumberTextName(const QString &v) { m_bottomName = v; }
    QString NoNumberText() const { return m_noNumberText; }
    void SetNoNumberText(const QString &v) { m_noNumberText = v; }
    // Any value names every page "Page n" and fills its number texts; the
    // last page is current afterwards.
    void SetFillNumbers(bool);

    // The first page containing the point (edges included), or none.
    TDesktop *FindDesktopPageByXY(double x, double y) const;
    // The page at the 0-based position, clamped to the last one.
    TDesktop *GetDesktopPage(int position) const;
    // 0 without a current page or without a page at the point.
    int GetpageNumberByXY(double x, double y) const;
    int PageCount() const { return GetCount(); }

private:
    int neighbourNumber(int dx, int dy) const;

    WeakRef<TDesktop> m_actualPage;
    QString m_leftName, m_rightName, m_ownName, m_topName, m_bottomName;
    QString m_noNumberText;
    double m_overlap = 0, m_realOverlap = 0;
};

void RegisterLayoutMapSheetClasses();

} // namespace pluvo
