// Typed sets: naming by prefix, the current element and its flavours, the
// name index, searches by value, binary searches in sorted sets, runs of
// equal values and the sorts.

#include "forest/model/testing/ForestTestSupport.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <memory>
#include <random>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A fresh fixture object is built for each test, so host starts without messages from earlier
// tests and a check for exactly one message needs no clearing first.
class LesniMnozina : public ::testing::Test {
protected:
    void SetUp() override { EnsureForestClasses(); }
    port::ScriptedHost host;
};

// The cast is unchecked, so the set may hold nothing but compartments. A set that also carries the
// child made by VlastnostiMNCreate must not be passed here.
std::vector<int> numbersOf(const TLesniMnozina &set)
{
    std::vector<int> out;
    for (TElement *e : set.Children())
        out.push_back(static_cast<TOddeleni *>(e)->ODD());
    return out;
}

} // namespace

// The prefix test looks at the leading letters exactly as written. "12" lacks them and becomes
// "ODD 12", "odd 12" differs in case and gets a second prefix in front, and "ODDx" passes
// untouched because no space is demanded after the prefix.
TEST_F(LesniMnozina, AddingNamesElementsByPrefixRespectingCase)
{
    struct Case {
        const char *given;
        const char *expected;
    };
    const Case cases[] = {{"12", "ODD 12"}, {"ODD 12", "ODD 12"}, {"odd 12", "ODD odd 12"}, {"ODDx", "ODDx"}};
    for (const Case &c : cases) {
        TOddeleniMN set;
        // The compartment is made on the heap and not deleted here, because the set becomes its
        // one owner on adding.
        auto *compartment = new TOddeleni;
        compartment->SetName(QString::fromUtf8(c.given));
        set.AddElement(compartment);
        EXPECT_EQ(compartment->GetName(), QString::fromUtf8(c.expected)) << c.given;
        EXPECT_EQ(set.AktualniPrvek(), compartment);
    }
}

TEST_F(LesniMnozina, WronglyTypedElementIsRefusedWithMessage)
{
    TOddeleniMN set;
    // The stranger lives on the stack. A refused element stays with its caller, so the set must
    // neither list it nor become its owner.
    TDilec stranger;
    stranger.SetName(QStringLiteral("DIL A"));
    set.AddElement(&stranger);
    EXPECT_EQ(set.GetCount(), 0);
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_EQ(host.messages().front(),
              QStringLiteral("Prvek \"DIL A\" neni typem pro mnozinu \"TOddeleniMN\""));
}

TEST_F(LesniMnozina, NewElementByDesignationAndTheCurrentElement)
{
    TPorostMN set;
    // The argument is the designation without the prefix. The element's own name becomes "POR 1",
    // while the set's questions about the current element answer with plain "1".
    set.SetNovyPrvek(QStringLiteral("1"));
    TElement *first = set.AktualniPrvek();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), QStringLiteral("POR 1"));

    // An existing designation: nothing is added and no element is current.
    set.SetNovyPrvek(QStringLiteral("1"));
    EXPECT_EQ(set.GetPocetPrvku(), 1);
    EXPECT_EQ(set.AktualniPrvek(), nullptr);
    EXPECT_EQ(set.GetJmenoAktualnihoPrvku(), QStringLiteral("PrvekNeni"));

    // The call before left no element current, so this one must find the existing element by its
    // designation and make it current instead of adding a second.
    set.SetNovyNeboAktualniPrvek(QStringLiteral("1"));
    EXPECT_EQ(set.AktualniPrvek(), first);
    EXPECT_EQ(set.GetJmenoAktualnihoPrvku(), QStringLiteral("1"));

    // Always new: a second element of the same designation.
    set.SetNovyPrvekVzdy(QStringLiteral("1"));
    EXPECT_EQ(set.GetPocetPrvku(), 2);
    EXPECT_NE(set.AktualniPrvek(), first);
    EXPECT_EQ(set.AktualniPrvek()->GetName(), QStringLiteral("POR 1"));
    // The name lookup answers the first of equal names in child order.
    EXPECT_EQ(set.prvekDleJmena(QStringLiteral("1")), first);
    // After the exchange the second element is the first of its name, so a lookup that kept its
    // earlier answer would return the wrong one of the two.
    set.ExchangeElementsIndex(0, 1);
    EXPECT_EQ(set.prvekDleJmena(QStringLiteral("1")), set.Get(0));
}

TEST_F(LesniMnozina, JmenoStarehoPrvkuHoldsThePreviousDesignation)
{
    TPorostMN set;
    set.SetNovyPrvek(QStringLiteral("a"));
    // The first setting goes from no element to a, the second from a to a. The second one is what
    // records "a" as the old designation even though nothing else was ever current.
    EXPECT_EQ(set.JmenoStarehoPrvku(), QStringLiteral("a")); // adding sets the current element twice
    set.SetNovyPrvek(QStringLiteral("b"));
    set.SetJmenoAktualnihoPrvku(QStringLiteral("A")); // names compared without regard to case
    // Adding b left b current, so the change back to a records "b". The request was written "A",
    // but the answer below is the element's own spelling, "a".
    EXPECT_EQ(set.JmenoStarehoPrvku(), QStringLiteral("b"));
    EXPECT_EQ(set.GetJmenoAktualnihoPrvku(), QStringLiteral("a"));
}

// The old name is the designation the element had when it stopped being
// current, whatever happens to the element or the set before it is asked.
TEST_F(LesniMnozina, JmenoStarehoPrvkuIsTheDesignationAtTheChange)
{
    // The action in after runs once "a" has stopped being current and before the old name is asked
    // for, so each case shows whether that action can disturb the recorded text.
    struct Case {
        const char *what;
        std::function<void(TPorostMN &, TElement *old)> after;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"nothing", [](TPorostMN &, TElement *) {}, QStringLiteral("a")},
        {"old element renamed", [](TPorostMN &, TElement *old) { old->SetName(QStringLiteral("POR z")); },
         QStringLiteral("a")},
        {"old element freed", [](TPorostMN &set, TElement *) { set.FreeElementIndex(0); }, QStringLiteral("a")},
        {"every element freed", [](TPorostMN &set, TElement *) { set.FreeAll(); }, QStringLiteral("a")},
        {"prefix changed", [](TPorostMN &set, TElement *) { set.SetPredponaName(QStringLiteral("X")); },
         QStringLiteral("a")},
        {"old name written", [](TPorostMN &set, TElement *) { set.SetJmenoStarehoPrvku(QStringLiteral("w")); },
         QStringLiteral("w")},
        {"no current element before the next change",
         [](TPorostMN &set, TElement *) {
             // Going to no element records "b". The next change then starts from no element and
             // records the placeholder text, which replaces "b".
             set.SetAktualniPrvek(nullptr);
             set.SetAktualniPrvek(set.Get(0));
         },
         QStringLiteral("PrvekNeni")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TPorostMN set;
        set.SetNovyPrvek(QStringLiteral("a"));
        TElement *old = set.AktualniPrvek();
        set.SetNovyPrvek(QStringLiteral("b"));
        // Adding b already left "b" as the old name, since adding sets the current element twice.
        // Going to a and then on to b makes a the element that was left last, which is the state
        // the cases build on.
        set.SetAktualniPrvek(old);
        set.SetAktualniPrvek(set.Get(1)); // "a" stops being current
        c.after(set, old);
        EXPECT_EQ(set.JmenoStarehoPrvku(), c.expected);
        // The property read by name must agree with the direct call, as both have to answer from
        // the text recorded at the change and not from the old element, which may be gone.
        EXPECT_EQ(GetPropertyTextByName(&set, QStringLiteral("JmenoStarehoPrvku")), c.expected);
    }
}

TEST_F(LesniMnozina, FlavoursOfTheCurrentElement)
{
    {
        TPorostMN empty;
        // Asking through this flavour must not create anything, which the count of zero confirms.
        EXPECT_EQ(empty.GetAktualniPrvekKdyzJe(), nullptr);
        EXPECT_EQ(empty.GetCount(), 0);
        // Here the set makes an element when it has none, names it "POR Vzdy" and marks it as a
        // substitute. A second call answers the same element, so repeated asking does not fill the
        // set.
        TElement *made = empty.GetAktualniPrvekVzdy();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetName(), QStringLiteral("POR Vzdy"));
        EXPECT_TRUE(static_cast<TPorost *>(made)->JeZastupny());
        EXPECT_EQ(empty.GetAktualniPrvekVzdy(), made);
    }
    std::unique_ptr<TPorostMN> set(StandsWithHos({QStringLiteral("x"), QStringLiteral("y")}));
    set->SetAktualniPrvek(nullptr);
    // With nothing current the two flavours fall back to opposite ends: this one answers the first
    // element, GetAktualniPrvekKdyzJe below answers the last.
    EXPECT_EQ(set->GetAktualniPrvekVzdyN(), set->Get(0));
    // Cleared again so that the next answer comes from the fallback and not from whatever the
    // previous call left current.
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->GetAktualniPrvekKdyzJe(), set->Get(1));
    EXPECT_EQ(set->GetPoradiAktualnihoPrvku(), 1);
    set->IncAktualniPrvek();
    EXPECT_EQ(set->AktualniPrvek(), set->Get(1)); // nothing after the last
    set->DecAktualniPrvek();
    EXPECT_EQ(set->AktualniPrvek(), set->Get(0));
    // Stepping back from the first element stays on it, just as stepping forward from the last one
    // does. Neither step wraps round or leaves the set without a current element.
    set->DecAktualniPrvek();
    EXPECT_EQ(set->AktualniPrvek(), set->Get(0));
}

// Whatever road an element takes out of its set, the set's current element
// does not outlive its membership.
TEST_F(LesniMnozina, CurrentElementIsClearedWhenItLeavesBeAnyRoad)
{
    // A road takes the set and its current element and ends with the element out of the set. The
    // lambdas capture nothing, which is what lets them convert to a plain function pointer.
    struct Road {
        const char *name;
        void (*leave)(TPorostMN &set, TElement *current);
    };
    const Road roads[] = {
        {"RemoveElement",
         [](TPorostMN &s, TElement *e) {
             // RemoveElement only takes the element out of the set, so this road has to delete it
             // itself. The roads through FreeElement and FreeElementIndex leave that to the set.
             s.RemoveElement(e);
             delete e;
         }},
        {"FreeElement", [](TPorostMN &s, TElement *e) { s.FreeElement(e); }},
        {"FreeElementIndex", [](TPorostMN &s, TElement *e) { s.FreeElementIndex(s.IndexOf(e)); }},
        {"RemoveElementIndex",
         [](TPorostMN &s, TElement *e) {
             s.RemoveElementIndex(s.IndexOf(e));
             delete e;
         }},
        {"delete", [](TPorostMN &, TElement *e) { delete e; }},
        {"FreeAll", [](TPorostMN &s, TElement *) { s.FreeAll(); }},
        {"FastFreeAll", [](TPorostMN &s, TElement *) { s.FastFreeAll(); }},
        {"HardFreeAll", [](TPorostMN &s, TElement *) { s.HardFreeAll(); }},
        {"moved to another set",
         [](TPorostMN &s, TElement *e) {
             // This set is made once and shared by both sizes. It is empty at the start of each
             // pass because the road frees the very element it has added.
             static TPorostMN other;
             s.RemoveElement(e);
             other.AddElement(e);
             other.FreeElement(e);
         }},
        {"VsechnoSmaz", [](TPorostMN &s, TElement *) { s.VsechnoSmaz(); }},
    };
    // Small sets are searched in order, large ones through their name index.
    for (int size : {2, 40})
        for (const Road &road : roads) {
            // The stands share the HOS value and differ by designation, p0 up to p1 or p39, so the
            // lookups below can tell them apart by name.
            std::vector<QString> values(size_t(size), QStringLiteral("x"));
            std::unique_ptr<TPorostMN> set(StandsWithHos(values));
            ASSERT_NE(set->prvekDleJmena(QStringLiteral("p0")), nullptr); // builds the index of a large set
            TElement *current = set->AktualniPrvek();
            // The helper leaves the last stand current, so the element that leaves is also the one
            // at the end of the list.
            ASSERT_EQ(current, set->Get(size - 1));
            // Worked out from the size before the road is taken, because the element itself must
            // not be read afterwards.
            const QString designation = QStringLiteral("p%1").arg(size - 1);
            road.leave(*set, current);
            EXPECT_EQ(set->AktualniPrvek(), nullptr) << road.name << size;
            EXPECT_EQ(set->GetJmenoAktualnihoPrvku(), QStringLiteral("PrvekNeni")) << road.name << size;
            EXPECT_EQ(set->prvekDleJmena(designation), nullptr) << road.name << size;
            // These sets hold nothing beside their stands, so the number of elements and the
            // number of children must stay equal, whether one stand left or all of them.
            EXPECT_EQ(set->GetPocetPrvku(), set->GetCount()) << road.name << size;
        }
}

// The set keeps its current element's address between reads: it must see
// that element go also when the set is not told (an element of no set made
// current), while elements going elsewhere leave it current. A new element
// at the freed one's address is not taken for it.
TEST_F(LesniMnozina, TheKeptCurrentElementFollowsDestructionsAnywhere)
{
    std::unique_ptr<TPorostMN> set(StandsWithHos({QStringLiteral("a"), QStringLiteral("b")}));
    TElement *second = set->Get(1);
    ASSERT_EQ(set->AktualniPrvek(), second);
    // Each round deletes a stand that belongs to no set while a weak reference to it is still
    // alive. The set must check its current element again and still answer the same one.
    for (int i = 0; i < 3; ++i) {
        auto *elsewhere = new TPorost;
        WeakRef<TElement> numbered(elsewhere);
        delete elsewhere;
        EXPECT_EQ(set->AktualniPrvek(), second) << i;
    }
    // A set accepts an element it does not hold as its current one. Deleting that element removes
    // nothing from the set's list, so the set has to find out about it in another way.
    auto *outside = new TPorost;
    set->SetAktualniPrvek(outside);
    EXPECT_EQ(set->AktualniPrvek(), outside);
    // Held as a bare address for comparison and never followed.
    const void *freedAddress = outside;
    delete outside;
    std::vector<std::unique_ptr<TPorost>> fresh;
    for (int i = 0; i < 64; ++i)
        fresh.push_back(std::make_unique<TPorost>());
    // Sixty-four new stands make it likely, but not certain, that one lands on the freed address.
    // The check below must hold in both cases, and its message tells which one occurred.
    const bool addressReused =
        std::any_of(fresh.begin(), fresh.end(), [&](const auto &p) { return p.get() == freedAddress; });
    EXPECT_EQ(set->AktualniPrvek(), nullptr) << "address reused: " << addressReused;
    // Having lost its current element, the set must accept another one and give it up again as
    // usual.
    set->SetAktualniPrvek(set->Get(0));
    EXPECT_EQ(set->AktualniPrvek(), set->Get(0));
    set->SetAktualniPrvek(nullptr);
    EXPECT_EQ(set->AktualniPrvek(), nullptr);
}

TEST_F(LesniMnozina, NameIndexFollowsRenamesAndClearing)
{
    // Two stands are searched in order, forty through the name index. The same steps must give the
    // same answers on both paths.
    for (int size : {2, 40}) {
        std::unique_ptr<TPorostMN> set(
            StandsWithHos(std::vector<QString>(size_t(size), QStringLiteral("x"))));
        auto *stand = static_cast<TPorost *>(set->Get(0));
        ASSERT_EQ(set->prvekDleJmena(QStringLiteral("p0")), stand);
        stand->SetPOR(QStringLiteral("Nový"));
        EXPECT_EQ(set->prvekDleJmena(QStringLiteral("p0")), nullptr);
        // The stand was renamed to "Nový", so the match here has to ignore case for accented
        // letters as well.
        EXPECT_EQ(set->prvekDleJmena(QStringLiteral("NOVÝ")), stand);
        // SetName takes the whole name with its prefix, SetPOR above only the designation. Both
        // must move the lookup to the new text.
        stand->SetName(QStringLiteral("POR jinak"));
        EXPECT_EQ(set->prvekDleJmena(QStringLiteral("jinak")), stand);
        EXPECT_EQ(set->GetPocetPrvku(), size);
        // A plain clear of the list behind the set's back.
        std::vector<TElement *> children = set->Children();
        // Clear empties the list but frees nothing and leaves the set entered as owner of each
        // stand. The children were copied beforehand because this list is the only way to reach
        // them.
        set->Clear();
        EXPECT_EQ(set->prvekDleJmena(QStringLiteral("p1")), nullptr);
        EXPECT_EQ(set->GetPocetPrvku(), 0);
        for (TElement *child : children) {
            // The set no longer lists the stand, so its entry as owner is taken off before the
            // stand is deleted.
            child->RemoveOwner(set.get());
            delete child;
        }
    }
}

// A set large enough for its name index, half its stands sharing one name
// (as the rows of a statistic often do): sorts, removals and freeing all
// leave the index answering as the list reads.
TEST_F(LesniMnozina, NameIndexFollowsSortsAndFreeingOfSharedNames)
{
    // Stand i gets HOS 59-i, from "59" down to "00". Two digits keep text order equal to number
    // order; unpadded, "10" would sort before "2".
    std::vector<QString> hos;
    for (int i = 0; i < 60; ++i)
        hos.push_back(QStringLiteral("%1").arg(59 - i, 2, 10, QLatin1Char('0')));
    std::unique_ptr<TPorostMN> set(StandsWithHos(hos));
    // Pointers in the order of making, so that stands[i] means the same stand however the set is
    // sorted later.
    std::vector<TPorost *> stands;
    for (TElement *e : set->Children())
        stands.push_back(static_cast<TPorost *>(e));
    // The even stands now share one name and the odd ones keep their own, p1, p3 and so on to p59.
    for (size_t i = 0; i < stands.size(); i += 2)
        stands[i]->SetPOR(QStringLiteral("dvojce"));
    ASSERT_EQ(set->prvekDleJmena(QStringLiteral("dvojce")), stands[0]);

    // Ascending by HOS reverses the list: the last of the name comes first.
    set->setridPodlePropertyString(QStringLiteral("HOS"), true);
    EXPECT_EQ(set->Get(0), stands[59]);
    // Stand 59 is first but odd. The first even one after it is 58, so the lookup must follow the
    // new order and no longer answer stands[0].
    EXPECT_EQ(set->prvekDleJmena(QStringLiteral("dvojce")), stands[58]);
    EXPECT_EQ(set->prvekDleJmena(QStringLiteral("p31")), stands[31]);
    EXPECT_EQ(set->GetPocetPrvku(), 60);
    set->FreeElementIndex(set->IndexOf(stands[58]));
    // With 58 freed the next of the shared name is 56, because 57 is odd. The pointer stands[58]
    // must not be used from here on.
    EXPECT_EQ(set->prvekDleJmena(QStringLiteral("dvojce")), stands[56]);
    EXPECT_EQ(set->GetPocetPrvku(), 59);

    // Descending by HOS brings back the original order, with stand 0 and its "59" in front.
    set->setridPodlePropertyString(QStringLiteral("HOS"), false);
    EXPECT_EQ(set->prvekDleJmena(QStringLiteral("dvojce")), stands[0]);
    // Renaming the first bearer of the shared name must uncover the next one, stand 2, and also
    // make stand 0 reachable under its new name.
    stands[0]->SetPOR(QStringLiteral("jiny"));
    EXPECT_EQ(set->prvekDleJmena(QStringLiteral("dvojce")), stands[2]);
    EXPECT_EQ(set->prvekDleJmena(QStringLiteral("jiny")), stands[0]);

    set->FreeAll();
    EXPECT_EQ(set->GetPocetPrvku(), 0);
    EXPECT_EQ(set->prvekDleJmena(QStringLiteral("dvojce")), nullptr);
    EXPECT_EQ(set->AktualniPrvek(), nullptr);
    // Refilling after FreeAll shows that no freed stand lingers under the shared name. The given
    // text already carries the prefix, so none is put in front.
    for (int i = 0; i < 30; ++i)
        set->SetNovyPrvekVzdy(QStringLiteral("POR dvojce"));
    EXPECT_EQ(set->prvekDleJmena(QStringLiteral("dvojce")), set->Get(0));
    EXPECT_EQ(set->GetPocetPrvku(), 30);
}

TEST_F(LesniMnozina, SingleElementModeKeepsOnlyTheNewest)
{
    TOddeleniMN set;
    // In this mode adding the second element frees the first, so the set ends with one element.
    set.SetNechavatJenJedenPrvek(true);
    set.SetNovyPrvek(QStringLiteral("1"));
    TElement *first = set.AktualniPrvek();
    // The reference number is taken while the element lives. Afterwards the pointer cannot be
    // asked anything, but the number can, and it must lead to no element.
    const qint32 firstRef = ElementHandles::refOf(first);
    set.SetNovyPrvek(QStringLiteral("2"));
    EXPECT_EQ(set.GetPocetPrvku(), 1);
    EXPECT_EQ(ElementHandles::elementOf(firstRef), nullptr);
    EXPECT_EQ(set.GetJmenoAktualnihoPrvku(), QStringLiteral("2"));
}

TEST_F(LesniMnozina, SearchesByValue)
{
    // Both " B " and "b" count as equal to the sought "b", so the comparison trims blanks and
    // ignores case. The searches below differ in which of the two they choose.
    std::unique_ptr<TPorostMN> set(StandsWithHos(
        {QStringLiteral("a"), QStringLiteral(" B "), QStringLiteral("b"), QStringLiteral("c")}));
    set->SetAktualniPrvek(set->Get(0));
    // Current element does not match: the last matching child.
    EXPECT_EQ(set->PrvekPodleHodnotyProperty(QStringLiteral("HOS"), QStringLiteral("b")), set->Get(2));
    // This search settles on the first matching child, index 1, where the one above settled on
    // index 2.
    EXPECT_EQ(set->PrvekPodleHodnotyPropertyOdZadu(QStringLiteral("HOS"), QStringLiteral("b")), set->Get(1));
    set->SetAktualniPrvek(set->Get(1));
    // Now the current element matches by itself, so it is preferred to the later match at index 2.
    EXPECT_EQ(set->PrvekPodleHodnotyProperty(QStringLiteral("HOS"), QStringLiteral("b")), set->Get(1));
    EXPECT_EQ(set->PocetPrvkuPodleHodnotyProperty(QStringLiteral("HOS"), QStringLiteral("B")), 2);
    EXPECT_FALSE(set->HodnotaPropertyExistuje(QStringLiteral("HOS"), QStringLiteral("d")));
    // The value is sought in the first property and the answer is read from the last one named,
    // here the designation of the stand at index 2. A value that is not found gives "*", and an
    // empty set gives "*0".
    EXPECT_EQ(set->jakoPodleCiselniku(QStringLiteral("HOS"), QStringLiteral("b"), QStringLiteral("POR")),
              QStringLiteral("p2"));
    EXPECT_EQ(set->jakoPodleCiselniku(QStringLiteral("HOS"), QStringLiteral("z"), QStringLiteral("POR")),
              QStringLiteral("*"));
    TPorostMN empty;
    EXPECT_EQ(empty.jakoPodleCiselniku(QStringLiteral("HOS"), QStringLiteral("b"), QStringLiteral("POR")),
              QStringLiteral("*0"));
    // The search goes on from the given element, so Get(1) is passed over and the next match is
    // answered.
    EXPECT_EQ(set->NajdiSubstrVProperte(QStringLiteral("HOS"), QStringLiteral("b"), set->Get(1)),
              set->Get(2));
    // Both texts must be contained in their own properties, without regard to case. "B" alone fits
    // two stands, and "P2" leaves just the last of them. With no starting element the search
    // covers the set from its beginning.
    EXPECT_EQ(set->NajdiSubstrVPropertach(QStringLiteral("HOS"), QStringLiteral("B"), QStringLiteral("POR"),
                                          QStringLiteral("P2"), nullptr),
              set->Get(2));
    TPorostMN target;
    set->VsechnyPrvkyPodlePropertyString(QStringLiteral("HOS"), QStringLiteral("b"), &target);
    EXPECT_EQ(target.GetPocetPrvku(), 2);
    EXPECT_EQ(set->Get(1)->GetOwnersCount(), 2); // held by both sets
    // The target has shared the stands without taking them from the first set. Detaching leaves
    // that set as their one owner.
    target.OdpojVsechnyPrvkyVMnozine();

    host.clear();
    set->SetAktualniPrvek(nullptr);
    // One message is written per child, with "=" for a match and "<>" otherwise. The value is
    // shown untrimmed, so " B " keeps its blanks in the text.
    set->PrvekPodleHodnotyPropertyKontrolneVypisuj(QStringLiteral("HOS"), QStringLiteral("a"));
    EXPECT_EQ(host.messages(), (QStringList{QStringLiteral("a=a"), QStringLiteral(" B <>a"),
                                            QStringLiteral("b<>a"), QStringLiteral("c<>a")}));
}

TEST_F(LesniMnozina, ValuesJoinedSummedAndTheLargest)
{
    std::unique_ptr<TPorostMN> set(
        StandsWithHos({QStringLiteral("A"), QStringLiteral(" "), QStringLiteral("B")}));
    // The blank value is left out together with its separator, so the result is "A$B" and not "A$
    // $B".
    EXPECT_EQ(set->ZaSebouStr(QStringLiteral("HOS"), QStringLiteral("$")), QStringLiteral("A$B"));
    TPorostMN none;
    EXPECT_EQ(none.ZaSebouStr(QStringLiteral("HOS"), QStringLiteral("$")), QString());
    // "A" cannot be read as a number, and the sum throws instead of counting it as zero.
    EXPECT_THROW(set->Suma(QStringLiteral("HOS")), EPluvoError);

    std::unique_ptr<TOddeleniMN> numbers(CompartmentsNumbered({4, 9, 2, 9}));
    EXPECT_DOUBLE_EQ(numbers->Suma(QStringLiteral("ODD")), 24.0);
    EXPECT_EQ(numbers->MaxPrvek(QStringLiteral("ODD")), numbers->Get(1)); // the first of equal maxima
    // Repeated values stay in the list, so 9.00 appears twice, in the order of the elements.
    EXPECT_EQ(numbers->ZaSebouStrFlo(QStringLiteral("ODD"), QStringLiteral(";"), 8, 2),
              QStringLiteral("4.00;9.00;2.00;9.00"));
    EXPECT_EQ(none.MaxPrvek(QStringLiteral("ODD")), nullptr);
}

TEST_F(LesniMnozina, BinarySearchAnswersTheLastNotGreaterOrZero)
{
    std::unique_ptr<TOddeleniMN> set(CompartmentsNumbered({10, 20, 30, 40, 50}));
    struct Case {
        int sought;
        int index;
    };
    // For 35 the answer is index 2, holding 30. For 5 it is 0 although the 10 there is greater,
    // the same index as for 10 itself. A caller must therefore read the value at the index to know
    // whether it was found.
    for (const Case &c : {Case{35, 2}, Case{60, 4}, Case{5, 0}, Case{10, 0}, Case{50, 4}, Case{20, 1}})
        EXPECT_EQ(set->GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt(QStringLiteral("ODD"), c.sought),
                  c.index)
            << c.sought;
    TOddeleniMN empty;
    // The empty set is the case with no usable index, so -1 has to be checked for before calling
    // Get.
    EXPECT_EQ(empty.GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt(QStringLiteral("ODD"), 1), -1);

    // Every size and every sought value against a plain scan.
    std::mt19937 random(7);
    for (int n = 1; n <= 33; ++n) {
        std::vector<int> values;
        // Values run from 0 to 19, so repeats are common and certain once n passes 20. Among equal
        // values the last index is expected.
        for (int i = 0; i < n; ++i)
            values.push_back(int(random() % 20));
        std::sort(values.begin(), values.end());
        std::unique_ptr<TOddeleniMN> sorted(CompartmentsNumbered(values));
        // The range reaches one below and two above the possible values, which exercises both ends
        // of the search.
        for (int sought = -1; sought <= 21; ++sought) {
            // Starting at 0 gives the scan the same answer as the search when every value is
            // greater than the sought one.
            int expected = 0;
            for (int i = 0; i < n; ++i)
                if (values[size_t(i)] <= sought)
                    expected = i;
            ASSERT_EQ(
                sorted->GetIndexNejblizsihoPrvkuPodleSetridenePropertyLongInt(QStringLiteral("ODD"), sought),
                expected)
                << "n=" << n << " sought=" << sought;
        }
    }
}

TEST_F(LesniMnozina, TextBinarySearchComparesPlainLettersTrimmed)
{
    std::unique_ptr<TPorostMN> set(StandsWithHos(
        {QStringLiteral("adam"), QStringLiteral(" čáp"), QStringLiteral("dub"), QStringLiteral("zima")}));
    // The stored " čáp" is compared as "cap", without its blank and its accents, and is found at
    // index 1. The list must be sorted by that same comparison for the search to work.
    EXPECT_EQ(
        set->GetNejblizsiPoradiIPodleSetridenePropertyString(QStringLiteral("HOS"), QStringLiteral("cap")),
        1);
    // "dz" falls between "dub" and "zima", so the nearest element not greater is "dub" at index 2.
    EXPECT_EQ(set->GetNejblizsiPrvekPodleSetridenePropertyString(QStringLiteral("HOS"), QStringLiteral("dz")),
              set->Get(2));
    TPorostMN target;
    set->VsechnyPrvkyPodleSetridenePropertyString(QStringLiteral("HOS"), QStringLiteral("dub"), &target);
    EXPECT_EQ(target.GetPocetPrvku(), 1);
    target.OdpojVsechnyPrvkyVMnozine();
    // The current element is tried first, by its raw value.
    set->SetAktualniPrvek(set->Get(3));
    EXPECT_EQ(set->GetIndexNejblizsihoPrvkuPodleSetridenePropertyString(QStringLiteral("HOS"),
                                                                        QStringLiteral("zima")),
              3);
}

TEST_F(LesniMnozina, RunsOfEqualValues)
{
    std::unique_ptr<TOddeleniMN> set(CompartmentsNumbered({1, 2, 2, 2, 5}));
    struct Case {
        int sought;
        int first;
        int count;
    };
    // For 2 the run begins at 1 and has three members. For 3 there is none, and first gives the
    // place where it would belong, 4. For 9 that place is 5, one past the end, so count has to be
    // checked before first is used as an index.
    for (const Case &c :
         {Case{2, 1, 3}, Case{3, 4, 0}, Case{0, 0, 0}, Case{9, 5, 0}, Case{1, 0, 1}, Case{5, 4, 1}}) {
        // Minus seven is no possible answer, so an output left unwritten would show.
        int first = -7;
        int count = -7;
        set->PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyLongInt(QStringLiteral("ODD"), c.sought,
                                                                        first, count);
        EXPECT_EQ(first, c.first) << c.sought;
        EXPECT_EQ(count, c.count) << c.sought;
    }
    std::unique_ptr<TPorostMN> texts(
        StandsWithHos({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("d")}));
    int first = 0;
    int count = 0;
    texts->PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyString(QStringLiteral("HOS"),
                                                                     QStringLiteral("b"), first, count);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(count, 2);
    TOddeleniMN empty;
    // The variables still hold 1 and 2 from the call above, so the zeros prove that an empty set
    // writes both outputs too.
    empty.PrvniIndexAPocetStejnychPrvkuPodleSetridenePropertyLongInt(QStringLiteral("ODD"), 1, first, count);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(count, 0);
}

TEST_F(LesniMnozina, SortsAndTheirCurrentElement)
{
    struct Case {
        std::vector<int> values;
        bool ascending;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{3, 1, 2}, true, {1, 2, 3}},
        {{3, 1, 2}, false, {3, 2, 1}},
        {{5}, true, {5}},
        {{2, 2, 1}, true, {1, 2, 2}},
    };
    for (const Case &c : cases)
        for (bool plain : {false, true}) {
            // Each pass builds its own set, so both sort methods start from the same unsorted
            // values and must arrive at the same order.
            std::unique_ptr<TOddeleniMN> set(CompartmentsNumbered(c.values));
            if (plain)
                set->setridPodlePropertyLongIntPuvodni(QStringLiteral("ODD"), c.ascending);
            else
                set->setridPodlePropertyLongInt(QStringLiteral("ODD"), c.ascending);
            EXPECT_EQ(numbersOf(*set), c.expected);
            // A sort leaves the last element current. A caller that needs its former current
            // element has to keep it and set it again.
            EXPECT_EQ(set->AktualniPrvek(), set->Get(set->GetCount() - 1));
            EXPECT_EQ(set->GetPocetPrvku(), int(c.values.size()));
        }

    // Equal values: reversed when ascending, kept when descending.
    std::unique_ptr<TPorostMN> equal(
        StandsWithHos({QStringLiteral("k"), QStringLiteral("k"), QStringLiteral("a")}));
    // The two k stands begin as p0, p1. Ascending puts the "a" of p2 first and then gives p1
    // before p0.
    equal->setridPodlePropertyString(QStringLiteral("HOS"), true);
    EXPECT_EQ(Designations(*equal),
              (QStringList{QStringLiteral("p2"), QStringLiteral("p1"), QStringLiteral("p0")}));
    // This sort starts from the order the previous one left, p2, p1, p0. The equal pair keeps its
    // order p1, p0, and p2 with the smallest value goes last.
    equal->setridPodlePropertyString(QStringLiteral("HOS"), false);
    EXPECT_EQ(Designations(*equal),
              (QStringList{QStringLiteral("p1"), QStringLiteral("p0"), QStringLiteral("p2")}));

    // Accented letters sort as their plain forms, also before the first.
    std::unique_ptr<TPorostMN> accents(
        StandsWithHos({QStringLiteral("borovice"), QStringLiteral("ďáblík"), QStringLiteral("čáp")}));
    // The plain forms are borovice, cap and dablik, which gives p0, p2, p1. The descending sort
    // below gives exactly the reverse.
    accents->setridPodlePropertyString(QStringLiteral("HOS"), true);
    EXPECT_EQ(Designations(*accents),
              (QStringList{QStringLiteral("p0"), QStringLiteral("p2"), QStringLiteral("p1")}));
    accents->setridPodlePropertyStringPuvodni(QStringLiteral("HOS"), false);
    EXPECT_EQ(Designations(*accents),
              (QStringList{QStringLiteral("p1"), QStringLiteral("p2"), QStringLiteral("p0")}));
}

// A sort of elements the set holds alone changes only their places; one
// whose elements another container holds too detaches and adds each back.
// Both leave the same set: the order, the current element and what the set
// remembers of the element current before it, the lookup by name.
TEST_F(LesniMnozina, ASortLeavesTheSameSetWhetherItsElementsAreHeldElsewhereOrNot)
{
    for (const bool ascending : {true, false}) {
        SCOPED_TRACE(ascending);
        const std::vector<int> values{4, 1, 3, 1, 2};
        std::unique_ptr<TOddeleniMN> alone(CompartmentsNumbered(values));
        std::unique_ptr<TOddeleniMN> shared(CompartmentsNumbered(values));
        // A second owner for every compartment of the shared set is what makes its sort take the
        // road of detaching and adding back.
        TOddeleni elsewhere;
        for (TElement *e : shared->Children())
            elsewhere.AddElement(e);
        // Copied before the sort, so that the same compartments can be taken out of the second
        // container at the end.
        const std::vector<TElement *> sharedBefore(shared->Children());
        for (TOddeleniMN *set : {alone.get(), shared.get()}) {
            // Both sets enter the sort with the same element current, since what they remember
            // afterwards depends on the state before.
            set->SetAktualniPrvek(set->Get(1));
            set->setridPodlePropertyLongInt(QStringLiteral("ODD"), ascending);
        }
        EXPECT_EQ(numbersOf(*alone), numbersOf(*shared));
        // The two sets hold different objects, so positions are compared and not pointers.
        EXPECT_EQ(alone->IndexOf(alone->AktualniPrvek()), shared->IndexOf(shared->AktualniPrvek()));
        EXPECT_EQ(alone->IndexOf(alone->AktualniPrvek()), int(values.size()) - 1);
        EXPECT_EQ(alone->GetJmenoAktualnihoPrvku(), shared->GetJmenoAktualnihoPrvku());
        EXPECT_EQ(alone->JmenoStarehoPrvku(), shared->JmenoStarehoPrvku());
        EXPECT_EQ(alone->IndexOf(alone->prvekDleJmena(QStringLiteral("1"))),
                  shared->IndexOf(shared->prvekDleJmena(QStringLiteral("1"))));
        // The sort that only changes places must leave the ownership entries alone; the set is
        // still the owner of each compartment.
        for (TElement *e : alone->Children())
            EXPECT_TRUE(e->IsMyOwner(alone.get()));
        for (TElement *e : sharedBefore)
            elsewhere.RemoveElement(e);
    }
}

TEST_F(LesniMnozina, SortingByAMissingPropertyChangesNothing)
{
    std::unique_ptr<TOddeleniMN> set(CompartmentsNumbered({2, 1}));
    set->setridPodlePropertyLongInt(QStringLiteral("NENI"), true);
    // An ascending sort of 2, 1 would have swapped them, so the unchanged order shows that nothing
    // was moved once the property was found missing.
    EXPECT_EQ(numbersOf(*set), (std::vector<int>{2, 1}));
    EXPECT_EQ(host.messages().back(), QStringLiteral("V prvcích množiny TOddeleniMN není properta \"NENI\""));
}

TEST_F(LesniMnozina, SortKeepsWhatTheSetHoldsBesideItsElements)
{
    std::unique_ptr<TOddeleniMN> set(CompartmentsNumbered({2, 1}));
    set->VlastnostiMNCreate();
    set->setridPodlePropertyLongInt(QStringLiteral("ODD"), true);
    // Two compartments and the extra child made above give three. The sort compares a property
    // which that child need not have, and must neither lose it nor free it.
    EXPECT_EQ(set->GetCount(), 3);
    EXPECT_NE(set->GetVlastnostiMN(), nullptr);
}

TEST_F(LesniMnozina, PartsOfATextIntoElements)
{
    TOddeleniMN set;
    set.SetStringNasobnychPrvku(QStringLiteral("a;b;c"), QStringLiteral(";"));
    EXPECT_EQ(Designations(set),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    // The values are dealt out by position: 7 to the first element, 8 to the second.
    set.SetStringNasobnychHodnot(QStringLiteral("ODD"), QStringLiteral("7;8"), QStringLiteral(";"));
    EXPECT_EQ(numbersOf(set), (std::vector<int>{7, 8, 0})); // the third is left as it was
}

TEST_F(LesniMnozina, SetOrMakeTheCurrentElementByASortedProperty)
{
    std::unique_ptr<TPorostMN> set(StandsWithHos({QStringLiteral("a"), QStringLiteral("c")}));
    // The value is looked up as in a sorted set, so the stands must already be in order of HOS. A
    // found one is simply made current and none is added.
    set->nastavNeboVytvorAktualDleProperty(QStringLiteral("HOS"), QStringLiteral("a"));
    EXPECT_EQ(set->AktualniPrvek(), set->Get(0));
    // "b" would belong between a and c, but the new stand goes to the end and has no HOS yet.
    // Until the caller fills it in and sorts, the set is out of order for the binary searches.
    set->nastavNeboVytvorAktualDleProperty(QStringLiteral("HOS"), QStringLiteral("b"));
    EXPECT_EQ(set->GetCount(), 3);
    EXPECT_EQ(set->AktualniPrvek(), set->Get(2)); // appended; the caller gives it its values
}

TEST_F(LesniMnozina, PrecedingOccurrenceOfAValue)
{
    std::unique_ptr<TPorostMN> set(
        StandsWithHos({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
    const QString hos = QStringLiteral("HOS");
    // The values are a, b, a, c. Looking back from 3, the nearest "a" is at 2, not the one at 0.
    EXPECT_EQ(set->GetNejblizsiPredchazejiciIndexHledaneHodnoty(hos, QStringLiteral("a"), 3), 2);
    // There is no "c" before index 1, and the answer is the one at 3. The returned index alone
    // therefore does not prove that the value precedes the start.
    EXPECT_EQ(set->GetNejblizsiPredchazejiciIndexHledaneHodnoty(hos, QStringLiteral("c"), 1), 3);
    // A value found nowhere gives 0, which is also a valid index.
    // ExistujePredchazejiciIndexHledaneHodnoty is the call that tells the cases apart.
    EXPECT_EQ(set->GetNejblizsiPredchazejiciIndexHledaneHodnoty(hos, QStringLiteral("z"), 2), 0);
    // A negative start comes back as it was given.
    EXPECT_EQ(set->GetNejblizsiPredchazejiciIndexHledaneHodnoty(hos, QStringLiteral("a"), -4), -4);
    EXPECT_TRUE(set->ExistujePredchazejiciIndexHledaneHodnoty(hos, QStringLiteral("a"), 2));
    // The "c" at the starting index itself does not count as an earlier one. In the line above it
    // is the "a" at 0 that makes the answer true.
    EXPECT_FALSE(set->ExistujePredchazejiciIndexHledaneHodnoty(hos, QStringLiteral("c"), 3));
}

TEST_F(LesniMnozina, CountsJoinsAndTheBlankElement)
{
    std::unique_ptr<TPorostMN> a(StandsWithHos({QStringLiteral("x"), QStringLiteral("y")}));
    static_cast<TPorost *>(a->Get(0))->SetSelekt(false);
    EXPECT_EQ(a->SelektPocet(), 1);
    TPorostMN b;
    // Joining shares the stands and copies nothing, so the value written through b below is read
    // back through a.
    b.pripojLesniMnozinu(a.get());
    EXPECT_EQ(b.GetPocetPrvku(), 2);
    b.VyplnHromadneHodnotu(QStringLiteral("HOS"), QStringLiteral("z"));
    EXPECT_EQ(a->ZaSebouStr(QStringLiteral("HOS"), QStringLiteral(",")), QStringLiteral("z,z"));
    b.OdpojVsechnyPrvkyVMnozine();
    EXPECT_EQ(a->GetPocetPrvku(), 2);
    // The blank element has the class of the set's elements and is kept by the set, which answers
    // the same one each time, but it is not among the children and has no index.
    TElement *blank = a->GetPrazdny();
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->ClassName(), QStringLiteral("TPorost"));
    EXPECT_EQ(a->GetPrazdny(), blank);
    EXPECT_EQ(a->IndexOf(blank), -1);
    a->SmazVsechnyPrvkyVMnozine();
    EXPECT_EQ(a->GetCount(), 0);
}

TEST_F(LesniMnozina, TwoSetsNeverHoldEachOther)
{
    // A script makes each of two sets the element of the other.
    auto *first = new TLesniMnozina;
    first->SetName(QStringLiteral("M1"));
    TLesniMnozina second;
    second.SetName(QStringLiteral("M2"));
    // Writing this property adds the element, so the second set owns the first from here on and no
    // delete is needed for it.
    SetObjectPropertyByName(&second, QStringLiteral("NextElement"), first);
    // This write would close the cycle. It must throw before anything changes, so the first set
    // stays empty, has no current element and does not become an owner.
    EXPECT_THROW(SetObjectPropertyByName(first, QStringLiteral("NextElement"), &second), EPluvoError);
    EXPECT_EQ(first->GetCount(), 0);
    EXPECT_EQ(first->AktualniPrvek(), nullptr);
    EXPECT_EQ(second.GetOwnersCount(), 0);
    // An ordinary write on the refused set must still work and raise no message.
    first->SetPropertyStringByName(QStringLiteral("Puvodni_oznaceni"), QStringLiteral("1"));
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(LesniMnozina, WalksDownTheTreeEndOnACycle)
{
    // A cycle made behind the checks of adding (a raw slot write with its
    // owner written in): the walks down report it and answer, the stack
    // stays whole.
    auto *sub = new TDilec;
    // With an original designation the element no longer counts as new, so the true answer below
    // is owed to the cycle and not to the new-element marker.
    sub->SetPuvodni_oznaceni(QStringLiteral("1"));
    TPorostMN *stands = sub->PorostMN();
    // Put writes the slot without the checks of adding and without entering an owner, which is why
    // the owner is written in separately on the next line.
    stands->Put(0, sub);
    sub->AddOwner(stands);

    EXPECT_TRUE(sub->GetBylEditovanNeboNoveVytvorenRekurz()); // unsure: stored whole
    // The doubtful case is answered the other way here: on a cycle nothing is claimed to be due
    // for deletion.
    EXPECT_FALSE(sub->GetMaSmazanyRekurz());
    EXPECT_EQ(sub->prvniPrvekTypu(TPorost::staticClass()), nullptr);
    EXPECT_EQ(sub->prvniPrvekTypu(TPorostMN::staticClass()), stands);
    const int reported = int(host.messages().size());
    // At least three, not exactly four: the last search finds its answer in a direct child and
    // need not come to the cycle at all.
    EXPECT_GE(reported, 3);
    for (const QString &message : host.messages())
        EXPECT_TRUE(message.contains(QStringLiteral("kruh"))) << message.toStdString();

    // On a cycle the freeing gives one further report and leaves the elements alive, as both are
    // still used below.
    sub->VsechnoSmaz();
    EXPECT_EQ(int(host.messages().size()), reported + 1);

    // The cycle has to be opened before the freeing can work. Only then does VsechnoSmaz empty the
    // element and the delete meet a plain tree.
    stands->RemoveElement(sub);
    sub->VsechnoSmaz();
    EXPECT_EQ(sub->GetCount(), 0);
    delete sub;
}
