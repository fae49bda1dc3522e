#pragma once

// Containers of elements: the entity family.

#include "platform/core/elements/e_Element.h"

#include <vector>

namespace pluvo {

// The list of an entity's children.
class TSuperList : public std::vector<TElement *> {
public:
    int count() const { return int(size()); }
};

class TEntity : public TElement {
    PLUVO_CLASS(TEntity, TElement)
public:
    TEntity() = default;
    ~TEntity() override;

    // Reading.
    virtual int GetCount() const { return m_elements ? m_elements->count() : 0; }
    virtual int GetLastIndex() const { return GetCount() - 1; }
    // The child at index; an index out of range throws std::out_of_range.
    virtual TElement *Get(int index);
    virtual void Put(int index, TElement *item);
    virtual int IndexOf(const TElement *element) const;
    bool NoElements() const override { return GetCount() == 0; }
    int WholeCount();
    virtual TElement *FindElementClass(const ClassInfo &c) const;
    virtual TElement *FindElementName(const QString &name) const;
    virtual TElement *FindElementByProperty(const QString &name, const QString &value) const;
    virtual TElement *FindElementByProperty(const QString &value) const { return FindElementName(value); }
    // The alias target of that name when the entity has aliases, else the
    // child of that name.
    TElement *GetElement(const QString &name) const;
    void SetElement(const QString &name, TElement *element);
    int GetClassCount(const ClassInfo &c) const;
    template <typename T> T *FindChild() const
    {
        return static_cast<T *>(FindElementClass(T::staticClass()));
    }

    // Adding.
    virtual TElement *CreateElement(const QString &className, const QString &name);
    TElement *FindOrCreateElementName(const ClassInfo &c, const QString &name);
    virtual void AddElement(TElement *element);
    virtual void InsertElement(int index, TElement *element);
    void GetElements(TEntity *from, int fromIndex, int toIndex);
    void ExchangeElements(TElement *e1, TElement *e2);
    void ExchangeElementsIndex(int i1, int i2);
    // Fields holding one of the entity's children: see ChildField.h.

    // Removing and freeing.
    virtual void RemoveElement(TElement *element);
    virtual void RemoveElementIndex(int index);
    virtual void FreeElement(TElement *element);
    virtual void FreeElementIndex(int index);
    virtual void FreeAll();
    void HardFreeAll();
    void FastFreeAll();
    void Clear();
    virtual bool CanFreeElement(TElement *) { return false; }

    int SumSizeUnmarked() override;
    void ResetIDs() override;
    // The element's fields, then the children's IDs as a list.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;
    TElement *CreateEnvelope() override;
    void OnTimer() override;

    // Children as a plain list (empty when none).
    const std::vector<TElement *> &Children() const;

    // Published write-only actions.
    void SetNextElement(TElement *e) { AddElement(e); }
    void SetElementToFree(TElement *e) { FreeElement(e); }
    void SetElementToRemove(TElement *e) { RemoveElement(e); }
    void SetAddAllFrom(TElement *e);
    void SetAddAllFromRev(TElement *e);

protected:
    TSuperList &list();
    // Takes the child out of the list without owner bookkeeping.
    void eraseAt(int index);
    TSuperList *m_elements = nullptr;

private:
    int countUnmarked(int mark);
    void freeChild(TElement *child);
};

// An entity with a stored name.
class TNameEntity : public TEntity {
    PLUVO_CLASS(TNameEntity, TEntity)
public:
    QString GetName() const override;
    void SetName(const QString &name) override { m_name = name; }
    bool StoreName() const override { return !m_name.isEmpty(); }
    int GetSize() const override;
    const QString &StoredName() const { return m_name; }
    // The entity's record, then the name.
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

private:
    QString m_name;
};

// A named entity with its own owners; the base of most classes.
class TOwnerEntity : public WithOwnerList<TNameEntity> {
    PLUVO_CLASS(TOwnerEntity, TNameEntity)
public:
    TOwnerEntity() = default;
    ~TOwnerEntity() override;

    // As for any owner element, but an empty or foreign owner slot is
    // reported and answers none.
    TElement *GetOwnerEntity(int index) const override;

    // The child of that name, else a new child of the class inserted in
    // name order (letter case significant).
    TElement *CreateSubEntity(const ClassInfo &c, const QString &name);
};

// The named references of an entity.
class TAliases : public TEntity {
    PLUVO_CLASS(TAliases, TEntity)
public:
    TElement *GetAlias(const QString &name) const;
    void SetAlias(const QString &name, TElement *element);
};

// Holds elements without becoming their owner.
class TQuickEntity : public TEntity {
    PLUVO_CLASS(TQuickEntity, TEntity)
public:
    void AddElement(TElement *element) override;
    void InsertElement(int index, TElement *element) override;
    void SetClearIt(bool on)
    {
        if (on)
            Clear();
    }
};

// Stands in for another element; messages go to that element.
class TEnvelopeEntity : public TEntity {
    PLUVO_CLASS(TEnvelopeEntity, TEntity)
public:
    TElement *Owner() const { return m_owner; }
    void AddOwner(TElement *owner) override { m_owner = owner; }
    void RemoveOwner(TElement *owner) override
    {
        if (m_owner == owner)
            m_owner = nullptr;
    }
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    TElement *FindClassInOwners(const ClassInfo &c) override;
    TElement *FindClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner) override;
    TElement *FindFirstClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner) override;
    TElement *FindOwnerClass(const ClassInfo &c) const override;

private:
    TElement *m_owner = nullptr;
};

// A named text value.
class TStringEntity : public TOwnerEntity {
    PLUVO_CLASS(TStringEntity, TOwnerEntity)
public:
    QString Value() const { return m_value; }
    void SetValue(const QString &v) { m_value = v; }

private:
    QString m_value;
};

} // namespace pluvo
