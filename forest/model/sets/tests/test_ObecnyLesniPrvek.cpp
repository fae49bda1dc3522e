// The forest element base: new-element marker, services found through the
// owners, searches by class, walks by property name, copying and filling.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/model/sets/PropertyNumbers.h"
#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The host belongs to the fixture object, which is new for each test, so the expected messages are
// counted from none.
class ObecnyLesniPrvek : public ::testing::Test {
protected:
    void SetUp() override { EnsureForestClasses(); }
    port::ScriptedHost host;
};

} // namespace

TEST_F(ObecnyLesniPrvek, NewElementMarkerOfTheLevels)
{
    TOddeleni compartment;
    // The levels differ here. A compartment with no original designation set does not read as new,
    // whereas a stand does until one is written to it.
    EXPECT_FALSE(compartment.GetBylNoveVytvoren());
    EXPECT_EQ(compartment.Puvodni_oznaceni(), QStringLiteral("-1"));
    EXPECT_EQ(compartment.RId(), -1);
    TPorost stand;
    EXPECT_TRUE(stand.GetBylNoveVytvoren());
    stand.SetPuvodni_oznaceni(QStringLiteral("3"));
    EXPECT_FALSE(stand.GetBylNoveVytvoren());
    TObecnyLesniPrvek base;
    EXPECT_EQ(base.RId(), 0);
    EXPECT_TRUE(base.Selekt());
    EXPECT_EQ(base.FFTypDatLHP(), NeniLHP);
}

TEST_F(ObecnyLesniPrvek, CodeListFacadeComesFromTheFirstOwnerThatHasOne)
{
    TPorost lone;
    // An element without owners falls back to the facade of the whole program.
    EXPECT_EQ(lone.GetCiselnik(), ProgramCiselnik());

    // The first owner knows none of its own, the second brings one.
    TOddeleni first;
    TOddeleni second;
    auto *own = new tciselnik;
    second.AddElement(own);
    auto *stand = new TPorost;
    first.AddElement(stand);
    second.AddElement(stand);
    // The first owner has nothing to offer, so the search must go on to the second before it
    // settles for the program's facade. The property read by name has to give the same object.
    EXPECT_EQ(stand->GetCiselnik(), own);
    EXPECT_EQ(GetObjectPropertyByName(stand, QStringLiteral("Ciselnik")), own);
    // The stand is taken out of one owner so that only the other holds it when both go out of
    // scope.
    first.RemoveElement(stand);
}

TEST_F(ObecnyLesniPrvek, UnitHeaderComesFromTheFirstOwnerThatKnowsOne)
{
    // Owned by two forest elements: the first knows a header, the second
    // none; a later owner knowing nothing does not hide the first answer.
    TObecnyLesniPrvek unit;
    auto *header = new TLHC; // unnamed: answers its class name "TLHC"
    header->FLHC_KOD = 42;
    unit.AddElement(header);
    TObecnyLesniPrvek elsewhere;
    auto *element = new TObecnyLesniPrvek;
    unit.AddElement(element);
    // The order of adding decides the order of the owners, so the one that knows the header is
    // asked first and the empty one after it.
    elsewhere.AddElement(element);
    EXPECT_EQ(element->GetLHCOwnEnt(), header);
    EXPECT_EQ(element->GetLHC_KOD(), 42);
    elsewhere.RemoveElement(element);
    TPorost lone;
    // With no header to be found, the code reads -1 and the header itself is null.
    EXPECT_EQ(lone.GetLHC_KOD(), -1);
    EXPECT_EQ(lone.GetLHCOwnEnt(), nullptr);
}

TEST_F(ObecnyLesniPrvek, DataSourceKindIsAskedOnceThroughTheOwners)
{
    TLHC header;
    header.SetTypDatLHP(qob98);
    TDrevina *species = header.DrevinaVzdy();
    ASSERT_NE(species, nullptr);
    // The first question goes up through the owners to the header, and the species stores the
    // answer in itself.
    EXPECT_EQ(species->GetTypDatLHP(), qob98);
    EXPECT_EQ(species->FFTypDatLHP(), qob98); // remembered
    header.SetTypDatLHP(DBlite);
    // The species still answers from its stored value, so changing the kind on the header does not
    // reach elements that have already asked. The kind has to be set before the tree is used.
    EXPECT_EQ(species->GetTypDatLHP(), qob98);
    TPorost lone;
    EXPECT_EQ(lone.GetTypDatLHP(), NeniLHP);
}

TEST_F(ObecnyLesniPrvek, OwnerSearchPassesThroughSetsAndSurvivesCycles)
{
    TLHC header;
    // The call makes the levels missing between the header and the species, and the Vzdy calls
    // that follow answer those same elements.
    TDrevina *species = header.DrevinaVzdy();
    EXPECT_EQ(species->OwnerEtaz(), header.EtazVzdy());
    EXPECT_EQ(species->OwnerTypu<TLHC>(), &header);
    // The direct owner is the set. The search for the storey above has to pass through it to the
    // element behind.
    EXPECT_EQ(species->OwnerLesniMnozina(), header.EtazVzdy()->DrevinaMN());
    TPorost lone;
    EXPECT_EQ(lone.OwnerDilec(), nullptr);

    // Two elements owning each other (adding refuses it; a raw slot write
    // with its owner written in makes it): the search ends with a report.
    TObecnyLesniPrvek a;
    TObecnyLesniPrvek b;
    a.AddElement(&b);
    b.Put(0, &a);
    a.AddOwner(&b);
    EXPECT_EQ(a.OwnerTypu<TLHC>(), nullptr);
    // The cycle is reported once for the search and not once per round. The code list question
    // below also goes through the owners and has to end with the program's facade.
    EXPECT_EQ(host.messages().count(QStringLiteral("cau LesniPrvek.OwnerTypu je divny")), 1);
    EXPECT_EQ(a.GetCiselnik(), ProgramCiselnik());
    // Both links are undone by hand, because the two elements live on the stack and neither may be
    // left as the other's child when they are destroyed.
    b.RemoveElement(&a);
    a.RemoveElement(&b);
}

TEST_F(ObecnyLesniPrvek, FirstChildOfAClassDepthFirst)
{
    TLHC header;
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    EXPECT_EQ(header.prvniPrvekTypu(TPorostniSkupina::staticClass()), group);
    // The call above made the levels only as far as the group, so the search runs through the
    // whole subtree and finds no species.
    EXPECT_EQ(header.prvniPrvekTypu(TDrevina::staticClass()), nullptr);
}

TEST_F(ObecnyLesniPrvek, SumsOfValuesRoundHalvesToEven)
{
    struct Case {
        std::vector<double> areas;
        int sum;
    };
    // The sum is rounded, not its parts: 1.5 and 1.0 give 2.5 and then 2, whereas rounding each
    // first would give 3. The halves used are exact in binary, so the tie is a real one.
    for (const Case &c : {Case{{1.5, 1.0}, 2}, Case{{3.5}, 4}, Case{{2.5}, 2}, Case{{}, 0}}) {
        TPorostniSkupina group;
        for (double area : c.areas) {
            auto *storey = new TEtaz;
            group.EtazMN()->AddElement(storey);
            storey->FETAZ_PS = area;
        }
        EXPECT_EQ(group.SumaPodleProperty(QStringLiteral("ETAZ_PS")), c.sum);
    }
    TEtaz storey;
    storey.FHS = QStringLiteral("x");
    // The storey has no children, so the value that fails is its own: a total includes the element
    // it starts from.
    EXPECT_THROW(storey.SumaPodleProperty(QStringLiteral("HS")), EPluvoError);
}

// Totals find each class's property by the text of the name they are given,
// whatever text object carries it: a literal, a copy made at run time, other
// letter case, characters rewritten in place between two totals, and after
// the thread's kept names started again.
TEST_F(ObecnyLesniPrvek, TotalsFindTheirPropertyByTheTextOfTheName)
{
    TPorostniSkupina group;
    // The areas add up to 3 in the first property and to 30 in the second, so a total that took
    // the wrong property is recognised at once.
    for (const double area : {1.0, 2.0}) {
        auto *storey = new TEtaz;
        group.EtazMN()->AddElement(storey);
        storey->FETAZ_PS = area;
        storey->FETAZ_PP = 10 * area;
    }
    char16_t characters[] = u"ETAZ_PS";
    // fromRawData does not copy, so the string goes on reading the array. Rewriting the array
    // changes the name while the text object and its address stay the same. The length of 7 leaves
    // out the closing zero.
    const QString inPlace = QString::fromRawData(reinterpret_cast<const QChar *>(characters), 7);
    auto readAll = [&](const char *when) {
        SCOPED_TRACE(when);
        // The previous reading ended with the other name in the array, so the first name is put
        // back before the totals are compared.
        std::copy_n(u"ETAZ_PS", 7, characters);
        EXPECT_EQ(group.SumaPodleProperty(QStringLiteral("ETAZ_PS")), 3);
        EXPECT_EQ(group.SumaPodleProperty(QString::fromLatin1("ETAZ_") + QLatin1String("PS")), 3);
        EXPECT_EQ(group.SumaPodleProperty(QStringLiteral("etaz_ps")), 3);
        EXPECT_EQ(group.SumaPodleProperty(inPlace), 3);
        std::copy_n(u"ETAZ_PP", 7, characters);
        // Anything remembered by the address of the text would still answer 3 here.
        EXPECT_EQ(group.SumaPodleProperty(inPlace), 30);
        EXPECT_EQ(KeptPropertyName(inPlace), QStringLiteral("ETAZ_PP"));
        // A name that no class in the subtree has gives 0, without an exception.
        EXPECT_EQ(group.SumaPodleProperty(QStringLiteral("NoSuchName")), 0);
        EXPECT_EQ(group.SumaPodleProperty(QStringLiteral("ETAZ_PP")), 30);
    };
    readAll("first");
    readAll("again");
    // Five thousand different names are meant to push out those kept so far, so that the last
    // reading has to find its properties anew.
    for (int i = 0; i < 5000; ++i)
        group.SumaPodleProperty(QStringLiteral("Made%1").arg(i));
    readAll("after many names");
}

// A total read again goes through the members of the subtree kept from the
// walk before: every change between two reads, of values or of the tree,
// shows in the next total. 1e16, 1 and -1e16 add up to 0 or to 1 by their
// order, so a total read in a stale order shows too.
TEST_F(ObecnyLesniPrvek, TotalsReadAgainFollowEveryChange)
{
    // The two totals belong to the group that is changed and to a second group, which stays at 0
    // unless a storey is moved into it.
    struct Case {
        const char *change;
        std::function<void(TPorostniSkupina &, TPorostniSkupina &, std::vector<TEtaz *> &)> apply;
        int total;
        int otherTotal;
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto &, auto &, auto &) {}, 2, 0},
        {"a value written to the field", [](auto &, auto &, auto &s) { s[1]->FETAZ_PS = 4.0; }, 6, 0},
        {"a value written by name",
         [](auto &, auto &, auto &s) { s[1]->SetPropertyStringByName(QStringLiteral("ETAZ_PS"), QStringLiteral("6")); },
         8, 0},
        {"two storeys changing places", [](auto &g, auto &, auto &) { g.EtazMN()->ExchangeElementsIndex(1, 2); },
         3, 0},
        {"a storey added",
         [](auto &g, auto &, auto &s) {
             s.push_back(new TEtaz);
             s.back()->FETAZ_PS = 7.0;
             g.EtazMN()->AddElement(s.back());
         },
         9, 0},
        {"a storey freed", [](auto &g, auto &, auto &s) { g.EtazMN()->FreeElement(s[3]); }, 0, 0},
        {"a storey moved to the other group",
         [](auto &g, auto &other, auto &s) {
             g.EtazMN()->RemoveElement(s[3]);
             other.EtazMN()->AddElement(s[3]);
         },
         0, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        TPorostniSkupina group;
        TPorostniSkupina other;
        std::vector<TEtaz *> storeys;
        // Near 1e16 doubles are two apart, so adding 1 there is lost: 1e16, 1, -1e16, 2 give 2.
        // With the second and third exchanged the large values cancel first and the total is 3.
        // Writing 4 in place of 1 survives and gives 6.
        for (double area : {1e16, 1.0, -1e16, 2.0}) {
            storeys.push_back(new TEtaz);
            group.EtazMN()->AddElement(storeys.back());
            storeys.back()->FETAZ_PS = area;
        }
        // Read twice: the second read is the kept one.
        EXPECT_EQ(group.SumaPodleProperty(QStringLiteral("ETAZ_PS")), 2);
        EXPECT_EQ(group.SumaPodleProperty(QStringLiteral("ETAZ_PS")), 2);
        EXPECT_EQ(other.SumaPodleProperty(QStringLiteral("ETAZ_PS")), 0);
        c.apply(group, other, storeys);
        EXPECT_EQ(group.SumaPodleProperty(QStringLiteral("ETAZ_PS")), c.total);
        // The first read after the change has to notice it, and this second one shows that what
        // was kept anew is right as well.
        EXPECT_EQ(group.SumaPodleProperty(QStringLiteral("ETAZ_PS")), c.total);
        EXPECT_EQ(other.SumaPodleProperty(QStringLiteral("ETAZ_PS")), c.otherTotal);
        // A value that reads as no number fails on the kept read as on the walk.
        storeys[0]->FHS = QStringLiteral("x");
        EXPECT_THROW(group.SumaPodleProperty(QStringLiteral("HS")), EPluvoError);
    }
}

// The texts joined over a subtree right after its totals go through the
// subtree the totals kept, and follow what changed since as a walk does.
TEST_F(ObecnyLesniPrvek, TextsJoinedAfterTotalsFollowChanges)
{
    TPorostniSkupina group;
    std::vector<TEtaz *> storeys;
    for (const char *hs : {"A", "B", "C"}) {
        storeys.push_back(new TEtaz);
        group.EtazMN()->AddElement(storeys.back());
        storeys.back()->FHS = QString::fromLatin1(hs);
    }
    // The total is read for its effect, not its value: it leaves the subtree kept for the joining
    // that follows.
    auto joinedAfterTotal = [&group] {
        group.SumaPodleProperty(QStringLiteral("ETAZ_PS"));
        return group.SumRetezecPodleProperty(QStringLiteral("HS"), QStringLiteral(";"));
    };
    EXPECT_EQ(joinedAfterTotal(), QStringLiteral("A;B;C"));
    storeys[1]->FHS = QStringLiteral("X");
    EXPECT_EQ(joinedAfterTotal(), QStringLiteral("A;X;C"));
    // From here the change falls between the total and the joining, so the subtree kept by the
    // total is out of date when the texts are read. The lambda could not show this, because it
    // reads the total after the change.
    group.SumaPodleProperty(QStringLiteral("ETAZ_PS"));
    group.EtazMN()->ExchangeElementsIndex(0, 2);
    EXPECT_EQ(group.SumRetezecPodleProperty(QStringLiteral("HS"), QStringLiteral(";")), QStringLiteral("C;X;A"));
    group.SumaPodleProperty(QStringLiteral("ETAZ_PS"));
    group.EtazMN()->FreeElement(storeys[1]);
    EXPECT_EQ(group.SumRetezecPodleProperty(QStringLiteral("HS"), QStringLiteral(";")), QStringLiteral("C;A"));
}

TEST_F(ObecnyLesniPrvek, DistinctValuesJoinedAndListed)
{
    TPorostniSkupina group;
    for (const char *hs : {"A", "B", "A"}) {
        auto *storey = new TEtaz;
        group.EtazMN()->AddElement(storey);
        storey->FHS = QString::fromLatin1(hs);
        storey->FVEK = hs[0] == 'A' ? 30 : 50;
    }
    // The third storey repeats the values of the first, so it adds nothing. The distinct values
    // stay in the order in which they are first met.
    EXPECT_EQ(group.SumRetezecPodleProperty(QStringLiteral("HS"), QStringLiteral(";")),
              QStringLiteral("A;B"));
    TIntegerListElement *list = group.SeznamHodnotTypu(QStringLiteral("VEK"));
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetInteger(0), 30);
    EXPECT_EQ(list->Get(1)->GetName(), QStringLiteral("50"));
    // The list is appended to the group as its last child, so the group owns it and it must not be
    // deleted here.
    EXPECT_EQ(group.IndexOf(list), group.GetCount() - 1);
}

TEST_F(ObecnyLesniPrvek, CopyIsANewElementWithValuesAndColours)
{
    TDilec sub;
    sub.SetDIL(QStringLiteral("A"));
    auto *stand = new TPorost;
    sub.PorostMN()->AddElement(stand);
    stand->SetPOR(QStringLiteral("3"));
    stand->SetRId(7);
    stand->SetVazba(3);
    stand->SetPuvodni_oznaceni(QStringLiteral("3"));
    stand->FHOS = QStringLiteral("hos");
    stand->VlastnostiMNCreate();
    stand->SetBarva(QStringLiteral("POR"), clAqua);

    // The copy has no owner and belongs to the caller, hence the smart pointer.
    std::unique_ptr<TObecnyLesniPrvek> copy(stand->KopieElementu());
    auto *standCopy = dynamic_cast<TPorost *>(copy.get());
    ASSERT_NE(standCopy, nullptr);
    // What ties the original to its stored record is not carried over: 7 and 3 become -1, and the
    // original designation is dropped, so the copy counts as new.
    EXPECT_EQ(standCopy->RId(), -1);
    EXPECT_EQ(standCopy->Vazba(), -1);
    EXPECT_TRUE(standCopy->GetBylNoveVytvoren());
    EXPECT_EQ(standCopy->POR(), QStringLiteral("3"));
    EXPECT_EQ(standCopy->FHOS, QStringLiteral("hos"));
    EXPECT_EQ(standCopy->GetBarva(QStringLiteral("POR")), clAqua);
    // The colour was copied into a properties object of the copy's own. Sharing one would let a
    // change to the copy show in the original.
    EXPECT_NE(standCopy->GetVlastnostiMN(), stand->GetVlastnostiMN());
}

TEST_F(ObecnyLesniPrvek, FillingFromNameValueLines)
{
    TStringListElement list;
    list.AddNameString(QStringLiteral("PSK"), QStringLiteral("2"));
    list.AddNameString(QStringLiteral("PRIB_VZD"), QStringLiteral("abc"));
    list.AddNameString(QStringLiteral("NENI"), QStringLiteral("x"));
    list.AddNameString(QStringLiteral("TER_TYP"), QStringLiteral("ÄŤ")); // "č" read as Windows-1250
    TPorostniSkupina group;
    group.NactiProperty(&list, mojeUTF8);
    // The group stores its designation padded to three characters, so a comparison with plain "2"
    // would fail.
    EXPECT_EQ(group.PSK(), QStringLiteral(" 2 "));
    EXPECT_EQ(group.FTER_TYP, QStringLiteral("č"));
    EXPECT_EQ(group.FPRIB_VZD, 0);
    // Two of the lines could not be used, but only the number that cannot be read is reported. The
    // unknown name NENI is passed over in silence, and the lines after a failed one are still
    // read.
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_EQ(host.messages().front(),
              QStringLiteral(
                  "Do vlastnosti \"PRIB_VZD\" prvku označení \" Skup:  2 \" nejde načíst hodnota \"abc\"."));

    host.clear();
    TStringListElement numbers;
    // A number followed by a letter is refused as a whole and not read as 1.
    numbers.AddNameString(QStringLiteral("ODD"), QStringLiteral("1x"));
    TOddeleni compartment;
    compartment.SetName(QStringLiteral("ODD 4"));
    compartment.NactiProperty(&numbers, mojeAnsi);
    // This element was given a name, so the message identifies it by name, where the group above
    // was identified by its designation.
    EXPECT_EQ(host.messages().front(),
              QStringLiteral("Do vlastnosti \"ODD\" prvku jménem \"ODD 4\" nejde načíst hodnota \"1x\"."));
}

TEST_F(ObecnyLesniPrvek, FreeingByClassAndEverything)
{
    TLHC header;
    header.DrevinaVzdy();
    // The chain down to the species has already been made, so this answers the stand within it and
    // not a second one.
    TPorost *stand = header.PorostVzdy();
    // Species are removed at whatever depth they lie under the stand, while the storeys that held
    // them remain.
    stand->SmazEntityTridyRekursivne(TDrevina::staticClass());
    EXPECT_EQ(stand->prvniPrvekTypu(TDrevina::staticClass()), nullptr);
    EXPECT_NE(stand->prvniPrvekTypu(TEtaz::staticClass()), nullptr);

    stand->VsechnoSmaz();
    EXPECT_EQ(stand->GetCount(), 0);
    // The freed child sets read as none and are made again.
    EXPECT_EQ(stand->PorostniSkupinaMN()->GetCount(), 0);
    EXPECT_EQ(stand->GetCount(), 1);

    TDilec *sub = header.DilecVzdy();
    sub->SmazEntityTridy(TPorostMN::staticClass());
    // This question does not create the set. Asking through PorostMN would make a new one and hide
    // that it had been freed.
    EXPECT_EQ(sub->ExistujiciPorostMN(), nullptr);
}

// A compartment freed whichever way the program lets go of it: a weak
// reference to one of its species reads none, a species an outside owner
// holds as well survives with that owner alone, and the slots of the
// elements and of the store's record on them come back.
TEST_F(ObecnyLesniPrvek, FreedCompartmentLeavesNoneAndOutsideOwnersTheirElements)
{
    const struct {
        const char *how;
        // The header is passed by reference to its smart pointer so that the last way can let go
        // of the whole unit. In the other ways it is freed at the end of the pass.
        std::function<void(std::unique_ptr<TLHC> &, TOddeleni *)> free;
    } cases[] = {
        {"by its set", [](std::unique_ptr<TLHC> &header, TOddeleni *) { header->OddeleniMN()->FreeAll(); }},
        {"as an element", [](std::unique_ptr<TLHC> &, TOddeleni *odd) { delete static_cast<TElement *>(odd); }},
        {"as a compartment", [](std::unique_ptr<TLHC> &, TOddeleni *odd) { delete odd; }},
        {"with the unit", [](std::unique_ptr<TLHC> &header, TOddeleni *) { header.reset(); }},
    };
    for (const auto &c : cases) {
        auto header = std::make_unique<TLHC>();
        TDrevina *species = header->DrevinaVzdy();
        // The species carries a record as well, so freeing it has to release the record along with
        // the element.
        species->SetJakNacteno(std::make_unique<TJakNacteno>());
        TDrevinaMN *set = header->EtazVzdy()->DrevinaMN();
        set->SetNovyPrvekVzdy(QStringLiteral("BK"));
        // The second species is current after being added. It gets another owner outside the tree
        // and is the one that has to survive.
        auto *shared = dynamic_cast<TDrevina *>(set->AktualniPrvek());
        ASSERT_NE(shared, nullptr) << c.how;
        ASSERT_NE(shared, species) << c.how;
        TOwnerEntity outside;
        outside.AddElement(shared);
        auto *odd = species->OwnerTypu<TOddeleni>();
        ASSERT_NE(odd, nullptr) << c.how;
        // Both weak references are taken while the elements live, since the plain pointer to the
        // first species cannot be used once its compartment is gone.
        const WeakRef<TElement> gone(species), kept(shared);
        const long long before = ElementSlots::GetStats().liveSlots;
        c.free(header, odd);
        EXPECT_EQ(gone.get(), nullptr) << c.how;
        EXPECT_EQ(kept.get(), shared) << c.how;
        // The owner entry of the freed set must be gone too, or the species would point back to
        // memory that no longer exists.
        EXPECT_EQ(shared->GetOwnersCount(), 1) << c.how;
        EXPECT_TRUE(shared->IsMyOwner(&outside)) << c.how;
        if (kElementsInSlots) {
            // Only a decrease is asked for, as the number of slots freed depends on how much of
            // the tree goes with the compartment. Without slots in the build the count says
            // nothing.
            EXPECT_LT(ElementSlots::GetStats().liveSlots, before) << c.how;
        }
        // With its last owner letting go, the surviving species is freed as well.
        outside.FreeAll();
        EXPECT_EQ(kept.get(), nullptr) << c.how;
    }
}

namespace {

// An element whose making fails half-way.
class ThrowingElement : public TObecnyLesniPrvek {
public:
    // The base part is already built when this throws, so the language destroys that part and
    // releases the memory without running this class's own destructor.
    ThrowingElement() { throw std::runtime_error("refused"); }
};

} // namespace

// Forest elements of every size the levels have, and the stores' records,
// live in element slots where the build keeps elements there; an element
// whose constructor throws gives its memory back.
TEST_F(ObecnyLesniPrvek, ElementsAndRecordsLiveInSlots)
{
    const long long before = ElementSlots::GetStats().liveSlots;
    // Three levels of the tree stand for different sizes of element; each has to lie in a slot
    // exactly when the build keeps elements there.
    std::vector<std::unique_ptr<TElement>> made;
    made.emplace_back(new TDrevina);
    made.emplace_back(new TPorostniSkupina);
    made.emplace_back(new TOddeleni);
    for (const auto &e : made)
        EXPECT_EQ(ElementSlots::Owns(e.get()), kElementsInSlots) << qPrintable(e->ClassName());
    const auto record = std::make_unique<TJakNacteno>();
    EXPECT_EQ(ElementSlots::Owns(record.get()), kElementsInSlots);
    made.clear();
    const long long withRecord = ElementSlots::GetStats().liveSlots;
    // The elements are gone and the record is still held, so one slot more than at the start is in
    // use, or none where the build has no slots.
    EXPECT_EQ(withRecord, before + (kElementsInSlots ? 1 : 0));
    // The delete is not reached, because the constructor throws before there is a pointer to hand
    // over. The unchanged count below shows that the slot was given back.
    EXPECT_THROW(delete new ThrowingElement, std::runtime_error);
    EXPECT_EQ(ElementSlots::GetStats().liveSlots, withRecord);
}

TEST_F(ObecnyLesniPrvek, EditedOrNewAskedOverTheSubtree)
{
    TDilec sub;
    sub.SetPuvodni_oznaceni(QStringLiteral("A"));
    auto *stand = new TPorost;
    sub.PorostMN()->AddElement(stand);
    // Both levels need an original designation first. Without it the stand would count as new and
    // the question would answer true before anything was edited.
    stand->SetPuvodni_oznaceni(QStringLiteral("1"));
    EXPECT_FALSE(sub.GetBylEditovanNeboNoveVytvorenRekurz());
    stand->SetBylEditovan(true);
    EXPECT_TRUE(sub.GetBylEditovanNeboNoveVytvorenRekurz());
    // The marks are cleared through the whole subtree although the call is made on the top
    // element.
    sub.NastavNebylEditovanVytvorRekurz();
    EXPECT_FALSE(stand->BylEditovan());
    // The stand added here is not marked as edited but has no original designation, so being new
    // is enough to turn the answer true again.
    sub.PorostMN()->SetNovyPrvek(QStringLiteral("2"));
    EXPECT_TRUE(sub.GetBylEditovanNeboNoveVytvorenRekurz());
}

TEST_F(ObecnyLesniPrvek, ModuleHelpers)
{
    struct Change {
        const char *text;
        TTypZmeny value;
        // An unknown text gives the same value as "NezmenilSe", so the message is the one thing
        // that tells a mistake from a real answer.
        bool reported;
    };
    for (const Change &c :
         {Change{"NezmenilSe", nezmenilse, false}, Change{"BYLNOVEZAVEDEN", bylNoveZaveden, false},
          Change{"budesmazan", BudeSmazan1, false}, Change{"jiny", nezmenilse, true}}) {
        host.clear();
        EXPECT_EQ(TextNaTypZmeny(QString::fromLatin1(c.text)), c.value);
        EXPECT_EQ(!host.messages().isEmpty(), c.reported) << c.text;
    }
    EXPECT_EQ(TypZmenyNaText(BudeSmazan1), QStringLiteral("BudeSmazan"));
    EXPECT_EQ(TextNaJazyk(QStringLiteral("Anglicky")), anglicky1);
    host.clear();
    // An unknown language name also falls back to a default, cesky, with a report.
    EXPECT_EQ(TextNaJazyk(QStringLiteral("latina")), cesky);
    EXPECT_EQ(host.messages().front(), QStringLiteral("String \"latina\" není názvem jazyka."));

    QStringList lines;
    // The name is padded on the left to three characters, giving "  5=a". The second call finds
    // the name there and keeps the first value instead of overwriting it.
    PridejJmenoAHodnotuKdyzNeni(lines, QStringLiteral("5"), QStringLiteral("a"));
    PridejJmenoAHodnotuKdyzNeni(lines, QStringLiteral("5"), QStringLiteral("b"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("  5=a")});
    // This helper compares the whole line, so the padded text must be given exactly for it to
    // count as present.
    PridejDoSeznamuKdyzNeni(lines, QStringLiteral("  5=a"));
    EXPECT_EQ(lines.size(), 1);

    const QStringList texts{QStringLiteral("x"), QStringLiteral("y")};
    // The list made here belongs to the caller. A null input gives null and not an empty list, so
    // the result has to be checked.
    std::unique_ptr<TStringListElement> element(StringListNaElement(&texts));
    ASSERT_EQ(element->GetCount(), 2);
    EXPECT_EQ(element->GetNameAtIndex(1), QStringLiteral("y"));
    EXPECT_EQ(StringListNaElement(nullptr), nullptr);

    TPorostMN set;
    set.SetNovyPrvek(QStringLiteral("ab"));
    // The names are rewritten under the set, and the lookup by the new text must find the element
    // at once.
    NazvyNaVelkaPismenaRekurz(&set);
    EXPECT_EQ(set.Get(0)->GetName(), QStringLiteral("POR AB"));
    EXPECT_EQ(set.prvekDleJmena(QStringLiteral("AB")), set.Get(0));
}
