#pragma once

// Entities that keep their elements sorted, by name or by a property, and
// find them by binary search; and the plain registration record of a map.

#include "platform/core/elements/e_Entity.h"

#include <functional>

namespace pluvo {

// True for elements that keep a list of their owners (owner elements and
// owner entities): only these know the containers that hold them.
bool KeepsOwners(const TElement *element);

// Texts compared without regard to letter case by the Czech collation ("ch"
// after "h", accents as in a dictionary).
int CompareTextCI(const QString &a, const QString &b);

// The answer of the binary search over a sorted list: where the key was
// found (-1 when not) and where an element with the key is inserted (after
// an equal one; -1 means append).
struct SortedSearch {
    int found = -1;
    int insertAt = -1;
};
// `compare(i)` compares the key with element i (negative: the key sorts
// before it).
SortedSearch SearchSorted(int count, const std::function<int(int)> &compare);

// Sorted by name; numbers the elements it receives.
class TSortedEntity : public TOwnerEntity {
    PLUVO_CLASS(TSortedEntity, TOwnerEntity)
public:
    bool NoDuplicates() const { return m_noDuplicates; }
    void SetNoDuplicates(bool v) { m_noDuplicates = v; }

    // Inserted after the elements of an equal name; the element's ID takes
    // the entity's counter, which never goes back.
    void AddElement(TElement *element) override;
    TElement *FindElementName(const QString &name) const override;

private:
    SortedSearch searchName(const QString &name) const;
    bool m_noDuplicates = false;
    int m_counter = 0;
};

// Sorted by a comparison its subclasses choose (by name here).
class TCustomSortedEntity : public TOwnerEntity {
    PLUVO_CLASS(TCustomSortedEntity, TOwnerEntity)
public:
    // The index of the element equal to the value, -1 when none;
    // `nearestRight` is where the value would be inserted (-1: append).
    virtual int FindIndex(const QString &value, int &nearestRight) const;
    virtual int Compare(const QString &value, const TElement *element) const;

protected:
    // The key an added element is sorted by.
    virtual QString keyOf(const TElement *element) const { return element->GetName(); }
    void insertSorted(TElement *element);
};

class TSortedByPropertyEntity : public TCustomSortedEntity {
    PLUVO_CLASS(TSortedByPropertyEntity, TCustomSortedEntity)
public:
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &v) { m_propertyName = v; }

    int Compare(const QString &value, const TElement *element) const override;
    void AddElement(TElement *element) override;
    TElement *FindElementByProperty(const QString &value) const override;
    using TEntity::FindElementByProperty;

protected:
    QString keyOf(const TElement *element) const override;

private:
    QString m_propertyName;
};

// The registration record of a map; it only stores its fields.
class TTobrinka_MapRegElement : public TOwnerEntity {
    PLUVO_CLASS(TTobrinka_MapRegElement, TOwnerEntity)
public:
    QString MapID, MapName, MapDir, Subject, Project, user;
    int Plocha = 0;
    int cf = 0;
};

// Registers the sorted entities, the comparison nodes and model, the class
// exchange tool and the map registration record. Harmless when run again.
void RegisterSortedEntityClasses();

} // namespace pluvo
