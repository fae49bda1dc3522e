// Stocks of species rows by the way they were given, with fake yield tables;
// the bark switch kept for one operation; fellings kept in proportion; a
// storey total spread over its rows; shares with their question; proposals,
// cancellations and the composition texts.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/mensuration/SiteIndexCurves.h"
#include "forest/mensuration/StandTables.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/sets/ForestText.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class FakeTables final : public TabulkyZasob {
public:
    HodnotyTabulek older{400, 300, 750, 40.0, 1200, 0.5};
    HodnotyTabulek newer{500, 350, 875, 50.0, 1100, 0.6};
    bool fail = false;
    HodnotyTabulek hodnoty(const TDrevina &, bool ponovu) const override
    {
        if (fail)
            throw std::runtime_error("tables unreadable");
        return ponovu ? newer : older;
    }
};

bool spruceIsConifer(const QString &code)
{
    return code.startsWith(QStringLiteral("SM"));
}

class ZasobyDrevin : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureForestClasses();
        NastavTabulkyZasob(&tables);
        storey = header.EtazVzdy();
        storey->FETAZ_PS = 2.5;
        storey->FETAZ_PP = 2.5;
        storey->FZAKM = 8;
    }
    void TearDown() override
    {
        NastavTabulkyZasob(nullptr);
        NastavTestJehlicnanu(nullptr);
        BezKury = false;
    }
    TDrevina *addRow(const char *code, int share)
    {
        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        TDrevina *row = storey->Drevina();
        row->SetDR_ZKR(QString::fromLatin1(code));
        row->FZAST = share;
        return row;
    }
    port::ScriptedHost host;
    FakeTables tables;
    TLHC header;
    TEtaz *storey = nullptr;
};

struct Stocks {
    int tab, ha, cel, stems;
    double basal;
};

Stocks stocksOf(const TDrevina &row)
{
    return {row.FZAS_TAB_HA2, row.FDR_ZAS_HA2, row.FDR_ZAS_CEL2, row.FPOCET_KMENU, row.FVYCETNI_ZAKLADNA};
}

} // namespace

TEST_F(ZasobyDrevin, StocksByEveryEntryMode)
{
    struct Case {
        const char *name;
        const char *mode; // stored ordinal
        double area;
        double vzt;
        bool selection; // stand's Vyb_Les is "A"
        Stocks given;
        Stocks expected;
    };
    const Case cases[] = {
        {"from the share", "0", 2.5, 40, false, {0, 0, 0, 0, 0}, {400, 300, 750, 1200, 16}},
        {"from the share freely", "5", 2.5, 40, false, {0, 0, 0, 0, 0}, {400, 300, 750, 1200, 16}},
        {"per hectare", "1", 2.5, 40, false, {0, 200, 0, 0, 0}, {400, 200, 500, 1200, 20}},
        {"total", "2", 2.5, 40, false, {0, 0, 500, 0, 0}, {400, 200, 500, 1200, 20}},
        {"total, no area", "2", 0.0, 40, false, {0, 77, 500, 0, 3}, {400, 77, 500, 1200, 3}},
        {"stems", "3", 2.5, 40, false, {0, 0, 0, 1000, 0}, {400, 200, 500, 1000, 20}},
        {"stems, no area", "3", 0.0, 40, false, {0, 9, 0, 1000, 1}, {400, 9, 500, 1000, 1}},
        {"basal area", "4", 2.5, 40, false, {0, 0, 0, 0, 20}, {400, 200, 500, 1200, 20}},
        {"basal area, no table basal area", "4", 2.5, 0, false, {0, 5, 6, 7, 20}, {400, 5, 6, 7, 20}},
        {"selection forest", "0", 2.5, 40, true, {0, 0, 500, 0, 0}, {400, 200, 500, 0, 0}},
        {"selection forest, no area", "0", 0.0, 40, true, {0, 0, 500, 0, 0}, {400, 500, 500, 0, 0}},
        {"undetermined", "7", 2.5, 40, false, {0, 1, 2, 3, 4}, {400, 1, 2, 3, 4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storey->DrevinaMN()->SmazVsechnyPrvkyVMnozine();
        TDrevina *row = addRow("SM", 50);
        row->FZPZADZAS = QString::fromLatin1(c.mode);
        storey->FETAZ_PS = c.area;
        tables.older.vzt = c.vzt;
        row->OwnerTypu<TPorost>()->FVyb_Les = c.selection ? QStringLiteral("A") : QString();
        row->FZAS_TAB_HA2 = c.given.tab;
        row->FDR_ZAS_HA2 = c.given.ha;
        row->FDR_ZAS_CEL2 = c.given.cel;
        row->FPOCET_KMENU = c.given.stems;
        row->FVYCETNI_ZAKLADNA = c.given.basal;
        vypoctiZasoby(*row);
        const Stocks got = stocksOf(*row);
        EXPECT_EQ(got.tab, c.expected.tab);
        EXPECT_EQ(got.ha, c.expected.ha);
        EXPECT_EQ(got.cel, c.expected.cel);
        EXPECT_EQ(got.stems, c.expected.stems);
        EXPECT_DOUBLE_EQ(got.basal, c.expected.basal);
    }
    // The newer tables feed the same rules.
    storey->DrevinaMN()->SmazVsechnyPrvkyVMnozine();
    storey->FETAZ_PS = 2.5;
    TDrevina *row = addRow("BK", 100);
    row->OwnerTypu<TPorost>()->FVyb_Les.clear();
    vypoctiZasobyPonovu(*row);
    EXPECT_EQ(row->FZAS_TAB_HA2, 500);
    EXPECT_EQ(row->FDR_ZAS_CEL2, 875);
    EXPECT_DOUBLE_EQ(row->FVYCETNI_ZAKLADNA, 40.0); // 8/10 * 50 * 100/100
}

// The stand tables' answer of a row is remembered between reads: every
// read after an edit of any value it depends on (and after the undo) gives
// what the tables give for the values as they are then.
TEST_F(ZasobyDrevin, RememberedStandTableReadsFollowEveryEdit)
{
    NastavTabulkyZasob(nullptr);
    TDrevina *row = addRow("SM", 60);
    TDrevina *other = addRow("BK", 40);
    for (TDrevina *r : {row, other}) {
        r->FZPZADZAS = QStringLiteral("0");
        r->FVYSKA = 25;
        r->FTLOUSTKA = 30;
        r->FDR_ZAS_CEL2 = 900;
    }
    struct Read {
        qint64 ha, cel, controlHa, controlCel, stems;
        double basal;
        bool operator==(const Read &) const = default;
    };
    // What the tables give for the row's values now, computed directly.
    const auto expected = [](const TDrevina &r) {
        const TEtaz &s = *r.OwnerEtaz();
        if (forest::ModelSpeciesOfCode(r.FDR_ZKR) == forest::drevina::neni)
            return Read{0, 0, 0, 0, 0, 0.0};
        const forest::StandTableValues t = forest::ComputeStandTableValues(r.FDR_ZKR, r.FVYSKA, r.FTLOUSTKA);
        const double perHa = s.FZAKM / 10.0 * (r.FZAST / 100.0 * t.netStock);
        const qint64 ha = RoundHalfEvenToInt(perHa);
        const qint64 cel = RoundHalfEvenToInt(perHa * s.FETAZ_PS);
        const qint64 stems = t.treeVolume <= 0.0001 ? 0 : RoundHalfEvenToInt(r.FDR_ZAS_CEL2 / t.treeVolume);
        return Read{ha, cel, ha, cel, stems, forest::TableBasalArea(r.FDR_ZKR, r.FVYSKA, r.FTLOUSTKA)};
    };
    const auto read = [](const TDrevina &r) {
        return Read{r.VypoctenaDR_ZAS_HAzTabulek(), r.VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS(),
                    r.KontrolniDR_ZAS_HADleETAZ_PS(), r.KontrolniDR_ZAS_CEL(), r.POCET_KMENUVypocteny(),
                    r.VYCETNI_ZAKLADNATabul()};
    };
    const auto checkBoth = [&](const char *when) {
        SCOPED_TRACE(when);
        for (TDrevina *r : {row, other}) {
            // Twice: the second read is the remembered one.
            for (int i = 0; i < 2; ++i) {
                const Read got = read(*r);
                const Read want = expected(*r);
                EXPECT_EQ(got.ha, want.ha);
                EXPECT_EQ(got.cel, want.cel);
                EXPECT_EQ(got.controlHa, want.controlHa);
                EXPECT_EQ(got.controlCel, want.controlCel);
                EXPECT_EQ(got.stems, want.stems);
                EXPECT_DOUBLE_EQ(got.basal, want.basal);
            }
        }
    };
    checkBoth("before any edit");
    const Read original = read(*row);
    EXPECT_GT(original.cel, 0);

    FakeTables replaced;
    struct Edit {
        const char *name;
        std::function<void()> edit;
        std::function<void()> undo;
    };
    const double area = storey->FETAZ_PS;
    const int age = storey->FVEK;
    const Edit edits[] = {
        {"storey area", [&] { storey->FETAZ_PS = 3.7; }, [&] { storey->FETAZ_PS = area; }},
        {"stocking", [&] { storey->FZAKM = 5; }, [&] { storey->FZAKM = 8; }},
        {"share", [&] { row->FZAST = 35; }, [&] { row->FZAST = 60; }},
        {"species", [&] { row->FDR_ZKR = QStringLiteral("BK"); }, [&] { row->FDR_ZKR = QStringLiteral("SM"); }},
        {"species the tables do not know", [&] { row->FDR_ZKR = QStringLiteral("QQ"); },
         [&] { row->FDR_ZKR = QStringLiteral("SM"); }},
        {"species of a longer code", [&] { row->FDR_ZKR = QStringLiteral("SM   "); },
         [&] { row->FDR_ZKR = QStringLiteral("SM"); }},
        {"height", [&] { row->FVYSKA = 18; }, [&] { row->FVYSKA = 25; }},
        {"diameter", [&] { row->FTLOUSTKA = 44; }, [&] { row->FTLOUSTKA = 30; }},
        {"total stock (stems)", [&] { row->FDR_ZAS_CEL2 = 2400; }, [&] { row->FDR_ZAS_CEL2 = 900; }},
        {"age", [&] { storey->FVEK = 140; }, [&] { storey->FVEK = age; }},
        // The table values and the storey's values both changed: neither
        // part of the remembered answer may stand.
        {"storey area and height",
         [&] {
             storey->FETAZ_PS = 3.7;
             row->FVYSKA = 18;
         },
         [&] {
             storey->FETAZ_PS = area;
             row->FVYSKA = 25;
         }},
        {"stocking and species",
         [&] {
             storey->FZAKM = 5;
             row->FDR_ZKR = QStringLiteral("BK");
         },
         [&] {
             storey->FZAKM = 8;
             row->FDR_ZKR = QStringLiteral("SM");
         }},
        // The species code changed in place, its text kept.
        {"species letter",
         [&] {
             row->FDR_ZKR[0] = QLatin1Char('B');
             row->FDR_ZKR[1] = QLatin1Char('K');
         },
         [&] {
             row->FDR_ZKR[0] = QLatin1Char('S');
             row->FDR_ZKR[1] = QLatin1Char('M');
         }},
        // The newer tables asked for the row in between: the older ones
        // read after them as before.
        {"newer tables read",
         [&] {
             row->VypoctenaDR_ZAS_HAzTabulekPoNovu();
             other->VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu();
         },
         [&] { row->VYCETNI_ZAKLADNATabulPoNovu(); }},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        read(*row); // remembered before the edit
        e.edit();
        checkBoth("edited");
        e.undo();
        checkBoth("undone");
        EXPECT_TRUE(read(*row) == original);
    }
    // Another source of table values put in place and taken away.
    NastavTabulkyZasob(&replaced);
    EXPECT_EQ(row->VypoctenaDR_ZAS_HAzTabulek(), replaced.older.zasobaHa);
    EXPECT_EQ(row->VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS(), replaced.older.zasobaCelkem);
    NastavTabulkyZasob(nullptr);
    checkBoth("tables put back");
    // A storey recomputed after its area changed leaves reads that follow
    // the new area.
    storey->FETAZ_PS = 4.2;
    upravZasobyZakmZastDleetaz_PS(*storey);
    checkBoth("storey recomputed");
    EXPECT_EQ(row->FDR_ZAS_CEL2, read(*row).cel);
}

// A row's stocks read by name are those of the storey the row stands in at
// the read: moved to another storey of other area and stocking, into a set
// that no storey holds (no storey: no stock), and back, every read after a
// move gives the tables' answer for the storey of that moment, though the
// row's own values never changed.
TEST_F(ZasobyDrevin, StocksReadByNameFollowTheStoreyTheRowStandsIn)
{
    NastavTabulkyZasob(nullptr);
    TDrevina *row = addRow("SM", 60);
    row->FZPZADZAS = QStringLiteral("0");
    row->FVYSKA = 25;
    row->FTLOUSTKA = 30;
    const forest::StandTableValues t = forest::ComputeStandTableValues(row->FDR_ZKR, row->FVYSKA, row->FTLOUSTKA);
    // The per-hectare stock and the total for a stocking and an area.
    const auto expected = [&](int stocking, double area) {
        const double perHa = stocking / 10.0 * (row->FZAST / 100.0 * t.netStock);
        return std::pair<qint64, qint64>{RoundHalfEvenToInt(perHa), RoundHalfEvenToInt(perHa * area)};
    };
    const auto read = [&] {
        const std::pair<qint64, qint64> got{row->VypoctenaDR_ZAS_HAzTabulek(),
                                            row->VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS()};
        // The control stocks of a row given by share are the same values.
        EXPECT_EQ(row->KontrolniDR_ZAS_HADleETAZ_PS(), got.first);
        EXPECT_EQ(row->KontrolniDR_ZAS_CEL(), got.second);
        return got;
    };
    const std::pair<qint64, qint64> original = expected(storey->FZAKM, storey->FETAZ_PS);
    ASSERT_GT(original.second, 0);
    EXPECT_EQ(read(), original);

    TEtaz other;
    other.FETAZ_PS = 7.5;
    other.FZAKM = 5;
    TDrevinaMN loose;
    const auto move = [&](TLesniMnozina *from, TLesniMnozina *to) {
        from->RemoveElement(row);
        to->AddElement(row);
    };
    move(storey->DrevinaMN(), other.DrevinaMN());
    ASSERT_EQ(row->OwnerEtaz(), &other);
    EXPECT_EQ(read(), expected(5, 7.5));
    move(other.DrevinaMN(), &loose);
    EXPECT_EQ(row->OwnerEtaz(), nullptr);
    EXPECT_EQ(read(), expected(0, 0.0));
    move(&loose, storey->DrevinaMN());
    ASSERT_EQ(row->OwnerEtaz(), storey);
    EXPECT_EQ(read(), original);
}

namespace {

// The four stocks of a row given by share, as the stand tables give them
// for a stocking and a storey area: per hectare, total, and the control
// values (the same two).
std::array<qint64, 4> shareStocks(const TDrevina &row, int stocking, double area)
{
    const forest::StandTableValues t = forest::ComputeStandTableValues(row.FDR_ZKR, row.FVYSKA, row.FTLOUSTKA);
    const double perHa = stocking / 10.0 * (row.FZAST / 100.0 * t.netStock);
    return {RoundHalfEvenToInt(perHa), RoundHalfEvenToInt(perHa * area), RoundHalfEvenToInt(perHa),
            RoundHalfEvenToInt(perHa * area)};
}

} // namespace

// A row's reads keep the storey they found while no element changes owners.
// Step by step the row's own owners stay while its set is given to a storey,
// the storey's area is edited and edited back, the set is taken out, the
// storey freed and another made (where the freed one was, as like as not)
// takes the set, and the row goes back where it was: every read, the first
// and the kept one, follows the storey of that moment.
TEST_F(ZasobyDrevin, StocksReadByNameFollowTheStoreyOfTheRowsSet)
{
    NastavTabulkyZasob(nullptr);
    TDrevina *row = addRow("SM", 60);
    row->FZPZADZAS = QStringLiteral("0");
    row->FVYSKA = 25;
    row->FTLOUSTKA = 30;
    const auto read = [&] {
        std::array<qint64, 4> got{};
        for (int i = 0; i < 2; ++i)
            got = {row->VypoctenaDR_ZAS_HAzTabulek(), row->VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS(),
                   row->KontrolniDR_ZAS_HADleETAZ_PS(), row->KontrolniDR_ZAS_CEL()};
        return got;
    };
    ASSERT_GT(shareStocks(*row, storey->FZAKM, storey->FETAZ_PS)[1], 0);
    EXPECT_EQ(read(), shareStocks(*row, storey->FZAKM, storey->FETAZ_PS));

    auto *set = new TDrevinaMN;
    std::unique_ptr<TEtaz> holder;
    const auto newStorey = [&](double area, int stocking) {
        holder = std::make_unique<TEtaz>();
        holder->FETAZ_PS = area;
        holder->FZAKM = stocking;
    };
    struct Step {
        const char *name;
        std::function<void()> change;
        std::function<const TEtaz *()> storeyThen; // null: no storey
    };
    const Step steps[] = {
        {"the row in a set no storey holds",
         [&] {
             storey->DrevinaMN()->RemoveElement(row);
             set->AddElement(row);
         },
         [] { return nullptr; }},
        {"the set given to a storey",
         [&] {
             newStorey(7.5, 5);
             holder->AddElement(set);
         },
         [&] { return holder.get(); }},
        {"its area edited", [&] { holder->FETAZ_PS = 1.25; }, [&] { return holder.get(); }},
        {"its area edited back", [&] { holder->FETAZ_PS = 7.5; }, [&] { return holder.get(); }},
        {"the set taken out", [&] { holder->RemoveElement(set); }, [] { return nullptr; }},
        {"the storey freed and another made takes the set",
         [&] {
             holder.reset();
             newStorey(3.0, 9);
             holder->AddElement(set);
         },
         [&] { return holder.get(); }},
        {"the row back in its own storey",
         [&] {
             holder->RemoveElement(set);
             set->RemoveElement(row);
             storey->DrevinaMN()->AddElement(row);
         },
         [&] { return storey; }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const TEtaz *then = step.storeyThen();
        ASSERT_EQ(row->OwnerEtaz(), then);
        EXPECT_EQ(read(), shareStocks(*row, then ? then->FZAKM : 0, then ? then->FETAZ_PS : 0.0));
    }
    delete set;
}

// A storey recomputed after its area changed leaves each row's answer with
// the storey kept and the row's species code held. Every read after an edit
// the recomputation did not see (the area or stocking again, the code
// replaced, changed in place, made a literal or characters changed beneath
// a text over raw data, another row's code shared, the row moved to another
// storey) and after its undo gives what the tables give for the values as
// they are then; so do the rows freed and made again with the same values
// (a reload), where the old ones were as like as not.
TEST_F(ZasobyDrevin, ReadsAfterARecomputationFollowEditsMovesAndAReload)
{
    NastavTabulkyZasob(nullptr);
    struct Given {
        const char *code;
        int share, height, diameter;
    };
    const Given given[] = {{"SM", 60, 25, 30}, {"BK", 30, 21, 26}, {"DB", 10, 18, 22}};
    std::vector<TDrevina *> rows;
    const auto makeRows = [&] {
        rows.clear();
        for (const Given &g : given) {
            TDrevina *row = addRow(g.code, g.share);
            row->FZPZADZAS = QStringLiteral("0");
            row->FVYSKA = g.height;
            row->FTLOUSTKA = g.diameter;
            rows.push_back(row);
        }
    };
    makeRows();
    const auto read = [](const TDrevina &row) {
        return std::array<qint64, 4>{row.VypoctenaDR_ZAS_HAzTabulek(), row.VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS(),
                                     row.KontrolniDR_ZAS_HADleETAZ_PS(), row.KontrolniDR_ZAS_CEL()};
    };
    // Every row read twice (the second read is the kept one) against the
    // tables' answer for the storey the row stands in now.
    const auto checkAll = [&](const char *when) {
        SCOPED_TRACE(when);
        for (const TDrevina *row : rows) {
            const TEtaz *s = row->OwnerEtaz();
            ASSERT_NE(s, nullptr);
            for (int i = 0; i < 2; ++i)
                EXPECT_EQ(read(*row), shareStocks(*row, s->FZAKM, s->FETAZ_PS)) << qPrintable(row->FDR_ZKR);
        }
    };
    const auto recompute = [&](double area) {
        storey->FETAZ_PS = area;
        upravZasobyZakmZastDleetaz_PS(*storey);
        checkAll("recomputed");
    };
    recompute(3.25);
    ASSERT_GT(read(*rows[0])[1], 0);

    TEtaz other;
    other.FETAZ_PS = 7.5;
    other.FZAKM = 5;
    QChar raw[] = {QLatin1Char('S'), QLatin1Char('M')};
    TDrevina *row = rows[0];
    // The two letters of the row's code written into its own text.
    const auto writeLetters = [&](const char *letters) {
        QChar *text = row->FDR_ZKR.data();
        text[0] = QLatin1Char(letters[0]);
        text[1] = QLatin1Char(letters[1]);
    };
    struct Edit {
        const char *name;
        std::function<void()> edit;
        std::function<void()> undo;
    };
    const Edit edits[] = {
        {"storey area", [&] { storey->FETAZ_PS = 1.75; }, [&] { storey->FETAZ_PS = 3.25; }},
        {"stocking", [&] { storey->FZAKM = 4; }, [&] { storey->FZAKM = 8; }},
        {"species code replaced", [&] { row->FDR_ZKR = QStringLiteral("BO"); },
         [&] { row->FDR_ZKR = QString::fromLatin1("SM"); }},
        {"species code changed in place", [&] { writeLetters("BK"); }, [&] { writeLetters("SM"); }},
        {"species code of another row shared", [&] { row->FDR_ZKR = rows[1]->FDR_ZKR; },
         [&] { row->FDR_ZKR = QString::fromLatin1("SM"); }},
        {"species code a literal of the same letters", [&] { row->FDR_ZKR = QStringLiteral("SM"); }, [] {}},
        {"species code over raw characters changed beneath",
         [&] {
             row->FDR_ZKR = QString::fromRawData(raw, 2);
             read(*row);
             raw[0] = QLatin1Char('B');
             raw[1] = QLatin1Char('K');
         },
         [&] {
             raw[0] = QLatin1Char('S');
             raw[1] = QLatin1Char('M');
         }},
        {"row moved to another storey",
         [&] {
             storey->DrevinaMN()->RemoveElement(row);
             other.DrevinaMN()->AddElement(row);
         },
         [&] {
             other.DrevinaMN()->RemoveElement(row);
             storey->DrevinaMN()->AddElement(row);
         }},
    };
    for (const Edit &e : edits) {
        SCOPED_TRACE(e.name);
        recompute(3.25);
        e.edit();
        checkAll("edited");
        e.undo();
        checkAll("undone");
    }
    row->FDR_ZKR = QString::fromLatin1("SM"); // no longer over the raw characters
    // Freed and made again with the same values, read with no recomputation
    // and after one.
    storey->DrevinaMN()->SmazVsechnyPrvkyVMnozine();
    makeRows();
    checkAll("made again");
    recompute(2.5);
}

TEST_F(ZasobyDrevin, ColoursDecideTheEntryModeAndEditMarksFollowChanges)
{
    TDrevina *row = addRow("SM", 50);
    row->VlastnostiMNCreate();
    row->SetBarva(QStringLiteral("DR_ZAS_CEL"), clAqua);
    row->SetBarva(QStringLiteral("ZAST"), clAqua);
    EXPECT_EQ(ZpZadZasT(*row), dleVsCel);
    row->SetBarva(QStringLiteral("DR_ZAS_CEL"), clInfoBk);
    row->SetBarva(QStringLiteral("ZAST"), clInfoBk);
    EXPECT_EQ(ZpZadZasT(*row), dleNevim);

    row->FDR_ZAS_HA2 = 300;
    row->SetBylEditovan(false);
    SetDR_ZAS_HAed(*row, 300);
    EXPECT_FALSE(row->BylEditovan());
    SetDR_ZAS_HAed(*row, 301);
    EXPECT_TRUE(row->BylEditovan());
    row->SetBylEditovan(false);
    row->FVYCETNI_ZAKLADNA = std::nan("");
    SetVYCETNI_ZAKLADNAed(*row, std::nan(""));
    EXPECT_TRUE(row->BylEditovan());
}

TEST_F(ZasobyDrevin, BarkSwitchIsRestoredAfterTheComputationAndOnAnError)
{
    NastavTestJehlicnanu(spruceIsConifer);
    TDrevina *row = addRow("SM", 100);
    row->FZPZADZAS = QStringLiteral("0");
    BezKury = true;
    vypoctiZasoby(*row);
    EXPECT_TRUE(BezKury);
    EXPECT_EQ(row->FDR_ZAS_CEL2, 750); // stored over bark
    EXPECT_EQ(CtiObjem(*row, 110), 100);
    EXPECT_EQ(ObjemKUlozeni(*row, 100), 110);

    tables.fail = true;
    EXPECT_THROW(vypoctiZasoby(*row), std::runtime_error);
    EXPECT_TRUE(BezKury);
    {
        bool flag = false;
        try {
            ScopedSwitch<bool> on(flag, true);
            throw std::runtime_error("x");
        } catch (const std::runtime_error &) {
        }
        EXPECT_FALSE(flag);
    }
}

TEST_F(ZasobyDrevin, FellingsKeepTheirProportionToTheNewStock)
{
    struct Case {
        int oldTotal, to, tv, newTotal;
        int expectedTo, expectedTv;
    };
    const Case cases[] = {
        {120, 120, 50, 150, 150, 62},                               // whole stock felled; 62.5 to even
        {120, 60, 50, 150, 75, 62},   {0, 0, 10, 150, 0, 0},        // nothing to fell stays nothing
        {0, 30, 10, 150, 0, 0},                                     // no old total: no proportion
        {100, 90, 90, 50, 45, 45},    {100, 20, 300, 150, 30, 150}, // capped at the new total
    };
    TDrevina *row = addRow("SM", 100);
    for (const Case &c : cases) {
        row->FDR_ZAS_CEL2 = c.oldTotal;
        row->FDR_TO2 = c.to;
        row->FDR_TV2 = c.tv;
        tables.older.zasobaCelkem = c.newTotal;
        vypoctiZasoby_A_UberTezbuProZamot(*storey);
        EXPECT_EQ(row->FDR_ZAS_CEL2, c.newTotal);
        EXPECT_EQ(row->FDR_TO2, c.expectedTo) << c.oldTotal << "/" << c.to;
        EXPECT_EQ(row->FDR_TV2, c.expectedTv) << c.oldTotal << "/" << c.tv;
    }
}

TEST_F(ZasobyDrevin, StoreyTotalIsSpreadOverTheRows)
{
    Etaz_ZAS_CELKRozpocit(*storey, 101); // no rows: nothing happens
    EXPECT_EQ(Etaz_ZAS_CELK(*storey), 0);

    TDrevina *first = addRow("SM", 50);
    TDrevina *second = addRow("BK", 50);
    struct Case {
        int total, first, second;
    };
    for (const Case &c : {Case{101, 51, 50}, Case{103, 51, 52}, Case{100, 50, 50}}) {
        Etaz_ZAS_CELKRozpocit(*storey, c.total);
        EXPECT_EQ(first->FDR_ZAS_CEL2, c.first) << c.total;
        EXPECT_EQ(second->FDR_ZAS_CEL2, c.second) << c.total;
    }
    EXPECT_EQ(first->FDR_ZAS_HA2, 20); // 50 / 2.5
    Etaz_ZAS_HARozpocit(*storey, 301);
    EXPECT_EQ(first->FDR_ZAS_HA2, 151);
    EXPECT_EQ(second->FDR_ZAS_HA2, 150);
    EXPECT_EQ(first->FDR_ZAS_CEL2, 378); // 377.5 to even
    // A storey without area keeps its stocks per hectare.
    storey->FETAZ_PS = 0.0;
    Etaz_ZAS_CELKRozpocit(*storey, 101);
    EXPECT_EQ(first->FDR_ZAS_CEL2, 51);
    EXPECT_EQ(first->FDR_ZAS_HA2, 151);
}

TEST_F(ZasobyDrevin, StoreySumsBeyondTheRangeOfARowAreKeptWhole)
{
    TDrevina *first = addRow("SM", 50);
    TDrevina *second = addRow("BK", 50);
    for (TDrevina *row : {first, second}) {
        row->FDR_ZAS_CEL2 = 2000000000;
        row->FDR_ZAS_HA2 = 2000000000;
    }
    EXPECT_EQ(Etaz_ZAS_CELK(*storey), Q_INT64_C(4000000000));
    EXPECT_EQ(Etaz_ZAS_HA(*storey), Q_INT64_C(4000000000));
    // By name the integers the model files record, never a wrapped sum.
    EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("Etaz_ZAS_CELK")), QStringLiteral("2147483647"));
    EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("Etaz_ZAS_HA")), QStringLiteral("2147483647"));
    // The same total spread again gives each row its half.
    Etaz_ZAS_CELKRozpocit(*storey, Q_INT64_C(4000000000));
    EXPECT_EQ(first->FDR_ZAS_CEL2, 2000000000);
    EXPECT_EQ(second->FDR_ZAS_CEL2, 2000000000);
    // A share beyond what a row holds is held at the row's limit.
    Etaz_ZAS_CELKRozpocit(*storey, Q_INT64_C(6000000000));
    EXPECT_EQ(first->FDR_ZAS_CEL2, std::numeric_limits<int>::max());
    EXPECT_EQ(second->FDR_ZAS_CEL2, std::numeric_limits<int>::max());
}

TEST_F(ZasobyDrevin, SharesFollowTheStocksAndAskBeforeTouchingATypedShare)
{
    TDrevina *sm = addRow("SM", 0);
    TDrevina *bk = addRow("BK", 0);
    for (TDrevina *row : {sm, bk}) {
        row->FZAS_TAB_HA2 = 300;
        row->FZPZADZAS = QStringLiteral("2");
    }
    sm->FDR_ZAS_CEL2 = 100; // 1/3 of the reduced area
    bk->FDR_ZAS_CEL2 = 200;
    EXPECT_TRUE(VypoctiZastoupeni(*storey));
    EXPECT_EQ(sm->FZAST, 33);
    EXPECT_EQ(bk->FZAST, 67); // 66 + the missing 1, without a question
    EXPECT_TRUE(host.calls.empty());
    EXPECT_TRUE(sm->BylEditovan());

    // A typed share chosen for the correction raises the question.
    for (TDrevina *row : {sm, bk}) {
        row->VlastnostiMNCreate();
        row->SetBarva(QStringLiteral("ZAST"), clAqua);
    }
    sm->FZAST = 30;
    bk->FZAST = 60;
    host.answers.push_back(port::MsgButton::No);
    EXPECT_FALSE(VypoctiZastoupeni(*storey));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].caption, QStringLiteral("Dotaz na změnu zastoupení."));
    EXPECT_TRUE(host.calls[0].text.startsWith(QStringLiteral("U dřeviny BK  se bude měnit zastoupení")));
    EXPECT_EQ(sm->FZAST, 30);
    EXPECT_EQ(bk->FZAST, 60);

    host.clear();
    sm->FZAST = 10;
    bk->FZAST = 30;
    host.answers.push_back(port::MsgButton::Yes);
    EXPECT_TRUE(VypoctiZastoupeni(*storey));
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_TRUE(host.calls[0].text.startsWith(
        QStringLiteral("Součet zastoupení jednotlivých dřevin je roven 40, a měl by být 100\n")));
    EXPECT_EQ(bk->FZAST, 90);
    EXPECT_EQ(bk->GetBarva(QStringLiteral("ZAST")), clYellow);

    EXPECT_FALSE(MaNejvyssiZastZEtaze(*sm));
    EXPECT_TRUE(MaNejvyssiZastZEtaze(*bk));
}

TEST_F(ZasobyDrevin, ProposalsCancellationsAndTexts)
{
    TDrevina *sm = addRow("SM", 60);
    TDrevina *bk = addRow("BK", 40);
    storey->FTO_P = 0.5;
    navrhniProbirku1(*storey);
    EXPECT_DOUBLE_EQ(storey->FTV_P, 2.0);
    EXPECT_EQ(storey->FTV_NAL, QStringLiteral("1"));
    storey->FTO_P = 3.0;
    navrhniProbirku1(*storey);
    EXPECT_DOUBLE_EQ(storey->FTV_P, 0.0); // never negative

    sm->FDR_ZAS_HA2 = 300;
    storey->FTO_P = 0.4;
    storey->FTBH_P = 1.0;
    storey->FProcentoTBH = 10;
    DoplnDR_TOPoTBH(*storey);
    EXPECT_EQ(sm->FDR_TO2, 150);
    EXPECT_TRUE(host.calls.empty());

    sm->SetBylEditovan(false);
    bk->SetBylEditovan(false);
    bk->FDR_TO2 = 0;
    ZrusTezbu(*storey);
    EXPECT_TRUE(sm->BylEditovan());
    EXPECT_FALSE(bk->BylEditovan());
    EXPECT_EQ(sm->FDR_TO2, 0);
    SmazKubikyVTezbe(*storey);
    EXPECT_TRUE(bk->BylEditovan());

    ZrusZalesneni(*storey);
    EXPECT_EQ(storey->FZAL_DRUH, QStringLiteral("-"));

    sm->FTLOUSTKA = 30;
    sm->FDR_ZAS_CEL2 = 200;
    sm->FDR_TV2 = 40;
    EXPECT_EQ(PrumerTloustTV(*sm), 23);
    EXPECT_EQ(PopisZast(*storey), QStringLiteral("SM 60, BK 40"));
    EXPECT_EQ(DrevinaSMaxZast(*storey), QStringLiteral("SM "));
    storey->FVEK = 40;
    EXPECT_TRUE(PopisBonVekZakmZast(*storey).startsWith(QStringLiteral("0 40 8 SM 60")));
}

TEST_F(ZasobyDrevin, VolumesByNamePassTheBarkSwitch)
{
    NastavTestJehlicnanu(spruceIsConifer);
    TDrevina *sm = addRow("SM", 60);
    TDrevina *bk = addRow("BK", 40);
    sm->FDR_ZAS_CEL2 = 110;
    bk->FDR_ZAS_CEL2 = 115;
    {
        ScopedSwitch<bool> underBark(BezKury, true);
        EXPECT_EQ(sm->GetPropertyStringByName(QStringLiteral("DR_ZAS_CEL")), QStringLiteral("100"));
        EXPECT_EQ(bk->GetPropertyStringByName(QStringLiteral("DR_ZAS_CEL")), QStringLiteral("100"));
        sm->SetPropertyStringByName(QStringLiteral("DR_TO"), QStringLiteral("100"));
        EXPECT_EQ(sm->FDR_TO2, 110);
        // The write form marks the row only when the value read changes.
        sm->SetBylEditovan(false);
        sm->SetPropertyStringByName(QStringLiteral("DR_ZAS_CELed"), QStringLiteral("100"));
        EXPECT_FALSE(sm->BylEditovan());
        sm->SetPropertyStringByName(QStringLiteral("DR_ZAS_CELed"), QStringLiteral("200"));
        EXPECT_TRUE(sm->BylEditovan());
        EXPECT_EQ(sm->FDR_ZAS_CEL2, 220);
    }
    EXPECT_FALSE(BezKury);
    EXPECT_EQ(sm->GetPropertyStringByName(QStringLiteral("DR_ZAS_CEL")), QStringLiteral("220"));

    // The per-hectare quick form stores without the mark and clears the
    // typed colours of the values that follow from it.
    sm->VlastnostiMNCreate();
    sm->SetBarva(QStringLiteral("DR_ZAS_CEL"), clAqua);
    sm->SetBylEditovan(false);
    sm->SetPropertyStringByName(QStringLiteral("DR_ZAS_HA_QOB"), QStringLiteral("250"));
    EXPECT_EQ(sm->FDR_ZAS_HA2, 250);
    EXPECT_FALSE(sm->BylEditovan());
}

TEST_F(ZasobyDrevin, StoreyTotalByNameAndTheEditMarkCascade)
{
    TDrevina *first = addRow("SM", 50);
    TDrevina *second = addRow("BK", 50);
    storey->SetPropertyStringByName(QStringLiteral("Etaz_ZAS_CELKRozpocit"), QStringLiteral("101"));
    EXPECT_EQ(first->FDR_ZAS_CEL2, 51);
    EXPECT_EQ(second->FDR_ZAS_CEL2, 50);
    EXPECT_EQ(storey->GetPropertyStringByName(QStringLiteral("Etaz_ZAS_CELKRozpocit")),
              QStringLiteral("101"));

    first->PoskozeniMN()->SetNovyPrvek(QStringLiteral("1"));
    TPoskozeni *damage = first->Poskozeni();
    TPorost *stand = storey->OwnerPorostniSkupina()->OwnerPorost();
    TBezlesi *land = header.BezlesiVzdy();
    TZvlSt *status = header.ZvlStVzdy();
    for (TObecnyLesniPrvek *e :
         std::initializer_list<TObecnyLesniPrvek *>{stand, storey, first, second, damage, land, status})
        e->SetBylEditovan(false);
    NastavBylEditovan(*stand);
    for (TObecnyLesniPrvek *e :
         std::initializer_list<TObecnyLesniPrvek *>{stand, storey, first, second, damage, land})
        EXPECT_TRUE(e->BylEditovan()) << e->GetName().toStdString();
    EXPECT_FALSE(status->BylEditovan());
}

TEST_F(ZasobyDrevin, EmptyRowAndStoreyAdjustments)
{
    TDrevina *sm = addRow("SM", 70);
    NabizetZast100 = true;
    pridejDrevinuProKolDotAMaly(*storey);
    NabizetZast100 = false;
    ASSERT_EQ(storey->DrevinaMN()->GetCount(), 2);
    TDrevina *empty = storey->Drevina();
    EXPECT_EQ(empty->FDR_ZKR, QStringLiteral("   "));
    EXPECT_EQ(empty->FZAST, 30);
    EXPECT_EQ(empty->GetBarva(QStringLiteral("ZAST")), clAqua);
    pridejDrevinuProKolDotAMaly(*storey);
    EXPECT_EQ(storey->DrevinaMN()->GetCount(), 2);
    ASSERT_FALSE(host.calls.empty()); // beeps, then the message
    EXPECT_EQ(host.calls.front().kind, QStringLiteral("beep"));
    EXPECT_EQ(host.calls.back().text,
              QStringLiteral("Prázdný dřevinný řádek existuje. Zobrazuji existujicí dřevinný řádek."));

    struct Case {
        int zakm, expected;
    };
    for (const Case &c : {Case{3, 3}, Case{4, 2}, Case{9, 7}}) {
        storey->FZAKM = c.zakm;
        UpravZakm(*storey);
        EXPECT_EQ(storey->FZAKM, c.expected) << c.zakm;
    }
    storey->FVEK = 50;
    UpravVek1(*storey);
    EXPECT_EQ(storey->FVEK, 50);
    storey->FVEK = 130;
    storey->FTO_P = 0.5;
    UpravVek1(*storey);
    EXPECT_EQ(storey->FVEK, 100);
    EXPECT_DOUBLE_EQ(storey->FTO_P, 0.5); // still old enough for the regeneration felling
    UpravVek1(*storey);
    EXPECT_EQ(storey->FVEK, 70);
    EXPECT_DOUBLE_EQ(storey->FTO_P, 0.0);
    (void)sm;
}

namespace {

// A world that collects the protocol, the site-curve coefficients as the
// program has them without its coefficient file.
class SiteCurvesOfTheInstallation : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        EnsureForestClasses();
        forest::SiteCurves().Reset();
        storey = header.EtazVzdy();
        storey->FETAZ_PS = 1.0;
        storey->FZAKM = 10;
    }
    void TearDown() override
    {
        forest::SiteCurves().Reset();
        WorldTest::TearDown();
    }
    TDrevina *addRow(const char *code, int height, int siteIndex)
    {
        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        TDrevina *row = storey->Drevina();
        row->SetDR_ZKR(QString::fromLatin1(code));
        row->FZAST = 50;
        row->FVYSKA = height;
        row->FTLOUSTKA = 30;
        row->FBON_A = siteIndex;
        return row;
    }
    QStringList protocolNaming(const QString &text)
    {
        pump();
        return protocol().filter(text);
    }
    TLHC header;
    TEtaz *storey = nullptr;
};

} // namespace

TEST_F(SiteCurvesOfTheInstallation, WithoutTheCurvesHeightsAndSiteIndicesStayAndTheFileIsNamedOnce)
{
    // Spruce has its curve built in; beech takes its from KoefBonit.txt.
    TDrevina *spruce = addRow("SM", 30, 28);
    TDrevina *beech = addRow("BK", 30, 28);
    storey->FVEK = 130;
    UpravVek1(*storey);
    EXPECT_EQ(storey->FVEK, 100);
    EXPECT_EQ(spruce->FVYSKA, 28); // the curve of site index 28 at age 100
    EXPECT_EQ(beech->FVYSKA, 30);
    UpravVysky1(*storey);
    EXPECT_EQ(beech->FVYSKA, 26);
    EXPECT_EQ(beech->FBON_A, 28);
    EXPECT_GT(beech->FDR_ZAS_CEL2, 0); // the stocks from the stand tables
    EXPECT_EQ(protocolNaming(QStringLiteral("KoefBonit.txt")).size(), 1);

    // A file without the beech curve: beech named once, on its own line.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KoefBonit.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("# jen konstanty\n");
    out.close();
    EXPECT_TRUE(forest::SiteCurves().ReadFile(file).isEmpty());
    UpravVysky1(*storey);
    UpravVysky1(*storey);
    EXPECT_EQ(beech->FBON_A, 28);
    EXPECT_EQ(protocolNaming(QStringLiteral("dřeviny BK")).size(), 1);
    EXPECT_EQ(protocolNaming(QStringLiteral("KoefBonit.txt")).size(), 2);
}
