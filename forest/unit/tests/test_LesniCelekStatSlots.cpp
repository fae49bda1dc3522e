// The statistic-set slots of the unit: each slot makes its set by class
// name through the class registry, once, as a child of the unit. The set
// classes belong to the statistics library; small stand-ins of a few of
// them are registered here.

#include "forest/unit/LesniCelekStatSlots.h"
#include "forest/unit/e_LesniCelek.h"

#include "forest/model/sets/e_LesniMnozina.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <set>

namespace pluvo {

// Stand-ins of statistic sets, under the names of the real classes.
class TProbirkyVEtazichMN : public TLesniMnozina {
    PLUVO_CLASS(TProbirkyVEtazichMN, TLesniMnozina)
public:
    TTypProbirkyVEtazich TypProbirkyVEtazich = PlanovaneProrezavky;
};
PLUVO_DEFINE_CLASS(TProbirkyVEtazichMN, TLesniMnozina, "test")
void TProbirkyVEtazichMN::declareProperties(PropertyTable<TProbirkyVEtazichMN> &t)
{
    // Publishes the field under its name, so that code which knows the class only through the
    // registry can still set it.
    t.field("TypProbirkyVEtazich", &Self::TypProbirkyVEtazich);
}

// Stand-ins that add nothing to a set.
#define STAND_IN_SET(Name)                                                                                   \
    class Name : public TLesniMnozina {                                                                      \
        PLUVO_CLASS(Name, TLesniMnozina)                                                                     \
    };                                                                                                       \
    PLUVO_DEFINE_CLASS_NOPROPS(Name, TLesniMnozina, "test")

STAND_IN_SET(TPlochyLesnichTypuMN)
STAND_IN_SET(TUkolyTVMN)
STAND_IN_SET(TEtazStup1MN)
// Registered only by the test that needs it to appear late.
STAND_IN_SET(TUkolyTezbyMN)

// Registered under a set's name but not a set of forest elements.
class TPlochyOLHMN : public TObecnyLesniPrvek {
    // The base is a forest element and not TLesniMnozina. The class can thus be found by the name
    // the slot asks for and must still be refused.
    PLUVO_CLASS(TPlochyOLHMN, TObecnyLesniPrvek)
};
PLUVO_DEFINE_CLASS_NOPROPS(TPlochyOLHMN, TObecnyLesniPrvek, "test")

namespace {

// Each test makes its own units, while the registered classes are shared by the whole suite. A
// test that needs a class to be absent therefore depends on the list in SetUpTestSuite.
class StatSlotsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegisterElementClasses<TLesniCelek, TProbirkyVEtazichMN, TPlochyLesnichTypuMN, TUkolyTVMN,
                               TEtazStup1MN, TPlochyOLHMN>();
    }

    // A slot read by its published name, as scripts and reports read it.
    static TElement *slot(TLesniCelek &unit, const char *name)
    {
        // Calling the getter is what makes the set, so this helper changes the unit on the first
        // read of a slot.
        const PropInfo *p = TLesniCelek::staticClass().property(QString::fromLatin1(name));
        // An ASSERT cannot be used in a function that returns a value, so an unknown name is
        // recorded here and answered with null.
        EXPECT_NE(p, nullptr) << name;
        return p ? p->getter(&unit).object : nullptr;
    }

    port::ScriptedHost host;
};

TEST_F(StatSlotsTest, SetClassOfASlotFollowsTheNameRuleAndItsExceptions)
{
    // The regular rule drops a leading L, puts T in front and adds MN if it is not there yet:
    // LUkolyTV becomes UkolyTV and then TUkolyTVMN. Only names are compared, so the classes in the
    // table need not be registered.
    const struct {
        const char *slot;
        const char *setClass;
    } cases[] = {
        {"LUkolyTV", "TUkolyTVMN"},       // L dropped, MN added
        {"LEtazStup1MN", "TEtazStup1MN"}, // MN not doubled
        {"PlochyOLHMN", "TPlochyOLHMN"},  // no leading L
        {"LUkolyTVNad40", "TUkolyTVNad40MN"},
        {"LHoliny_vxyzMN", "THoliny_vxyzMN"},
        {"PlochyPloMN", "TPlochyPLOMN"}, // exceptions
        {"PlochyLesnichTypu1MN", "TPlochyLesnichTypuMN"},
        {"PlochyLesnichTypuCil_HSMN", "TPlochyLesnichTypuMN"},
        {"LPlanovaneProrezavky", "TProbirkyVEtazichMN"},
        {"LProbirkaNad40Nal1", "TProbirkyVEtazichMN"},
    };
    for (const auto &c : cases) {
        const auto &all = StatistickeSloty();
        auto it = std::find_if(all.begin(), all.end(),
                               [&](const StatistickySlot &s) { return qstrcmp(s.slot, c.slot) == 0; });
        // The iterator is used right below, so a slot missing from the table has to stop the test
        // here.
        ASSERT_NE(it, all.end()) << c.slot;
        EXPECT_EQ(TridaStatistiky(*it), QString::fromLatin1(c.setClass)) << c.slot;
    }
}

TEST_F(StatSlotsTest, EverySlotIsOneReadOnlyPublishedSetProperty)
{
    const ClassInfo &c = TLesniCelek::staticClass();
    std::set<QString> names;
    for (const StatistickySlot &s : StatistickeSloty()) {
        const QString name = QString::fromLatin1(s.slot);
        // Names are compared in upper case, so two slots that differ only in case count as the
        // same name. The insertion reports false for the second of them.
        EXPECT_TRUE(names.insert(name.toUpper()).second) << "twice: " << s.slot;
        const PropInfo *p = c.property(name);
        ASSERT_NE(p, nullptr) << s.slot;
        EXPECT_EQ(p->kind, tkClass) << s.slot;
        EXPECT_TRUE(p->hasGetter()) << s.slot;
        EXPECT_FALSE(p->hasSetter()) << s.slot;
        EXPECT_FALSE(p->storedDeclared()) << s.slot << ": a set made on reading is not stored";
    }
    // Repeated names have already failed above, so this number is also the length of the slot
    // table. It has to change when a slot is added or removed.
    EXPECT_EQ(names.size(), 63u);
    // Only the six thinning slots set a kind, each its own.
    std::set<int> kinds;
    // A negative value marks a slot without a kind.
    for (const StatistickySlot &s : StatistickeSloty())
        if (s.typProbirky >= 0)
            kinds.insert(s.typProbirky);
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(StatSlotsTest, ThinningSlotsHoldOneSetEachWithItsKind)
{
    const struct {
        const char *slot;
        TTypProbirkyVEtazich kind;
    } cases[] = {
        {"LPlanovaneProrezavky", PlanovaneProrezavky},
        {"LPlanovaneProrezavkyNal1", PlanovaneProrezavkyNal1},
        {"LProbirkaDo40", ProbirkaDo40},
        {"LProbirkaDo40Nal1", ProbirkaDo40Nal1},
        {"LProbirkaNad40", ProbirkaNad40},
        {"LProbirkaNad40Nal1", ProbirkaNad40Nal1},
    };
    TLesniCelek unit;
    std::set<TElement *> sets;
    for (const auto &c : cases) {
        TElement *first = slot(unit, c.slot);
        auto *set = dynamic_cast<TProbirkyVEtazichMN *>(first);
        ASSERT_NE(set, nullptr) << c.slot;
        EXPECT_EQ(set->TypProbirkyVEtazich, c.kind) << c.slot;
        // All six slots share one class, so the set has to be kept by slot. Finding it by class
        // would answer the same set for all of them.
        EXPECT_EQ(slot(unit, c.slot), first) << c.slot << ": the second read answers the same set";
        sets.insert(first);
    }
    EXPECT_EQ(sets.size(), 6u);
    // Twelve reads were made, two for each slot, and only the first of each pair may add a child.
    EXPECT_EQ(unit.GetCount(), 6);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(StatSlotsTest, TwoSlotsOfOneClassHoldTwoSets)
{
    TLesniCelek unit;
    TElement *a = slot(unit, "PlochyLesnichTypu1MN");
    TElement *b = slot(unit, "PlochyLesnichTypuCil_HSMN");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    // A class has a single ClassInfo, so comparing addresses shows that both sets are of exactly
    // this class and not of a derived one.
    EXPECT_EQ(&a->classInfo(), &TPlochyLesnichTypuMN::staticClass());
    EXPECT_EQ(&b->classInfo(), &TPlochyLesnichTypuMN::staticClass());
}

TEST_F(StatSlotsTest, ReadingThreeSlotsAddsExactlyThreeChildren)
{
    TLesniCelek unit;
    TElement *header = unit.LHC(); // a child the unit had before
    // The header is fetched before counting, so that it is part of the starting number and cannot
    // be taken for a set.
    const int before = unit.GetCount();
    for (int round = 0; round < 2; ++round)
        for (const char *name : {"LUkolyTV", "LEtazStup1MN", "LProbirkaDo40"})
            ASSERT_NE(slot(unit, name), nullptr) << name;
    EXPECT_EQ(unit.GetCount(), before + 3);
    for (const char *name : {"LUkolyTV", "LEtazStup1MN", "LProbirkaDo40"})
        EXPECT_GE(unit.IndexOf(slot(unit, name)), 0) << name;
    EXPECT_EQ(unit.LHC(), header);
}

TEST_F(StatSlotsTest, SlotWhoseClassCannotMakeASetSaysSoAndMakesNothing)
{
    const struct {
        const char *slot;
        const char *message;
    } cases[] = {
        {"LZpusobZjZasobMN",
         "Statistiku LZpusobZjZasobMN nelze vytvořit: třída TZpusobZjZasobMN není registrována."},
        {"PlochyOLHMN",
         "Statistiku PlochyOLHMN nelze vytvořit: třída TPlochyOLHMN není množinou lesních prvků."},
    };
    for (const auto &c : cases) {
        TLesniCelek unit;
        // The host gathers messages across the cases. Clearing it lets the comparison below
        // require exactly one message for each slot.
        host.clear();
        EXPECT_EQ(slot(unit, c.slot), nullptr) << c.slot;
        EXPECT_EQ(unit.GetCount(), 0) << c.slot;
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)});
    }
}

TEST_F(StatSlotsTest, SlotTriesAgainOnceItsClassIsRegistered)
{
    TLesniCelek unit;
    // A failed read must leave the slot empty and not remember the failure, because the same unit
    // is asked again after the registration.
    EXPECT_EQ(slot(unit, "LUkolyTezby"), nullptr);
    RegisterElementClass<TUkolyTezbyMN>();
    TElement *set = slot(unit, "LUkolyTezby");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(&set->classInfo(), &TUkolyTezbyMN::staticClass());
    EXPECT_EQ(unit.GetCount(), 1);
}

TEST_F(StatSlotsTest, SetFreedByItsOwnerLeavesAnEmptySlotNotADanglingOne)
{
    TLesniCelek unit;
    TElement *first = slot(unit, "LUkolyTV");
    ASSERT_NE(first, nullptr);
    unit.FreeElement(first); // as a script freeing it would
    EXPECT_EQ(unit.GetCount(), 0);
    // The new set is not compared with the old pointer, since the allocator may hand out the same
    // address again. The count and the index show instead that the unit holds a live child.
    TElement *second = slot(unit, "LUkolyTV");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(unit.GetCount(), 1);
    EXPECT_EQ(unit.IndexOf(second), 0);
}

} // namespace
} // namespace pluvo
