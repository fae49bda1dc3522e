#pragma once

// Map objects: a TGeometryElement owns exactly one geometry (a child) and
// carries the object's own identity (UUID, UID, time stamp), independent of
// its geometry's. Its box, reference point and hit tests are the geometry's;
// only an element without a geometry keeps a box of its own.
//
// A TPropertyGeometryElement carries, besides its published properties, a
// list of descriptive properties (TProperties) that need no class of their
// own; properties by name fall through to it.
//
// A geometry cut in two announces the piece cut off with message 64 to its
// owners. The map object owning the cut geometry then makes a copy of
// itself holding the piece and announces that copy to each of its own
// owners, so that every layer that held the object holds the new one too.

#include "platform/core/elements/ChildField.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

class TProperties;

class TGeometryElement : public TRectEntity, public ObjectIdentity {
    PLUVO_CLASS(TGeometryElement, TRectEntity)
public:
    TGeometryElement();
    ~TGeometryElement() override;

    // Virtual operations, in this order after those of rect entities.
    // The space an object belongs to; -1 here.
    virtual int GetSpaceID() const { return -1; }
    // The object's group; -1 here and writes are ignored.
    virtual int GetGroup() const { return -1; }
    virtual void SetGroup(int) {}
    // Whether the object gathers several geometries into one geometry of
    // MultiElementClass; false (and none) here.
    virtual bool GetMultiElement() const { return false; }
    virtual const ClassInfo *GetMultiElementClass() const { return nullptr; }
    // A piece cut off this object's geometry: see the header comment.
    virtual void on_tm_DivideGeometry(TPluvoMessage *&message, bool &handled);
    // After this object was copied into `copy`; nothing here.
    virtual void AfterCopy(TGeometryElement *copy);
    // A copy of this map object holding the piece (its own geometry not
    // copied), as a line's divided piece gets one; owned by the caller.
    TGeometryElement *CopyFor(TGeometry *piece);
    // Adds a geometry: replaces the present one, or, for a multi-element
    // object, gathers both into one geometry of the multi-element class.
    virtual void AddGeometry(TGeometry *geometry);
    // The geometry's answer; none without a geometry.
    virtual TGeometry *GetSimpleGeometryByXY(double x, double y, double tolerance);

    // The geometry: a child, found by class on first use and remembered.
    TGeometry *Geometry() const;
    // The class of the geometry the object keeps as values and makes only
    // when asked for (a record keeping its ring); none for an object whose
    // geometry, if any, is an element. Asking makes nothing.
    virtual const ClassInfo *HeldGeometryClass() const { return nullptr; }
    // Frees the present geometry (only detached while another holder keeps
    // it); a new one drops the object's own box and reference point and
    // becomes a child.
    void SetGeometry(TGeometry *geometry);
    // As SetGeometry for an object made just now (held by nothing, no
    // children, no geometry) of a class whose AddElement is the entity's
    // own, taking a geometry made just now and held by nothing: the present
    // geometry is not looked for, and the new one cannot own the object.
    // The makers of many objects at once use it (a line for each stroke of a
    // layer of texts); any other object is given its geometry by
    // SetGeometry, as is this one when it is not such an object.
    void AdoptNewGeometry(TGeometry *geometry);
    bool NoGeometry() const { return Geometry() == nullptr; }
    void SetNextGeometry(TGeometry *geometry) { AddGeometry(geometry); }

    // Published values.
    int SpaceID() const { return GetSpaceID(); }
    int Group() const { return GetGroup(); }
    void SetGroupProp(int v) { SetGroup(v); }
    bool MultiElement() const { return GetMultiElement(); }
    // The geometry's values; 0 without a geometry, and writes are then
    // ignored.
    double Angle() const;
    void SetAngle(double v);
    int GIndex() const;
    void SetGIndex(int v);

    // The geometry's box and reference point when there is a geometry.
    TRectangle *GetRect() const override;
    void SetRect(TRectangle *rect) override;
    T2DCoordinate *GetRefCoordinate() const override;
    void SetRefCoordinate(T2DCoordinate *coordinate) override;
    bool IsOverRegionEx(double minX, double minY, double maxX, double maxY) const override;
    bool IsHit(const TCoordinate *c, double tolerance) const override;
    bool IsHitByXY(double x, double y, double tolerance) const override;
    // Without a geometry, the own box grows by the children; with one,
    // nothing (the geometry holds the box).
    void Update() override;
    // The box and reference point are stored only for an object without a
    // geometry: the geometry carries them otherwise.
    bool StoresOwnBox() const override { return NoGeometry(); }
    // The stored values of a map object into a copy: those of the box
    // level (the box only without a geometry) and the identity.
    void CopyStoredObjectTo(TGeometryElement &to) const
    {
        CopyStoredRectTo(to);
        CopyIdentityTo(to);
    }

    // "GEOMETRY" in any letter case names the geometry.
    TElement *FindElementName(const QString &name) const override;
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;

protected:
    // An object may keep its geometry's coordinates as values instead of a
    // geometry element (a record keeping its ring, see HeldGeometryClass):
    // it then has FlagHeldChildren and no children, and the coordinates
    // take the room of the geometry field, which is empty all that time.
    // A map object keeps no other children as values.
    //
    // Starts keeping them; only an object without children.
    void KeepCoords(HeldCoords &&coords);
    // The coordinates kept; only while FlagHeldChildren.
    const HeldCoords &KeptCoords() const { return m_kept; }
    HeldCoords &KeptCoords() { return m_kept; }
    // Ends keeping them (the flag is cleared) and answers them.
    HeldCoords TakeKeptCoords();

private:
    union {
        // One of the children; read only while it still is one, or the
        // first of its class.
        ChildField<TGeometry> m_geometry;
        // While the object keeps its geometry as values.
        HeldCoords m_kept;
    };
};

class TPropertyGeometryElement : public TGeometryElement {
    PLUVO_CLASS(TPropertyGeometryElement, TGeometryElement)
public:
    // The attached list: the first TProperties child, found on first use
    // and remembered.
    TProperties *Properties() const;
    // The old list is freed as a child, the new one kept and added.
    void SetProperties(TProperties *properties);
    bool NoProperties() const { return Properties() == nullptr; }

    // The object's own published property, else the attached list's.
    bool HasPropertyByName(const QString &name) const override;
    // The own property's text; when that is empty, the list's value.
    QString GetPropertyStringByName(const QString &name) const override;
    // The own property when the class has it, else the list's (nothing
    // without a list).
    void SetPropertyStringByName(const QString &name, const QString &value) override;
    // The copy gets a copy of the attached list.
    void AfterCopy(TGeometryElement *copy) override;

    // The list's field is a child field kept with the object's identity
    // (ObjectIdentity::PropertiesField): one of the children, read only
    // while it still is one, or the first of its class.
};

} // namespace pluvo
