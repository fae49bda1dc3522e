// The cadastral model's own rules: designations read and written, the kind
// of a parcel number both ways, sorting, a part moved between parcel
// groups, part look-ups, groups by comment, and owners and forest managers
// at each level.

#include "ParcelsTestSupport.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <string_view>
#include <tuple>

using namespace pluvo;
using namespace pluvo::test;

// The fixture adds no state of its own to ParcelTest: the tests build their models, registers and
// loose parts as locals, so nothing made in one test is carried by this class into the next.
class ParcelModelRules : public ParcelTest {};

// One part is read through every form of its designation, so the forms can be told apart. The
// signed forms keep the minus of a building parcel, the NameKN forms turn it into "st. ", and the
// Abs forms drop the sign altogether.
TEST_F(ParcelModelRules, DesignationTextsOfPartsAndTheCursor)
{
    Tgis_ParcelModel model;
    Tgis_Katastr *area = model.CreateKatastrCislo(600001);
    // The name as the cadastre writes it (the map's label): a building
    // parcel "st. 57", by part and by parcel.
    const struct {
        // The part number is written only when it says something: with one part the name is "57",
        // with two the second part reads "-12/4.2". The cursor's text differs again, as it writes
        // the subdivision even when it is zero, "57/0", and never names the part.
        int parcis, parpod, parts;
        const char *parName, *abs, *ditto, *cursor, *partName, *partKN, *parcelKN;
    } cases[] = {
        {57, 0, 1, "57", "57", "57", "57/0", "57", "57", "57"},
        {57, 3, 1, "57/3", "57/3", "../3", "57/3", "57/3", "57/3", "57/3"},
        {-57, 0, 1, "-57", "57", "57", "-57/0", "-57", "st. 57", "st. 57"},
        {-12, 4, 2, "-12/4", "12/4", "../4", "-12/4", "-12/4.2", "st. 12/4.2", "st. 12/4"},
    };
    for (const auto &c : cases) {
        // The loop keeps the last part made, so its PARCAST equals the number of parts, counting
        // from 1.
        Tgis_Parcela *parcel = area->CreateParcelaCislo(c.parcis, c.parpod, 0, nullptr);
        Tgis_ParcelaCast *part = nullptr;
        for (int i = 0; i < c.parts; ++i)
            part = parcel->CreateParCast();
        // Parcela_CisloPodlomeni reads the model's current parcel, so the cursor must be put on
        // this row's parcel first.
        model.SetActualParcela(parcel);
        EXPECT_EQ(part->ParName(), QLatin1String(c.parName));
        EXPECT_EQ(part->ParNameAbs(), QLatin1String(c.abs));
        EXPECT_EQ(part->ParNameAbsDTTO(), QLatin1String(c.ditto));
        EXPECT_EQ(model.Parcela_CisloPodlomeni(), QLatin1String(c.cursor));
        EXPECT_EQ(part->GetName(), QLatin1String(c.partName));
        EXPECT_EQ(part->PARCAST(), c.parts);
        EXPECT_EQ(part->GetPropertyStringByName(QStringLiteral("NameKN")), QLatin1String(c.partKN));
        EXPECT_EQ(parcel->GetPropertyStringByName(QStringLiteral("NameKN")), QLatin1String(c.parcelKN));
    }
    // The PK number of a part, written as a text.
    Tgis_ParcelaCast *part = area->GetParcelaCislo(57, 3, 0)->FirstPart();
    const struct {
        const char *written, *name, *ditto;
        // All rows write to the same part, so their order matters: "88" comes after "120/5" and
        // must bring the subdivision back from 5 to 0. Text that is no number reads as 0, so "x/2"
        // is kept as 0 and 2 and written back as "0/2".
        int pkcis, pkpod;
    } pk[] = {{"120/5", "120/5", "../5", 120, 5}, {"88", "88", "88", 88, 0}, {"x/2", "0/2", "../2", 0, 2}};
    for (const auto &c : pk) {
        part->SetPropertyStringByName(QStringLiteral("PKName"), QLatin1String(c.written));
        EXPECT_EQ(part->PKCIS(), c.pkcis) << c.written;
        EXPECT_EQ(part->PKPOD(), c.pkpod) << c.written;
        EXPECT_EQ(part->PKName(), QLatin1String(c.name));
        EXPECT_EQ(part->PKNameDtto(), QLatin1String(c.ditto));
    }
    // A part's name given names its parcel; a loose part reads "?".
    part->SetName(QStringLiteral(" 58/1.2 "));
    EXPECT_EQ(part->Parcela()->GetName(), QStringLiteral("58/1"));
    Tgis_ParcelaCast loose;
    EXPECT_EQ(loose.GetName(), QStringLiteral("?"));
    EXPECT_EQ(loose.ParNameAbsDTTO(), QStringLiteral("?"));
    EXPECT_EQ(loose.NameKN(), QStringLiteral("?"));
    // With no current parcel the cursor's text is empty, not "?" as for a loose part.
    model.SetActualParcela(nullptr);
    EXPECT_EQ(model.Parcela_CisloPodlomeni(), QString());
}

// The text has the form number/subdivision\former area. Writing it moves the parcel cursor and
// with it the group cursor, so each row checks both.
TEST_F(ParcelModelRules, ParcelDesignationWrittenToTheCursor)
{
    Tgis_ParcelModel model;
    Tgis_Katastr *area = model.CreateKatastrCislo(5);
    Tgis_SkupinaParcel *group = area->CreateSkupinaParcelCislo(2);
    Tgis_Parcela *p123 = addParcel(area, group, 123, 0);
    // Of the three parcels, this one alone is given a former area, which lets the rows below tell
    // a matching one, a wrong one and one left out.
    p123->SetKATUZE_KOD_PUV(456);
    Tgis_Parcela *p1234 = addParcel(area, group, 123, 4);
    Tgis_Parcela *zero = addParcel(area, nullptr, 0, 0);
    const struct {
        const char *text;
        Tgis_Parcela *found;
        Tgis_SkupinaParcel *group;
    } cases[] = {
        {"123/4", p1234, group},     {"123/0\\456", p123, group}, {"123/0\\457", nullptr, nullptr},
        {"123", p123, group},        {"/", zero, nullptr},        {"123/x\\456", p123, group},
        // No whole parcel number: nothing is found, not parcel 0.
        {"123\\456", nullptr, group}, {"abc/4", nullptr, group},
    };
    for (const auto &c : cases) {
        // Every row starts from the same area and group, so the group found afterwards shows what
        // the text itself changed.
        model.SetActualKatastr(area);
        model.SetActualSkupinaParcel(group);
        model.SetPropertyStringByName(QStringLiteral("Parcela_CisloPodlomeni"), QLatin1String(c.text));
        EXPECT_EQ(model.ActualParcela(), c.found) << c.text;
        EXPECT_EQ(model.ActualSkupinaParcel(), c.group) << c.text;
    }
    // With AutoCreate a new parcel is made, but never for a number that is
    // no number.
    model.SetAutoCreate(true);
    // The count is taken before the unreadable text, so that it proves both that nothing was made
    // for it and that exactly one parcel was made for the readable one.
    const int before = area->Parcely()->GetCount();
    model.SetPropertyStringByName(QStringLiteral("Parcela_CisloPodlomeni"), QStringLiteral("123\\456"));
    EXPECT_EQ(model.ActualParcela(), nullptr);
    EXPECT_EQ(area->Parcely()->GetCount(), before);
    // The text is split into number 77, subdivision 1 and former area 9, and the new parcel takes
    // the former area along with its number.
    model.SetPropertyStringByName(QStringLiteral("Parcela_CisloPodlomeni"), QStringLiteral("77/1\\9"));
    ASSERT_NE(model.ActualParcela(), nullptr);
    EXPECT_EQ(model.ActualParcela()->KATUZE_KOD_PUV(), 9);
    EXPECT_EQ(area->Parcely()->GetCount(), before + 1);
    // Any former area: stored as none, found again with any.
    Tgis_Parcela *made = model.CreateParcelaCislo(90, 0, -1);
    EXPECT_EQ(made->KATUZE_KOD_PUV(), 0);
    // The cursor is cleared first, so the answer comes from a search of the area and not from the
    // parcel just made current.
    model.SetActualParcela(nullptr);
    EXPECT_EQ(model.GetParcelaCislo(90, 0, -1), made);
    EXPECT_EQ(group->GetParcelaCislo(123, 0, -1), nullptr) << "a group matches the former area exactly";
    EXPECT_EQ(group->GetParcelaCislo(123, 0, 456), p123);
}

// PAR_SKU_KN is not a plain stored number. A parcel works it out from its sign and PK flag, a part
// also from its NEP and GP flags and PK number, and writing a code changes those sources.
TEST_F(ParcelModelRules, KindOfParcelNumberBothWays)
{
    // Parcel: the sign of the number and PK.
    const struct {
        int parcis;
        bool pk;
        // Zero counts as not negative, so parcel 0 gets code 2 like a land parcel.
        int code;
    } parcels[] = {{-5, false, 1}, {5, false, 2}, {0, false, 2}, {-5, true, 4}, {5, true, 5}};
    for (const auto &c : parcels) {
        Tgis_Parcela parcel;
        parcel.SetCislo(c.parcis);
        parcel.SetPK(c.pk);
        EXPECT_EQ(parcel.PAR_SKU_KN(), c.code) << c.parcis << c.pk;
    }
    const struct {
        int written;
        int parcis;
        // A parcel knows only four states, so several codes fall together: 3, 5 and 7 all leave 5
        // with PK, and 4 and 6 leave -5 with PK. Going by the table above, a parcel given code 3
        // therefore reads back as 5.
        bool pk;
    } writes[] = {{1, -5, false}, {2, 5, false}, {3, 5, true}, {4, -5, true}, {5, 5, true}, {6, -5, true}, {7, 5, true}};
    for (const auto &c : writes) {
        Tgis_Parcela parcel;
        // The start is a negative PK parcel, so codes 1 and 2 must clear PK, and the codes for
        // positive numbers must turn the sign round.
        parcel.SetCislo(-5);
        parcel.SetPK(true);
        parcel.SetPropertyStringByName(QStringLiteral("PAR_SKU_KN"), QString::number(c.written));
        EXPECT_EQ(parcel.PARCIS(), c.parcis) << c.written;
        EXPECT_EQ(parcel.PK(), c.pk) << c.written;
    }
    // Part: NEP first, then GP, then a PK number.
    const struct {
        bool nep, gp;
        // The first row sets everything at once and NEP still wins with 3. In the second, GP beats
        // PK number 9 and gives 6, or 7 when the parcel's number is positive. Without either flag,
        // a PK number gives 4 or 5 and none gives 1 or 2, again by the sign.
        int pkcis, parcis, code;
    } parts[] = {{true, true, 9, -1, 3}, {false, true, 9, -1, 6}, {false, true, 0, 1, 7}, {false, false, 9, -1, 4},
                 {false, false, 9, 1, 5}, {false, false, 0, -1, 1}, {false, false, 0, 1, 2}};
    for (const auto &c : parts) {
        Tgis_Parcela parcel;
        parcel.SetCislo(c.parcis);
        Tgis_ParcelaCast *part = parcel.CreateParCast();
        part->SetNEP(c.nep);
        part->SetGP(c.gp);
        part->SetPKCIS(c.pkcis);
        EXPECT_EQ(part->PAR_SKU_KN(), c.code) << c.nep << c.gp << c.pkcis << c.parcis;
    }
    // Code 3 sets NEP and makes the parcel a positive PK parcel; NEP stays.
    Tgis_Parcela parcel;
    parcel.SetCislo(-8);
    Tgis_ParcelaCast *part = parcel.CreateParCast();
    // GP is set beforehand to show that code 3 clears it, while -8 becomes 8.
    part->SetGP(true);
    part->SetPropertyStringByName(QStringLiteral("PAR_SKU_KN"), QStringLiteral("3"));
    EXPECT_TRUE(part->NEP());
    EXPECT_FALSE(part->GP());
    EXPECT_EQ(parcel.PARCIS(), 8);
    EXPECT_TRUE(parcel.PK());
    EXPECT_EQ(part->PAR_SKU_KN(), 3);
    // Since NEP is asked first, a part that once got code 3 goes on reading as 3 until NEP is
    // cleared by its own setter.
    part->SetPAR_SKU_KN(2);
    EXPECT_TRUE(part->NEP()) << "no code clears NEP";
    // PK of a part is its PK number, whatever the parcel's flag.
    part->SetPKCIS(4);
    // The parcel's flag and the part's PK number are set against each other here, and the part
    // goes by its number.
    parcel.SetPK(false);
    EXPECT_TRUE(part->PK());
    EXPECT_EQ(part->GetPropertyStringByName(QStringLiteral("PK_Text")), QStringLiteral("ANO"));
    Tgis_ParcelaCast loose;
    // With no parcel there is no sign to read, and the part falls back to code 2.
    EXPECT_EQ(loose.PAR_SKU_KN(), 2);
}

// Sorting the model lists parcels as the cadastre does: building parcels
// first, each kind ascending by number and subdivision (not by the negative
// number a building parcel is kept by, which put st. 45 before st. 12);
// areas and groups by number, a group's parts held one by one by their
// parcels' numbers. Parcels of one number keep their order, so a look-up
// still answers the first of them; names stay the signed "-45".
TEST_F(ParcelModelRules, SortListsParcelsAsTheCadastreDoes)
{
    Tgis_ParcelModel model;
    // Areas and groups are made in descending order, 700 before 20 and 9 before 0, so the sort has
    // something to put right at those levels too.
    Tgis_Katastr *second = model.CreateKatastrCislo(700);
    Tgis_Katastr *first = model.CreateKatastrCislo(20);
    Tgis_SkupinaParcel *g9 = first->CreateSkupinaParcelCislo(9);
    Tgis_SkupinaParcel *g0 = first->CreateSkupinaParcelCislo(0);
    // As an import leaves them: building parcels descending, land parcels
    // among them.
    for (const auto &[parcis, parpod] : {std::pair{-45, 0}, {100, 3}, {-13, 2}, {-13, 1}, {7, 0}, {-12, 0}, {-2, 0},
                                         {13, 1}, {-1, 0}, {2, 0}})
        addParcel(first, g9, parcis, parpod);
    Tgis_Parcela *seven = first->GetParcelaCislo(7, 0, -1);
    // The former area 456 makes this a parcel of its own beside the first 7. The two have equal
    // sort keys, which is what shows whether the sort keeps the order of equals.
    Tgis_Parcela *sevenOfAnotherArea = first->CreateParcelaCislo(7, 0, 456, g9);
    ASSERT_NE(seven, sevenOfAnotherArea);
    // These parcels belong to no area and no group; just their parts are put in the group one by
    // one, so the sort of a group's parts has to reach each parcel through its part.
    std::vector<Tgis_Parcela *> loose;
    for (int parcis : {3, -45, -12}) {
        loose.push_back(new Tgis_Parcela);
        loose.back()->SetCislo(parcis);
        g0->SetNextParCast(loose.back()->CreateParCast());
    }
    auto *orphan = new Tgis_ParcelaCast;
    g0->SetNextParCast(orphan);
    // The chosen property of each child is joined into one line, so a single comparison checks the
    // order and the texts. The std::string result prints readably when a test fails.
    const auto texts = [](const TEntity *e, const char *property) {
        QStringList out;
        for (TElement *c : e->Children())
            out << c->GetPropertyStringByName(QString::fromLatin1(property));
        return out.join(QLatin1Char(' ')).toStdString();
    };
    const char *listed = "st. 1 st. 2 st. 12 st. 13/1 st. 13/2 st. 45 2 7 7 13/1 100/3";
    QStringList byHelper;
    // AsListed gives the cadastre's order while the area's own list still stands as it was filled.
    for (Tgis_Parcela *p : Tgis_Parcela::AsListed(first->Parcely()))
        byHelper << p->Designation();
    EXPECT_EQ(byHelper.join(QLatin1Char(' ')).toStdString(), listed) << "listed so before any sort";

    // Writing the property starts the sort whatever the text says: "0" does not switch it off.
    model.SetPropertyStringByName(QStringLiteral("Sort"), QStringLiteral("0"));
    EXPECT_EQ(texts(&model, "Name"), "20 700");
    EXPECT_EQ(texts(first->Parcely(), "NameKN"), listed);
    EXPECT_EQ(texts(g9->Parcely(), "NameKN"), listed);
    EXPECT_EQ(texts(first->Parcely(), "Name"), "-1 -2 -12 -13/1 -13/2 -45 2 7 7 13/1 100/3");
    EXPECT_EQ(texts(first->SkupinyParcel(), "Name"), "0 9");
    EXPECT_EQ(texts(g0->ParCasti(), "NameKN"), "st. 12 st. 45 3 ?") << "a part without its parcel last";
    // Look-ups by any former area answer the first match in the list, so a sort that swapped the
    // two sevens would change this answer without any number having changed.
    EXPECT_EQ(first->GetParcelaCislo(7, 0, -1), seven);
    EXPECT_EQ(first->GetParcelaCislo(7, 0, 456), sevenOfAnotherArea);
    EXPECT_EQ(first->GetParcelaCislo(-13, 2, -1)->Designation(), QStringLiteral("st. 13/2"));
    EXPECT_EQ(second->Parcely(), nullptr) << "missing collections are passed by";
    EXPECT_TRUE(Tgis_Parcela::AsListed(nullptr).empty());
    // No area holds these parcels and the orphan has no parcel, so the test frees them itself,
    // while the model is still alive.
    for (Tgis_Parcela *p : loose)
        delete p;
    delete orphan;
}

// A designation as a list shows it or a person types it, read back.
TEST_F(ParcelModelRules, ACadastreTextIsReadBack)
{
    const struct {
        const char *text;
        bool read;
        int number, subdivision;
    } cases[] = {{"st. 45", true, -45, 0}, {"st.13/2", true, -13, 2}, {" ST. 13 / 2 ", true, -13, 2},
                 {"-45", true, -45, 0},    {"45", true, 45, 0},       {"100/3", true, 100, 3},
                 {"st. ", false, 0, 0},    {"st. x", false, 0, 0},    {"45/", false, 0, 0},
                 {"13/-2", false, 0, 0},   {"", false, 0, 0},         {"stavební 45", false, 0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The 99s are marks: a refused text must leave both outputs untouched, so callers can keep
        // their old values when the reading fails.
        int number = 99, subdivision = 99;
        // The text goes through UTF-8 because one row has a letter outside Latin-1's ASCII half.
        EXPECT_EQ(ParcelNumberKind::ReadCadastreText(QString::fromUtf8(c.text), number, subdivision), c.read);
        EXPECT_EQ(number, c.read ? c.number : 99);
        EXPECT_EQ(subdivision, c.read ? c.subdivision : 99);
    }
    // What CadastreText writes must come back as the same signed pair, for instance -13 and 2
    // through "st. 13/2".
    for (const auto &[number, subdivision] : {std::pair{-45, 0}, {-13, 2}, {7, 0}, {100, 3}}) {
        int n = 0, s = 0;
        ASSERT_TRUE(ParcelNumberKind::ReadCadastreText(ParcelNumberKind::CadastreText(number, subdivision), n, s));
        EXPECT_EQ(std::pair(n, s), std::pair(number, subdivision));
    }
    // SignedText changes the prefix alone. The former area after the backslash is carried over as
    // it stands, and a text without the prefix comes back unchanged.
    EXPECT_EQ(ParcelNumberKind::SignedText(QStringLiteral("st. 13/2\\456")), QStringLiteral("-13/2\\456"));
    EXPECT_EQ(ParcelNumberKind::SignedText(QStringLiteral(" St.45")), QStringLiteral("-45"));
    EXPECT_EQ(ParcelNumberKind::SignedText(QStringLiteral("13/2")), QStringLiteral("13/2"));
}

// The cadastre's order of parcels, which the inventories list them in:
// building parcels first, then land parcels, each kind ascending by number
// and then subdivision.
TEST_F(ParcelModelRules, TheCadastresOrderPutsBuildingParcelsFirstAscending)
{
    // Zero stands at the head of the land parcels, after the last building parcel.
    const std::pair<int, int> listed[] = {{-1, 0}, {-2, 0}, {-12, 0}, {-13, 1}, {-13, 2}, {-45, 0},
                                          {0, 0},  {1, 0},  {7, 0},   {13, 1},  {100, 3}, {515, 0}};
    // The mixing is fixed, so a failure can be repeated: the list is reversed and then turned by
    // five places, which puts parcel 0 first, -45 second and 515 in the middle.
    std::vector<std::pair<int, int>> shuffled(std::rbegin(listed), std::rend(listed));
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());
    std::stable_sort(shuffled.begin(), shuffled.end(), [](const auto &a, const auto &b) {
        return ParcelNumberKind::ListedBefore(a.first, a.second, b.first, b.second);
    });
    EXPECT_TRUE(std::equal(shuffled.begin(), shuffled.end(), std::begin(listed), std::end(listed)));
    // A comparison handed to std::stable_sort must never put an element before its equal; a "not
    // after" test here would break the sort's precondition.
    for (const auto &[number, subdivision] : listed)
        EXPECT_FALSE(ParcelNumberKind::ListedBefore(number, subdivision, number, subdivision));
    // Negating INT_MIN overflows an int, so the comparison must get its absolute value in another
    // way and still put it before parcel 0.
    EXPECT_TRUE(ParcelNumberKind::ListedBefore(INT_MIN, 0, 0, 0)) << "the lowest number has an absolute value";
    EXPECT_EQ(ParcelNumberKind::CadastreText(-13, 2), QStringLiteral("st. 13/2"));
    EXPECT_EQ(ParcelNumberKind::CadastreText(13, 0), QStringLiteral("13"));
}

// A parcel is either held whole by one group or, once its parts differ, held by none, with each
// part assigned by itself. Moving a part goes between these two states, and the test follows it
// both ways.
TEST_F(ParcelModelRules, PartMovedBetweenGroupsAndReunited)
{
    Tgis_ParcelModel model;
    Tgis_Katastr *area = model.CreateKatastrCislo(1);
    Tgis_SkupinaParcel *a = area->CreateSkupinaParcelCislo(1);
    Tgis_SkupinaParcel *b = area->CreateSkupinaParcelCislo(2);
    Tgis_Parcela *single = addParcel(area, a, 10);
    Tgis_ParcelaCast *only = single->CreateParCast();
    // The part is the whole parcel here, so the parcel itself changes group and no single part is
    // entered in b.
    only->SetSkupinaParcel(b);
    EXPECT_EQ(single->SkupinaParcel(), b) << "a one-part parcel moves whole";
    EXPECT_TRUE(b->NoParcast());
    EXPECT_TRUE(a->NoParcela());

    Tgis_Parcela *parcel = addParcel(area, a, 20);
    Tgis_ParcelaCast *first = parcel->CreateParCast();
    Tgis_ParcelaCast *second = parcel->CreateParCast();
    EXPECT_EQ(first->SkupinaParcel(), a);
    // Parcel 20 has two parts, so moving one splits it. The part left behind must then get its own
    // entry in group a, or it would lose its group together with the parcel.
    first->SetSkupinaParcel(b);
    EXPECT_EQ(parcel->SkupinaParcel(), nullptr) << "split parcels leave their group";
    EXPECT_EQ(first->SkupinaParcel(), b);
    EXPECT_EQ(second->SkupinaParcel(), a) << "the other part stays in the parcel's group one by one";
    EXPECT_EQ(first->SKUPAR_CIS(), 2);
    EXPECT_EQ(second->SKUPAR_CIS(), 1);
    // -1 says that the parcel has no group of its own; its parts still answer 2 and 1.
    EXPECT_EQ(parcel->SKUPAR_CIS(), -1);
    // The last part joining the other makes the parcel whole again, and the single entries have to
    // go, or the group would hold the parts twice.
    second->SetSkupinaParcel(b);
    EXPECT_EQ(parcel->SkupinaParcel(), b) << "all parts in one group: the parcel is whole there";
    EXPECT_TRUE(a->NoParcast());
    EXPECT_TRUE(b->NoParcast());
    // PCSkupinaParcel is the part's own assignment, empty again now that its group comes through
    // the parcel.
    EXPECT_EQ(first->PCSkupinaParcel(), nullptr);
    // The two are parcels 10 and 20.
    EXPECT_EQ(b->Parcely()->GetCount(), 2);
    // A part moved to another parcel.
    first->SetParcela(single);
    EXPECT_EQ(parcel->PartCount(), 1);
    EXPECT_EQ(single->PartCount(), 2);
    // The part gets its number anew from its new parcel: it was the first of 20 and is the second
    // of 10.
    EXPECT_EQ(first->GetName(), QStringLiteral("10.2"));
}

// The look-ups with Get search and may answer null; those with Create search first and make a part
// when none fits.
TEST_F(ParcelModelRules, PartLookUpsAndGroupsByComment)
{
    Tgis_Parcela parcel;
    const struct {
        int pkcis, pkpod, dil;
        bool gp;
    } parts[] = {{5, 1, 1, false}, {5, 1, 2, true}, {5, 1, 3, false}, {6, 0, 1, false}};
    std::vector<Tgis_ParcelaCast *> made;
    for (const auto &p : parts) {
        Tgis_ParcelaCast *c = parcel.CreateParCast();
        c->SetPKCIS(p.pkcis);
        c->SetPKPOD(p.pkpod);
        c->SetPK_Dil(p.dil);
        c->SetGP(p.gp);
        made.push_back(c);
    }
    // The last two arguments are the GP value and whether it is compared at all. With (true,
    // false) GP is ignored and the first 5/1 answers, though its GP is false; (true, true) passes
    // on to the second, and (false, true) from there skips the second and finds the third.
    EXPECT_EQ(parcel.GetParcastPKCislo(5, 1, true, false), made[0]);
    EXPECT_EQ(parcel.GetParcastPKCislo(5, 1, true, true), made[1]);
    EXPECT_EQ(parcel.GetNextParcastPKCislo(made[0], 5, 1, false, true), made[2]);
    EXPECT_EQ(parcel.GetNextParcastPKCislo(made[2], 5, 1, false, false), nullptr);
    EXPECT_EQ(parcel.GetNextParcastDil(made[3], 1, false, false), nullptr) << "after the last child";
    Tgis_ParcelaCast stranger;
    // A part that is not among the parcel's children gives no place to go on from, so the search
    // starts at the beginning.
    EXPECT_EQ(parcel.GetNextParcastDil(&stranger, 1, false, false), made[0]) << "from the first for a stranger";
    EXPECT_EQ(parcel.GetParcastPKCisloDil(5, 1, 3, false, false), made[2]);
    EXPECT_EQ(parcel.CreateParcastPKCislo(6, 0), made[3]);
    EXPECT_EQ(parcel.CreateParcastDil(2), made[1]) << "GP is not compared";
    // No part 5/1 has the number 9, so a fifth part is made.
    Tgis_ParcelaCast *fresh = parcel.CreateParcastPKCisloDil(5, 1, 9);
    EXPECT_EQ(fresh->PK_Dil(), 9);
    EXPECT_EQ(parcel.PartCount(), 5);
    // This is the one part with a geometry; the others must be passed over by the search for a
    // point.
    made[1]->SetGeometry(squareArea(0, 0, 10, 10));
    EXPECT_EQ(parcel.GetParCastByXY(5, 5), made[1]);
    EXPECT_EQ(parcel.GetParCastByXY(15, 5), nullptr);

    // The cursor's part look-ups.
    Tgis_ParcelModel model;
    Tgis_Katastr *area = model.CreateKatastrCislo(3);
    // Creating through the model also moves its cursor, so the part made next goes under parcel
    // 40.
    Tgis_Parcela *p = model.CreateParcelaCislo(40, 0, 0);
    Tgis_ParcelaCast *c = model.CreateParCastPKCislo(7, 2);
    EXPECT_EQ(p->FirstPart(), c);
    // The part cursor is emptied so that the property below must really find the part.
    model.SetActualParCast(nullptr);
    model.SetPropertyStringByName(QStringLiteral("ParCastPK_CisloPodlomeni"), QStringLiteral("7/2"));
    EXPECT_EQ(model.ActualParCast(), c);
    EXPECT_EQ(model.ParCastPK_CisloPodlomeni(), QStringLiteral("7/2"));
    // A text without a slash asks for subdivision 0. The part is 7/2, so nothing fits and the
    // cursor is cleared.
    model.SetPropertyStringByName(QStringLiteral("ParCastPK_CisloPodlomeni"), QStringLiteral("7"));
    EXPECT_EQ(model.ActualParCast(), nullptr);

    // Groups by comment: "0" and empty mean group 0; new ones numbered by
    // their place.
    EXPECT_EQ(area->GetSkupinaParcelComment(QString()), nullptr);
    Tgis_SkupinaParcel *zero = model.CreateSkupinaParcelComment(QStringLiteral("0"));
    EXPECT_EQ(zero->Cislo(), 0);
    EXPECT_EQ(model.CreateSkupinaParcelComment(QString()), zero);
    Tgis_SkupinaParcel *north = model.CreateSkupinaParcelComment(QStringLiteral("Sever"));
    // Group 0 already takes the first place, so the second group gets number 2, not 1.
    EXPECT_EQ(north->Cislo(), 2);
    EXPECT_EQ(north->Comment(), QStringLiteral("Sever"));
    // Comments are compared without regard to case, and the group keeps the spelling it was made
    // with.
    model.SetPropertyStringByName(QStringLiteral("SkupinaParcel_Comment"), QStringLiteral("SEVER"));
    EXPECT_EQ(model.ActualSkupinaParcel(), north);
    EXPECT_EQ(model.SkupinaParcel_Comment(), QStringLiteral("Sever"));
    model.SetPropertyStringByName(QStringLiteral("SkupinaParcel_Comment"), QStringLiteral("Jih"));
    EXPECT_EQ(model.ActualSkupinaParcel(), nullptr) << "looked up, never created";
    EXPECT_EQ(area->SkupinyParcel()->GetCount(), 2);
}

// Owners are kept by the parts. A parcel or group reads its owner from its first part and writes
// to all of its parts, while an owner set on the cadastral area covers theirs without replacing
// them.
TEST_F(ParcelModelRules, OwnersAndManagersAtEachLevel)
{
    // The registers are declared before the model and so destroyed after it, which keeps the
    // records alive as long as the parts that refer to them.
    Tgis_Majitele owners;
    TGis_OLHs managers;
    Tgis_Majitel *m1 = owners.CreateMajitelCislo(QStringLiteral("105"));
    m1->SetJmeno(QStringLiteral("Obec"));
    m1->SetPrijmeni(QStringLiteral("Lhota"));
    m1->SetAdresa(QStringLiteral("Lhota 1"));
    Tgis_Majitel *m2 = owners.CreateMajitelCislo(QStringLiteral("2"));
    Tgis_Majitel *whole = owners.CreateMajitelCislo(QStringLiteral("9"));
    TGis_OLH *olh = managers.CreateOLH_ID(QStringLiteral("L7"));
    olh->SetOLH_PR_TIT(QStringLiteral("T"));

    Tgis_ParcelModel model;
    Tgis_Katastr *area = model.CreateKatastrCislo(1);
    Tgis_SkupinaParcel *group = area->CreateSkupinaParcelCislo(1);
    Tgis_Parcela *parcel = addParcel(area, group, 10);
    Tgis_ParcelaCast *c1 = parcel->CreateParCast();
    Tgis_ParcelaCast *c2 = parcel->CreateParCast();
    Tgis_ParcelaCast *c3 = parcel->CreateParCast();

    // No owner at all counts as the same owner. The comparison starts from the first part that has
    // one, so a gap before it is ignored and a gap after it is a difference.
    EXPECT_TRUE(parcel->GetSameMajitel()) << "no owner anywhere";
    c2->SetMajitel(m1);
    EXPECT_FALSE(parcel->GetSameMajitel()) << "a later part without an owner";
    c3->SetMajitel(m1);
    EXPECT_TRUE(parcel->GetSameMajitel()) << "parts before the first owned one are passed over";
    // GetSameMajitel being true does not mean that GetMajitel gives that owner: here c2 and c3
    // share m1 while c1 has none.
    EXPECT_EQ(parcel->GetMajitel(), nullptr) << "the first part's owner";
    c3->SetMajitel(m2);
    EXPECT_FALSE(parcel->GetSameMajitel());
    EXPECT_FALSE(group->GetSameMajitel());
    // Writing to the parcel gives all three parts the owner, and c3 has to leave the record of m2,
    // or that record would go on counting a part it no longer owns.
    parcel->SetMajitel(m1);
    EXPECT_TRUE(parcel->GetSameMajitel());
    EXPECT_TRUE(group->GetSameMajitel());
    EXPECT_EQ(m2->GetCount(), 0) << "the old record let the part go";
    EXPECT_EQ(m1->GetCount(), 3);
    EXPECT_EQ(group->GetPropertyStringByName(QStringLiteral("Vlastnik")), QStringLiteral("105"));
    // Kind and code are cut from the owner's number: "105" gives the first digit 1 and the rest
    // "05", with its leading zero kept because the code is a text.
    EXPECT_EQ(c1->MAJ_DRUH(), 1);
    EXPECT_EQ(c1->MAJ_KOD(), QStringLiteral("05"));
    EXPECT_EQ(c1->MAJ_Name(), QStringLiteral("Obec Lhota"));
    EXPECT_EQ(c1->MAJ_Adresa(), QStringLiteral("Lhota 1"));

    // A part assigned one by one to the group with another owner.
    Tgis_Parcela *split = addParcel(area, nullptr, 11);
    Tgis_ParcelaCast *s1 = split->CreateParCast();
    // The second part stays outside the group, so the group holds one part of this parcel and not
    // the parcel.
    split->CreateParCast();
    group->SetNextParCast(s1);
    s1->SetMajitel(m2);
    // The group compares the parts of its parcels together with those assigned one by one, and its
    // setter below reaches both.
    EXPECT_FALSE(group->GetSameMajitel());
    group->SetMajitel(m1);
    EXPECT_TRUE(group->GetSameMajitel());
    EXPECT_EQ(s1->GetMajitel(), m1);

    // The cadastral area's owner stands for every part of it.
    area->SetMajitel(whole);
    EXPECT_EQ(c1->GetMajitel(), whole);
    EXPECT_EQ(group->GetMajitel(), whole);
    EXPECT_TRUE(c1->IsKUMajitel());
    // The qualified call goes past the part's override, which asks the area first, and reads the
    // record stored on the part.
    EXPECT_EQ(c1->Tgis_KatastralElement::GetMajitel(), m1) << "the part keeps its own record";
    // Clearing the area's owner lets the parts' own records show again and must also take the area
    // off the record's count.
    area->SetMajitel(nullptr);
    EXPECT_EQ(whole->GetCount(), 0);

    // Forest managers follow the same rules.
    parcel->SetOLH(olh);
    EXPECT_EQ(c3->OLH_ID(), QStringLiteral("L7"));
    EXPECT_EQ(c1->GetPropertyStringByName(QStringLiteral("OLH_PR_TIT")), QStringLiteral("T"));
    // The first part is s1 of parcel 11, which has no manager, so the group reads empty although
    // parcel 10 in it has one.
    EXPECT_EQ(group->OLH_ID(), QString()) << "the group's first part is the one assigned to it";
    EXPECT_TRUE(parcel->GetSameOLH());
    c2->SetOLH(nullptr);
    EXPECT_FALSE(parcel->GetSameOLH()) << "a later part without a manager";
    EXPECT_FALSE(group->GetSameOLH());

    // No owner: the defaults.
    Tgis_ParcelaCast loose;
    // Without an owner the number and the code are the text "0", whereas a missing manager gives
    // an empty text.
    EXPECT_EQ(loose.Vlastnik(), QStringLiteral("0"));
    EXPECT_EQ(loose.MAJ_KOD(), QStringLiteral("0"));
    EXPECT_EQ(loose.MAJ_DRUH(), 0);
    EXPECT_EQ(loose.OLH_ID(), QString());
}

namespace {

// The area's parcel of that number as a walk of its list finds it: the
// first listed with the number, the subdivision and the former area.
Tgis_Parcela *rulesParcelByWalk(Tgis_Katastr &area, int parcis, int parpod, int formerArea)
{
    if (Tgis_KParcely *parcels = area.Parcely())
        for (TElement *e : parcels->Children())
            if (auto *p = ElementAs<Tgis_Parcela>(e); p && p->PARCIS() == parcis && p->PARPOD() == parpod &&
                                                      (formerArea < 0 || p->KATUZE_KOD_PUV() == formerArea))
                return p;
    return nullptr;
}

} // namespace

// The index of an area's parcels by number answers, after every road by
// which a parcel joins or leaves the list or gets another number, what a
// walk of the list answers; the index is kept through joins and leaves.
TEST_F(ParcelModelRules, ParcelNumberIndexFollowsEveryChangeOfTheList)
{
    const struct {
        const char *road;
        // Joins and leaves can be entered in the index as they happen. A new number or an
        // overwritten place drops it, and the next answers must still be right.
        bool indexKept; // the index survives the change
        std::function<void(Tgis_Katastr &area, Tgis_Katastr &other, Tgis_SkupinaParcel &group)> change;
    } roads[] = {
        {"created through the area", true,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &g) { a.CreateParcelaCislo(9, 1, 3, &g); }},
        {"added to the list", true,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) {
             auto *p = new Tgis_Parcela;
             // The number is set before the parcel joins the list, so this row tests the joining
             // alone and not a renumbering.
             p->SetName(QStringLiteral("2/1"));
             a.Parcely()->AddElement(p);
         }},
        {"inserted first (same number as a listed one)", true,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) {
             auto *p = new Tgis_Parcela;
             p->SetPARCIS(3);
             p->SetKATUZE_KOD_PUV(5);
             // At place 0 this parcel stands before the listed 3 of the same former area, so the
             // index must answer it first and not simply append it to its equals.
             a.Parcely()->InsertElement(0, p);
         }},
        {"moved to another area", true,
         [](Tgis_Katastr &a, Tgis_Katastr &o, Tgis_SkupinaParcel &) { a.GetParcelaCislo(2, 0, -1)->SetKatastr(&o); }},
        {"removed from the list", true,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) {
             a.Parcely()->RemoveElement(a.GetParcelaCislo(4, 0, -1));
         }},
        {"removed by index", true,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) { a.Parcely()->RemoveElementIndex(0); }},
        {"removed while removals are held back", true,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) {
             // The guard ends with the lambda, so the comparisons below run after the held
             // removals have been released.
             DeferredRemovals held(a.Parcely());
             a.Parcely()->RemoveElement(a.GetParcelaCislo(1, 0, -1));
             a.Parcely()->RemoveElement(a.GetParcelaCislo(5, 2, -1));
         }},
        {"freed by its list", true,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) {
             a.Parcely()->FreeElement(a.GetParcelaCislo(-6, 0, -1));
         }},
        {"freed while listed", true,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) { delete a.GetParcelaCislo(1, 0, -1); }},
        {"renumbered", false,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) { a.GetParcelaCislo(1, 0, -1)->SetPARCIS(7); }},
        {"given another subdivision", false,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) { a.GetParcelaCislo(5, 2, -1)->SetPARPOD(0); }},
        {"renamed through its part", false,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) {
             // The name is given to the part but changes the parcel from 4 to 8/2, so the list
             // must learn of a change made one level below it.
             a.GetParcelaCislo(4, 0, -1)->FirstPart()->SetName(QStringLiteral("8/2.1"));
         }},
        {"made a building parcel", false,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) { a.GetParcelaCislo(2, 0, -1)->SetPAR_SKU_KN(1); }},
        {"renumbered by a script's property", false,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) {
             a.GetParcelaCislo(3, 0, -1)->SetPropertyStringByName(QStringLiteral("PARCIS"), QStringLiteral("-2"));
         }},
        {"places overwritten", false,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) {
             Tgis_KParcely *list = a.Parcely();
             // Both pointers are fetched first, because after the first Put the second parcel
             // stands in two places and the first in none. Places 2 and 3 hold two parcels
             // numbered 3, so the swap changes which of them answers for any former area.
             TElement *first = list->Get(2), *second = list->Get(3);
             list->Put(2, second);
             list->Put(3, first);
         }},
        {"sorted", true, [](Tgis_Katastr &, Tgis_Katastr &, Tgis_SkupinaParcel &) {}},
        {"list freed whole", true,
         [](Tgis_Katastr &a, Tgis_Katastr &, Tgis_SkupinaParcel &) { a.Parcely()->FreeAll(); }},
    };
    for (const auto &r : roads) {
        // The road's text is also compared further down to pick the extra steps, so rewording
        // "sorted" or "list freed whole" in the table would silently skip them.
        SCOPED_TRACE(r.road);
        Tgis_ParcelModel model;
        Tgis_Katastr *area = model.CreateKatastrCislo(600001);
        Tgis_Katastr *other = model.CreateKatastrCislo(600002);
        Tgis_SkupinaParcel *group = area->CreateSkupinaParcelCislo(1);
        // Three parcels share number 3 with former areas 0, 5 and 7, the last set apart from the
        // others, so the order among equals is tested along with the numbers.
        for (const auto &[parcis, parpod, former] :
             {std::tuple{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 5}, {4, 0, 0}, {5, 2, 0}, {-6, 0, 0}, {3, 0, 7}})
            area->AddNewParcela(parcis, parpod, former, group)->CreateParCast();
        other->AddNewParcela(11, 0, 0, nullptr);
        // A look-up comes before the change so that an index is there to be kept or dropped;
        // without it the check after the change would prove nothing.
        ASSERT_EQ(area->GetParcelaCislo(3, 0, 5), rulesParcelByWalk(*area, 3, 0, 5));
        ASSERT_TRUE(area->Parcely()->NumberIndexKept());
        r.change(*area, *other, *group);
        // The table's functions are not given the model, so the sort is run here and its row has
        // an empty function.
        if (std::string_view(r.road) == "sorted")
            model.SetSort(true);
        // This is read before the look-ups below, which could index the list anew and hide that it
        // was dropped.
        EXPECT_EQ(area->Parcely()->NumberIndexKept(), r.indexKept);
        // The ranges cover the numbers used in both areas, from -6 to 11, and also some that no
        // parcel has, where both searches must answer null. Both areas are walked because a move
        // has to leave one index and enter the other.
        for (Tgis_Katastr *a : {area, other})
            for (int parcis = -6; parcis <= 11; ++parcis)
                for (int parpod : {0, 1, 2})
                    for (int former : {-1, 0, 3, 5, 7})
                        ASSERT_EQ(a->GetParcelaCislo(parcis, parpod, former),
                                  rulesParcelByWalk(*a, parcis, parpod, former))
                            << parcis << "/" << parpod << " former " << former << " in " << a->Cislo();
        // The list emptied past its owners' bookkeeping is indexed again.
        if (std::string_view(r.road) == "list freed whole") {
            Tgis_Parcela *loose = area->AddNewParcela(1, 0, 0, nullptr);
            ASSERT_EQ(area->GetParcelaCislo(1, 0, -1), loose);
            // Clear empties the list without freeing the parcel, so a stale index would still
            // answer it here, and the test has to delete it itself.
            area->Parcely()->Clear();
            EXPECT_EQ(area->GetParcelaCislo(1, 0, -1), nullptr);
            delete loose;
        }
    }
}
