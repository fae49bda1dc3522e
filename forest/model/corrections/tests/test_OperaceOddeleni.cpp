// The table of operations by name, the typing of their arguments, and the
// all-or-nothing run: a failure half-way leaves every value, colour, edit
// mark and removed row as before; a run that stands reports each change.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/corrections/ZurnalOprav.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/core/elements/PluvoErrors.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// The journal reports the values as entered, not their derived reading: a
// felling percentage written as the storey's regeneration percentage is a
// change from "not entered" (-1), an urgency keeps its blank.
TEST(ZurnalOpravHodnoty, ProtocolNamesTheValuesAsEntered)
{
    EnsureForestClasses();
    TLHC header;
    TEtaz *etaz = header.EtazVzdy();
    // These three values give the storey a derived percentage PROC_HS() above zero. A percentage
    // of -1 would equal the unset field and leave no change to report.
    etaz->FVEK = 95;
    etaz->FOBMYTI = 90;
    etaz->FOBN_DOBA = 20;
    const int percent = etaz->PROC_HS();
    ASSERT_GT(percent, 0);
    ZurnalOprav zurnal;
    // pole() gets the element, the name to print, the member to write and the new value. It writes
    // the field and keeps the old value, on which both the protocol and vratZpet() depend.
    zurnal.pole(*etaz, "M_TEZ_PROC", &TEtaz::FM_TEZ_PROC, percent);
    zurnal.pole(*etaz, "TO_NAL", &TEtaz::FTO_NAL, QStringLiteral(" 1"));
    const QStringList lines = zurnal.protokol();
    ASSERT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(": M_TEZ_PROC -1 → %1").arg(percent))) << lines[0].toStdString();
    // The empty old value leaves two blanks before the arrow, and the new value's own leading
    // blank gives two after it, so the journal must trim neither.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(": TO_NAL  →  1"))) << lines[1].toStdString();
    zurnal.vratZpet();
    EXPECT_EQ(etaz->FM_TEZ_PROC, -1);
    EXPECT_EQ(etaz->FTO_NAL, QString());
}

// Names are collected in upper case, so two that differ just in case would collide here as they
// would in the lookup. The lookup is compared by address: NajdiOperaci() must return the entry of
// the table the loop walks, so TabulkaOperaci() has to give one lasting table.
TEST(TabulkaOperaci, NamesAreUniqueAndFoundWithoutRegardToCase)
{
    QSet<QString> names;
    for (const OperaceOddeleni &op : TabulkaOperaci()) {
        EXPECT_FALSE(names.contains(op.jmeno.toUpper())) << op.jmeno.toStdString();
        names.insert(op.jmeno.toUpper());
        EXPECT_NE(op.funkce, nullptr) << op.jmeno.toStdString();
        EXPECT_EQ(NajdiOperaci(op.jmeno.toLower()), &op);
    }
    EXPECT_EQ(NajdiOperaci(QStringLiteral("NeniTakovaOperace")), nullptr);
}

TEST(TabulkaOperaci, ParametersCarryTheirNamesAndTypes)
{
    struct Case {
        const char *operation;
        std::vector<std::pair<const char *, TypParametru>> parameters;
    };
    // The order counts as well as the names and types, because argument texts are matched to the
    // parameters by position.
    const Case cases[] = {
        {"PostarsiDyn", {{"OKolikPostarsitVEK", TypParametru::Cele}}},
        {"PostarsiDynStat",
         {{"OKolikPostarsitVEK", TypParametru::Cele},
          {"menitOznSkupin", TypParametru::Logicka},
          {"pocitatZredPlochy", TypParametru::Logicka}}},
        {"VypZasobaDleTVL", {{"VTB_ZasTVL", TypParametru::Tabulka}}},
        {"prepoctiDR_ZAS_HA", {}},
    };
    for (const Case &c : cases) {
        const OperaceOddeleni *op = NajdiOperaci(QString::fromLatin1(c.operation));
        ASSERT_NE(op, nullptr) << c.operation;
        // A wrong count ends the test here, before the loop indexes both lists by the same i.
        ASSERT_EQ(op->parametry.size(), c.parameters.size()) << c.operation;
        for (size_t i = 0; i < c.parameters.size(); ++i) {
            EXPECT_EQ(op->parametry[i].jmeno, QString::fromLatin1(c.parameters[i].first)) << c.operation;
            EXPECT_EQ(op->parametry[i].typ, c.parameters[i].second) << c.operation;
        }
    }
}

TEST(ArgumentyOperace, TextsAreTypedOrRefusedInCzech)
{
    const OperaceOddeleni *stat = NajdiOperaci(QStringLiteral("PostarsiDynStat"));
    ASSERT_NE(stat, nullptr);
    // Blanks around a number are dropped, and the yes/no texts are taken without regard to case,
    // as Czech "ano" or as "FALSE". The index passed to cele() and logicka() is the parameter's
    // position in the operation's table entry.
    OtevreneArgumenty ok(*stat, {QStringLiteral(" 10 "), QStringLiteral("ano"), QStringLiteral("FALSE")});
    EXPECT_EQ(ok.argumenty().cele(0), 10);
    EXPECT_TRUE(ok.argumenty().logicka(1));
    EXPECT_FALSE(ok.argumenty().logicka(2));

    struct Case {
        const char *operation;
        QStringList texts;
        const char *message;
    };
    // Four ways to be refused: a text that is not a number, an absent argument, an unknown yes/no
    // text between two valid ones, and a path where no table is. The last shows that the table is
    // looked for when the arguments are built, before an operation runs.
    const Case cases[] = {
        {"PostarsiDyn", {QStringLiteral("deset")}, "musí být celé číslo"},
        {"PostarsiDyn", {}, "má 1 parametrů, zadáno 0"},
        {"PostarsiDynStat", {QStringLiteral("5"), QStringLiteral("snad"), QStringLiteral("NE")}, "ANO nebo NE"},
        {"VypZasobaDleTVL", {QStringLiteral("/neni/takova/ZasTVL.DB")}, "nebyla nalezena"},
    };
    for (const Case &c : cases) {
        const OperaceOddeleni *op = NajdiOperaci(QString::fromLatin1(c.operation));
        ASSERT_NE(op, nullptr);
        // The constructor itself must throw; getting past it is recorded as a failure and the loop
        // goes on with the next case.
        try {
            OtevreneArgumenty args(*op, c.texts);
            ADD_FAILURE() << c.operation << " took " << c.texts.join(',').toStdString();
        } catch (const EPluvoError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.message))) << e.message().toStdString();
        }
    }
}

// A storey with three species rows that share the same stock, 305 per hectare and 610 on its area
// of 2.0. The vector rows keeps them in the order SM, JD, BO, and the tests index it by that
// order.
class BehOperace : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPorost *por = m.porost("A", "1");
        TPorostniSkupina *psk = m.skupina(*por, "1", 2.0);
        storey = m.etaz(*psk, "1", 60, 2.0);
        for (const char *code : {"SM", "JD", "BO"}) {
            TDrevina *row = m.drevina(*storey, code, 30);
            row->FDR_ZAS_HA2 = 305;
            row->FDR_ZAS_CEL2 = 610;
            // The colour here and the one row marked as edited below give the undo something to
            // restore: clearing colours or marks wholesale would show up in the comparison.
            row->SetBarva(QStringLiteral("DR_ZAS_HA"), clAqua);
            rows.push_back(row);
        }
        rows[1]->SetBylEditovan(true);
    }
    MaleOddeleni m;
    TEtaz *storey = nullptr;
    std::vector<TDrevina *> rows;
};

TEST_F(BehOperace, AFailureAtAChosenElementLeavesTheCompartmentAsBefore)
{
    // The run fails at each element in turn: the first, the one in the
    // middle, the last; each time nothing may stay changed.
    for (size_t failAt = 0; failAt < rows.size(); ++failAt) {
        // Taken anew in each round. It equals the previous round's snapshot as long as the undo is
        // complete, so the later rows are tested from the same state.
        const Snimek before = Vyfot(*m.odd);
        TDrevina *target = rows[failAt];
        const VysledekOperace r = m.spust(QStringLiteral("UberZasobyvZone2AB"), {}, [&](TObecnyLesniPrvek &e) {
            if (&e == target)
                throw ChybaZapisu(QStringLiteral("vložená chyba"));
        });
        EXPECT_FALSE(r.uspech);
        EXPECT_TRUE(r.chyba.contains(QStringLiteral("vložená chyba"))) << r.chyba.toStdString();
        // The message has to carry both the cause and the statement that the compartment is
        // unchanged.
        EXPECT_TRUE(r.chyba.contains(QStringLiteral("beze změny")));
        EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList()) << "failing at row " << failAt;
    }
}

TEST_F(BehOperace, ARunThatStandsReportsEachChangeAndMarksOnlyChangedElements)
{
    // The mark may be left from building the storey; once cleared, it can prove that writing to
    // the rows does not mark their parent.
    storey->SetBylEditovan(false);
    const Snimek before = Vyfot(*m.odd);
    const VysledekOperace r = m.spust(QStringLiteral("UberZasobyvZone2AB"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    QStringList expected;
    // SM comes to 60 %, JD to 10 % and BO to 40 %: 305 gives 183, 30 and 122, and 610 gives 366,
    // 61 and 244. Ten per cent of 305 is 30.5 and is written as 30, yet the total is 61 and not 2
    // × 30, so the two figures of a row are worked out separately.
    for (auto [row, perHectare, total] : {std::tuple{rows[0], 183, 366}, std::tuple{rows[1], 30, 61},
                                          std::tuple{rows[2], 122, 244}}) {
        expected << row->CeleOznaceni().trimmed() + QStringLiteral(": DR_ZAS_HA 305 → %1").arg(perHectare);
        expected << row->CeleOznaceni().trimmed() + QStringLiteral(": DR_ZAS_CEL 610 → %1").arg(total);
    }
    // The whole list is compared, so the order is fixed too: row by row, the per-hectare value
    // before the total.
    EXPECT_EQ(r.protokol, expected);
    for (TDrevina *row : rows)
        EXPECT_TRUE(row->BylEditovan());
    EXPECT_FALSE(storey->BylEditovan()) << "the storey's own values did not change";
    const QStringList changed = RozdilHodnot(before, Vyfot(*m.odd));
    EXPECT_EQ(changed.size(), 6) << changed.join('\n').toStdString();
}

TEST_F(BehOperace, RemovedRowsGoToTheDeletedSetAndComeBackWhenTheRunFails)
{
    // The storey is 90 years old and carries FTO_P and FTO_NAL, the two values the last checks
    // expect cleared to 0 and to a blank.
    storey->FVEK = 90;
    storey->FODVOZ_TEZ = QStringLiteral("D");
    storey->FTO_P = 0.5;
    storey->FTO_NAL = QStringLiteral("1");
    // Rows read from a store: they have a row there that must be deleted.
    for (const char *code : {"SM", "BK"}) {
        storey->ZalesneniMN()->SetNovyPrvek(QString::fromLatin1(code));
        storey->ExistujiciZalesneniMN()->Aktualni()->SetPuvodni_oznaceni(QString::fromLatin1(code));
    }
    storey->SetPuvodni_oznaceni(QStringLiteral("1"));
    const Snimek before = Vyfot(*m.odd);
    // The failure comes once the rows have left the live set.
    const VysledekOperace failed = m.spust(QStringLiteral("SmazTezbyDedukNad80"), {}, [&](TObecnyLesniPrvek &e) {
        // Earlier writes to the storey pass; the throw waits until its live set is empty. If the
        // rows were not moved before a write, no fault would come and the ASSERT_FALSE would fail.
        if (&e == storey && storey->ExistujiciZalesneniMN()->GetCount() == 0)
            throw ChybaZapisu(QStringLiteral("vložená chyba"));
    });
    ASSERT_FALSE(failed.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
    // Designations are compared as a list because the undo must bring the rows back in their old
    // order as well.
    EXPECT_EQ(Designations(*storey->ExistujiciZalesneniMN()), (QStringList{QStringLiteral("SM"), QStringLiteral("BK")}));

    const VysledekOperace r = m.spust(QStringLiteral("SmazTezbyDedukNad80"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(storey->ExistujiciZalesneniMN()->GetCount(), 0);
    ASSERT_NE(storey->SmazanyZalesneniMN(), nullptr);
    EXPECT_EQ(Designations(*storey->SmazanyZalesneniMN()), (QStringList{QStringLiteral("SM"), QStringLiteral("BK")}));
    EXPECT_EQ(storey->FTO_P, 0.0);
    EXPECT_EQ(storey->FTO_NAL, QString());
}

TEST(ProchazeniOddeleni, AWalkMakesNoEmptyChildSets)
{
    // Every correction without arguments; filters drop elements by design.
    for (const OperaceOddeleni &op : TabulkaOperaci()) {
        // An operation with an input parameter is skipped, since it would be refused without its
        // argument; output parameters do not count.
        if (op.filtr || std::any_of(op.parametry.begin(), op.parametry.end(), [](const ParametrOperace &p) { return !JeVystup(p.typ); }))
            continue;
        SCOPED_TRACE(op.jmeno.toStdString());
        // A fresh compartment for each operation, so that what one removes or adds does not reach
        // the next.
        MaleOddeleni m;
        TPorost *bare = m.porost("A", "1");
        TPorost *stand = m.porost("A", "2");
        TPorostniSkupina *psk = m.skupina(*stand, "1", 1.0);
        TEtaz *storey = m.etaz(*psk, "1", 30, 1.0);
        const VysledekOperace r = m.spust(op.jmeno);
        EXPECT_TRUE(r.uspech) << r.chyba.toStdString();
        // An operation removing stands that hold nothing frees the bare one.
        const std::vector<TPorost *> stands =
            ChildrenOf<TPorost>(ChildAt<TDilec>(m.odd->ExistujiciDilecMN(), 0)->ExistujiciPorostMN());
        // The operation may have freed the bare stand, so its pointer is looked up among the live
        // stands before anything is read through it. The null group set then shows that the walk
        // looked for children without creating a set.
        if (std::find(stands.begin(), stands.end(), bare) != stands.end()) {
            EXPECT_EQ(bare->ExistujiciPorostniSkupinaMN(), nullptr);
        }
        // An operation removing storeys without fellings frees this one; one
        // giving empty sets a blank row leaves a set, but never an empty one.
        const auto noEmptySet = [](const TLesniMnozina *set) { return !set || set->GetCount() > 0; };
        // The storey's sets are checked on the condition that psk is still the stand's one live
        // group.
        if (ChildrenOf<TPorostniSkupina>(stand->ExistujiciPorostniSkupinaMN()) == std::vector{psk}) {
            EXPECT_TRUE(noEmptySet(storey->ExistujiciDrevinaMN()));
            EXPECT_TRUE(noEmptySet(storey->ExistujiciZalesneniMN()));
        }
    }
}

TEST(ProchazeniOddeleni, ACompartmentWithoutSubCompartmentsIsLeftAlone)
{
    MaleOddeleni m;
    const Snimek before = Vyfot(*m.odd);
    // One compartment goes through the operations in turn and is compared once at the end.
    // Operations with a filter are run here as well, unlike in the test above.
    for (const OperaceOddeleni &op : TabulkaOperaci()) {
        if (std::any_of(op.parametry.begin(), op.parametry.end(), [](const ParametrOperace &p) { return !JeVystup(p.typ); }))
            continue;
        const VysledekOperace r = m.spust(op.jmeno);
        EXPECT_TRUE(r.uspech) << op.jmeno.toStdString();
        // An arrow marks a changed value; protocol lines without one are allowed.
        EXPECT_TRUE(r.protokol.filter(QStringLiteral("→")).isEmpty()) << op.jmeno.toStdString();
    }
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
}

} // namespace
