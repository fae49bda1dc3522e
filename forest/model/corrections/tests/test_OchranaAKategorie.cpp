// MZD fill-ins of the storeys, categories and special statuses from the
// stand attribute tables, the national-park and care-plan rules, and the
// stand-level protection walks: the values touched, what stays, rows moved
// to the deleted sets, and a run undone when it fails half-way.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "platform/port/ui/ScriptedHost.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A storey over 80 years old, so that it must carry MZD.
struct EtazSMzd : JednaEtaz {
    // The base gets 100 and the age FVEK is overwritten by the test that also needs a young
    // storey. The share mzd is the state before the run: 77 where a test must recognise an
    // untouched value, -1 in the tests that replace the afforestation.
    EtazSMzd(const char *hs, int mzd) : JednaEtaz(100)
    {
        etaz->FHS = QString::fromLatin1(hs);
        etaz->FMZD = mzd;
    }
    // Adds one afforestation row to the storey and returns it; the row stays in the storey's set,
    // so the pointer is there for set-up and later comparison. SetNovyPrvek makes the new row the
    // current one, which Zalesneni() then hands back. The original designation makes it look like
    // a row read from a store, so a removal has to put it in the deleted set.
    TZalesneni *zalesneni(const char *code, int share, double area)
    {
        etaz->ZalesneniMN()->SetNovyPrvek(QString::fromLatin1(code));
        TZalesneni *row = etaz->ZalesneniMN()->Zalesneni();
        row->SetZAL_DR(QString::fromLatin1(code));
        row->FZAL_DR_P = share;
        row->FZAL_P = area;
        row->SetPuvodni_oznaceni(QString::fromLatin1(code));
        return row;
    }
};

// Renders the live rows as code, share and area, for example "BO 90 0.18". The area is rounded to
// two decimals, so 0.054 reads 0.05 and a comparison does not see smaller differences.
QStringList radkyZalesneni(const TEtaz &etaz)
{
    QStringList out;
    for (const TZalesneni *row : ChildrenOf<TZalesneni>(etaz.ExistujiciZalesneniMN()))
        out << QStringLiteral("%1 %2 %3").arg(row->ZAL_DR().trimmed()).arg(row->FZAL_DR_P).arg(row->FZAL_P, 0, 'f', 2);
    return out;
}

// 77 stands for a share left alone, since none of the fixed shares in the table equals it. Where
// 77 is expected, the run must change no value and set no edit mark; otherwise exactly one value
// changes and the storey is marked.
TEST(OchranaAKategorie, MzdByManagementSetColourAndForestType)
{
    struct Case {
        const char *operation, *hs;
        bool blue;
        int poKod;
        const char *lt;
        int age, expected; // -2: the share by the management set
    };
    // The sets 125, 265 and 405 give 10, 20 and 30, and 555 gives nothing. A blue MZD stops
    // DoplnMZDSpecialne and DoplnMZDDleHSkde999aNeniModre, but not DoplnMZDDleHS or
    // DoplnMZDvOchrAtypech. At age 20 the share stays in the two operations tried with it.
    // DoplnMZDvOchrAtypech needs both FPO_KOD, here 3, and a fitting forest type: 5R1 and 5T1
    // pass, 5R and 5B1 do not.
    const Case cases[] = {
        {"DoplnMZDSpecialne", "125", false, 0, "", 100, 10},
        {"DoplnMZDSpecialne", "265", false, 0, "", 100, 20},
        {"DoplnMZDSpecialne", "405", false, 0, "", 100, 30},
        {"DoplnMZDSpecialne", "555", false, 0, "", 100, 77},
        {"DoplnMZDSpecialne", "125", true, 0, "", 100, 77},
        {"DoplnMZDSpecialne", "125", false, 0, "", 20, 77},
        {"DoplnMZDDleHSkde999aNeniModre", "125", true, 0, "", 100, 77},
        {"DoplnMZDDleHSkde999aNeniModre", "125", false, 0, "", 100, -2},
        {"DoplnMZDDleHS", "125", true, 0, "", 100, -2},
        {"DoplnMZDDleHS", "125", true, 0, "", 20, 77},
        {"DoplnMZDvOchrAtypech", "125", false, 3, "5R1", 100, 15},
        {"DoplnMZDvOchrAtypech", "125", true, 3, "5T1", 100, 15},
        {"DoplnMZDvOchrAtypech", "125", false, 3, "5R", 100, 77},
        {"DoplnMZDvOchrAtypech", "125", false, 3, "5B1", 100, 77},
        {"DoplnMZDvOchrAtypech", "125", false, 0, "5R1", 100, 77},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " HS " + c.hs + " LT " + c.lt + (c.blue ? " blue" : ""));
        EtazSMzd f(c.hs, 77);
        f.etaz->FVEK = c.age;
        f.psk->FPO_KOD = c.poKod;
        f.psk->FLT = QString::fromLatin1(c.lt);
        // Blue is the colour clAqua recorded under the name "MZDs"; the value itself is the same
        // 77 either way.
        if (c.blue)
            f.etaz->SetBarva(QStringLiteral("MZDs"), clAqua);
        // Read before the run, so that the expected share comes from the storey as set up and not
        // from the result under test.
        const int byManagementSet = f.etaz->MZDDleHS();
        const Snimek before = Vyfot(*f.m.odd);
        ASSERT_TRUE(f.m.spust(QString::fromLatin1(c.operation)).uspech);
        const int expected = c.expected == -2 ? byManagementSet : c.expected;
        EXPECT_EQ(f.etaz->FMZD, expected);
        EXPECT_EQ(RozdilHodnot(before, Vyfot(*f.m.odd)).size(), expected == 77 ? 0 : 1);
        EXPECT_EQ(f.etaz->BylEditovan(), expected != 77);
    }
}

TEST(OchranaAKategorie, SpecialMzdReplacesTheAfforestationAboveItsLimit)
{
    struct Case {
        const char *hs;
        double area;
        QStringList expected;
    };
    // The limit depends on the management set: at 125 an area of 0.2 is replaced and 0.15 is not,
    // at 265 already 0.1 is and 0.09 is not. New areas are shares of the old total, so 0.2 gives
    // 90 % = 0.18 and twice 5 % = 0.01. Where the rows are kept, the listed text merely selects
    // the branch below through its first code.
    const Case cases[] = {
        {"125", 0.2, {"BO 90 0.18", "DB 5 0.01", "BR 5 0.01"}},
        {"125", 0.15, {"SM 60 0.09", "BK 40 0.06"}},
        {"265", 0.1, {"BO 80 0.08", "DB 10 0.01", "BR 10 0.01"}},
        {"265", 0.09, {"SM 60 0.05", "BK 40 0.04"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.hs) + " " + std::to_string(c.area));
        EtazSMzd f(c.hs, -1);
        TZalesneni *sm = f.zalesneni("SM", 60, c.area * 0.6);
        // The second area is the remainder, not 40 % computed apart, so the two rows add up to the
        // area the case names.
        TZalesneni *bk = f.zalesneni("BK", 40, c.area - sm->FZAL_P);
        const QStringList rowsBefore = radkyZalesneni(*f.etaz);
        const VysledekOperace r = f.m.spust(QStringLiteral("DoplnMZDSpecialne"));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        const bool replaced = c.expected.front().startsWith(QLatin1String("BO"));
        EXPECT_EQ(radkyZalesneni(*f.etaz), replaced ? c.expected : rowsBefore);
        // A replacement shares the area out among other species and must not change the storey's
        // total.
        EXPECT_NEAR(f.etaz->ZAL_P(), c.area, 1e-9);
        // The old rows wait in the deleted set for the store.
        const std::vector<TZalesneni *> deleted = ChildrenOf<TZalesneni>(f.etaz->SmazanyZalesneniMN());
        // Compares pointers: the deleted set must hold the very rows made above, not copies. They
        // arrive last row first, so bk precedes sm.
        EXPECT_EQ(deleted, replaced ? (std::vector<TZalesneni *>{bk, sm}) : std::vector<TZalesneni *>{});
    }
}

TEST(OchranaAKategorie, FailedReplacementLeavesTheStoreyAsItWas)
{
    // 0.12 and 0.08 add up to 0.2, an area at which management set 125 has its rows replaced, so
    // the run does get into the replacement before it fails.
    EtazSMzd f("125", -1);
    f.zalesneni("SM", 60, 0.12);
    f.zalesneni("BK", 40, 0.08);
    const Snimek before = Vyfot(*f.m.odd);
    int writes = 0;
    // The fault comes with the area written after the new rows were made.
    const VysledekOperace r = f.m.spust(QStringLiteral("DoplnMZDSpecialne"), {}, [&](TObecnyLesniPrvek &) {
        // The counter makes the fifth write throw. If the operation made fewer writes, nothing
        // would fail and the ASSERT_FALSE below would say so.
        if (++writes == 5)
            throw ChybaZapisu(QStringLiteral("zkušební chyba"));
    });
    ASSERT_FALSE(r.uspech);
    EXPECT_TRUE(r.chyba.contains(QStringLiteral("zkušební chyba"))) << r.chyba.toStdString();
    EXPECT_EQ(Rozdil(before, Vyfot(*f.m.odd)), QStringList());
    // Two live rows mean that the old ones are back and that the new ones made before the fault
    // are gone.
    EXPECT_EQ(f.etaz->ExistujiciZalesneniMN()->GetCount(), 2);
}

// Stand A/1 with code-list tables that give it the statuses 12 and 45 and the category 32a. The
// tests put other rows on the stand and look at which of them the fill-ins keep, delete or add;
// por is a plain pointer into the compartment m.
class StatutyZTabulek : public ::testing::Test {
protected:
    void SetUp() override
    {
        por = m.porost("A", "1");
        por->SetPuvodni_oznaceni(QStringLiteral("1"));
        m.skupina(*por, "1", 1.0);
        // The rows are keyed by compartment 1, sub-compartment A and stand 1, matching the stand
        // made above, and ID tells apart several codes of one stand.
        tables.table(CodeList::TB_PorZvl, "PorZvl",
                     "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, ZVL_KOD TEXT, TEXT TEXT",
                     {"1, 'A', '1', 0, '12', ''", "1, 'A', '1', 1, '45', ''"});
        tables.table(CodeList::TB_PorKtg, "PorKtg",
                     "ODDELENI INTEGER, DILEC TEXT, POROST TEXT, ID INTEGER, KTG TEXT, TEXT TEXT",
                     {"1, 'A', '1', 0, '32a', ''"});
    }
    // Adds one status row as if read from a store. Blue means the colour clAqua under "ZVL_STATUT"
    // on the row itself, the mark that DoplnZvlSTBezSmazaniModrych spares. The property set is
    // created on unmarked rows too, so the two kinds differ in the colour alone.
    TZvlSt *statut(const char *code, bool blue)
    {
        por->ZvlStMn()->SetNovyPrvek(QString::fromLatin1(code));
        TZvlSt *row = por->ZvlStMn()->Aktualni();
        row->SetZVL_STATUT(QString::fromLatin1(code));
        row->SetPuvodni_oznaceni(QString::fromLatin1(code));
        row->VlastnostiMNCreateKdyzNejsou();
        if (blue)
            row->SetBarva(QStringLiteral("ZVL_STATUT"), clAqua);
        return row;
    }
    // Needs a status set to exist: ExistujiciZvlStMn() gives null for a stand that got none, as
    // the test NoStatusesListedMakeNoStatusSet shows.
    QString statuty() const { return por->ExistujiciZvlStMn()->ZaSebouStr(QStringLiteral("ZVL_STATUT"), "/"); }
    QString smazane() { return por->SmazanyZvlStMn()->ZaSebouStr(QStringLiteral("ZVL_STATUT"), "/"); }

    // Members are destroyed in reverse order: the compartment first, then the bound tables, the
    // host last. Keep this order when adding members.
    port::ScriptedHost host;
    BoundCodeLists tables;
    MaleOddeleni m;
    TPorost *por = nullptr;
};

TEST_F(StatutyZTabulek, StatusesReplacedKeptOrAdded)
{
    struct Case {
        const char *operation;
        const char *statuses, *after, *deleted;
    };
    // In the first case 12 is deleted although the table lists it, and comes back as another row
    // beside 45. DoplnZvlST drops the blue 56 as well, while DoplnZvlSTBezSmazaniVsech drops
    // nothing and adds what is lacking. Deleted rows read last first, so 56b/99 leaves 99/56.
    const Case cases[] = {
        // Blue 56 stays although the table lacks it; the unmarked 99 goes.
        {"DoplnZvlSTBezSmazaniModrych", "56b/99/12", "12/45/56", "12/99"},
        {"DoplnZvlSTBezSmazaniVsech", "56b/99", "12/45/56/99", ""},
        {"DoplnZvlST", "56b/99", "12/45", "99/56"},
        {"DoplnZvlSTBezSmazaniVsech", "12/45", "12/45", ""},
        // Rows listing the table's statuses already stay, not rewritten.
        {"DoplnZvlST", "12/45", "12/45", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + c.statuses);
        TearDown();
        // One stand serves all the cases, so the rows left by the previous one are freed from the
        // live and the deleted set alike. ChildrenOf returns a separate vector, which keeps the
        // loop valid while rows are freed.
        for (TZvlSt *row : ChildrenOf<TZvlSt>(por->ZvlStMn()))
            por->ZvlStMn()->FreeElement(row);
        for (TZvlSt *row : ChildrenOf<TZvlSt>(por->SmazanyZvlStMn()))
            por->SmazanyZvlStMn()->FreeElement(row);
        for (const QString &s : QString::fromLatin1(c.statuses).split(QLatin1Char('/'))) {
            // The first two characters are the code and a trailing b means blue, so "56b" makes a
            // blue 56.
            const QByteArray code = s.left(2).toLatin1();
            statut(code.constData(), s.endsWith(QLatin1Char('b')));
        }
        // Setting up the rows may leave a mark on the stand; with it cleared here, the mark read
        // after the run is the run's own.
        por->SetBylEditovan(false);
        const VysledekOperace r = m.spust(QString::fromLatin1(c.operation));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_EQ(statuty(), QString::fromLatin1(c.after));
        EXPECT_EQ(smazane(), QString::fromLatin1(c.deleted));
        EXPECT_EQ(por->BylEditovan(), QByteArray(c.statuses) != "12/45");
    }
}

TEST_F(StatutyZTabulek, CategoriesFromTheTablesAndUndoneOnFailure)
{
    // The stand starts with category 10, which the table does not list, so the run must both
    // remove a row and add 32a.
    por->Kategorie1Mn()->SetNovyPrvek(QStringLiteral("10"));
    TKategorie1 *old = ChildAt<TKategorie1>(por->Kategorie1Mn(), 0);
    old->FKATEGORIE = QStringLiteral("10");
    old->SetPuvodni_oznaceni(QStringLiteral("10"));
    const Snimek before = Vyfot(*m.odd);
    // A fault at the stand's next write undoes the removed row too.
    int writes = 0;
    VysledekOperace r = m.spust(QStringLiteral("DoplnKateg"), {}, [&](TObecnyLesniPrvek &) {
        if (++writes == 2)
            throw ChybaZapisu(QStringLiteral("zkušební chyba"));
    });
    ASSERT_FALSE(r.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
    // Compared by pointer: the undo must return the same row object to the live set, not an equal
    // copy.
    EXPECT_EQ(ChildrenOf<TKategorie1>(por->ExistujiciKategorie1Mn()), std::vector{old});

    r = m.spust(QStringLiteral("DoplnKateg"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(por->ExistujiciKategorie1Mn()->ZaSebouStr(QStringLiteral("KATEGORIE"), "/"), QStringLiteral("32a"));
    EXPECT_EQ(ChildrenOf<TKategorie1>(por->SmazanyKategorie1Mn()), std::vector{old});
    // Two blanks stand before the arrow because the new row starts with an empty category, so the
    // old value prints as nothing.
    EXPECT_TRUE(r.protokol.contains(QStringLiteral("%1: KATEGORIE  → 32a").arg(OznaceniVProtokolu(*por))))
        << r.protokol.join(QLatin1Char('\n')).toStdString();
}

TEST(OchranaAKategorie, NoStatusesListedMakeNoStatusSet)
{
    // Without status tables the stand's statuses read none.
    for (const char *operation : {"DoplnZvlST", "DoplnZvlSTBezSmazaniModrych", "DoplnZvlSTBezSmazaniVsech"}) {
        SCOPED_TRACE(operation);
        MaleOddeleni m;
        TPorost *por = m.porost("A", "1");
        const Snimek before = Vyfot(*m.odd);
        ASSERT_TRUE(m.spust(QString::fromLatin1(operation)).uspech);
        // Null, not an empty set: finding no statuses to write must not leave a set behind on the
        // stand.
        EXPECT_EQ(por->ExistujiciZvlStMn(), nullptr);
        EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
    }
}

TEST(OchranaAKategorie, NationalParkZonesFromTheStatuses)
{
    struct Case {
        const char *statuses;
        int np, zone;
        const char *letter;
    };
    // 2 with 4 gives zone 3 and C, 3 gives zone 2 and B, and 1 gives FNP_KOD 42 with zone 0 and a
    // blank letter. Status 14 must not be taken for 1 or 4, so it leaves the starting 7, 5 and X,
    // as does a stand without statuses.
    const Case cases[] = {
        {"2/4", 42, 3, "C"}, {"1", 42, 0, ""}, {"3", 42, 2, "B"}, {"14", 7, 5, "X"}, {"", 7, 5, "X"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statuses);
        MaleOddeleni m;
        TPorost *por = m.porost("A", "1");
        for (const QString &s : QString::fromLatin1(c.statuses).split(QLatin1Char('/'), Qt::SkipEmptyParts))
            por->ZVL_ST_Pridej(s);
        TPorostniSkupina *psk = m.skupina(*por, "1", 1.0);
        TBezlesi *bzl = nullptr;
        por->BezlesiMN()->SetNovyPrvek(QStringLiteral("1"));
        bzl = por->BezlesiMN()->Bezlesi();
        por->OstatniMN()->SetNovyPrvek(QStringLiteral("1"));
        TOstatni *ost = por->OstatniMN()->Ostatni();
        // These starting values differ from the ones the changing cases expect, so each value
        // written shows up as a difference.
        for (TLesniPlosnyPrvek *e : std::initializer_list<TLesniPlosnyPrvek *>{psk, bzl, ost}) {
            e->FNP_KOD = 7;
            e->FNP_Z_KOD1 = 5;
            e->FNP_Z_KOD_2020 = QStringLiteral("X");
        }
        const Snimek before = Vyfot(*m.odd);
        ASSERT_TRUE(m.spust(QStringLiteral("DoplnOchranuProSumavu")).uspech);
        for (TLesniPlosnyPrvek *e : std::initializer_list<TLesniPlosnyPrvek *>{psk, bzl}) {
            EXPECT_EQ(e->FNP_KOD, c.np);
            EXPECT_EQ(e->FNP_Z_KOD1, c.zone);
            EXPECT_EQ(e->FNP_Z_KOD_2020, QString::fromLatin1(c.letter));
        }
        // Other areal rows keep theirs.
        EXPECT_EQ(ost->FNP_KOD, 7);
        // Six is three values on two elements, psk and bzl. Zone 0 and a blank letter count too,
        // since they replace 5 and X.
        const int changed = c.np == 7 ? 0 : (c.zone == 0 ? 6 : 6);
        EXPECT_EQ(RozdilHodnot(before, Vyfot(*m.odd)).size(), size_t(changed));
    }
}

TEST(OchranaAKategorie, CarePlanNoteOnceForAStandInAProtectedLandscapeArea)
{
    struct Case {
        int groupZone, landZone;
        const char *text, *expected;
    };
    // A zone on the first group or on the other land is enough for the note. It is appended after
    // a blank even to an empty text, hence the leading blank in the first case; a text that
    // already holds the note stays as it is. With both zones 0 nothing is added, although the
    // second group carries 5.
    const Case cases[] = {
        {1, 0, "", " Hospodařit dle schváleného plánu péče."},
        {0, 2, "x", "x Hospodařit dle schváleného plánu péče."},
        {0, 0, "x", "x"},
        {3, 3, "Hospodařit dle schváleného plánu péče.", "Hospodařit dle schváleného plánu péče."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        MaleOddeleni m;
        TPorost *por = m.porost("A", "1");
        por->FPOR_TEXT = QString::fromUtf8(c.text);
        m.skupina(*por, "1", 1.0)->FCHKO_Z_KOD = c.groupZone;
        m.skupina(*por, "2", 1.0)->FCHKO_Z_KOD = 5; // only the first group counts
        por->JinyPozemekMN()->SetNovyPrvek(QStringLiteral("1"));
        por->JinyPozemekMN()->JinyPozemek()->FCHKO_Z_KOD = c.landZone;
        // The second run must recognise the note written by the first and not append it again.
        for (int run = 0; run < 2; ++run) {
            ASSERT_TRUE(m.spust(QStringLiteral("DoplnTxtPlanPeceDoCHKO")).uspech);
            EXPECT_EQ(por->FPOR_TEXT, QString::fromUtf8(c.expected));
        }
    }
}

TEST(OchranaAKategorie, StandWalksReportAndUndoTheProtectionTheyWrite)
{
    MaleOddeleni m;
    TPorost *por = m.porost("A", "1");
    TPorostniSkupina *psk = m.skupina(*por, "1", 1.0);
    TPorostniSkupina *second = m.skupina(*por, "2", 1.0);
    for (TPorostniSkupina *g : {psk, second}) {
        g->FPO_KOD = 12;
        g->FNP_Z_KOD_2020 = QStringLiteral("A");
        g->SetEVL_KODLom(QStringLiteral("5/0/7"));
        g->SetBylEditovan(false);
    }
    const Snimek before = Vyfot(*m.odd);
    // A fault at the second group undoes the first one's cleared codes.
    VysledekOperace r = m.spust(QStringLiteral("VynulujOchrprir"), {}, [&](TObecnyLesniPrvek &e) {
        if (&e == second)
            throw ChybaZapisu(QStringLiteral("zkušební chyba"));
    });
    ASSERT_FALSE(r.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());

    r = m.spust(QStringLiteral("VynulujOchrprir"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(psk->FPO_KOD, 0);
    EXPECT_EQ(psk->EVL_KODLom(), QString());
    EXPECT_TRUE(psk->BylEditovan());
    // The stand is walked, but none of its own values change, so the mark stays with the group.
    EXPECT_FALSE(por->BylEditovan());
    const QString name = OznaceniVProtokolu(*psk);
    EXPECT_TRUE(r.protokol.contains(name + QStringLiteral(": PO_KOD 12 → 0")));
    // This code is cleared to the text 0 and not to a blank, while EVL_KODLom() above reads empty
    // after the same run.
    EXPECT_TRUE(r.protokol.contains(name + QStringLiteral(": NP_Z_KOD_2020 A → 0")));

    // Nothing left to clear: no change, no mark.
    psk->SetBylEditovan(false);
    r = m.spust(QStringLiteral("VynulujOchrprir"));
    EXPECT_TRUE(r.protokol.isEmpty()) << r.protokol.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(psk->BylEditovan());
}

} // namespace
