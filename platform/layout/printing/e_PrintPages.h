#pragma once

// The printer sheets over a page layout: as many sheet rectangles as the
// layout needs at the print scale, neighbours overlapping by the overlap,
// optionally centred on the layout. Each rectangle is, in layout units,
// exactly what one printed sheet shows: the printable size of a sheet and
// the overlap are paper, both multiplied by the scale. The first sheet is
// the lower-left one; the order is row by row upwards.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/display/e_Device.h"
#include "platform/layout/views/e_View.h"

#include <QList>

namespace pluvo {

class TPrintPages : public TRectEntity {
    PLUVO_CLASS(TPrintPages, TRectEntity)
public:
    // The layout to print; setting recomputes.
    TDesktop *Desktop() const { return m_desktop; }
    void SetDesktop(TDesktop *desktop);
    // Layout units per metre of paper; a value not above 0 reads as 1.
    double Scale();
    void SetScale(double scale);
    // The device whose real width and height are one sheet; setting does
    // not recompute.
    TDevice *PrintDevice() const { return m_device; }
    void SetPrintDevice(TDevice *device) { m_device = device; }
    // The container of the sheet rectangles, made as a child on first use.
    TRectEntity *Pages();
    void SetPages(TRectEntity *pages);
    int PagesCount() const;
    int RowNo() const { return m_rowNo; }
    int ColNo() const { return m_colNo; }
    // Overlap of neighbouring sheets in metres of paper; setting
    // recomputes.
    double Overlap() const { return m_overlap; }
    void SetOverlap(double overlap);
    // Setting a new value recomputes.
    bool Centering() const { return m_centering; }
    void SetCentering(bool on);
    // One sheet only; setting does not recompute.
    bool MultiPage() const { return m_multiPage; }
    void SetMultiPage(bool on) { m_multiPage = on; }

    virtual void FreePages();
    virtual void CenterPages();
    // The sheet rectangle at a 0-based position; none out of range.
    TRectEntity *GetPrintPage(int index);
    // The positions of the sheets in the order they are printed: as the
    // layout is read, the top row first, each row from the left (the
    // container lists them from the bottom row up).
    QList<int> PrintOrder() const;
    void AddPage(TRectEntity *page);
    // Lays the sheets over the layout again.
    void Recompute();

private:
    WeakRef<TDesktop> m_desktop;
    double m_scale = 1;
    WeakRef<TDevice> m_device;
    ChildField<TRectEntity> m_pages;
    int m_rowNo = 0, m_colNo = 0;
    double m_overlap = 0;
    bool m_centering = false;
    bool m_multiPage = false;
};

} // namespace pluvo
