// The catalogue of units on disk: the similarity grade and the choice of
// the most similar entry, entries written to identifi.ini and read back,
// the numbering of new auxiliary-data folders, the map rectangles, the scan
// of a tree holding three kinds of source (which leaves joq.ini and the
// sources as they were), and a unit's map folder taken through its entry.

#include "forest/unit/SeznamCelku.h"
#include "forest/unit/e_LesniCelek.h"

#include "forest/model/testing/ForestTestSupport.h"
#include "forest/stores/paradox/tests/Gen97Fixture.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/tests/FstFixture.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace pluvo;

// Builds catalogue entries in memory or from hand-written ini text, passes them through matching,
// saving, reading and scanning, and compares the outcome. A set saves its entries in numbered
// folders under FAdresarPomDatu, with identifi.ini and any rectangles in Obdelni.Zuk, and a second
// set or entry reads them back to show what was stored. The scan test joins these paths: it finds
// sources through joq.ini, then saves and rereads the entries found. This function runs before
// each test and registers the coordinate classes only if they are missing, so it can be repeated
// in one process.
void ensureCatalogueClasses()
{
    test::EnsureForestClasses();
    if (!IsRegisteredClass(TRectEntity::staticClass()))
        RegisterCoordinateClasses();
    InitForestUnitModule();
}

// Filled by position in the tables below. The years of the period are texts, so "1" or "2" will do
// where a test just needs them to differ.
struct EntryValues {
    int kod;
    const char *naz;
    const char *dir;
    const char *type;
    int id;
    const char *od;
    const char *doRok;
};

// Returns an entry that nobody owns yet: the test either adds it to a set, which takes it over, or
// holds it in a unique_ptr.
TpolozkaSeznamuCelku *makeEntry(const EntryValues &v)
{
    auto *e = new TpolozkaSeznamuCelku;
    e->FLHC_KOD_Sc = v.kod;
    e->FLHC_NAZ_Sc = QString::fromUtf8(v.naz);
    e->FadresarObecnychDat_Sc = QString::fromUtf8(v.dir);
    e->FTypDatLHP_St_SC = QString::fromUtf8(v.type);
    e->FLHC_KOD_ID_Sc = v.id;
    e->FLHP_OD_Sc = QString::fromUtf8(v.od);
    e->FLHP_DO_Sc = QString::fromUtf8(v.doRok);
    return e;
}

class Catalogue : public ::testing::Test {
protected:
    void SetUp() override { ensureCatalogueClasses(); }
    port::ScriptedHost host;
};

// ------------------------------------------------------------ similarity

TEST_F(Catalogue, SimilarityGradeOfEveryCase)
{
    // The cases below are this entry with one or more values changed, so the grade expected
    // follows from the values that differ.
    const EntryValues probe{15, "Lhota", "/data/lhota", "Qob98", 7, "2010", "2019"};
    struct Case {
        const char *what;
        EntryValues entry;
        TPodobnostPolozkyCelku grade;
    };
    // With code and name equal, one difference has its own grade. Once the name or code differs,
    // the same folder and kind outrank the rest, whatever the identifier and period: 16, "Jinak",
    // 1, "1", "2" still gets that grade. An equal period counts only together with an equal kind,
    // so "only the code" ends at ShodnyLHC_KOD although its years match. The "OraIDC" entry
    // differs from the probe in kind as well, and so gets a grade for differing kinds.
    const Case cases[] = {
        {"all equal", {15, "Lhota", "/data/lhota", "Qob98", 7, "2010", "2019"}, Shodna},
        {"period differs", {15, "Lhota", "/data/lhota", "Qob98", 7, "2010", "2020"}, lisiSeLHP_OD_DO},
        {"identifier differs", {15, "Lhota", "/data/lhota", "Qob98", 8, "2010", "2019"}, LisiSeLHC_KOD_ID},
        {"identifier and period", {15, "Lhota", "/data/lhota", "Qob98", 8, "2011", "2019"},
         ShodnyAdresarATypANeniOracle},
        {"identifier and period, central database", {15, "Lhota", "/data/lhota", "OraIDC", 8, "2011", "2019"},
         LisiSeTypShodnyLHC_KOD_LHC_NAZ},
        {"folder differs", {15, "Lhota", "/data/jinde", "Qob98", 7, "2010", "2019"}, LisiSeAdresar},
        {"folder and period", {15, "Lhota", "/data/jinde", "Qob98", 7, "2000", "2019"}, LisiSeAdresarLHP_OD_DO},
        {"kind differs", {15, "Lhota", "/data/lhota", "Qob97", 7, "2010", "2019"},
         LisiSeTypShodnyLHC_KOD_LHC_NAZ_LHP_OD_DO},
        {"kind and period", {15, "Lhota", "/data/lhota", "Qob97", 7, "2010", "2009"}, LisiSeTypShodnyLHC_KOD_LHC_NAZ},
        {"name differs, same folder and kind", {15, "Jinak", "/data/lhota", "Qob98", 7, "2010", "2019"},
         ShodnyAdresarATypANeniOracle},
        {"name differs, kind same", {15, "Jinak", "/x", "Qob98", 7, "2010", "2019"}, ShodnyLHC_KODATypaLHP_OD_DO},
        {"name and period differ", {15, "Jinak", "/x", "Qob98", 7, "2010", "2018"}, ShodnyLHC_KODATyp},
        {"only the code", {15, "Jinak", "/x", "Qob97", 7, "2010", "2019"}, ShodnyLHC_KOD},
        {"code differs, same folder and kind", {16, "Lhota", "/data/lhota", "Qob98", 7, "2010", "2019"},
         ShodnyAdresarATypANeniOracle},
        {"code differs, kind same", {16, "Lhota", "/x", "Qob98", 7, "2010", "2019"}, ShodnyLHC_NAZATypaLHP_OD_DO},
        {"code and period differ", {16, "Lhota", "/x", "Qob98", 7, "1990", "2019"}, ShodnyLHC_NAZATyp},
        {"only the name", {16, "Lhota", "/x", "Qob97", 7, "2010", "2019"}, ShodnyLHC_NAZ},
        {"code and name differ, same folder and kind", {16, "Jinak", "/data/lhota", "Qob98", 1, "1", "2"},
         ShodnyAdresarATypANeniOracle},
        {"everything differs", {16, "Jinak", "/x", "Qob98", 7, "2010", "2019"}, LisiSeUplne},
    };
    std::unique_ptr<TpolozkaSeznamuCelku> b(makeEntry(probe));
    for (const Case &c : cases) {
        std::unique_ptr<TpolozkaSeznamuCelku> a(makeEntry(c.entry));
        EXPECT_EQ(PodobnostPolozek(*a, *b), c.grade) << c.what;
    }
    // The central database is never matched by its folder and kind alone.
    std::unique_ptr<TpolozkaSeznamuCelku> ora(makeEntry({16, "Jinak", "/data/lhota", "OraIDC", 7, "2010", "2019"}));
    std::unique_ptr<TpolozkaSeznamuCelku> oraProbe(
        makeEntry({15, "Lhota", "/data/lhota", "OraIDC", 7, "2010", "2019"}));
    // Folder, kind, identifier and period agree here and still count for nothing, while the same
    // agreement under "Qob98" gave the same-folder grade in the table.
    EXPECT_EQ(PodobnostPolozek(*ora, *oraProbe), LisiSeUplne);
}

// The search keeps the first entry of the best grade, and a completely different entry is no
// result at all. VyhovujiciPolozka, checked at the end, goes the other way and returns the last
// match.
TEST_F(Catalogue, MostSimilarEntryIsTheFirstOfTheLowestGrade)
{
    TpolozkaSeznamuCelkuMN set;
    std::unique_ptr<TpolozkaSeznamuCelku> probe(makeEntry({15, "Lhota", "/d", "Qob98", 7, "2010", "2019"}));
    // Starts at the best grade so that the check after the search in an empty set proves it was
    // overwritten with LisiSeUplne.
    TPodobnostPolozkyCelku grade = Shodna;
    EXPECT_EQ(set.PodobnaPolozka(probe.get(), grade), nullptr);
    EXPECT_EQ(grade, LisiSeUplne);

    auto *other = makeEntry({99, "Jinak", "/e", "Qob97", 1, "1", "2"});
    auto *folderA = makeEntry({15, "Lhota", "/a", "Qob98", 7, "2010", "2019"});
    auto *folderB = makeEntry({15, "Lhota", "/b", "Qob98", 7, "2010", "2019"});
    set.AddElement(other);
    EXPECT_EQ(set.PodobnaPolozka(probe.get(), grade), nullptr) << "completely different entries are no match";
    set.AddElement(folderA);
    set.AddElement(folderB);
    // Both folder entries differ from the probe in the folder alone, so their grades are equal and
    // the earlier one wins.
    EXPECT_EQ(set.PodobnaPolozka(probe.get(), grade), folderA);
    EXPECT_EQ(grade, LisiSeAdresar);

    auto *same1 = makeEntry({15, "Lhota", "/d", "Qob98", 7, "2010", "2019"});
    auto *same2 = makeEntry({15, "Lhota", "/d", "Qob98", 7, "2010", "2019"});
    set.AddElement(same1);
    set.AddElement(same2);
    // A better grade wins although it was added later; between the two equal entries the earlier
    // one is again taken.
    EXPECT_EQ(set.PodobnaPolozka(probe.get(), grade), same1);
    EXPECT_EQ(grade, Shodna);

    EXPECT_EQ(set.VyhovujiciPolozka(15, 7, QStringLiteral("/d"), QStringLiteral("2010")), same2)
        << "the last matching entry";
    // The folder is compared with regard to case here, unlike the map folders of the rectangles
    // further down.
    EXPECT_EQ(set.VyhovujiciPolozka(15, 7, QStringLiteral("/D"), QStringLiteral("2010")), nullptr);
}

// ------------------------------------------------------------ identifi.ini

TEST_F(Catalogue, EntryRoundTripsThroughIdentifiIni)
{
    QTemporaryDir dir;
    TpolozkaSeznamuCelkuMN set;
    // The parent folder; saving makes one subfolder per entry below it.
    set.FAdresarPomDatu = dir.path();
    auto *entry = makeEntry({15, "Lhota pod Lesem", "/data/lhota", "Qob98", 7, "2010", "2019"});
    entry->FAdresarMapy_SC = QStringLiteral("/data/mapa");
    entry->FAdresarVrstevnic_SC = QStringLiteral("/data/vrstevnice");
    entry->FTypMapyLHP_St_SC = QStringLiteral("Pluvo");
    // Has to be true for the two rasters added below to be stored; with false, saving leaves the
    // raster keys out.
    entry->FNasobneRastry_SC = true;
    entry->FZobrazovatRastry_SC = false;
    entry->FNacitatMapuCelLHC_SC = true;
    entry->FSouvisleZobrazeni_SC = true;
    // Differs from the 5000 that a missing file gives, as the colour differs from the default
    // white, so a value that was not written would show.
    entry->FVirtualScale_SC = 10000;
    entry->FLHC_KOD_P0110_SC = 901001;
    entry->FVychDo40_SC = Ne;
    entry->FAdresaNeniSoucastiJmena_SC = Ano;
    entry->SetColorStr_SC(QStringLiteral("žlutá"));
    entry->FOsnovy_SC = false;
    entry->FLHEvidence_SC = true;
    entry->FOdkornene_SC1 = QStringLiteral("ANO");
    for (const char *folder : {"/r/ortofoto", "/r/katastr"}) {
        auto *r = new TAdresarRastru;
        r->FadresarRastru = QString::fromLatin1(folder);
        r->FBarvaRastru = QStringLiteral("FF00");
        r->FVrstvaRastru = QStringLiteral("vrstva");
        entry->AdresarRastruMN()->AddElement(r);
    }
    set.AddElement(entry);
    ASSERT_TRUE(set.UlozAdresarePomDat());
    // The entry had no folder, so saving chose one from the code 15 and the first free number and
    // stored it in the entry. The shared folder, also unset, became the same one.
    EXPECT_EQ(entry->FAdresarPomDat_SC, dir.filePath(QStringLiteral("15_1.pom")));
    EXPECT_EQ(entry->FAdresarSpolecnychPomDat_SC, entry->FAdresarPomDat_SC);

    TpolozkaSeznamuCelkuMN again;
    again.FAdresarPomDatu = dir.path();
    again.NactizAdresaruPomDat(false);
    ASSERT_EQ(again.GetCount(), 1);
    const auto *read = ElementAs<TpolozkaSeznamuCelku>(again.Get(0));
    ASSERT_NE(read, nullptr);
    // Every stored property reads back as written.
    for (const PropInfo *p : TpolozkaSeznamuCelku::staticClass().properties()) {
        // Goes through the class's own property list, so a stored property added later is checked
        // without a change here. The comparison is of the property texts.
        if (p->storedDeclared() && p->hasGetter() && p->name != QLatin1String("Name")) {
            EXPECT_EQ(read->GetPropertyStringByName(p->name), entry->GetPropertyStringByName(p->name))
                << p->name.toStdString();
        }
    }
    EXPECT_EQ(read->ColorStr_SC(), QStringLiteral("žlutá"));
    // The getter is called on a non-const entry. The cast is allowed because the object held by
    // the set is not const itself.
    auto *rasters = const_cast<TpolozkaSeznamuCelku *>(read)->AdresarRastruMN();
    ASSERT_EQ(rasters->GetCount(), 2);
    const auto *first = ElementAs<TAdresarRastru>(rasters->Get(0));
    EXPECT_EQ(first->FadresarRastru, QStringLiteral("/r/ortofoto"));
    // Written as "FF00" and read with a "$" in front, so the colour text is put into one form on
    // the way.
    EXPECT_EQ(first->FBarvaRastru, QStringLiteral("$FF00"));
}

// Feeds the reader hand-written text, so its rules for odd or missing values are tested without
// the writer, which would not produce them.
TEST_F(Catalogue, IdentifiIniValuesReadAsTheirKinds)
{
    QTemporaryDir dir;
    // Truncates the file on each call, so keys from an earlier call cannot leak into the next
    // entry. EXPECT is used because ASSERT needs a function that returns nothing. The file is
    // closed before the entry reads it, so the text is on disk.
    const auto entryFrom = [&](const QString &lines) {
        QFile f(dir.filePath(QStringLiteral("identifi.ini")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[LHC_pomocnych_Souboru]\r\n" + lines).toUtf8());
        f.close();
        auto e = std::make_unique<TpolozkaSeznamuCelku>();
        e->FAdresarPomDat_SC = dir.path();
        e->NactizAdresarePomDat();
        return e;
    };
    // A missing file: the defaults, visible, code 0, no folders.
    {
        // The folder does not exist, which is no failure: the entry is filled with defaults, and
        // its shared folder falls back to its own.
        TpolozkaSeznamuCelku e;
        e.FAdresarPomDat_SC = dir.filePath(QStringLiteral("chybi.pom"));
        e.NactizAdresarePomDat();
        EXPECT_TRUE(e.FViditelny);
        EXPECT_EQ(e.FLHC_KOD_Sc, 0);
        EXPECT_EQ(e.FVirtualScale_SC, 5000);
        EXPECT_EQ(e.FAdresarSpolecnychPomDat_SC, e.FAdresarPomDat_SC);
        EXPECT_EQ(e.VychDo40Str_SC(), QStringLiteral("tisknout"));
        EXPECT_EQ(e.AdresaNeniSoucastiJmenaStr_SC(), QStringLiteral("podle dat"));
        EXPECT_EQ(e.ColorStr_SC(), QStringLiteral("bílá"));
        // Without a rectangle file there is no list at all, so callers must expect null and not an
        // empty list.
        EXPECT_EQ(e.ObdelnikyMN(), nullptr);
        // With no map folder the map type stays empty; the text below names a folder without a
        // type and gets "Topol".
        EXPECT_TRUE(e.FTypMapyLHP_St_SC.isEmpty());
    }
    // "ano" chooses multiple rasters (upper-cased) but not the display
    // switches (exactly "ANO").
    auto e = entryFrom(QStringLiteral("NasobneRastry=ano\r\nZobrazovatRastry=ano\r\nAdresarMapy=/m\r\n"
                                      "LHC_KOD=LHC 0042x\r\nBarva_tisku_v_sep_HK=modrá\r\n"
                                      "Ramcove_Smernice=NETISKNOUT\r\nViditelny=ne\r\n"));
    EXPECT_TRUE(e->FNasobneRastry_SC);
    EXPECT_FALSE(e->FZobrazovatRastry_SC);
    EXPECT_EQ(e->FTypMapyLHP_St_SC, QStringLiteral("Topol")) << "a map folder without map type";
    // The number is taken out of the text around it: "LHC 0042x" gives 42.
    EXPECT_EQ(e->FLHC_KOD_Sc, 42);
    EXPECT_EQ(e->ColorStr_SC(), QStringLiteral("bílá")) << "an unknown colour is white";
    EXPECT_EQ(e->FRamcSmern_SC, Ne);
    EXPECT_FALSE(e->FViditelny);
    // A raster list ends at its first empty folder key.
    e = entryFrom(QStringLiteral("AdresarRastru0=/a\r\nBarvaRastru0=$1\r\nAdresarRastru1=/b\r\nAdresarRastru2=\r\n"
                                 "AdresarRastru3=/d\r\n"));
    // Folders 0 and 1 are taken, the empty key 2 ends the list, and "/d" under key 3 is not
    // reached. The list is read although this text has no NasobneRastry key.
    EXPECT_EQ(e->AdresarRastruMN()->GetCount(), 2);
}

// Saves the same entry twice, first with multiple rasters and then without. The second save has to
// remove the keys of the first, or the next reading would bring the old list back.
TEST_F(Catalogue, SavingWithoutRasterListLeavesNoRasterKeys)
{
    QTemporaryDir dir;
    TpolozkaSeznamuCelku entry;
    entry.FAdresarPomDat_SC = dir.path();
    entry.FNasobneRastry_SC = true;
    for (const char *folder : {"/a", "/b", "/c"}) {
        auto *r = new TAdresarRastru;
        r->FadresarRastru = QString::fromLatin1(folder);
        entry.AdresarRastruMN()->AddElement(r);
    }
    ASSERT_TRUE(entry.UlozDoPomDat());
    const QString path = dir.filePath(QStringLiteral("identifi.ini"));
    // The default "chybi" tells a key that is present but empty from one that is missing. Three
    // rasters use the numbers 0 to 2, so the closing key is 3.
    EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("LHC_pomocnych_Souboru"), QStringLiteral("AdresarRastru3"),
                                       QStringLiteral("chybi")),
              QString()) << "the empty key that ends the list";
    entry.FNasobneRastry_SC = false;
    ASSERT_TRUE(entry.UlozDoPomDat());
    const QStringList keys = IniFile(path).ReadSection(QStringLiteral("LHC_pomocnych_Souboru"));
    EXPECT_FALSE(keys.contains(QStringLiteral("AdresarRastru0"))) << keys.join(QLatin1Char(',')).toStdString();
    EXPECT_FALSE(keys.contains(QStringLiteral("BarvaRastru1")));
    TpolozkaSeznamuCelku back;
    back.FAdresarPomDat_SC = dir.path();
    back.NactizAdresarePomDat();
    EXPECT_EQ(back.AdresarRastruMN()->GetCount(), 0);
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("identifi.ini")});
}

// The number is the smallest one free for the entry's own code: with 15_1.pom and 15_3.pom present
// it is 2, while 16_1.pom is passed over.
TEST_F(Catalogue, NewAuxiliaryFolderTakesTheSmallestFreeNumber)
{
    struct Case {
        const char *what;
        QStringList existing;
        const char *expected;
    };
    const Case cases[] = {
        {"none yet", {}, "15_1.pom"},
        {"1 and 2 present", {"15_1.pom", "15_2.pom"}, "15_3.pom"},
        {"a gap is filled", {"15_1.pom", "15_3.pom"}, "15_2.pom"},
        {"another unit's folders do not count", {"16_1.pom"}, "15_1.pom"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        for (const QString &name : c.existing)
            QDir(dir.path()).mkdir(name);
        TpolozkaSeznamuCelkuMN set;
        set.FAdresarPomDatu = dir.path();
        auto *entry = new TpolozkaSeznamuCelku;
        entry->FLHC_KOD_Sc = 15;
        // The parent folder is set on the set and not on the entry, so the entry has to belong to
        // the set before it can choose its own folder.
        set.AddElement(entry);
        ASSERT_TRUE(entry->UlozDoPomDatVcetneAdresare()) << c.what;
        EXPECT_EQ(entry->FAdresarPomDat_SC, dir.filePath(QString::fromLatin1(c.expected))) << c.what;
        EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(c.expected) + QStringLiteral("/identifi.ini"))));
    }
}

// Entry 2 is saved as hidden. A plain reading gives the other two; a reading that asks for hidden
// ones gives three, and entry 2 then comes back marked visible.
TEST_F(Catalogue, InvisibleEntriesAreKeptOnlyWhenAsked)
{
    QTemporaryDir dir;
    {
        TpolozkaSeznamuCelkuMN set;
        set.FAdresarPomDatu = dir.path();
        for (int kod : {1, 2, 3}) {
            auto *e = new TpolozkaSeznamuCelku;
            e->FLHC_KOD_Sc = kod;
            e->FViditelny = kod != 2;
            set.AddElement(e);
        }
        ASSERT_TRUE(set.UlozAdresarePomDat());
    }
    TpolozkaSeznamuCelkuMN set;
    set.FAdresarPomDatu = dir.path();
    set.NactizAdresaruPomDat(false);
    EXPECT_EQ(set.GetCount(), 2);
    // Reads into a set that already holds two entries. The count of 3 and not 5 shows that reading
    // replaces the contents.
    set.NactizAdresaruPomDat(true);
    ASSERT_EQ(set.GetCount(), 3);
    for (TElement *e : set.Children())
        EXPECT_TRUE(ElementAs<TpolozkaSeznamuCelku>(e)->FViditelny);
}

// ------------------------------------------------------------ rectangles

TObdelniky *rectangle(const char *mapFolder, double minX, double minY, double maxX, double maxY)
{
    // The box belongs to the new rectangle, and its four edges are set through it. The caller owns
    // the result until it is added to a set.
    auto *r = new TObdelniky;
    r->FAdresarMapy1 = QString::fromLatin1(mapFolder);
    TRectEntity *box = r->RecEnti();
    box->GetRect()->SetMinX(minX);
    box->GetRect()->SetMinY(minY);
    box->GetRect()->SetMaxX(maxX);
    box->GetRect()->SetMaxY(maxY);
    return r;
}

// Edges belong to the rectangle: a corner shared at 10, 10 is an overlap, while a left edge at
// 10.5 lies past the right edge at 10.
TEST_F(Catalogue, RectanglesOverlapWhenTheyTouch)
{
    struct Case {
        const char *what;
        double minX, minY, maxX, maxY;
        bool overlaps;
    };
    const Case cases[] = {
        {"inside", 2, 2, 3, 3, true},       {"crossing", 5, 5, 20, 20, true},   {"touching a side", 10, 0, 12, 10, true},
        {"touching a corner", 10, 10, 11, 11, true}, {"right of it", 10.5, 0, 12, 10, false},
        {"below it", 0, -5, 10, -0.1, false},
    };
    std::unique_ptr<TObdelniky> mine(rectangle("/m", 0, 0, 10, 10));
    for (const Case &c : cases) {
        std::unique_ptr<TObdelniky> other(rectangle("/o", c.minX, c.minY, c.maxX, c.maxY));
        EXPECT_EQ(mine->PrekryvaSe(other.get()), c.overlaps) << c.what;
        // Asked from both sides, because the answer must not depend on which rectangle is the one
        // called.
        EXPECT_EQ(other->PrekryvaSe(mine.get()), c.overlaps) << c.what;
    }
    // No edges are set, so it overlaps nothing from either side; a null rectangle gets the same
    // answer.
    TObdelniky empty;
    EXPECT_FALSE(mine->PrekryvaSe(&empty)) << "an empty rectangle";
    EXPECT_FALSE(empty.PrekryvaSe(mine.get()));
    EXPECT_FALSE(mine->PrekryvaSe(nullptr));
}

// A folder matches if it is the rectangle's map folder or lies below it, with upper and lower case
// treated alike.
TEST_F(Catalogue, MapFolderLiesInARectangleWhateverTheCase)
{
    TObdelnikyMN set;
    set.AddElement(rectangle("/Data/Mapa", 0, 0, 1, 1));
    // A rectangle without a map folder must match nothing. Taken as the beginning of a path, its
    // empty text would fit any folder, and the "/data" check below would fail.
    set.AddElement(rectangle("", 0, 0, 1, 1));
    EXPECT_TRUE(set.AdresarJeVObdelnikach(QStringLiteral("/data/mapa/blok1")));
    EXPECT_TRUE(set.AdresarJeVObdelnikach(QStringLiteral("/DATA/MAPA")));
    EXPECT_FALSE(set.AdresarJeVObdelnikach(QStringLiteral("/data"))) << "the parent of the map folder";
    EXPECT_FALSE(TObdelnikyMN().AdresarJeVObdelnikach(QStringLiteral("/x")));
}

// Collects the rectangles of several entries that meet an area, then saves one entry's rectangles
// and reads them back. The collected lists only refer to rectangles that stay with their entries.
TEST_F(Catalogue, OverlappingRectanglesOfEntriesAndTheirFile)
{
    QTemporaryDir dir;
    TpolozkaSeznamuCelkuMN set;
    set.FAdresarPomDatu = dir.path();
    const struct {
        int kod;
        bool continuous;
        double minX, maxX;
    } entries[] = {{1, true, 0, 10}, {2, false, 5, 15}, {3, true, 100, 110}};
    for (const auto &v : entries) {
        auto *e = new TpolozkaSeznamuCelku;
        e->FLHC_KOD_Sc = v.kod;
        e->FSouvisleZobrazeni_SC = v.continuous;
        auto *rects = new TObdelnikyMN;
        rects->SetName(QStringLiteral("TObdelnikyMN"));
        rects->AddElement(rectangle("/mapa", v.minX, 0, v.maxX, 10));
        e->SetObdelnikyMN(rects);
        set.AddElement(e);
    }
    set.AddElement(new TpolozkaSeznamuCelku); // without rectangles
    // Spans 8 to 9 across and so meets 0 to 10 and 5 to 15 but not 100 to 110. Asking for
    // continuous display alone drops entry 2 as well and leaves one.
    std::unique_ptr<TObdelniky> area(rectangle("", 8, 1, 9, 2));
    std::unique_ptr<TObdelnikyMN> all(set.PrekryvajiciSeObdelniky(area.get(), false));
    EXPECT_EQ(all->GetCount(), 2);
    std::unique_ptr<TObdelnikyMN> continuous(set.PrekryvajiciSeObdelniky(area.get(), true));
    ASSERT_EQ(continuous->GetCount(), 1);
    // A rectangle in the result still knows the entry it came from, so adding it to the list did
    // not change its owner.
    EXPECT_EQ(ElementAs<TObdelniky>(continuous->Get(0))->OwnerpolozkaSeznamuCelku(), set.Get(0));
    // Destroying the result lists must not destroy the rectangles in them; the count below would
    // show it.
    all.reset();
    continuous.reset();
    // The rectangles stay in their entries.
    auto *first = ElementAs<TpolozkaSeznamuCelku>(set.Get(0));
    ASSERT_EQ(first->ObdelnikyMN()->GetCount(), 1);

    // Saved beside the entry as Obdelni.Zuk and read back with it.
    ASSERT_TRUE(first->UlozDoPomDatVcetneAdresare());
    ASSERT_TRUE(QFile::exists(QDir(first->FAdresarSpolecnychPomDat_SC).filePath(QStringLiteral("Obdelni.Zuk"))));
    TpolozkaSeznamuCelku back;
    // Only the folder is given; the rectangles come along when the entry reads its auxiliary data.
    back.FAdresarPomDat_SC = first->FAdresarPomDat_SC;
    back.NactizAdresarePomDat();
    ASSERT_NE(back.ObdelnikyMN(), nullptr);
    ASSERT_EQ(back.ObdelnikyMN()->GetCount(), 1);
    auto *r = ElementAs<TObdelniky>(back.ObdelnikyMN()->Get(0));
    EXPECT_EQ(r->FAdresarMapy1, QStringLiteral("/mapa"));
    EXPECT_DOUBLE_EQ(r->RecEnti()->MaxX(), 10.0);
    EXPECT_TRUE(r->PrekryvaSe(area.get()));
}

// A file that cannot be read as rectangles ends like a missing one, with a null list, but the user
// is told which file it was.
TEST_F(Catalogue, DamagedRectangleFileIsNamedAndLeavesNoRectangles)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("Obdelni.Zuk")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TStringListElement\r\nsmeti\r\n");
    f.close();
    TpolozkaSeznamuCelku e;
    e.FAdresarPomDat_SC = dir.path();
    e.NactizAdresarePomDat();
    EXPECT_EQ(e.ObdelnikyMN(), nullptr);
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(f.fileName())) << host.messages().last().toStdString();
}

// ------------------------------------------------------------ the scan

// Every file below the folder with a hash of its bytes.
std::map<QString, QByteArray> treeState(const QString &root)
{
    std::map<QString, QByteArray> state;
    // Hidden files are included, so a lock or temporary file left among the sources would be
    // noticed too.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        QFile f(it.filePath());
        // A file that cannot be opened keeps an empty hash but still gets its key, so its
        // appearing or vanishing changes the result.
        QByteArray hash;
        if (f.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
        // The key is the path relative to the root, so a moved or renamed file counts as a change
        // even if its bytes are the same.
        state[QDir(root).relativeFilePath(it.filePath())] = hash;
    }
    return state;
}

// Lays out one source of each kind at different depths, scans them as joq.ini directs, and
// compares the sources and joq.ini byte for byte with their earlier state. The entries found are
// then saved and read back.
TEST_F(Catalogue, ScanMakesOneEntryPerSourceAndChangesNothing)
{
    QTemporaryDir tree;
    // Kept apart from the scanned tree, so the program's own files cannot turn up among the
    // sources.
    QTemporaryDir program;
    gen98::testing::StoreFolder store98;
    store98.create();
    gen97::testing::Store97 store97;
    store97.addCompartment(1);
    gen98::testing::copyTree(store98.source(), tree.filePath(QStringLiteral("lhp98/DATA")));
    gen98::testing::copyTree(store97.source(), tree.filePath(QStringLiteral("stare/lhp97")));
    QDir(tree.path()).mkpath(QStringLiteral("vymena/2001"));
    QFile pp(tree.filePath(QStringLiteral("vymena/2001/pp.fst")));
    ASSERT_TRUE(pp.open(QIODevice::WriteOnly));
    // One data row under its header: code 305 and name "Lhota", which the entry must carry later.
    pp.write(fst::testing::dataFile({"ODD", "LHC_KOD", "LHC_NAZ"}, {"1;305;Lhota"}));
    pp.close();
    // A folder that holds nothing the catalogue keeps.
    QDir(tree.path()).mkpath(QStringLiteral("jine"));
    // The temporary QFile closes at the end of the statement and leaves an empty file. Its name
    // looks like a source's, but no entry may come of it.
    QFile(tree.filePath(QStringLiteral("jine/LHC.DB"))).open(QIODevice::WriteOnly);

    const QString joq = QDir(program.path()).filePath(QStringLiteral("joq.ini"));
    {
        QFile f(joq);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Folders and formats are chosen by keys with the value 1. One listed folder does not
        // exist and must not stop the scan, and the DATABASE section shows that unrelated settings
        // stay as they are.
        f.write(("[DATABASE]\r\nDATA=PATH=/nekde\r\nMANAGER=ANO\r\n[ProhledavaneDisky]\r\n" + tree.path() +
                 "=1\r\n/neexistuje=1\r\n[NacitaneFormaty]\r\nQob98=1\r\nqob97=1\r\nIsHul98=1\r\n")
                    .toUtf8());
    }
    QFile before(joq);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray joqBefore = before.readAll();
    before.close();
    const auto sourcesBefore = treeState(tree.path());

    TpolozkaSeznamuCelkuMN set;
    set.SetProgramovyAdresar(program.path());
    set.nactiZPocitace();

    QFile after(joq);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), joqBefore) << "joq.ini is byte-identical";
    EXPECT_EQ(treeState(tree.path()), sourcesBefore) << "no source file written, made or deleted";

    std::map<QString, const TpolozkaSeznamuCelku *> byKind;
    for (const TElement *e : set.Children()) {
        if (const auto *entry = ElementAs<const TpolozkaSeznamuCelku>(e)) {
            // emplace fails on a kind already present, so a source found twice is reported here
            // and not hidden by the map.
            EXPECT_TRUE(byKind.emplace(entry->FTypDatLHP_St_SC, entry).second)
                << "twice: " << entry->FTypDatLHP_St_SC.toStdString();
        }
    }
    // Has to hold before the at() calls below, which throw for a missing kind.
    ASSERT_EQ(byKind.size(), 3u);
    const auto *e98 = byKind.at(QStringLiteral("Qob98"));
    // Canonical paths are compared, because a temporary folder can be reached through a link and
    // then has two spellings.
    EXPECT_EQ(QDir(e98->FadresarObecnychDat_Sc).canonicalPath(),
              QDir(tree.filePath(QStringLiteral("lhp98/DATA"))).canonicalPath());
    EXPECT_NE(e98->FLHC_KOD_Sc, 0);
    EXPECT_TRUE(e98->FViditelny);
    const auto *e97 = byKind.at(QStringLiteral("Qob97"));
    EXPECT_EQ(e97->FLHC_KOD_Sc, 654321);
    const auto *fst = byKind.at(QStringLiteral("IsHul98"));
    EXPECT_EQ(fst->FLHC_KOD_Sc, 305);
    EXPECT_EQ(QDir(fst->FadresarObecnychDat_Sc).canonicalPath(),
              QDir(tree.filePath(QStringLiteral("vymena/2001"))).canonicalPath());

    // The entries found round-trip through their identifi.ini.
    set.FAdresarPomDatu = program.filePath(QStringLiteral("pom"));
    ASSERT_TRUE(set.UlozAdresarePomDat());
    TpolozkaSeznamuCelkuMN back;
    back.FAdresarPomDatu = set.FAdresarPomDatu;
    back.NactizAdresaruPomDat(false);
    ASSERT_EQ(back.GetCount(), 3);
    for (const TElement *e : back.Children()) {
        const auto *entry = ElementAs<const TpolozkaSeznamuCelku>(e);
        // Finds the scanned entry by code, identifier, folder and start of period. Kind and name
        // take no part in the search and are compared on their own.
        const TpolozkaSeznamuCelku *found = set.VyhovujiciPolozka(entry->FLHC_KOD_Sc, entry->FLHC_KOD_ID_Sc,
                                                                  entry->FadresarObecnychDat_Sc, entry->FLHP_OD_Sc);
        ASSERT_NE(found, nullptr) << entry->FadresarObecnychDat_Sc.toStdString();
        EXPECT_EQ(found->FTypDatLHP_St_SC, entry->FTypDatLHP_St_SC);
        EXPECT_EQ(found->FLHC_NAZ_Sc, entry->FLHC_NAZ_Sc);
    }
}

// Without joq.ini there is no list of folders to search, so the set stays empty and the user gets
// a message.
TEST_F(Catalogue, ScanWithoutJoqIniSaysSoAndFindsNothing)
{
    QTemporaryDir program;
    TpolozkaSeznamuCelkuMN set;
    set.SetProgramovyAdresar(program.path());
    set.nactiZPocitace();
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_FALSE(host.messages().isEmpty());
}

// ------------------------------------------------------------ the unit's entry

TEST_F(Catalogue, UnitTakesItsMapFolderThroughItsEntry)
{
    // Declared before the unit, so it outlives the unit that refers to it.
    TpolozkaSeznamuCelku entry;
    entry.FAdresarPomDat_SC = QStringLiteral("/pom/15_1.pom");
    entry.FTypMapyLHP_St_SC = QStringLiteral("Pluvo");
    TLesniCelek unit;
    unit.SetAdresarMapy(QStringLiteral("/vlastni/mapa"));
    EXPECT_EQ(unit.AdresarMapy(), QStringLiteral("/vlastni/mapa"));
    unit.SetPolozkaSeznamuCelkuOdkudPochazi(&entry);
    // From now on the entry decides: its empty folder hides the one the unit was given earlier.
    EXPECT_EQ(unit.AdresarMapy(), QString()) << "the entry's empty map folder";
    EXPECT_EQ(unit.FAdresarPomDat_SC, QStringLiteral("/pom/15_1.pom"));
    EXPECT_EQ(unit.FTypMapyLHP_St_SC, QStringLiteral("Pluvo"));
    unit.SetAdresarMapy(QStringLiteral("/nova/mapa"));
    // Setting the folder on the unit writes it into the entry, so saving the entry would keep it;
    // reading the property by name gives the same value.
    EXPECT_EQ(entry.FAdresarMapy_SC, QStringLiteral("/nova/mapa"));
    EXPECT_EQ(unit.GetPropertyStringByName(QStringLiteral("AdresarMapy")), QStringLiteral("/nova/mapa"));
}

} // namespace
