// Colours and error marks of property values, the fixed colour lists of the
// levels, and the column definitions of the element grid.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/sets/SouboryMnozin.h"
#include "platform/core/elements/ElementPath.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class Vlastnosti : public ::testing::Test {
protected:
    void SetUp() override { EnsureForestClasses(); }
    void TearDown() override { NeznamaBarvaJakoNula = false; }
    port::ScriptedHost host;
};

QStringList entryNames(const TObecnyLesniPrvek &element)
{
    QStringList out;
    for (TElement *entry : element.GetVlastnostiMN()->Children())
        out << entry->GetName().mid(5);
    return out;
}

} // namespace

TEST_F(Vlastnosti, ColoursAndTheirCodes)
{
    struct Case {
        TColor colour;
        int code;
        bool blue;
        bool recomputable;
    };
    const Case cases[] = {
        {clInfoBk, 0, false, true}, {clWhite, 1, false, true},    {clYellow, 2, false, true},
        {clAqua, 5, true, false},   {clFuchsia, 42, true, false}, {cl3DLight, -1, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(KodZBarvy(c.colour), c.code);
        EXPECT_EQ(BarvaZKodu(c.code), c.colour);
        EXPECT_EQ(JeModraBarva(c.colour), c.blue);
        EXPECT_EQ(JeBarvaKPrepoctu(c.colour), c.recomputable);
    }
    EXPECT_TRUE(host.messages().isEmpty());

    const TColor red = 0x0000FF;
    EXPECT_EQ(KodZBarvy(red), -1);
    EXPECT_EQ(BarvaZKodu(3), clBlack);
    EXPECT_FALSE(JeModraBarva(red));
    EXPECT_FALSE(JeBarvaKPrepoctu(red));
    EXPECT_EQ(host.messages(), QStringList(2, QStringLiteral("To je ale divná barva políčka.")));
    NeznamaBarvaJakoNula = true;
    EXPECT_EQ(KodZBarvy(red), 0);
    EXPECT_EQ(KodZBarvy(cl3DLight), 0);
}

TEST_F(Vlastnosti, ColourOfAPropertyByNameWithoutRegardToCase)
{
    TDrevina species;
    EXPECT_EQ(species.GetBarva(QStringLiteral("ZAST")), cl3DLight);
    EXPECT_EQ(species.GetChyba(QStringLiteral("ZAST")), 0);
    species.SetBarva(QStringLiteral("ZAST"), clAqua); // no list: nothing
    EXPECT_FALSE(species.MaModrouBarvu());

    species.VlastnostiMNCreateKdyzNejsou();
    EXPECT_EQ(species.GetBarva(QStringLiteral("zast")), clInfoBk);
    species.SetBarva(QStringLiteral("zast"), clFuchsia);
    species.SetChyba(QStringLiteral("TLOUSTKA"), 17);
    EXPECT_EQ(species.GetBarva(QStringLiteral("ZAST")), clFuchsia);
    EXPECT_EQ(species.GetChyba(QStringLiteral("tloustka")), 17);
    EXPECT_EQ(species.GetBarva(QStringLiteral("NENI")), cl3DLight);
    EXPECT_TRUE(species.MaModrouBarvu());
    species.smazModrouBarvu();
    EXPECT_FALSE(species.MaModrouBarvu());
    EXPECT_EQ(species.GetBarva(QStringLiteral("ZAST")), clInfoBk);

    // Made twice: a warning, the newer list in use, the older still a child.
    species.VlastnostiMNCreateKdyzNejsou();
    EXPECT_TRUE(host.messages().isEmpty());
    TVlastnostiMN *older = species.GetVlastnostiMN();
    species.VlastnostiMNCreate();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Pozor, Vlastnosti už jsou vytvořené")});
    EXPECT_NE(species.GetVlastnostiMN(), older);
    EXPECT_GE(species.IndexOf(older), 0);

    // A list of 40 entries (searched in order, without a name index): the
    // first and the last entry, in either case.
    TPorostniSkupina group;
    group.VlastnostiMNCreate();
    group.SetBarva(QStringLiteral("mng_rezim"), clAqua);
    group.SetBarva(QStringLiteral("psk"), clYellow);
    EXPECT_EQ(group.GetBarva(QStringLiteral("MNG_REZIM")), clAqua);
    EXPECT_EQ(group.GetBarva(QStringLiteral("Psk")), clYellow);
    EXPECT_EQ(group.GetBarva(QStringLiteral("NENI")), cl3DLight);
}

TEST_F(Vlastnosti, ListFreedByOtherMeansIsDropped)
{
    TEtaz storey;
    storey.VlastnostiMNCreate();
    storey.FreeElement(storey.GetVlastnostiMN());
    EXPECT_EQ(storey.GetVlastnostiMN(), nullptr);
    EXPECT_EQ(storey.GetBarva(QStringLiteral("VEK")), cl3DLight);
}

TEST_F(Vlastnosti, FixedListsOfTheLevels)
{
    struct Case {
        TObecnyLesniPrvek *element;
        int count;
        const char *first;
        const char *last;
    };
    TPorostniSkupina group;
    TBezlesi bare;
    TJinyPozemek other;
    TOstatni rest;
    TEtaz storey;
    TDrevina species;
    TPorost stand;
    TDilec sub;
    TZalesneni afforestation;
    TPoskozeni damage;
    TKategorie1 category;
    TZvlSt status;
    const Case cases[] = {
        {&group, 40, "PSK", "MNG_REZIM"},
        {&bare, 30, "BZL", "MNG_REZIM"},
        {&other, 31, "JP", "MNG_REZIM"},
        {&rest, 26, "OST", "MNG_REZIM"},
        {&storey, 37, "ETAZ", "MZDs"},
        {&species, 24, "DR_ZKR", "RS_KLON"},
        {&stand, 19, "POR", "HOS"},
        {&sub, 1, "DIL", "DIL"},
        {&afforestation, 3, "ZAL_DR", "ZAL_P_st"},
        {&damage, 2, "POSKOZ_D", "POSKOZ_R"},
        {&category, 1, "KATEGORIE", "KATEGORIE"},
        {&status, 1, "ZVL_STATUT", "ZVL_STATUT"},
    };
    for (const Case &c : cases) {
        c.element->VlastnostiMNCreate();
        const QStringList names = entryNames(*c.element);
        EXPECT_EQ(names.size(), c.count) << c.element->ClassName().toStdString();
        EXPECT_EQ(names.front(), QString::fromLatin1(c.first));
        EXPECT_EQ(names.back(), QString::fromLatin1(c.last));
    }
    // Without a list of its own: every published data property.
    TOddeleni compartment;
    compartment.VlastnostiMNCreate();
    const auto &props = TOddeleni::staticClass().properties();
    const int first = FirstDataPropertyIndex(TOddeleni::staticClass());
    EXPECT_EQ(entryNames(compartment).size(), int(props.size()) - first);
    EXPECT_EQ(entryNames(compartment).front(), QStringLiteral("Puvodni_oznaceni"));
}

TEST_F(Vlastnosti, ColourListReadBackFromAModelFileIsFoundByName)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("barvy.zuk"));
    {
        TDrevinaMN set;
        set.SetNovyPrvek(QStringLiteral("SM"));
        auto *species = static_cast<TDrevina *>(set.AktualniPrvek());
        species->VlastnostiMNCreate();
        species->SetBarva(QStringLiteral("ZAST"), clAqua);
        set.VlastnostiMNCreate();
        set.SetBarva(QStringLiteral("PocetPrvku"), clFuchsia);
        ASSERT_TRUE(UlozDoSouboruSeZalohami(&set, path, 0));
    }
    std::unique_ptr<TElement> read(NactiElementZeSouboru(path, true));
    auto *set = dynamic_cast<TDrevinaMN *>(read.get());
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetBarva(QStringLiteral("PocetPrvku")), clFuchsia); // a set's own list
    EXPECT_EQ(set->GetPocetPrvku(), 1);
    EXPECT_TRUE(host.messages().isEmpty());
    auto *species = dynamic_cast<TDrevina *>(set->prvekDleJmena(QStringLiteral("SM")));
    ASSERT_NE(species, nullptr);
    EXPECT_EQ(species->GetBarva(QStringLiteral("ZAST")), clAqua);
    EXPECT_EQ(species->GetBarva(QStringLiteral("VYSKA")), clInfoBk);
}

TEST_F(Vlastnosti, ColouredUnitReadsBackAndWritesTheSameFileAgain)
{
    // Colour lists on every level, with every known colour: every colour
    // comes back where it was, and a unit read back and written again gives
    // the same bytes each time. (Reading makes each list's last entry its
    // current one, so the first file, written with the entry set last as
    // current, differs from the later ones in that mark only.)
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("Barvy.zuk"));
    const QString second = dir.filePath(QStringLiteral("Znovu.zuk"));
    const QString third = dir.filePath(QStringLiteral("Potreti.zuk"));
    const TColor colours[] = {clInfoBk, clWhite, clYellow, clAqua, clFuchsia, cl3DLight};
    auto colourOf = [&](int stand, int row) { return colours[(stand * 7 + row) % 6]; };
    {
        TLHC header;
        header.OddeleniMN()->SetNovyPrvek(QStringLiteral("1"));
        TDilec *sub = header.DilecVzdy();
        for (int p = 0; p < 4; ++p) {
            sub->PorostMN()->SetNovyPrvek(QString::number(p));
            TPorost *stand = sub->Porost();
            stand->VlastnostiMNCreate();
            stand->SetBarva(QStringLiteral("POR"), colourOf(p, 9));
            stand->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("1"));
            TPorostniSkupina *group = stand->PorostniSkupina();
            group->VlastnostiMNCreate();
            group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
            TEtaz *storey = group->Etaz();
            storey->VlastnostiMNCreate();
            storey->SetBarva(QStringLiteral("ETAZ"), colourOf(p, 8));
            for (int r = 0; r < 3; ++r) {
                storey->DrevinaMN()->SetNovyPrvek(QString::number(r));
                TDrevina *row = storey->Drevina();
                row->VlastnostiMNCreate();
                row->SetBarva(QStringLiteral("ZAST"), colourOf(p, r));
                row->SetBarva(QStringLiteral("DR_ZKR"), colourOf(p, r + 1));
            }
        }
        ASSERT_TRUE(UlozDoSouboruSeZalohami(header.Oddeleni(), first, 0));
    }
    std::unique_ptr<TElement> read(NactiElementZeSouboru(first, true));
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(UlozDoSouboruSeZalohami(read.get(), second, 0));
    {
        std::unique_ptr<TElement> again(NactiElementZeSouboru(second, true));
        ASSERT_NE(again, nullptr);
        ASSERT_TRUE(UlozDoSouboruSeZalohami(again.get(), third, 0));
    }
    QFile a(second);
    QFile b(third);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    auto *compartment = dynamic_cast<TOddeleni *>(read.get());
    ASSERT_NE(compartment, nullptr);
    TDilec *sub = compartment->Dilec();
    ASSERT_NE(sub, nullptr);
    for (int p = 0; p < 4; ++p) {
        sub->PorostMN()->SetJmenoAktualnihoPrvku(QString::number(p));
        TPorost *stand = sub->Porost();
        ASSERT_NE(stand, nullptr) << p;
        EXPECT_EQ(stand->GetBarva(QStringLiteral("POR")), colourOf(p, 9)) << p;
        TEtaz *storey = stand->PorostniSkupina()->Etaz();
        ASSERT_NE(storey, nullptr) << p;
        EXPECT_EQ(storey->GetBarva(QStringLiteral("ETAZ")), colourOf(p, 8)) << p;
        for (int r = 0; r < 3; ++r) {
            storey->DrevinaMN()->SetJmenoAktualnihoPrvku(QString::number(r));
            TDrevina *row = storey->Drevina();
            ASSERT_NE(row, nullptr) << p << " " << r;
            EXPECT_EQ(row->GetBarva(QStringLiteral("ZAST")), colourOf(p, r)) << p << " " << r;
            EXPECT_EQ(row->GetBarva(QStringLiteral("DR_ZKR")), colourOf(p, r + 1)) << p << " " << r;
            EXPECT_EQ(row->GetBarva(QStringLiteral("VYSKA")), clInfoBk) << p << " " << r;
        }
    }
}

TEST_F(Vlastnosti, ScriptPathReachesAColourEntryByName)
{
    TDrevinaMN set;
    set.SetNovyPrvek(QStringLiteral("SM"));
    auto *species = static_cast<TDrevina *>(set.AktualniPrvek());
    species->VlastnostiMNCreate();
    species->SetBarva(QStringLiteral("ZAST"), clFuchsia);
    const QString entry = QStringLiteral("FINDELEMENTBYCLASS(TVlastnostiMN).FINDELEMENTBYNAME(VLAS ZAST)");
    EXPECT_EQ(PathToText(species, entry + QStringLiteral(".barva_cis")), QStringLiteral("42"));
    // Written through the path, read through the element.
    AssignByPath(species, entry + QStringLiteral(".UklBarva"), QString::number(clAqua));
    EXPECT_EQ(species->GetBarva(QStringLiteral("ZAST")), clAqua);
    EXPECT_EQ(PathToText(species, entry + QStringLiteral(".barva_cis")), QStringLiteral("5"));
}

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small unit with a colour list on every level in the shapes a program
// leaves them: every known colour and an odd one, error marks (never
// stored), the current entry moved by a colour asked for and by a name
// that has no entry, the twelve nature-protection entries of the areal
// rows, a list made twice, a set's own list of all its data properties.
std::unique_ptr<TOddeleni> pinnedColouredUnit()
{
    auto compartment = std::make_unique<TOddeleni>();
    compartment->VlastnostiMNCreate();
    compartment->SetBarva(QStringLiteral("Puvodni_oznaceni"), clYellow);
    compartment->DilecMN()->SetNovyPrvek(QStringLiteral("A"));
    TDilec *sub = compartment->Dilec();
    sub->VlastnostiMNCreate();
    sub->SetBarva(QStringLiteral("DIL"), clAqua);
    const TColor colours[] = {clInfoBk, clWhite, clYellow, clAqua, clFuchsia, cl3DLight, 0x0000FF};
    for (int p = 0; p < 3; ++p) {
        sub->PorostMN()->SetNovyPrvek(QString::number(p + 1));
        TPorost *stand = sub->Porost();
        stand->VlastnostiMNCreate();
        stand->SetBarva(QStringLiteral("POR"), colours[p]);
        stand->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("1"));
        TPorostniSkupina *group = stand->PorostniSkupina();
        group->VlastnostiMNCreate();
        group->SetBarva(QStringLiteral("mng_rezim"), colours[p + 2]);
        group->SetChyba(QStringLiteral("PSK"), 7);
        if (p == 1)
            group->GetBarva(QStringLiteral("NENI")); // no entry: no current entry
        group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
        TEtaz *storey = group->Etaz();
        storey->VlastnostiMNCreate();
        if (p == 2)
            storey->VlastnostiMNCreate(); // made twice: both lists stay
        storey->SetBarva(QStringLiteral("ETAZ"), colours[p + 3]);
        for (int r = 0; r < 4; ++r) {
            storey->DrevinaMN()->SetNovyPrvek(QString::number(r));
            TDrevina *row = storey->Drevina();
            row->VlastnostiMNCreate();
            row->SetBarva(QStringLiteral("ZAST"), colours[(p + r) % 7]);
            row->SetBarva(QStringLiteral("DR_ZKR"), colours[(p + r + 4) % 7]);
            if (r == 2)
                row->GetBarva(QStringLiteral("VYSKA")); // a middle entry current
        }
        storey->DrevinaMN()->VlastnostiMNCreate();
        storey->DrevinaMN()->SetBarva(QStringLiteral("PocetPrvku"), clFuchsia);
        if (p == 0) {
            stand->BezlesiMN()->SetNovyPrvek(QStringLiteral("a"));
            TBezlesi *bare = static_cast<TBezlesi *>(stand->BezlesiMN()->AktualniPrvek());
            bare->VlastnostiMNCreate();
            bare->SetBarva(QStringLiteral("EVL_KOD"), clAqua);
        }
    }
    return compartment;
}

} // namespace

TEST_F(Vlastnosti, ColourListsKeepTheirFileFormAcrossWritesAndReads)
{
    // Two files pinned from an earlier program: the unit above as written,
    // and that file read back and written again (reading makes each list's
    // last entry current). A unit written now, a pinned file read and
    // written, and a file read back twice must give these bytes exactly.
    const QString data = QStringLiteral(VOREM_TEST_DATA);
    const QByteArray written = fileBytes(data + QStringLiteral("/barvy_zapsane.zuk"));
    const QByteArray rewritten = fileBytes(data + QStringLiteral("/barvy_prepsane.zuk"));
    ASSERT_FALSE(written.isEmpty());
    ASSERT_FALSE(rewritten.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("barvy.zuk"));
    {
        std::unique_ptr<TOddeleni> unit = pinnedColouredUnit();
        ASSERT_TRUE(UlozDoSouboruSeZalohami(unit.get(), path, 0));
        EXPECT_EQ(fileBytes(path), written) << "a unit made in memory";
        // Written twice in a row: the second save sees what the first one
        // left.
        ASSERT_TRUE(UlozDoSouboruSeZalohami(unit.get(), path, 0));
        EXPECT_EQ(fileBytes(path), written) << "the same unit saved again";
    }
    struct Case {
        const char *what;
        QString source;
        QByteArray expected;
    };
    const Case cases[] = {
        {"the pinned first file read and written", data + QStringLiteral("/barvy_zapsane.zuk"), rewritten},
        {"the pinned second file read and written", data + QStringLiteral("/barvy_prepsane.zuk"), rewritten},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TElement> read(NactiElementZeSouboru(c.source, true));
        ASSERT_NE(read, nullptr) << c.what;
        ASSERT_TRUE(UlozDoSouboruSeZalohami(read.get(), path, 0)) << c.what;
        EXPECT_EQ(fileBytes(path), c.expected) << c.what;
        ASSERT_TRUE(UlozDoSouboruSeZalohami(read.get(), path, 0)) << c.what;
        EXPECT_EQ(fileBytes(path), c.expected) << c.what << ", saved again";
    }
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Pozor, Vlastnosti už jsou vytvořené")});
}

TEST_F(Vlastnosti, EntryElementsAreMadeOnlyWhereTheListIsLookedAt)
{
    // Colour lists made, coloured, asked, saved and read back hold no entry
    // elements; a list looked at as a list (a script path, its children,
    // its current entry) makes its own and no other's, and a save puts
    // them back into values.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("barvy.zuk"));
    const int before = TVlastnosti::Zivych();
    auto made = [&] { return TVlastnosti::Zivych() - before; };
    TEtaz storey;
    storey.VlastnostiMNCreate();
    for (int r = 0; r < 10; ++r) {
        storey.DrevinaMN()->SetNovyPrvek(QString::number(r));
        TDrevina *row = storey.Drevina();
        row->VlastnostiMNCreate();
        row->SetBarva(QStringLiteral("ZAST"), clAqua);
        row->SetChyba(QStringLiteral("VYSKA"), 3);
        EXPECT_TRUE(row->MaModrouBarvu());
        EXPECT_EQ(row->GetChyba(QStringLiteral("vyska")), 3);
    }
    EXPECT_EQ(made(), 0) << "made and coloured";
    // A save writes the entries from the values: at most one stand-in
    // entry exists while it runs, however many entries there are.
    TVlastnosti::ZacniPocitatNejvice();
    ASSERT_TRUE(UlozDoSouboruSeZalohami(&storey, path, 0));
    EXPECT_EQ(made(), 0) << "after a save";
    EXPECT_LE(TVlastnosti::NejviceZivych() - before, 1) << "during a save";

    std::unique_ptr<TElement> read(NactiElementZeSouboru(path, true));
    auto *readStorey = dynamic_cast<TEtaz *>(read.get());
    ASSERT_NE(readStorey, nullptr);
    const int counted = readStorey->WholeCount();
    EXPECT_EQ(made(), 0) << "read back and counted";
    std::vector<TDrevina *> rows;
    for (TElement *e : readStorey->DrevinaMN()->Children())
        if (auto *row = dynamic_cast<TDrevina *>(e))
            rows.push_back(row);
    ASSERT_EQ(rows.size(), 10u);
    for (TDrevina *row : rows) {
        EXPECT_EQ(row->GetBarva(QStringLiteral("zast")), clAqua);
        EXPECT_EQ(row->GetBarva(QStringLiteral("VYSKA")), clInfoBk);
        EXPECT_EQ(row->GetChyba(QStringLiteral("VYSKA")), 0); // error marks are not stored
        EXPECT_TRUE(row->MaModrouBarvu());
    }
    EXPECT_EQ(readStorey->GetBarva(QStringLiteral("ETAZ")), clInfoBk);
    EXPECT_EQ(made(), 0) << "colours asked by property";

    // Looked at as lists, one at a time: the entries of that list only, in
    // their order, with the current entry the last one asked for.
    const int perRow = 24; // the entries of a species row's list
    struct Case {
        const char *what;
        std::function<void(TDrevina &)> look;
    };
    const Case cases[] = {
        {"a script path",
         [](TDrevina &row) {
             EXPECT_EQ(PathToText(&row, QStringLiteral("FINDELEMENTBYCLASS(TVlastnostiMN).FINDELEMENTBYNAME(VLAS "
                                                       "ZAST).barva_cis")),
                       QStringLiteral("5"));
         }},
        {"its children",
         [](TDrevina &row) {
             EXPECT_EQ(row.GetVlastnostiMN()->Children().front()->GetName(), QStringLiteral("VLAS DR_ZKR"));
         }},
        {"its current entry",
         [](TDrevina &row) {
             row.GetBarva(QStringLiteral("ZAST"));
             auto *entry = dynamic_cast<TVlastnosti *>(row.GetVlastnostiMN()->AktualniPrvek());
             ASSERT_NE(entry, nullptr);
             EXPECT_EQ(entry->GetName(), QStringLiteral("VLAS ZAST"));
             EXPECT_EQ(entry->UklBarva(), clAqua);
         }},
        {"its count", [](TDrevina &row) { EXPECT_EQ(row.GetVlastnostiMN()->GetPocetPrvku(), 24); }},
    };
    int looked = 0;
    for (const Case &c : cases) {
        c.look(*rows[size_t(looked)]);
        ++looked;
        EXPECT_EQ(made(), looked * perRow) << c.what;
        EXPECT_EQ(rows[size_t(looked - 1)]->GetBarva(QStringLiteral("ZAST")), clAqua) << c.what;
    }
    // A save leaves the lists as it found them: those looked at keep their
    // entries (a script may hold one), the others are values again; the
    // file is the same whether written from values or from entries.
    TVlastnostiMN *lookedAt = rows[1]->GetVlastnostiMN();
    WeakRef<TElement> kept = lookedAt->Children()[3];
    const QString again = dir.filePath(QStringLiteral("znovu.zuk"));
    TVlastnosti::ZacniPocitatNejvice();
    ASSERT_TRUE(UlozDoSouboruSeZalohami(read.get(), again, 0));
    EXPECT_EQ(made(), looked * perRow) << "after a save";
    EXPECT_LE(TVlastnosti::NejviceZivych() - before, looked * perRow + 1)
        << "during a save of lists looked at and lists kept as values";
    EXPECT_EQ(kept.get(), lookedAt->Children()[3]);
    ASSERT_TRUE(UlozDoSouboruSeZalohami(read.get(), dir.filePath(QStringLiteral("potreti.zuk")), 0));
    EXPECT_EQ(fileBytes(again), fileBytes(dir.filePath(QStringLiteral("potreti.zuk"))));
    std::unique_ptr<TElement> second(NactiElementZeSouboru(again, true));
    EXPECT_EQ(made(), looked * perRow) << "read again";
    // The lists looked at hold their entries as elements, the file they
    // were written from values; both give the same bytes.
    for (TElement *e : dynamic_cast<TEtaz *>(second.get())->DrevinaMN()->Children())
        if (auto *row = dynamic_cast<TDrevina *>(e))
            row->GetVlastnostiMN()->GetCount();
    EXPECT_EQ(made(), (looked + 10) * perRow) << "every list of the second storey looked at";
    EXPECT_EQ(static_cast<TEntity *>(second.get())->WholeCount(), counted)
        << "entries counted the same kept as values and made";
    const QString fourth = dir.filePath(QStringLiteral("poctvrte.zuk"));
    ASSERT_TRUE(UlozDoSouboruSeZalohami(second.get(), fourth, 0));
    std::unique_ptr<TElement> third(NactiElementZeSouboru(fourth, true));
    const QString fifth = dir.filePath(QStringLiteral("popate.zuk"));
    ASSERT_TRUE(UlozDoSouboruSeZalohami(third.get(), fifth, 0));
    EXPECT_EQ(fileBytes(fourth), fileBytes(fifth)) << "written from entries, then from values";
    kept.reset();
    read.reset();
    second.reset();
    third.reset();
    EXPECT_EQ(made(), 0) << "freed";
}

TEST_F(Vlastnosti, ColourListsKeptAsValuesAreWrittenWholeInTheOlderForm)
{
    // The older file form walks the marked tree element by element: a list
    // that keeps its entries as values (and so carries no marks on them)
    // writes the same bytes as the same list with its entries made, and
    // is values again afterwards.
    QTemporaryDir dir;
    const int before = TVlastnosti::Zivych();
    auto writeOld = [&](TEtaz &storey, const QString &name) {
        storey.ResetID();
        TSaver saver(dir.filePath(name));
        saver.SetInput(&storey);
        saver.DoIt();
        return fileBytes(dir.filePath(name));
    };
    auto colouredStorey = [](TEtaz &storey) {
        storey.VlastnostiMNCreate();
        storey.SetBarva(QStringLiteral("ETAZ"), clAqua);
    };
    TEtaz held;
    colouredStorey(held);
    TEtaz made;
    colouredStorey(made);
    ASSERT_GT(made.GetVlastnostiMN()->GetCount(), 0);
    const QByteArray fromValues = writeOld(held, QStringLiteral("hodnoty.zuk"));
    EXPECT_TRUE(held.GetVlastnostiMN()->DrziHodnoty());
    EXPECT_EQ(fromValues, writeOld(made, QStringLiteral("prvky.zuk")));
    EXPECT_TRUE(fromValues.contains("VLAS ETAZ"));
    EXPECT_EQ(TVlastnosti::Zivych() - before, made.GetVlastnostiMN()->GetCount());
}

TEST_F(Vlastnosti, GridColumnsOfAClass)
{
    std::unique_ptr<TVlastnostiSloupcuMN> columns(
        TVlastnostiSloupcuMN::CreatePodle(TNasobny_LongInt::staticClass()));
    const auto &props = TNasobny_LongInt::staticClass().properties();
    const int first = FirstDataPropertyIndex(TNasobny_LongInt::staticClass());
    ASSERT_EQ(columns->GetPocetPrvku(), int(props.size()) - first);
    ASSERT_EQ(columns->PocetViditelnych(), columns->GetPocetPrvku());
    for (int i = 0; i < columns->GetCount(); ++i) {
        auto *column = static_cast<TVlastnostiSloupcu *>(columns->Get(i));
        EXPECT_EQ(column->IndexVGridu(), i);
        EXPECT_EQ(column->Sirka(), 80);
        EXPECT_TRUE(column->viditelny());
        EXPECT_EQ(column->NazevProperty(), props[size_t(first + i)]->name);
        EXPECT_EQ(column->IndexPropertyVElementu(), first + i);
        EXPECT_EQ(column->PoziceTisku(), naLevo);
        EXPECT_EQ(column->GetName(), QStringLiteral("SLOUP ") + column->NazevProperty());
    }
    static_cast<TVlastnostiSloupcu *>(columns->Get(1))->Setviditelny(false);
    columns->IndexujSe();
    std::vector<int> indices;
    for (TElement *e : columns->Children())
        indices.push_back(static_cast<TVlastnostiSloupcu *>(e)->IndexVGridu());
    std::vector<int> expected;
    for (int i = 0; i < columns->GetCount(); ++i)
        expected.push_back(i == 0 ? 0 : (i == 1 ? -1 : i - 1));
    EXPECT_EQ(indices, expected);
    EXPECT_EQ(columns->PocetViditelnych(), columns->GetCount() - 1);
}

namespace {

// A compartment down to two species with colour lists at every level, in a
// world whose teardown checks every element tree.
class ColourListsInTheTree : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        EnsureForestClasses();
        header.OddeleniMN()->SetNovyPrvek(QStringLiteral("1"));
        odd = header.OddeleniMN()->Oddeleni();
        odd->SetODD(1);
        odd->DilecMN()->SetNovyPrvek(QStringLiteral("A"));
        TDilec *dil = odd->Dilec();
        dil->VlastnostiMNCreateKdyzNejsou();
        dil->PorostMN()->SetNovyPrvek(QStringLiteral("1"));
        TPorost *por = dil->Porost();
        por->VlastnostiMNCreateKdyzNejsou();
        TPorostniSkupina *group = AddGroup(*por, "1", "3K", "3K1", 2.0);
        group->VlastnostiMNCreateKdyzNejsou();
        group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
        storey = group->EtazMN()->Etaz();
        storey->VlastnostiMNCreateKdyzNejsou();
        for (const char *code : {"SM", "BK"}) {
            storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
            TDrevina *row = storey->Drevina();
            row->SetDR_ZKR(QString::fromLatin1(code));
            row->VlastnostiMNCreateKdyzNejsou();
            species.push_back(row);
        }
    }

public:
    TLHC header;
    TOddeleni *odd = nullptr;
    TEtaz *storey = nullptr;
    std::vector<TDrevina *> species;
};

} // namespace

// Whatever is done to the colour lists, the trees stay sound: every list
// holds live entries it owns, kept as values or made into elements.
TEST_F(ColourListsInTheTree, StaySoundThroughWhatChangesThem)
{
    struct Case {
        const char *name;
        std::function<void(ColourListsInTheTree &)> change;
    };
    const Case cases[] = {
        {"made and coloured by property", [](ColourListsInTheTree &t) {
             t.species[0]->SetBarva(QStringLiteral("ZAST"), clAqua);
             t.species[1]->SetChyba(QStringLiteral("TLOUSTKA"), 3);
         }},
        {"entries made as elements", [](ColourListsInTheTree &t) {
             EXPECT_NE(t.species[0]->GetVlastnostiMN()->Polozka(QStringLiteral("ZAST")), nullptr);
             EXPECT_FALSE(t.species[0]->GetVlastnostiMN()->DrziHodnoty());
         }},
        {"colours reset and put back", [](ColourListsInTheTree &t) {
             TVlastnostiMN *list = t.storey->GetVlastnostiMN();
             list->SetBarva(QStringLiteral("VEK"), clYellow);
             const std::vector<TColor> kept = list->VsechnyBarvy();
             list->dejVsechyBarvyBile();
             list->NastavVsechnyBarvy(kept);
             EXPECT_EQ(list->Barva(QStringLiteral("VEK")), clYellow);
         }},
        {"a species deleted", [](ColourListsInTheTree &t) {
             t.species[0]->SetBarva(QStringLiteral("ZAST"), clAqua);
             t.storey->DrevinaMN()->FreeElement(t.species[0]);
             t.species.erase(t.species.begin());
         }},
        {"the compartment copied", [](ColourListsInTheTree &t) {
             t.species[1]->SetBarva(QStringLiteral("ZAST"), clFuchsia);
             std::unique_ptr<TOddeleni> copy = t.odd->KopieOddeleni();
             ExpectSoundTrees();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this);
        ExpectSoundTrees();
    }
}
