/*
 * Keeps a table of element classes and uses their class descriptions to list, read, write and copy
 * element properties. RegisterElementClass creates the program-wide registry on first use and adds
 * an entry for a class it does not hold yet. Entries stay ordered by name without regard to case,
 * which is what lets locate search them by halving. A successful lookup by name also moves the
 * registry's current entry, so lookups change state. TPluvoInstance puts one live element behind
 * the index-based accessors of an entry. Copying goes from the element straight to its class
 * description, so the class need not be registered.
 */
#include "platform/core/elements/e_PluvoClasses.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/ui/Host.h"
#include "platform/core/elements/StoredValues.h"

#include <algorithm>

namespace pluvo {

namespace {

// Null until RegisterElementClass first runs, so the lookups below test it before use.
TPluvoClasses *g_registry = nullptr;

// The one ordering of the registry. Inserting and searching must both use it, or the search by
// halving would miss entries.
int compareNames(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

// ---------------------------------------------------------------- TPluvoClass

PLUVO_DEFINE_CLASS(TPluvoClass, TOwnerEntity, "e_PluvoClasses")

void TPluvoClass::declareProperties(PropertyTable<TPluvoClass> &t)
{
    t.readOnly("PropCount", &Self::PropCount);
    t.readOnly("ElementClassName", &Self::ElementClassName);
    t.readOnly("AncestorClassName", &Self::AncestorClassName);
    t.readOnly("Unit_Name", &Self::Unit_Name);
}

// Call this before the entry goes into the registry: the name is the sort key, and a later change
// would not move the entry to its new place. A null class leaves an empty name and no properties.
void TPluvoClass::SetElementClass(const ClassInfo *c)
{
    m_class = c;
    SetName(c ? c->name : QString());
    m_propCount = c ? c->propertyCount() : 0;
}

const std::vector<const PropInfo *> &TPluvoClass::PropList() const
{
    // The result is a reference, so the empty case needs a list that outlives the call.
    static const std::vector<const PropInfo *> none;
    return (m_class && m_propCount > 0) ? m_class->properties() : none;
}

QString TPluvoClass::AncestorClassName() const
{
    return (m_class && m_class->parent) ? m_class->parent->name : QString();
}

// The accessors by index all come through here. An index outside the list gives null, and each
// caller turns that into its own default.
const PropInfo *TPluvoClass::GetPropInfo(int index) const
{
    const auto &list = PropList();
    return (index >= 0 && index < int(list.size())) ? list[size_t(index)] : nullptr;
}

bool TPluvoClass::GetPropertyStored(int index) const
{
    const PropInfo *p = GetPropInfo(index);
    // An unknown index counts as stored here; TPluvoInstance answers false for it.
    return !p || p->storedDeclared();
}

void TPluvoClass::ShowProperties()
{
    // The old children go first, so a second call does not list the properties twice.
    FreeAll();
    const auto &list = PropList();
    for (int i = 0; i < int(list.size()); ++i) {
        auto *cp = new TPluvoClassProperty;
        cp->SetPropInfo(list[size_t(i)]);
        cp->SetPropIndex(i);
        cp->SetTrueIndex(i);
        AddElement(cp);
    }
}

int TPluvoClass::PropertyIndex(const QString &name) const
{
    return (m_class && m_propCount > 0) ? m_class->propertyIndex(name) : -1;
}

QString TPluvoClass::GetPropertyName(int index) const
{
    const PropInfo *p = GetPropInfo(index);
    return p ? p->name : QString();
}

TypeKind TPluvoClass::GetPropertyTypeKind(int index) const
{
    const PropInfo *p = GetPropInfo(index);
    return p ? p->kind : tkUnknown;
}

bool TPluvoClass::GetPropertyIsReadOnly(int index) const
{
    const PropInfo *p = GetPropInfo(index);
    // An unknown index reads as read-only and as write-only too, so a caller testing either flag
    // leaves it alone.
    return !p || !p->hasSetter();
}

bool TPluvoClass::GetPropertyIsWriteOnly(int index) const
{
    const PropInfo *p = GetPropInfo(index);
    return !p || !p->hasGetter();
}

bool TPluvoClass::GetPropertyIsReadOrWriteOnly(int index) const
{
    return GetPropertyIsReadOnly(index) || GetPropertyIsWriteOnly(index);
}

const ClassInfo *TPluvoClass::GetPropertyClass(int index) const
{
    const PropInfo *p = GetPropInfo(index);
    // The class comes from a function, called only when a class property has one; other kinds give
    // null.
    return (p && p->kind == tkClass && p->refClass) ? p->refClass() : nullptr;
}

bool TPluvoClass::IsClassName(const QString &name) const
{
    return compareNames(GetName(), name) == 0;
}

void TPluvoClass::SelfCHeck()
{
    const auto &list = PropList();
    for (const PropInfo *p : list) {
        if (p->kind != tkClass || !p->storedDeclared())
            continue;
        // A class property without a refClass function is reported too, since nothing shows it to
        // be an element.
        const ClassInfo *rc = p->refClass ? p->refClass() : nullptr;
        if (!rc || !rc->inheritsFrom(TElement::staticClass()))
            PostTextMsg(8, ElementClassName() + QStringLiteral(" property \"") + p->name +
                               QStringLiteral("\" is not Element"));
    }
}

// -------------------------------------------------------- TPluvoClassProperty

PLUVO_DEFINE_CLASS(TPluvoClassProperty, TNameElement, "e_PluvoClasses")

void TPluvoClassProperty::declareProperties(PropertyTable<TPluvoClassProperty> &t)
{
    t.add("PropIndex", &Self::PropIndex, &Self::SetPropIndex);
    t.add("LostProperty", &Self::LostProperty, &Self::SetLostProperty);
    t.add("LostTypeKind", &Self::LostTypeKind, &Self::SetLostTypeKind).enumeration<TypeKind>();
    t.add("TypeMishmash", &Self::TypeMishmash, &Self::SetTypeMishmash);
    t.readOnly("TypeKind", &Self::TypeKindValue).enumeration<TypeKind>();
}

void TPluvoClassProperty::SetPropInfo(const PropInfo *p)
{
    m_prop = p;
    if (p)
        SetName(p->name);
}

int TPluvoClassProperty::TypeKindValue() const
{
    // A lost property reports the kind recorded for it, even when a PropInfo is set as well.
    if (m_lost)
        return m_lostKind;
    return m_prop ? int(m_prop->kind) : 0;
}

// -------------------------------------------------------------- TPluvoClasses

PLUVO_DEFINE_CLASS(TPluvoClasses, TOwnerEntity, "e_PluvoClasses")

void TPluvoClasses::declareProperties(PropertyTable<TPluvoClasses> &t)
{
    t.add("ShowProperties", &Self::GetShowProperties, &Self::SetShowProperties);
    // This property holds no state: it reads false and ignores writes, and the entries are sorted
    // either way.
    t.add("SortByName", &Self::SortByName, &Self::SetSortByName).stored(false);
}

TPluvoClass *TPluvoClasses::Entry(int index) const
{
    const auto &items = Children();
    return (index >= 0 && index < int(items.size())) ? static_cast<TPluvoClass *>(items[size_t(index)])
                                                     : nullptr;
}

// Tries the last entry first, so names arriving in ascending order are appended after one
// comparison, then the first entry, then halves the rest. On a hit insertAt is the place just
// behind it. Among equal names the hit can be any of them, so a caller after a particular class
// must look at the neighbours.
int TPluvoClasses::locate(const QString &name, int &insertAt) const
{
    const int n = GetCount();
    if (n == 0) {
        insertAt = 0;
        return -1;
    }
    const int last = n - 1;
    int c = compareNames(name, Entry(last)->GetName());
    if (c > 0) {
        insertAt = n;
        return -1;
    }
    if (c == 0) {
        insertAt = n;
        return last;
    }
    // The only entry was compared above as the last one, and the name sorts before it.
    if (n == 1) {
        insertAt = 0;
        return -1;
    }
    c = compareNames(name, Entry(0)->GetName());
    if (c < 0) {
        insertAt = 0;
        return -1;
    }
    if (c == 0) {
        insertAt = 1;
        return 0;
    }
    int low = 0, high = last;
    // The name lies strictly between Entry(low) and Entry(high) throughout. With A, C, E, G and
    // the name D, low 0 and high 3 give mid 1 (C), so low becomes 1; mid 2 (E) makes high 2. The
    // loop ends and D belongs at 2.
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        c = compareNames(name, Entry(mid)->GetName());
        if (c == 0) {
            insertAt = mid + 1;
            return mid;
        }
        if (c > 0)
            low = mid;
        else
            high = mid;
    }
    insertAt = high;
    return -1;
}

void TPluvoClasses::insertEntry(TPluvoClass *entry)
{
    int at = 0;
    // Whether the name was found does not matter: a second class of the same name is let in and
    // lands beside the first.
    locate(entry->GetName(), at);
    if (at >= GetCount())
        AddElement(entry);
    else
        InsertElement(at, entry);
    m_actual.hold(*this, entry);
}

TPluvoClass *TPluvoClasses::AddClass(const ClassInfo *c)
{
    auto *entry = new TPluvoClass;
    // The name must be set before insertEntry, which sorts by it.
    entry->SetElementClass(c);
    // The ID follows the order of adding, not the position in the list, and a number is not given
    // out again when an entry goes.
    entry->SetID(m_index++);
    // The flag is read only at this moment; switching it later does not change entries already
    // added.
    if (m_showProperties)
        entry->ShowProperties();
    insertEntry(entry);
    return entry;
}

bool TPluvoClasses::HoldsClass(const ClassInfo &c) const
{
    int at = 0;
    const int found = locate(c.name, at);
    if (found < 0)
        return false;
    // Entries of one name (different classes) stand next to each other.
    for (int step : {-1, 1})
        for (int i = step < 0 ? found : found + 1; i >= 0 && i < GetCount(); i += step) {
            // The backward walk starts at the hit and the forward walk one past it, so no entry is
            // tested twice. With A, B, B, B, C and the hit at 2, it visits 2, 1 and 0, where A
            // ends it, then 3 and 4, where C ends it.
            const TPluvoClass *entry = Entry(i);
            if (compareNames(entry->GetName(), c.name) != 0)
                break;
            // Identity is the address of the ClassInfo, so two classes sharing a name are told
            // apart.
            if (entry->ElementClass() == &c)
                return true;
        }
    return false;
}

TPluvoClass *TPluvoClasses::AddPluvoClass(TPluvoClass *entry)
{
    if (!entry)
        return nullptr;
    // The caller must have named the entry already. Unlike AddClass, this does not build its
    // property children.
    insertEntry(entry);
    entry->SetID(m_index++);
    return entry;
}

TPluvoClass *TPluvoClasses::GetPluvoClassByName(const QString &name)
{
    int at = 0;
    const int i = locate(name, at);
    if (i < 0)
        return nullptr;
    // A hit becomes the current entry; a miss returns earlier and leaves the current one as it
    // was.
    m_actual.hold(*this, Entry(i));
    return m_actual;
}

const ClassInfo *TPluvoClasses::GetClass(const QString &name)
{
    TPluvoClass *entry = GetPluvoClassByName(name);
    return entry ? entry->ElementClass() : nullptr;
}

const ClassInfo *TPluvoClasses::FindClass(const QString &name)
{
    const ClassInfo *c = GetClass(name);
    if (!c)
        throw EClassNotFound(QStringLiteral("Pluvo nenašel třídu ") + name);
    return c;
}

bool TPluvoClasses::IsPossibleToFree()
{
    return this != g_registry && TOwnerEntity::IsPossibleToFree();
}

// ------------------------------------------------------------- TPluvoInstance

PLUVO_DEFINE_CLASS_NOPROPS(TPluvoInstance, TPluvoClass, "e_PluvoClasses")

void TPluvoInstance::SetInstance(TElement *e)
{
    // The reference is weak but the class stays set, so property names and kinds can still be read
    // after the element is gone. The value accessors therefore check m_instance as well.
    m_instance = e;
    SetElementClass(e ? &e->classInfo() : nullptr);
}

bool TPluvoInstance::GetPropertyStored(int index) const
{
    const PropInfo *p = GetPropInfo(index);
    // Asks the element itself, where the base class looks only at the declaration.
    return p && m_instance && p->storedFor(m_instance);
}

PropValue TPluvoInstance::GetPropertyValue(int index) const
{
    const PropInfo *p = GetPropInfo(index);
    // An unknown index, a missing element or a property without a getter gives an empty value, not
    // an error.
    if (!p || !m_instance || !p->hasGetter())
        return {};
    return p->getter(m_instance);
}

void TPluvoInstance::SetPropertyValue(int index, const PropValue &value)
{
    const PropInfo *p = GetPropInfo(index);
    if (!p || !m_instance || !p->hasSetter())
        return;
    switch (p->kind) {
    case tkLString:
    case tkWString:
    case tkUnknown:
        return; // long 8-bit and wide texts were never written through here
    default:
        p->setter(m_instance, value);
    }
}

TElement *TPluvoInstance::CreateInstanceCopy() const
{
    return CopyElement(m_instance.get());
}

// ---------------------------------------------------------------- program-wide

TPluvoClasses *PluvoClasses()
{
    return g_registry;
}

void RegisterElementClass(const ClassInfo &c)
{
    if (!g_registry) {
        g_registry = new TPluvoClasses;
        // Set before the first AddClass, so that the first entry gets its property children too.
        g_registry->SetShowProperties(true);
    }
    // The registry keeps the address of c, so the ClassInfo must live as long as its entry.
    if (!g_registry->HoldsClass(c))
        g_registry->AddClass(&c);
}

bool IsRegisteredClass(const ClassInfo &c)
{
    return g_registry && g_registry->HoldsClass(c);
}

namespace {
std::vector<const ClassInfo *> &leftUnregistered()
{
    // Built on the first call, so it is ready however early a module names its classes.
    static std::vector<const ClassInfo *> classes;
    return classes;
}
} // namespace

void LeaveUnregistered(const ClassInfo &c)
{
    if (!IsLeftUnregistered(c))
        leftUnregistered().push_back(&c);
}

bool IsLeftUnregistered(const ClassInfo &c)
{
    const auto &classes = leftUnregistered();
    return std::find(classes.begin(), classes.end(), &c) != classes.end();
}

const ClassInfo *GetRegisteredClass(const QString &name)
{
    return g_registry ? g_registry->GetClass(name) : nullptr;
}

const ClassInfo *FindRegisteredClass(const QString &name)
{
    // Goes through the null-tolerant lookup, so a name asked for before any registration raises
    // the same exception as an unknown one.
    const ClassInfo *c = GetRegisteredClass(name);
    if (!c)
        throw EClassNotFound(QStringLiteral("Pluvo nenašel třídu ") + name);
    return c;
}

TElement *CreateElementByClassName(const QString &name)
{
    QString tried = name;
    const ClassInfo *c = GetRegisteredClass(tried);
    if (!c) {
        // For "Entity" the second try is "TEntity", and that is the name the message box shows.
        tried = QStringLiteral("T") + name;
        c = GetRegisteredClass(tried);
    }
    if (!c) {
        port::host().showMessage(QStringLiteral("Neregistrovaný element: ") + tried, QString(),
                                 port::MsgIcon::Error);
        return nullptr;
    }
    try {
        // A registered class that has no create function, or whose creation throws, gives null
        // without a message box.
        return c->create ? c->create() : nullptr;
    } catch (...) {
        return nullptr;
    }
}

namespace {

// What a copy takes over from its original: a property stored as declared
// (whether the element stores it is asked per element), readable and
// writable, of a kind a copy writes (long 8-bit and wide texts, and values
// of no known kind, never were).
bool copied(const PropInfo &p)
{
    return p.storedDeclared() && p.hasGetter() && p.hasSetter() && p.kind != tkLString &&
           p.kind != tkWString && p.kind != tkUnknown;
}

// A new element of the class of one that is still alive; none for an
// element whose destruction has begun or a class without a constructor.
TElement *newOfSameClass(const TElement *element)
{
    if (!element || (element->flags() & TElement::FlagDying))
        return nullptr;
    const ClassInfo &c = element->classInfo();
    return c.create ? c.create() : nullptr;
}

// The stored properties through the class's property list. Neither the
// original nor the copy is given a reference number: the getters and
// setters are called on the elements themselves, with the list read once.
void copyByPropertyList(const TElement &element, TElement &copy)
{
    for (const PropInfo *p : element.classInfo().properties()) {
        if (!copied(*p) || !p->storedFor(&element))
            continue;
        // The try covers one property at a time: a failing one is reported and skipped, and the
        // others are still copied.
        try {
            WriteStoredValue(*p, &copy, ReadStoredValue(*p, &element));
        } catch (...) {
            port::showMessage(QStringLiteral("CHYBA V CreateInstanceCopy properta \"") + p->name +
                              QStringLiteral("\""));
        }
    }
}

} // namespace

TElement *CopyElement(const TElement *element)
{
    TElement *copy = newOfSameClass(element);
    if (!copy)
        return nullptr;
    // Exceptions from a member-wise copy pass on to the caller; only the property-list way catches
    // them for each property.
    if (const ClassInfo &c = element->classInfo(); c.copyStored)
        c.copyStored(*element, *copy);
    else
        copyByPropertyList(*element, *copy);
    return copy;
}

TElement *CopyElementByPropertyList(const TElement *element)
{
    TElement *copy = newOfSameClass(element);
    if (copy)
        copyByPropertyList(*element, *copy);
    return copy;
}

} // namespace pluvo
