#pragma once

// TRectEntity: an entity with a bounding box, a free index and a reference
// point. Every drawable element, geometry, layer collection and quadtree
// cell descends from it.
//
// The reference point is kept relative to the box (0..1 on each axis, 0 the
// Min side); its absolute place is Min + size * relative. The box and the
// reference coordinate are reached only through the virtual GetRect and
// GetRefCoordinate, because a map object answers them from its geometry.

#include "platform/core/elements/e_Entity.h"
#include "platform/geometry/plane/e_Rectangle.h"

#include <algorithm>
#include <memory>

namespace pluvo {

class TRectEntity : public TOwnerEntity {
    PLUVO_CLASS(TRectEntity, TOwnerEntity)
public:
    TRectEntity();
    ~TRectEntity() override;

    // Virtual operations.
    virtual void SetMinX(double v);
    virtual void SetMinY(double v);
    // 1..9 moves the box so that the absolute reference point stays; any
    // other value changes nothing.
    virtual void SetRefPosition(TRefPosition position);
    // The box, empty until set. It lives inside the element: its address
    // stays the same for the element's whole life.
    virtual TRectangle *GetRect() const;
    // Takes the values of the given box and frees it; nil empties the box.
    // The box passed must be a box of its own (made for the call), not
    // one another element answers with GetRect.
    virtual void SetRect(TRectangle *rect);
    // The relative reference coordinate, made at (0, 0) on first use.
    virtual T2DCoordinate *GetRefCoordinate() const;
    // Frees the old coordinate and takes the given one.
    virtual void SetRefCoordinate(T2DCoordinate *coordinate);
    // This level's own reference coordinate was made (read or set); it is
    // not made by asking.
    bool HasOwnRefCoordinate() const { return m_refCoord != nullptr; }
    virtual bool IsOverRegionEx(double minX, double minY, double maxX, double maxY) const;
    // Both ignore the tolerance at this level: a point inside the box hits.
    virtual bool IsHit(const TCoordinate *c, double tolerance) const;
    virtual bool IsHitByXY(double x, double y, double tolerance) const;
    // Extends the box by every child (it only grows).
    virtual void Update();
    virtual void ResetAndUpdate();
    // Whether model files and copies take the box and the reference point
    // (MinX, MinY, Width, Height, AbsRefX, AbsRefY) from this element.
    virtual bool StoresOwnBox() const { return true; }

    // Published values.
    int Index() const { return m_index; }
    void SetIndex(int v) { m_index = v; }
    double MinX() const { return GetRect()->MinX(); }
    double MinY() const { return GetRect()->MinY(); }
    double MaxX() const { return GetRect()->MaxX(); }
    double MaxY() const { return GetRect()->MaxY(); }
    void SetMaxX(double v) { GetRect()->SetMaxX(v); }
    void SetMaxY(double v) { GetRect()->SetMaxY(v); }
    bool IsValid() const { return GetRect()->IsValid(); }
    // A size of exactly 0 reads as 0.00001, so that relative values never
    // divide by zero.
    double Width() const;
    double Height() const;
    // Resizes from Min, keeping the absolute reference point.
    void SetWidth(double w);
    void SetHeight(double h);
    double CenterX() const;
    double CenterY() const;
    // The absolute reference point. Setting X or Y moves the box (an invalid
    // box becomes a box of zero size there).
    double GetX() const;
    double GetY() const;
    void SetX(double v);
    void SetY(double v);
    // The absolute reference point again; setting moves the reference point
    // and not the box.
    double AbsRefX() const { return GetX(); }
    double AbsRefY() const { return GetY(); }
    void SetAbsRefX(double v);
    void SetAbsRefY(double v);
    // Setting moves the box so that the absolute reference point stays.
    double RelRefX() const { return GetRefCoordinate()->x(); }
    double RelRefY() const { return GetRefCoordinate()->y(); }
    void SetRelRefX(double v);
    void SetRelRefY(double v);
    double DeltaRefX() const { return Width() * RelRefX(); }
    double DeltaRefY() const { return Height() * RelRefY(); }
    void SetDeltaRefX(double v);
    void SetDeltaRefY(double v);
    QString HorizAllign() const;
    QString VertAllign() const;
    void SetHorizAllign(const QString &text);
    void SetVertAllign(const QString &text);
    TRefPosition RefPosition() const;
    void SetDeltaX(double v) { Move(v, 0); }
    void SetDeltaY(double v) { Move(0, v); }
    void SetUpdateNoReset(bool update);
    void SetUpdateByElement(TElement *e) { UpdateRect(e); }

    // Operations.
    void SetRelRefCoords(double x, double y);
    // Takes a new box of the values and puts the absolute reference point
    // at (x, y), as SetRect(new TRectangle(box)) followed by SetAbsRefX(x)
    // and SetAbsRefY(y) leave them, without reading the box back: for code
    // that makes many elements at once, each with its box and reference
    // point known when made. Only for classes that keep their own box
    // (GetRect and GetRefCoordinate not answered from elsewhere). A vertex
    // `made` just now and held by nothing (of a run made for many elements)
    // becomes the reference coordinate, in place of one made here.
    void SetBoxAndAbsRef(const TDoubleRect &box, double x, double y, T2DCoordinate *made = nullptr);
    void SetByDoubleRect(const TDoubleRect &r);
    // A coordinate extends the box by its point, a rect entity by its valid
    // box; nil and other elements change nothing.
    void UpdateRect(const TElement *e);
    void AddAndUpdateRect(TElement *e);
    // AddAndUpdateRect for each element in order, for a long run: the box
    // is extended once by the run's boxes and the elements are appended by
    // AddElementsRun. Only for entities whose AddElement adds nothing of
    // its own. A refused element raises its error as AddAndUpdateRect
    // would, with the box extended by it and those before it.
    void AddAndUpdateRectRun(TElement *const *elements, int count);
    // Room for that many children in all.
    void ReserveChildren(int count) { list().reserve(size_t(std::max(count, 0))); }
    void Move(double dx, double dy);
    bool IsInsideRegion(double minX, double minY, double maxX, double maxY) const;
    bool RegionIsInside(double minX, double minY, double maxX, double maxY) const;
    bool IsOverRegion(double minX, double minY, double maxX, double maxY) const;
    bool PointIsInside(double x, double y) const;
    // The common part with the box r; all zeros unless it has area.
    TDoubleRect InterSectByRect(const TDoubleRect &r) const;
    double GetMaxLength() const;
    // From another rect entity: the index and a copy of its box (not the
    // reference point).
    virtual void Assign(const TElement *source);
    // The stored values of this level into a copy, as a copy through the
    // property list writes them: the name when stored, the index, and
    // where StoresOwnBox the box and reference point through the same
    // setters in the same order (MinX, MinY, Width, Height, AbsRefX,
    // AbsRefY), since each keeps what the ones before it set.
    void CopyStoredRectTo(TRectEntity &to) const;

    TElement *CreateEnvelope() override;
    // As the free below: the plain vertices the entity alone holds go
    // first, at once, then the rest as any entity frees them.
    void FreeAll() override;
    int GetSize() const override;
    // Old stream format: the named entity's record, then the box as four
    // float values.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

protected:
    // What the free lets go of below this element (the vertices of lines,
    // the boxes of every geometry of a layer) goes back to the vertex pool
    // in groups rather than one lock per vertex; plain vertices this element
    // alone holds, unnumbered, are freed at once without the general path.
    void beforeFree() override;

private:
    // Frees at once the plain vertices the entity alone holds (see
    // beforeFree) and takes them out of the list.
    void freeSoleVertices();
    // Owned, never children. The box is a part of the element (one block
    // less for each of the many geometries); the reference coordinate is
    // made on first use.
    mutable TRectangle m_rect;
    mutable std::unique_ptr<T2DCoordinate> m_refCoord;
    int m_index = 0;
};

// The points UpdateRect would extend a box by, gathered for a run of
// elements and put on an entity's box at once. The corners a run of
// UpdateRect calls leaves are the same whatever the order of the points,
// so the result is that of UpdateRect one by one.
class TBoxRun {
public:
    // A coordinate gives its point, a rect entity its valid box; nil and
    // other elements nothing.
    void Take(const TElement *e);
    // A point.
    void TakeXY(double x, double y)
    {
        m_any = true;
        if (m_minX > x)
            m_minX = x;
        if (x > m_maxX)
            m_maxX = x;
        if (m_minY > y)
            m_minY = y;
        if (y > m_maxY)
            m_maxY = y;
    }
    // Extends the entity's box as UpdateRect by every element taken would,
    // and starts a new run.
    void PutOn(TRectEntity &entity);
    // The corners of the points taken (those of the empty box without any).
    double MinX() const { return m_minX; }
    double MinY() const { return m_minY; }
    double MaxX() const { return m_maxX; }
    double MaxY() const { return m_maxY; }

private:
    double m_minX = kEmptyBoxMin, m_minY = kEmptyBoxMin, m_maxX = kEmptyBoxMax, m_maxY = kEmptyBoxMax;
    bool m_any = false;
};

} // namespace pluvo
