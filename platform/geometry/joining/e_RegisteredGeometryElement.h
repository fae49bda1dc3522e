#pragma once

// TRegisteredGeometryElement: a map object registered under its object
// number in the register of an exchange block. Line joining asks it for
// that register to compare only lines of different sources. The blocks
// themselves come with the exchange formats; here the element finds its
// register through its owners by the class names the blocks register.
//
// A registered object reads and writes the fields of its attribute record
// as properties: a name the element does not know goes to the four
// attribute hooks, which the exchange formats' elements override.

#include "platform/geometry/shapes/e_GeometryElement.h"

namespace pluvo {

class TRegisteredGeometryElement : public TPropertyGeometryElement {
    PLUVO_CLASS(TRegisteredGeometryElement, TPropertyGeometryElement)
public:
    // The register of the block: the owner of the object-owner class and
    // that owner's owner of the object-register class; none when either is
    // missing.
    virtual TElement *GetObjectRegister() const;
    TElement *ObjectRegister() const { return GetObjectRegister(); }
    // The block register that owns the object register; none when not
    // registered.
    virtual TElement *GetBlockRegister() const;
    TElement *BlockRegister() const { return GetBlockRegister(); }
    // The object's first element: this one when its slot holds only it,
    // else the slot's first element (pieces cut from an object reach the
    // object so); none when not registered.
    virtual TRegisteredGeometryElement *GetFirstRegisteredElement() const;
    // The number the object was registered under, which stays the key of
    // its attribute record when its own number changes; -1 when not
    // registered.
    virtual int GetOrigNo() const;
    int OrigNo() const { return GetOrigNo(); }
    // The block of the register; empty when not registered.
    virtual QString GetBlockName() const;
    QString BlockName() const { return GetBlockName(); }

    // The attribute hooks: whether the record has the field, its text, a
    // new text, and positioning the table on the object's record.
    virtual bool HasDBFItem(const QString &name) const;
    virtual QString GetDBFFieldAsString(const QString &name) const;
    virtual void SetDBFFieldAsString(const QString &name, const QString &value);
    virtual bool SetDBFRecord() const;

    // A new element of the same class with the properties from the
    // rectangle-entity level down copied as text; unowned, unregistered.
    virtual TElement *CreateDuplicate() const;

    bool IsDone() const { return m_isDone; }
    void SetIsDone(bool value) { m_isDone = value; }
    // The processing mark published as IsDone: this one here; a class with
    // a mark of its own beside it publishes that one under the name.
    virtual bool GetPublishedIsDone() const { return m_isDone; }
    virtual void SetPublishedIsDone(bool value) { m_isDone = value; }

    // An own or attached property first; else, for a registered object,
    // the field of its attribute record.
    bool HasPropertyByName(const QString &name) const override;
    QString GetPropertyStringByName(const QString &name) const override;
    void SetPropertyStringByName(const QString &name, const QString &value) override;

private:
    // The slot holding the element; none when not registered.
    TEntity *registerSlot() const;

    bool m_isDone = false;
};

// The class names of a block's object owner and object register.
inline constexpr const char *kObjectOwnerClass = "TObjectOwner";
inline constexpr const char *kObjectRegisterClass = "TObjectRegister";
inline constexpr const char *kBlockRegisterClass = "TBlockRegister";

// The register of the line's first owner that is a registered geometry
// element; none when it has none.
TElement *ObjectRegisterOfLine(const TElement *line);

} // namespace pluvo
