// Non-stocked land, other land and other areas of the stands: sums by
// number and cadastral area, removals into the deleted sets, categories,
// cancelled protection statuses, parcel parts and the counts, each with
// the values the operation may touch and nothing else changed.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_RadkyPorostu.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Selects which set of the stand plocha() adds to and which number field it fills: FBZL, FJP or
// FOST.
enum Druh { bzl, jp, ost };

// One areal row of the stand: its number, cadastral area and areas; the
// row counts as read from a store.
TLesniPlosnyNeporostniPrvek *plocha(TPorost &por, Druh druh, int number, int ku, double area, double vymera = 0.0)
{
    TLesniPlosnyNeporostniPrvek *row = nullptr;
    const QString name = QString::number(number);
    switch (druh) {
    case bzl: {
        // The tests of the sums need several rows of one number in one stand, so a row is added
        // even when its designation is already there. The typed getter is then read at once, while
        // the new row is still the current one.
        por.BezlesiMN()->SetNovyPrvekVzdy(name);
        auto *b = por.BezlesiMN()->Bezlesi();
        b->FBZL = number;
        row = b;
        break;
    }
    case jp: {
        por.JinyPozemekMN()->SetNovyPrvekVzdy(name);
        auto *j = por.JinyPozemekMN()->JinyPozemek();
        j->FJP = number;
        row = j;
        break;
    }
    case ost: {
        por.OstatniMN()->SetNovyPrvekVzdy(name);
        auto *o = por.OstatniMN()->Ostatni();
        o->FOST = number;
        row = o;
        break;
    }
    }
    row->FKU_KOD1 = ku;
    // Both areas start from the same unrounded value, so a test can tell from their sums whether
    // an operation read the rounded getter or the stored field.
    row->FPlocha = area;
    row->FPlocha0 = area;
    row->FVymera = vymera;
    // Rows that count as stored are expected in the deleted sets after a removal, which is how the
    // tests below find them again.
    row->SetPuvodni_oznaceni(name);
    return row;
}

// Returns the rows in the order of the set and as their common base type, so one comparison checks
// identity, order and number of the rows for all three kinds.
std::vector<TLesniPlosnyNeporostniPrvek *> radky(TLesniMnozina *set)
{
    return ChildrenOf<TLesniPlosnyNeporostniPrvek>(set);
}

TEST(BezlesiAExport, EqualNonStockedRowsAreSummedPerNumberAndCadastralArea)
{
    MaleOddeleni m;
    TPorost *por = m.porost("A", "1");
    // The three rows with number 1 and area code 100 form one group. The row with code 200 shares
    // only the number and the row with number 2 only the code, so neither may be summed with them.
    auto *first = plocha(*por, bzl, 1, 100, 0.104, 0.5);
    auto *second = plocha(*por, bzl, 1, 100, 0.2, 0.25);
    auto *otherKu = plocha(*por, bzl, 1, 200, 0.3);
    auto *third = plocha(*por, bzl, 1, 100, 0.4, 0.125);
    auto *two = plocha(*por, bzl, 2, 100, 0.5);
    auto *land = plocha(*por, jp, 1, 100, 0.6);
    auto *land2 = plocha(*por, jp, 1, 100, 0.7);
    const Snimek before = Vyfot(*m.odd);
    const VysledekOperace r = m.spust(QStringLiteral("SectiBezlesiaJP"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    // The first row of each group survives and collects the others, and the survivors keep their
    // order.
    EXPECT_EQ(radky(por->ExistujiciBezlesiMN()), (std::vector<TLesniPlosnyNeporostniPrvek *>{first, otherKu, two}));
    // The deleted set holds the later duplicate first, so the order in this comparison matters.
    EXPECT_EQ(radky(por->SmazanyBezlesiMN()), (std::vector<TLesniPlosnyNeporostniPrvek *>{third, second}));
    // The areas through the getter (two decimals), the others as stored.
    EXPECT_NEAR(first->FPlocha, 0.10 + 0.40 + 0.20, 1e-9);
    // The stored values give 0.704, while the rounded 0.10 in the sum above gives 0.70. The
    // tolerance of 1e-9 keeps the two apart.
    EXPECT_NEAR(first->FPlocha0, 0.104 + 0.4 + 0.2, 1e-9);
    EXPECT_NEAR(first->FVymera, 0.875, 1e-9);
    // Other land follows the same rule within its own set. Its rows share number 1 and code 100
    // with the non-stocked rows, yet nothing is summed across the sets.
    EXPECT_EQ(radky(por->ExistujiciJinyPozemekMN()), (std::vector<TLesniPlosnyNeporostniPrvek *>{land}));
    EXPECT_NEAR(land->FPlocha, 1.3, 1e-9);
    EXPECT_EQ(radky(por->SmazanyJinyPozemekMN()), (std::vector<TLesniPlosnyNeporostniPrvek *>{land2}));
    // Only areas and set sizes changed (rows of one designation share
    // their keys in the picture, so their areas show as changed too).
    const QRegularExpression touched(QStringLiteral("\\.(Plocha0?|Vymera|(BZL|JP)_(P0?|V)|count): "));
    // The pattern starts with the dot before the property and ends with the colon after the key,
    // so a property whose name merely contains one of these words does not pass.
    for (const QString &line : RozdilHodnot(before, Vyfot(*m.odd)))
        EXPECT_TRUE(line.contains(touched)) << line.toStdString();
}

TEST(BezlesiAExport, RemovalsOfNonStockedLand)
{
    struct Case {
        const char *operation;
        int ownerKind;
        double vymera;
        bool removed;
    };
    // The limit is strict: with owner kind 1 an FVymera of 0.0011 is removed and 0.001 is kept.
    // Owner kind 0 keeps even 5.0. SmazBezlesiJPaOst looks at neither value, and the last
    // operation keeps the rows because the stand has more than other areas.
    const Case cases[] = {
        {"SmazSedaBezlesiJPaOst", 1, 0.0011, true},  {"SmazSedaBezlesiJPaOst", 1, 0.001, false},
        {"SmazSedaBezlesiJPaOst", 0, 5.0, false},    {"SmazBezlesiJPaOst", 0, 0.0, true},
        {"smazDilceaPorostzKdeJsouJenOstatni", 1, 1.0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " " + std::to_string(c.vymera));
        MaleOddeleni m;
        TPorost *por = m.porost("A", "1");
        por->FMAJ_DRUH = c.ownerKind;
        // The area is 1.0 in every row, so only FVymera and the owner kind can make the cases
        // differ. The other area has to stay last, as it is read back below as rows[2].
        std::vector<TLesniPlosnyNeporostniPrvek *> rows{plocha(*por, bzl, 1, 1, 1.0, c.vymera),
                                                       plocha(*por, jp, 1, 1, 1.0, c.vymera),
                                                       plocha(*por, ost, 1, 1, 1.0, c.vymera)};
        const VysledekOperace r = m.spust(QString::fromLatin1(c.operation));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_EQ(radky(por->ExistujiciBezlesiMN()).empty(), c.removed);
        EXPECT_EQ(radky(por->ExistujiciJinyPozemekMN()).empty(), c.removed);
        EXPECT_EQ(radky(por->ExistujiciOstatniMN()).empty(), c.removed);
        if (c.removed) {
            EXPECT_EQ(radky(por->SmazanyOstatniMN()), std::vector{rows[2]});
        }
        // filter() keeps the protocol lines containing the word, so a removal must be reported
        // once for each of the three rows and not at all when nothing goes.
        EXPECT_EQ(r.protokol.filter(QStringLiteral("odstraněno")).size(), c.removed ? 3 : 0);
    }
}

TEST(BezlesiAExport, StandsWithOnlyOtherAreasAndTheirEmptiedSubCompartments)
{
    MaleOddeleni m;
    // Four stands cover the choice: A 1 has only an other area, B 1 has non-stocked land beside
    // it, B 2 has a stand group and C 1 has nothing at all.
    TPorost *onlyOther = m.porost("A", "1");
    onlyOther->SetPuvodni_oznaceni(QStringLiteral("1"));
    auto *other = plocha(*onlyOther, ost, 1, 1, 1.0);
    TPorost *nonStocked = m.porost("B", "1");
    plocha(*nonStocked, bzl, 1, 1, 1.0);
    plocha(*nonStocked, ost, 1, 1, 1.0);
    TPorost *withGroup = m.porost("B", "2");
    m.skupina(*withGroup, "1", 1.0);
    TPorost *bare = m.porost("C", "1");
    bare->SetPuvodni_oznaceni(QStringLiteral("1"));
    // Both are looked up before the run, while they are still among the existing sub-compartments,
    // so that the deleted set can be compared by pointer afterwards.
    TDilec *a = m.odd->DilecJmenem(QStringLiteral("A"));
    TDilec *c = m.odd->DilecJmenem(QStringLiteral("C"));
    a->SetPuvodni_oznaceni(QStringLiteral("A"));
    c->SetPuvodni_oznaceni(QStringLiteral("C"));
    const VysledekOperace r = m.spust(QStringLiteral("smazDilceaPorostzKdeJsouJenOstatni"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    // A and C lose their only stand and go with it. C shows that a stand without any rows is
    // treated like one with only other areas.
    EXPECT_EQ(Designations(*m.odd->ExistujiciDilecMN()), QStringList{QStringLiteral("B")});
    EXPECT_EQ(ChildrenOf<TDilec>(m.odd->SmazanyDilecMN()), (std::vector<TDilec *>{a, c}));
    // The removal is carried out on each level: the other area lies in the deleted set of its
    // stand, and the stand in the deleted set of its sub-compartment.
    EXPECT_EQ(ChildrenOf<TPorost>(a->SmazanyPorostMN()), std::vector{onlyOther});
    EXPECT_EQ(radky(onlyOther->SmazanyOstatniMN()), std::vector{other});
    EXPECT_EQ(ChildrenOf<TPorost>(m.odd->DilecJmenem(QStringLiteral("B"))->ExistujiciPorostMN()),
              (std::vector<TPorost *>{nonStocked, withGroup}));
}

TEST(BezlesiAExport, CountOfNonStockedAndOtherLand)
{
    struct Case {
        std::vector<Druh> rows;
        int expected;
    };
    // Other areas do not count: one row of each kind gives 2, and two other areas alone give 0.
    const Case cases[] = {{{ost, ost}, 0}, {{bzl, jp, ost}, 2}, {{}, 0}, {{bzl, bzl, jp}, 3}};
    for (const Case &c : cases) {
        MaleOddeleni m;
        TPorost *por = m.porost("A", "1");
        int number = 0;
        // Each row gets a number of its own, so the count cannot depend on how equal numbers are
        // treated.
        for (Druh d : c.rows)
            plocha(*por, d, ++number, 1, 1.0);
        const Snimek before = Vyfot(*m.odd);
        const VysledekOperace r = m.spust(QStringLiteral("pocetBeslesiaJP"));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        // The count is reported only as a protocol line. The whole list is compared, so a further
        // line would fail, and a stand without rows must still report 0.
        EXPECT_EQ(r.protokol, QStringList{QStringLiteral("pocet = %1").arg(c.expected)});
        EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
    }
}

TEST(BezlesiAExport, ExportPreparation)
{
    MaleOddeleni m;
    TPorost *por = m.porost("A", "1");
    TPorost *categorised = m.porost("A", "2");
    // This stand has a category beforehand, so the default of 10 must pass it by.
    categorised->Kategorie1Mn()->SetNovaKategorieVcetnePrekryvu(QStringLiteral("32a"));
    TEtaz *etaz = m.etaz(*m.skupina(*por, "1", 1.0), "1", 40, 1.0);
    // The middle code consists of two blanks and not of an empty text, so a row counts as empty
    // even when its code has a length.
    for (const char *code : {"SM", "  ", "BK"}) {
        etaz->ZalesneniMN()->SetNovyPrvekVzdy(QString::fromLatin1(code));
        TZalesneni *row = etaz->ExistujiciZalesneniMN()->Aktualni();
        row->FZAL_DR = QString::fromLatin1(code);
        row->SetPuvodni_oznaceni(QStringLiteral("1"));
    }
    struct Status {
        const char *code;
        bool cancelled;
    };
    // The codes lie on both sides of the limits: 13 goes and 14 stays, 27 stays and 28 goes, 57
    // goes and 58 stays. 155 must stay although it contains 55, which rules out a search within
    // the text, and " 5" must go in spite of its leading blank.
    const Status statuses[] = {{"1", true},   {"13", true},  {"14", false}, {"27", false}, {"28", true},
                               {"31", true},  {"44", true},  {"46", false}, {"55", true},  {"57", true},
                               {"58", false}, {"155", false}, {" 5", true}};
    for (const Status &s : statuses) {
        por->ZvlStMn()->SetNovyPrvekVzdy(QString::fromLatin1(s.code));
        auto *row = dynamic_cast<TZvlSt *>(por->ZvlStMn()->AktualniPrvek());
        // The status is written to the field separately, so that " 5" is stored with its blank
        // whatever the set makes of the designation.
        row->FZVL_STATUT = QString::fromLatin1(s.code);
        row->SetPuvodni_oznaceni(QStringLiteral("1"));
    }
    // The operations run one after another on the same compartment and touch different sets, so
    // the results are checked together once all have finished.
    for (const char *operation : {"SmazZruseneStatutyOchPrir", "Dopln10kdeNeniKategorie", "smazprazdneZalesneni"}) {
        const VysledekOperace r = m.spust(QString::fromLatin1(operation));
        ASSERT_TRUE(r.uspech) << operation << ": " << r.chyba.toStdString();
    }
    QStringList kept, cancelled, expectedKept, expectedCancelled;
    for (TZvlSt *row : ChildrenOf<TZvlSt>(por->ExistujiciZvlStMn()))
        kept << row->FZVL_STATUT;
    for (TZvlSt *row : ChildrenOf<TZvlSt>(por->SmazanyZvlStMn()))
        cancelled << row->FZVL_STATUT;
    // The conditional picks the list that the code is appended to, so both expectations keep the
    // order of the table.
    for (const Status &s : statuses)
        (s.cancelled ? expectedCancelled : expectedKept) << QString::fromLatin1(s.code);
    EXPECT_EQ(kept, expectedKept);
    // Only the kept rows have to hold their order. The deleted set may list its rows in another
    // one, so both sides are sorted first.
    cancelled.sort();
    expectedCancelled.sort();
    EXPECT_EQ(cancelled, expectedCancelled);
    EXPECT_EQ(por->Kategorie1Mn()->KategorieVcetnePrekryvu(), QStringLiteral("10"));
    EXPECT_EQ(categorised->Kategorie1Mn()->KategorieVcetnePrekryvu(), QStringLiteral("32a"));
    QStringList afforestation;
    for (TZalesneni *row : ChildrenOf<TZalesneni>(etaz->ExistujiciZalesneniMN()))
        afforestation << row->FZAL_DR;
    EXPECT_EQ(afforestation, (QStringList{QStringLiteral("SM"), QStringLiteral("BK")}));
    EXPECT_EQ(etaz->SmazanyZalesneniMN()->GetCount(), 1);
}

TEST(BezlesiAExport, ADefaultCategoryFailingHalfWayIsUndone)
{
    MaleOddeleni m;
    m.porost("A", "1");
    TPorost *second = m.porost("A", "2");
    const Snimek before = Vyfot(*m.odd);
    // The hook throws at the second stand only, so anything already done for the first one has to
    // be taken back as well.
    const VysledekOperace r = m.spust(QStringLiteral("Dopln10kdeNeniKategorie"), {}, [&](TObecnyLesniPrvek &e) {
        if (&e == second)
            throw ChybaZapisu(QStringLiteral("vložená chyba"));
    });
    ASSERT_FALSE(r.uspech);
    // The full comparison is used, so edit marks, colours and set sizes must be back as they were
    // too, not just the values.
    EXPECT_EQ(Rozdil(before, Vyfot(*m.odd)), QStringList());
}

TEST(BezlesiAExport, ParcelPartsForGroupsNonStockedAndOtherLandOnly)
{
    MaleOddeleni m;
    TPorost *por = m.porost("A", "1");
    TPorostniSkupina *psk = m.skupina(*por, "1", 1.0);
    auto *b = plocha(*por, bzl, 1, 1, 1.0);
    auto *j = plocha(*por, jp, 1, 1, 1.0);
    auto *o = plocha(*por, ost, 1, 1, 1.0);
    VysledekOperace r = m.spust(QStringLiteral("DoplnCastParcely"));
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_EQ(psk->CastParcelyMN()->GetCount(), 1);
    EXPECT_EQ(b->CastParcelyMN()->GetCount(), 1);
    EXPECT_EQ(j->CastParcelyMN()->GetCount(), 1);
    EXPECT_EQ(o->CastParcelyMN()->GetCount(), 0) << "other areas are left out";
    // One line for each part added: the group, the non-stocked land and the other land.
    EXPECT_EQ(r.protokol.size(), 3);
    // A second run finds a part everywhere.
    r = m.spust(QStringLiteral("DoplnCastParcely"));
    EXPECT_TRUE(r.protokol.isEmpty());
    EXPECT_EQ(psk->CastParcelyMN()->GetCount(), 1);

    // A separate compartment is needed, as in the first one every eligible row has its part by now
    // and nothing would be left to fail on.
    MaleOddeleni failing;
    TPorost *stand = failing.porost("A", "1");
    plocha(*stand, bzl, 1, 1, 1.0);
    auto *last = plocha(*stand, jp, 1, 1, 1.0);
    const Snimek before = Vyfot(*failing.odd);
    // The failure is tied to the other land, so a part already added to the non-stocked row would
    // show here as a changed set size.
    r = failing.spust(QStringLiteral("DoplnCastParcely"), {}, [&](TObecnyLesniPrvek &e) {
        if (&e == last)
            throw ChybaZapisu(QStringLiteral("vložená chyba"));
    });
    ASSERT_FALSE(r.uspech);
    EXPECT_EQ(Rozdil(before, Vyfot(*failing.odd)), QStringList());
}

TEST(BezlesiAExport, MostProtectionLinesOfAPrint)
{
    MaleOddeleni m;
    TPorost *por = m.porost("A", "1");
    m.skupina(*por, "1", 1.0);
    auto *b = plocha(*por, bzl, 1, 1, 1.0);
    b->FNP_KOD = 3;
    b->FPO_KOD = 2;
    // Without at least one line to print, the comparison below could not tell a found maximum from
    // an empty result.
    ASSERT_GT(b->OCHR_PRIR_pocet_RadkuProTisk(), 0);
    VysledekOperace r = m.spust(QStringLiteral("maxOCHR_PRIR_pocet_RadkuProTisk"), {QStringLiteral("FALSE")});
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    // There is only one row with protection codes, so the maximum for the compartment is that
    // row's own count.
    EXPECT_EQ(r.protokol, QStringList{QStringLiteral("ODD 1   %1").arg(b->OCHR_PRIR_pocet_RadkuProTisk())});
    // Only the stand groups, which print no protection line here.
    r = m.spust(QStringLiteral("maxOCHR_PRIR_pocet_RadkuProTisk"), {QStringLiteral("TRUE")});
    ASSERT_TRUE(r.uspech);
    // A maximum of nothing gives no line at all, not a line with 0.
    EXPECT_TRUE(r.protokol.isEmpty()) << r.protokol.join('\n').toStdString();
}

} // namespace
