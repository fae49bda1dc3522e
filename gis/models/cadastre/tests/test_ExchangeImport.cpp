// The exchange-file import: a generated file read by OGR's VFK driver and
// by the import must give the same parcels (identifier, number,
// subdivision, official area, polygon area); small hand-written files for
// the rules of single rows (deeds and shares, labels, connections, letters,
// quotes, the test mode); the arc through three points.

#include "gis/models/cadastre/tests/CadastreTestSupport.h"
#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"

#include "gis/models/parcels/e_Owners.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/e_ParcelaCastProps.h"
#include "platform/core/testing/CapturedProtocol.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/exchange/cad/t_DGNImport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <string_view>

using namespace pluvo;
using namespace pluvo::cadastretest;

namespace {

// The shoelace area of a WKT polygon or multipolygon (holes subtracted by
// their opposite turn is not relied on: every ring after the first of a
// polygon is a hole).
double wktArea(const QString &wkt)
{
    double total = 0;
    static const QRegularExpression polygonRx(QStringLiteral("\\(\\(([^()]*(?:\\),\\s*\\([^()]*)*)\\)\\)"));
    auto polygons = polygonRx.globalMatch(wkt);
    while (polygons.hasNext()) {
        const QString rings = polygons.next().captured(1);
        const QStringList parts = rings.split(QRegularExpression(QStringLiteral("\\),\\s*\\(")));
        for (int r = 0; r < parts.size(); ++r) {
            double twice = 0, x0 = 0, y0 = 0, px = 0, py = 0;
            const QStringList points = parts[r].split(QLatin1Char(','));
            for (int i = 0; i < points.size(); ++i) {
                const QStringList xy = points[i].trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
                const double x = xy.value(0).toDouble(), y = xy.value(1).toDouble();
                if (i == 0) {
                    x0 = x;
                    y0 = y;
                } else {
                    twice += (px - x0) * (y - y0) - (x - x0) * (py - y0);
                }
                px = x;
                py = y;
            }
            total += (r == 0 ? 1 : -1) * std::abs(twice) / 2;
        }
    }
    return total;
}

struct OgrParcel {
    int number = 0, subdivision = 0, vymera = 0;
    double area = 0;
};

// The parcels as OGR's VFK driver reads them: a CSV of the PAR layer with
// the geometry as WKT.
QHash<QString, OgrParcel> ogrParcels(const QString &vfk, const QString &dir)
{
    QHash<QString, OgrParcel> parcels;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OGR_VFK_DB_NAME"), dir + QStringLiteral("/ogr.db"));
    // Arcs stroked finely, so that the arc's reference area is the arc's.
    env.insert(QStringLiteral("OGR_ARC_STEPSIZE"), QStringLiteral("0.05"));
    p.setProcessEnvironment(env);
    const QString csv = dir + QStringLiteral("/par.csv");
    p.start(QStringLiteral("ogr2ogr"), {QStringLiteral("-f"), QStringLiteral("CSV"), QStringLiteral("-lco"),
                                        QStringLiteral("GEOMETRY=AS_WKT"), csv, vfk, QStringLiteral("PAR")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return parcels;
    QFile file(csv);
    if (!file.open(QIODevice::ReadOnly))
        return parcels;
    const QList<QByteArray> lines = file.readAll().split('\n');
    const QStringList header = QString::fromUtf8(lines.value(0)).trimmed().split(QLatin1Char(','));
    const auto column = [&](const char *name) { return header.indexOf(QLatin1String(name)); };
    const int cId = column("ID"), cNumber = column("KMENOVE_CISLO_PAR"), cSub = column("PODDELENI_CISLA_PAR"),
              cVymera = column("VYMERA_PARCELY");
    for (int i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty())
            continue;
        // The WKT is the first, quoted column; the rest hold no commas.
        const qsizetype end = line.indexOf(QLatin1String("\","));
        const QString wkt = line.mid(1, end - 1);
        QStringList rest = line.mid(end + 2).split(QLatin1Char(','));
        rest.prepend(wkt);
        for (QString &f : rest)
            f.remove(QLatin1Char('"'));
        OgrParcel parcel;
        parcel.number = rest.value(cNumber).toInt();
        parcel.subdivision = rest.value(cSub).toInt();
        parcel.vymera = rest.value(cVymera).toInt();
        parcel.area = wktArea(wkt);
        parcels.insert(rest.value(cId), parcel);
    }
    return parcels;
}

class ExchangeImport : public CadastreTest {
protected:
    void SetUp() override
    {
        CadastreTest::SetUp();
        tool.SetParcelModel(&model);
        tool.SetARE_PAR(&arePar);
        tool.SetLIN_PAR(&linPar);
        tool.SetLIN_PARSLU(&linParSlu);
        tool.SetMajitele(&owners);
        tool.SetLide(&people);
        tool.SetPNT(&points);
        tool.SetLin_ParcelaGroup(100);
        tool.SetAre_ParcelaColor(7);
    }
    void TearDown() override
    {
        model.FreeAll();
        CadastreTest::TearDown();
    }

    // Runs the import on the text written as the exchange file, closed
    // by the end mark.
    void importText(const QByteArray &text)
    {
        tool.SetFileName(writeFile(QStringLiteral("data.vfk"), text + "&K\n"));
        tool.DoIt();
    }

    Tgis_ParcelaCast *partOf(const char *id) const
    {
        TElement *entry = tool.PARs() ? tool.PARs()->FindElementName(QLatin1String(id)) : nullptr;
        auto *holder = dynamic_cast<TEntity *>(entry);
        return holder ? holder->FindChild<Tgis_ParcelaCast>() : nullptr;
    }

    Tgis_ParcelModel model;
    TAreaCollection arePar;
    TPolyLineCollection linPar, linParSlu;
    TPointCollection points;
    Tgis_Majitele owners;
    Tgis_People people;
    TCreateParcelModelFromISKN tool;
};

// A small file: blocks of parcels, points, connections and labels.
const char kParcelBlocks[] =
    "&HKATUZE;KOD N6;NAZEV T48\n"
    "&DKATUZE;600001;\"Lhota\"\n"
    "&BPAR;ID N30;KATUZE_KOD N6;KMENOVE_CISLO_PAR N5;PODDELENI_CISLA_PAR N3;"
    "DRUH_CISLOVANI_PAR N1;ZDPAZE_KOD N1;VYMERA_PARCELY N9;TEL_ID N30;DRUPOZ_KOD N2\n";

} // namespace

TEST_F(ExchangeImport, OgrReadsTheSameParcelsFromAGeneratedFile)
{
    if (QProcess::execute(QStringLiteral("ogr2ogr"), {QStringLiteral("--version")}) != 0)
        GTEST_SKIP() << "ogr2ogr is not installed";
    const QString path = dir.filePath(QStringLiteral("obec.vfk"));
    ExchangeFileOptions options;
    options.columns = 12;
    options.rows = 10;
    const GeneratedExchangeFile made = WriteExchangeFile(path, options);
    ASSERT_EQ(made.parcels.size(), 120u);
    const QHash<QString, OgrParcel> ogr = ogrParcels(path, dir.path());
    ASSERT_EQ(ogr.size(), 120) << "OGR reads every parcel";

    tool.SetFileName(path);
    tool.DoIt();
    ASSERT_EQ(tool.Error(), 0);
    EXPECT_EQ(tool.TXErr(), 0) << "every label lies in an area";
    EXPECT_EQ(tool.TXNopar(), 0) << "every label finds its parcel row";
    EXPECT_FALSE(tool.NoPar());
    EXPECT_EQ(arePar.GetCount(), 120);

    int compared = 0;
    for (const GeneratedParcel &g : made.parcels) {
        SCOPED_TRACE(g.id.toStdString());
        const OgrParcel o = ogr.value(g.id);
        Tgis_ParcelaCast *part = partOf(g.id.toLatin1().constData());
        ASSERT_NE(part, nullptr);
        Tgis_Parcela *parcel = part->Parcela();
        ASSERT_NE(parcel, nullptr);
        EXPECT_EQ(part->aID(), g.id);
        EXPECT_EQ(parcel->PARCISAbs(), o.number);
        EXPECT_EQ(parcel->PARCIS() < 0, g.building);
        EXPECT_EQ(parcel->PARPOD(), o.subdivision);
        EXPECT_EQ(part->KU_KOD(), g.katuze);
        EXPECT_NEAR(part->Vymera() * 10000, o.vymera, 1e-6);
        // The arc is stroked differently (within 0.1 m here, finely by
        // OGR): the two parcels beside it agree within the stroke's error.
        EXPECT_NEAR(part->Plocha(), o.area, g.nextToArc ? 2.0 : 0.01);
        EXPECT_TRUE(part->ParZar());
        EXPECT_EQ(parcel->PUPFL(), g.forest);
        EXPECT_EQ(part->PK(), g.zdpaze == 4);
        if (g.zdpaze == 4) {
            EXPECT_EQ(part->PKCIS(), o.number) << "the PK number is unsigned";
        }
        EXPECT_EQ(part->GP(), g.zdpaze == 6);
        ++compared;
    }
    EXPECT_EQ(compared, 120);

    // Deeds, owners and persons.
    EXPECT_EQ(tool.TELs()->GetCount(), made.deeds);
    EXPECT_EQ(tool.VLAs()->GetCount(), made.shares);
    EXPECT_EQ(people.GetCount(), made.persons);
    EXPECT_EQ(owners.GetCount(), made.deeds) << "one owner record per deed";
    Tgis_ParcelaCast *first = partOf("1000000000");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->LV(), 1);
    EXPECT_EQ(first->SuperID(), 2) << "the right of kind 92 wins over the one of kind 30 before it";
    ASSERT_NE(first->GetMajitel(), nullptr);
    // Names are in Windows-1250 and come out as the letters they were.
    bool czech = false;
    for (TElement *e : people.Children())
        if (auto *person = ElementAs<Tgis_Person>(e))
            czech = czech || person->PRIJMENI() == QStringLiteral("Šťastná");
    EXPECT_TRUE(czech);
    // The "BSM" person is held by both partners.
    // Named by their values from now on: found by the identifier.
    Tgis_Person *bsm = nullptr;
    for (TElement *e : people.Children())
        if (auto *person = ElementAs<Tgis_Person>(e); person && person->aID() == QStringLiteral("6000000001"))
            bsm = person;
    ASSERT_NE(bsm, nullptr);
    EXPECT_EQ(bsm->GetOwnersCount(), 4) << "OPSUBs, the people, and the two partners";

    // Boundary lines: every edge of the grid, with the parcel-line style.
    EXPECT_EQ(linPar.GetCount(), made.lines);
    auto *line = ElementAs<TTopolLineElement>(linPar.Children().front());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Druh(), 100);
    EXPECT_EQ(line->Presnost(), 3);
    // Definition points of building parcels carry their part's values.
    ASSERT_GT(points.GetCount(), 0);
    auto *point = ElementAs<TTopolPointElement>(points.Children().front());
    auto *values = point ? ElementAs<Tgis_ParcelaCast_Props>(point->Properties()) : nullptr;
    ASSERT_NE(values, nullptr);
    EXPECT_LT(values->PARCIS(), 0);
}

// A file cut short has no end mark "&K": the import stops with Error 1
// and one protocol line naming the last line read, and draws nothing of
// the half it read (no lines, no areas, no persons, no definition points).
TEST_F(ExchangeImport, AFileCutShortIsReportedAndNothingOfItIsDrawn)
{
    const QString path = dir.filePath(QStringLiteral("grid.vfk"));
    ExchangeFileOptions small;
    small.columns = 3;
    small.rows = 2;
    const GeneratedExchangeFile made = WriteExchangeFile(path, small);
    ASSERT_EQ(made.parcels.size(), 6u);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    // Where a row begins: the n-th row of the block (n from 0).
    const auto row = [&](const char *block, int n) {
        qsizetype at = whole.indexOf(QByteArray("\n&D") + block + ";");
        for (int i = 0; i < n && at >= 0; ++i)
            at = whole.indexOf(QByteArray("\n&D") + block + ";", at + 1);
        return at + 1;
    };
    const qsizetype sbp = row("SBP", 14), obdebo = row("OBDEBO", 0);
    const qsizetype endMark = whole.lastIndexOf("&K");
    ASSERT_GT(sbp, 0);
    ASSERT_GT(obdebo, 0);
    const auto lineAt = [&](qsizetype at) {
        return QString::fromLatin1(whole.mid(at, whole.indexOf('\n', at) - at)).trimmed();
    };
    const auto lineCount = [&](qsizetype end) { return int(whole.left(end).count('\n')); };
    const struct {
        const char *what;
        QByteArray text;
        QString last; // the last line read, as the protocol names it
        int lastNumber;
    } cases[] = {
        {"cut inside a connection row", whole.left(sbp + 12), lineAt(sbp).left(12), lineCount(sbp) + 1},
        {"cut after a whole connection row", whole.left(sbp), lineAt(row("SBP", 13)), lineCount(sbp)},
        {"cut inside the definition points", whole.left(obdebo + 20), lineAt(obdebo).left(20),
         lineCount(obdebo) + 1},
        {"whole but for the end mark", whole.left(endMark), lineAt(whole.lastIndexOf('\n', endMark - 2) + 1),
         lineCount(endMark)},
        {"empty", QByteArray(), QStringLiteral("žádný"), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        model.FreeAll();
        owners.FreeAll();
        const QString cut = writeFile(QStringLiteral("cut.vfk"), c.text);
        tool.SetFileName(cut);
        pluvo::testing::CapturedProtocol protocol;
        tool.DoIt();
        EXPECT_EQ(tool.Error(), 1);
        ASSERT_EQ(protocol.lines.size(), 1) << protocol.lines.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(protocol.lines[0], QStringLiteral("Soubor %1 není úplný, chybí koncová značka &K; poslední "
                                                    "přečtený záznam (řádek %2): %3")
                                         .arg(cut)
                                         .arg(c.lastNumber)
                                         .arg(c.last));
        EXPECT_TRUE(messages().isEmpty());
        EXPECT_EQ(linPar.GetCount(), 0);
        EXPECT_EQ(linParSlu.GetCount(), 0);
        EXPECT_EQ(arePar.GetCount(), 0);
        EXPECT_EQ(people.GetCount(), 0);
        EXPECT_EQ(points.GetCount(), 0);
    }
    // The whole file, for comparison: every line, no protocol line.
    pluvo::testing::CapturedProtocol protocol;
    model.FreeAll();
    owners.FreeAll();
    tool.SetFileName(path);
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 0);
    EXPECT_TRUE(protocol.lines.isEmpty()) << protocol.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(linPar.GetCount(), made.lines);
    EXPECT_EQ(people.GetCount(), made.persons);
}

// A survey point whose coordinate is blank (or no number) is not made at
// 0: the boundary lines through it are reported and not drawn, and the
// others are drawn as ever.
TEST_F(ExchangeImport, APointWithoutACoordinateIsNotMadeAndItsLinesAreReported)
{
    const QByteArray head = "&BSOBR;ID;SOURADNICE_Y;SOURADNICE_X;KODCHB_KOD\n"
                            "&DSOBR;1;700000;1100000;3\n&DSOBR;2;700010;1100000;3\n"
                            "&DSOBR;3;700010;1100010;3\n";
    // Lines 7 (1-2-3) and 8 (3-4), both through point 4, and 9 (1-3).
    const QByteArray connections = "&BSBP;BP_ID;PORADOVE_CISLO_BODU;HP_ID;PARAMETRY_SPOJENI\n"
                                   "&DSBP;1;1;7;1\n&DSBP;4;2;7;1\n&DSBP;3;3;7;1\n"
                                   "&DSBP;3;1;8;1\n&DSBP;4;2;8;1\n"
                                   "&DSBP;1;1;9;1\n&DSBP;3;2;9;1\n";
    const struct {
        const char *what;
        const char *point4;
        int lines;
        QStringList reported;
    } cases[] = {
        {"a whole point", "&DSOBR;4;700005;1100005;3\n", 3, {}},
        {"a blank Y", "&DSOBR;4;;1100005;3\n", 1,
         {QStringLiteral("Linie HP 7 není nakreslena: bod 4 nemá souřadnice"),
          QStringLiteral("Linie HP 8 není nakreslena: bod 4 nemá souřadnice")}},
        {"a blank X", "&DSOBR;4;700005; ;3\n", 1,
         {QStringLiteral("Linie HP 7 není nakreslena: bod 4 nemá souřadnice"),
          QStringLiteral("Linie HP 8 není nakreslena: bod 4 nemá souřadnice")}},
        {"an X that is no number", "&DSOBR;4;700005;x;3\n", 1,
         {QStringLiteral("Linie HP 7 není nakreslena: bod 4 nemá souřadnice"),
          QStringLiteral("Linie HP 8 není nakreslena: bod 4 nemá souřadnice")}},
        {"a row cut before the coordinates", "&DSOBR;4\n", 1,
         {QStringLiteral("Linie HP 7 není nakreslena: bod 4 nemá souřadnice"),
          QStringLiteral("Linie HP 8 není nakreslena: bod 4 nemá souřadnice")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        linPar.FreeAll();
        pluvo::testing::CapturedProtocol protocol;
        importText(head + c.point4 + connections);
        EXPECT_EQ(tool.Error(), 0);
        EXPECT_EQ(protocol.lines, c.reported);
        EXPECT_EQ(tool.IDs()->FindElementName(QStringLiteral("4")) != nullptr, c.reported.isEmpty());
        ASSERT_EQ(linPar.GetCount(), c.lines);
        for (TElement *e : linPar.Children()) {
            auto *poly = ElementAs<TPolyLineElement>(ElementAs<TTopolLineElement>(e)->Geometry());
            ASSERT_NE(poly, nullptr);
            for (int i = 0; i < poly->CoordsCount(); ++i)
                EXPECT_LT(poly->GetX(i), -699999.0) << "no vertex at 0";
        }
    }
}

TEST_F(ExchangeImport, ParcelRowsTakeNumbersKindsAndAreas)
{
    importText(QByteArray(kParcelBlocks) + "&DPAR;11;600001;120;;1;4;2500;;13\n"
                                           "&DPAR;12;600001;7;2;2;6;100;;0\n"
                                           // A row shorter than its block: the missing fields are
                                           // empty, not the previous row's.
                                           "&DPAR;13;600001;8\n");
    ASSERT_EQ(tool.Error(), 0);
    Tgis_ParcelaCast *building = partOf("11");
    ASSERT_NE(building, nullptr);
    EXPECT_EQ(building->PARCIS(), -120);
    EXPECT_EQ(building->PKCIS(), 120);
    EXPECT_TRUE(building->PK());
    EXPECT_EQ(building->PAR_SKU_KN(), 4);
    EXPECT_DOUBLE_EQ(building->Vymera(), 0.25);
    EXPECT_DOUBLE_EQ(building->Parcela()->Vymera(), 0.25);
    EXPECT_EQ(building->Kultura(), 13);
    Tgis_ParcelaCast *allotment = partOf("12");
    ASSERT_NE(allotment, nullptr);
    EXPECT_TRUE(allotment->GP());
    EXPECT_EQ(allotment->PARPOD(), 2);
    Tgis_ParcelaCast *shortRow = partOf("13");
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(shortRow->PARPOD(), 0);
    EXPECT_DOUBLE_EQ(shortRow->Vymera(), 0.0);
    EXPECT_FALSE(shortRow->GP());
    EXPECT_EQ(shortRow->Parcela()->PARCIS(), 8);
    EXPECT_EQ(model.GetKatastrCislo(600001)->Nazev(), QStringLiteral("Lhota"));
}

TEST_F(ExchangeImport, WithoutParcelRowsNothingIsJoined)
{
    importText("&BTEL;ID;KATUZE_KOD;CISLO_TEL\n&DTEL;1;600001;5\n"
               "&BVLA;ID;OPSUB_ID;TEL_ID;TYPRAV_KOD\n&DVLA;2;3;1;\"10\"\n");
    EXPECT_TRUE(tool.NoPar());
    EXPECT_EQ(tool.VLAs()->GetCount(), 1);
    auto *share = ElementAs<Tgis_Vlastnictvi>(tool.VLAs()->Children().front());
    EXPECT_EQ(share->GetCount(), 0) << "the deed is not joined";
    EXPECT_EQ(owners.GetCount(), 0);
}

TEST_F(ExchangeImport, DeedRightsChooseTheOwner)
{
    const struct {
        const char *rights;
        int superId;
    } cases[] = {
        {"\"30\";2|\"92\";3", 3},                      // a later 92 replaces a first 30
        {"\"10\";2|\"92\";3", 2},                      // only a first 30 gives way
        {"\"30\";2|\"10\";3", 2},                      // only to a 92
        {"\"30\";2|\"10\";4|\"92\";3", 3}, {"x;2", 2}, // a kind that is no number reads 0
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rights);
        model.FreeAll();
        owners.FreeAll();
        QByteArray text = QByteArray(kParcelBlocks) +
                          "&DPAR;11;600001;1;;2;;100;50;\n"
                          "&BTEL;ID;KATUZE_KOD;CISLO_TEL\n&DTEL;50;600001;77\n"
                          "&BVLA;ID;OPSUB_ID;TEL_ID;TYPRAV_KOD;PODIL_JMENOVATEL\n";
        int n = 0;
        for (const QByteArray &right : QByteArray(c.rights).split('|'))
            text += "&DVLA;" + QByteArray::number(++n) + ";9;50;" + right + "\n";
        importText(text);
        Tgis_ParcelaCast *part = partOf("11");
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->LV(), 77);
        EXPECT_EQ(part->LVC(), 77);
        EXPECT_EQ(part->SuperID(), c.superId);
        EXPECT_NE(part->GetMajitel(), nullptr);
        EXPECT_EQ(owners.GetCount(), 1);
    }
}

TEST_F(ExchangeImport, LabelsNeedPCInQuotes)
{
    const struct {
        const char *type;
        int texts;
    } cases[] = {{"\"PC\"", 1}, {"PC", 0}, {"\"PB\"", 0}, {"\"pc\"", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        importText(QByteArray("&BOP;OPAR_TYPE;SOURADNICE_Y;SOURADNICE_X;TEXT;PAR_ID\n&DOP;") + c.type +
                   ";700000.5;1100000,25;\"12/3\";11\n");
        ASSERT_EQ(tool.Texts()->GetCount(), c.texts);
        if (c.texts) {
            auto *label = ElementAs<TtmpText>(tool.Texts()->Children().front());
            EXPECT_EQ(label->Text(), QStringLiteral("12/3"));
            EXPECT_EQ(label->FontName(), QStringLiteral("11"));
            EXPECT_DOUBLE_EQ(label->CenterX(), -700000.5);
            EXPECT_DOUBLE_EQ(label->CenterY(), -1100000.25) << "a decimal comma is read too";
        }
    }
}

TEST_F(ExchangeImport, ConnectionParametersMakeLinesOrDropRows)
{
    const QByteArray points = "&BSOBR;ID;SOURADNICE_Y;SOURADNICE_X;KODCHB_KOD\n"
                              "&DSOBR;1;0;0;3\n&DSOBR;2;10;0;4\n&DSOBR;3;20;0;5\n&DSOBR;4;10;10;2\n"
                              "&BSBP;BP_ID;PORADOVE_CISLO_BODU;OB_ID;HP_ID;DPM_ID;PARAMETRY_SPOJENI\n";
    const struct {
        const char *parameter;
        int lines;
        int vertices;
    } cases[] = {
        {"\"1\"", 1, 3}, {"\"4\"", 1, 3},   {"\"5\"", 0, 0}, {"", 0, 0},
        {"\"x\"", 0, 0}, {"\"16\"", 1, -1}, {"\"6\"", 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.parameter);
        linPar.FreeAll();
        QByteArray text = points;
        // Out of order on purpose: the sequence numbers order the points.
        for (const char *row : {"2;2", "1;1", "4;3"})
            text += QByteArray("&DSBP;") + row + ";;77;;" + c.parameter + "\n";
        importText(text);
        ASSERT_EQ(linPar.GetCount(), c.lines);
        if (!c.lines)
            continue;
        auto *line = ElementAs<TTopolLineElement>(linPar.Children().front());
        auto *poly = ElementAs<TPolyLineElement>(line->Geometry());
        ASSERT_NE(poly, nullptr);
        if (c.vertices > 0) {
            EXPECT_EQ(poly->CoordsCount(), c.vertices);
            EXPECT_DOUBLE_EQ(poly->GetX(1), -10.0);
            EXPECT_EQ(line->Presnost(), 2) << "the last point's accuracy code";
        } else {
            // The arc through (0,0), (-10,0), (-10,-10): a half circle of
            // radius 7.07 m drawn with chords within 0.1 m.
            EXPECT_GT(poly->CoordsCount(), 8);
            EXPECT_EQ(line->Presnost(), 0);
            EXPECT_DOUBLE_EQ(poly->GetX(0) + poly->GetX(poly->CoordsCount() - 1), -10.0);
        }
    }
    // A line of one connection makes no line.
    linPar.FreeAll();
    importText(points + "&DSBP;1;1;;77;;\"1\"\n");
    EXPECT_EQ(linPar.GetCount(), 0);
}

TEST_F(ExchangeImport, LettersOfIsoTextAreMovedToWindowsCodes)
{
    // "Š" written by ISO 8859-2 (0xA9) becomes Š; 0xBC (ź there) is left.
    importText("&HKATUZE;KOD;NAZEV\n&DKATUZE;600001;\"\xA9umava \xBC \xB9\xBB\xBE\xAB\xAE\"\n");
    const QString name = model.GetKatastrCislo(600001)->Nazev();
    EXPECT_EQ(name.left(7), QStringLiteral("Šumava "));
    EXPECT_EQ(name.at(7), QChar(0x013D)) << "0xBC is Ľ in Windows-1250 and stays";
    EXPECT_EQ(name.mid(8), QStringLiteral(" šťžŤŽ"));
    EXPECT_EQ(TCreateParcelModelFromISKN::IsoLettersTo1250("\xA9\xAB\xAE\xB9\xBB\xBE\xBC"),
              QByteArray("\x8A\x8D\x8E\x9A\x9D\x9E\xBC"));
}

TEST_F(ExchangeImport, QuotedSemicolonsDoNotSplit)
{
    std::vector<QByteArrayView> fields;
    TCreateParcelModelFromISKN::SplitFields("&DOPSUB;1;\"Novák; Jan\";;x", fields);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(fields[1], QByteArrayView("\"Novák; Jan\""));
    EXPECT_TRUE(fields[2].isEmpty());
    EXPECT_EQ(TCreateParcelModelFromISKN::Unquoted("\"a\""), QByteArrayView("a"));
    EXPECT_EQ(TCreateParcelModelFromISKN::Unquoted("\"a"), QByteArrayView("\"a"));
    EXPECT_EQ(TCreateParcelModelFromISKN::Unquoted("\""), QByteArrayView("\""));
}

TEST_F(ExchangeImport, TestModeReadsOnlyPointsAndLines)
{
    tool.SetTest(true);
    importText(QByteArray(kParcelBlocks) + "&DPAR;11;600001;1;;2;;100;;\n" +
               "&BSOBR;ID;SOURADNICE_Y;SOURADNICE_X\n&DSOBR;1;0;0\n&DSOBR;2;10;0\n"
               "&BSBP;BP_ID;PORADOVE_CISLO_BODU;HP_ID;PARAMETRY_SPOJENI\n&DSBP;1;1;5;1\n&DSBP;2;2;5;1\n");
    EXPECT_EQ(tool.Error(), 0);
    EXPECT_EQ(linPar.GetCount(), 1);
    EXPECT_EQ(model.GetCount(), 0) << "no cadastral area, no parcel";
    EXPECT_EQ(arePar.GetCount(), 0);
    EXPECT_EQ(tool.PARs()->GetCount(), 0);
}

TEST_F(ExchangeImport, MissingParametersAndFilesStopWithOneMessage)
{
    TCreateParcelModelFromISKN bare;
    bare.DoIt();
    EXPECT_EQ(bare.Error(), 1);
    tool.SetFileName(dir.filePath(QStringLiteral("none.vfk")));
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 1);
    ASSERT_EQ(messages().size(), 2u);
    EXPECT_EQ(messages()[0], QStringLiteral("Model parcel chybí nebo není modelem parcel, operace končí"));
    EXPECT_EQ(messages()[1], QStringLiteral("Soubor ") + dir.filePath(QStringLiteral("none.vfk")) +
                                 QStringLiteral(" neexistuje, operace končí"));
}

TEST(ExchangeArc, DegenerateArcsAreStraightAndLongOnesBounded)
{
    const double a[2] = {0, 0}, b[2] = {5, 0}, c[2] = {10, 0};
    EXPECT_EQ(TCreateParcelModelFromISKN::ArcVertices(a, b, c).size(), 6u) << "collinear: the three points";
    EXPECT_EQ(TCreateParcelModelFromISKN::ArcVertices(a, a, a).size(), 6u) << "radius 0";
    // A radius of some 10^7 m: the 0.1 m chord rule would need too many
    // vertices; the arc keeps at most 1,000.
    const double far1[2] = {0, 0}, far2[2] = {50000, 1}, far3[2] = {100000, 0};
    const std::vector<double> flat = TCreateParcelModelFromISKN::ArcVertices(far1, far2, far3);
    EXPECT_LE(flat.size(), 2000u);
    EXPECT_GE(flat.size(), 6u);
    // A half circle of radius 10: every vertex on the circle, the ends
    // are the ends given.
    const double h1[2] = {10, 0}, h2[2] = {0, 10}, h3[2] = {-10, 0};
    const std::vector<double> half = TCreateParcelModelFromISKN::ArcVertices(h1, h2, h3);
    ASSERT_GE(half.size(), 20u);
    for (size_t i = 0; i < half.size(); i += 2)
        EXPECT_NEAR(std::hypot(half[i], half[i + 1]), 10.0, 1e-9);
    EXPECT_NEAR(half[0], 10.0, 1e-9);
    EXPECT_NEAR(half[half.size() - 2], -10.0, 1e-9);
    for (size_t i = 2; i < half.size(); i += 2)
        EXPECT_GE(half[i + 1], -1e-9) << "the sweep passes through the middle point";
}

namespace {

// The parcel model as text: areas with their names and group counts,
// parcels with their values and parts.
QString exchangeModelText(const Tgis_ParcelModel &model)
{
    QStringList text;
    for (TElement *a : model.Children()) {
        auto *area = ElementAs<Tgis_Katastr>(a);
        if (!area)
            continue;
        text << QStringLiteral("KU %1 %2 skupin %3")
                    .arg(area->Cislo())
                    .arg(area->Nazev())
                    .arg(area->SkupinyParcel() ? area->SkupinyParcel()->GetCount() : -1);
        if (!area->Parcely())
            continue;
        for (TElement *p : area->Parcely()->Children()) {
            auto *parcel = ElementAs<Tgis_Parcela>(p);
            if (!parcel)
                continue;
            text << QStringLiteral(" parcela %1/%2 %3 ha kultura %4 PK %5")
                        .arg(parcel->PARCIS())
                        .arg(parcel->PARPOD())
                        .arg(parcel->Vymera())
                        .arg(parcel->Kultura())
                        .arg(parcel->PK());
            for (TElement *e : parcel->Children())
                if (auto *part = ElementAs<Tgis_ParcelaCast>(e))
                    text << QStringLiteral("  část %1 %2 ha").arg(part->aID()).arg(part->Vymera());
        }
    }
    return text.join(QLatin1Char('\n'));
}

} // namespace

// An import refused because a file is cut short leaves the parcel model as
// it was: no area, parcel or part of the cut file enters it, and what the
// model held keeps its values. Whole files change it.
TEST_F(ExchangeImport, AnImportCutShortLeavesTheModelAsItWas)
{
    const QByteArray areaHead = "&HKATUZE;KOD N6;NAZEV T48\n&DKATUZE;600001;\"Lhota\"\n";
    const QByteArray rows = QByteArray(kParcelBlocks).mid(areaHead.size()) +
                            "&DPAR;11;600001;120;;2;4;2500;;13\n"
                            "&DPAR;12;600002;7;2;2;6;100;;0\n";
    const QByteArray whole = areaHead + rows + "&K\n";
    const struct {
        const char *what;
        QByteArray first, second; // the second file, when one is read
        bool refused;
    } cases[] = {
        {"cut after the area row", areaHead, {}, true},
        {"cut after the parcel rows", areaHead + rows, {}, true},
        {"cut inside a parcel row", (areaHead + rows).chopped(9), {}, true},
        {"a whole first file and a cut second one", whole, "&DKATUZE;600003;\"Ves\"\n", true},
        {"a whole file", whole, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        model.FreeAll();
        arePar.FreeAll();
        // The model holds area 600001 with another name and parcel 120
        // with other values.
        Tgis_Katastr *held = model.CreateKatastrCislo(600001);
        held->SetNazev(QStringLiteral("Stará Lhota"));
        model.SetActualKatastr(held);
        model.CreateSkupinaParcelCislo(1);
        Tgis_Parcela *parcel = held->AddNewParcela(120, 0, 0, model.ActualSkupinaParcel());
        parcel->SetVymera(1.5);
        parcel->SetKultura(2);
        const QString before = exchangeModelText(model);
        tool.SetFileName(writeFile(QStringLiteral("first.vfk"), c.first));
        tool.SetFileName1(c.second.isEmpty() ? QString() : writeFile(QStringLiteral("second.vfk"), c.second));
        pluvo::testing::CapturedProtocol protocol;
        tool.DoIt();
        EXPECT_EQ(tool.Error(), c.refused ? 1 : 0);
        EXPECT_EQ(protocol.lines.size(), c.refused ? 1 : 0) << protocol.lines.join(u'|').toStdString();
        if (c.refused) {
            EXPECT_EQ(exchangeModelText(model), before);
            EXPECT_EQ(arePar.GetCount(), 0);
        } else {
            EXPECT_NE(exchangeModelText(model), before);
            EXPECT_EQ(model.GetKatastrCislo(600001)->Nazev(), QStringLiteral("Lhota"));
            ASSERT_NE(model.GetKatastrCislo(600002), nullptr);
            EXPECT_DOUBLE_EQ(parcel->Vymera(), 0.25);
        }
    }
    tool.SetFileName1(QString());
}

// A parcel row whose ID an earlier row gave is left out with a protocol
// line: repeated byte for byte, or with other values (the first stands).
// Two rows of one parcel with their own IDs are two parts.
TEST_F(ExchangeImport, ARepeatedParcelRowIsLeftOutAndListed)
{
    const QByteArray first = "&DPAR;11;600001;5;;2;;2500;;13\n";
    const struct {
        const char *what;
        QByteArray rows;
        int parts;
        double parcelArea;
        QStringList lines;
    } cases[] = {
        {"repeated byte for byte", first + first, 1, 0.25,
         {QStringLiteral("Parcela ID 11: řádek 5 opakuje řádek 4, vynechán")}},
        {"three times", first + first + first, 1, 0.25,
         {QStringLiteral("Parcela ID 11: řádek 5 opakuje řádek 4, vynechán"),
          QStringLiteral("Parcela ID 11: řádek 6 opakuje řádek 4, vynechán")}},
        {"one ID with another area", first + "&DPAR;11;600001;5;;2;;3000;;13\n", 1, 0.25,
         {QStringLiteral("Parcela ID 11: řádek 5 má jiné hodnoty než řádek 4 se stejným ID, vynechán")}},
        {"two parts with their own IDs", first + "&DPAR;12;600001;5;;2;;2500;;13\n", 2, 0.5, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        model.FreeAll();
        pluvo::testing::CapturedProtocol protocol;
        importText(QByteArray(kParcelBlocks) + c.rows);
        ASSERT_EQ(tool.Error(), 0);
        EXPECT_EQ(protocol.lines, c.lines);
        Tgis_ParcelaCast *part = partOf("11");
        ASSERT_NE(part, nullptr);
        Tgis_Parcela *parcel = part->Parcela();
        int parts = 0;
        for (TElement *e : parcel->Children())
            parts += ElementAs<Tgis_ParcelaCast>(e) != nullptr;
        EXPECT_EQ(parts, c.parts);
        EXPECT_EQ(tool.PARs()->GetCount(), c.parts);
        EXPECT_DOUBLE_EQ(part->Vymera(), 0.25);
        EXPECT_DOUBLE_EQ(parcel->Vymera(), c.parcelArea);
    }
}

// A parcel of several parts has a row for each part with the part's own
// area: the parcel's official area is their sum, each part keeps its own.
// The rows of a run replace what the parcel held before it.
TEST_F(ExchangeImport, AParcelOfSeveralPartsHasTheSumOfTheirAreas)
{
    const QString file = writeFile(QStringLiteral("dily.vfk"), QByteArray());
    ExchangeFileOptions options;
    options.columns = options.rows = 1;
    options.owners = false;
    options.arc = false;
    // A PK parcel 515 of two parts, a building parcel of one and two parts
    // of a land parcel 88/2 given in the other order.
    options.registerOnly = {{684321, 515, 0, false, 4, 1, 4120}, {684321, 515, 0, false, 4, 2, 2875},
                            {684321, 45, 0, true, 0, 0, 310},    {684321, 88, 2, false, 0, 2, 50},
                            {684321, 88, 2, false, 0, 1, 1000}};
    ASSERT_FALSE(WriteExchangeFile(file, options).parcels.empty());
    const struct {
        int number, subdivision;
        double area;
        QList<double> parts; // in the order of the rows, with their DIL_PARCELY
        QList<int> dil;
    } wanted[] = {{515, 0, 0.6995, {0.412, 0.2875}, {1, 2}},
                  {-45, 0, 0.031, {0.031}, {0}},
                  {88, 2, 0.105, {0.005, 0.1}, {2, 1}}};
    for (const char *run : {"into an empty model", "again, over the parcels of the first run"}) {
        SCOPED_TRACE(run);
        if (std::string_view(run).starts_with("again")) {
            // What a parcel held before the run does not add up: the file's
            // rows give its area anew.
            model.FreeAll();
            Tgis_Katastr *area = model.CreateKatastrCislo(684321);
            area->CreateParcelaCislo(515, 0, 0, nullptr)->SetVymera(3.5);
        }
        tool.SetFileName(file);
        tool.DoIt();
        ASSERT_EQ(tool.Error(), 0);
        Tgis_Katastr *area = model.GetKatastrCislo(684321);
        ASSERT_NE(area, nullptr);
        for (const auto &w : wanted) {
            SCOPED_TRACE(w.number);
            Tgis_Parcela *parcel = area->GetParcelaCislo(w.number, w.subdivision, -1);
            ASSERT_NE(parcel, nullptr);
            EXPECT_NEAR(parcel->Vymera(), w.area, 1e-12);
            EXPECT_NEAR(parcel->MultiVymera(), w.area, 1e-12);
            QList<double> parts;
            QList<int> dil;
            for (TElement *e : parcel->Children())
                if (auto *part = ElementAs<Tgis_ParcelaCast>(e)) {
                    parts << part->Vymera();
                    dil << part->PK_Dil();
                    EXPECT_DOUBLE_EQ(part->PAR_Vymera(), parcel->Vymera());
                }
            EXPECT_EQ(parts, w.parts);
            EXPECT_EQ(dil, w.dil);
        }
    }
}

// Multimajitel counts the deed's shares: the import's collection of deeds
// holds every deed too while the tool lives, and is no share.
TEST_F(ExchangeImport, MultimajitelCountsSharesOnly)
{
    const struct {
        const char *shares;
        bool several;
    } cases[] = {{"1", false}, {"1|2", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shares);
        model.FreeAll();
        owners.FreeAll();
        QByteArray text = QByteArray(kParcelBlocks) + "&DPAR;11;600001;1;;2;;100;50;\n"
                                                      "&BTEL;ID;KATUZE_KOD;CISLO_TEL\n&DTEL;50;600001;77\n"
                                                      "&BVLA;ID;OPSUB_ID;TEL_ID;TYPRAV_KOD;PODIL_JMENOVATEL\n";
        for (const QByteArray &share : QByteArray(c.shares).split('|'))
            text += "&DVLA;" + share + ";9;50;\"10\";2\n";
        importText(text);
        ASSERT_EQ(owners.GetCount(), 1);
        auto *owner = ElementAs<Tgis_Majitel>(owners.Children().front());
        ASSERT_NE(owner, nullptr);
        ASSERT_NE(owner->Tel(), nullptr);
        EXPECT_GT(owner->Tel()->GetOwnersCount(), c.several ? 2 : 1) << "the deeds' collection holds it too";
        EXPECT_EQ(owner->Multimajitel(), c.several);
    }
}
