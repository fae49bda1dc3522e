// The national-park class of a stand group and its note entry, and the
// owner transformations handed to the sub-compartments of a compartment.

#include "PlanTestSupport.h"

#include "platform/core/testing/CapturedProtocol.h"


#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/plan/NationalParkRules.h"
#include "forest/plan/Owners.h"
#include "forest/plan/SkupinyDlePlanu.h"

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

// Builds small stand hierarchies in memory and checks three things done to them: the class mark
// worked out from species shares, the writing of that mark into a group's note, and the stamping
// of owner codes on groups. The rule and the owner rows are made by hand, so the expected results
// can be followed from the numbers in the tests. Messages are caught in protocol and compared by
// content and order. The owner test also switches a global setting, which the fixture puts back.
class SkupinyDlePlanu : public ::testing::Test {
protected:
    void SetUp() override { test::EnsurePlanClasses(); }
    // OwnerTransformationsOn is global and outlives the test, so it is restored here even when a
    // test ends early on a failed assertion.
    void TearDown() override { OwnerTransformationsOn = true; }
    pluvo::testing::CapturedProtocol protocol;
    TLHC header;
};

using Composition = std::vector<std::pair<const char *, int>>;

// Adding an element makes it the current one, and Etaz() and Drevina() then return that current
// element. Each must be fetched right after its own addition, or the values would land on another
// storey or species.
TEtaz *storeyWith(TPorostniSkupina &group, const char *designation, double area, const Composition &species)
{
    group.EtazMN()->SetNovyPrvekVzdy(QString::fromLatin1(designation));
    TEtaz *storey = group.EtazMN()->Etaz();
    storey->FETAZ_PS = area;
    for (const auto &[code, share] : species) {
        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        storey->Drevina()->SetDR_ZKR(QString::fromLatin1(code));
        storey->Drevina()->FZAST = share;
    }
    return storey;
}

} // namespace

TEST_F(SkupinyDlePlanu, NationalParkClassByTheComposition)
{
    // SM has a target of 60 and BK of 40, the other two slots are unused, and JD is the admixture
    // looked for.
    TZiduvRSH rule;
    rule.HL_DR = {QStringLiteral("SM"), QStringLiteral("BK"), QString(), QString()};
    rule.ZAST_DR = {60, 40, 0, 0};
    rule.V_DR[0] = QStringLiteral("JD");
    struct Case {
        const char *what;
        std::vector<std::pair<Composition, double>> storeys;
        const char *genetic; // genetic class of the first species row
        const char *mark;
    };
    // BK at 30 passes although its target is 40, while 15 fails, being under half of it (20). Two
    // storeys of 0.7 and 0.3 weigh to SM 70 and BK 30, the same shares as the first case. With a
    // storey area of 0 the weighted shares come to nothing, so the result is "3".
    const Case cases[] = {
        {"targets reached, no admixture", {{{{"SM", 70}, {"BK", 30}}, 1.0}}, "", "2"},
        {"targets reached with admixture", {{{{"SM", 60}, {"BK", 30}, {"JD", 10}}, 1.0}}, "", "1"},
        {"beech below half its target", {{{{"SM", 85}, {"BK", 15}}, 1.0}}, "", "3"},
        {"shares weighted by the storey areas", {{{{"SM", 100}}, 0.7}, {{{"BK", 100}}, 0.3}}, "", "2"},
        {"genetic class D first", {{{{"SM", 70}, {"BK", 30}}, 1.0}}, "D", "4"},
        {"no species area", {{{{"SM", 70}}, 0.0}}, "", "3"},
    };
    for (const Case &c : cases) {
        // A new group for each case, so that storeys of earlier cases do not enter the shares.
        TPorostniSkupina group;
        int n = 0;
        for (const auto &[species, area] : c.storeys)
            storeyWith(group, std::to_string(++n).c_str(), area, species);
        // Set on the first species of the first storey alone. That is enough to turn the first
        // case's "2" into "4".
        group.GetIEtaz(0)->GetIDrevina(0)->FGEN_KLAS = QString::fromLatin1(c.genetic);
        EXPECT_EQ(PrvniMistoPSKDleRadkuZiduvRSH(group, rule), QString::fromLatin1(c.mark)) << c.what;
    }
}

TEST_F(SkupinyDlePlanu, ClassEntryOfTheNote)
{
    struct Case {
        const char *before, *mark, *after;
    };
    // A note without the entry gets it in front; an existing entry is replaced where it stands.
    // The semicolon closes an entry: without one only the part up to "=" is replaced, so the old 3
    // remains behind the new "4;".
    const Case cases[] = {
        {"", "2", "ZnakPSKDleZiduv=2;"},
        {"stará pozn.", "1", "ZnakPSKDleZiduv=1;stará pozn."},
        {"abc ZnakPSKDleZiduv=3; def", "1", "abc ZnakPSKDleZiduv=1; def"},
        // an entry left unclosed keeps what follows it: no words are lost
        {"abc ZnakPSKDleZiduv=3", "4", "abc ZnakPSKDleZiduv=4;3"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NotaSeZnakemDleZiduv(QString::fromUtf8(c.before), QString::fromLatin1(c.mark)),
                  QString::fromUtf8(c.after));
    // A group whose plan has no rule for it is marked "0".
    TPorostniSkupina *group = header.PorostniSkupinaVzdy();
    // The text set beforehand shows that the "0" entry goes in front and leaves the words alone.
    group->FTxtNepis = QStringLiteral("x");
    PrvniMistoPSKDleZiduvDoPozn(*group);
    EXPECT_EQ(group->FTxtNepis, QStringLiteral("ZnakPSKDleZiduv=0;x"));
    EXPECT_EQ(protocol.lines, QStringList{QStringLiteral("nenasel Radek RSH")});
}

TEST_F(SkupinyDlePlanu, OwnerTransformationsStampTheNamedStands)
{
    TOddeleni *compartment = header.OddeleniVzdy();
    compartment->FODD = 12;
    TDilec *sub = header.DilecVzdy();
    sub->SetDIL(QStringLiteral("A"));
    // Two stands with two groups each, so that a stamp on one stand can be told from a stamp on
    // the whole sub-compartment.
    for (const char *designation : {"1", "2"}) {
        sub->PorostMN()->SetNovyPrvek(QString::fromLatin1(designation));
        TPorost *stand = sub->PorostMN()->Porost();
        stand->SetPOR(QString::fromLatin1(designation));
        for (const char *g : {"1", "2"}) {
            stand->PorostniSkupinaMN()->SetNovyPrvekVzdy(QString::fromLatin1(g));
            stand->PorostniSkupinaMN()->Aktualni()->SetPSK(QString::fromLatin1(g));
        }
    }
    TTransforDleMajiteleMN rows;
    const auto addRow = [&rows](int odd, const char *dil, const char *por, int kind, const char *code) {
        auto *row = new TTransforDleMajitele;
        row->FODD = odd;
        row->FDIL = QString::fromLatin1(dil);
        row->FPOR = QString::fromLatin1(por);
        row->FMAJ_DRUH = kind;
        row->FMAJ_KOD = QString::fromLatin1(code);
        rows.AddElement(row);
    };
    // Of these rows only K7 names an existing stand. K8 names none and K9 a missing one, and both
    // just leave a message; the row for compartment 13 does not concern this compartment.
    addRow(12, "A", "2", 3, "K7");
    addRow(12, "A", "", 3, "K8");
    addRow(12, "A", "9", 3, "K9");
    addRow(13, "Z", "1", 4, "X");

    OwnerTransformationsOn = false;
    // Set to true beforehand: with the switch off the call must return without touching the flag.
    compartment->FchybaVTransformaci = true;
    RozdelTransforDleMajiteleDoDilcu(*compartment, &rows);
    EXPECT_TRUE(compartment->FchybaVTransformaci);
    OwnerTransformationsOn = true;

    RozdelTransforDleMajiteleDoDilcu(*compartment, &rows);
    // The flag is cleared although K8 and K9 could not be applied; a missing stand is reported but
    // does not count as an error here.
    EXPECT_FALSE(compartment->FchybaVTransformaci);
    TPorost *stamped = sub->PorostJmenem(QStringLiteral("2"));
    for (TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(stamped->PorostniSkupinaMN())) {
        EXPECT_EQ(group->FMAJ_KODtransf, QStringLiteral("K7"));
        EXPECT_EQ(group->FMAJ_DRUHtransf, 3);
    }
    // The row without a stand is not spread over the sub-compartment: stand 1 keeps an empty code.
    for (TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(sub->PorostJmenem(QStringLiteral("1"))->PorostniSkupinaMN()))
        EXPECT_EQ(group->FMAJ_KODtransf, QString());
    // The row without a stand twice, the missing stand once; the rows stay
    // the plan's.
    ASSERT_EQ(protocol.lines.size(), 3);
    EXPECT_TRUE(protocol.lines[0].endsWith(QStringLiteral(" chybí označení porostu.")));
    EXPECT_TRUE(protocol.lines[1].endsWith(QStringLiteral(" chybí porost \"9\"")));
    EXPECT_EQ(protocol.lines[2], protocol.lines[0]);
    EXPECT_EQ(rows.GetCount(), 4);
    EXPECT_EQ(sub->PorostMN()->AktualniPrvek(), sub->PorostJmenem(QStringLiteral("1")));

    // A row naming a missing sub-compartment stops before any stamp.
    addRow(12, "Q", "1", 5, "K1");
    protocol.lines.clear();
    // Removes the stamp of the first run, so that a code found later could come only from the
    // second.
    stamped->GetIPorostniSkupina(0)->FMAJ_KODtransf.clear();
    auto *first = ChildAt<TTransforDleMajitele>(&rows, 0);
    // Moves the K7 row from index 0 to the end, behind the row for "Q". The list has five rows, so
    // after the removal index 4 is the end. RemoveElement gives the row up without deleting it,
    // which is why it can be inserted again.
    rows.RemoveElement(first);
    rows.InsertElement(4, first);
    RozdelTransforDleMajiteleDoDilcu(*compartment, &rows);
    EXPECT_TRUE(compartment->FchybaVTransformaci);
    EXPECT_EQ(stamped->GetIPorostniSkupina(0)->FMAJ_KODtransf, QString());
    // K8 and K9 still stand before "Q", yet their messages are absent: the sub-compartments are
    // checked before stands are looked at.
    EXPECT_EQ(protocol.lines, QStringList{QStringLiteral("V oddělení 12neexistuje dílec \"Q\"")});
}
