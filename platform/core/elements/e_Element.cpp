#include "platform/core/elements/e_Element.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/text/TextHelpers.h"

#include <limits>

namespace pluvo {

namespace {
int g_passMark = 0;
} // namespace

int NewPassMark()
{
    // Counting down from -3 keeps marks apart from -1 (new), -2 (a nested
    // record in model files) and the non-negative IDs savers give; after the
    // lowest value it starts again.
    if (g_passMark >= -2 || g_passMark == std::numeric_limits<int>::min())
        g_passMark = -3;
    else
        --g_passMark;
    return g_passMark;
}

int CurrentPassMark()
{
    return g_passMark;
}

// ---------------------------------------------------------------- OwnerList

void OwnerList::add(TElement *owner)
{
    if (!m_list)
        m_list = new std::vector<TElement *>;
    m_list->push_back(owner);
}

void OwnerList::insert(int index, TElement *owner)
{
    if (!m_list)
        m_list = new std::vector<TElement *>;
    if (index < 0 || index > int(m_list->size()))
        index = int(m_list->size());
    m_list->insert(m_list->begin() + index, owner);
}

bool OwnerList::removeFirst(TElement *owner)
{
    if (!m_list)
        return false;
    for (auto it = m_list->begin(); it != m_list->end(); ++it)
        if (*it == owner) {
            m_list->erase(it);
            return true;
        }
    return false;
}

bool OwnerList::contains(const TElement *owner) const
{
    if (!m_list)
        return false;
    for (TElement *o : *m_list)
        if (o == owner)
            return true;
    return false;
}

void OwnerList::detachAll(TElement *self)
{
    if (!m_list)
        return;
    // Each owner's RemoveElement calls back RemoveOwner, which shrinks the
    // list; an owner that cannot detach (not a container) is dropped here so
    // the walk always ends.
    while (!m_list->empty()) {
        size_t before = m_list->size();
        TElement *owner = m_list->back();
        if (auto *entity = dynamic_cast<TEntity *>(owner))
            entity->RemoveElement(self);
        if (m_list->size() == before)
            m_list->pop_back();
    }
    delete m_list;
    m_list = nullptr;
}

namespace {
// The first owner passing the test; an envelope owner is looked through at
// the element it stands for.
template <typename Test> TElement *firstOwnerWhere(const OwnerList &owners, Test test)
{
    for (int i = 0; i < owners.count(); ++i) {
        TElement *o = owners.at(i);
        if (auto *env = dynamic_cast<TEnvelopeEntity *>(o))
            o = env->Owner();
        if (o && test(o))
            return o;
    }
    return nullptr;
}
} // namespace

TElement *FindOwnerClassIn(const OwnerList &owners, const ClassInfo &c)
{
    return firstOwnerWhere(owners, [&](TElement *o) { return o->InheritsFrom(c); });
}

TElement *FindOwnerNameIn(const OwnerList &owners, const QString &name)
{
    return firstOwnerWhere(owners, [&](TElement *o) { return o->GetName() == name; });
}

// ----------------------------------------------------------------- TElement

const ClassInfo &TElement::staticClass()
{
    static const ClassInfo *info = describeClass<TElement>("TElement", nullptr, "e_Element");
    return *info;
}
static const DefinedClass definedElementClass{&TElement::staticClass};

void TElement::declareProperties(PropertyTable<TElement> &t)
{
    t.add("ID", &Self::GetID, &Self::SetID).stored(false);
    t.add("Name", &Self::GetName, &Self::SetName).storedWhen(&Self::StoreName);
    t.readOnly("OwnersCount", &Self::OwnersCountProp);
    t.readOnly("Size", &Self::SizeProp);
    t.readOnly("WholeSize", &Self::GetWholeSize);
    t.readOnly("_ClassName", &Self::ClassNameProp);
}

TElement::~TElement()
{
    if (m_flags & FlagHasHandle)
        ElementHandles::release(this);
}

QString TElement::GetName() const
{
    return ClassName();
}

void TElement::SetName(const QString &) {}

int TElement::GetSize() const
{
    return int(classInfo().instanceSize);
}

int TElement::GetWholeSize()
{
    NewPassMark();
    return SumSizeUnmarked();
}

int TElement::SumSizeUnmarked()
{
    m_id = CurrentPassMark();
    return GetSize();
}

TElement *TElement::GetOwnerEntity(int) const
{
    return nullptr;
}
void TElement::PutOwner(int, TElement *) {}
void TElement::AddOwner(TElement *) {}
void TElement::RemoveOwner(TElement *) {}
bool TElement::IsMyOwner(const TElement *) const
{
    return false;
}
TElement *TElement::FindOwnerClass(const ClassInfo &) const
{
    return nullptr;
}
TElement *TElement::FindOwnerName(const QString &) const
{
    return nullptr;
}

TElement *TElement::FindClassInOwners(const ClassInfo &c)
{
    if (InheritsFrom(c))
        return this;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TElement *o = GetOwnerEntity(i))
            if (TElement *found = o->FindClassInOwners(c))
                return found;
    return nullptr;
}

TElement *TElement::FindClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner)
{
    if (InheritsFrom(c) && IsMyOwner(owner))
        return this;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TElement *o = GetOwnerEntity(i))
            if (TElement *found = o->FindClassWithOwnerInOwners(c, owner))
                return found;
    return nullptr;
}

TElement *TElement::FindFirstClassWithOwnerInOwners(const ClassInfo &c, const TElement *owner)
{
    if (InheritsFrom(c))
        return IsMyOwner(owner) ? this : nullptr;
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TElement *o = GetOwnerEntity(i))
            if (TElement *found = o->FindFirstClassWithOwnerInOwners(c, owner))
                return found;
    return nullptr;
}

bool TElement::IsPossibleToFree()
{
    int n = GetOwnersCount();
    if (n <= 1)
        return true;
    for (int i = 0; i < n; ++i) {
        auto *entity = dynamic_cast<TEntity *>(GetOwnerEntity(i));
        if (!entity || !entity->CanFreeElement(this))
            return false;
    }
    return true;
}

void TElement::ResetID()
{
    NewPassMark();
    ResetIDs();
}

void TElement::ResetIDs()
{
    m_id = CurrentPassMark();
}

TElement *TElement::CreateEnvelope()
{
    // Plain construction: the envelope's ID is 0, not -1.
    TElement *env = classInfo().create ? classInfo().create() : nullptr;
    if (!env)
        return nullptr;
    env->m_id = 0;
    env->SetName(QStringLiteral("Obálka: ") + GetName());
    return env;
}

void TElement::HandleMessage(TPluvoMessage *&, bool &) {}

bool TElement::HasPropertyByName(const QString &name) const
{
    return classInfo().propertyIndex(name) >= 0;
}

QString TElement::GetPropertyStringByName(const QString &name) const
{
    const PropInfo *p = classInfo().property(name);
    return p ? GetPropertyText(this, *p) : QString();
}

void TElement::SetPropertyStringByName(const QString &name, const QString &value)
{
    if (const PropInfo *p = classInfo().property(name))
        SetPropertyText(this, *p, value);
}

qint64 TElement::GetPropertyLongIntByName(const QString &name) const
{
    return TextToInt64(GetPropertyStringByName(name));
}

void TElement::SetPropertyLongIntByName(const QString &name, qint64 value)
{
    SetPropertyStringByName(name, QString::number(value));
}

int TElement::GetPropertyIntByName(const QString &name) const
{
    return int(GetPropertyLongIntByName(name));
}

void TElement::SetPropertyIntByName(const QString &name, int value)
{
    SetPropertyStringByName(name, QString::number(value));
}

bool TElement::GetPropertyBooleanByName(const QString &name) const
{
    return TextToBool(GetPropertyStringByName(name));
}

void TElement::SetPropertyBooleanByName(const QString &name, bool value)
{
    SetPropertyStringByName(name, BoolToText(value));
}

// ------------------------------------------------------------- TNameElement

PLUVO_DEFINE_CLASS_NOPROPS(TNameElement, TElement, "e_Element")

QString TNameElement::GetName() const
{
    return m_name.isEmpty() ? ClassName() : m_name;
}

int TNameElement::GetSize() const
{
    return TElement::GetSize() + int(m_name.size()) + 1;
}

// ------------------------------------------------------------ TOwnerElement

PLUVO_DEFINE_CLASS_NOPROPS(TOwnerElement, TNameElement, "e_Element")

PLUVO_DEFINE_CLASS_NOPROPS(TAliasElement, TOwnerElement, "e_Element")
PLUVO_DEFINE_CLASS_NOPROPS(TYouShallNotPass, TElement, "e_Element")

} // namespace pluvo
