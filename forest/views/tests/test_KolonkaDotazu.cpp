// Query columns: the default catalogue with its kinds taken from the view,
// the setters of the export flag and the kind name, and sets stored in
// model files and read back.

#include "forest/views/ForestViewsModule.h"
#include "forest/views/e_KolonkaDotazu.h"
#include "forest/views/e_LHCPrezCele.h"

#include "forest/model/testing/ForestTestSupport.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

class QueryColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureForestClasses();
        InitForestViewsModule();
    }
    // Gives the first row whose FKolonka equals the column, or null when there is none. Tests use
    // the null both to catch a missing catalogue row and to prove that an old row is gone.
    static TKolonkaDotazu *row(TKolonkaDotazuMN &set, const char *column)
    {
        for (TElement *e : set.Children())
            if (auto *r = dynamic_cast<TKolonkaDotazu *>(e); r && r->FKolonka == QLatin1String(column))
                return r;
        return nullptr;
    }
    port::ScriptedHost host;
};

} // namespace

TEST_F(QueryColumns, NewQueryReplacesTheRowsByTheCatalogueInOrder)
{
    TKolonkaDotazuMN set;
    // One row is there beforehand, so appending the catalogue instead of replacing the rows would
    // give 340 and fail the count below.
    set.pridej(QStringLiteral("STARA"), QStringLiteral("Porost"), QString(), 1, 3, QStringLiteral("ANO"));
    set.NovyDotaz();
    ASSERT_EQ(set.GetCount(), 339);
    EXPECT_EQ(PocetRadkuKatalogu(), 339);
    for (int i = 0; i < set.GetCount(); ++i) {
        auto *r = dynamic_cast<TKolonkaDotazu *>(set.Get(i));
        ASSERT_NE(r, nullptr);
        // The name is the same for each row and ends with a blank, so rows are told apart by
        // FKolonka and not by name.
        EXPECT_EQ(r->GetName(), QStringLiteral("KOL_DOT ")) << i;
        EXPECT_EQ(r->FKolonka, QString::fromLatin1(KatalogDotazu()[i].kolonka)) << i;
        EXPECT_EQ(r->FObjekt, QString::fromLatin1(KatalogDotazu()[i].objekt)) << i;
        EXPECT_TRUE(r->FPodminka.isEmpty());
        // Every catalogue row names a published column of the view.
        EXPECT_NE(r->FTypeKind, tkUnknown) << r->FKolonka.toStdString();
    }
    EXPECT_EQ(row(set, "STARA"), nullptr);
    // Filling leaves the last row current: index 338 of 339.
    EXPECT_EQ(set.AktualniPrvek(), set.Get(338));
    EXPECT_EQ(dynamic_cast<TKolonkaDotazu *>(set.AktualniPrvek())->FKolonka, QStringLiteral("LHO_DO"));
    int exported = 0;
    // The cast is used without a null check because the loop above has already asserted the type
    // of each row. The comparison adds 1 for an exported row and 0 for another.
    for (TElement *e : set.Children())
        exported += dynamic_cast<TKolonkaDotazu *>(e)->Exportovat() == QLatin1String("ANO");
    EXPECT_EQ(exported, 4);
}

// Checks one sample or more of each kind expected here: text, integer, float and enumeration. ODD,
// for example, must come out as an integer of width 4 that is exported. ODD and PSK are two of the
// four exported rows counted in the test before.
TEST_F(QueryColumns, KindsAndWidthsComeFromTheViewAndTheCatalogue)
{
    TKolonkaDotazuMN set;
    set.NovyDotaz();
    struct Case {
        const char *column;
        int width;
        int kind;
        const char *exported;
    };
    const Case cases[] = {{"MAJ_NAZ", 200, tkUString, "NE"},   {"ODD", 4, tkInteger, "ANO"},
                          {"POR_P", 10, tkFloat, "NE"},        {"Jehlicnaty_ZAL", 2, tkEnumeration, "NE"},
                          {"ZVL_ST_Zkr", 20, tkUString, "NE"}, {"PSK", 15, tkUString, "ANO"}};
    // A missing row ends the test, since r is dereferenced next, while a wrong width, kind or flag
    // is reported with its column and the loop goes on.
    for (const Case &c : cases) {
        TKolonkaDotazu *r = row(set, c.column);
        ASSERT_NE(r, nullptr) << c.column;
        EXPECT_EQ(r->FDelkaFtString, c.width) << c.column;
        EXPECT_EQ(r->FTypeKind, c.kind) << c.column;
        EXPECT_EQ(r->Exportovat(), QLatin1String(c.exported)) << c.column;
    }
}

TEST_F(QueryColumns, KindNamesAndTheExportFlag)
{
    TKolonkaDotazu r;
    // Kind names are matched without regard to case, so "String" and "string" both give 5. A text
    // that names no kind, the empty one included, is expected to leave 17, the number of DynArray.
    const std::pair<const char *, int> writes[] = {{"String", 5}, {"string", 5}, {"Integer", 1}, {"UString", 18},
                                                   {"DynArray", 17}, {"Nic", 17}, {"", 17}};
    for (const auto &[name, kind] : writes) {
        SetPropertyTextByName(&r, QStringLiteral("TypeKind_nazev"), QString::fromLatin1(name));
        EXPECT_EQ(r.FTypeKind, kind) << name;
    }
    // The opposite direction sets the number directly and reads the name. Here 19 has no kind name
    // and reads as DivnyTyp, so an unnamed number does not come back as DynArray.
    const std::pair<int, const char *> reads[] = {{0, "Unknown"}, {3, "Enumeration"}, {4, "Float"},
                                                  {5, "String"},  {18, "UString"},    {19, "DivnyTyp"}};
    for (const auto &[kind, name] : reads) {
        r.FTypeKind = quint8(kind);
        EXPECT_EQ(GetPropertyTextByName(&r, QStringLiteral("TypeKind_nazev")), QLatin1String(name)) << kind;
    }
    // The expected flags depend on the start of the text, with leading blanks skipped and case
    // ignored: "  a" is enough for ANO, while "x" and the empty text give NE.
    const std::pair<const char *, const char *> flags[] = {{"ANO", "ANO"}, {"ano", "ANO"}, {"  a", "ANO"},
                                                           {"NE", "NE"},   {"ne", "NE"},   {"x", "NE"}, {"", "NE"}};
    for (const auto &[value, stored] : flags) {
        SetPropertyTextByName(&r, QStringLiteral("Exportovat"), QString::fromLatin1(value));
        EXPECT_EQ(r.Exportovat(), QLatin1String(stored)) << value;
    }
}

TEST_F(QueryColumns, AStoredSetReadsBackWithItsKinds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dotaz.zuk"));
    {
        // The saved set ends with this block, so what is compared later can come only from the
        // file.
        TKolonkaDotazuMN set;
        set.FNazev = QStringLiteral("Porosty a dřeviny");
        set.FOdkudPochazi = QStringLiteral("test");
        set.NovyDotaz();
        SaveModelFile(&set, path);
    }
    QString error;
    std::unique_ptr<TKolonkaDotazuMN> read = NactiKolonkyDotazu(path, error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->FNazev, QStringLiteral("Porosty a dřeviny"));
    ASSERT_EQ(read->GetCount(), 339);
    // A newly filled set supplies the expected values. It matches the saved one because NovyDotaz
    // fills both from the same catalogue and view.
    TKolonkaDotazuMN fresh;
    fresh.NovyDotaz();
    for (int i = 0; i < 339; ++i) {
        auto *a = dynamic_cast<TKolonkaDotazu *>(read->Get(i));
        auto *b = dynamic_cast<TKolonkaDotazu *>(fresh.Get(i));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->FKolonka, b->FKolonka);
        EXPECT_EQ(a->FTypeKind, b->FTypeKind) << a->FKolonka.toStdString(); // text columns stay 18
        EXPECT_EQ(a->FDelkaFtString, b->FDelkaFtString);
        EXPECT_EQ(a->Exportovat(), b->Exportovat());
    }
}

// The row is saved with kind 5, although the catalogue gives the same column 18. Reading must keep
// the stored 5 and not take the kind from the view again.
TEST_F(QueryColumns, AFileWrittenWithTheOlderKindNameStillLoads)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stary.zuk"));
    {
        TKolonkaDotazuMN set;
        set.pridej(QStringLiteral("MAJ_NAZ"), QStringLiteral("Porost"), QString(), 5, 200, QStringLiteral("NE"));
        SaveModelFile(&set, path);
    }
    QString error;
    std::unique_ptr<TKolonkaDotazuMN> read = NactiKolonkyDotazu(path, error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(dynamic_cast<TKolonkaDotazu *>(read->Get(0))->FTypeKind, 5);
}

// Tries three causes of failure: a file cut in half, a readable model file whose root is a single
// row instead of a set, and a path where no file exists. Each must give a null result and an error
// that names the path.
TEST_F(QueryColumns, ADamagedOrForeignFileGivesItsCzechError)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("dobry.zuk"));
    {
        TKolonkaDotazuMN set;
        set.NovyDotaz();
        SaveModelFile(&set, good);
    }
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    const QString cut = dir.filePath(QStringLiteral("useknuty.zuk"));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes.left(bytes.size() / 2));
    // Closing flushes QFile's buffer, so the loader finds the half file on disk.
    out.close();
    const QString foreign = dir.filePath(QStringLiteral("jiny.zuk"));
    {
        TKolonkaDotazu lone;
        SaveModelFile(&lone, foreign);
    }
    for (const QString &path : {cut, foreign, dir.filePath(QStringLiteral("neni.zuk"))}) {
        QString error;
        EXPECT_FALSE(NactiKolonkyDotazu(path, error)) << path.toStdString();
        // Only the fixed beginning with the path is compared, because the reason after the colon
        // may differ between the three causes.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Sadu kolonek dotazu ze souboru ") + path +
                                     QStringLiteral(" nelze načíst: ")))
            << error.toStdString();
    }
}
