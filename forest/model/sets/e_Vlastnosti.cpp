#include "forest/model/sets/e_Vlastnosti.h"

#include "platform/port/ui/Host.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <utility>

namespace pluvo {

bool NeznamaBarvaJakoNula = false;

namespace {

void reportOddColour()
{
    port::showMessage(QStringLiteral("To je ale divná barva políčka."));
}

// The colour lists whose entries a save is writing from the values (marked
// FlagHeldWrite): the stand-in the entries are written through and the
// file index of the first. Kept aside rather than in every list; a save
// has one list, or a few nested, being written at a time.
struct HeldWriteOfList {
    const TElement *list = nullptr;
    WeakRef<TElement> standIn;
    int first = 0;
};

std::vector<HeldWriteOfList> &heldWrites()
{
    static std::vector<HeldWriteOfList> writes;
    return writes;
}

const HeldWriteOfList *heldWriteOf(const TElement *list)
{
    if (!(list->flags() & TElement::FlagHeldWrite))
        return nullptr;
    const auto &writes = heldWrites();
    for (auto it = writes.rbegin(); it != writes.rend(); ++it)
        if (it->list == list)
            return &*it;
    return nullptr;
}

void forgetHeldWrite(const TElement *list)
{
    auto &writes = heldWrites();
    writes.erase(std::remove_if(writes.begin(), writes.end(),
                                [list](const HeldWriteOfList &w) { return w.list == list; }),
                 writes.end());
}

} // namespace

int KodZBarvy(TColor colour)
{
    switch (colour) {
    case clInfoBk:
        return 0;
    case clWhite:
        return 1;
    case clYellow:
        return 2;
    case clAqua:
        return 5;
    case clFuchsia:
        return 42;
    default:
        return NeznamaBarvaJakoNula ? 0 : -1;
    }
}

TColor BarvaZKodu(int code)
{
    switch (code) {
    case 0:
        return clInfoBk;
    case 1:
        return clWhite;
    case 2:
        return clYellow;
    case 5:
        return clAqua;
    case 42:
        return clFuchsia;
    case -1:
        return cl3DLight;
    default:
        return clBlack;
    }
}

bool JeModraBarva(TColor colour)
{
    switch (colour) {
    case clAqua:
    case clFuchsia:
        return true;
    case clYellow:
    case clWhite:
    case cl3DLight:
    case clInfoBk:
        return false;
    default:
        reportOddColour();
        return false;
    }
}

bool JeBarvaKPrepoctu(TColor colour)
{
    switch (colour) {
    case clInfoBk:
    case clYellow:
    case clWhite:
        return true;
    case clAqua:
    case clFuchsia:
    case cl3DLight:
        return false;
    default:
        reportOddColour();
        return false;
    }
}

// ------------------------------------------------------------ TVlastnosti

PLUVO_DEFINE_CLASS(TVlastnosti, TOwnerEntity, "e_ObecnyLesniPrvek")

void TVlastnosti::declareProperties(PropertyTable<TVlastnosti> &t)
{
    t.add("UklBarva", &Self::UklBarva, &Self::SetUklBarva);
    t.readOnly("barva_cis", &Self::barva_cis);
}

// ------------------------------------------------------------ ColourNames

// The entry names of colour lists that keep their entries as values. Each
// node adds one name to the names of its parent, and a list holds the node
// of its last entry, so lists with the same names in the same order share
// one chain. Nodes live as long as the program: there are as many as
// distinct name sequences met (a few per level class).
class ColourNames {
public:
    static const ColourNames *root()
    {
        static ColourNames names;
        return &names;
    }
    // The node of these names and one more.
    const ColourNames *with(const QString &name) const
    {
        if (m_next.size() <= kSearchedInOrder) {
            for (const auto &next : m_next)
                if (next->m_name == name)
                    return next.get();
        } else if (ColourNames *next = m_nextByName.value(name)) {
            return next;
        }
        auto next = std::make_unique<ColourNames>();
        next->m_parent = this;
        next->m_name = name;
        next->m_count = m_count + 1;
        next->m_first = m_parent ? m_first : next.get();
        next->m_first->m_longest = std::max(next->m_first->m_longest, next->m_count);
        ColourNames *made = next.get();
        m_next.push_back(std::move(next));
        if (m_next.size() > kSearchedInOrder) {
            if (m_nextByName.isEmpty())
                for (const auto &n : m_next)
                    m_nextByName.insert(n->m_name, n.get());
            else
                m_nextByName.insert(name, made);
        }
        return made;
    }
    int count() const { return m_count; }
    // The most names a chain through this one's first name has had: what
    // a list starting so will likely have.
    int expectedCount() const { return m_first ? m_first->m_longest : 0; }
    // The node of the entry at that position (this one is the last).
    const ColourNames *node(int index) const { return chain()[size_t(index)]; }
    const QString &name() const { return m_name; }
    // The name from that position on, kept once.
    const QString &designation(int cut) const
    {
        if (m_cut != cut) {
            m_designation = m_name.mid(cut);
            m_cut = cut;
        }
        return m_designation;
    }
    // The first entry of that name, letter case ignored; -1 when none.
    int find(const QString &name) const
    {
        const auto &all = chain();
        for (int i = 0; i < int(all.size()); ++i)
            if (all[size_t(i)]->m_name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

private:
    static constexpr size_t kSearchedInOrder = 8;
    const std::vector<const ColourNames *> &chain() const
    {
        if (int(m_chain.size()) != m_count) {
            m_chain.assign(size_t(m_count), nullptr);
            const ColourNames *n = this;
            for (int i = m_count - 1; i >= 0; --i, n = n->m_parent)
                m_chain[size_t(i)] = n;
        }
        return m_chain;
    }

    const ColourNames *m_parent = nullptr;
    ColourNames *m_first = nullptr; // the node of the first name
    QString m_name;
    int m_count = 0;
    int m_longest = 0; // on the nodes of a first name
    mutable std::vector<std::unique_ptr<ColourNames>> m_next;
    mutable QHash<QString, ColourNames *> m_nextByName; // once there are many
    mutable std::vector<const ColourNames *> m_chain;   // made when asked
    mutable QString m_designation;
    mutable int m_cut = -1;
};

// ------------------------------------------------------------ TVlastnostiMN

PLUVO_DEFINE_CLASS_NOPROPS(TVlastnostiMN, TLesniMnozina, "e_ObecnyLesniPrvek")

// The base makes its elements' colour lists through this maker.
[[maybe_unused]] const bool kColourListMakerInstalled =
    (ColourList::InstallMaker([]() -> TLesniMnozina * { return new TVlastnostiMN; }), true);

TVlastnostiMN::TVlastnostiMN()
{
    SetElementClass(&TVlastnosti::staticClass());
    SetPredponaName(QStringLiteral("VLAS"));
}

TVlastnostiMN::~TVlastnostiMN()
{
    EndHeldWrite();
    dropHeldChildren();
}

void TVlastnostiMN::beforeFree()
{
    dropHeldChildren();
    TLesniMnozina::beforeFree();
}

void TVlastnostiMN::FreeAll()
{
    dropHeldChildren();
    TLesniMnozina::FreeAll();
}

void TVlastnostiMN::DropHeldChildren()
{
    setFlag(FlagHeldChildren, false);
    m_names = nullptr;
    m_colours = {};
    m_errors = {};
    m_current = -1;
    m_oldNameIsCurrent = false;
}

bool TVlastnostiMN::holdValues()
{
    if (DrziHodnoty())
        return true;
    // Only an empty list with no current element: the values stand for
    // the whole list.
    if (!m_elements.empty() || AktualniPrvek() || NechavatJenJedenPrvek())
        return false;
    m_names = ColourNames::root();
    m_current = -1;
    m_oldNameIsCurrent = false;
    setFlag(FlagHeldChildren, true);
    return true;
}

QString TVlastnostiMN::heldDesignation(int slot) const
{
    if (slot < 0)
        return NoCurrentName();
    return m_names->node(slot)->designation(predpona().size() + 1);
}

void TVlastnostiMN::setHeldCurrent(int slot)
{
    jmenoStarehoPrvku() = heldDesignation(m_current);
    m_oldNameIsCurrent = false;
    m_current = slot;
}

void TVlastnostiMN::appendHeld(const ColourNames *names, TColor colour)
{
    m_names = names;
    if (m_colours.empty())
        m_colours.reserve(size_t(names->expectedCount()));
    m_colours.push_back(colour);
    if (!m_errors.empty())
        m_errors.push_back(0);
    // Added to a set, an element becomes current twice over: the old name
    // is then its own designation.
    m_current = names->count() - 1;
    m_oldNameIsCurrent = true;
}

int TVlastnostiMN::chooseHeld(const QString &property)
{
    const int slot = m_names->find(predpona() + QLatin1Char(' ') + property.toUpper());
    setHeldCurrent(slot);
    return slot;
}

void TVlastnostiMN::PridejPolozku(const QString &designation)
{
    if (!holdValues()) {
        SetNovyPrvek(designation);
        return;
    }
    const QString name = predpona() + QLatin1Char(' ') + designation;
    if (m_names->find(name) >= 0) {
        setHeldCurrent(-1); // a name the list has: no entry is current
        return;
    }
    appendHeld(m_names->with(name), clInfoBk);
}

int TVlastnostiMN::TakeChildRecord(const HeldRecord &record)
{
    static const PropInfo *const nameProp = TVlastnosti::staticClass().property(QStringLiteral("Name"));
    static const PropInfo *const colourProp = TVlastnosti::staticClass().property(QStringLiteral("UklBarva"));
    if (record.cls != &TVlastnosti::staticClass())
        return -1;
    static const QString noName;
    const QString *name = &noName;
    TColor colour = clInfoBk;
    for (int i = 0; i < record.count; ++i) {
        const RecordValue &v = record.values[i];
        if (v.prop == nameProp)
            name = &v.text;
        else if (v.prop == colourProp)
            colour = TColor(v.ordinal);
        else
            return -1; // a value an entry kept as values has no place for
    }
    if (!holdValues())
        return -1;
    const QString &prefix = predpona();
    appendHeld(m_names->with(name->startsWith(prefix) ? *name : prefix + QLatin1Char(' ') + *name), colour);
    return m_names->count() - 1;
}

int TVlastnostiMN::HeldChildCount() const
{
    return DrziHodnoty() && m_names ? m_names->count() : 0;
}

TElement *TVlastnostiMN::ChildOfTakenRecord(int slot)
{
    makeHeldChildren();
    return slot >= 0 && slot < GetCount() ? Get(slot) : nullptr;
}

void TVlastnostiMN::MakeHeldChildren()
{
    setFlag(FlagHeldChildren, false);
    if (!m_names)
        return;
    const int current = m_current;
    const QString oldName = m_oldNameIsCurrent ? heldDesignation(current) : jmenoStarehoPrvku();
    const ColourNames *names = std::exchange(m_names, nullptr);
    const std::vector<TColor> colours = std::exchange(m_colours, {});
    const std::vector<int> errors = std::exchange(m_errors, {});
    m_current = -1;
    m_oldNameIsCurrent = false;
    const int count = names->count();
    for (int i = 0; i < count; ++i) {
        auto *entry = new TVlastnosti;
        // Made within a walk that marked the list (ResetIDs), an entry
        // carries the list's mark as if it had been marked with it.
        if (GetID() <= -2)
            entry->SetID(GetID());
        entry->SetName(names->node(i)->name());
        entry->SetUklBarva(colours[size_t(i)]);
        if (!errors.empty())
            entry->SetChyba(errors[size_t(i)]);
        TLesniMnozina::InsertElement(i, entry);
    }
    SetAktualniPrvek(current >= 0 && current < GetCount() ? Children()[size_t(current)] : nullptr);
    jmenoStarehoPrvku() = oldName;
    RememberWoken(this);
}

void TVlastnostiMN::KeepChildrenAsValues()
{
    if (DrziHodnoty() || m_elements.empty() || m_elements.fields() || NechavatJenJedenPrvek())
        return;
    TElement *current = AktualniPrvek();
    int currentSlot = -1;
    const TSuperList &entries = m_elements;
    for (size_t i = 0; i < entries.size(); ++i) {
        TElement *e = entries[i];
        // Only entries nothing else holds or refers to (the list's own
        // current entry aside) and that hold nothing.
        if (!e || &e->classInfo() != &TVlastnosti::staticClass() || e->GetOwnersCount() != 1 ||
            static_cast<TEntity *>(e)->GetCount() != 0)
            return;
        if (e == current)
            currentSlot = int(i);
        else if (e->flags() & FlagHasHandle)
            return;
    }
    const ColourNames *names = ColourNames::root();
    std::vector<TColor> colours;
    std::vector<int> errors;
    colours.reserve(entries.size());
    for (TElement *e : entries) {
        auto *entry = static_cast<TVlastnosti *>(e);
        names = names->with(entry->GetName());
        colours.push_back(entry->UklBarva());
        if (entry->Chyba() != 0 && errors.empty())
            errors.assign(colours.size() - 1, 0);
        if (!errors.empty())
            errors.push_back(entry->Chyba());
    }
    const QString oldName = jmenoStarehoPrvku();
    TLesniMnozina::FreeAll();
    m_names = names;
    m_colours = std::move(colours);
    m_errors = std::move(errors);
    m_current = currentSlot;
    m_oldNameIsCurrent = false;
    jmenoStarehoPrvku() = oldName;
    setFlag(FlagHeldChildren, true);
}

const ClassInfo *TVlastnostiMN::HeldChildClass() const
{
    return &TVlastnosti::staticClass();
}

void TVlastnostiMN::FillHeldChild(int slot, TElement *standIn) const
{
    // What MakeHeldChildren would give the entry; error marks are not
    // published, so not written.
    auto *entry = static_cast<TVlastnosti *>(standIn);
    entry->SetName(m_names->node(slot)->name());
    entry->SetUklBarva(m_colours[size_t(slot)]);
}

void TVlastnostiMN::BeginHeldWrite(TElement *standIn, int firstIndex)
{
    forgetHeldWrite(this);
    heldWrites().push_back({this, standIn, firstIndex});
    setFlag(FlagHeldWrite, true);
}

void TVlastnostiMN::EndHeldWrite()
{
    if (!(flags() & FlagHeldWrite))
        return;
    setFlag(FlagHeldWrite, false);
    forgetHeldWrite(this);
}

bool TVlastnostiMN::writtenCurrent(TElement *&current) const
{
    const HeldWriteOfList *write = heldWriteOf(this);
    TElement *standIn = write ? write->standIn.get() : nullptr;
    if (!standIn)
        return false;
    // The stand-in was written at the index of every entry: with the
    // current entry's index it is referred to as that entry.
    current = nullptr;
    if (m_current >= 0 && m_current < HeldChildCount()) {
        standIn->SetID(write->first + m_current);
        current = standIn;
    }
    return true;
}

bool TVlastnostiMN::writtenOldName(QString &name) const
{
    if (!heldWriteOf(this))
        return false;
    name = m_oldNameIsCurrent ? heldDesignation(m_current) : jmenoStarehoPrvku();
    return true;
}

void TVlastnostiMN::dejVsechyBarvyBile()
{
    if (DrziHodnoty()) {
        std::fill(m_colours.begin(), m_colours.end(), clInfoBk);
        return;
    }
    for (TElement *child : Children())
        if (auto *entry = dynamic_cast<TVlastnosti *>(child))
            entry->SetUklBarva(clInfoBk);
}

std::vector<TColor> TVlastnostiMN::VsechnyBarvy() const
{
    if (DrziHodnoty())
        return m_colours;
    std::vector<TColor> out;
    for (TElement *child : Children())
        if (auto *entry = dynamic_cast<TVlastnosti *>(child))
            out.push_back(entry->UklBarva());
    return out;
}

void TVlastnostiMN::NastavVsechnyBarvy(const std::vector<TColor> &colours)
{
    if (DrziHodnoty()) {
        if (colours.size() == m_colours.size())
            m_colours = colours;
        return;
    }
    std::vector<TVlastnosti *> entries;
    for (TElement *child : Children())
        if (auto *entry = dynamic_cast<TVlastnosti *>(child))
            entries.push_back(entry);
    if (entries.size() != colours.size())
        return;
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i]->SetUklBarva(colours[i]);
}

TVlastnosti *TVlastnostiMN::Polozka(const QString &property)
{
    SetJmenoAktualnihoPrvku(property.toUpper());
    return dynamic_cast<TVlastnosti *>(AktualniPrvek());
}

TColor TVlastnostiMN::Barva(const QString &property)
{
    if (DrziHodnoty()) {
        const int slot = chooseHeld(property);
        return slot >= 0 ? m_colours[size_t(slot)] : cl3DLight;
    }
    TVlastnosti *entry = Polozka(property);
    return entry ? entry->UklBarva() : cl3DLight;
}

void TVlastnostiMN::SetBarva(const QString &property, TColor colour)
{
    if (DrziHodnoty()) {
        if (const int slot = chooseHeld(property); slot >= 0)
            m_colours[size_t(slot)] = colour;
        return;
    }
    if (TVlastnosti *entry = Polozka(property))
        entry->SetUklBarva(colour);
}

int TVlastnostiMN::Chyba(const QString &property)
{
    if (DrziHodnoty()) {
        const int slot = chooseHeld(property);
        return slot >= 0 && !m_errors.empty() ? m_errors[size_t(slot)] : 0;
    }
    TVlastnosti *entry = Polozka(property);
    return entry ? entry->Chyba() : 0;
}

void TVlastnostiMN::SetChyba(const QString &property, int error)
{
    if (DrziHodnoty()) {
        const int slot = chooseHeld(property);
        if (slot < 0)
            return;
        if (m_errors.empty() && error != 0)
            m_errors.assign(m_colours.size(), 0);
        if (!m_errors.empty())
            m_errors[size_t(slot)] = error;
        return;
    }
    if (TVlastnosti *entry = Polozka(property))
        entry->SetChyba(error);
}

bool TVlastnostiMN::MaModrou()
{
    if (DrziHodnoty())
        return std::any_of(m_colours.begin(), m_colours.end(), [](TColor c) { return JeModraBarva(c); });
    for (TElement *child : Children())
        if (auto *entry = dynamic_cast<TVlastnosti *>(child); entry && JeModraBarva(entry->UklBarva()))
            return true;
    return false;
}

// ------------------------------------------------------------ TVlastnostiSloupcu

PLUVO_DEFINE_CLASS(TVlastnostiSloupcu, TOwnerEntity, "e_ObecnyLesniPrvek")

void TVlastnostiSloupcu::declareProperties(PropertyTable<TVlastnostiSloupcu> &t)
{
    t.add("Nadpis", &Self::Nadpis, &Self::SetNadpis);
    t.add("NazevProperty", &Self::NazevProperty, &Self::SetNazevProperty);
    t.add("IndexVGridu", &Self::IndexVGridu, &Self::SetIndexVGridu);
    t.add("IndexPropertyVElementu", &Self::IndexPropertyVElementu, &Self::SetIndexPropertyVElementu);
    t.add("Sirka", &Self::Sirka, &Self::SetSirka);
    t.add("viditelny", &Self::viditelny, &Self::Setviditelny);
    t.add("PoziceTisku", &Self::PoziceTisku, &Self::SetPoziceTisku);
    t.add("PocetZnaku", &Self::PocetZnaku, &Self::SetPocetZnaku);
    t.add("DesMista", &Self::DesMista, &Self::SetDesMista);
    t.add("TypPolozky", &Self::TypPolozky, &Self::SetTypPolozky);
}

// ------------------------------------------------------------ TVlastnostiSloupcuMN

PLUVO_DEFINE_CLASS_NOPROPS(TVlastnostiSloupcuMN, TLesniMnozina, "e_ObecnyLesniPrvek")

TVlastnostiSloupcuMN::TVlastnostiSloupcuMN()
{
    SetElementClass(&TVlastnostiSloupcu::staticClass());
    SetPredponaName(QStringLiteral("SLOUP"));
}

TVlastnostiSloupcuMN *TVlastnostiSloupcuMN::CreatePodle(const ClassInfo &elementClass)
{
    auto *set = new TVlastnostiSloupcuMN;
    // The class's own description lists its properties; no element of it is
    // needed to read them.
    const auto &props = elementClass.properties();
    int column = 0;
    for (int i = FirstDataPropertyIndex(elementClass); i < int(props.size()); ++i) {
        const QString &name = props[size_t(i)]->name;
        set->SetNovyPrvekVzdy(name);
        auto *definition = dynamic_cast<TVlastnostiSloupcu *>(set->AktualniPrvek());
        if (!definition)
            continue;
        definition->SetNadpis(name);
        definition->SetNazevProperty(name);
        definition->SetIndexVGridu(column++);
        definition->SetIndexPropertyVElementu(i);
        definition->SetSirka(80);
        definition->Setviditelny(true);
        definition->SetPoziceTisku(naLevo);
    }
    set->m_pocetViditelnych = column;
    return set;
}

void TVlastnostiSloupcuMN::IndexujSe()
{
    int visible = 0;
    for (TElement *child : Children())
        if (auto *definition = dynamic_cast<TVlastnostiSloupcu *>(child))
            definition->SetIndexVGridu(definition->viditelny() ? visible++ : -1);
    m_pocetViditelnych = visible;
}

} // namespace pluvo
