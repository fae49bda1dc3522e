// Owners' properties: merging by owner kind and code, the long name and
// postal code, stand lists of the property and of its managers, parcels,
// transformations and the designation checker.

#include "PlanTestSupport.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class Owners : public ::testing::Test {
protected:
    void SetUp() override { EnsurePlanClasses(); }
    port::ScriptedHost host;
};

// Returns a raw pointer that the caller owns until a list takes it over. The tests hold it in a
// unique_ptr where the list is expected to refuse it.
Tmajetky *property(const char *kind, const char *code, const char *manager)
{
    auto *p = new Tmajetky;
    p->SetPropertyStringByName("MAJ_DRUH_C", kind);
    p->SetPropertyStringByName("MAJ_KOD_C", code);
    p->SetPropertyStringByName("OLH_C", manager);
    return p;
}

// Adds the row to the property's own list, which holds the stands the managers' lists can draw on.
// The returned pointer lets a test check that the very same row is shared.
TMajPoPorostech *standRow(Tmajetky &p, int odd, const char *dil, const char *por)
{
    auto *row = new TMajPoPorostech;
    row->FODD = odd;
    row->FDIL = QString::fromLatin1(dil);
    row->FPOR = QString::fromLatin1(por);
    p.MajPoPorostechMN()->AddElement(row);
    return row;
}

} // namespace

TEST_F(Owners, MergingByOwnerKindAndCode)
{
    TmajetkyMN list;
    EXPECT_TRUE(list.kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(property("1", "100", "13")));
    EXPECT_TRUE(list.kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(property("2", "100", "")));
    std::unique_ptr<Tmajetky> same(property(" 1 ", "100 ", "12"));
    // False means that the owner was already present: the list has merged the manager but not
    // taken the object, which stays with the caller. Kind and code are compared without the blanks
    // around them.
    EXPECT_FALSE(list.kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(same.get()));
    std::unique_ptr<Tmajetky> other(property("2", "100", "12"));
    EXPECT_FALSE(list.kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(other.get()));
    std::unique_ptr<Tmajetky> equal(property("2", "100", " 1 2"));
    EXPECT_FALSE(list.kdyzNeniMAJ_DRUH_MAJ_KODTakPridej(equal.get()));
    ASSERT_EQ(list.GetCount(), 2);
    // Two different managers, 13 and 12, become the text for several managers. For the second
    // owner the empty entry is filled with 12, and " 1 2" then counts as the same manager, so
    // nothing changes.
    EXPECT_EQ(list.NajdiMAJ_DRUH_MAJ_KOD("1", "100")->OLH_C(), "Více OLH");
    EXPECT_EQ(list.NajdiMAJ_DRUH_MAJ_KOD("2", " 100")->OLH_C(), "12");
    EXPECT_EQ(list.NajdiMAJ_DRUH_MAJ_KOD("3", "100"), nullptr);
}

TEST_F(Owners, NamesPostalCodesAndAreas)
{
    Tmajetky p;
    EXPECT_EQ(p.GetPropertyStringByName("MAJ_KOD_C"), "99999");
    EXPECT_EQ(p.GetPropertyStringByName("MAJ_DRUH_C"), "0");
    // The fresh owner's code padded with zeros to 15 places. This form is for reading: assigning
    // "7" to it leaves the code as it was.
    EXPECT_EQ(p.GetPropertyStringByName("MAJ_KOD_C0"), "000000000099999");
    p.SetPropertyStringByName("MAJ_KOD_C0", "7");
    EXPECT_EQ(p.GetPropertyStringByName("MAJ_KOD_C0"), "000000000099999");

    // 254 times x and 46 times y, so a cut made one character off would show in either half.
    const QString name = QString(300, QLatin1Char('x')).replace(254, 46, QString(46, QLatin1Char('y')));
    p.FMAJ_NAZ_C = name;
    EXPECT_EQ(p.GetPropertyStringByName("MAJ_NAZ_C1"), name.left(254));
    EXPECT_EQ(p.GetPropertyStringByName("MAJ_NAZ_C2"), name.mid(254));
    p.SetPropertyStringByName("MAJ_NAZ_C1", name.left(254));
    p.SetPropertyStringByName("MAJ_NAZ_C2", name.mid(254));
    EXPECT_EQ(p.FMAJ_NAZ_C, name);

    EXPECT_EQ(p.GetPropertyStringByName("PSC_txt_C"), "");
    // The number before the @ goes into the numeric postal code, while the text as typed is kept
    // and read back whole.
    p.SetPropertyStringByName("PSC_txt_C", "11000@x");
    EXPECT_EQ(p.GetPropertyIntByName("PSC_C"), 11000);
    EXPECT_EQ(p.GetPropertyStringByName("PSC_txt_C"), "11000@x");
    p.SetLesniPoz_C(1.234567);
    EXPECT_DOUBLE_EQ(p.LesniPoz_C(), 1.2346);
    // Another name for the manager field: what is written here is read through OLH_C.
    p.SetPropertyStringByName("ODB_SPR_C", "OLH 5");
    EXPECT_EQ(p.OLH_C(), "OLH 5");
}

TEST_F(Owners, StandListsOfThePropertyAndItsManagers)
{
    Tmajetky p;
    EXPECT_EQ(p.NamePorostu(), " ");
    TMajPoPorostech *a1 = standRow(p, 12, "A", "a");
    standRow(p, 12, "A", "b");
    standRow(p, 3, "B", "a");
    // Each item has a blank before it, and the items follow the order in which the rows were
    // added; 3Ba is not sorted to the front.
    EXPECT_EQ(p.NamePorostu(), " 12Aa 12Ab 3Ba");
    EXPECT_EQ(a1->ODD_DIL_PORtr(), "0012Aa");
    EXPECT_EQ(p.GetPropertyStringByName("NamePorostuOLH1"), "");
    // Reading the text of a manager without stands must not create a list for him, so this
    // accessor still returns null.
    EXPECT_EQ(p.ExistujiciMajPoPorostechOLHMN(1), nullptr);

    p.SetPropertyStringByName("NamePorostuOLH1", "12Aa 3Ba");
    EXPECT_EQ(p.NamePorostuOLH(1), " 12Aa 3Ba");
    EXPECT_EQ(p.MajPoPorostechOLHMN(1)->Get(0), a1); // the same row, shared
    // Leaving a stand out is refused.
    host.clear();
    // Manager 1 holds 12Aa and 3Ba, so the shorter text would drop 3Ba. The call returns false
    // with one message, and his list stays as it was.
    EXPECT_FALSE(p.SetNamePorostuOLH(1, "12Aa"));
    EXPECT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].startsWith("V porostech OLH nelze mazat"));
    // A stand taken by manager 2 leaves manager 1; a stand of nobody is reported.
    host.clear();
    // The unknown stand 9Ca is reported but does not stop the call: 12Aa is still moved and the
    // result is true.
    EXPECT_TRUE(p.SetNamePorostuOLH(2, "12Aa 9Ca"));
    EXPECT_EQ(host.messages(), QStringList{" Porost \"9Ca\" nepatří majiteli."});
    EXPECT_EQ(p.NamePorostuOLH(1), " 3Ba");
    EXPECT_EQ(p.NamePorostuOLH(2), " 12Aa");
    // The managers' lists refer to rows they do not own. After being moved between managers the
    // row still belongs to the property's list.
    EXPECT_TRUE(a1->IsMyOwner(p.MajPoPorostechMN()));
    // A malformed item changes nothing.
    host.clear();
    EXPECT_FALSE(p.SetNamePorostuOLH(3, "12ab"));
    EXPECT_TRUE(host.messages()[0].startsWith("Chyba při vkládání porostu u OLH1:\""));
    EXPECT_EQ(p.NamePorostuOLH(3), " "); // made empty when manager 2 took his stands

    // The manager of a stand: the last manager whose list holds it.
    TmajetkyMN list;
    auto *owned = property("1", "100", "hlavní");
    list.AddElement(owned);
    // Names manager 2, so that the lookup below can return his name for the stand in his list.
    owned->SetTextValue(Tmajetky::OLH2_C, "druhý");
    standRow(*owned, 5, "A", "a");
    standRow(*owned, 5, "A", "b");
    owned->SetNamePorostuOLH(2, "5Ab");
    // Stand 5Aa is in no manager's list, so the property's main manager answers for it. An unknown
    // owner gives an empty text.
    EXPECT_EQ(list.OLH_DLE_MAJ("1", "100", 5, "A", "a"), "hlavní");
    EXPECT_EQ(list.OLH_DLE_MAJ("1", "100", 5, "A", "b"), "druhý");
    EXPECT_EQ(list.OLH_DLE_MAJ("9", "100", 5, "A", "b"), "");
    Tmajetky *found = nullptr;
    EXPECT_NE(FindOwnerStandRow(&list, 5, "A", "b", &found), nullptr);
    EXPECT_EQ(found, owned);
    // A failed search also resets the output to null, so an owner left over from the previous call
    // cannot be mistaken for a hit.
    EXPECT_EQ(FindOwnerStandRow(&list, 6, "A", "2", &found), nullptr);
    EXPECT_EQ(found, nullptr);

    // Many rows read as too many.
    Tmajetky big;
    for (int i = 0; i < 101; ++i)
        standRow(big, i, "A", "a");
    EXPECT_EQ(big.NamePorostu(), "příliš mnoho");
}

TEST_F(Owners, RowsParcelsAndTransformations)
{
    TMajPoPorostechMN rows;
    auto *row = new TMajPoPorostech;
    row->FMAJ_DRUH = 1;
    row->FMAJ_KOD = "100";
    row->FODD = 12;
    row->FDIL = "A";
    row->FPOR = "1";
    row->FJP1 = 4;
    row->FKU_KOD = 600016;
    rows.AddElement(row);
    // -1 for the last two arguments leaves them out of the comparison. A given value has to agree,
    // so 5 against the row's 4 finds nothing.
    EXPECT_EQ(rows.NajdiMAJ_DRUH_MAJ_KOD_ODD_DIL_POR_JP_KU_KOD(1, "100", 12, "A", "1", -1, -1), row);
    EXPECT_EQ(rows.NajdiMAJ_DRUH_MAJ_KOD_ODD_DIL_POR_JP_KU_KOD(1, "100", 12, "A", "1", 4, 600016), row);
    EXPECT_EQ(rows.NajdiMAJ_DRUH_MAJ_KOD_ODD_DIL_POR_JP_KU_KOD(1, "100", 12, "A", "1", 5, -1), nullptr);
    // A null list is accepted and gives no row.
    EXPECT_EQ(FindStandRowByDesignation(12, "A", "1", nullptr), nullptr);

    TParcelyMN parcels;
    TParcely *p = parcels.NajdiNeboVytvorParcelu("12", "3", 2, "", "");
    // The same key returns the existing parcel and the count stays 1. Changing just the third
    // argument from 2 to 1 makes a second parcel.
    EXPECT_EQ(parcels.NajdiNeboVytvorParcelu("12", "3", 2, "", ""), p);
    EXPECT_EQ(parcels.GetCount(), 1);
    EXPECT_NE(parcels.NajdiNeboVytvorParcelu("12", "3", 1, "", ""), p);

    TTransforDleMajiteleMN transformations;
    auto *t = new TTransforDleMajitele;
    transformations.AddElement(t);
    t->FODD = 12;
    t->FDIL = "A";
    t->FPOR = "1";
    t->FMAJ_DRUH = 2;
    t->FMAJ_KOD = "7";
    // The kind of change is set by its name without regard to case and is read back in its own
    // spelling.
    t->SetPropertyStringByName("Zmena_nazev", "BYLNOVEZAVEDEN");
    // Compartment 12 is written as 10012, followed by the letter and the stand.
    EXPECT_EQ(t->GetPropertyStringByName("OddDilPor"), "10012A1");
    EXPECT_EQ(t->celeOzn(), "M_DR:2M_KD:7 por:\"12A1\" Zm:bylNoveZaveden");
    // An unknown name is reported and resets the kind to "nezmenilse"; the earlier value is not
    // kept.
    t->SetPropertyStringByName("Zmena_nazev", "jinak");
    EXPECT_EQ(host.messages(), QStringList{"Neznám typZmeny =\"jinak\""});
    EXPECT_EQ(t->Zmena_nazev(), "nezmenilse");
    QStringList memo;
    transformations.vypisSeDoMema(memo);
    EXPECT_EQ(memo, (QStringList{"pocet TTransforDleMajiteleMN =1", "0.M_DR:2M_KD:7 por:\"12A1\" Zm:nezmenilse"}));
}

TEST_F(Owners, StandDesignationsTypedByAPerson)
{
    struct Case {
        const char *item, *odd, *dil, *stand, *group, *errorStart;
    };
    // Stands are letters; a digit after the sub-compartment begins a group.
    const Case cases[] = {
        {"12Aa", "12", "A", "a", "", ""},
        {"12A1", "12", "A", "", " 1 ", ""},
        {"12A3a", "12", "A", "", " 3a", ""}, // a group alone, in its normal form
        {"12A3A", "12", "A", "", " 3a", ""},
        {"12a1", "12", "a", "", "1", "Jmeno porostu nebo porostni skupiny \"12a1\" musí být označení dílce velkým"},
        {"12", "12", "", "", "", "Jmeno porostu nebo porostni skupiny \"12\" musí obsahovat označení dílce."},
        {"Aa", "", "A", "a", "", "Jmeno porostu nebo porostni skupiny \"Aa\" musí obsahovat císlo oddělení."},
        {"12A", "12", "A", "", "", "V \"12A\" musí být jméno porostu nebo porostni skupiny."},
        {"12Abc", "12", "A", "b", "c", "V \"12Abc\" je jméno porostu \"b\" a zaroveň"},
        {"12A345", "12", "A", "", "345", "V \"12A345\" je jméno porostní skupiny  \"345\" uvedeno chybně. "},
    };
    for (const Case &c : cases) {
        const StandDesignation d = CheckStandDesignation(QString::fromUtf8(c.item));
        EXPECT_EQ(d.oddDigits, c.odd) << c.item;
        EXPECT_EQ(d.dil, c.dil) << c.item;
        EXPECT_EQ(d.stand, c.stand) << c.item;
        EXPECT_EQ(d.group, c.group) << c.item;
        if (*c.errorStart) {
            EXPECT_TRUE(d.error.startsWith(QString::fromUtf8(c.errorStart))) << c.item << ": " << d.error.toStdString();
        }
        // Checked in both directions: a case without an expected text must give no error, and a
        // case with one must give some.
        EXPECT_EQ(d.error.isEmpty(), *c.errorStart == 0) << c.item;
    }
}
