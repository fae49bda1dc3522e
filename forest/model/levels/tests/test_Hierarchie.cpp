// The hierarchy: the chain of current elements of a unit, placeholders that
// stores must not insert, child sets and their deleted twins, designations,
// names and full designations, constructor presets, registration.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/codelists/ForestCodes.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Registers the forest classes before each test and keeps a scripted host, on which some tests
// below check the messages and beeps that setters raise.
class Hierarchie : public ::testing::Test {
protected:
    void SetUp() override { EnsureForestClasses(); }
    port::ScriptedHost host;
};

// How a store decides what to write: every element of the tree that is
// edited or new, with everything below it.
int elementsAStoreWouldWrite(TElement *root)
{
    int n = 0;
    // A std::function, because the lambda calls itself. Sets are walked through but not counted,
    // and the children of an uncounted element are still visited, so a placeholder cannot hide a
    // real row below it.
    std::function<void(TElement *)> walk = [&](TElement *e) {
        auto *forest = dynamic_cast<TObecnyLesniPrvek *>(e);
        if (forest && !dynamic_cast<TLesniMnozina *>(e) && forest->GetBylEditovanNeboNoveVytvorenRekurz() &&
            (forest->BylEditovan() || forest->GetBylNoveVytvoren()) && !forest->JeZastupny())
            ++n;
        if (auto *entity = dynamic_cast<TEntity *>(e))
            for (TElement *child : entity->Children())
                walk(child);
    };
    walk(root);
    return n;
}

} // namespace

// DrevinaVzdy makes the missing levels from the compartment down to the species; the test climbs
// back through the owners to check that they hang together under the header.
TEST_F(Hierarchie, AlwaysChainOnAnEmptyUnitBuildsEveryLevel)
{
    TLHC header;
    TDrevina *species = header.DrevinaVzdy();
    ASSERT_NE(species, nullptr);
    TEtaz *storey = species->OwnerEtaz();
    TPorostniSkupina *group = storey->OwnerPorostniSkupina();
    TPorost *stand = group->OwnerPorost();
    TDilec *sub = stand->OwnerDilec();
    TOddeleni *compartment = sub->OwnerOddeleni();
    ASSERT_NE(compartment, nullptr);
    EXPECT_EQ(compartment->OwnerLHC(), &header);
    EXPECT_EQ(compartment->GetName(), QStringLiteral("ODD Vzdy"));
    EXPECT_EQ(sub->GetName(), QStringLiteral("DIL Vzdy"));
    EXPECT_EQ(stand->GetName(), QStringLiteral("POR Vzdy"));
    EXPECT_EQ(group->GetName(), QStringLiteral("SKUP vzdy"));
    EXPECT_EQ(storey->GetName(), QStringLiteral("ETAZ vzdy"));
    EXPECT_EQ(species->GetName(), QStringLiteral("DREV Vzdy"));
    EXPECT_TRUE(species->DR_ZKR().isEmpty()); // the designation stays empty
    // Asking again returns the elements already made, so repeated reads do not pile up
    // placeholders.
    EXPECT_EQ(header.DrevinaVzdy(), species);
    EXPECT_EQ(header.EtazVzdy(), storey);

    // A mere read leaves nothing a store would insert (a store writes a unit
    // compartment by compartment).
    EXPECT_FALSE(compartment->GetBylEditovanNeboNoveVytvorenRekurz());
    EXPECT_EQ(elementsAStoreWouldWrite(compartment), 0);
    EXPECT_TRUE(species->GetBylNoveVytvoren()); // yet they are not stored elements

    // A value written to the species makes it and the levels above real.
    species->SetPropertyStringByName(QStringLiteral("ZAST"), QStringLiteral("40"));
    EXPECT_FALSE(species->JeZastupny());
    EXPECT_FALSE(group->JeZastupny());
    EXPECT_TRUE(compartment->GetBylEditovanNeboNoveVytvorenRekurz());
    EXPECT_EQ(elementsAStoreWouldWrite(compartment),
              5); // sub-compartment to species; compartments are never new
}

// An element stops being a placeholder once it has a designation or a child that is no placeholder
// itself, and the levels above it follow.
TEST_F(Hierarchie, DesignationOrRealChildMakesAPlaceholderReal)
{
    TLHC header;
    TPorost *stand = header.PorostVzdy();
    TDilec *sub = stand->OwnerDilec();
    ASSERT_TRUE(sub->JeZastupny());
    stand->SetPOR(QStringLiteral("2"));
    EXPECT_FALSE(stand->JeZastupny());
    EXPECT_FALSE(sub->JeZastupny());

    // No value is written here: the group made with new is no placeholder, and adding it is enough
    // to turn the stand and the sub-compartment above it real.
    TLHC other;
    TPorost *placeholder = other.PorostVzdy();
    auto *group = new TPorostniSkupina;
    placeholder->PorostniSkupinaMN()->AddElement(group);
    EXPECT_FALSE(placeholder->JeZastupny());
    EXPECT_FALSE(other.DilecVzdy()->JeZastupny());

    // Colours made on a placeholder are no data.
    TLHC third;
    TEtaz *storey = third.EtazVzdy();
    storey->VlastnostiMNCreate();
    EXPECT_TRUE(storey->JeZastupny());
}

// Each case starts from a fresh unit with the whole chain of placeholders and counts what a store
// would write afterwards. Five means the sub-compartment, stand, group, storey and species; three
// stops at the group, with the storey and species below still placeholders.
TEST_F(Hierarchie, ValuesWrittenFromCodeAndByNameMakePlaceholdersRealAlike)
{
    struct Case {
        const char *what;
        std::function<void(TLHC &)> write;
        int stored; // elements below the compartment a store writes
    };
    const Case cases[] = {
        {"nothing, only reads", [](TLHC &h) {
             TDrevina *species = h.DrevinaVzdy();
             species->GetTypDatLHP();
             // Reads as text each property that has a getter and is no object, so a getter that
             // wrote to its element would show as a stored count above 0.
             for (int i = 0; i < species->classInfo().propertyCount(); ++i)
                 if (species->classInfo().property(i)->hasGetter() &&
                     species->classInfo().property(i)->kind != tkClass)
                     GetPropertyTextByIndex(species, i);
             h.EtazVzdy()->VlastnostiMNCreate();
         }, 0},
        {"a member from code", [](TLHC &h) { h.DrevinaVzdy()->FZAST = 40; }, 5},
        {"a setter from code", [](TLHC &h) { h.DrevinaVzdy()->SetDR_ZKR(QStringLiteral("SM")); }, 5},
        {"by name", [](TLHC &h) { h.DrevinaVzdy()->SetPropertyStringByName(QStringLiteral("ZAST"), "40"); }, 5},
        {"a middle level from code", [](TLHC &h) { h.PorostniSkupinaVzdy()->FPSK_TEXT = QStringLiteral("x"); }, 3},
        {"and back to what it was made with", [](TLHC &h) {
             // The state is judged from the present value against the one at creation, not
             // remembered from a write: 40 followed by 0 leaves a placeholder again.
             h.DrevinaVzdy()->FZAST = 40;
             h.DrevinaVzdy()->FZAST = 0;
         }, 0},
    };
    for (const Case &c : cases) {
        TLHC header;
        TDrevina *species = header.DrevinaVzdy();
        TOddeleni *compartment = header.OddeleniVzdy();
        c.write(header);
        EXPECT_EQ(elementsAStoreWouldWrite(compartment), c.stored) << c.what;
        EXPECT_EQ(compartment->GetBylEditovanNeboNoveVytvorenRekurz(), c.stored > 0) << c.what;
        // Only the writes that reach the species give 5, so in the other cases it must still be a
        // placeholder.
        EXPECT_EQ(species->JeZastupny(), c.stored != 5) << c.what;
    }
}

TEST_F(Hierarchie, DesignationsTakeTheNormalFormOfTheCodeLists)
{
    // Parts of three and more characters keep their blanks; the first four
    // are texts on which a second normal form of the model once differed.
    const struct {
        // The given text, then the form a group and a storey store. A lone 1 gets a blank on both
        // sides in either form. The literal with two backslashes holds just one, giving three
        // characters: the group makes two padded parts around a slash of them, while the storey
        // keeps them as they are.
        const char *given, *group, *storey;
    } cases[] = {
        {" 12a", " 12a", " 12a"}, {"1a/ 2", " 1a/ 2 ", "1a/ 2"}, {"1 2a", "1 2a", "1 2a"},
        {"AB C", "ab c", "ab c"}, {"1", " 1 ", " 1 "},          {"12", "12 ", "12 "},
        {"1A", " 1a", " 1a"},     {"1\\2", " 1 / 2 ", "1\\2"}, {"", "", ""},
    };
    for (const auto &c : cases) {
        const QString given = QString::fromLatin1(c.given);
        TPorostniSkupina group;
        group.SetPSK(given);
        // Compared with a literal and with the code-list function, so that neither the setter nor
        // the shared rule can change unnoticed.
        EXPECT_EQ(group.PSK(), QString::fromLatin1(c.group)) << c.given;
        EXPECT_EQ(group.PSK(), forest::NormalizeDesignation(given)) << c.given;
        TEtaz storey;
        storey.SetETAZ(given);
        EXPECT_EQ(storey.FETAZ, QString::fromLatin1(c.storey)) << c.given;
        EXPECT_EQ(storey.FETAZ, forest::NormalizedStoreyCode(given)) << c.given;
        if (given.isEmpty())
            continue;
        // The set must arrive at the same form as the setter, or a row made under a designation
        // would get another name once its value is set.
        TPorostniSkupinaMN groups;
        groups.SetNovyPrvek(given);
        EXPECT_EQ(groups.GetJmenoAktualnihoPrvku(), QString::fromLatin1(c.group)) << c.given;
        TEtazMN storeys;
        storeys.SetNovyPrvek(given);
        EXPECT_EQ(storeys.GetJmenoAktualnihoPrvku(), QString::fromLatin1(c.storey)) << c.given;
    }
}

// The kdyzJe and last-element lookups return null on missing levels and make neither elements nor
// sets; the child counts of the header and of the compartment show it.
TEST_F(Hierarchie, WhenExistsChainCreatesNothing)
{
    TLHC header;
    EXPECT_EQ(header.DrevinakdyzJe(), nullptr);
    EXPECT_EQ(header.EtazkdyzJe(), nullptr);
    EXPECT_EQ(header.PosledniPorostniSkupina1(), nullptr);
    EXPECT_EQ(header.posledniPorost(), nullptr);
    EXPECT_EQ(header.GetCount(), 0);

    header.OddeleniMN()->SetNovyPrvek(QStringLiteral("5"));
    TOddeleni *compartment = header.OddeleniKdyzJe();
    ASSERT_NE(compartment, nullptr);
    EXPECT_EQ(header.PosledniPorostniSkupina1(), nullptr);
    EXPECT_EQ(header.PorostkdyzJe(), nullptr);
    EXPECT_EQ(compartment->GetCount(), 0); // no stand, not even a set

    // Two stands, none current: KdyzJe takes the last, VzdyN the first.
    TDilec *sub = header.DilecVzdy();
    sub->PorostMN()->SetNovyPrvek(QStringLiteral("1"));
    sub->PorostMN()->SetNovyPrvek(QStringLiteral("2"));
    // Clearing the current stand leaves the lookup to its fallback. It is cleared again before the
    // second lookup, because the first may have chosen one.
    sub->PorostMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(header.PorostkdyzJe(), sub->PorostMN()->Get(1));
    sub->PorostMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(header.PorostVzdyN(), sub->PorostMN()->Get(0));

    TPorost *stand = header.PorostVzdy();
    auto *group = new TPorostniSkupina;
    stand->PorostniSkupinaMN()->AddElement(group);
    stand->PorostniSkupinaMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(header.PosledniPorostniSkupina1(), group);
    EXPECT_EQ(header.posledniPorost(), sub->PorostMN()->Get(1));
    EXPECT_EQ(header.PorostniSkupinakdyzJeNeboPrvniLesniPrvek(), group);
}

// VzdyN takes the first row when none is current: the placeholder species was made before BK, so
// it is returned although BK has a designation and it has none.
TEST_F(Hierarchie, AlwaysFirstFlavourAtTheLastLevel)
{
    TLHC header;
    TEtaz *storey = header.EtazVzdy();
    TDrevina *made = header.DrevinaVzdyN();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), QStringLiteral("DREV Vzdy"));
    storey->DrevinaMN()->SetNovyPrvek(QStringLiteral("BK"));
    storey->DrevinaMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(header.DrevinaVzdyN(), made);
}

// The header's compartment set keeps a single element, so adding the second compartment destroys
// the first one. An owner's set keeps both.
TEST_F(Hierarchie, HeaderHoldsOneCompartmentAnOwnerMany)
{
    TLHC header;
    header.OddeleniMN()->SetNovyPrvek(QStringLiteral("1"));
    // A handle is kept instead of the pointer, since the compartment is destroyed below and the
    // handle can then still be asked whether it stands for an element.
    const qint32 first = ElementHandles::refOf(header.Oddeleni());
    header.DilecVzdy(); // a subtree under the first compartment
    header.OddeleniMN()->SetNovyPrvek(QStringLiteral("2"));
    EXPECT_EQ(header.OddeleniMN()->GetPocetPrvku(), 1);
    EXPECT_EQ(ElementHandles::elementOf(first), nullptr);
    EXPECT_EQ(header.OddeleniMN()->JmenoStarehoPrvku(), QStringLiteral("2"));

    header.MajitelMN()->SetNovyPrvek(QStringLiteral("A"));
    TMajitel *owner = header.Majitel();
    owner->OddeleniMN()->SetNovyPrvek(QStringLiteral("1"));
    owner->OddeleniMN()->SetNovyPrvek(QStringLiteral("2"));
    EXPECT_EQ(owner->OddeleniMN()->GetPocetPrvku(), 2);
    EXPECT_EQ(owner->OwnerLHC(), &header);
}

// DilecJmenem searches without selecting: found or not, the current sub-compartment stays B, and
// with none current it stays none. GetIDilec counts from 0, so index 1 is B and 2 is past the end.
TEST_F(Hierarchie, LookupByDesignationLeavesTheCurrentElement)
{
    TOddeleni compartment;
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("A"));
    TDilec *a = compartment.Dilec();
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("B"));
    TDilec *b = compartment.Dilec();
    EXPECT_EQ(compartment.DilecJmenem(QStringLiteral("A")), a);
    EXPECT_EQ(compartment.Dilec(), b);
    EXPECT_EQ(compartment.DilecJmenem(QStringLiteral("X")), nullptr);
    EXPECT_EQ(compartment.Dilec(), b);
    compartment.DilecMN()->SetAktualniPrvek(nullptr);
    EXPECT_EQ(compartment.DilecJmenem(QStringLiteral("B")), b);
    EXPECT_EQ(compartment.Dilec(), nullptr);
    EXPECT_EQ(compartment.GetIDilec(1), b);
    EXPECT_EQ(compartment.GetIDilec(2), nullptr);

    // The last stand skips trailing sub-compartments without stands.
    a->PorostMN()->SetNovyPrvek(QStringLiteral("1"));
    a->PorostMN()->SetNovyPrvek(QStringLiteral("2"));
    // Makes an empty stand set in B, the last sub-compartment, so the search for the last stand
    // has to step back to A and its second stand.
    b->PorostMN();
    EXPECT_EQ(compartment.PosledniPorostVOddeleni(), a->PorostMN()->Get(1));
}

// The owner decides what happens to a removed row: both groups are made alike, but the stand with
// a loaded designation keeps its group in the deleted set, while the fresh stand destroys it, as
// there is nothing a store would have to delete.
TEST_F(Hierarchie, RemovedChildrenWaitForTheStoreUnlessNeverStored)
{
    TPorost stored;
    stored.SetPuvodni_oznaceni(QStringLiteral("1"));
    stored.PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("1"));
    auto *group = static_cast<TPorostniSkupina *>(stored.PorostniSkupinaMN()->AktualniPrvek());
    EXPECT_FALSE(stored.GetMaSmazany());
    stored.PresunDoSmazPorostniSkupinu(group);
    EXPECT_EQ(stored.PorostniSkupinaMN()->GetPocetPrvku(), 0);
    EXPECT_EQ(stored.SmazanyPorostniSkupinaMN()->Get(0), group);
    EXPECT_TRUE(stored.GetMaSmazany());
    EXPECT_TRUE(stored.GetMaSmazanyRekurz());

    TPorost fresh;
    fresh.PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("1"));
    const qint32 ref = ElementHandles::refOf(fresh.PorostniSkupinaMN()->AktualniPrvek());
    fresh.PresunDoSmazPorostniSkupinu(
        static_cast<TPorostniSkupina *>(fresh.PorostniSkupinaMN()->AktualniPrvek()));
    EXPECT_EQ(ElementHandles::elementOf(ref), nullptr);
    EXPECT_FALSE(fresh.GetMaSmazany());
    EXPECT_EQ(fresh.GetCount(), 1); // no deleted set was made

    // A species row removed from a stored storey marks the storey edited.
    TEtaz storey;
    storey.SetPuvodni_oznaceni(QStringLiteral(" 1 "));
    storey.DrevinaMN()->SetNovyPrvek(QStringLiteral("SM"));
    storey.PresunDoSmazDrevina(storey.Drevina());
    EXPECT_TRUE(storey.BylEditovan());
    EXPECT_TRUE(storey.GetMaSmazany());

    // A compartment is never new: its removed sub-compartments wait.
    TOddeleni compartment;
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("A"));
    compartment.PresunDoSmazDilec(compartment.Dilec());
    EXPECT_TRUE(compartment.GetMaSmazany());
}

// DrevinaMN must return a species set that was added from outside instead of making a second one
// beside it, or the rows in it would be out of reach of the storey's accessors.
TEST_F(Hierarchie, SpeciesSetReadBackUnderItsNameIsTakenOver)
{
    TEtaz storey;
    auto *found = new TDrevinaMN;
    storey.AddElement(found);
    found->SetNovyPrvek(QStringLiteral("BK"));
    EXPECT_EQ(storey.DrevinaMN(), found);
    EXPECT_EQ(storey.GetCount(), 1);

    TEtaz other;
    auto *named = new TDrevinaMN;
    // The name differs from the class name in letter case, and the set is found all the same.
    named->SetName(QStringLiteral("tdrevinamn"));
    other.AddElement(named);
    EXPECT_EQ(other.DrevinaMN(), named);
}

// Writes each designation by its property name, then checks the value read back, the element's
// name and, for rows in a set, that the set finds the row under the new name.
TEST_F(Hierarchie, DesignationSettersNormaliseAndName)
{
    struct Case {
        TObecnyLesniPrvek *element;
        TLesniMnozina *set; // none: outside a set
        const char *property;
        const char *value;
        const char *stored;
        const char *name;
    };
    TOddeleni looseCompartment;
    // A compartment and a storey outside a set keep the name given by hand when their designation
    // is set; the sub-compartment, stand and group are renamed even there.
    looseCompartment.SetName(QStringLiteral("volne"));
    TDilec looseSub;
    TPorost looseStand;
    TPorostniSkupina looseGroup;
    TEtaz looseStorey;
    looseStorey.SetName(QStringLiteral("e"));
    TEtazMN storeys;
    auto *storey = new TEtaz;
    storeys.AddElement(storey);
    TDrevinaMN species;
    auto *row = new TDrevina;
    species.AddElement(row);
    TZalesneniMN afforestations;
    auto *afforestation = new TZalesneni;
    afforestations.AddElement(afforestation);
    TPoskozeniMN damages;
    auto *damage = new TPoskozeni;
    damages.AddElement(damage);
    TOstatniMN rests;
    auto *rest = new TOstatni;
    rests.AddElement(rest);
    TNasobny_LongIntMN codes;
    auto *code = new TNasobny_LongInt;
    codes.AddElement(code);
    // The cases run in order on shared elements. A blank POR is ignored, so that case still
    // expects the 7 set before it, and TVL renames the stand just as POR does. The longer PSK has
    // three parts, 2, ab and c; each is filled to three characters, and the backslash between the
    // last two becomes a slash.
    const Case cases[] = {
        {&looseCompartment, nullptr, "ODD", "12", "12", "volne"},
        {&looseSub, nullptr, "DIL", "B", "B", "DIL B"},
        {&looseStand, nullptr, "POR", " 7", " 7", "POR  7"},
        {&looseStand, nullptr, "POR", "   ", " 7", "POR  7"},
        {&looseStand, nullptr, "TVL", "8", "8", "POR 8"},
        {&looseGroup, nullptr, "PSK", "1A", " 1a", "SKUP  1a"},
        {&looseGroup, nullptr, "PSK", "2/ab\\c", " 2 / ab/ c ", "SKUP  2 / ab/ c "},
        {&looseStorey, nullptr, "ETAZ", "2", " 2 ", "e"},
        {storey, &storeys, "ETAZ", "z1", "z1 ", "ETAZ z1 "},
        {storey, &storeys, "ETAZ", " m a ", " ma", "ETAZ  ma"},
        // Species codes read trimmed; their stored normal form names the row.
        {row, &species, "DR_ZKR", "bk", "BK", "DREV BK "},
        {row, &species, "DR_ZKR", "", "", "DREV    "},
        {afforestation, &afforestations, "ZAL_DR", "s m", "SM", "ZAL SM "},
        {damage, &damages, "POSKOZ_D", "34", "34", "POSK 34"},
        {rest, &rests, "OP", "9", "9", "OST 9"},
        {code, &codes, "CISLO_LongInt", "55", "55", "NasLongInt 55"},
    };
    for (const Case &c : cases) {
        c.element->SetPropertyStringByName(QString::fromLatin1(c.property), QString::fromLatin1(c.value));
        EXPECT_EQ(c.element->GetPropertyStringByName(QString::fromLatin1(c.property)),
                  QString::fromLatin1(c.stored))
            << c.property << " " << c.value;
        EXPECT_EQ(c.element->GetName(), QString::fromLatin1(c.name)) << c.property << " " << c.value;
        // The lookup goes through the set, so a setter that changed the name without the set
        // noticing would fail here although GetName is right.
        if (c.set) {
            EXPECT_EQ(c.set->FindElementName(QString::fromLatin1(c.name)), c.element);
        }
    }
    EXPECT_TRUE(host.messages().isEmpty());
}

// After each code the row must hold the normal form, be named by it and be found by the set under
// that name, while a name it no longer has must find nothing.
TEST_F(Hierarchie, SpeciesCodesTakeTheirNormalFormWhateverTheyWereAndRenameTheRowWhenItChanges)
{
    // One row renamed code after code: codes in the normal form already
    // (as a store wrote them) and codes that need it, each after the other,
    // so that every rename and every kept name is seen by the set's index.
    TDrevinaMN species;
    auto *row = new TDrevina;
    species.AddElement(row);
    const char *codes[] = {"SM ", "SM", "sm ", "S M", "SM  ", "DBZX", "DBZ", "DB ", "BD ",
                           "   ", "",   "AB ", "ab", "\xC5\xBD", "1 2", "SM "};
    QString previous;
    for (const char *given : codes) {
        const QString code = QString::fromUtf8(given);
        row->SetDR_ZKR(code);
        const QString normal = forest::NormalizedSpeciesCode(code);
        EXPECT_EQ(row->FDR_ZKR, normal) << given;
        const QString name = QStringLiteral("DREV ") + normal;
        EXPECT_EQ(row->GetName(), name) << given;
        EXPECT_EQ(species.FindElementName(name), row) << given;
        // Codes such as SM with and without a trailing blank give the same name one after the
        // other; the previous name is then also the present one and must still be found.
        if (!previous.isEmpty() && previous != name) {
            EXPECT_EQ(species.FindElementName(previous), nullptr) << given;
        }
        previous = name;
    }
}

// A group may not take the designation of a sibling. Here 1A after a blank normalises to the first
// group's value, so the second group keeps its own value and name, and the user gets a message and
// beeps.
TEST_F(Hierarchie, StandGroupDesignationOfASiblingIsRefused)
{
    TPorostniSkupinaMN groups;
    groups.SetNovyPrvek(QStringLiteral("1a"));
    auto *first = static_cast<TPorostniSkupina *>(groups.AktualniPrvek());
    first->SetPSK(QStringLiteral("1a"));
    groups.SetNovyPrvek(QStringLiteral("2"));
    auto *second = static_cast<TPorostniSkupina *>(groups.AktualniPrvek());
    second->SetPSK(QStringLiteral("2"));
    host.clear();

    second->SetPSK(QStringLiteral(" 1A"));
    EXPECT_EQ(second->PSK(), QStringLiteral(" 2 "));
    EXPECT_EQ(second->GetName(), QStringLiteral("SKUP  2 "));
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_EQ(host.messages().front(),
              QStringLiteral("Porostní skupina \" 1a\" už existuje. Stávající skupina nebude přejmenována."));
    int beeps = 0;
    for (const auto &call : host.calls)
        beeps += call.kind == QStringLiteral("beep");
    EXPECT_EQ(beeps, 32);

    host.clear();
    // The check for a sibling must not stumble over the group itself: setting the value it already
    // has restores its name and raises no message.
    first->SetName(QStringLiteral("SKUP jine"));
    first->SetPSK(QStringLiteral("1a")); // the same value: only named again
    EXPECT_EQ(first->GetName(), QStringLiteral("SKUP  1a"));
    EXPECT_TRUE(host.messages().isEmpty());

    // The set finds a group by a designation typed with or without blanks.
    groups.SetJmenoAktualnihoPrvku(QStringLiteral("1A"));
    EXPECT_EQ(groups.AktualniPrvek(), first);
    groups.SetNovyPrvek(QStringLiteral(" 1a"));
    EXPECT_EQ(groups.GetPocetPrvku(), 2);
}

// The same designation makes a second row, unlike in the group set, because a level is known by
// its position. A stand with equal levels, such as 3$3, needs both rows.
TEST_F(Hierarchie, OrganisationalLevelsAreAlwaysNew)
{
    TOrg_UrovenMN levels;
    levels.SetNovyPrvek(QStringLiteral("3"));
    levels.SetNovyPrvek(QStringLiteral("3"));
    EXPECT_EQ(levels.GetPocetPrvku(), 2);
    EXPECT_EQ(levels.Get(1)->GetName(), QStringLiteral("ORGU 3"));
}

// Builds one branch of the tree and compares the long and short designations, which grow level by
// level: 12 and A give 12A, the stand adds 1, and the group adds its 1b without the padding blank.
TEST_F(Hierarchie, FullDesignations)
{
    TOddeleni compartment;
    // Named by hand, because SetODD does not name a compartment outside a set, and the long forms
    // below begin with ODD 12.
    compartment.SetName(QStringLiteral("ODD 12"));
    compartment.SetODD(12);
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("A"));
    TDilec *sub = compartment.Dilec();
    sub->SetDIL(QStringLiteral("A"));
    sub->PorostMN()->SetNovyPrvek(QStringLiteral("1"));
    TPorost *stand = sub->Porost();
    stand->SetPOR(QStringLiteral("1"));
    stand->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("1b"));
    TPorostniSkupina *group = stand->PorostniSkupina();
    group->SetPSK(QStringLiteral("1b"));
    group->EtazMN()->SetNovyPrvek(QStringLiteral("2"));
    TEtaz *storey = group->Etaz();
    storey->SetETAZ(QStringLiteral("2"));
    storey->DrevinaMN()->SetNovyPrvek(QStringLiteral("SM"));
    TDrevina *species = storey->Drevina();
    species->SetDR_ZKR(QStringLiteral("sm"));
    species->PoskozeniMN()->SetNovyPrvek(QStringLiteral("4"));
    auto *damage = species->Poskozeni();
    damage->SetPOSKOZ_D(4);
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("BK"));
    auto *afforestation = storey->Zalesneni();
    afforestation->SetZAL_DR(QStringLiteral("bk"));
    stand->BezlesiMN()->SetNovyPrvek(QStringLiteral("3"));
    auto *bare = stand->Bezlesi();
    bare->SetBZL(3);
    stand->ZvlStMn()->SetNovyPrvek(QStringLiteral("55"));
    auto *status = stand->ZvlStMn()->ZvlSt();
    status->FZVL_STATUT = QStringLiteral("55");

    struct Case {
        TElement *element;
        const char *full;
        const char *shortForm;
    };
    // A status row shows the stand's short form, its tag and its value: 12A1, then zvl.st. and 55.
    // A null short form means that it is not checked for that element.
    const Case cases[] = {
        {sub, "ODD 12A", "12A"},
        {stand, "Porost: ODD 12A1", "12A1"},
        {group, "Porost: ODD 12A1 Skup:  1b", "12A11b"},
        {storey, "Porost: ODD 12A1 Skup:  1b Etáž:  2 ", nullptr},
        {species, "Porost: ODD 12A1 Skup:  1b Etáž:  2  Drev: SM ", nullptr},
        {damage, "Porost: ODD 12A1 Skup:  1b Etáž:  2  Drev: SM  Posk: 4", nullptr},
        {afforestation, "Porost: ODD 12A1 Skup:  1b Etáž:  2  Zales: BK ", nullptr},
        {bare, "12A1 Bezlesí: 3", "12A13"},
        {status, "12A1 zvl.st.: 55", nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.element->GetPropertyStringByName(QStringLiteral("CeleOznaceni")),
                  QString::fromUtf8(c.full));
        if (c.shortForm) {
            EXPECT_EQ(c.element->GetPropertyStringByName(QStringLiteral("CeleOznaceniKratce")),
                      QString::fromUtf8(c.shortForm));
        }
    }
    // Outside the tree.
    TZvlSt loose;
    loose.FZVL_STATUT = QStringLiteral("7");
    // With no stand above it, the row's designation is the tag and value alone; likewise a
    // sub-compartment without a compartment is just its own letter.
    EXPECT_EQ(loose.CeleOznaceni(), QStringLiteral(" zvl.st.: 7"));
    TDilec b;
    b.SetDIL(QStringLiteral("B"));
    EXPECT_EQ(b.CeleOznaceni(), QStringLiteral("B"));
    EXPECT_EQ(compartment.DilecMN()->Get(0)->GetName(), QStringLiteral("DIL A"));
}

// TPorostniSkupina and TOstatni start with an area of 1, the other three with 0. All five count as
// new and as fully loaded, and have -1 as their RId.
TEST_F(Hierarchie, ConstructorPresets)
{
    struct Case {
        TLesniPlosnyPrvek *element;
        double area;
    };
    TPorostniSkupina group;
    TOstatni rest;
    TBezlesi bare;
    TJinyPozemek other;
    TCastParcely part;
    for (const Case &c :
         {Case{&group, 1.0}, Case{&rest, 1.0}, Case{&bare, 0.0}, Case{&other, 0.0}, Case{&part, 0.0}}) {
        EXPECT_DOUBLE_EQ(c.element->FPlocha, c.area) << c.element->ClassName().toStdString();
        EXPECT_EQ(c.element->RId(), -1);
        EXPECT_TRUE(c.element->GetBylNoveVytvoren());
        EXPECT_TRUE(c.element->JeNactenCely());
    }
    TEtaz storey;
    // Values such as -1, 100, the dash and -99 are not what a member gets by default, so they
    // would be lost if an initialiser were dropped.
    EXPECT_EQ(storey.FM_TEZ_PROC, -1);
    EXPECT_EQ(storey.FPODIL_ET, 100);
    EXPECT_EQ(storey.FOMEZ_TEZ, 0);
    EXPECT_EQ(storey.FZAL_DRUH, QStringLiteral("-"));
    EXPECT_EQ(storey.FcisRadku_DrKtgPhs, -1);
    TDrevina species;
    EXPECT_EQ(species.FSpocteneN_ProcentoTVVyhled, -99);
    TLHC header;
    EXPECT_EQ(header.ZpusobVyplneniPovinnehoMZD(), dleTramveky2011);
    EXPECT_FALSE(header.FExportProLCR);
    EXPECT_TRUE(header.OddeleniMN()->NechavatJenJedenPrvek());
    EXPECT_TRUE(header.MajitelMN()->NechavatJenJedenPrvek());
    // The parcel part is the current one made to exist.
    TBezlesi row;
    TCastParcely *made = row.CastParcely();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(row.CastParcely(), made);
}

TEST_F(Hierarchie, RegistryOrderAndAliasNames)
{
    TPluvoClasses *registry = PluvoClasses();
    // Gives -1 for an unregistered name, which fails the comparison below, as the identifiers must
    // rise strictly from one listed class to the next.
    auto number = [&](const char *name) {
        TPluvoClass *entry = registry->GetPluvoClassByName(QString::fromLatin1(name));
        return entry ? entry->GetID() : -1;
    };
    // The listed classes need not be neighbours: others may be registered between them, and only
    // the relative order is checked.
    const char *order[] = {"TVlastnosti",
                           "TVlastnostiMN",
                           "TVlastnostiSloupcu",
                           "TVlastnostiSloupcuMN",
                           "TObecnyLesniPrvek",
                           "TLesniMnozina",
                           "TEtaz",
                           "TDrevina",
                           "TDrevinaMN",
                           "TPoskozeni",
                           "TZalesneniMN",
                           "TZalesneni",
                           "TPorostniSkupinaMoje",
                           "TZvlSt",
                           "TKategorie1",
                           "TDilecMoje",
                           "TPorostMoje",
                           "TOddeleniMoje",
                           "TLHCMoje",
                           "TBezlesi",
                           "TJinyPozemek",
                           "TOstatni"};
    int previous = -1;
    for (const char *name : order) {
        const int id = number(name);
        EXPECT_GT(id, previous) << name;
        previous = id;
    }
    // The registry name ending in Moje creates an object that is a TLHC and can build its chain of
    // levels. The unique_ptr owns it, and header is a second pointer to the same object.
    std::unique_ptr<TElement> unit(CreateElementByClassName(QStringLiteral("TLHCMoje")));
    auto *header = dynamic_cast<TLHC *>(unit.get());
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header->DrevinaVzdy(), nullptr);
}

// A storey's species by share, the largest first: equal shares keep their
// order, and a single-species felling mark moves to the new first row.
TEST_F(Hierarchie, StoreySpeciesAndAfforestationSortByShare)
{
    struct Row {
        const char *code;
        int share;
        bool renewal = false, tending = false;
    };
    struct Case {
        const char *name;
        std::vector<Row> rows;
        const char *order;     // codes after sorting, the marked ones with "!" (renewal) or "?" (tending)
    };
    // With no rows, the storey has not been asked for its sets before the sort runs. Shares 30,
    // 40, 30 and 0 give SM, BK, JD, DB, with BK still before JD. In the last case BK has both
    // marks and JD one; afterwards SM has both and the others none.
    const Case cases[] = {
        {"no rows", {}, ""},
        {"already sorted", {{"SM", 60}, {"BK", 40}}, "SM BK"},
        {"largest first", {{"BK", 10}, {"SM", 70}, {"JD", 20}}, "SM JD BK"},
        {"equal shares keep their order", {{"BK", 30}, {"SM", 40}, {"JD", 30}, {"DB", 0}}, "SM BK JD DB"},
        {"renewal mark of the third row moves to the first", {{"BK", 10}, {"JD", 20}, {"SM", 70, true}},
         "SM! JD BK"},
        {"marks of rows that stay behind move too", {{"SM", 70}, {"BK", 10, true, true}, {"JD", 20, false, true}},
         "SM!? JD BK"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TEtaz storey;
        for (const Row &r : c.rows) {
            storey.DrevinaMN()->SetNovyPrvekVzdy(QString::fromLatin1(r.code));
            auto *d = dynamic_cast<TDrevina *>(storey.DrevinaMN()->AktualniPrvek());
            ASSERT_NE(d, nullptr);
            d->FZAST = r.share;
            d->FJedinaProTO_P = r.renewal;
            d->FJedinaProTV_P = r.tending;
            // Afforestation rows of the same shares sort the same way.
            storey.ZalesneniMN()->SetNovyPrvekVzdy(QString::fromLatin1(r.code));
            auto *z = dynamic_cast<TZalesneni *>(storey.ZalesneniMN()->AktualniPrvek());
            ASSERT_NE(z, nullptr);
            z->FZAL_DR_P = r.share;
        }
        storey.SrovnejDrevinyPodleZastoupeni();
        storey.SrovnejZalesneniPodleZastoupeni();
        QStringList species, afforestation;
        // A name is the prefix, a blank and the code with any padding, so it is cut after the
        // first blank and trimmed, which leaves SM of a row named DREV SM.
        for (TDrevina *d : ChildrenOf<TDrevina>(storey.DrevinaMN()))
            species << d->GetName().section(QLatin1Char(' '), 1).trimmed() + (d->FJedinaProTO_P ? QStringLiteral("!") : QString()) +
                           (d->FJedinaProTV_P ? QStringLiteral("?") : QString());
        for (TZalesneni *z : ChildrenOf<TZalesneni>(storey.ZalesneniMN()))
            afforestation << z->GetName().section(QLatin1Char(' '), 1).trimmed();
        EXPECT_EQ(species.join(QLatin1Char(' ')).toStdString(), c.order);
        // Afforestation rows carry no marks, so these are removed from the expected text before
        // comparing: SM!? JD BK becomes SM JD BK.
        QString plain = QString::fromLatin1(c.order);
        plain.remove(QLatin1Char('!')).remove(QLatin1Char('?'));
        EXPECT_EQ(afforestation.join(QLatin1Char(' ')), plain);
    }
}
