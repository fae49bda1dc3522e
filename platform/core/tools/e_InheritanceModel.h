#pragma once

// Inheritance models: per-class information arranged in a tree that follows
// class inheritance, so that the most specific entry for any class is found.
// Every model keeps its sub-models in its "ITEMS" entity; a model sits under
// the model of its nearest ancestor class that has one.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

// The sub-models of an inheritance model; its name is always "ITEMS".
class TModelItems : public TEnvelopeEntity {
    PLUVO_CLASS(TModelItems, TEnvelopeEntity)
public:
    QString GetName() const override { return QStringLiteral("ITEMS"); }
};

class TInheritanceModel : public TOwnerEntity {
    PLUVO_CLASS(TInheritanceModel, TOwnerEntity)
public:
    const ClassInfo *ElementClass() const { return m_class; }
    QString ElementClassName() const { return m_class ? m_class->name : QString(); }

    virtual TModelItems *GetItems();
    virtual bool GetNoItems() const;
    // Inserts the model into the tree below this one.
    virtual void SetNextItem(TElement *item);
    // Stores the class and renames the model after it (none keeps the name).
    virtual void SetElementClass(const ClassInfo *c);
    // Through the registry; an unregistered name gives no class.
    virtual void SetElementClassName(const QString &name);
    // The model of the class or of its nearest ancestor that has one; none
    // when only the classless root would answer.
    virtual TInheritanceModel *GetItemForClass(const ClassInfo *c) const;
    virtual TInheritanceModel *GetItemForClassName(const QString &name) const;
    // True without a class, or for the class and its descendants.
    virtual bool ItsMyClass(const ClassInfo *c) const;

    void AddItem(TInheritanceModel *item);
    TInheritanceModel *GetItem(int index) const;
    int ItemCount() const;

private:
    const ClassInfo *m_class = nullptr;
};

// The root of a tree (without a class of its own), with an actual item and
// error codes instead of exceptions: 0 none, 1 a registered class that no
// model covers, 2 a name that is not registered, 3 no actual item.
class TInheritanceModelEntity : public TInheritanceModel {
    PLUVO_CLASS(TInheritanceModelEntity, TInheritanceModel)
public:
    enum : int { errNone = 0, errNotCovered = 1, errNotRegistered = 2, errNoActualItem = 3 };

    QString ItemClassName() const;
    void SetItemClassName(const QString &name);
    TInheritanceModel *ActualItem() const;
    int Error() const { return m_error; }
    void SetError(int e) { m_error = e; }

    virtual QString GetActualClassName() const;
    virtual bool GetIsError() const { return m_error > 0; }
    virtual void SetNewClassName(const QString &name);
    virtual void SetActualClassName(const QString &name);
    virtual void SetFindClassName(const QString &name);
    virtual void SetDeleteActualItem(const QString &any);
    // The class of the items this tree makes.
    virtual const ClassInfo *GetItemClass() const;

protected:
    void setActual(TInheritanceModel *item);
    void freeActual();

private:
    const ClassInfo *m_itemClass = nullptr;
    WeakRef<TInheritanceModel> m_actual; // an item somewhere in the tree
    mutable int m_error = errNone;
};

} // namespace pluvo
