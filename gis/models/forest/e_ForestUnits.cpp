/*
 * Builds the tree of forest units, from the management unit down to the stand group, and the
 * values read through it. A unit keeps its children in a collection of a fixed class, and a level
 * table says which classes belong together, so the same code can create children, find them and
 * climb to the unit above. Areas and boxes are gathered from below, while numbers, letters and
 * surveyors are found by climbing. Parcel data are reached through connection containers that hold
 * the unit. Stand groups pass their category and statute lists on to their stand, so those are
 * shared by all groups of one stand.
 */
#include "gis/models/forest/e_ForestUnits.h"

#include "platform/geometry/shapes/e_AreaElement.h"

namespace pluvo {

// A class registered with the NOPROPS form has no declareProperties in this code, while each class
// registered without it does.
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_ForestModelCollection, TOwnerEntity, "e_ForestUnits")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_LSCollection, Tgis_ForestModelCollection, "e_ForestUnits")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_OddeleniCollection, Tgis_ForestModelCollection, "e_ForestUnits")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_DilecCollection, Tgis_ForestModelCollection, "e_ForestUnits")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_PorostCollection, Tgis_ForestModelCollection, "e_ForestUnits")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_PorostniSkupinaCollection, Tgis_ForestModelCollection, "e_ForestUnits")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_TezbaCollection, Tgis_ForestModelCollection, "e_ForestUnits")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_UserCollection, Tgis_ForestModelCollection, "e_ForestUnits")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_Taxator, TPersonElement, "e_ForestUnits")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_Taxator_Collection, TPerson_Collection, "e_ForestUnits")
PLUVO_DEFINE_CLASS(Tgis_ForestUnit, TPropertyGeometryElement, "e_ForestUnits")
PLUVO_DEFINE_CLASS_NOPROPS(Tgis_Etaz, Tgis_ForestUnit, "e_ForestUnits")
PLUVO_DEFINE_CLASS(Tgis_ItemsForestUnit, Tgis_ForestUnit, "e_ForestUnits")
PLUVO_DEFINE_CLASS(Tgis_CisloForestUnit, Tgis_ItemsForestUnit, "e_ForestUnits")
PLUVO_DEFINE_CLASS(Tgis_LHC, Tgis_CisloForestUnit, "e_ForestUnits")
PLUVO_DEFINE_CLASS(Tgis_LS, Tgis_CisloForestUnit, "e_ForestUnits")
PLUVO_DEFINE_CLASS(Tgis_Oddeleni, Tgis_CisloForestUnit, "e_ForestUnits")
PLUVO_DEFINE_CLASS(Tgis_Dilec, Tgis_ItemsForestUnit, "e_ForestUnits")
PLUVO_DEFINE_CLASS(Tgis_Porost, Tgis_ItemsForestUnit, "e_ForestUnits")
PLUVO_DEFINE_CLASS(Tgis_PorostniSkupina, Tgis_ForestUnit, "e_ForestUnits")

// ---------------------------------------------------------------- code lists

namespace CodeList {

// For "a,b" the result is "a". A list without a comma is a single code and comes back whole, and
// an empty list gives an empty text.
QString First(const QString &list)
{
    const qsizetype comma = list.indexOf(QLatin1Char(','));
    return comma < 0 ? list : list.left(comma);
}

bool Holds(const QString &list, const QString &code)
{
    // Splitting compares whole codes, so "1" is not found in "10,12". The test for an empty list
    // is needed because splitting an empty text gives one empty entry, which would match an empty
    // code.
    return !list.isEmpty() && list.split(QLatin1Char(',')).contains(code);
}

// The first code is the one First reads, so this chooses the main code and keeps the others in
// their order: "a,b,c" with "c" becomes "c,a,b". A code not yet in the list is simply put in
// front.
QString MovedToFront(const QString &list, const QString &code)
{
    // Without this the single empty entry from the split would remain, and the result would end in
    // a stray comma.
    if (list.isEmpty())
        return code;
    QStringList codes = list.split(QLatin1Char(','));
    if (codes.front() == code)
        return list;
    // One occurrence goes with one of its separators.
    codes.removeOne(code);
    codes.prepend(code);
    return codes.join(QLatin1Char(','));
}

// Adding a code twice leaves the list unchanged. The separator is written only when something
// stands before it, so the first code added becomes the main one.
QString Appended(const QString &list, const QString &code)
{
    if (Holds(list, code))
        return list;
    return list.isEmpty() ? code : list + QLatin1Char(',') + code;
}

} // namespace CodeList

// ---------------------------------------------------------------- collections

Tgis_ForestUnit *Tgis_ForestModelCollection::GetForestUnit(int index)
{
    // An index out of range gives null, and so does a child that is not a forest unit.
    return index >= 0 && index < GetCount() ? ElementAs<Tgis_ForestUnit>(Get(index)) : nullptr;
}

// Gives the lowest number from 1 up that is not yet a name here: with names 1, 2 and 4 it is 3, so
// a number becomes free again when its element goes. Names are compared as text, so "03" does not
// occupy 3. The search ends after at most one step more than there are names.
int Tgis_UserCollection::FindUserID() const
{
    QSet<QString> names;
    for (TElement *child : Children())
        names.insert(child->GetName());
    int id = 1;
    while (names.contains(QString::number(id)))
        ++id;
    return id;
}

// ---------------------------------------------------------------- surveyors

void Tgis_Taxator::AddElement(TElement *element)
{
    // Anything other than a forest unit is ignored, as is a unit this surveyor already holds.
    auto *unit = ElementAs<Tgis_ForestUnit>(element);
    if (!unit || unit->IsMyOwner(this))
        return;
    TPersonElement::AddElement(unit);
    // The effective surveyor is asked for after the unit has been added. If another one comes out,
    // it is inherited from a higher unit and would hide the new assignment, so that surveyor has
    // to give up the higher unit.
    Tgis_Taxator *effective = unit->Get_Taxator();
    if (effective && effective != this)
        effective->ResetFU(unit);
}

// Breaks up an assignment made on a higher unit so that one unit below can have its own surveyor.
// Example: a compartment belongs to X, and its sub-compartment B is given to Y. X loses the
// compartment and then receives each of its sub-compartments that has no surveyor, while B stays
// with Y.
void Tgis_Taxator::ResetFU(Tgis_ForestUnit *unit)
{
    // The level names where the effective surveyor is assigned, which tells how far up the
    // assignment to break lies. With another text no higher unit is chosen and nothing happens.
    const QString level = unit->GetTaxPro();
    Tgis_ForestUnit *above = nullptr;
    if (level == QLatin1String("ODD"))
        above = unit->Get_Oddeleni();
    else if (level == QLatin1String("DIL"))
        above = unit->Get_Dilec();
    else if (level == QLatin1String("POR"))
        above = unit->Get_Porost();
    if (!above || &above->classInfo() == &unit->classInfo() || !above->IsMyOwner(this))
        return;
    // Removal must come first. AssignTaxatorByClass skips units that have an effective surveyor,
    // and all units below would still inherit this one.
    RemoveElement(above);
    above->AssignTaxatorByClass(this, unit->classInfo());
}

// ---------------------------------------------------------------- unit base

namespace {

// Property rows the levels share, each level adding them where it lists
// them.

// The enclosing units as elements, from the top down to the level above:
// "_LHC", "_LS", "_Oddeleni", "_Dilec".
template <typename C> void addEnclosingUnitRows(PropertyTable<C> &t, int levelsAbove)
{
    t.readOnly("_LHC", &C::_LHC);
    // The count is that of the units above: 1 for a district, 2 for a compartment, 3 for a
    // sub-compartment and 4 for a stand. A stand group also passes 4 and adds the row for its
    // stand itself.
    if (levelsAbove > 1)
        t.readOnly("_LS", &C::_LS);
    if (levelsAbove > 2)
        t.readOnly("_Oddeleni", &C::_Oddeleni);
    if (levelsAbove > 3)
        t.readOnly("_Dilec", &C::_Dilec);
}

// The numbers of the compartment, district and management unit above a
// sub-compartment or stand, derived (writes ignored).
template <typename C> void addUpperNumberRows(PropertyTable<C> &t)
{
    t.add("Oddeleni", &C::OddeleniNumber, &C::IgnoreShort).stored(false);
    t.add("LS_Kod", &C::LSNumber, &C::IgnoreInt).stored(false);
    t.add("LHC", &C::LHCNumber, &C::IgnoreInt).stored(false);
}

// The effective surveyor, its PIN and level.
template <typename C> void addSurveyorRows(PropertyTable<C> &t)
{
    t.add("_Taxator", &C::_Taxator, &C::Set_TaxatorProp).stored(false);
    t.readOnly("Taxator", &C::Taxator);
    t.readOnly("TaxatorPIN", &C::TaxatorPIN);
    t.readOnly("TaxPro", &C::TaxPro);
}

// The area and the official area, read only.
template <typename C> void addAreaRows(PropertyTable<C> &t)
{
    t.readOnly("Plocha", &C::Plocha);
    t.readOnly("Vymera", &C::Vymera);
}

// The parcel group link and the values read through it.
template <typename C, typename SetInt, typename SetByte>
void addParcelLinkRows(PropertyTable<C> &t, SetInt setSkParc, SetInt setKuKod, SetByte setKatparKod)
{
    // The setters come from the caller because the levels differ: a stand passes ones that ignore
    // the write, a stand group passes its own.
    t.add("SkupinaParcel", &C::SkupinaParcel, &C::SetSkupinaParcel).stored(false);
    t.add("SK_PARC", &C::SK_PARC, setSkParc).stored(false);
    t.add("KU_KOD", &C::KU_KOD, setKuKod).stored(false);
    t.add("KATPAR_KOD", &C::KATPAR_KOD, setKatparKod).stored(false);
}

} // namespace

void Tgis_ForestUnit::declareProperties(PropertyTable<Tgis_ForestUnit> &t)
{
    t.add("Barva", &Self::Barva, &Self::SetBarva);
    t.add("Znacka", &Self::Znacka, &Self::SetZnacka);
}

const ClassInfo *Tgis_ForestUnit::GetMultiElementClass() const
{
    return &TMultiAreaElement::staticClass();
}

// A surveyor holds the units assigned to it, so a direct assignment is found by looking among the
// unit's owners.
Tgis_Taxator *Tgis_ForestUnit::OwnTaxator() const
{
    return ElementAs<Tgis_Taxator>(FindOwnerClass(Tgis_Taxator::staticClass()));
}

// The higher unit wins: a surveyor of its own counts only when nothing above answers. A level
// without an inherited tax level does not ask upwards, which ends the climb along with a missing
// parent.
Tgis_Taxator *Tgis_ForestUnit::Get_Taxator() const
{
    if (!inheritedTaxLevel())
        return OwnTaxator();
    if (const Tgis_ForestUnit *above = parentUnit())
        if (Tgis_Taxator *t = above->Get_Taxator())
            return t;
    return OwnTaxator();
}

// Climbs in the same way as Get_Taxator, so the text names the level the effective surveyor comes
// from. If a compartment's surveyor reaches down to a stand, the stand reports the compartment's
// level and not its own.
QString Tgis_ForestUnit::GetTaxPro() const
{
    const char *level = inheritedTaxLevel();
    if (!level)
        return QStringLiteral("?");
    if (const Tgis_ForestUnit *above = parentUnit(); above && above->Get_Taxator())
        return above->GetTaxPro();
    return OwnTaxator() ? QString::fromLatin1(level) : QStringLiteral("?");
}

namespace {

// The first unit of the class above the unit: its parent when that is one,
// else the parent's answer; none at the top.
template <typename Unit>
Unit *enclosingUnit(const Tgis_ForestUnit *parent, Unit *(Tgis_ForestUnit::*get)() const)
{
    if (!parent)
        return nullptr;
    // The cast only removes const for ElementAs; the parent is not changed here.
    if (auto *unit = ElementAs<Unit>(const_cast<Tgis_ForestUnit *>(parent)))
        return unit;
    return (parent->*get)();
}

} // namespace

Tgis_LHC *Tgis_ForestUnit::Get_LHC() const
{
    // The search starts at the parent, so a management unit asked for its own management unit
    // answers none.
    return enclosingUnit(parentUnit(), &Tgis_ForestUnit::Get_LHC);
}

Tgis_LS *Tgis_ForestUnit::Get_LS() const
{
    return enclosingUnit(parentUnit(), &Tgis_ForestUnit::Get_LS);
}

Tgis_Oddeleni *Tgis_ForestUnit::Get_Oddeleni() const
{
    return enclosingUnit(parentUnit(), &Tgis_ForestUnit::Get_Oddeleni);
}

Tgis_Dilec *Tgis_ForestUnit::Get_Dilec() const
{
    return enclosingUnit(parentUnit(), &Tgis_ForestUnit::Get_Dilec);
}

Tgis_Porost *Tgis_ForestUnit::Get_Porost() const
{
    return enclosingUnit(parentUnit(), &Tgis_ForestUnit::Get_Porost);
}

// Assigns the surveyor to this unit and drops direct assignments in the branch below it. Null only
// takes the present surveyor away.
void Tgis_ForestUnit::Set_Taxator(Tgis_Taxator *surveyor)
{
    Tgis_Taxator *own = OwnTaxator();
    if (own != surveyor) {
        // The old surveyor lets go first. OwnTaxator returns a single surveyor, and it could still
        // find the old one when AddElement asks who is effective.
        if (own)
            own->RemoveElement(this);
        if (surveyor)
            surveyor->AddElement(this);
    }
    // This runs even when the surveyor is unchanged, so assigning the same one again is a way to
    // reset the branch.
    clearBranchTaxators();
}

// The class must be exactly the given one, as class infos are compared by address and a derived
// class does not match. A unit with a surveyor, its own or inherited, keeps it.
void Tgis_ForestUnit::AssignTaxatorByClass(Tgis_Taxator *surveyor, const ClassInfo &c)
{
    if (&classInfo() == &c && !Get_Taxator())
        Set_Taxator(surveyor);
}

QString Tgis_ForestUnit::Taxator() const
{
    const Tgis_Taxator *t = Get_Taxator();
    return t ? t->FullName() : QStringLiteral("-");
}

int Tgis_ForestUnit::TaxatorPIN() const
{
    const Tgis_Taxator *t = Get_Taxator();
    return t ? t->PIN() : 0;
}

// A unit outside the tree reads 0. The other enclosing numbers follow the same rule.
int Tgis_ForestUnit::LHCNumber() const
{
    const Tgis_LHC *u = Get_LHC();
    return u ? u->Cislo() : 0;
}

int Tgis_ForestUnit::LHC_LCRNumber() const
{
    const Tgis_LHC *u = Get_LHC();
    return u ? u->LHC_LCR() : 0;
}

int Tgis_ForestUnit::LSNumber() const
{
    const Tgis_LS *u = Get_LS();
    return u ? u->Cislo() : 0;
}

qint16 Tgis_ForestUnit::OddeleniNumber() const
{
    const Tgis_Oddeleni *u = Get_Oddeleni();
    return u ? qint16(u->Cislo()) : qint16(0);
}

namespace {

// Only the first character counts, so "AB" reads as A. A space stands both for a missing unit and
// for an empty name.
QChar firstLetterOf(const TElement *unit)
{
    const QString name = unit ? unit->GetName() : QString();
    return name.isEmpty() ? QLatin1Char(' ') : name.front();
}

} // namespace

QChar Tgis_ForestUnit::DilecLetter() const
{
    return firstLetterOf(Get_Dilec());
}

QChar Tgis_ForestUnit::PorostLetter() const
{
    return firstLetterOf(Get_Porost());
}

// ---------------------------------------------------------------- units with children

void Tgis_ItemsForestUnit::declareProperties(PropertyTable<Tgis_ItemsForestUnit> &t)
{
    t.add("Items", &Self::Items, &Self::SetItems).stored(false);
    t.readOnly("NoItems", &Self::NoItems);
    t.writeOnly("UpdateAll", &Self::SetUpdateAll);
    t.readOnly("ItemClass", &Self::ItemClass);
}

// The collection is looked for among the unit's children on first use and then kept. A failed
// search is not remembered, so a collection added later is still found.
Tgis_ForestModelCollection *Tgis_ItemsForestUnit::Items() const
{
    if (!m_items.get())
        if (const ClassInfo *c = GetItemsClass())
            if (auto *found = ElementAs<Tgis_ForestModelCollection>(FindElementClass(*c)))
                m_items.hold(*const_cast<Tgis_ItemsForestUnit *>(this), found);
    return m_items.get();
}

void Tgis_ItemsForestUnit::SetItems(Tgis_ForestModelCollection *items)
{
    // The call is made for its side effect: a collection that already exists as a child must be
    // known to m_items before it is exchanged for another.
    Items();
    m_items.exchange(*this, items);
}

// A missing collection and an empty one are treated alike, so this does not tell whether Items()
// is null.
bool Tgis_ItemsForestUnit::NoItems() const
{
    const Tgis_ForestModelCollection *items = Items();
    return !items || items->GetCount() == 0;
}

QString Tgis_ItemsForestUnit::ItemClass() const
{
    const ClassInfo *c = GetItemClass();
    return c ? c->name : QString();
}

// Returns a separate list, so a caller may move units between collections while looping over it.
// The pointers are not owned, and a unit freed meanwhile must not be used. Children of other
// classes are left out.
std::vector<Tgis_ForestUnit *> Tgis_ItemsForestUnit::Units() const
{
    std::vector<Tgis_ForestUnit *> units;
    if (const Tgis_ForestModelCollection *items = Items()) {
        units.reserve(items->Children().size());
        for (TElement *e : items->Children())
            if (auto *u = ElementAs<Tgis_ForestUnit>(e))
                units.push_back(u);
    }
    return units;
}

// Gives the existing collection or makes one of the class listed for this level. Null comes back
// when the level lists no class or the class cannot be created.
Tgis_ForestModelCollection *Tgis_ItemsForestUnit::CheckItems()
{
    if (Tgis_ForestModelCollection *items = Items())
        return items;
    const ClassInfo *c = GetItemsClass();
    TElement *made = c && c->create ? c->create() : nullptr;
    auto *items = ElementAs<Tgis_ForestModelCollection>(made);
    if (!items) {
        // An object of an unexpected class is not attached to anything yet, so it has to be freed
        // here.
        delete made;
        return nullptr;
    }
    m_items.replace(*this, items);
    return items;
}

void Tgis_ItemsForestUnit::AddItem(Tgis_ForestUnit *unit)
{
    if (Tgis_ForestModelCollection *items = CheckItems())
        items->AddElement(unit);
}

// Letter case is ignored and the first match is returned. The name is compared before the class,
// and an element of another class with the same name does not end the search.
Tgis_ForestUnit *Tgis_ItemsForestUnit::GetItemName(const QString &name) const
{
    if (const Tgis_ForestModelCollection *items = Items())
        for (TElement *e : items->Children())
            if (e->GetName().compare(name, Qt::CaseInsensitive) == 0)
                if (auto *u = ElementAs<Tgis_ForestUnit>(e))
                    return u;
    return nullptr;
}

// There is no check for a unit of the same name, so callers that want unique names look it up
// first, as the model's creators do.
Tgis_ForestUnit *Tgis_ItemsForestUnit::CreateItemName(const QString &name)
{
    const ClassInfo *c = GetItemClass();
    TElement *made = c && c->create ? c->create() : nullptr;
    auto *unit = ElementAs<Tgis_ForestUnit>(made);
    if (!unit) {
        delete made;
        return nullptr;
    }
    // The name is set before the unit joins the collection, so it is never held there unnamed by
    // this method.
    unit->SetName(name);
    AddItem(unit);
    return unit;
}

// Each level adds up the level below it. The recursion ends at the stands and stand groups, which
// measure their own geometry.
double Tgis_ItemsForestUnit::GetPlocha() const
{
    double sum = 0;
    for (const Tgis_ForestUnit *u : Units())
        sum += u->GetPlocha();
    return sum;
}

double Tgis_ItemsForestUnit::GetVymera() const
{
    double sum = 0;
    for (const Tgis_ForestUnit *u : Units())
        sum += u->GetVymera();
    return sum;
}

// Walks down until it meets the wanted class and stops there: units below that class inherit and
// need no assignment of their own.
void Tgis_ItemsForestUnit::AssignTaxatorByClass(Tgis_Taxator *surveyor, const ClassInfo &c)
{
    Tgis_ForestUnit::AssignTaxatorByClass(surveyor, c);
    if (&classInfo() == &c)
        return;
    for (Tgis_ForestUnit *u : Units())
        u->AssignTaxatorByClass(surveyor, c);
}

// Set_Taxator calls this again on each child that has items, so the whole branch is covered and
// not just the next level.
void Tgis_ItemsForestUnit::clearBranchTaxators()
{
    for (Tgis_ForestUnit *u : Units())
        u->Set_Taxator(nullptr);
}

void Tgis_ItemsForestUnit::SetUpdateAll(bool on)
{
    // A unit with its own geometry takes its box from that, and one without items has nothing to
    // build a box from. Both are left alone, and so are their descendants.
    if (!on || !NoGeometry() || NoItems())
        return;
    // Without a geometry the unit's box is its own: it is reset and grown
    // over the items' boxes, the unit's geometry not looked for again for
    // each item.
    TRectangle *box = TRectEntity::GetRect();
    // The loop below can only widen the box, so an old extent would remain after units have moved
    // or gone.
    box->Reset();
    // Boxes alone change below: the items are read in place.
    const Tgis_ForestModelCollection *items = Items();
    if (!items)
        return;
    // This is a reference to the live list and not a copy, so nothing called in the loop may add
    // or remove children.
    const auto &children = items->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        auto *u = ElementAs<Tgis_ForestUnit>(children[i]);
        if (!u)
            continue;
        // The child goes first, because its box is merged right after and must already cover its
        // own items.
        if (auto *withItems = ElementAs<Tgis_ItemsForestUnit>(u))
            withItems->SetUpdateAll(true);
        box->UpdateByRectangle(u->GetRect());
    }
}

// ---------------------------------------------------------------- numbered units

void Tgis_CisloForestUnit::declareProperties(PropertyTable<Tgis_CisloForestUnit> &t)
{
    t.add("Cislo", &Self::Cislo, &Self::SetCislo);
}

// A numbered unit takes a name only as a number: " 12 " sets 12, while "12a" or an empty text
// leaves the number as it is. The text itself is not kept.
void Tgis_CisloForestUnit::SetName(const QString &name)
{
    bool ok = false;
    const int number = name.trimmed().toInt(&ok);
    if (ok)
        m_cislo = number;
}

// Only numbered children can match. A compartment holds sub-compartments, which go by name, so on
// a compartment this finds nothing. The first of two equal numbers wins.
Tgis_ForestUnit *Tgis_CisloForestUnit::GetItemCislo(int cislo) const
{
    if (const Tgis_ForestModelCollection *items = Items())
        for (TElement *e : items->Children())
            if (auto *u = ElementAs<Tgis_CisloForestUnit>(e); u && u->Cislo() == cislo)
                return u;
    return nullptr;
}

// The empty name passes through SetName without effect on a numbered unit, so the number is set
// afterwards. A child of a class without numbers is returned all the same, unnumbered.
Tgis_ForestUnit *Tgis_CisloForestUnit::CreateItemCislo(int cislo)
{
    Tgis_ForestUnit *unit = CreateItemName(QString());
    if (auto *numbered = ElementAs<Tgis_CisloForestUnit>(unit))
        numbered->SetCislo(cislo);
    return unit;
}

// ---------------------------------------------------------------- levels

namespace {

// The levels of the tree from the management unit to the stand: the unit
// class, the collection class of its children and their class, and the
// collection class the unit sits in with the class of the unit holding
// that collection (none at the top).
struct LevelClasses {
    // The table stores functions and not class infos, so a class info is asked for only when a row
    // is used and need not exist when the table is set up.
    const ClassInfo &(*unit)();
    const ClassInfo &(*items)();
    const ClassInfo &(*item)();
    const ClassInfo &(*sitsIn)();
    const ClassInfo &(*above)();
};

// Neighbouring rows must agree: the collection and child class of one row are the holding
// collection and unit class of the next. The stand group has no row because it has no child level
// here, and it finds its parent through its own override.
const LevelClasses kLevels[] = {
    {&Tgis_LHC::staticClass, &Tgis_LSCollection::staticClass, &Tgis_LS::staticClass, nullptr, nullptr},
    {&Tgis_LS::staticClass, &Tgis_OddeleniCollection::staticClass, &Tgis_Oddeleni::staticClass,
     &Tgis_LSCollection::staticClass, &Tgis_LHC::staticClass},
    {&Tgis_Oddeleni::staticClass, &Tgis_DilecCollection::staticClass, &Tgis_Dilec::staticClass,
     &Tgis_OddeleniCollection::staticClass, &Tgis_LS::staticClass},
    {&Tgis_Dilec::staticClass, &Tgis_PorostCollection::staticClass, &Tgis_Porost::staticClass,
     &Tgis_DilecCollection::staticClass, &Tgis_Oddeleni::staticClass},
    {&Tgis_Porost::staticClass, &Tgis_PorostniSkupinaCollection::staticClass,
     &Tgis_PorostniSkupina::staticClass, &Tgis_PorostCollection::staticClass, &Tgis_Dilec::staticClass},
};

// The level of the class or of its nearest listed ancestor; none for a
// class of no level.
const LevelClasses *levelOf(const ClassInfo &c)
{
    // The class chain is the outer loop, so the nearest ancestor wins whatever the order of the
    // rows. A class derived from Tgis_Porost gets the stand's row.
    for (const ClassInfo *k = &c; k; k = k->parent)
        for (const LevelClasses &level : kLevels)
            if (&level.unit() == k)
                return &level;
    return nullptr;
}

} // namespace

// Climbs in two steps, for example from a sub-compartment to its Tgis_DilecCollection and from
// there to the Tgis_Oddeleni. The first step asks for the collection class because a unit can have
// other owners too, such as a surveyor or a parcel connection. The top level and a unit not in a
// collection have no parent.
Tgis_ForestUnit *Tgis_ForestUnit::parentUnit() const
{
    const LevelClasses *level = levelOf(classInfo());
    if (!level || !level->sitsIn)
        return nullptr;
    TElement *collection = FindOwnerClass(level->sitsIn());
    return collection ? ElementAs<Tgis_ForestUnit>(collection->FindOwnerClass(level->above())) : nullptr;
}

// Null for a class of no level makes Items and CheckItems give up without an error.
const ClassInfo *Tgis_ItemsForestUnit::GetItemsClass() const
{
    const LevelClasses *level = levelOf(classInfo());
    return level ? &level->items() : nullptr;
}

const ClassInfo *Tgis_ItemsForestUnit::GetItemClass() const
{
    const LevelClasses *level = levelOf(classInfo());
    return level ? &level->item() : nullptr;
}

// ---------------------------------------------------------------- management unit

void Tgis_LHC::declareProperties(PropertyTable<Tgis_LHC> &t)
{
    t.readOnly("LHC_KOD", &Self::Cislo);
    t.add("Nazev", &Self::Nazev, &Self::SetNazev);
    t.add("LHC_LCR", &Self::LHC_LCR, &Self::SetLHC_LCR);
    t.add("ROK", &Self::ROK, &Self::SetROK);
    t.add("LHC_TAX", &Self::LHC_TAX, &Self::SetLHC_TAX);
    addAreaRows(t);
}

// ---------------------------------------------------------------- district

void Tgis_LS::declareProperties(PropertyTable<Tgis_LS> &t)
{
    // Both rows read the same number and cannot be written. The number is changed through the
    // Cislo row of the base class.
    t.readOnly("LS_KOD", &Self::Cislo);
    t.readOnly("REVIR", &Self::Cislo);
    t.add("Nazev", &Self::Nazev, &Self::SetNazev);
    t.add("REV_NAZ", &Self::Nazev, &Self::SetNazev).stored(false);
    t.add("LS", &Self::LS, &Self::SetLS);
    t.add("LS_NAZ", &Self::LS_NAZ, &Self::SetLS_NAZ);
    t.readOnly("LHC", &Self::LHCNumber);
    t.readOnly("LHC_LCR", &Self::LHC_LCRNumber);
    addEnclosingUnitRows(t, 1);
    addAreaRows(t);
}

// ---------------------------------------------------------------- compartment

void Tgis_Oddeleni::declareProperties(PropertyTable<Tgis_Oddeleni> &t)
{
    t.readOnly("Oddeleni", &Self::Cislo);
    t.readOnly("ODD", &Self::Cislo);
    t.readOnly("LHC", &Self::LHCNumber);
    t.readOnly("LHC_LCR", &Self::LHC_LCRNumber);
    t.readOnly("LS_KOD", &Self::LSNumber);
    addEnclosingUnitRows(t, 2);
    // Surveyor rows begin at this level: the management unit and the district do not list them.
    addSurveyorRows(t);
    addAreaRows(t);
}

// ---------------------------------------------------------------- sub-compartment

void Tgis_Dilec::declareProperties(PropertyTable<Tgis_Dilec> &t)
{
    t.add("Dilec", &Self::Dilec, &Self::IgnoreChar).stored(false);
    t.add("DIL", &Self::Dilec, &Self::IgnoreChar).stored(false);
    addUpperNumberRows(t);
    addEnclosingUnitRows(t, 3);
    addSurveyorRows(t);
    addAreaRows(t);
}

QChar Tgis_Dilec::Dilec() const
{
    return firstLetterOf(this);
}

// ---------------------------------------------------------------- parcel links

int ParcelLinkValues::SK_PARC() const
{
    // Without a linked group the value is 0, so callers need not test the link themselves.
    return m_group ? m_group->Cislo() : 0;
}

int ParcelLinkValues::KU_KOD() const
{
    // A group outside any cadastral area reads -1 itself; the forest side
    // reads 0 without an area as without a link.
    const int code = m_group ? m_group->KU_KOD() : 0;
    return code < 0 ? 0 : code;
}

int ParcelLinkValues::KATPAR_KOD() const
{
    return m_group ? m_group->KATPAR_KOD() : 0;
}

TElement *ParcelLinkValues::Majitel() const
{
    return m_group ? m_group->GetMajitel() : nullptr;
}

TElement *ParcelLinkValues::OLH() const
{
    return m_group ? m_group->GetOLH() : nullptr;
}

namespace {

// The parcel group holding the unit through a connection container of the
// class: the container's first parcel-group holder.
template <typename Connection> Tgis_SkupinaParcel *linkedGroupThrough(const TElement *unit)
{
    // The link has two steps, from the unit to the container and from the container to the group.
    // The container class keeps links of stands apart from links of stand groups, which use
    // different ones.
    TElement *connection = unit->FindOwnerClass(Connection::staticClass());
    return connection ? ElementAs<Tgis_SkupinaParcel>(connection->FindOwnerClass(Tgis_SkupinaParcel::staticClass()))
                      : nullptr;
}

} // namespace

// ---------------------------------------------------------------- stand

void Tgis_Porost::declareProperties(PropertyTable<Tgis_Porost> &t)
{
    t.add("Porost", &Self::Porost, &Self::SetPorost).stored(false);
    t.add("POR", &Self::Porost, &Self::SetPorost).stored(false);
    t.add("Dilec", &Self::DilecLetter, &Self::IgnoreChar).stored(false);
    addUpperNumberRows(t);
    t.readOnly("LHC_LCR", &Self::LHC_LCRNumber);
    addEnclosingUnitRows(t, 4);
    // On a stand the three parcel numbers only mirror the linked group, so writing them does
    // nothing. The link is changed through SkupinaParcel.
    addParcelLinkRows(t, &Self::IgnoreInt, &Self::IgnoreInt, &Self::IgnoreByte);
    t.readOnly("Majitel", &Self::Majitel);
    t.readOnly("OLH", &Self::OLH);
    t.add("VLASTNIK", &Self::VLASTNIK, &Self::IgnoreText).stored(false);
    t.add("KVAL_P", &Self::KVAL_P, &Self::SetKVAL_P);
    t.add("KATS", &Self::KATS, &Self::SetKATS);
    t.add("KAT", &Self::KAT, &Self::SetKAT).stored(false);
    t.writeOnly("NextKAT", &Self::SetNextKAT);
    t.add("ZVL_STATUT", &Self::ZVL_STATUT, &Self::SetZVL_STATUT);
    t.writeOnly("NextZVL_STATUT", &Self::SetNextZVL_STATUT);
    t.add("KAT_Poznamka", &Self::KAT_Poznamka, &Self::SetKAT_Poznamka);
    t.add("MultiKatastr", &Self::MultiKatastr, &Self::SetMultiKatastr);
    addSurveyorRows(t);
    addAreaRows(t);
}

// A stand with a geometry is measured by it, even if its groups add up to something else, and a
// geometry that is not an area gives 0. The sum over the groups is used only without a geometry.
// The measured area is divided by 10000, so 25000 gives 2.5.
double Tgis_Porost::GetPlocha() const
{
    if (TGeometry *geometry = Geometry()) {
        auto *area = dynamic_cast<TAreaElement *>(geometry);
        return area ? area->Area() / 10000.0 : 0.0;
    }
    return Tgis_ItemsForestUnit::GetPlocha();
}

// There is no fallback to the groups here. A stand without an area geometry counts as 0, also in
// the sums of the units above it.
double Tgis_Porost::GetVymera() const
{
    auto *area = dynamic_cast<TAreaElement *>(Geometry());
    return area ? area->FixedArea() : 0.0;
}

QChar Tgis_Porost::Porost() const
{
    return firstLetterOf(this);
}

void Tgis_Porost::SetPorost(QChar c)
{
    // The whole name is replaced by the one character, so a longer name is lost.
    SetName(QString(c));
}

Tgis_SkupinaParcel *Tgis_Porost::SkupinaParcel() const
{
    return linkedGroupThrough<TForest_ParcelConnectionEntity>(this);
}

// A stand has one link, so the old group releases it before the new one takes it. Null only
// removes the link.
void Tgis_Porost::SetSkupinaParcel(Tgis_SkupinaParcel *group)
{
    Tgis_SkupinaParcel *old = SkupinaParcel();
    if (old == group)
        return;
    if (old)
        old->RemovePorost(this);
    if (group)
        group->SetNextPorost(this);
}

QString Tgis_Porost::KAT() const
{
    return CodeList::First(m_kats);
}

// With "a,b" stored, writing "b" gives "b,a". The former main code is kept as a further one, so a
// write never shortens the list.
void Tgis_Porost::SetKAT(const QString &code)
{
    m_kats = CodeList::MovedToFront(m_kats, code);
}

// The new code goes to the end and does not change what KAT reads, unless the list was empty.
void Tgis_Porost::SetNextKAT(const QString &code)
{
    m_kats = CodeList::Appended(m_kats, code);
}

void Tgis_Porost::SetNextZVL_STATUT(const QString &code)
{
    m_zvlStatut = CodeList::Appended(m_zvlStatut, code);
}

// ---------------------------------------------------------------- stand group

void Tgis_PorostniSkupina::declareProperties(PropertyTable<Tgis_PorostniSkupina> &t)
{
    t.add("KOD_SRF", &Self::Znacka, &Self::SetZnacka).stored(false);
    // These five rows are different names for one value, so writing any of them changes what the
    // others read.
    t.add("Skupina", &Self::Skupina, &Self::SetSkupinaProp).stored(false);
    t.add("PSK", &Self::Skupina, &Self::SetSkupinaProp).stored(false);
    t.add("BZL", &Self::Skupina, &Self::SetSkupinaProp).stored(false);
    t.add("OP", &Self::Skupina, &Self::SetSkupinaProp).stored(false);
    t.add("JP", &Self::Skupina, &Self::SetSkupinaProp).stored(false);
    t.readOnly("PureSkupina", &Self::PureSkupina);
    t.add("Porost", &Self::Porost, &Self::SetPorostProp).stored(false);
    t.add("Dilec", &Self::Dilec, &Self::SetDilecProp).stored(false);
    t.add("Oddeleni", &Self::Oddeleni, &Self::SetOddeleniProp).stored(false);
    t.add("LS_Kod", &Self::LS_Kod, &Self::SetLS_KodProp).stored(false);
    t.add("LHC", &Self::LHC, &Self::SetLHCProp).stored(false);
    t.readOnly("LHC_LCR", &Self::LHC_LCRNumber);
    addEnclosingUnitRows(t, 4);
    t.add("_Porost", &Self::_Porost, &Self::Set_PorostProp).stored(false);
    t.readOnly("Plocha", &Self::Plocha);
    t.add("Vymera", &Self::Vymera, &Self::IgnoreReal);
    t.add("KVAL_P", &Self::KVAL_P, &Self::SetKVAL_PProp);
    t.readOnly("SameKVAL_P", &Self::SameKVAL_P);
    t.add("VEK_ST", &Self::VEK_ST, &Self::SetVEK_STProp);
    t.add("LVS", &Self::LVS, &Self::SetLVS);
    // Unlike on a stand, these numbers can be written here, each through a setter of the stand
    // group.
    addParcelLinkRows(t, &Self::SetSK_PARCProp, &Self::SetKU_KODProp, &Self::SetKATPAR_KODProp);
    t.readOnly("KU_KOD_", &Self::KU_KOD_);
    t.readOnly("ORP", &Self::ORP);
    t.readOnly("KU_Nazev", &Self::KU_Nazev);
    t.readOnly("ORP_Nazev", &Self::ORP_Nazev);
    t.readOnly("Kraj", &Self::Kraj);
    t.readOnly("Kraj_Nazev", &Self::Kraj_Nazev);
    t.readOnly("LV", &Self::LV);
    t.readOnly("LVc", &Self::LVc);
    t.readOnly("Majitel", &Self::Majitel);
    t.add("VLASTNIK", &Self::VLASTNIK, &Self::SetVLASTNIKProp);
    t.readOnly("MAJ_DRUH", &Self::MAJ_DRUH);
    t.readOnly("MAJ_KOD", &Self::MAJ_KOD);
    t.readOnly("MAJ_Name", &Self::MAJ_Name);
    t.readOnly("MAJ_Adresa", &Self::MAJ_Adresa);
    t.readOnly("OLH", &Self::OLH);
    t.readOnly("OLH_ID", &Self::OLH_ID);
    t.readOnly("OLH_PR_TIT", &Self::OLH_PR_TIT);
    t.readOnly("OLH_Name", &Self::OLH_Name);
    t.readOnly("OLH_Adresa", &Self::OLH_Adresa);
    t.add("KATS", &Self::KATS, &Self::SetKATS);
    t.add("ZVL_STATUT", &Self::ZVL_STATUT, &Self::SetZVL_STATUT);
    t.add("KAT_Poznamka", &Self::KAT_Poznamka, &Self::SetKAT_Poznamka);
    t.add("KAT", &Self::KAT, &Self::SetKAT).stored(false);
    t.writeOnly("NextKAT", &Self::SetNextKAT);
    t.writeOnly("NextZVL_STATUT", &Self::SetNextZVL_STATUT);
    addSurveyorRows(t);
}

Tgis_Porost *Tgis_PorostniSkupina::Get_Porost() const
{
    return parentThrough<Tgis_Porost, Tgis_PorostniSkupinaCollection>();
}

Tgis_ForestUnit *Tgis_PorostniSkupina::parentUnit() const
{
    // With the stand as the parent, the inherited climbs to the sub-compartment and higher work
    // for a stand group too, although it has no row in the level table.
    return Get_Porost();
}

// Moves the group between stands. Null takes it out of its stand, after which the numbers and
// letters read through the stand fall back to 0 and a space.
void Tgis_PorostniSkupina::Set_Porost(Tgis_Porost *stand)
{
    Tgis_Porost *old = Get_Porost();
    if (old == stand)
        return;
    // The group leaves the old collection before it joins the new one, so it is never in two
    // stands and Get_Porost has one answer.
    if (old)
        if (Tgis_ForestModelCollection *items = old->Items(); items && items->IndexOf(this) >= 0)
            items->RemoveElement(this);
    if (stand)
        stand->AddItem(this);
}

double Tgis_PorostniSkupina::GetPlocha() const
{
    // A stand group has no children to add up, so without an area geometry the result is 0. The
    // cast accepts a null geometry and gives null for it.
    auto *area = dynamic_cast<TAreaElement *>(Geometry());
    return area ? area->Area() / 10000.0 : 0.0;
}

double Tgis_PorostniSkupina::GetVymera() const
{
    auto *area = dynamic_cast<TAreaElement *>(Geometry());
    return area ? area->FixedArea() : 0.0;
}

quint8 Tgis_PorostniSkupina::GetKVAL_P() const
{
    auto *area = dynamic_cast<TAreaElement *>(Geometry());
    return area ? area->FixedAreaIndex() : quint8(0);
}

bool Tgis_PorostniSkupina::SameKVAL_P() const
{
    auto *area = dynamic_cast<TAreaElement *>(Geometry());
    return area && area->SameFAI();
}

QChar Tgis_PorostniSkupina::GetDilec() const
{
    return DilecLetter();
}

QChar Tgis_PorostniSkupina::GetPorost() const
{
    return PorostLetter();
}

qint16 Tgis_PorostniSkupina::GetOddeleni() const
{
    return OddeleniNumber();
}

int Tgis_PorostniSkupina::GetLS_Kod() const
{
    return LSNumber();
}

int Tgis_PorostniSkupina::GetLHC() const
{
    return LHCNumber();
}

int Tgis_PorostniSkupina::GetSK_PARC() const
{
    // SkupinaParcel already falls back to the stand's link, so a group without its own link shows
    // the parcel number of its stand.
    return ParcelLinkValues(SkupinaParcel()).SK_PARC();
}

int Tgis_PorostniSkupina::GetKU_KOD() const
{
    return ParcelLinkValues(SkupinaParcel()).KU_KOD();
}

quint8 Tgis_PorostniSkupina::GetKATPAR_KOD() const
{
    return quint8(ParcelLinkValues(SkupinaParcel()).KATPAR_KOD());
}

QString Tgis_PorostniSkupina::GetSkupina() const
{
    return GetName();
}

QString Tgis_PorostniSkupina::GetVLASTNIK() const
{
    return OwnerValues::Cislo(Majitel());
}

// Cuts the name at the first dot and trims the rest: "12.1" gives "12". A name without a dot is
// only trimmed, and one starting with a dot gives an empty text.
QString Tgis_PorostniSkupina::PureSkupina() const
{
    const QString name = GetName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)).trimmed();
}

namespace {

template <typename Value> Value linkedAreaValue(const Tgis_SkupinaParcel *group, Value (Tgis_Katastr::*read)() const,
                                                Value none)
{
    // Either step may be missing, the group or its cadastral area, and both cases give the value
    // the caller passed for none.
    const Tgis_Katastr *area = group ? group->GetKatastr() : nullptr;
    return area ? (area->*read)() : none;
}

} // namespace

int Tgis_PorostniSkupina::KU_KOD_() const
{
    return linkedAreaValue(SkupinaParcel(), &Tgis_Katastr::Cislo_, 0);
}

int Tgis_PorostniSkupina::ORP() const
{
    return linkedAreaValue(SkupinaParcel(), &Tgis_Katastr::ORP, 0);
}

QString Tgis_PorostniSkupina::KU_Nazev() const
{
    return linkedAreaValue(SkupinaParcel(), &Tgis_Katastr::Nazev, QString());
}

QString Tgis_PorostniSkupina::ORP_Nazev() const
{
    return linkedAreaValue(SkupinaParcel(), &Tgis_Katastr::ORP_Nazev, QString());
}

QString Tgis_PorostniSkupina::Kraj() const
{
    return linkedAreaValue(SkupinaParcel(), &Tgis_Katastr::Kraj, QString());
}

QString Tgis_PorostniSkupina::Kraj_Nazev() const
{
    return linkedAreaValue(SkupinaParcel(), &Tgis_Katastr::Kraj_Nazev, QString());
}

int Tgis_PorostniSkupina::LV() const
{
    const Tgis_SkupinaParcel *g = SkupinaParcel();
    return g ? g->LV() : 0;
}

int Tgis_PorostniSkupina::LVc() const
{
    const Tgis_SkupinaParcel *g = SkupinaParcel();
    return g ? g->LVc() : 0;
}

Tgis_SkupinaParcel *Tgis_PorostniSkupina::OwnSkupinaParcel() const
{
    return linkedGroupThrough<TForest_ParcelDetailConnectionEntity>(this);
}

// The group's own link wins and the stand's is the fallback. This is the reverse of the surveyors,
// where the higher unit wins.
Tgis_SkupinaParcel *Tgis_PorostniSkupina::SkupinaParcel() const
{
    if (Tgis_SkupinaParcel *own = OwnSkupinaParcel())
        return own;
    const Tgis_Porost *stand = Get_Porost();
    return stand ? stand->SkupinaParcel() : nullptr;
}

// Prefers one link on the stand to separate links on its groups. Example: the first group of an
// unlinked stand is set to P, so the stand itself gets P. A second group set to Q then gets its
// own link and the stand is marked MultiKatastr, while the first group still reads P through the
// stand.
void Tgis_PorostniSkupina::SetSkupinaParcel(Tgis_SkupinaParcel *group)
{
    if (Tgis_Porost *stand = Get_Porost()) {
        Tgis_SkupinaParcel *standGroup = stand->SkupinaParcel();
        if (!standGroup) {
            // The link is shared from here on: the other groups of this stand without their own
            // link now read it too.
            stand->SetSkupinaParcel(group);
            stand->SetMultiKatastr(false);
            return;
        }
        if (standGroup == group)
            return;
        stand->SetMultiKatastr(true);
    }
    Tgis_SkupinaParcel *own = OwnSkupinaParcel();
    if (own == group)
        return;
    // Reached when the stand has another group linked, or when there is no stand at all. The old
    // link goes first so that one own link remains.
    if (own)
        own->RemoveSkupina(this);
    if (group)
        group->SetNextSkupina(this);
}

namespace {

// A stand's list read through its group; empty without a stand.
QString standText(const Tgis_Porost *stand, QString (Tgis_Porost::*read)() const)
{
    return stand ? (stand->*read)() : QString();
}

// A write passed to the group's stand; ignored without one.
void toStand(Tgis_Porost *stand, void (Tgis_Porost::*write)(const QString &), const QString &v)
{
    if (stand)
        (stand->*write)(v);
}

} // namespace

QString Tgis_PorostniSkupina::KATS() const
{
    return standText(Get_Porost(), &Tgis_Porost::KATS);
}

void Tgis_PorostniSkupina::SetKATS(const QString &v)
{
    // The list lives on the stand, so a write through one group is seen by all groups of that
    // stand.
    toStand(Get_Porost(), &Tgis_Porost::SetKATS, v);
}

QString Tgis_PorostniSkupina::ZVL_STATUT() const
{
    return standText(Get_Porost(), &Tgis_Porost::ZVL_STATUT);
}

void Tgis_PorostniSkupina::SetZVL_STATUT(const QString &v)
{
    toStand(Get_Porost(), &Tgis_Porost::SetZVL_STATUT, v);
}

QString Tgis_PorostniSkupina::KAT_Poznamka() const
{
    return standText(Get_Porost(), &Tgis_Porost::KAT_Poznamka);
}

void Tgis_PorostniSkupina::SetKAT_Poznamka(const QString &v)
{
    toStand(Get_Porost(), &Tgis_Porost::SetKAT_Poznamka, v);
}

QString Tgis_PorostniSkupina::KAT() const
{
    return standText(Get_Porost(), &Tgis_Porost::KAT);
}

void Tgis_PorostniSkupina::SetKAT(const QString &v)
{
    // The stand applies its own rule, which moves the code to the front and keeps the rest of its
    // list.
    toStand(Get_Porost(), &Tgis_Porost::SetKAT, v);
}

void Tgis_PorostniSkupina::SetNextKAT(const QString &v)
{
    toStand(Get_Porost(), &Tgis_Porost::SetNextKAT, v);
}

void Tgis_PorostniSkupina::SetNextZVL_STATUT(const QString &v)
{
    toStand(Get_Porost(), &Tgis_Porost::SetNextZVL_STATUT, v);
}

// A property the group lacks is answered by its stand. An empty text counts as no answer, so a
// property that the group has but that is empty shows the stand's value as well.
QString Tgis_PorostniSkupina::GetPropertyStringByName(const QString &name) const
{
    const QString own = Tgis_ForestUnit::GetPropertyStringByName(name);
    if (!own.isEmpty())
        return own;
    const Tgis_Porost *stand = Get_Porost();
    return stand ? stand->GetPropertyStringByName(name) : own;
}

Tgis_TezbaCollection *Tgis_PorostniSkupina::Tezby() const
{
    return m_tezby.getOrFind(*this);
}

Tgis_UserCollection *Tgis_PorostniSkupina::UserAreas() const
{
    return m_users.getOrFind(*this);
}

// Tezby runs first, so that a collection already among the children is picked up before
// getOrCreate is asked for one.
Tgis_TezbaCollection *Tgis_PorostniSkupina::CheckTezby()
{
    Tezby();
    return m_tezby.getOrCreate(*this);
}

Tgis_UserCollection *Tgis_PorostniSkupina::CheckUserAreas()
{
    // The same order as in CheckTezby is needed here, for the same reason.
    UserAreas();
    return m_users.getOrCreate(*this);
}

} // namespace pluvo
