#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/LesniStringList.h"
#include "forest/codelists/ForestCodes.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/sets/AsForestSet.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/ForestWalk.h"
#include "forest/model/sets/PropertyFit.h"
#include "forest/model/sets/PropertyNumbers.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/Host.h"

#include <QHash>
#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pluvo {

namespace {

// The recursive walks of the tree, up the owners and down the children,
// count their depth on this thread. Owner chains are short (a species sits
// some twenty owners below the unit header) and so is the tree below a
// unit; a walk deeper than this has met a cycle and ends with an error
// instead of overflowing the stack.
constexpr int kMaxWalkDepth = 512;
thread_local int t_ownerDepth = 0;
thread_local int t_childDepth = 0;
// A search upwards failed somewhere below the outermost call.
thread_local bool t_ownerSearchFailed = false;

// The error of a walk that met a cycle.
class TreeCycle : public EPluvoError {
public:
    using EPluvoError::EPluvoError;
};

class WalkDepth {
public:
    WalkDepth(int &depth, const char *cycle) : m_depth(depth)
    {
        if (++m_depth > kMaxWalkDepth) {
            --m_depth;
            throw TreeCycle(QString::fromUtf8(cycle));
        }
    }
    ~WalkDepth() { --m_depth; }
    WalkDepth(const WalkDepth &) = delete;
    WalkDepth &operator=(const WalkDepth &) = delete;

private:
    int &m_depth;
};

struct OwnerDepth : WalkDepth {
    OwnerDepth() : WalkDepth(t_ownerDepth, "Vlastníci prvku tvoří kruh.") {}
};

struct ChildDepth : WalkDepth {
    ChildDepth() : WalkDepth(t_childDepth, "Prvky tvoří kruh: prvek je součástí sám sebe.") {}
};

// One step of a walk down the children: walk() answers, guarded by the
// depth. The outermost step of the walk reports a cycle met below it, with
// the element it started from, and answers onCycle.
template <typename R, typename Walk> R walkDown(const TElement *start, R onCycle, Walk walk)
{
    const bool outermost = t_childDepth == 0;
    try {
        ChildDepth depth;
        return walk();
    } catch (const TreeCycle &cycle) {
        if (!outermost)
            throw;
        port::showError(cycle.message() + QStringLiteral(" (\"") + start->GetName() + QStringLiteral("\")"));
        return onCycle;
    }
}

// A test through the class table: the owner walks ask it once per level.
TObecnyLesniPrvek *asForest(TElement *e)
{
    return e && e->Is<TObecnyLesniPrvek>() ? static_cast<TObecnyLesniPrvek *>(e) : nullptr;
}

} // namespace

bool TextFitsProperty(const PropInfo &p, const QString &text)
{
    if (!p.hasSetter())
        return false;
    switch (p.kind) {
    case tkInteger: {
        bool ok = false;
        const qint64 n = WholeNumberOf(text, &ok);
        return ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
    }
    case tkInt64: {
        bool ok = false;
        WholeNumberOf(text, &ok);
        return ok;
    }
    case tkFloat: {
        if (forest::TrimText(text).isEmpty())
            return true;
        bool ok = false;
        ReadRealStrict(text, &ok);
        return ok;
    }
    case tkEnumeration: {
        bool complete = false;
        qint64 v = TextToInt64(text, &complete);
        if (!complete)
            v = p.enumInfo ? p.enumInfo->valueOf(text) : -1;
        return !p.enumInfo || (v >= 0 && v < p.enumInfo->names.size());
    }
    default:
        return true;
    }
}

int FirstDataPropertyIndex(const ClassInfo &c)
{
    static const int first = TOwnerEntity::staticClass().propertyCount();
    return c.inheritsFrom(TObecnyLesniPrvek::staticClass()) ? first : c.propertyCount();
}

// ------------------------------------------------------------ the class

PLUVO_DEFINE_CLASS(TObecnyLesniPrvek, TOwnerEntity, "e_ObecnyLesniPrvek")

void TObecnyLesniPrvek::declareProperties(PropertyTable<TObecnyLesniPrvek> &t)
{
    t.add("Puvodni_oznaceni", &Self::Puvodni_oznaceni, &Self::SetPuvodni_oznaceni);
    t.add("RId", &Self::RId, &Self::SetRId);
    t.add("Vazba", &Self::Vazba, &Self::SetVazba);
    t.add("BylEditovan", &Self::BylEditovan, &Self::SetBylEditovan);
    t.add("FFBylEditovan", &Self::BylEditovan, &Self::SetBylEditovan);
    t.readOnly("Ciselnik", &Self::CiselnikProp);
    t.readOnly("ciselPluvoOwnEnt", &Self::ciselPluvoProp);
    t.readOnly("BylNoveVytvoren", &Self::GetBylNoveVytvoren);
    t.readOnly("BylEditovanNeboNoveVytvorenRekurz", &Self::GetBylEditovanNeboNoveVytvorenRekurz);
    t.readOnly("MaSmazany", &Self::GetMaSmazany);
    t.readOnly("MaSmazanyRekurz", &Self::GetMaSmazanyRekurz);
    t.readOnly("LHCOwnEnt", &Self::LHCOwnEntProp);
    t.readOnly("LHC_KODOwnEnt", &Self::LHC_KODProp);
}

TObecnyLesniPrvek::TObecnyLesniPrvek() = default;

void *TObecnyLesniPrvek::operator new(std::size_t size)
{
    return kElementsInSlots ? ElementSlots::Allocate(size) : ::operator new(size);
}

void TObecnyLesniPrvek::operator delete(TObecnyLesniPrvek *element, std::destroying_delete_t tag)
{
    TElement::operator delete(element, tag);
}

void TObecnyLesniPrvek::operator delete(void *memory)
{
    ElementSlots::Release(memory);
}

void *TJakNacteno::operator new(std::size_t size)
{
    return kElementsInSlots ? ElementSlots::Allocate(size) : ::operator new(size);
}

void TJakNacteno::operator delete(void *memory)
{
    ElementSlots::Release(memory);
}

TObecnyLesniPrvek::~TObecnyLesniPrvek() = default;

void TObecnyLesniPrvek::SetBylEditovan(bool edited)
{
    m_bylEditovan = edited;
}

// ------------------------------------------------------------ placeholders

QStringList TObecnyLesniPrvek::ulozeneHodnoty() const
{
    const ClassInfo &c = classInfo();
    QStringList values;
    for (int i = FirstDataPropertyIndex(c); i < c.propertyCount(); ++i) {
        const PropInfo &p = *c.property(i);
        if (p.hasGetter() && p.hasSetter() && p.storedDeclared() && p.kind != tkClass)
            values.append(GetPropertyText(this, p));
    }
    return values;
}

void TObecnyLesniPrvek::OznacJakoZastupny()
{
    m_zastupny = std::make_unique<const QStringList>(ulozeneHodnoty());
}

bool TObecnyLesniPrvek::JeZastupny() const
{
    if (!m_zastupny)
        return false;
    return walkDown(this, false, [this] { return *m_zastupny == ulozeneHodnoty() && !drziSkutecnyPrvek(); });
}

bool TObecnyLesniPrvek::drziSkutecnyPrvek() const
{
    // The levels below hang in the sets among the children (a colour list or
    // another service child is no element of the plan).
    for (TElement *child : Children()) {
        auto *set = dynamic_cast<const TLesniMnozina *>(child);
        if (!set || !set->PredavaZapisyVys())
            continue;
        for (TElement *member : set->Children())
            if (auto *forest = asForest(member); forest && set->JeTypemProMnozinu(member) && !forest->JeZastupny())
                return true;
    }
    return false;
}

// ------------------------------------------------------------ data-source kind

TTypDatLHP TObecnyLesniPrvek::GetTypDatLHP()
{
    if (m_typDatLHP != NeniLHP)
        return m_typDatLHP;
    const OwnerList &owners = m_owners;
    if (!owners.count())
        return NeniLHP;
    // The kinds the owners store come first, then what the owners find.
    for (TElement *owner : owners)
        if (auto *forest = asForest(owner); forest && forest->m_typDatLHP != NeniLHP)
            return m_typDatLHP = forest->m_typDatLHP;
    try {
        OwnerDepth depth;
        for (TElement *owner : owners)
            if (auto *forest = asForest(owner))
                if (const TTypDatLHP kind = forest->GetTypDatLHP(); kind != NeniLHP)
                    return m_typDatLHP = kind;
    } catch (...) {
        // A cycle of owners knows no kind.
    }
    return NeniLHP;
}

// ------------------------------------------------------------ new, edited, deleted

bool TObecnyLesniPrvek::GetBylEditovanNeboNoveVytvorenRekurz() const
{
    try {
        ChildDepth depth;
        if ((m_bylEditovan || GetBylNoveVytvoren()) && !JeZastupny())
            return true;
        for (TElement *child : Children())
            if (auto *forest = asForest(child); forest && forest->GetBylEditovanNeboNoveVytvorenRekurz())
                return true;
        return false;
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Nepodařilo se zjistit, zda byl prvek \"") + GetName() +
                        QStringLiteral("\" změněn; uloží se celý. ") + ExceptionText(e));
        return true;
    }
}

void TObecnyLesniPrvek::NastavNebylEditovanVytvorRekurz()
{
    WalkPreOrder(this, [](TElement *e) {
        if (auto *forest = asForest(e))
            forest->m_bylEditovan = false;
    });
}

bool TObecnyLesniPrvek::GetMaSmazanyRekurz() const
{
    return walkDown(this, false, [this] {
        if (GetBylNoveVytvoren())
            return false;
        if (GetMaSmazany())
            return true;
        for (TElement *child : Children())
            if (auto *forest = asForest(child); forest && forest->GetMaSmazanyRekurz())
                return true;
        return false;
    });
}

// ------------------------------------------------------------ services

template <typename Ask> TElement *TObecnyLesniPrvek::askOwners(Ask ask) const
{
    const OwnerList &owners = m_owners;
    if (!owners.count())
        return nullptr;
    try {
        OwnerDepth depth;
        for (TElement *owner : owners)
            if (auto *forest = asForest(owner))
                if (TElement *answer = ask(forest))
                    return answer;
    } catch (...) {
        // A cycle of owners answers nothing.
    }
    return nullptr;
}

namespace {

// The last direct child of the class (none of the children of a set are of
// a service class, so a set looks only at what it holds beside its elements).
TElement *lastChildOfClass(const TEntity &entity, const ClassInfo &c)
{
    if (auto *set = dynamic_cast<const TLesniMnozina *>(&entity))
        return set->LastChildOfClass(c);
    const auto &children = entity.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (*it && (*it)->InheritsFrom(c))
            return *it;
    return nullptr;
}

TElement *lastChildNamed(const TEntity &entity, const QString &name)
{
    // The name lookup of a set is an index; the scan runs only when there is
    // a child of that name.
    if (!entity.FindElementName(name))
        return nullptr;
    const auto &children = entity.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (*it && (*it)->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return *it;
    return nullptr;
}

} // namespace

namespace {

// The facades elements found, kept while no element's owners changed (a
// facade is an element's child or an owner's, so only a change of owners
// changes the answer); the whole store is given up at the first change.
struct FoundFacades {
    quint64 epoch = 0;
    tciselnik *program = nullptr;
    QHash<const TObecnyLesniPrvek *, tciselnik *> byElement;
};

FoundFacades &foundFacades()
{
    static FoundFacades found;
    const quint64 epoch = OwnershipEpoch();
    tciselnik *program = ProgramCiselnik();
    if (found.epoch != epoch || found.program != program) {
        found.byElement.clear();
        found.epoch = epoch;
        found.program = program;
    }
    return found;
}

} // namespace

tciselnik *TObecnyLesniPrvek::GetCiselnik()
{
    const quint64 epoch = OwnershipEpoch();
    if (auto it = foundFacades().byElement.constFind(this); it != foundFacades().byElement.cend())
        return it.value();
    tciselnik *program = ProgramCiselnik();
    tciselnik *answer = static_cast<tciselnik *>(lastChildOfClass(*this, tciselnik::staticClass()));
    if (!answer) {
        // An owner that knows no facade of its own answers the program-wide
        // one; the next owner may know better.
        TElement *found = askOwners([program](TObecnyLesniPrvek *owner) -> TElement * {
            tciselnik *ownerAnswer = owner->GetCiselnik();
            return ownerAnswer == program ? nullptr : ownerAnswer;
        });
        answer = found ? static_cast<tciselnik *>(found) : program;
    }
    // Finding it may have made elements (a unit makes its facade on first
    // use): the answer is kept only when nothing moved meanwhile.
    if (OwnershipEpoch() == epoch)
        foundFacades().byElement.insert(this, answer);
    return answer;
}

TOwnerEntity *TObecnyLesniPrvek::GetciselPluvoOwnEnt()
{
    if (auto *own = dynamic_cast<TOwnerEntity *>(lastChildNamed(*this, QStringLiteral("CiselPluvo"))))
        return own;
    return static_cast<TOwnerEntity *>(
        askOwners([](TObecnyLesniPrvek *owner) { return owner->GetciselPluvoOwnEnt(); }));
}

TOwnerEntity *TObecnyLesniPrvek::GetLHCOwnEnt()
{
    if (auto *own = dynamic_cast<TOwnerEntity *>(lastChildNamed(*this, QStringLiteral("TLHC"))))
        return own;
    // The first owner that knows a header answers (a later owner that knows
    // none does not hide it).
    return static_cast<TOwnerEntity *>(
        askOwners([](TObecnyLesniPrvek *owner) { return owner->GetLHCOwnEnt(); }));
}

TLesniStringListElement *TObecnyLesniPrvek::GetSeznamExportStandard()
{
    if (auto *own = dynamic_cast<TLesniStringListElement *>(lastChildNamed(*this, QStringLiteral("SeznamExportStandard"))))
        return own;
    return static_cast<TLesniStringListElement *>(
        askOwners([](TObecnyLesniPrvek *owner) { return owner->GetSeznamExportStandard(); }));
}

int TObecnyLesniPrvek::GetLHC_KOD()
{
    TOwnerEntity *header = GetLHCOwnEnt();
    if (!header || !header->HasPropertyByName(QStringLiteral("LHC_KOD")))
        return -1;
    return header->GetPropertyIntByName(QStringLiteral("LHC_KOD"));
}

QString TObecnyLesniPrvek::CodeListMarker(const QString &) const
{
    return {};
}

// ------------------------------------------------------------ searching by class

TElement *TObecnyLesniPrvek::OwnerTypu(const ClassInfo &c) const
{
    const bool outermost = t_ownerDepth == 0;
    TElement *found = nullptr;
    try {
        found = ownerOfClass(c);
    } catch (...) {
        t_ownerSearchFailed = true;
    }
    if (outermost && t_ownerSearchFailed) {
        t_ownerSearchFailed = false;
        port::showMessage(QStringLiteral("cau LesniPrvek.OwnerTypu je divny"));
        return nullptr;
    }
    return found;
}

TElement *TObecnyLesniPrvek::ownerOfClass(const ClassInfo &c) const
{
    const OwnerList &owners = m_owners;
    if (!owners.count())
        return nullptr;
    for (TElement *owner : owners)
        if (owner && owner->InheritsFrom(c))
            return owner;
    OwnerDepth depth;
    for (TElement *owner : owners)
        if (auto *forest = asForest(owner))
            if (TElement *found = forest->OwnerTypu(c))
                return found;
    return nullptr;
}

TLesniMnozina *TObecnyLesniPrvek::OwnerLesniMnozina() const
{
    return OwnerTypu<TLesniMnozina>();
}

TElement *TObecnyLesniPrvek::prvniPrvekTypu(const ClassInfo &c) const
{
    return walkDown(this, static_cast<TElement *>(nullptr), [this, &c]() -> TElement * {
        for (TElement *child : Children())
            if (child && child->InheritsFrom(c))
                return child;
        for (TElement *child : Children())
            if (auto *forest = asForest(child))
                if (TElement *found = forest->prvniPrvekTypu(c))
                    return found;
        return nullptr;
    });
}

// ------------------------------------------------------------ freeing

void TObecnyLesniPrvek::SmazEntityTridy(const ClassInfo &c)
{
    for (int i = GetCount() - 1; i >= 0; --i)
        if (i < GetCount() && Children()[size_t(i)] && Children()[size_t(i)]->InheritsFrom(c))
            FreeElementIndex(i);
}

namespace {

void freeClassBelow(TEntity *entity, const ClassInfo &c, QSet<const TEntity *> &path)
{
    if (path.contains(entity))
        return;
    path.insert(entity);
    for (int i = entity->GetCount() - 1; i >= 0; --i)
        if (i < entity->GetCount() && entity->Children()[size_t(i)] &&
            entity->Children()[size_t(i)]->InheritsFrom(c))
            entity->FreeElementIndex(i);
    for (int i = 0; i < entity->GetCount(); ++i)
        if (auto *sub = dynamic_cast<TEntity *>(entity->Children()[size_t(i)]))
            freeClassBelow(sub, c, path);
    path.remove(entity);
}

} // namespace

void TObecnyLesniPrvek::SmazEntityTridyRekursivne(const ClassInfo &c)
{
    QSet<const TEntity *> path;
    freeClassBelow(this, c, path);
}

void TObecnyLesniPrvek::VsechnoSmaz()
{
    walkDown(this, 0, [this] {
        while (GetCount() > 0) {
            const int last = GetCount() - 1;
            if (auto *forest = asForest(Children()[size_t(last)]))
                forest->VsechnoSmaz();
            FreeElementIndex(last);
        }
        return 0;
    });
}

// ------------------------------------------------------------ walks by property name

bool PropertyNumberWithoutText(const TElement *e, const PropInfo &p, double &value)
{
    try {
        switch (p.kind) {
        case tkInteger:
            // Its text is the value as a 32-bit number.
            if (!p.ordinalGetter)
                return false;
            value = double(qint32(p.ordinalGetter(e)));
            return true;
        case tkInt64:
            if (!p.ordinalGetter)
                return false;
            value = double(p.ordinalGetter(e));
            return true;
        case tkFloat:
            if (!p.getter)
                return false;
            value = p.getter(e).real;
            return std::isfinite(value);
        default:
            return false;
        }
    } catch (...) {
        return false;
    }
}

namespace {

// A property name kept for the thread's run, with the property each class
// publishes under it (none when it publishes none). Totals read the same few
// dozen names on element after element, over the same few classes, and a
// class's properties are fixed once it is registered: each class is asked
// once per name, also when it has no such property (which the reflection's
// memo by the name's address keeps no answer for).
struct KeptName {
    QString name;
    std::vector<std::pair<const ClassInfo *, const PropInfo *>> byClass;

    const PropInfo *propertyOf(const ClassInfo &c)
    {
        for (const auto &[known, property] : byClass)
            if (known == &c)
                return property;
        const PropInfo *property = c.property(name);
        byClass.emplace_back(&c, property);
        return property;
    }
};

// The kept names of the thread, by their texts. A getter totals over a name
// it gives as the same literal every time: a slot chosen by the address of
// the name's characters remembers the name last met there, taken when the
// characters there still read as that name, so that the name is not hashed
// for every total. Names are kept as copies of their own: a text over
// characters of the caller's (a raw-data text) may be rewritten in place.
class KeptNames {
public:
    std::shared_ptr<KeptName> find(const QString &name)
    {
        Recent &recent = m_recent[(quintptr(name.constData()) >> 1) % kRecentSlots];
        if (recent.kept && recent.at == name.constData() && recent.kept->name == name)
            return recent.kept;
        auto it = m_byText.constFind(name);
        if (it == m_byText.cend()) {
            // A thread that has kept many more names than totals use (names
            // made up by scripts) starts again; a name being read keeps its
            // record while it is read.
            constexpr qsizetype kMostKeptNames = 4096;
            if (m_byText.size() >= kMostKeptNames) {
                m_byText.clear();
                for (Recent &r : m_recent)
                    r = Recent();
            }
            auto kept = std::make_shared<KeptName>();
            kept->name = QString(name.constData(), name.size());
            it = m_byText.insert(kept->name, std::move(kept));
        }
        recent.at = name.constData();
        recent.kept = it.value();
        return recent.kept;
    }

private:
    struct Recent {
        const QChar *at = nullptr;
        std::shared_ptr<KeptName> kept;
    };
    static constexpr size_t kRecentSlots = 64;
    QHash<QString, std::shared_ptr<KeptName>> m_byText;
    Recent m_recent[kRecentSlots];
};

KeptNames &keptNames()
{
    thread_local KeptNames kept;
    return kept;
}

} // namespace

QString KeptPropertyName(const QString &name)
{
    return keptNames().find(name)->name;
}

namespace {

// Whether the tree is as it was when the counts were taken: no element
// gained or lost an owner, ended or changed places, nothing numbered was
// freed.
struct TreeShape {
    quint64 owners = OwnershipEpoch();
    quint64 released = ElementHandles::releaseCount();
    bool unchanged() const { return owners == OwnershipEpoch() && released == ElementHandles::releaseCount(); }
    bool operator==(const TreeShape &) const = default;
};

// The elements of a subtree in walk order, each with the index of its class
// among the subtree's classes.
struct WalkedSubtree {
    std::vector<const ClassInfo *> classes;
    std::vector<TElement *> elements;
    std::vector<quint8> classOf;
};

// The subtrees walked by totals, kept by their roots (subtrees of forest
// elements only, which list their owners): the totals of a level
// are read one after another (a dozen names), each over the same subtree, so
// a total read again goes through the kept elements instead of the tree,
// and a subtree with no class that publishes the name answers at once. A
// subtree is kept only from a walk during which the tree kept its shape and
// read only while it still has it: no address in it is used after the tree
// changed.
class KeptSubtrees {
public:
    std::shared_ptr<const WalkedSubtree> find(const TElement *root)
    {
        if (!(m_shape == TreeShape())) {
            clear();
            return nullptr;
        }
        return m_byRoot.value(root);
    }
    void keep(const TElement *root, const TreeShape &walkedAt, std::shared_ptr<const WalkedSubtree> subtree)
    {
        if (!walkedAt.unchanged())
            return;
        if (!(m_shape == walkedAt))
            clear();
        m_shape = walkedAt;
        // Scripts may total over a whole plan, root after root: the kept
        // subtrees start again rather than grow without end.
        constexpr size_t kMostKeptElements = size_t(1) << 21;
        if (m_elements + subtree->elements.size() > kMostKeptElements)
            clear();
        m_elements += subtree->elements.size();
        m_byRoot.insert(root, std::move(subtree));
    }

private:
    void clear()
    {
        m_byRoot.clear();
        m_elements = 0;
    }

    TreeShape m_shape;
    size_t m_elements = 0;
    QHash<const TElement *, std::shared_ptr<const WalkedSubtree>> m_byRoot;
};

KeptSubtrees &keptSubtrees()
{
    thread_local KeptSubtrees kept;
    return kept;
}

// The number an element adds to a total: its value, else its text read as
// a number; a text that reads as none is an error.
double summedNumber(const TElement *e, const PropInfo &p)
{
    double value = 0.0;
    if (PropertyNumberWithoutText(e, p, value))
        return value;
    const QString text = GetPropertyText(e, p);
    bool ok = false;
    value = ReadRealStrict(text, &ok);
    if (!ok)
        throw EPluvoError(QStringLiteral("\"") + text + QStringLiteral("\" není platné číslo."));
    return value;
}

// Visits the elements of a kept subtree in walk order (those of the classes
// answered true); false when a visit changed the tree: the caller walks then.
template <typename OfClass, typename Visit>
bool visitKept(const WalkedSubtree &subtree, OfClass &&ofClass, Visit &&visit)
{
    const TreeShape shape;
    for (size_t i = 0; i < subtree.elements.size(); ++i) {
        if (!ofClass(subtree.classOf[i]))
            continue;
        if (!shape.unchanged())
            return false;
        visit(subtree.elements[i], subtree.classOf[i]);
    }
    return shape.unchanged();
}

// The total over a kept subtree, adding the same numbers in the same order
// as the walk; none when a read changed the tree.
std::optional<double> keptTotal(const WalkedSubtree &subtree, KeptName &name)
{
    QVarLengthArray<const PropInfo *, 16> properties;
    bool any = false;
    for (const ClassInfo *c : subtree.classes) {
        properties.append(name.propertyOf(*c));
        any = any || properties.back();
    }
    double sum = 0.0;
    if (!any)
        return sum;
    if (!visitKept(
            subtree, [&](quint8 c) { return properties[c] != nullptr; },
            [&](TElement *e, quint8 c) { sum += summedNumber(e, *properties[c]); }))
        return std::nullopt;
    return sum;
}

} // namespace

int TObecnyLesniPrvek::SumaPodleProperty(const QString &property)
{
    const std::shared_ptr<KeptName> name = keptNames().find(property);
    if (const std::shared_ptr<const WalkedSubtree> kept = keptSubtrees().find(this))
        if (const std::optional<double> sum = keptTotal(*kept, *name))
            return int(RoundHalfEvenToInt(*sum));
    const TreeShape walkedAt;
    // On the stack while the walk goes: most totals are read on rows, whose
    // subtree is the row alone and is not kept.
    QVarLengthArray<const ClassInfo *, 8> classes;
    QVarLengthArray<TElement *, 8> elements;
    QVarLengthArray<quint8, 8> classOf;
    bool keepable = true;
    double sum = 0.0;
    // A subtree holds elements of a few classes, met in runs (the rows of a
    // set): each class's property is looked up by name once per walk, and
    // the last class's answer is at hand.
    QVarLengthArray<const PropInfo *, 8> perClass;
    const ClassInfo *lastClass = nullptr;
    const PropInfo *lastProperty = nullptr;
    quint8 lastIndex = 0;
    WalkPreOrder(this, [&](TElement *e) {
        const ClassInfo *c = &e->classInfo();
        if (c != lastClass) {
            auto known = std::find(classes.begin(), classes.end(), c);
            if (known == classes.end()) {
                classes.append(c);
                perClass.append(name->propertyOf(*c));
                known = classes.end() - 1;
            }
            const qsizetype index = known - classes.begin();
            keepable = keepable && index <= std::numeric_limits<quint8>::max();
            lastClass = c;
            lastProperty = perClass[index];
            lastIndex = quint8(index);
        }
        // Only forest elements are kept: their coming and going moves the
        // counts through their owner lists.
        keepable = keepable && e->KeepsOwnersList() && asForest(e);
        elements.append(e);
        classOf.append(lastIndex);
        if (const PropInfo *p = lastProperty)
            sum += summedNumber(e, *p);
    });
    // An element without children is walked as fast as it is looked up (and
    // its end, when nothing owns it, moves no count).
    if (keepable && elements.size() > 1) {
        auto walked = std::make_shared<WalkedSubtree>();
        walked->classes.assign(classes.begin(), classes.end());
        walked->elements.assign(elements.begin(), elements.end());
        walked->classOf.assign(classOf.begin(), classOf.end());
        keptSubtrees().keep(this, walkedAt, std::move(walked));
    }
    return int(RoundHalfEvenToInt(sum));
}

QString TObecnyLesniPrvek::SumRetezecPodleProperty(const QString &property, const QString &separator)
{
    QString collected;
    bool first = true;
    auto join = [&](TElement *e) {
        if (!e->HasPropertyByName(property))
            return;
        const QString value = e->GetPropertyStringByName(property);
        if (first) {
            collected = value;
            first = false;
            return;
        }
        if (!(separator + collected + separator).contains(separator + value + separator))
            collected += separator + value;
    };
    // The subtree kept by the totals read just before (the texts are read
    // after them); each element answers for itself whether it has the name.
    if (const std::shared_ptr<const WalkedSubtree> kept = keptSubtrees().find(this)) {
        if (visitKept(*kept, [](quint8) { return true; }, [&](TElement *e, quint8) { join(e); }))
            return collected;
        collected.clear();
        first = true;
    }
    WalkPreOrder(this, join);
    return collected;
}

TIntegerListElement *TObecnyLesniPrvek::SeznamHodnotTypu(const QString &property)
{
    auto *list = new TIntegerListElement;
    WalkPreOrder(this, [&](TElement *e) {
        if (e == list || !e->HasPropertyByName(property))
            return;
        const qint32 value = qint32(e->GetPropertyLongIntByName(property));
        if (list->ValueExists(value))
            return;
        list->AddInteger(value);
        list->Children().back()->SetName(e->GetPropertyStringByName(property));
    });
    AddElement(list);
    return list;
}

void TObecnyLesniPrvek::nastavAktualniNaPrvni()
{
    WalkPreOrder(this, [](TElement *e) {
        if (auto *set = AsForestSet(e); set && set->GetCount() > 0)
            set->SetAktualniPrvek(set->Get(0));
    });
}

// ------------------------------------------------------------ copying and filling

TObecnyLesniPrvek *TObecnyLesniPrvek::KopieElementu() const
{
    auto *copy = asForest(CopyElement(this));
    if (!copy)
        return nullptr;
    if (GetVlastnostiMN()) {
        copy->VlastnostiMNCreate();
        const auto &props = classInfo().properties();
        for (int i = FirstDataPropertyIndex(classInfo()); i < int(props.size()); ++i)
            copy->SetBarva(props[size_t(i)]->name, GetBarva(props[size_t(i)]->name));
    }
    copy->SetRId(-1);
    copy->SetVazba(-1);
    copy->SetPuvodni_oznaceni(kNovyPrvek);
    return copy;
}

void TObecnyLesniPrvek::NactiProperty(TStringListElement *list, Tcestin encoding)
{
    if (!list)
        return;
    // Each name is looked up once as it is and once with "_XML": a plan
    // file's element hands over tens of attributes.
    const ClassInfo &info = classInfo();
    for (int i = 0; i < list->GetCount(); ++i) {
        const QString name = list->GetNameAtIndex(i);
        QString target = name + QStringLiteral("_XML");
        const PropInfo *prop = info.property(target);
        if (!prop) {
            target = name;
            prop = info.property(target);
            if (!prop)
                continue;
        }
        QString value = list->GetString(i);
        if (encoding == mojeUTF8)
            value = QString::fromUtf8(bde::codepage::encode(value, bde::codepage::kWindows1250));
        else if (encoding != mojeAnsi)
            continue;
        if (TextFitsProperty(*prop, value)) {
            SetPropertyText(this, *prop, value);
            continue;
        }
        const QString where = HasPropertyByName(QStringLiteral("CeleOznaceni"))
                                  ? QStringLiteral(" prvku označení \"") +
                                        GetPropertyStringByName(QStringLiteral("CeleOznaceni"))
                                  : QStringLiteral(" prvku jménem \"") + GetName();
        port::showMessage(QStringLiteral("Do vlastnosti \"") + target + QStringLiteral("\"") + where +
                          QStringLiteral("\" nejde načíst hodnota \"") + value + QStringLiteral("\"."));
    }
}

// ------------------------------------------------------------ module helpers

void PridejDoSeznamuKdyzNeni(QStringList &list, const QString &text)
{
    if (!list.contains(text))
        list << text;
}

void PridejJmenoAHodnotuKdyzNeni(QStringList &list, const QString &name, const QString &value)
{
    const QString padded = name.rightJustified(3, QLatin1Char(' '));
    for (const QString &line : list)
        if (line.section(QLatin1Char('='), 0, 0) == padded)
            return;
    list << padded + QLatin1Char('=') + value;
}

void NazvyNaVelkaPismenaRekurz(TEntity *entity)
{
    if (!entity)
        return;
    WalkPreOrder(entity, [entity](TElement *e) {
        if (e != entity)
            e->SetName(e->GetName().toUpper());
    });
}

TStringListElement *StringListNaElement(const QStringList *list)
{
    if (!list)
        return nullptr;
    auto *element = new TStringListElement;
    for (const QString &text : *list)
        element->AddNameString(text, text);
    return element;
}

QString TypZmenyNaText(TTypZmeny change)
{
    switch (change) {
    case bylNoveZaveden:
        return QStringLiteral("bylNoveZaveden");
    case BudeSmazan1:
        return QStringLiteral("BudeSmazan");
    default:
        return QStringLiteral("nezmenilse");
    }
}

TTypZmeny TextNaTypZmeny(const QString &text)
{
    const QString lower = text.toLower();
    if (lower == QStringLiteral("nezmenilse"))
        return nezmenilse;
    if (lower == QStringLiteral("bylnovezaveden"))
        return bylNoveZaveden;
    if (lower == QStringLiteral("budesmazan"))
        return BudeSmazan1;
    port::showMessage(QStringLiteral("Neznám typZmeny =\"") + text + QStringLiteral("\""));
    return nezmenilse;
}

TJazyk TextNaJazyk(const QString &text)
{
    const QString upper = text.toUpper();
    if (upper == QStringLiteral("CESKY"))
        return cesky;
    if (upper == QStringLiteral("NEMECKY"))
        return nemecky;
    if (upper == QStringLiteral("ANGLICKY"))
        return anglicky1;
    if (upper == QStringLiteral("RAKOUSKO"))
        return Rakousko;
    port::showMessage(QStringLiteral("String \"") + text + QStringLiteral("\" není názvem jazyka."));
    return cesky;
}

// ------------------------------------------------------------ colours of a forest element

namespace {

ColourList::Maker s_colourListMaker = nullptr;

} // namespace

void ColourList::InstallMaker(Maker maker)
{
    s_colourListMaker = maker;
}

TLesniMnozina *ColourList::Make()
{
    return s_colourListMaker();
}

ColourList *TObecnyLesniPrvek::colourList() const
{
    if (TLesniMnozina *list = m_vlastnostiMN.get())
        return list->SeznamBarev();
    // Most elements have no list and no children at all: nothing to search
    // by name (asked for every colour a computation tests).
    if (Children().empty())
        return nullptr;
    // A list read back from a model file is found by its name.
    auto *set = dynamic_cast<TLesniMnozina *>(FindElementName(QStringLiteral("TVlastnostiMN")));
    ColourList *list = set ? set->SeznamBarev() : nullptr;
    m_vlastnostiMN = list ? set : nullptr;
    return list;
}

TVlastnostiMN *TObecnyLesniPrvek::GetVlastnostiMN() const
{
    ColourList *list = colourList();
    return list ? list->AsVlastnostiMN() : nullptr;
}

void TObecnyLesniPrvek::VlastnostiMNCreate()
{
    QStringList names;
    const auto &props = classInfo().properties();
    for (int i = FirstDataPropertyIndex(classInfo()); i < int(props.size()); ++i)
        names << props[size_t(i)]->name;
    createColourList(names);
}

void TObecnyLesniPrvek::createColourList(const QStringList &properties)
{
    if (colourList())
        port::showMessage(QStringLiteral("Pozor, Vlastnosti už jsou vytvořené"));
    TLesniMnozina *set = ColourList::Make();
    m_vlastnostiMN = set;
    // Appended as a plain child: a set takes it beside its elements.
    InsertElement(GetCount(), set);
    ColourList *list = set->SeznamBarev();
    for (const QString &name : properties)
        list->PridejPolozku(name);
}

void TObecnyLesniPrvek::appendNatureProtectionColours()
{
    ColourList *list = colourList();
    if (!list) {
        port::showMessage(QStringLiteral("Pozor, vlastnosti nejdou doplnit, protože jsou nil"));
        return;
    }
    for (const char *name : {"EVL_KOD", "PO_KOD", "CHKO_KOD", "CHKO_Z_KOD", "NP_KOD", "NP_Z_KOD_2020",
                             "NPP_KOD", "NPR_KOD", "PP_KOD", "PR_KOD", "SCHU_KOD", "MNG_REZIM"})
        list->PridejPolozku(QString::fromLatin1(name));
}

void TObecnyLesniPrvek::VlastnostiMNCreateKdyzNejsou()
{
    if (!colourList())
        VlastnostiMNCreate();
}

TColor TObecnyLesniPrvek::GetBarva(const QString &property) const
{
    ColourList *list = colourList();
    return list ? list->Barva(property) : cl3DLight;
}

void TObecnyLesniPrvek::SetBarva(const QString &property, TColor colour)
{
    if (ColourList *list = colourList())
        list->SetBarva(property, colour);
}

int TObecnyLesniPrvek::GetChyba(const QString &property) const
{
    ColourList *list = colourList();
    return list ? list->Chyba(property) : 0;
}

void TObecnyLesniPrvek::SetChyba(const QString &property, int error)
{
    if (ColourList *list = colourList())
        list->SetChyba(property, error);
}

bool TObecnyLesniPrvek::MaModrouBarvu() const
{
    ColourList *list = colourList();
    return list && list->MaModrou();
}

void TObecnyLesniPrvek::smazModrouBarvu()
{
    if (ColourList *list = colourList())
        list->dejVsechyBarvyBile();
}

} // namespace pluvo
