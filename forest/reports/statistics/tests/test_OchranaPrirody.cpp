// The nature-protection sets on compartments built in memory: the
// designations of an element in their order, the areas they add, the
// identity of the rows, the selection of one kind, the coverage texts and
// the group changes of the stand-group set, the tables in descending key
// order read back by pxlib, and the table writer's cutting of texts longer
// than their fields (Paradox read by pxlib, dBASE by ogrinfo).

#include "forest/reports/statistics/e_OchranaPrirody.h"
#include "forest/reports/statistics/e_PlochyUradu.h"
#include "forest/reports/statistics/tests/StatFixture.h"

#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_RadkyPorostu.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <tuple>

namespace pluvo {
namespace {

using namespace stattest;
using bde::paradox::testing::readWithPxlib;
using gen98::testing::addTo;

// A stand of the built compartments: its designation, its stand groups,
// the numbers of its non-stocked, other-land and other-area rows, and its
// special statuses and organisational levels.
struct PorostOchrany {
    // Tests fill these members by position, so their order is part of how the cases read: {"1",
    // {"1"}, {2}, {}, {}, {"055", "7a"}} is stand 1 with group 1, non-stocked row 2 and two
    // statuses. The three number lists share one type, so swapping two of them would still compile
    // and quietly change the cases.
    QString por;
    QStringList skupiny = {};
    std::vector<int> bezlesi = {};
    std::vector<int> jine = {};
    std::vector<int> ostatni = {};
    QStringList statuty = {};
    // Further properties of the stand, applied after its POR; the test of compartments and levels
    // passes the organisational levels through here.
    Hodnoty hodnoty = {};
};

// A sub-compartment with its stands. Given a designation alone, as in {"C"}, it has no stands,
// which the coverage test uses for an empty sub-compartment.
struct DilecOchrany {
    QString dil;
    std::vector<PorostOchrany> porosty = {};
};

// A compartment whose every areal element is 1 ha, except where `plochy`
// says otherwise; the elements by "DIL POR/PSK", "DIL POR/b4" (non-stocked
// land), "/j" (other land) and "/o" (other area).
struct OddeleniOchrany {
    // Keeps the compartment alive; the pointers in `prvky` lead into its tree and are not owned
    // there. Returning the struct by value moves only this pointer, not the compartment, so the
    // map stays valid.
    std::unique_ptr<TOddeleni> odd;
    std::map<QString, TLesniPlosnyPrvek *> prvky;

    // Throws on an unknown key instead of inserting a null pointer as the map's own operator[]
    // would, so a mistyped key in a test shows up with its text.
    TLesniPlosnyPrvek &operator[](const QString &klic) const
    {
        auto it = prvky.find(klic);
        if (it == prvky.end())
            throw std::out_of_range(klic.toStdString());
        return *it->second;
    }
};

// Builds the tree from the top down, attaching each element to its set before giving it
// properties. For number 3 with {"A", {{"1", {"1"}, {2}}}} the result holds the group under "A1/1"
// and the non-stocked land under "A1/b2".
OddeleniOchrany postavOddeleni(int cislo, const std::vector<DilecOchrany> &dilce)
{
    OddeleniOchrany out;
    out.odd = std::make_unique<TOddeleni>();
    nastav(out.odd.get(), {{"ODD", QString::number(cislo)}});
    for (const DilecOchrany &d : dilce) {
        auto *dil = static_cast<TDilec *>(addTo(out.odd->DilecMN(), d.dil));
        nastav(dil, {{"DIL", d.dil}});
        for (const PorostOchrany &p : d.porosty) {
            auto *por = static_cast<TPorost *>(addTo(dil->PorostMN(), p.por));
            nastav(por, {{"POR", p.por}});
            nastav(por, p.hodnoty);
            // The statuses hang on the stand, not on its groups or land rows; that is why one
            // status later turns up for several kinds of land in the same stand.
            for (const QString &st : p.statuty)
                nastav(addTo(por->ZvlStMn(), st), {{"ZVL_STATUT", st}});
            // Sub-compartment and stand are joined without a separator, "A" and "1" giving "A1/".
            // The keys stay distinct as long as the designations used in a test do not run
            // together into the same text.
            const QString zaklad = d.dil + p.por + QLatin1Char('/');
            for (const QString &psk : p.skupiny) {
                auto *e = static_cast<TLesniPlosnyPrvek *>(addTo(por->PorostniSkupinaMN(), psk));
                // A stand group has its area in PSK_P, while the land rows below have theirs in
                // Plocha; a test that wants another size must set the matching property.
                nastav(e, {{"PSK", psk}, {"PSK_P", "1"}});
                out.prvky[zaklad + psk] = e;
            }
            // One routine for the three kinds of land, which differ in the property that takes the
            // number and in the key letter. The letter keeps equal numbers apart: non-stocked 4 is
            // "b4" and other land 4 is "j4".
            const auto radky = [&](TLesniMnozina *set, const std::vector<int> &cisla, const char *pole,
                                   char znak) {
                for (int c : cisla) {
                    auto *e = static_cast<TLesniPlosnyPrvek *>(addTo(set, QString::number(c)));
                    nastav(e, {{pole, QString::number(c)}, {"Plocha", "1"}});
                    out.prvky[zaklad + QLatin1Char(znak) + QString::number(c)] = e;
                }
            };
            radky(por->BezlesiMN(), p.bezlesi, "BZL", 'b');
            radky(por->JinyPozemekMN(), p.jine, "JP", 'j');
            radky(por->OstatniMN(), p.ostatni, "OST", 'o');
        }
    }
    return out;
}

// Appends the codes in the order given, without sorting; the designations of an element come back
// in that same order.
void pridejKody(TNasobny_LongIntMN *sada, std::initializer_list<int> kody)
{
    // Each code its own entry, a repeated one too.
    for (int kod : kody) {
        auto *k = new TNasobny_LongInt;
        k->SetCISLO_LongInt(kod);
        sada->AddElement(k);
    }
}

// Runs one compartment through a set. The input is cleared afterwards so that the set keeps no
// pointer to a compartment that may end before it does, as happens in the loop over compartments 1
// and 2. Repeated calls on one set add up.
template <typename S> void pripoctiOchranu(S &set, TOddeleni &odd)
{
    set.SetProvadetVypocet(true);
    set.SetinputOddeleni(&odd);
    set.PripoctiOddeleni();
    set.SetinputOddeleni(nullptr);
}

// Collects the rows in set order and passes over elements of any other class. The pointers still
// belong to the set, so they may be used only while it, or a selection sharing its rows, keeps
// them.
template <typename R, typename S> std::vector<R *> radkyOchrany(S &set)
{
    std::vector<R *> out;
    for (int i = 0; i < set.GetCount(); ++i)
        if (auto *r = dynamic_cast<R *>(set.Get(i)))
            out.push_back(r);
    return out;
}

// Joins the three parts with a bar so that code 5 with zone 2 ("5|2") cannot be mistaken for code
// 52.
QString identita(const QString &druh, int kod, const QString &zona)
{
    return druh + QLatin1Char('|') + QString::number(kod) + QLatin1Char('|') + zona;
}

class NatureProtectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { registruj(); }
    // A new host for each test, so messages found in it come from that test alone.
    port::ScriptedHost host;
};

// The order matters beyond this list: the sets make their rows in the order in which the
// designations arrive. Special statuses stand between the code lists and the single codes,
// although they come from the stand and not from the element itself.
TEST_F(NatureProtectionTest, DesignationsOfAnElementComeInTheirFixedOrder)
{
    // The statuses are chosen for the reading of digits: "055" becomes code 55 and "7a" becomes
    // code 7.
    auto o = postavOddeleni(3, {{"A", {{"1", {"1"}, {2}, {}, {}, {"055", "7a"}}}}});
    auto &psk = o["A1/1"];
    pridejKody(psk.EVL_KODmn(), {1002, 1001, 1002});
    pridejKody(psk.NPP_KODmn(), {40});
    pridejKody(psk.NPR_KODmn(), {41});
    psk.FPO_KOD = 7;
    psk.FCHKO_KOD = 5;
    psk.FCHKO_Z_KOD = 2;
    psk.FNP_KOD = 3;
    psk.FNP_Z_KOD1 = 2;
    psk.FPP_KOD = 8;
    psk.FPR_KOD = 9;
    psk.FSCHU_KOD = 10;
    QStringList mame;
    for (const OznaceniOchrany &d : OznaceniOchranyPrvku(psk))
        mame << identita(d.druh, d.kod, d.zona);
    EXPECT_EQ(mame,
              (QStringList{"EVL|1002|0", "EVL|1001|0", "EVL|1002|0", "NPP|40|0", "NPR|41|0", "ZvlSt|55|0",
                           "ZvlSt|7|0", "PO|7|0", "CHKO|5|2", "NP|3|B", "PP|8|0", "PR|9|0", "SCHU|10|0"}))
        << "a repeated code repeats; special statuses by their digits; the old park zone 2 as letter B";

    // Codes of 0 and below give nothing; the statuses of the stand hold for
    // its non-stocked land too.
    auto &bzl = o["A1/b2"];
    bzl.FPO_KOD = -1;
    bzl.FCHKO_KOD = 0;
    // The list is used again for the second element, so the thirteen entries of the first must go
    // before the comparison.
    mame.clear();
    for (const OznaceniOchrany &d : OznaceniOchranyPrvku(bzl))
        mame << identita(d.druh, d.kod, d.zona);
    EXPECT_EQ(mame, (QStringList{"ZvlSt|55|0", "ZvlSt|7|0"}));
}

// Zone text of 2020 goes before the old zone number: " C " with old zone 1 gives "C", not "A". The
// text "0" does not count as a zone, so old zone 4 gives "D". Numbers 1 to 4 stand for A to D, and
// 0 or 5 give "0". A letter is trimmed but keeps its case: "b" stays "b", where old zone 2 would
// give "B".
TEST_F(NatureProtectionTest, NationalParkZones)
{
    const struct {
        const char *zona2020;
        int zona1;
        const char *zona;
    } cases[] = {{"", 1, "A"}, {"0", 4, "D"}, {" C ", 1, "C"}, {"", 0, "0"}, {"", 5, "0"}, {"b", 2, "b"}};
    for (const auto &c : cases) {
        // A new compartment for each case, so no zone carries over from the case before.
        auto o = postavOddeleni(1, {{"A", {{"1", {"1"}}}}});
        auto &psk = o["A1/1"];
        psk.FNP_KOD = 2;
        psk.FNP_Z_KOD_2020 = QString::fromLatin1(c.zona2020);
        psk.FNP_Z_KOD1 = c.zona1;
        const auto d = OznaceniOchranyPrvku(psk);
        ASSERT_EQ(d.size(), 1u) << c.zona2020 << c.zona1;
        EXPECT_EQ(d[0].zona, QString::fromLatin1(c.zona)) << '"' << c.zona2020 << "\" " << c.zona1;
    }
}

TEST_F(NatureProtectionTest, AreasGoToEveryDesignationByKindOfLand)
{
    // A stand group of 1.25 ha in EVL 1001 and 1002 and CHKO 5 zone 2; a
    // stand with statuses 55 and 56 and non-stocked land of 0.40 ha; other
    // land without designations; an other area in PO 3.
    auto o = postavOddeleni(12, {{"A", {{"1", {"1"}}, {"2", {}, {4}, {5}, {6}, {"55", "56"}}}}});
    auto &psk = o["A1/1"];
    // Replaces the 1 ha that the builder gave the group.
    nastav(&psk, {{"PSK_P", "1.25"}});
    pridejKody(psk.EVL_KODmn(), {1001, 1002});
    psk.FCHKO_KOD = 5;
    psk.FCHKO_Z_KOD = 2;
    nastav(&o["A2/b4"], {{"Plocha", "0.4"}});
    nastav(&o["A2/o6"], {{"Plocha", "0.3"}});
    o["A2/o6"].FPO_KOD = 3;

    TPlochyOchrPrirMN set;
    pripoctiOchranu(set, *o.odd);
    // Expected rows in order of making. The whole 1.25 ha goes to each of the group's three
    // designations and is not divided among them. Other land 5 has no code of its own but still
    // adds its default 1 ha to both statuses of the stand. The PO row comes last because the other
    // area is reached after the status rows exist.
    const struct {
        const char *identita;
        double porPuda, bzl, jine, ost;
    } rows[] = {
        {"EVL|1001|0", 1.25, 0, 0, 0},  {"EVL|1002|0", 1.25, 0, 0, 0},  {"CHKO|5|2", 1.25, 0, 0, 0},
        {"ZvlSt|55|0", 0, 0.4, 1, 0.3}, {"ZvlSt|56|0", 0, 0.4, 1, 0.3}, {"PO|3|0", 0, 0, 0, 0.3},
    };
    const auto radky = radkyOchrany<TPlochyOchrPrir>(set);
    // Stops the test here on a wrong count, since the loop below indexes `rows` by the position of
    // the row found.
    ASSERT_EQ(radky.size(), std::size(rows));
    for (size_t i = 0; i < radky.size(); ++i) {
        const TPlochyOchrPrir &r = *radky[i];
        EXPECT_EQ(identita(r.OchrPrir, r.SpecOchr, r.Zona), QString::fromLatin1(rows[i].identita)) << i;
        EXPECT_NEAR(r.porPuda, rows[i].porPuda, 1e-12) << rows[i].identita;
        EXPECT_NEAR(r.Bzl_Pl, rows[i].bzl, 1e-12) << rows[i].identita;
        EXPECT_NEAR(r.Jine_Pl, rows[i].jine, 1e-12) << rows[i].identita;
        EXPECT_NEAR(r.Ost_PL, rows[i].ost, 1e-12) << rows[i].identita;
    }
    // The unit's area takes each element once, however many rows it went to: 1.25 + 0.4 + 1 + 0.3
    // = 2.95 ha, while the areas of the six rows add up to more.
    EXPECT_NEAR(set.plochaLHC(), 1.25 + 0.4 + 1 + 0.3, 1e-12)
        << "every element, with designations or without";
    EXPECT_NEAR(set.GetPropertyStringByName(QStringLiteral("plochaLHC")).replace(',', '.').toDouble(), 2.95, 1e-9);

    // A second run starts from an empty set.
    set.vyprazdni();
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(set.plochaLHC(), 0.0);
    pripoctiOchranu(set, *o.odd);
    EXPECT_EQ(set.GetCount(), int(std::size(rows)));
}

// Nine calls lead to seven rows. Two of the calls must return a row that already exists: the
// second ZvlSt 55, despite its other name, and the repeated NP 2 zone A.
TEST_F(NatureProtectionTest, RowIdentityIsKindCodeAndZoneComparedExactly)
{
    TPlochyOchrPrirMN set;
    const struct {
        const char *druh;
        int kod;
        const char *jmeno;
        const char *zona;
        int radek; // the row it finds, by order of making
    } cases[] = {
        {"ZvlSt", 55, "první", "0", 0}, {"ZvlSt", 55, "druhé", "0", 0}, // "055" and "55" meet here: the first
                                                                        // name stays
        {"NP", 2, "Park", "A", 1},      {"NP", 2, "Park", "a", 2},      // another letter case is another zone
        {"NP", 2, "Park", "A", 1},      {"np", 2, "Park", "A", 3},      {"CHKO", 5, "x", "1", 4},
        {"CHKO", 5, "x", "2", 5},       {"CHKO", 51, "x", "0", 6}, // no key of parts run together
    };
    std::vector<TPlochyOchrPrir *> made;
    for (const auto &c : cases) {
        TPlochyOchrPrir *r = set.najdiNeboVytvorPrvekOchr(
            QString::fromLatin1(c.druh), c.kod, QString::fromUtf8(c.jmeno), QString::fromLatin1(c.zona));
        ASSERT_NE(r, nullptr);
        // A case whose number equals the count of rows so far is expected to make a new one.
        // Comparing that row with itself proves nothing; that it really was new follows from the
        // total of seven after the loop.
        if (c.radek == int(made.size()))
            made.push_back(r);
        EXPECT_EQ(r, made.at(size_t(c.radek))) << c.druh << ' ' << c.kod << ' ' << c.zona;
    }
    EXPECT_EQ(set.GetCount(), 7);
    EXPECT_EQ(made[0]->OchrJmeno, QStringLiteral("první"));
    // A row starts with zero in its four areas, so that callers can add to it at once.
    EXPECT_EQ(made[0]->Bzl_Pl + made[0]->porPuda + made[0]->Jine_Pl + made[0]->Ost_PL, 0.0);
    // The key has fixed widths filled with dashes on the left: "-CHKO" is the kind in 5 places,
    // "---------5" the code in 10, and "1" the zone. Because of the widths, code 51 with zone 0
    // gives a different key from code 5 with zone 1.
    EXPECT_EQ(made[4]->OchrPrir_SpecOchr_Zona(), QStringLiteral("-CHKO---------51"));
    EXPECT_EQ(made[4]->GetPropertyStringByName(QStringLiteral("OchrPrir_SpecOchr_Zona")),
              QStringLiteral("-CHKO---------51"));

    // A row freed by another road is made anew, not found freed.
    set.FreeElement(made[1]);
    TPlochyOchrPrir *znovu =
        set.najdiNeboVytvorPrvekOchr(QStringLiteral("NP"), 2, QStringLiteral("Park"), QStringLiteral("A"));
    ASSERT_NE(znovu, nullptr);
    EXPECT_EQ(set.GetCount(), 7);
    EXPECT_EQ(znovu->OchrPrir, QStringLiteral("NP"));
}

TEST_F(NatureProtectionTest, AFailedRowIsOneProtocolLineNamingTheElementAndAddsNothing)
{
    auto o = postavOddeleni(4, {{"B", {{"2", {"3"}}}}});
    pridejKody(o["B2/3"].EVL_KODmn(), {1001, 1002});
    // Must exist before the two runs, as it collects the protocol lines they write.
    testing::CapturedProtocol protokol;
    // A set that takes rows of another class refuses every new row.
    TPlochyOchrPrirMN set;
    set.SetElementClass(&TPlochyOLH::staticClass());
    TSkupinyOchrPrirMN skupiny;
    skupiny.SetElementClass(&TPlochyOLH::staticClass());
    pripoctiOchranu(set, *o.odd);
    pripoctiOchranu(skupiny, *o.odd);
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(skupiny.GetCount(), 0);
    // The element's area enters the unit's total even though neither of its rows could be made.
    EXPECT_NEAR(set.plochaLHC(), 1.0, 1e-12);
    // Two EVL codes in each of two sets make four failures, each with its own line. The prefix
    // checked below ends in "EVL 100" so that it fits both 1001 and 1002.
    ASSERT_EQ(protokol.lines.size(), 4u) << protokol.lines.join('\n').toStdString();
    for (const QString &l : protokol.lines) {
        EXPECT_TRUE(l.startsWith(QStringLiteral("najdiNeboVytvorPrvekOchr chyba č.:11 (EVL 100")))
            << l.toStdString();
        EXPECT_TRUE(
            l.contains(QStringLiteral("prvek ") + static_cast<TPorostniSkupina &>(o["B2/3"]).CeleOznaceni()))
            << l.toStdString();
    }
    EXPECT_TRUE(host.messages().isEmpty()) << "no message box: " << host.messages().join('\n').toStdString();
}

TEST_F(NatureProtectionTest, SelectionOfOneKindSharesTheRowsAndFreesNone)
{
    TPlochyOchrPrirMN set;
    // Made out of key order on purpose, with the code written into porPuda as a mark by which the
    // set's own order can be checked after the selections are gone.
    for (const auto &[druh, kod, zona] : std::vector<std::tuple<const char *, int, const char *>>{
             {"CHKO", 12, "2"}, {"EVL", 3, "0"}, {"CHKO", 5, "1"}, {"CHKO", 5, "0"}, {"CHKO", 120, "1"}})
        set.najdiNeboVytvorPrvekOchr(QString::fromLatin1(druh), kod, QStringLiteral("n"),
                                     QString::fromLatin1(zona))
            ->porPuda = kod;
    // The kind asked for is matched without regard to letter case and blanks, unlike the identity
    // of rows, where "np" and "NP" are different.
    for (const char *hledany : {"CHKO", " chko ", "C H K O"}) {
        std::unique_ptr<TPlochyOchrPrirMN> vyber = set.vyberPodleOchrPrir(QString::fromLatin1(hledany));
        QStringList poradi;
        for (TPlochyOchrPrir *r : radkyOchrany<TPlochyOchrPrir>(*vyber))
            poradi << identita(r->OchrPrir, r->SpecOchr, r->Zona);
        // Codes are ordered as numbers, then by zone: 5 before 12 before 120. As plain text, 120
        // would come before 5.
        EXPECT_EQ(poradi, (QStringList{"CHKO|5|0", "CHKO|5|1", "CHKO|12|2", "CHKO|120|1"})) << hledany;
        // A selection is a view for listing: it is not set to calculate and carries no unit area,
        // although it shares the rows.
        EXPECT_FALSE(vyber->ProvadetVypocet());
        EXPECT_EQ(vyber->plochaLHC(), 0.0);
    }
    // The selection is gone; the set's rows are whole and in their order.
    ASSERT_EQ(set.GetCount(), 5);
    QStringList zbyle;
    for (TPlochyOchrPrir *r : radkyOchrany<TPlochyOchrPrir>(set))
        zbyle << QString::number(r->porPuda);
    EXPECT_EQ(zbyle, (QStringList{"12", "3", "5", "5", "120"}));
    // A kind without rows gives an empty selection, not a null pointer.
    EXPECT_TRUE(set.vyberPodleOchrPrir(QStringLiteral("NP"))->GetCount() == 0);

    // The unit's set freed first: the selection keeps its rows alive.
    auto vlastni = std::make_unique<TPlochyOchrPrirMN>();
    vlastni->najdiNeboVytvorPrvekOchr(QStringLiteral("PO"), 1, QStringLiteral("p"), QStringLiteral("0"))
        ->Bzl_Pl = 2;
    // Has to be taken before the set is freed; from then on the selection alone holds the row, and
    // its area of 2 must still be readable.
    auto vyber = vlastni->vyberPodleOchrPrir(QStringLiteral("PO"));
    vlastni.reset();
    ASSERT_EQ(vyber->GetCount(), 1);
    EXPECT_EQ(radkyOchrany<TPlochyOchrPrir>(*vyber)[0]->Bzl_Pl, 2.0);
}

TEST_F(NatureProtectionTest, TableRowsComeInDescendingKeyOrder)
{
    TPlochyOchrPrirMN set;
    set.SetProvadetVypocet(true);
    const char *const druhy[] = {"EVL", "NPP", "NPR", "ZvlSt", "PO", "CHKO", "NP", "PP", "PR", "SCHU"};
    // Ten kinds with two codes each give the twenty rows compared below. The name carries accents
    // and apostrophes to show that they reach the table unchanged.
    for (const char *druh : druhy)
        for (int kod : {5, 12})
            set.najdiNeboVytvorPrvekOchr(QString::fromLatin1(druh), kod, QStringLiteral("Údolí 'Na Skále'"),
                                         QStringLiteral("0"))
                ->porPuda = 0.5;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PlOchrPrir.db"));
    ASSERT_TRUE(set.DoTabulky(path));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("PlOchrPrir.px")))) << "no index";
    const auto t = readWithPxlib(path);
    EXPECT_EQ(t.fieldNames, (QStringList{"OchrPrir", "SpecOchr", "OchrJmeno", "Zona", "porPuda", "Bzl_Pl",
                                         "Jine_Pl", "Ost_PL"}));
    QStringList poradi;
    for (const auto &r : t.rows)
        poradi << r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString();
    // Follows from the padded key read backwards. A dash sorts before the letters, so a longer
    // kind has the greater key: ZvlSt with five letters first, then those with four, three and
    // two, each length from Z to A. Code 12 precedes 5 for the same reason, as "--------12" is
    // greater than "---------5".
    EXPECT_EQ(poradi, (QStringList{"ZvlSt 12", "ZvlSt 5", "SCHU 12", "SCHU 5", "CHKO 12", "CHKO 5", "NPR 12",
                                   "NPR 5",    "NPP 12",  "NPP 5",   "EVL 12", "EVL 5",   "PR 12",  "PR 5",
                                   "PP 12",    "PP 5",    "PO 12",   "PO 5",   "NP 12",   "NP 5"}));
    EXPECT_EQ(t.rows[0].value(2).toString(), QStringLiteral("Údolí 'Na Skále'"));
    EXPECT_DOUBLE_EQ(t.rows[0].value(4).toDouble(), 0.5);

    // A unit without designations: the table without rows.
    TPlochyOchrPrirMN prazdna;
    prazdna.SetProvadetVypocet(true);
    const QString prazdnaCesta = dir.filePath(QStringLiteral("prazdna.db"));
    ASSERT_TRUE(prazdna.DoTabulky(prazdnaCesta));
    EXPECT_TRUE(readWithPxlib(prazdnaCesta).rows.empty());
}

// The compartment of the coverage texts: sub-compartment A with stands 1
// (groups 1, 2) and 2 (group 1), B with stands 1 (groups 1a, 2, 3) and 2
// (groups 1a and 2, non-stocked land 4); with `prazdne`, also a stand B3
// and a sub-compartment C without any areal element.
OddeleniOchrany oddeleniPokryti(bool prazdne)
{
    // The compartment's number, 12 in the call at the end, appears in the text for full coverage,
    // so the cases depend on it.
    std::vector<DilecOchrany> dilce = {
        {"A", {{"1", {"1", "2"}}, {"2", {"1"}}}},
        {"B", {{"1", {"1a", "2", "3"}}, {"2", {"1a", "2"}, {4}}}},
    };
    if (prazdne) {
        // Index 1 is sub-compartment B; the stand added to it has a designation and nothing else.
        dilce[1].porosty.push_back({"3"});
        dilce.push_back({"C"});
    }
    return postavOddeleni(12, dilce);
}

TEST_F(NatureProtectionTest, CoverageTextsNameWhatARowCovers)
{
    const QStringList vse = {"A1/1", "A1/2", "A2/1", "B1/1a", "B1/2", "B1/3", "B2/1a", "B2/2", "B2/b4"};
    const struct {
        QStringList prvky;
        bool prazdne;
        const char *text;
    } cases[] = {
        {{"A1/1", "A1/2", "A2/1", "B1/1a", "B1/2"}, false, "A,B1(1a,2)"},
        {vse, false, "Celé odd.12"},
        {{"B2/1a", "B2/b4"}, false, "B2(1a,4)"},
        {{"B2/b4"}, false, "B2(4)"},
        {{"A1/1", "B1/1a", "B1/2", "B1/3"}, false, "A1(1),B1"},
        {{"B1/1a", "B1/2", "B1/3", "B2/1a", "B2/2", "B2/b4"}, false, "B"},
        // Empty stands and sub-compartments count as wholly covered.
        {{"A1/1", "A1/2", "A2/1", "B1/1a", "B1/2"}, true, "A,B1(1a,2),B3,C"},
        {vse, true, "Celé odd.12"},
        {{"B2/2"}, true, "B2(2),B3,C"},
    };
    for (const auto &c : cases) {
        auto o = oddeleniPokryti(c.prazdne);
        // One shared code puts the chosen elements into a single row, whose text can then be
        // compared.
        for (const QString &k : c.prvky)
            o[k].FPP_KOD = 77;
        TSkupinyOchrPrirMN set;
        pripoctiOchranu(set, *o.odd);
        const auto radky = radkyOchrany<TSkupinyOchrPrir>(set);
        ASSERT_EQ(radky.size(), 1u) << c.text;
        EXPECT_EQ(radky[0]->ZkrDilPorPSK, QString::fromUtf8(c.text)) << c.prvky.join(' ').toStdString();
        EXPECT_EQ(radky[0]->DilPorPskMN()->GetCount(), c.prvky.size());
        // At 1 ha per element the area equals the number of elements; groups count in porPuda and
        // non-stocked land in Bzl_Pl, hence the sum.
        EXPECT_NEAR(radky[0]->porPuda + radky[0]->Bzl_Pl, double(c.prvky.size()), 1e-12);
    }
}

TEST_F(NatureProtectionTest, StandGroupRowsByCompartmentAndLevels)
{
    // Compartments 1 and 2 alike: CHKO 5 zone 2 over stands of levels
    // 1-2-3 and 1-2-4; one group of stand 2 under two EVL codes too.
    TSkupinyOchrPrirMN set;
    for (int cislo : {1, 2}) {
        // The compartment ends with each turn of the loop while the set lives on, so the checks
        // below read rows whose source no longer exists.
        auto o =
            postavOddeleni(cislo, {{"A",
                                    {{"1",
                                      {"1"},
                                      {},
                                      {},
                                      {},
                                      {},
                                      {{"ORG_UROVEN1", "1"}, {"ORG_UROVEN2", "2"}, {"ORG_UROVEN3", "3"}}},
                                     {"2",
                                      {"1", "2"},
                                      {},
                                      {},
                                      {},
                                      {},
                                      {{"ORG_UROVEN1", "1"}, {"ORG_UROVEN2", "2"}, {"ORG_UROVEN3", "4"}}}}}});
        for (const char *k : {"A1/1", "A2/1", "A2/2"}) {
            o[QString::fromLatin1(k)].FCHKO_KOD = 5;
            o[QString::fromLatin1(k)].FCHKO_Z_KOD = 2;
        }
        pridejKody(o["A2/2"].EVL_KODmn(), {7, 8});
        pripoctiOchranu(set, *o.odd);
        // Position of the first row made for the compartment just added. Compartment 1 makes four
        // rows, two for CHKO and two for EVL, so compartment 2 starts at 4.
        EXPECT_EQ(set.IPrvnihoRadkuODD(), cislo == 1 ? 0 : 4);
    }
    // The key goes on after the zone with three levels of 5 places and the compartment in 4, so
    // CHKO 5 zone 2 splits by level and by compartment. "70" in the EVL rows is code 7 followed by
    // zone 0. Groups being 1 ha each, `skupin` is also the expected area.
    const struct {
        const char *klic;
        const char *pokryti;
        int skupin;
    } rows[] = {
        {"-CHKO---------52----1----2----3---1", "A1", 1},
        {"-CHKO---------52----1----2----4---1", "A2", 2},
        {"--EVL---------70----1----2----4---1", "A2(2)", 1},
        {"--EVL---------80----1----2----4---1", "A2(2)", 1},
        {"-CHKO---------52----1----2----3---2", "A1", 1},
        {"-CHKO---------52----1----2----4---2", "A2", 2},
        {"--EVL---------70----1----2----4---2", "A2(2)", 1},
        {"--EVL---------80----1----2----4---2", "A2(2)", 1},
    };
    const auto radky = radkyOchrany<TSkupinyOchrPrir>(set);
    ASSERT_EQ(radky.size(), std::size(rows));
    for (size_t i = 0; i < radky.size(); ++i) {
        EXPECT_EQ(radky[i]->OchrPrir_SpecOchr_Zona_Orgur_ODD(), QString::fromLatin1(rows[i].klic)) << i;
        EXPECT_EQ(radky[i]->ZkrDilPorPSK, QString::fromLatin1(rows[i].pokryti)) << i;
        EXPECT_NEAR(radky[i]->porPuda, rows[i].skupin, 1e-12) << i;
    }
    EXPECT_EQ(radky[2]->DilPorPskMN()->GetCount(), 1);
    auto *z = static_cast<TDilPorPSK *>(radky[3]->DilPorPskMN()->Get(0));
    EXPECT_EQ(z->DilPor(), QStringLiteral("A2"));
    EXPECT_EQ(z->GetPropertyStringByName(QStringLiteral("DilPor")), QStringLiteral("A2"));
    EXPECT_EQ(z->Psk.trimmed(), QStringLiteral("2")) << "the group's designation as the group has it";

    // The CHKO selection in key order: both compartments of one unit
    // group together, the compartment not being a group change.
    auto chko = set.vyberPodleOchrPrir(QStringLiteral("CHKO"));
    QStringList poradi;
    for (TSkupinyOchrPrir *r : radkyOchrany<TSkupinyOchrPrir>(*chko))
        poradi << r->OrgUR3Och + QLatin1Char('/') + QString::number(r->OddOch);
    EXPECT_EQ(poradi, (QStringList{"3/1", "3/2", "4/1", "4/2"}));
    // Index 2 changes the unit because the third level goes from 3 to 4; index 1 differs only in
    // the compartment and changes nothing. Index 4 lies past the four rows and counts as a change,
    // which closes the last group.
    const bool lokalita[] = {true, false, false, false, true};
    const bool orgUr[] = {true, false, true, false, true};
    for (int iv = 0; iv <= 4; ++iv) {
        EXPECT_EQ(chko->ZmenaOchrLokality(iv), lokalita[iv]) << iv;
        EXPECT_EQ(chko->ZmenaOchrLokalityCiZony(iv), lokalita[iv]) << iv;
        EXPECT_EQ(chko->ZmenaOrgUr(iv), orgUr[iv]) << iv;
    }
    EXPECT_EQ(set.GetCount(), 8) << "the selection frees none of the set's rows";
}

TEST_F(NatureProtectionTest, GroupChangesOfASortedSelection)
{
    // kind, code, zone, levels: each row against the one before
    const struct {
        int kod;
        const char *zona;
        const char *u1;
        bool lokalita, zona_, orgUr;
    } rows[] = {
        {5, "1", "1", true, true, true},   {5, "1", "1", false, false, false},
        {5, "1", "2", false, false, true}, {5, "2", "2", false, true, true},
        {6, "2", "2", true, true, true},
    };
    TSkupinyOchrPrirMN set;
    int odd = 0;
    // The rows are entered already sorted, because the questions below compare neighbours as they
    // lie in the set. The rising compartment number makes rows 0 and 1 two separate rows although
    // they agree in everything else.
    for (const auto &r : rows)
        set.najdiNeboVytvorPrvekOchr(QStringLiteral("NP"), r.kod, QStringLiteral("n"),
                                     QString::fromLatin1(r.zona), QString::fromLatin1(r.u1), QString(),
                                     QString(), ++odd, {}, {}, {});
    for (int iv = 0; iv < int(std::size(rows)); ++iv) {
        EXPECT_EQ(set.ZmenaOchrLokality(iv), rows[iv].lokalita) << iv;
        EXPECT_EQ(set.ZmenaOchrLokalityCiZony(iv), rows[iv].zona_) << iv;
        EXPECT_EQ(set.ZmenaOrgUr(iv), rows[iv].orgUr) << iv;
    }
    // A position outside the set, negative ones included, answers with a change instead of reading
    // a row.
    for (int past : {int(std::size(rows)), 99, -1}) {
        EXPECT_TRUE(set.ZmenaOchrLokality(past)) << past;
        EXPECT_TRUE(set.ZmenaOchrLokalityCiZony(past)) << past;
        EXPECT_TRUE(set.ZmenaOrgUr(past)) << past;
    }
}

// Names of the form "*zz2*4" are dropped like empty ones, and the comma stands only between names
// that remain: the second case gives "Revír 2" with no comma before or after it.
TEST_F(NatureProtectionTest, LevelNamesLeaveOutEmptyAndUnknownOnes)
{
    const struct {
        const char *n1, *n2, *n3, *nazvy;
    } cases[] = {
        {"Správa", "Revír 2", "Úsek", "Správa,Revír 2,Úsek"},
        {"*zz2*4", "Revír 2", "", "Revír 2"},
        {"*zz2*1", "*zz2*2", "*zz2*3", ""},
        {"", "", "Úsek", "Úsek"},
    };
    for (const auto &c : cases) {
        TSkupinyOchrPrir r;
        r.OrgUR1OchNazev = QString::fromUtf8(c.n1);
        r.OrgUR2OchNazev = QString::fromUtf8(c.n2);
        r.OrgUR3OchNazev = QString::fromUtf8(c.n3);
        EXPECT_EQ(r.OrgUROchNazvy(), QString::fromUtf8(c.nazvy)) << c.n1 << '|' << c.n2 << '|' << c.n3;
    }
}

// Every line of ogrinfo's listing of a dBASE table; empty when ogrinfo is
// missing.
QStringList vypisOgrinfo(const QString &dbf)
{
    QProcess ogr;
    ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), dbf});
    // A program that cannot be started, runs longer than 60 seconds or ends with an error gives an
    // empty list as well, and the caller then skips its dBASE checks.
    if (!ogr.waitForFinished(60000) || ogr.exitCode() != 0)
        return {};
    return QString::fromUtf8(ogr.readAllStandardOutput()).split(QLatin1Char('\n'));
}

TEST_F(NatureProtectionTest, TextsLongerThanTheirFieldAreCutWithOneLinePerTable)
{
    // Names of 300, 255 and 10 characters and a coverage text of 300.
    TSkupinyOchrPrirMN set;
    set.SetProvadetVypocet(true);
    // The length serves as the code too, which keeps the three rows apart and fixes their order in
    // the table.
    for (int delka : {300, 255, 10}) {
        auto *r =
            set.najdiNeboVytvorPrvekOchr(QStringLiteral("PR"), delka, QString(delka, QChar(u'ř')),
                                         QStringLiteral("0"), QStringLiteral("12345"), {}, {}, 1, {}, {}, {});
        r->ZkrDilPorPSK = QString(delka, QLatin1Char('A'));
    }
    QTemporaryDir dir;
    // Counts single texts, not rows. At width 255 only the two texts of 300 are cut, at 254 those
    // of 255 as well, which makes four. To each the level "12345" is added, cut in a field of 4 in
    // all three rows: 2 + 3 = 5 and 4 + 3 = 7.
    const struct {
        const char *soubor;
        int sirka;    // the width of a 255-character field
        int oriznuto; // texts cut
    } cases[] = {{"SkOchrPrir.db", 255, 2 + 3}, {"SkOchrPrir.dbf", 254, 4 + 3}};
    for (const auto &c : cases) {
        // A new capture for each table, so that the single line expected belongs to the table just
        // written.
        testing::CapturedProtocol protokol;
        const QString path = dir.filePath(QString::fromLatin1(c.soubor));
        ASSERT_TRUE(set.DoTabulky(path)) << c.soubor;
        ASSERT_EQ(protokol.lines.size(), 1u) << protokol.lines.join('\n').toStdString();
        EXPECT_EQ(protokol.lines[0],
                  QStringLiteral("Tabulka %1: textů delších než jejich pole, zkrácených na "
                                 "šířku pole: %2")
                      .arg(QString::fromLatin1(c.soubor))
                      .arg(c.oriznuto));
        if (QString::fromLatin1(c.soubor).endsWith(QLatin1String(".db"))) {
            const auto t = readWithPxlib(path);
            ASSERT_EQ(t.rows.size(), 3u);
            // Descending key order: code 300, 255, 10.
            EXPECT_EQ(t.rows[0].value(2).toString(), QString(255, QChar(u'ř')));
            EXPECT_EQ(t.rows[0].value(4).toString(), QStringLiteral("1234")) << "OrgUr1 is 4 wide";
            EXPECT_EQ(t.rows[0].value(11).toString(), QString(255, QLatin1Char('A')));
            EXPECT_EQ(t.rows[2].value(2).toString(), QString(10, QChar(u'ř')));
            continue;
        }
        const QStringList vypis = vypisOgrinfo(path);
        // Skipping leaves the whole test at this point, after the Paradox table has been checked;
        // the check of short texts at the end is then not reached.
        if (vypis.isEmpty())
            GTEST_SKIP() << "ogrinfo is missing";
        // dBASE keeps field names in capitals.
        EXPECT_TRUE(vypis.contains(QStringLiteral("OchrJmeno: String (254.0)"), Qt::CaseInsensitive))
            << vypis.join('\n').toStdString();
        EXPECT_TRUE(vypis.contains(QStringLiteral("DilPorPsk: String (254.0)"), Qt::CaseInsensitive));
        const QString dlouhy = QStringLiteral("DilPorPsk (String) = ") + QString(254, QLatin1Char('A'));
        int dlouhych = 0;
        // Letter case is ignored because the field names come back in capitals; each matching line
        // adds one to the count.
        for (const QString &l : vypis)
            dlouhych += l.trimmed().compare(dlouhy, Qt::CaseInsensitive) == 0;
        EXPECT_EQ(dlouhych, 2) << "the texts of 300 and 255 characters, both cut to 254";
    }
    // Nothing to cut: no line.
    testing::CapturedProtocol protokol;
    TPlochyOchrPrirMN kratke;
    kratke.SetProvadetVypocet(true);
    kratke.najdiNeboVytvorPrvekOchr(QStringLiteral("PP"), 1, QStringLiteral("Skála"), QStringLiteral("0"));
    ASSERT_TRUE(kratke.DoTabulky(dir.filePath(QStringLiteral("PlOchrPrir.dbf"))));
    EXPECT_TRUE(protokol.lines.isEmpty()) << protokol.lines.join('\n').toStdString();
}

} // namespace
} // namespace pluvo
