#pragma once

// The class registry: every element class known by name, with its
// published properties.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/e_Entity.h"

namespace pluvo {

class TPluvoClassProperty;

// One registry entry.
class TPluvoClass : public TOwnerEntity {
    PLUVO_CLASS(TPluvoClass, TOwnerEntity)
public:
    const ClassInfo *ElementClass() const { return m_class; }
    // Also names the entry after the class and reads its property list.
    void SetElementClass(const ClassInfo *c);

    // The class's published properties, ancestors first (empty when none).
    const std::vector<const PropInfo *> &PropList() const;
    int PropCount() const { return m_propCount; }
    QString ElementClassName() const { return m_class ? m_class->name : QString(); }
    QString AncestorClassName() const;
    QString Unit_Name() const { return m_class ? m_class->unitName : QString(); }

    virtual bool GetPropertyStored(int index) const;
    virtual void ShowProperties();
    virtual int PropertyIndex(const QString &name) const;

    QString GetPropertyName(int index) const;
    TypeKind GetPropertyTypeKind(int index) const;
    const PropInfo *GetPropInfo(int index) const;
    bool GetPropertyIsReadOnly(int index) const;
    bool GetPropertyIsWriteOnly(int index) const;
    bool GetPropertyIsReadOrWriteOnly(int index) const;
    const ClassInfo *GetPropertyClass(int index) const;
    bool IsClassName(const QString &name) const;
    // Reports stored element properties whose class is not an element.
    void SelfCHeck();

protected:
    const ClassInfo *m_class = nullptr;
    int m_propCount = 0;
};

// One published property shown as an element; the model-file reader uses
// the same class for property lists read from a file.
class TPluvoClassProperty : public TNameElement {
    PLUVO_CLASS(TPluvoClassProperty, TNameElement)
public:
    const PropInfo *PropInfoPtr() const { return m_prop; }
    void SetPropInfo(const PropInfo *p);
    int PropIndex() const { return m_propIndex; }
    void SetPropIndex(int i) { m_propIndex = i; }
    int TrueIndex() const { return m_trueIndex; }
    void SetTrueIndex(int i) { m_trueIndex = i; }
    bool LostProperty() const { return m_lost; }
    void SetLostProperty(bool b) { m_lost = b; }
    int LostTypeKind() const { return m_lostKind; }
    void SetLostTypeKind(int k) { m_lostKind = k; }
    bool TypeMishmash() const { return m_mishmash; }
    void SetTypeMishmash(bool b) { m_mishmash = b; }
    int TypeKindValue() const;

private:
    const PropInfo *m_prop = nullptr;
    int m_propIndex = 0;
    int m_trueIndex = 0;
    bool m_lost = false;
    int m_lostKind = 0;
    bool m_mishmash = false;
};

// The registry: entries sorted by class name, found without regard to case.
class TPluvoClasses : public TOwnerEntity {
    PLUVO_CLASS(TPluvoClasses, TOwnerEntity)
public:
    bool GetShowProperties() const { return m_showProperties; }
    void SetShowProperties(bool b) { m_showProperties = b; }
    bool SortByName() const { return false; }
    void SetSortByName(bool) {}
    TPluvoClass *ActualClass() const { return m_actual.get(); }
    int NextIndex() const { return m_index; }

    virtual TPluvoClass *AddPluvoClass(TPluvoClass *entry);
    virtual TPluvoClass *AddClass(const ClassInfo *c);
    virtual TPluvoClass *GetPluvoClassByName(const QString &name);
    virtual const ClassInfo *GetClass(const QString &name);
    // As GetClass; a missing name raises EClassNotFound.
    virtual const ClassInfo *FindClass(const QString &name);

    TPluvoClass *Entry(int index) const;
    // Whether an entry of this list stands for the class itself (not only
    // for a class of the same name).
    bool HoldsClass(const ClassInfo &c) const;

    // The program-wide registry is never freed: owners only detach it.
    bool IsPossibleToFree() override;

    // Entries only: the lookups take every child for one.
    const ClassInfo *ChildClass() const override { return &TPluvoClass::staticClass(); }

private:
    // Finds a name: the index when found (else -1) and where to insert it.
    int locate(const QString &name, int &insertAt) const;
    void insertEntry(TPluvoClass *entry);

    bool m_showProperties = false;
    ChildField<TPluvoClass> m_actual; // one of the entries
    int m_index = 0;
};

// Property accessor of one element.
class TPluvoInstance : public TPluvoClass {
    PLUVO_CLASS(TPluvoInstance, TPluvoClass)
public:
    TElement *Instance() const { return m_instance; }
    void SetInstance(TElement *e);

    bool GetPropertyStored(int index) const override;
    PropValue GetPropertyValue(int index) const;
    void SetPropertyValue(int index, const PropValue &value);
    // A copy of the wrapped element; none without one.
    TElement *CreateInstanceCopy() const;

private:
    WeakRef<TElement> m_instance;
};

// The program-wide registry; null before the first registration.
TPluvoClasses *PluvoClasses();

// Enters a class into the program-wide registry. A class the registry
// already holds is left as it is: a module's registration step may run again
// (a test registering what start-up registers) without numbering anything
// twice.
void RegisterElementClass(const ClassInfo &c);
template <typename T> void RegisterElementClass()
{
    RegisterElementClass(T::staticClass());
}
// A module's registration step: its classes in the order written.
template <typename... T> void RegisterElementClasses()
{
    (RegisterElementClass(T::staticClass()), ...);
}
bool IsRegisteredClass(const ClassInfo &c);

// The classes a module keeps out of the registry on purpose (they cannot be
// created by name). Its registration step names them beside the classes it
// registers, so that a check can tell them from classes forgotten.
void LeaveUnregistered(const ClassInfo &c);
template <typename... T> void LeaveUnregistered()
{
    (LeaveUnregistered(T::staticClass()), ...);
}
bool IsLeftUnregistered(const ClassInfo &c);
const ClassInfo *GetRegisteredClass(const QString &name);
// Raises EClassNotFound ("Pluvo nenašel třídu ...") for an unknown name.
const ClassInfo *FindRegisteredClass(const QString &name);
// A new element of the class; tries the name with "T" in front as well.
// Unknown: the "Neregistrovaný element: " box and none.
TElement *CreateElementByClassName(const QString &name);
// A new element of the same class with the stored properties copied: by
// the class's member-wise copy where it has one (ClassInfo::copyStored),
// else through its property list.
TElement *CopyElement(const TElement *element);
// The same copy always through the property list: what a member-wise copy
// must equal.
TElement *CopyElementByPropertyList(const TElement *element);

} // namespace pluvo
