// Blank grid rows and stand-group texts, and the tending fellings of one
// management set cancelled or recomputed from the entry mode of each
// species: before and after values of the touched properties and nothing
// else changed.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Each case starts from a new small department whose group text is abc, so whatever the operation
// appends can be read off the expected text. The parts come in the order regime, stratum,
// locality, and a blank code adds nothing. With all three set, abc gains "mng.r. R1,", then
// "Str.vrs. S,", then " Lokalita L7,"; the locality part brings its own leading space.
TEST(PrazdneRadkyAProbirky, GroupTextsCompletedByRegimeStratumAndLocality)
{
    struct Case {
        const char *regime, *stratum, *locality;
        const char *expected;
        bool message;
    };
    const Case cases[] = {
        {"", "", "", "abc", false},
        {"R1", "", "", "abcmng.r. R1,", false},
        {"R1", "S", "L7", "abcmng.r. R1,Str.vrs. S, Lokalita L7,", true},
        {"", "", "L", "abc Lokalita L,", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        MaleOddeleni m;
        TPorostniSkupina *psk = m.skupina(*m.porost("A", "1"), "1", 1.0);
        psk->FPSK_TEXT = QStringLiteral("abc");
        psk->FMNG_REZIM = QString::fromLatin1(c.regime);
        psk->FSTR_VRS = QString::fromLatin1(c.stratum);
        psk->FKodLokDruh = QString::fromLatin1(c.locality);
        // Taken after the setup assignments, so the comparison below sees what the operation wrote
        // and not the preparation.
        const Snimek before = Vyfot(*m.odd);
        const VysledekOperace r = m.spust(QStringLiteral("DoplnSTR_VRSaMNG_REZIMaKODLOKDRUH"));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_EQ(psk->FPSK_TEXT, QString::fromLatin1(c.expected));
        // On a string list, contains matches a whole entry, so the message must equal the full
        // designation of the group. A regime alone is added without a message; the two cases with
        // a locality expect one.
        EXPECT_EQ(r.protokol.contains(psk->CeleOznaceni()), c.message) << r.protokol.join('\n').toStdString();
        // Wrapping the expected text in QByteArray compares characters, whereas two bare char
        // pointers would compare addresses. An unchanged abc allows no changed value, any other
        // text exactly one.
        EXPECT_EQ(RozdilHodnot(before, Vyfot(*m.odd)).size(), QByteArray(c.expected) == "abc" ? 0 : 1);
    }
}

TEST(PrazdneRadkyAProbirky, OneBlankRowInEveryEmptySetAndNothingTheSecondTime)
{
    MaleOddeleni m;
    TPorost *por = m.porost("A", "1");
    TPorostniSkupina *psk = m.skupina(*por, "1", 1.0);
    // The two storeys are opposites: this one has neither species nor afforestation rows, the
    // other gets one of each below and must come out with the same counts.
    TEtaz *bare = m.etaz(*psk, "1", 0, 1.0);
    TEtaz *stocked = m.etaz(*psk, "2", 40, 1.0);
    TDrevina *spruce = m.drevina(*stocked, "SM", 100);
    stocked->ZalesneniMN()->SetNovyPrvek(QStringLiteral("SM"));
    VysledekOperace r = m.spust(QStringLiteral("DoplnDrevineRadkyDoHolin"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(por->ExistujiciBezlesiMN()->GetCount(), 1);
    EXPECT_EQ(por->ExistujiciOstatniMN()->GetCount(), 1);
    // An assertion rather than an expectation, because the next line dereferences the row and a
    // failed count must stop the test first.
    ASSERT_EQ(por->ExistujiciJinyPozemekMN()->GetCount(), 1);
    EXPECT_EQ(por->ExistujiciJinyPozemekMN()->JinyPozemek()->FVYUZITI, QStringLiteral("DJ"));
    EXPECT_EQ(bare->ExistujiciDrevinaMN()->GetCount(), 1);
    EXPECT_EQ(bare->ExistujiciZalesneniMN()->GetCount(), 1);
    EXPECT_EQ(stocked->ExistujiciDrevinaMN()->GetCount(), 1);
    EXPECT_EQ(stocked->ExistujiciZalesneniMN()->GetCount(), 1);
    // Damage rows for the species there were and the blank one made.
    EXPECT_EQ(spruce->ExistujiciPoskozeniMN()->GetCount(), 1);
    EXPECT_EQ(ChildAt<TDrevina>(bare->ExistujiciDrevinaMN(), 0)->ExistujiciPoskozeniMN()->GetCount(), 1);
    // The seven entries match the rows checked above: three in the stand, a species and an
    // afforestation row in the bare storey, and two damage rows.
    EXPECT_EQ(r.protokol.size(), 7) << r.protokol.join('\n').toStdString();

    const Snimek after = Vyfot(*m.odd);
    // The second run starts from sets that now all hold a row, so both the protocol and the
    // difference must be empty.
    r = m.spust(QStringLiteral("DoplnDrevineRadkyDoHolin"));
    ASSERT_TRUE(r.uspech);
    EXPECT_TRUE(r.protokol.isEmpty()) << r.protokol.join('\n').toStdString();
    EXPECT_EQ(Rozdil(after, Vyfot(*m.odd)), QStringList());
}

// The hook throws when it is handed the second stand, recognised by address. The first stand is
// there so that the walk has an element to fill before the failure; an empty difference then shows
// that rows already added are removed too, not just the unfinished ones.
TEST(PrazdneRadkyAProbirky, BlankRowsFailingHalfWayAreTakenOutAgain)
{
    MaleOddeleni m;
    m.porost("A", "1");
    TPorost *second = m.porost("A", "2");
    const Snimek before = Vyfot(*m.odd);
    const VysledekOperace r = m.spust(QStringLiteral("DoplnDrevineRadkyDoHolin"), {}, [&](TObecnyLesniPrvek &e) {
        if (&e == second)
            throw ChybaZapisu(QStringLiteral("vložená chyba"));
    });
    ASSERT_FALSE(r.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
}

TEST(PrazdneRadkyAProbirky, TendingAndCleaningCancelledInOneManagementSetOnly)
{
    struct Case {
        const char *hs;
        bool cancelled;
    };
    // The management set is compared exactly, including case: 451p is cancelled, while 451 and
    // 451P keep all their values.
    for (const Case &c : {Case{"451p", true}, Case{"451", false}, Case{"451P", false}}) {
        SCOPED_TRACE(c.hs);
        MaleOddeleni m;
        TEtaz *etaz = m.etaz(*m.skupina(*m.porost("A", "1"), "1", 1.0), "1", 40, 1.0);
        etaz->FHS = QString::fromLatin1(c.hs);
        etaz->FTV_P = 0.8;
        etaz->FTV_NAL = QStringLiteral("1");
        etaz->FTV_POC = 2;
        etaz->FPRO_P = 0.3;
        etaz->FPRO_NAL = QStringLiteral("2");
        etaz->FPRO_POC = 1;
        TDrevina *row = m.drevina(*etaz, "SM", 100);
        row->FDR_TV2 = 40;
        row->FN_ObjemHaTV2 = 50;
        row->FN_ProcentoTV = 10;
        // The colour is set to one that differs from the clInfoBk expected after cancelling, so
        // the check below can tell that it was reset.
        row->SetBarva(QStringLiteral("DR_TV"), clAqua);
        const Snimek before = Vyfot(*m.odd);
        const VysledekOperace r = m.spust(QStringLiteral("OpravProbirkyProKastelo"));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        const QStringList changed = RozdilHodnot(before, Vyfot(*m.odd));
        if (!c.cancelled) {
            // For the other sets the full difference must be empty, not just the list of changed
            // values.
            EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
            continue;
        }
        EXPECT_EQ(etaz->FTV_P, 0.0);
        EXPECT_EQ(etaz->FTV_NAL, QString());
        EXPECT_EQ(etaz->FTV_POC, 0);
        EXPECT_EQ(etaz->FPRO_P, 0.0);
        EXPECT_EQ(etaz->FPRO_NAL, QString());
        EXPECT_EQ(etaz->FPRO_POC, 0);
        EXPECT_EQ(row->FDR_TV2, 0);
        EXPECT_EQ(row->FN_ObjemHaTV2, 0);
        EXPECT_EQ(row->FN_ProcentoTV, 0);
        EXPECT_EQ(row->GetBarva(QStringLiteral("DR_TV")), clInfoBk);
        EXPECT_TRUE(etaz->BylEditovan());
        EXPECT_TRUE(row->BylEditovan());
        // Six storey values and three species values make up the nine, which leaves no entry for
        // the reset colour; that is why the colour has its own check.
        EXPECT_EQ(changed.size(), 9) << changed.join('\n').toStdString();
    }
}

// Visiting elements moves the current element of each set, even though no storey here belongs to
// the cancelled management set and no value is written. Current elements are therefore part of
// what an operation leaves behind, and a failed run has to restore them along with the values.
TEST(PrazdneRadkyAProbirky, TheWalkLeavesTheLastVisitedElementsCurrent)
{
    MaleOddeleni m;
    TPorost *first = m.porost("A", "1");
    TPorost *last = m.porost("A", "2");
    TPorostniSkupina *g1 = m.skupina(*last, "1", 1.0);
    TPorostniSkupina *g2 = m.skupina(*last, "2", 1.0);
    TEtaz *e1 = m.etaz(*g2, "1", 40, 1.0);
    m.etaz(*g2, "2", 40, 1.0);
    TLesniMnozina *stands = m.odd->DilecJmenem(QStringLiteral("A"))->ExistujiciPorostMN();
    // Stand, group and storey sets all start on an element that is not their last, so the
    // positions checked after the run can only come from the walk.
    stands->SetAktualniPrvek(first);
    last->ExistujiciPorostniSkupinaMN()->SetAktualniPrvek(g1);
    g2->ExistujiciEtazMN()->SetAktualniPrvek(e1);
    ASSERT_TRUE(m.spust(QStringLiteral("OpravProbirkyProKastelo")).uspech);
    EXPECT_EQ(stands->AktualniPrvek(), last);
    EXPECT_EQ(last->ExistujiciPorostniSkupinaMN()->AktualniPrvek(), g2);
    EXPECT_EQ(g2->ExistujiciEtazMN()->AktualniPrvek(), ChildAt<TEtaz>(g2->ExistujiciEtazMN(), 1));

    // A run failing half-way puts the current elements back.
    stands->SetAktualniPrvek(first);
    // With this set and a tending area the first storey has something to cancel, which gives the
    // hook a write to interrupt.
    e1->FHS = QStringLiteral("451p");
    e1->FTV_P = 0.5;
    const VysledekOperace r = m.spust(QStringLiteral("OpravProbirkyProKastelo"), {}, [&](TObecnyLesniPrvek &e) {
        if (&e == e1)
            throw ChybaZapisu(QStringLiteral("vložená chyba"));
    });
    ASSERT_FALSE(r.uspech);
    // The walk had already left the first stand when the hook threw in the second, so finding the
    // first one current again shows the restoring.
    EXPECT_EQ(stands->AktualniPrvek(), first);
    EXPECT_EQ(e1->FTV_P, 0.5);
}

TEST(PrazdneRadkyAProbirky, TendingValuesFollowTheEntryModeOfEachSpecies)
{
    // One of the three values is the source and the other two follow from it. By percentage, 15 %
    // of 200 is 30 per hectare, and 30 x 0.5 ha is 15 in total. By total, 40 / 0.5 ha is 80 per
    // hectare, which is 40 % of 200.
    struct Case {
        const char *blue; // the value given; none: by percentage
        int percent, perHectare, total;
        int expectedPercent, expectedPerHectare, expectedTotal;
        const char *mode;
    };
    // Stock 200 m³/ha, tending area 0.5 ha.
    const Case cases[] = {
        {nullptr, 15, 0, 0, 15, 30, 15, "1"},
        {"N_ObjemHaTV", 0, 25, 0, 12, 25, 12, "2"}, // 12.5 % and 12.5 m³, halves to even
        {"DR_TV", 0, 0, 40, 40, 80, 40, "3"},
    };
    for (const Case &c : cases) {
        // The percentage case has a null name, which must not reach the trace as a string.
        SCOPED_TRACE(c.blue ? c.blue : "percent");
        MaleOddeleni m;
        TEtaz *etaz = m.etaz(*m.skupina(*m.porost("A", "1"), "1", 1.0), "1", 40, 1.0);
        etaz->FTV_P = 0.5;
        TDrevina *row = m.drevina(*etaz, "SM", 100);
        row->FDR_ZAS_HA2 = 200;
        // The two values that are not the source start at zero, so correct results cannot be left
        // over from the setup.
        row->FN_ProcentoTV = c.percent;
        row->FN_ObjemHaTV2 = c.perHectare;
        row->FDR_TV2 = c.total;
        if (c.blue)
            row->SetBarva(QString::fromLatin1(c.blue), clAqua);
        const VysledekOperace r = m.spust(QStringLiteral("OpravTVDreviny"));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_EQ(row->FN_ObjemHaTV2, c.expectedPerHectare);
        EXPECT_EQ(row->FDR_TV2, c.expectedTotal);
        // The mode is stored with the values: 1 for percentage, 2 for volume per hectare, 3 for
        // total volume.
        EXPECT_EQ(row->FZpZadTV, QString::fromLatin1(c.mode));
        EXPECT_EQ(row->FN_ProcentoTV, c.expectedPercent);
    }
}

// The row already holds what the percentage case above computes, 15 %, 30 per hectare and 15 in
// total with mode 1. Recomputing gives equal values, and equal values must not count as a change.
TEST(PrazdneRadkyAProbirky, UnchangedTendingValuesLeaveTheRowUnmarked)
{
    MaleOddeleni m;
    TEtaz *etaz = m.etaz(*m.skupina(*m.porost("A", "1"), "1", 1.0), "1", 40, 1.0);
    etaz->FTV_P = 0.5;
    TDrevina *row = m.drevina(*etaz, "SM", 100);
    row->FDR_ZAS_HA2 = 200;
    row->FN_ProcentoTV = 15;
    row->FN_ObjemHaTV2 = 30;
    row->FDR_TV2 = 15;
    row->FZpZadTV = QStringLiteral("1");
    // Clears any mark left by building the row, so the snapshot starts from an unmarked one.
    row->SetBylEditovan(false);
    const Snimek before = Vyfot(*m.odd);
    const VysledekOperace r = m.spust(QStringLiteral("OpravTVDreviny"));
    ASSERT_TRUE(r.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
    EXPECT_TRUE(r.protokol.isEmpty());
}

} // namespace
