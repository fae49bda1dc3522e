#pragma once

// The register of imported and exported map objects: which element is
// object number n of type t in block b. One TRegister in the object model
// holds a block register per block (named by the block folder or file);
// a block register holds an object register per type letter; an object
// register holds a slot per object number, and a slot the elements
// registered under that number: the object first, then the pieces later
// cut from it, which share its number.
//
// Numbers run from 1 to 500,000. Slots are made only for numbers that are
// used and kept in number order, so a block whose numbers are sparse costs
// no element per unused number; SlotCount answers the count the numbering
// implies (the highest number used, plus one).

#include "platform/geometry/shapes/OwnedElement.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/exchange/TopolAttributes.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <memory>
#include <vector>

namespace pluvo {

class TGeometryElement;

// The highest object number a register accepts.
inline constexpr int kMaxRegisteredNumber = 500000;

// The type letter of a map object by its geometry: B point, T text,
// P area, L line, X anything else.
char RegisterTypeLetterOf(const TGeometryElement *element);

// The elements registered under one object number.
class TObjectOwner : public TOwnerEntity {
    PLUVO_CLASS(TObjectOwner, TOwnerEntity)
public:
    // The number the slot stands for in its register.
    int OrigNo() const { return m_number; }
    void SetOrigNo(int number) { m_number = number; }

    // A piece cut from the object (message 64) joins the slot.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    // The slot's own property; when empty, the same of its first element.
    QString GetPropertyStringByName(const QString &name) const override;

private:
    int m_number = -1;
};

// The objects of one type in a block.
class TObjectRegister : public TRectEntity {
    PLUVO_CLASS(TObjectRegister, TRectEntity)
public:
    QString BlockName() const;
    // The attribute table of the objects; none in the generic register.
    virtual TElement *GetDBF() { return nullptr; }
    TElement *DBF() { return GetDBF(); }
    virtual TObjectOwner *CreateObjectOwner();

    // Registers the element under its SpaceID when that is 1 .. 500,000.
    void RegisterObject(TGeometryElement *element);
    // RegisterObject for an object a reader made just now, held by nothing,
    // whose parts are its own or shared geometry: it owns nothing above
    // the register, so the walk up the owners is left out.
    void RegisterMadeObject(TGeometryElement *element);
    void SetObject(int number, TGeometryElement *element);
    // The first element of the number's slot; none for an unused number.
    TGeometryElement *GetObject(int number) const;
    // Frees the slot's elements (those held elsewhere too are only let go);
    // the slot stays.
    void RemoveObject(int number);

    int SlotCount() const { return m_slotCount; }
    // The slot of the number; none when no element was registered there.
    TObjectOwner *Slot(int number) const;

private:
    // SetObject; `madeNow`: the element is known to own nothing above.
    void setObject(int number, TGeometryElement *element, bool madeNow);
    // The index among the children where the slot of the number is, or
    // would be inserted.
    int slotIndex(int number) const;
    void rememberSlotPlace(int number, int place) const;

    int m_slotCount = 0;
    // Per number, the index among the children where its slot was last
    // found (-1: not known); checked before it is used, so a stale entry
    // only costs the search. An int per number, not an element.
    mutable std::vector<int> m_slotPlaces;
};

// The registers of the object types of one block.
class TBlockRegister : public TRectEntity {
    PLUVO_CLASS(TBlockRegister, TRectEntity)
public:
    virtual void RegisterLogicObject(TGeometryElement *element);
    // Registers a geometry element under its type letter; other elements
    // are left alone.
    virtual void RegisterObject(TElement *element);
    // The object register of the letter, made when missing; never none.
    virtual TObjectRegister *GetObjectRegister(char letter);
    virtual TGeometryElement *GetObject(char letter, int number);
    virtual void RemoveObject(char letter, int number);
    // The object register of the letter; none while it has none (nothing
    // is made).
    TObjectRegister *FindObjectRegister(char letter) const { return findObjectRegister(letter); }

protected:
    // The object register of the letter among the children; none when
    // missing.
    TObjectRegister *findObjectRegister(char letter) const;
    TObjectRegister *addObjectRegister(char letter, TObjectRegister *made);
};

// The register of all blocks.
class TRegister : public TRectEntity {
    PLUVO_CLASS(TRegister, TRectEntity)
public:
    // The block register of the name (letter case ignored); none for an
    // empty name or an unknown block.
    virtual TBlockRegister *GetBlockRegister(const QString &blockName) const;
    // The block register of the name, made of the class when missing; none
    // when the class makes no block register.
    virtual TBlockRegister *GetAndCreateBlockRegister(const QString &blockName, const QString &className);
};

// The register in the world's object model; with `create` one is made and
// added when there is none. None without a world.
TRegister *ObjectModelRegister(bool create);

// While it lives, ObjectModelRegister answers a register of its own on this
// thread instead of the object model's: a block read again beside the map's
// objects (to compare them with their files) gets objects of its own, and
// an export writing the map's objects into their block leaves the map's
// register as it was. The register goes with the scope, and with it the
// objects only it held.
class PrivateRegisterScope {
public:
    PrivateRegisterScope();
    ~PrivateRegisterScope();
    PrivateRegisterScope(const PrivateRegisterScope &) = delete;
    PrivateRegisterScope &operator=(const PrivateRegisterScope &) = delete;

private:
    std::unique_ptr<TRegister> m_register;
    TRegister *m_previous;
};

// Output := the object registered as ObjectNo of type ObjectType in block
// BlockName; none when nothing is registered there.
class TRegisterObjectSelector : public TTool {
    PLUVO_CLASS(TRegisterObjectSelector, TTool)
public:
    QString BlockName() const { return m_blockName; }
    void SetBlockName(const QString &v) { m_blockName = v; }
    QString ObjectType() const { return m_objectType; }
    void SetObjectType(const QString &v) { m_objectType = v; }
    int ObjectNo() const { return m_objectNo; }
    void SetObjectNo(int v) { m_objectNo = v; }
    void DoIt() override;

private:
    QString m_blockName;
    QString m_objectType;
    int m_objectNo = 0;
};

// TopoL flavour: slots named after their object ("L17:3"), object
// registers with the block's attribute table, block registers making them.
class TTopolObjectOwner : public TObjectOwner {
    PLUVO_CLASS(TTopolObjectOwner, TObjectOwner)
public:
    // The first TopoL object names the slot (type letter, number, kind as
    // they are then). Every slot of a block gets its name: the values are
    // kept and the text is made when the name is first asked for, stored
    // or written, so that it reads as if made at once.
    void AddElement(TElement *element) override;
    QString GetName() const override;
    void SetName(const QString &name) override;
    bool StoreName() const override;
    int GetSize() const override;
    void Save(TValueWriter &writer) override;

private:
    // Makes the name from the kept values, if any.
    void settleName() const;

    // The kept values of the name to make; no letter when none is kept.
    char m_nameLetter = 0;
    int m_nameCislo = 0;
    int m_nameDruh = 0;
};

class TTopolDBFTable;

// The objects of one type in a TopoL block with their attribute table,
// made read-only on first use and owned by the register without being one
// of its children (the children are the slots in number order).
class TTopolObjectRegister : public TObjectRegister, public TopolAttributeTableOwner {
    PLUVO_CLASS(TTopolObjectRegister, TObjectRegister)
public:
    TTopolObjectRegister();
    ~TTopolObjectRegister() override;
    TObjectOwner *CreateObjectOwner() override;
    TElement *GetDBF() override;
    TopolAttributeTable *AttributeTable() override;

private:
    OwnedElement<TTopolDBFTable> m_dbf;
};

class TTopolBlockRegister : public TBlockRegister {
    PLUVO_CLASS(TTopolBlockRegister, TBlockRegister)
public:
    TObjectRegister *GetObjectRegister(char letter) override;
};

} // namespace pluvo
