// Restructuring the stand level: stand groups merged by a list, the stand
// "-" inserted with the designations shifted and the question about the
// skipped letters, a failed merge undone, and the older plan's texts
// appended to the stands.

#include "forest/model/testing/ForestTestSupport.h"
#include "platform/core/testing/CapturedProtocol.h"

#include "forest/model/computations/SlouceniSkupin.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Checks operations that change the number, order and designations of stands and stand groups, and
// the texts of the stands. Each test builds its stands in sub-compartment A of compartment 12,
// runs the operation and reads the resulting tree back, mostly as lists of designations. Questions
// to the user are answered from a scripted queue and recorded, and protocol lines are captured, so
// both can be checked as results. The case tables share one sub-compartment and empty it before
// each case.
class SlouceniSkupin : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        compartment = header.OddeleniVzdy();
        compartment->FODD = 12;
        sub = header.DilecVzdy();
        sub->FDIL = QStringLiteral("A");
    }

    TPorost *addStand(const char *designation)
    {
        sub->PorostMN()->SetNovyPrvek(QString::fromLatin1(designation));
        TPorost *stand = sub->PorostMN()->Porost();
        stand->SetPOR(QString::fromLatin1(designation));
        return stand;
    }
    // A group with one storey per designation given.
    TPorostniSkupina *addGroup(TPorost &stand, const char *designation, std::initializer_list<const char *> storeys)
    {
        TPorostniSkupina *group = AddGroup(stand, designation, "3K", "3K1", 1.0);
        for (const char *storey : storeys) {
            group->EtazMN()->SetNovyPrvekVzdy(QString::fromLatin1(storey));
            group->EtazMN()->Etaz()->SetETAZ(QString::fromLatin1(storey));
        }
        return group;
    }
    static QStringList storeysOf(TPorostniSkupina *group)
    {
        QStringList out;
        for (TEtaz *storey : ChildrenOf<TEtaz>(group->ExistujiciEtazMN()))
            out << storey->FETAZ.trimmed();
        return out;
    }
    static QStringList groupsOf(TPorost *stand)
    {
        QStringList out;
        for (const QString &d : Designations(*stand->PorostniSkupinaMN()))
            out << d.trimmed();
        return out;
    }

    // Host and protocol are declared before the unit, so they are destroyed after it.
    port::ScriptedHost host;
    pluvo::testing::CapturedProtocol protocol;
    TLHC header;
    TOddeleni *compartment = nullptr;
    TDilec *sub = nullptr;
};

} // namespace

// The first designation in the list is the target and also picks the stand: "2/1" passes over a
// and merges group 1 of b into its group 2. One stand is changed per call, so "1/2/3" leaves b
// with three groups although it has all those listed.
TEST_F(SlouceniSkupin, MergingByListIntoTheFirstGroupThatExists)
{
    // Stand a has groups 1 and 3, stand b groups 1, 2 and 3; each group one
    // storey of its own number.
    struct Case {
        const char *list;
        int groupsA, groupsB; // groups left in each stand
        int mergedStand;      // 0: a, 1: b
        const char *targetStoreys;
    };
    const Case cases[] = {
        {"1/2/3", 1, 3, 0, "1 3"},  // group 2 missing in a: 3 merged all the same
        {"1", 2, 3, 0, "1"},        // no "/": nothing
        {"1/1/3", 1, 3, 0, "1 3"},  // the target listed again stays
        {"2/1", 2, 2, 1, "1 2"},    // a lacks the target: b is merged
        {"01/3", 1, 3, 0, "1 3"},   // designations in their normal form
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        sub->PorostMN()->SmazVsechnyPrvkyVMnozine();
        TPorost *a = addStand("a");
        addGroup(*a, "1", {"1"});
        addGroup(*a, "3", {"3"});
        TPorost *b = addStand("b");
        addGroup(*b, "1", {"1"});
        addGroup(*b, "2", {"2"});
        addGroup(*b, "3", {"3"});
        SlucSkupinyDleSeznamu(*sub, QString::fromLatin1(c.list));
        EXPECT_EQ(a->PorostniSkupinaMN()->GetCount(), c.groupsA);
        EXPECT_EQ(b->PorostniSkupinaMN()->GetCount(), c.groupsB);
        TPorost *merged = c.mergedStand == 0 ? a : b;
        // The target stands at index 0 in each case; for "2/1" it moves up there once group 1 has
        // left b.
        auto *target = ChildAt<TPorostniSkupina>(merged->PorostniSkupinaMN(), 0);
        QStringList storeys = storeysOf(target);
        // Sorting keeps the check independent of the order in which the merged group holds its
        // storeys.
        std::sort(storeys.begin(), storeys.end());
        EXPECT_EQ(storeys.join(QLatin1Char(' ')), QString::fromLatin1(c.targetStoreys));
        if (storeys.size() > 1) {
            // The merged group is designated by its storeys, the largest first.
            EXPECT_EQ(target->FPSK, target->PSKzEtazi3());
            EXPECT_TRUE(target->FPSK.contains(QLatin1Char('/')));
            EXPECT_EQ(target->GetName(), QStringLiteral("SKUP ") + target->FPSK);
        }
    }
}

// The merge is undone as a whole: the groups, their storeys, and the target's designation and name
// must all match the state before the call.
TEST_F(SlouceniSkupin, AFailedMergeLeavesTheStandAsItWas)
{
    TPorost *stand = addStand("a");
    TPorostniSkupina *target = addGroup(*stand, "1", {"1"});
    addGroup(*stand, "2", {"2", "3"});
    const QString designation = target->FPSK;
    const QString name = target->GetName();
    // The target's storey set takes no storeys: the second move fails.
    target->EtazMN()->SetElementClass(&TDrevina::staticClass());
    EXPECT_THROW(SlucSkupinyDleSeznamu(*sub, QStringLiteral("1/2")), EPluvoError);
    EXPECT_EQ(groupsOf(stand), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(storeysOf(target), QStringList{QStringLiteral("1")});
    EXPECT_EQ(storeysOf(ChildAt<TPorostniSkupina>(stand->PorostniSkupinaMN(), 1)),
              (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    // Group 2 is back among the live groups, so it must not also remain in the set of deleted
    // ones.
    EXPECT_EQ(stand->SmazanyPorostniSkupinaMN()->GetCount(), 0);
    EXPECT_EQ(target->FPSK, designation);
    EXPECT_EQ(target->GetName(), name);
}

// The stand "-" takes the letter of the stand it is put before, and the stands from there on move
// up by one. In "g h -" before h, the old h would become i: Yes skips to j, No keeps i. In "j k -"
// before j, the old k would become l, and YesToAll makes it m.
TEST_F(SlouceniSkupin, InsertingTheStandMinusShiftsTheDesignations)
{
    struct Case {
        std::vector<const char *> stands;
        int before;                  // index of the stand to insert before
        std::deque<port::MsgButton> answers;
        const char *expected;        // designations in order
        int questions;
    };
    const Case cases[] = {
        {{"a", "b", "c", "-"}, 1, {}, "a b c d", 0},
        {{"g", "h", "-"}, 1, {port::MsgButton::Yes}, "g h j", 1},
        {{"g", "h", "-"}, 1, {port::MsgButton::No}, "g h i", 1},
        {{"j", "k", "-"}, 0, {port::MsgButton::YesToAll}, "j k m", 1},
    };
    for (const Case &c : cases) {
        sub->PorostMN()->SmazVsechnyPrvkyVMnozine();
        // Dropping the calls of the previous case lets the count of questions below belong to this
        // case alone.
        host.clear();
        host.answers = c.answers;
        std::vector<TPorost *> stands;
        for (const char *designation : c.stands)
            stands.push_back(addStand(designation));
        TPorost *minus = stands.back();
        ASSERT_TRUE(sub->PorostMN()->VsunPorMinusZaPorostPosunOznaceni(stands[size_t(c.before)]));
        QStringList designations;
        for (TPorost *stand : ChildrenOf<TPorost>(sub->PorostMN()))
            designations << stand->FPOR;
        EXPECT_EQ(designations.join(QLatin1Char(' ')), QString::fromLatin1(c.expected));
        // The stand is compared by pointer because its designation is no longer "-". It takes the
        // index of the stand passed in and becomes the current element.
        EXPECT_EQ(ChildAt<TPorost>(sub->PorostMN(), c.before), minus);
        EXPECT_EQ(sub->PorostMN()->AktualniPrvek(), minus);
        EXPECT_EQ(int(host.calls.size()), c.questions);
        if (c.questions > 0) {
            EXPECT_EQ(host.calls[0].caption, QStringLiteral("Dotaz na označování porostu."));
        }
    }
    // Without a stand "-" nothing moves.
    sub->PorostMN()->SmazVsechnyPrvkyVMnozine();
    TPorost *only = addStand("a");
    addStand("b");
    EXPECT_FALSE(sub->PorostMN()->VsunPorMinusZaPorostPosunOznaceni(only));
    EXPECT_EQ(Designations(*sub->PorostMN()), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    // The refusal writes the one line of the whole test, so the successful insertions above wrote
    // none.
    EXPECT_EQ(protocol.lines.size(), 1);
}

// Records are matched by compartment and sub-compartment, so both stands of 12 A get the text,
// while the records for 12 B and 13 A change nothing. The fourth record is for 12 A again: its
// text is not appended.
TEST_F(SlouceniSkupin, OldPlanTextsGoToEveryStandOfTheirSubCompartment)
{
    TPorost *a = addStand("a");
    TPorost *b = addStand("b");
    a->FPOR_TEXT = QStringLiteral("X");
    TOwPopisTextMN records;
    const auto addRecord = [&records](const char *header, const char *description) {
        auto *record = new TOwPopisText;
        record->SPopis[0] = QString::fromLatin1(header);
        // Ending each line in its own number shows in the result which line went where.
        for (int line = 1; line <= 8; ++line)
            record->SPopis[size_t(line)] = QString::fromLatin1(description) + QString::number(line);
        records.AddElement(record);
    };
    addRecord("LHC0001 012A", "prvni");
    addRecord("LHC0001 012B", "jiny dilec");
    addRecord("LHC0001 013A", "jine oddeleni");
    addRecord("LHC0001 012A", "druhy");
    // The matching rests on reading 12 and A out of "012A". Checking that first keeps a misread
    // header from looking like a fault in the appending.
    ASSERT_EQ(ChildAt<TOwPopisText>(&records, 0)->ODD(), 12);
    ASSERT_EQ(ChildAt<TOwPopisText>(&records, 0)->PORDIL(), QStringLiteral("A"));
    compartment->doplnTLHPopisyPorostu(records);
    const QString blanks(22, QLatin1Char(' '));
    // Lines under one heading are joined by 22 blanks, while a new heading follows the line before
    // it with no separator, as after "prvni3". An existing text such as "X" is continued just as
    // directly.
    const QString appended = QStringLiteral("Popis porostu: prvni1") + blanks + QStringLiteral("prvni2") + blanks +
                             QStringLiteral("prvni3Zdravotní stav: prvni4Plán hosp.opatření: prvni5") + blanks +
                             QStringLiteral("prvni6Perspektivní záměr: prvni7") + blanks + QStringLiteral("prvni8");
    EXPECT_EQ(a->FPOR_TEXT, QStringLiteral("X") + appended);
    EXPECT_EQ(b->FPOR_TEXT, appended);
    // The second record of the sub-compartment is reported once per stand.
    ASSERT_EQ(protocol.lines.size(), 2);
    EXPECT_TRUE(protocol.lines[0].endsWith(QStringLiteral(" se vyskytuje více textů.")));
}
