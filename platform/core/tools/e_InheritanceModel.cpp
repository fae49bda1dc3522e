/*
 * Keeps models for element classes in a tree that follows class inheritance, so that a lookup can
 * go down to the closest model covering a class. SetNextItem maintains that shape by moving models
 * of subclasses under a new one or passing the new one down to a superclass, and GetItemForClass
 * relies on it. TInheritanceModelEntity drives the tree through property writes: they create,
 * find, replace or delete a current item, and those that can fail leave an error code to be read
 * afterwards.
 */
#include "platform/core/tools/e_InheritanceModel.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TModelItems, TEnvelopeEntity, "e_Models")

// -------------------------------------------------------- TInheritanceModel

PLUVO_DEFINE_CLASS(TInheritanceModel, TOwnerEntity, "e_Models")

void TInheritanceModel::declareProperties(PropertyTable<TInheritanceModel> &t)
{
    t.add("ElementClassName", &Self::ElementClassName, &Self::SetElementClassName);
    t.readOnly("Items", &Self::GetItems);
    t.readOnly("NoItems", &Self::GetNoItems);
    t.writeOnly("NextItem", &Self::SetNextItem);
}

// The holder is made on first use. The const queries below look for it themselves and take its
// absence as no items, so asking adds nothing to the tree.
TModelItems *TInheritanceModel::GetItems()
{
    if (auto *items = FindChild<TModelItems>())
        return items;
    auto *items = new TModelItems;
    AddElement(items);
    return items;
}

bool TInheritanceModel::GetNoItems() const
{
    auto *items = FindChild<TModelItems>();
    return !items || items->GetCount() == 0;
}

int TInheritanceModel::ItemCount() const
{
    auto *items = FindChild<TModelItems>();
    return items ? items->GetCount() : 0;
}

TInheritanceModel *TInheritanceModel::GetItem(int index) const
{
    auto *items = FindChild<TModelItems>();
    return items ? dynamic_cast<TInheritanceModel *>(items->Get(index)) : nullptr;
}

void TInheritanceModel::AddItem(TInheritanceModel *item)
{
    GetItems()->AddElement(item);
}

void TInheritanceModel::SetElementClass(const ClassInfo *c)
{
    // A null class, as an unregistered name gives, clears the class but leaves the former name
    // standing.
    m_class = c;
    if (c)
        SetName(c->name);
}

void TInheritanceModel::SetElementClassName(const QString &name)
{
    SetElementClass(GetRegisteredClass(name));
}

// A model without a class accepts any class, null included.
bool TInheritanceModel::ItsMyClass(const ClassInfo *c) const
{
    return !m_class || (c && c->inheritsFrom(m_class));
}

// Each step goes into the first item that accepts the class and does not come back to try its
// siblings. With TCompareNode filed under TOwnerEntity, a search for TCompareModel ends at the
// TCompareNode model, while one for TCompareNodes ends at that of TOwnerEntity. If no item accepts
// it, the model answers itself, or none when it has no class, as a bare root does.
TInheritanceModel *TInheritanceModel::GetItemForClass(const ClassInfo *c) const
{
    auto *items = FindChild<TModelItems>();
    if (c != m_class && items) {
        for (TElement *e : items->Children()) {
            auto *item = dynamic_cast<TInheritanceModel *>(e);
            if (item && item->ItsMyClass(c))
                return item->GetItemForClass(c);
        }
    }
    return m_class ? const_cast<TInheritanceModel *>(this) : nullptr;
}

TInheritanceModel *TInheritanceModel::GetItemForClassName(const QString &name) const
{
    return GetItemForClass(GetRegisteredClass(name));
}

// Anything that is not a model, and the model itself, is ignored. If either class is unset the two
// are not related to each other, so a model without a class lands directly on this level.
void TInheritanceModel::SetNextItem(TElement *element)
{
    auto *n = dynamic_cast<TInheritanceModel *>(element);
    if (!n || n == this)
        return;
    const ClassInfo *nc = n->ElementClass();
    if (!GetNoItems()) {
        TModelItems *items = GetItems();
        // The loop takes items out of the holder, hence the copy. It runs backwards because each
        // one moved is inserted at position 0: of two subclasses, the second goes in first and the
        // first then lands before it.
        const std::vector<TElement *> snapshot = items->Children();
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            auto *i = dynamic_cast<TInheritanceModel *>(*it);
            if (!i || i == n || !i->ElementClass() || !nc)
                continue;
            if (i->ElementClass()->inheritsFrom(nc)) {
                // A model of a subclass moves under the new model, keeping
                // the order the subclasses had.
                items->RemoveElement(i);
                n->GetItems()->InsertElement(0, i);
            } else if (nc->inheritsFrom(i->ElementClass())) {
                i->SetNextItem(n);
            }
        }
    }
    // A model passed down to a superclass above has its owner by now and must not be added here a
    // second time.
    if (n->NoOwners())
        AddItem(n);
}

// -------------------------------------------------- TInheritanceModelEntity

PLUVO_DEFINE_CLASS(TInheritanceModelEntity, TInheritanceModel, "e_Models")

void TInheritanceModelEntity::declareProperties(PropertyTable<TInheritanceModelEntity> &t)
{
    t.add("ItemClassName", &Self::ItemClassName, &Self::SetItemClassName);
    t.readOnly("ActualItem", &Self::ActualItem);
    t.add("Error", &Self::Error, &Self::SetError).stored(false);
    t.readOnly("IsError", &Self::GetIsError);
    t.add("ActualClassName", &Self::GetActualClassName, &Self::SetActualClassName).stored(false);
    t.writeOnly("NewClassName", &Self::SetNewClassName);
    t.writeOnly("FindClassName", &Self::SetFindClassName);
    t.writeOnly("DeleteActualItem", &Self::SetDeleteActualItem);
}

const ClassInfo *TInheritanceModelEntity::GetItemClass() const
{
    return &TInheritanceModel::staticClass();
}

QString TInheritanceModelEntity::ItemClassName() const
{
    return m_itemClass ? m_itemClass->name : GetItemClass()->name;
}

// A name that is unregistered or no model class falls back to TInheritanceModel itself, not to
// what GetItemClass answers.
void TInheritanceModelEntity::SetItemClassName(const QString &name)
{
    const ClassInfo *c = GetRegisteredClass(name);
    m_itemClass =
        (c && c->inheritsFrom(TInheritanceModel::staticClass())) ? c : &TInheritanceModel::staticClass();
}

TInheritanceModel *TInheritanceModelEntity::ActualItem() const
{
    return m_actual;
}

void TInheritanceModelEntity::setActual(TInheritanceModel *item)
{
    m_actual = item;
}

void TInheritanceModelEntity::freeActual()
{
    TInheritanceModel *item = ActualItem();
    // The reference is dropped before the item is freed, so nothing called during the freeing can
    // reach it through ActualItem.
    m_actual.reset();
    if (!item)
        return;
    // Freed by the items entity that holds it, with its sub-models.
    if (auto *holder = dynamic_cast<TEntity *>(item->GetOwnerEntity(0)))
        holder->FreeElement(item);
    else
        delete item;
}

// Reading without a current item also sets the error, so a plain query can replace an earlier
// code.
QString TInheritanceModelEntity::GetActualClassName() const
{
    TInheritanceModel *item = ActualItem();
    if (!item) {
        m_error = errNoActualItem;
        return QStringLiteral("NIL");
    }
    return item->ElementClassName();
}

// The current item is dropped from view first, though not freed, so after an empty or unregistered
// name there is none. Only the unregistered name counts as an error.
void TInheritanceModelEntity::SetNewClassName(const QString &name)
{
    m_actual.reset();
    m_error = errNone;
    if (name.isEmpty())
        return;
    const ClassInfo *c = GetRegisteredClass(name);
    if (!c) {
        m_error = errNotRegistered;
        return;
    }
    const ClassInfo *itemClass = m_itemClass ? m_itemClass : GetItemClass();
    auto *item = dynamic_cast<TInheritanceModel *>(itemClass->create ? itemClass->create() : nullptr);
    if (!item)
        item = new TInheritanceModel;
    // The class has to be known before SetNextItem, which chooses the place by it.
    item->SetElementClass(c);
    SetNextItem(item);
    setActual(item);
}

// This replaces the item instead of renaming it: its sub-models go with it. The old item is freed
// before the name is looked up, so an unregistered name leaves no current item and
// errNotRegistered.
void TInheritanceModelEntity::SetActualClassName(const QString &name)
{
    m_error = errNone;
    if (!ActualItem()) {
        m_error = errNoActualItem;
        return;
    }
    freeActual();
    SetNewClassName(name);
}

void TInheritanceModelEntity::SetFindClassName(const QString &name)
{
    m_error = errNone;
    m_actual.reset();
    const ClassInfo *c = GetRegisteredClass(name);
    if (!c) {
        m_error = errNotRegistered;
        return;
    }
    // The closest covering model is enough: searching for a subclass can make its superclass's
    // model the current one. errNotCovered means the class is registered but no model accepts it.
    if (TInheritanceModel *found = GetItemForClass(c))
        setActual(found);
    else
        m_error = errNotCovered;
}

// The written text is ignored; the write itself is the command. After a deletion the error reads
// errNoActualItem, while a write without a current item leaves the error as it was.
void TInheritanceModelEntity::SetDeleteActualItem(const QString &)
{
    if (!ActualItem())
        return;
    freeActual();
    m_error = errNoActualItem;
}

} // namespace pluvo
