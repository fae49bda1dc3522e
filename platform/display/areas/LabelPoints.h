#pragma once

// Label points inside areas: the point where an area's number or text is
// written and where it is picked. It must lie inside the area even for a
// thin crescent, an area with holes or one wrapped round another. The
// area is laid onto a small square raster (500 pixels) and the middle of
// the widest run of the raster row halfway between the area's first and
// last rows is taken; larger rasters (1000, 5000, 10000) are tried while
// the point falls outside, and a scan along one horizontal line is the
// last resort. The raster is never drawn: only the polygon sides are
// turned into rows.

#include "platform/display/symbology/AreaSymbols.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Recursor.h"
#include "platform/display/e_Device.h"

namespace pluvo {

class TAreaElement;

// An off-screen device that only converts model coordinates into raster
// pixels of a square page of _PageSize pixels at 200 per inch.
class TAnalDevice : public TCanvasDevice {
    PLUVO_CLASS(TAnalDevice, TCanvasDevice)
public:
    int PageSize() const { return m_pageSize; }
    void SetPageSize(int size) { m_pageSize = size; }
    void SetupPage(TElement *sender) override;

private:
    int m_pageSize = 500;
};

// A ring in integer page pixels.
class TIntegerPolygon : public TElement {
    PLUVO_CLASS(TIntegerPolygon, TElement)
public:
    int Count() const { return int(Points.size()); }
    int Size() const { return int(Points.capacity()); }
    PagePoints Points;
};

// The rings of one area: the outer ring first, then each hole with points.
class TPolygonList : public TEntity {
    PLUVO_CLASS(TPolygonList, TEntity)
public:
    int PointsCount() const;
    void AddPolygon(PagePoints points);
    // All rings one after another with their lengths.
    void Collect(PagePoints &points, std::vector<int> &lengths) const;
};

// The label pixel of a polygon list: the middle of the widest run of the
// row halfway between the list's lowest and highest rows.
class TAnalArea : public TPlosnaZnacka {
    PLUVO_CLASS(TAnalArea, TPlosnaZnacka)
public:
    QPoint FindCentroid(const TPolygonList &list);
};

class TAreaPointPlacer : public TTool {
    PLUVO_CLASS(TAreaPointPlacer, TTool)
public:
    TAnalDevice *Device() { return m_device.getOrCreate(*this, QStringLiteral("Device")); }
    void SetDevice(TAnalDevice *d) { m_device.replace(*this, d); }
    TPolygonList *PolygonList() { return m_polygons.getOrCreate(*this, QStringLiteral("PolygonList")); }
    void SetPolygonList(TPolygonList *l) { m_polygons.replace(*this, l); }
    TAnalArea *AnalArea() { return m_analArea.getOrCreate(*this, QStringLiteral("AnalArea")); }
    void SetAnalArea(TAnalArea *a) { m_analArea.replace(*this, a); }
    bool NotRectify() const { return m_notRectify; }
    void SetNotRectify(bool on) { m_notRectify = on; }

    // Output := Input; the label point of the input area is placed; any
    // error puts it at the centre of the area's rectangle.
    void DoIt() override;

private:
    void place(TAreaElement *area, TAreaElement *shape);
    bool rasterAttempt(TAreaElement *area, TAreaElement *shape, int size);
    void lineScan(TAreaElement *area, TAreaElement *shape);
    void fillPolygons(TAreaElement *shape);

    ChildField<TAnalDevice> m_device;
    ChildField<TPolygonList> m_polygons;
    ChildField<TAnalArea> m_analArea;
    bool m_notRectify = false;
};

// Places the label point of every area below the input entity.
class TMultiAreaPointPlacer : public TRecursor {
    PLUVO_CLASS(TMultiAreaPointPlacer, TRecursor)
public:
    TAreaPointPlacer *PointPlacer() { return m_placer.getOrCreate(*this, QStringLiteral("PointPlacer")); }
    void SetPointPlacer(TAreaPointPlacer *p) { m_placer.replace(*this, p); }
    int ProcessAreaCount() const { return m_count; }
    void DoIt() override;

private:
    void walk(TElement *element, QSet<const TElement *> &path);

    ChildField<TAreaPointPlacer> m_placer;
    int m_count = 0;
};

} // namespace pluvo
