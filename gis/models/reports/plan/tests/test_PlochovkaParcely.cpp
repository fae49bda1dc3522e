// The area-by-parcel report's rows and workbooks: the sort key, the
// parcel threshold, and the sheets written from hand-made rows, read back
// by openpyxl.

#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/tests/HotoveSablony.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "gis/models/reports/plan/PlochovkaParcely.h"
#include "platform/port/excel/tests/ExcelTestSupport.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

#include "platform/core/testing/MountedFolder.h"

#include <gtest/gtest.h>

namespace pluvo {
namespace {

TEST(PlochovkaParcely, SortKeyPadsEachPartToItsWidth)
{
    struct Case {
        int org, katastr, odd;
        const char *dil, *por, *psk, *key;
    };
    const Case cases[] = {
        {12, 6543, 7, "a", "1", "2", "0012000006543" "0007a1000000000000002"},
        // Longer parts stay whole; empty ones become one "0".
        {12345, 1234567890, 12345, "", "10", "1234567890123456", "123451234567890" "123450101234567890123456"},
        {0, 0, 0, "b", "2", "1a", "0000000000000" "0000b2" "00000000000001a"},
    };
    for (const Case &c : cases) {
        TPlochovkaParcelyVOREM row;
        row.NOrgUr2 = c.org;
        row.NKatastr = c.katastr;
        row.NOdd = c.odd;
        row.NDil = QString::fromLatin1(c.dil);
        row.NPor = QString::fromLatin1(c.por);
        row.NPSKBzlJpOst = QString::fromLatin1(c.psk);
        EXPECT_EQ(row.OrgUrKatast(), QString::fromLatin1(c.key)) << c.key;
        EXPECT_EQ(row.GetPropertyStringByName(QStringLiteral("OrgUrKatast")), QString::fromLatin1(c.key));
    }
}

TEST(PlochovkaParcely, ParcelThresholdIsComparedInExtendedPrecision)
{
    EXPECT_FALSE(JePlochaParcelyMala(0.001));
    EXPECT_TRUE(JePlochaParcelyMala(0.0008));
    // The double nearest to 0.0009 lies below the threshold.
    EXPECT_TRUE(JePlochaParcelyMala(0.0009));
    EXPECT_FALSE(JePlochaParcelyMala(0.00090000001));
}

class PlochovkaWorkbooks : public excel::test::WorkbookTest {
protected:
    void SetUp() override
    {
        program = path(QStringLiteral("program"));
        source = path(QStringLiteral("zdroj"));
        const QString chybi = test::ZkopirujSablonySestav(QDir(program).filePath(QStringLiteral("sablony")));
        ASSERT_TRUE(chybi.isEmpty()) << chybi.toStdString();
        QDir().mkpath(source);
        set = std::make_unique<TPlochovkaParcelyVOREMmn>();
        set->SetNazevKatastru(600001, QStringLiteral("Horní Les"));
        set->SetNazevKatastru(600002, QStringLiteral("Dolní Les"));
        set->SetNazevOrgUrovne(1, QStringLiteral("Revír Sever"));
        set->SetNazevOrgUrovne(2, QStringLiteral("Revír Jih"));
    }

    TPlochovkaParcelyVOREM &row(int org, int katastr, int odd, const char *psk, const char *parcela, double naParcele,
                                double plocha)
    {
        auto *r = new TPlochovkaParcelyVOREM;
        r->NOrgUr2 = org;
        r->NKatastr = katastr;
        r->NOdd = odd;
        r->NDil = QStringLiteral("A");
        r->NPor = QStringLiteral("1");
        r->NPSKBzlJpOst = QString::fromLatin1(psk);
        r->Nparcela = QString::fromLatin1(parcela);
        r->NParPod = QStringLiteral("0");
        r->Ndruh_poz = 10;
        r->Nvymera_PK_KN = naParcele;
        r->NporPuda = plocha;
        set->AddElement(r);
        return *r;
    }

    static QJsonObject cells(const QString &file)
    {
        QString missing;
        const QJsonObject json = excel::test::ReadBackWithOpenpyxl(file, &missing);
        return json[QStringLiteral("sheets")][QStringLiteral("List1")][QStringLiteral("cells")].toObject();
    }

    port::ScriptedHost host;
    QString program, source;
    std::unique_ptr<TPlochovkaParcelyVOREMmn> set;
};

TEST_F(PlochovkaWorkbooks, OneWorkbookPerUnitWithASumRowAfterEachCadastralArea)
{
    // Unit 1: two areas, the first with an element on two parcels; unit 2:
    // the same area as unit 1's last, which still gets its own sum row.
    row(1, 600001, 1, "1a", "100", 1.25, 2.0);
    row(1, 600001, 1, "1a", "101", 0.75, 0.0);
    row(1, 600002, 2, "2", "200", 0.5, 0.5);
    row(2, 600002, 3, "3b", "300", 1.0, 1.0);
    const QStringList written = set->SestavaXLS(source, program);
    const QString sever = QDir(source).filePath(QStringLiteral("vypocty/Revír Sever.xlsx"));
    const QString jih = QDir(source).filePath(QStringLiteral("vypocty/Revír Jih.xlsx"));
    ASSERT_EQ(written, (QStringList{sever, jih})) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(source).filePath(QStringLiteral("vypocty/zzz.xlsx"))));

    VOREM_READ_BACK(first, sever);
    const QJsonObject a = first[QStringLiteral("sheets")][QStringLiteral("List1")][QStringLiteral("cells")].toObject();
    // Rows 6 to 8 are gone: the first data row stands in row 6.
    EXPECT_EQ(a[QStringLiteral("A6")].toVariant().toString(), QStringLiteral("600001"));
    EXPECT_EQ(a[QStringLiteral("C6")].toVariant().toString(), QStringLiteral("100"));
    EXPECT_DOUBLE_EQ(a[QStringLiteral("F6")].toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(a[QStringLiteral("P6")].toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(a[QStringLiteral("N6")].toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(a[QStringLiteral("U6")].toDouble(), 2.0);
    // The second parcel's row: its share only, the area cells empty.
    EXPECT_EQ(a[QStringLiteral("C7")].toVariant().toString(), QStringLiteral("101"));
    EXPECT_DOUBLE_EQ(a[QStringLiteral("F7")].toDouble(), 0.75);
    EXPECT_FALSE(a.contains(QStringLiteral("P7")));
    // The sum of the first area.
    EXPECT_EQ(a[QStringLiteral("A8")].toString(), QStringLiteral("Katastr:Horní Les"));
    EXPECT_DOUBLE_EQ(a[QStringLiteral("F8")].toDouble(), 2.0);
    EXPECT_DOUBLE_EQ(a[QStringLiteral("P8")].toDouble(), 2.0);
    EXPECT_EQ(a[QStringLiteral("A9")].toVariant().toString(), QStringLiteral("600002"));
    EXPECT_EQ(a[QStringLiteral("A10")].toString(), QStringLiteral("Katastr:Dolní Les"));
    EXPECT_DOUBLE_EQ(a[QStringLiteral("F10")].toDouble(), 0.5);
    EXPECT_FALSE(a.contains(QStringLiteral("A11")));
    // The heading stays.
    EXPECT_FALSE(a[QStringLiteral("A1")].toString().isEmpty());

    // LibreOffice renders the workbook; the picture is kept beside the
    // test to be looked at.
    QString why;
    const QString pdf = excel::test::ConvertWithLibreOffice(sever, QStringLiteral("pdf"), path(QStringLiteral("pdf")), &why);
    if (pdf.isEmpty()) {
        ADD_FAILURE() << "LibreOffice: " << why.toStdString();
    } else {
        const QString kept = QDir::current().filePath(QStringLiteral("plochovka_parcely.pdf"));
        QFile::remove(kept);
        EXPECT_TRUE(QFile::copy(pdf, kept));
    }

    const QJsonObject b = cells(jih);
    EXPECT_EQ(b[QStringLiteral("A6")].toVariant().toString(), QStringLiteral("600002"));
    EXPECT_EQ(b[QStringLiteral("A7")].toString(), QStringLiteral("Katastr:Dolní Les"));
    EXPECT_DOUBLE_EQ(b[QStringLiteral("F7")].toDouble(), 1.0);
}

// The rows sorted by their key keep an element's rows in the order they
// came (its first row, with its area, first; its parcels as the cadastre
// lists them), and a building parcel is written as the cadastre writes it.
TEST_F(PlochovkaWorkbooks, AnElementsRowsKeepTheirOrderThroughTheSort)
{
    row(1, 600001, 2, "1a", "st. 1", 0.5, 1.5);
    row(1, 600001, 2, "1a", "st. 12", 0.25, 0.0);
    row(1, 600001, 2, "1a", "7", 0.75, 0.0);
    row(1, 600001, 1, "3", "st. 45", 0.125, 0.25);
    row(1, 600001, 1, "3", "100", 0.125, 0.0).NParPod = QStringLiteral("3");
    set->SetridRadky();
    QStringList order;
    for (TElement *e : set->Children())
        if (auto *r = ElementAs<TPlochovkaParcelyVOREM>(e))
            order << QString::number(r->NOdd) + QLatin1Char(':') + r->Nparcela +
                         (r->NporPuda > 0 ? QStringLiteral("+") : QString());
    EXPECT_EQ(order.join(QStringLiteral(" ")).toStdString(), "1:st. 45+ 1:100 2:st. 1+ 2:st. 12 2:7");
    const QStringList written = set->SestavaXLS(source, program);
    ASSERT_EQ(written.size(), 1) << host.messages().join(QLatin1Char('\n')).toStdString();
    const QJsonObject a = cells(written.first());
    QStringList listed;
    for (int r = 6; r <= 10; ++r)
        listed << a[QStringLiteral("C%1").arg(r)].toVariant().toString() + QLatin1Char('/') +
                      a[QStringLiteral("D%1").arg(r)].toVariant().toString();
    EXPECT_EQ(listed.join(QStringLiteral(", ")).toStdString(), "st. 45/0, 100/3, st. 1/0, st. 12/0, 7/0");
    EXPECT_DOUBLE_EQ(a[QStringLiteral("P6")].toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(a[QStringLiteral("P8")].toDouble(), 1.5);
}

// Units of one name, a "/" and a ":" in a name: each unit's workbook gets
// a name of its own in "vypocty" (the unit's code where names repeat).
// Run twice, "Ne" keeps the first run's workbooks beside the second's,
// "Ano" replaces them; openpyxl finds each run's parcel in its files.
TEST_F(PlochovkaWorkbooks, EveryUnitGetsAWorkbookOfItsOwnAndASecondRunKeepsTheFirst)
{
    set->SetNazevOrgUrovne(3, QStringLiteral("Revír Sever"));
    set->SetNazevOrgUrovne(4, QStringLiteral("Hora/Údolí"));
    set->SetNazevOrgUrovne(5, QStringLiteral("C:Les"));
    std::vector<TPlochovkaParcelyVOREM *> rows;
    for (int org : {1, 3, 4, 5})
        rows.push_back(&row(org, 600001, org, "1", "100", 1.0, 1.0));
    const QStringList first = {"Revír Sever (kód 1).xlsx", "Revír Sever (kód 3).xlsx", "Hora_Údolí.xlsx", "C_Les.xlsx"};
    auto inFolder = [this](const QStringList &names) {
        QStringList paths;
        for (const QString &n : names)
            paths << QDir(source).filePath(QStringLiteral("vypocty/") + n);
        return paths;
    };
    ASSERT_EQ(set->SestavaXLS(source, program), inFolder(first)) << host.messages().join('\n').toStdString();

    struct Run {
        port::MsgButton answer;
        const char *parcel;
        QStringList written;
    } again[] = {
        {port::MsgButton::No, "200",
         {"Revír Sever (kód 1) (2).xlsx", "Revír Sever (kód 3) (2).xlsx", "Hora_Údolí (2).xlsx", "C_Les (2).xlsx"}},
        {port::MsgButton::Yes, "300", first},
    };
    for (const Run &r : again) {
        for (TPlochovkaParcelyVOREM *x : rows)
            x->Nparcela = QString::fromLatin1(r.parcel);
        host.answers.assign(4, r.answer);
        EXPECT_EQ(set->SestavaXLS(source, program), inFolder(r.written));
        EXPECT_TRUE(host.answers.empty());
    }
    QStringList files = QDir(QDir(source).filePath(QStringLiteral("vypocty"))).entryList(QDir::Files);
    files.removeAll(QStringLiteral("zzz.xlsx"));
    EXPECT_EQ(files.size(), 8) << files.join(", ").toStdString();
    const struct {
        const QStringList &files;
        const char *parcel;
    } expected[] = {{first, "300"}, {again[0].written, "200"}};
    for (const auto &e : expected)
        for (const QString &file : inFolder(e.files)) {
            SCOPED_TRACE(file.toStdString());
            VOREM_READ_BACK(json, file);
            const QJsonObject c =
                json[QStringLiteral("sheets")][QStringLiteral("List1")][QStringLiteral("cells")].toObject();
            EXPECT_EQ(c[QStringLiteral("C6")].toVariant().toString(), QString::fromLatin1(e.parcel));
        }
}

TEST_F(PlochovkaWorkbooks, OneRowIsWrittenAtRowNineThenMovedUp)
{
    row(1, 600001, 1, "1", "7", 0.000001, 0.3);
    const QStringList written = set->SestavaXLS(source, program);
    ASSERT_EQ(written.size(), 1);
    VOREM_READ_BACK(json, written.first());
    const QJsonObject c = json[QStringLiteral("sheets")][QStringLiteral("List1")][QStringLiteral("cells")].toObject();
    EXPECT_EQ(c[QStringLiteral("C6")].toVariant().toString(), QStringLiteral("7"));
    // A share below 1e-5 is not written, in the data row and the sum row.
    EXPECT_FALSE(c.contains(QStringLiteral("F6")));
    EXPECT_FALSE(c.contains(QStringLiteral("F7")));
    EXPECT_DOUBLE_EQ(c[QStringLiteral("P7")].toDouble(), 0.3);
    const QJsonObject borders =
        json[QStringLiteral("sheets")][QStringLiteral("List1")][QStringLiteral("borders")].toObject();
    EXPECT_TRUE(borders.contains(QStringLiteral("A7")));
    EXPECT_TRUE(borders.contains(QStringLiteral("V6")));
}

TEST_F(PlochovkaWorkbooks, AnEmptySetWritesOnlyTheScratchCopy)
{
    EXPECT_TRUE(set->SestavaXLS(source, program).isEmpty());
    const QStringList files = QDir(QDir(source).filePath(QStringLiteral("vypocty"))).entryList(QDir::Files);
    EXPECT_EQ(files, QStringList{QStringLiteral("zzz.xlsx")});
}

TEST_F(PlochovkaWorkbooks, AMissingTemplateWritesNothingAndSaysSo)
{
    row(1, 600001, 1, "1", "7", 0.5, 0.5);
    QFile::remove(QDir(program).filePath(QStringLiteral("sablony/PlochParc.xltx")));
    EXPECT_TRUE(set->SestavaXLS(source, program).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(source).filePath(QStringLiteral("vypocty"))));
    EXPECT_TRUE(host.messages().contains(
        QStringLiteral("Sestavy nebudou uloženy v XLS. Nepodařilo se navázat spojení sExcelem")))
        << host.messages().join(QLatin1Char('\n')).toStdString();
}

// A results folder that takes no workbook (read-only, or its disk full)
// is said once, naming the unit's workbook (never the scratch copy) and
// the cause in Czech; the next units are not tried.
TEST_F(PlochovkaWorkbooks, AFolderThatTakesNoWorkbookIsSaidOnceWithItsCause)
{
    row(1, 600001, 1, "1", "100", 1.0, 1.0);
    row(2, 600002, 2, "2", "200", 1.0, 1.0);
    const QString vypocty = QDir(source).filePath(QStringLiteral("vypocty"));
    const struct {
        const char *what;
        test::FolderMount mount;
        const char *cause;
    } cases[] = {
        {"read-only folder", test::FolderMount::ReadOnly, "Složka je jen pro čtení"},
        {"full disk", test::FolderMount::Small, "Na disku není místo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(vypocty).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(vypocty));
        const auto said = test::inMountedFolder(
            vypocty, c.mount,
            [&] {
                host.clear();
                const QStringList written = set->SestavaXLS(source, program);
                return QString::number(written.size()) + QLatin1Char('\n') + host.messages().join(QLatin1Char('\n'));
            },
            4096);
        if (!said)
            GTEST_SKIP() << "no mount namespace here";
        EXPECT_EQ(*said, QStringLiteral("0\nNepodařilo se uložení do souboru ** ") + vypocty +
                             QStringLiteral("/Revír Sever.xlsx: ") + QString::fromUtf8(c.cause));
    }
}

// A district of a name longer than a file name may be gets its workbook,
// under the name shortened to fit with its extension; two such districts
// whose names differ only past the cut get one each, by their codes.
TEST_F(PlochovkaWorkbooks, ALongDistrictNameIsShortenedToFitAFileName)
{
    const QString dlouhy = QStringLiteral("Revír ") + QString(300, QChar(u'ř'));
    set->SetNazevOrgUrovne(1, dlouhy + QStringLiteral(" A"));
    set->SetNazevOrgUrovne(2, dlouhy + QStringLiteral(" B"));
    set->SetNazevOrgUrovne(3, QString(300, QChar(u'x')));
    for (int org : {1, 2, 3})
        row(org, 600001, org, "1", "100", 1.0, 1.0);
    const QStringList written = set->SestavaXLS(source, program);
    ASSERT_EQ(written.size(), 3) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
    for (int i = 0; i < 3; ++i) {
        const QFileInfo file(written[i]);
        SCOPED_TRACE(file.fileName().toStdString());
        EXPECT_TRUE(file.isFile());
        EXPECT_LE(file.fileName().toUtf8().size(), 255);
        EXPECT_TRUE(file.fileName().endsWith(i < 2 ? QStringLiteral(" (kód %1).xlsx").arg(i + 1) : QStringLiteral(".xlsx")));
        EXPECT_TRUE((i < 2 ? dlouhy : QString(300, QChar(u'x'))).startsWith(file.fileName().left(20)));
        VOREM_READ_BACK(json, written[i]);
        const QJsonObject c = json[QStringLiteral("sheets")][QStringLiteral("List1")][QStringLiteral("cells")].toObject();
        EXPECT_EQ(c[QStringLiteral("C6")].toVariant().toString(), QStringLiteral("100"));
    }
}

// A workbook LibreOffice has open (its lock file beside it) is asked about
// as open in another program; "Ne" keeps it and writes beside it.
TEST_F(PlochovkaWorkbooks, AWorkbookOpenInLibreOfficeIsAskedAboutAsOpenElsewhere)
{
    row(1, 600001, 1, "1", "100", 1.0, 1.0);
    const QString sever = QDir(source).filePath(QStringLiteral("vypocty/Revír Sever.xlsx"));
    ASSERT_EQ(set->SestavaXLS(source, program), QStringList{sever});
    QFile lock(QDir(source).filePath(QStringLiteral("vypocty/.~lock.Revír Sever.xlsx#")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("Jan Novák,jan,stanice,17.12.2026 10:00,file:///home/jan/.config/libreoffice/4;");
    lock.close();
    QFile old(sever);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    host.clear();
    host.answers.assign(1, port::MsgButton::No);
    EXPECT_EQ(set->SestavaXLS(source, program),
              QStringList{QDir(source).filePath(QStringLiteral("vypocty/Revír Sever (2).xlsx"))});
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].text, QStringLiteral("Soubor ") + QDir::toNativeSeparators(sever) +
                                      QStringLiteral(" je otevřen v jiném programu (LibreOffice, uživatel Jan Novák). "
                                                     "Přepsat?"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), before);
}

} // namespace
} // namespace pluvo
