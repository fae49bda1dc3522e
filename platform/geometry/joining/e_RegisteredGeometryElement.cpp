#include "platform/geometry/joining/e_RegisteredGeometryElement.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <atomic>

namespace pluvo {

PLUVO_DEFINE_CLASS(TRegisteredGeometryElement, TPropertyGeometryElement, "e_RegisteredGeometryElement")

void TRegisteredGeometryElement::declareProperties(PropertyTable<TRegisteredGeometryElement> &t)
{
    t.readOnly("ObjectRegister", &Self::ObjectRegister);
    t.readOnly("BlockRegister", &Self::BlockRegister);
    t.readOnly("OrigNo", &Self::OrigNo);
    t.readOnly("BlockName", &Self::BlockName);
    t.add("IsDone", &Self::GetPublishedIsDone, &Self::SetPublishedIsDone);
}

namespace {
// A class the joining level knows by name only (its classes live in the
// modules above). A registered class stays registered, so once the
// registry names it the answer is kept: the owner searches of every
// attribute read ask for these classes, and a look-up by name each time
// cost more than the search.
struct RgeNamedClass {
    const char *name;
    std::atomic<const ClassInfo *> found{nullptr};
};
RgeNamedClass rgeObjectOwner{kObjectOwnerClass};
RgeNamedClass rgeObjectRegister{kObjectRegisterClass};
RgeNamedClass rgeBlockRegister{kBlockRegisterClass};

// The first owner of the element whose class is the named one or descends
// from it; none while that class is not registered.
TElement *ownerOfClass(const TElement *element, RgeNamedClass &named)
{
    const ClassInfo *c = named.found.load(std::memory_order_acquire);
    if (!c) {
        c = GetRegisteredClass(QString::fromLatin1(named.name));
        if (c)
            named.found.store(c, std::memory_order_release);
    }
    return c ? element->FindOwnerClass(*c) : nullptr;
}

// The number property of a slot class. A class's property table is made
// once and kept, so the look-up by name is done once for the class the
// slots of a pass have, not once for every attribute record sought.
const PropInfo *rgeOrigNoOf(const ClassInfo &slotClass)
{
    thread_local const ClassInfo *lastClass = nullptr;
    thread_local const PropInfo *lastProperty = nullptr;
    if (&slotClass != lastClass) {
        lastProperty = slotClass.property(u"OrigNo");
        lastClass = &slotClass;
    }
    return lastProperty;
}
} // namespace

TElement *TRegisteredGeometryElement::GetObjectRegister() const
{
    TElement *owner = ownerOfClass(this, rgeObjectOwner);
    return owner ? ownerOfClass(owner, rgeObjectRegister) : nullptr;
}

TEntity *TRegisteredGeometryElement::registerSlot() const
{
    TElement *slot = ownerOfClass(this, rgeObjectOwner);
    return slot && ownerOfClass(slot, rgeObjectRegister) ? ElementAs<TEntity>(slot) : nullptr;
}

TElement *TRegisteredGeometryElement::GetBlockRegister() const
{
    TElement *objects = GetObjectRegister();
    return objects ? ownerOfClass(objects, rgeBlockRegister) : nullptr;
}

TRegisteredGeometryElement *TRegisteredGeometryElement::GetFirstRegisteredElement() const
{
    const TEntity *slot = registerSlot();
    if (!slot || slot->Children().empty())
        return nullptr;
    if (slot->Children().size() == 1)
        return const_cast<TRegisteredGeometryElement *>(this);
    return ElementAs<TRegisteredGeometryElement>(slot->Children().front());
}

int TRegisteredGeometryElement::GetOrigNo() const
{
    // The slot knows the number it stands for.
    const TEntity *slot = registerSlot();
    const PropInfo *number = slot ? rgeOrigNoOf(slot->classInfo()) : nullptr;
    return number && number->ordinalGetter ? int(number->ordinalGetter(slot)) : -1;
}

QString TRegisteredGeometryElement::GetBlockName() const
{
    const TElement *objects = GetObjectRegister();
    return objects ? GetPropertyTextByName(objects, QStringLiteral("BlockName")) : QString();
}

bool TRegisteredGeometryElement::HasDBFItem(const QString &) const
{
    return false;
}

QString TRegisteredGeometryElement::GetDBFFieldAsString(const QString &) const
{
    return QString();
}

void TRegisteredGeometryElement::SetDBFFieldAsString(const QString &, const QString &) {}

bool TRegisteredGeometryElement::SetDBFRecord() const
{
    return false;
}

bool TRegisteredGeometryElement::HasPropertyByName(const QString &name) const
{
    if (TPropertyGeometryElement::HasPropertyByName(name))
        return true;
    if (!registerSlot())
        return false;
    try {
        return HasDBFItem(name);
    } catch (const std::exception &) {
        return false;
    }
}

QString TRegisteredGeometryElement::GetPropertyStringByName(const QString &name) const
{
    const QString own = TPropertyGeometryElement::GetPropertyStringByName(name);
    if (!own.isEmpty() || !registerSlot())
        return own;
    try {
        return SetDBFRecord() ? GetDBFFieldAsString(name) : QString();
    } catch (const std::exception &) {
        return QString();
    }
}

void TRegisteredGeometryElement::SetPropertyStringByName(const QString &name, const QString &value)
{
    if (TPropertyGeometryElement::HasPropertyByName(name)) {
        TPropertyGeometryElement::SetPropertyStringByName(name, value);
        return;
    }
    if (!registerSlot())
        return;
    try {
        if (SetDBFRecord())
            SetDBFFieldAsString(name, value);
    } catch (const std::exception &) {
    }
}

TElement *TRegisteredGeometryElement::CreateDuplicate() const
{
    const ClassInfo &info = classInfo();
    TElement *copy = info.create ? info.create() : nullptr;
    if (!copy)
        return nullptr;
    // The element and entity levels (ID, Name, owner and child counts) end
    // with LastIndex; what follows is copied.
    const int last = info.propertyIndex(u"LastIndex");
    for (int i = last + 1; i < info.propertyCount(); ++i) {
        const PropInfo *p = info.property(i);
        if (p->hasGetter() && p->hasSetter())
            SetPropertyText(copy, *p, GetPropertyText(this, *p));
    }
    return copy;
}

TElement *ObjectRegisterOfLine(const TElement *line)
{
    if (!line)
        return nullptr;
    auto *object = dynamic_cast<TRegisteredGeometryElement *>(
        line->FindOwnerClass(TRegisteredGeometryElement::staticClass()));
    return object ? object->GetObjectRegister() : nullptr;
}

} // namespace pluvo
