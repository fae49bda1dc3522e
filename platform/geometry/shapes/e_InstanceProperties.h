#pragma once

// Inspectors that show any object's published properties as elements:
// TProperty is one property of one object, TInstanceProperties lists an
// object's properties and reads and writes the one selected. Both hold the
// object by reference only: once it is gone they read as without object.

#include "platform/core/values/e_ListElements.h"

#include <memory>

namespace pluvo {

class TProperty : public TNameElement {
    PLUVO_CLASS(TProperty, TNameElement)
public:
    TProperty() = default;
    // The property `prop` (the index-th of the object's list) of `object`,
    // named after the property.
    TProperty(TElement *object, const PropInfo *prop, int index);

    TElement *Instance() const { return m_instance; }
    void SetInstance(TElement *object) { m_instance = object; }
    const PropInfo *Descriptor() const { return m_prop; }
    int PropIndex() const { return m_propIndex; }
    void SetPropIndex(int v) { m_propIndex = v; }
    // The property's stored flag for the object; false without object or
    // property.
    bool IsStored() const;
    // The type kind; 0 without property.
    int TypeKind() const;
    // The value as text; empty without object or property.
    QString PropString() const;
    void SetPropString(const QString &text);
    // The ordinal value of an ordinal property (an element's reference
    // number for an element property); 0 otherwise.
    int PropLongInt() const;

private:
    WeakRef<TElement> m_instance; // the object is not owned
    const PropInfo *m_prop = nullptr;
    int m_propIndex = 0;
};

class TInstanceProperties : public TPropertyList {
    PLUVO_CLASS(TInstanceProperties, TPropertyList)
public:
    TInstanceProperties();
    ~TInstanceProperties() override;

    // Setting takes the object's property list (and drops the property
    // selected before); the inspector is named after the object's class
    // followed by "_Instance".
    TElement *Instance() const { return m_instance; }
    void SetInstance(TElement *object);
    // "Unknown class" without object.
    QString InstClassName() const;
    int PropCount() const { return int(m_props.size()); }
    // The selected property's name; empty without one. Writing selects the
    // property of that name (letter case ignored); a name the object does
    // not have selects nothing new.
    QString PropName() const;
    void SetPropName(const QString &name);
    // The selected property's index; -1 without one. Writing selects the
    // property at the index; an index outside the list, or no object, does
    // nothing.
    int PropIndex() const;
    void SetPropIndex(int index);
    TProperty *ActualProperty() const { return m_actual.get(); }
    QString PropString() const;
    void SetPropString(const QString &text);
    int PropKind() const;
    // Removes every item; true then lists every property of the object as
    // an item named by the property with its value as text.
    void SetIsList(bool list);

    // The inspector's own published properties by name; any other name is
    // the object's property of that name, selected and read or written
    // (empty, and nothing written, when the object has no such property).
    QString GetPropertyStringByName(const QString &name) const override;
    void SetPropertyStringByName(const QString &name, const QString &value) override;

private:
    bool selectByName(const QString &name);

    WeakRef<TElement> m_instance; // the object is not owned
    std::vector<const PropInfo *> m_props;
    // The selected property: the inspector's own, not one of its items.
    std::unique_ptr<TProperty> m_actual;
};

} // namespace pluvo
