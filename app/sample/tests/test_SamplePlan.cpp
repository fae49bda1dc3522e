// The sample plan as another program sees it: every table of the store read
// by pxlib, the rows joined by their ID and VAZBA back into designations
// that must be the map's stand labels, what covers each stand area on the
// map found again in its rows, and species codes the model knows.

#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"
#include "app/sample/tests/SamplePlanOnce.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/mensuration/ModelDreviny.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/stores/paradox/Gen98Schema.h"

#include "platform/core/elements/e_Entity.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

using namespace pluvo;
using namespace vorem::sample;

namespace {

// One table as pxlib reads it, with its values by column name.
struct Rows {
    bde::paradox::testing::PxTable table;
    QVariant value(std::size_t row, const char *column) const
    {
        int at = -1;
        for (int i = 0; i < table.fieldNames.size() && at < 0; ++i)
            if (table.fieldNames.at(i).compare(QLatin1String(column), Qt::CaseInsensitive) == 0)
                at = i;
        EXPECT_GE(at, 0) << column;
        return at < 0 ? QVariant() : table.rows.at(row).value(at);
    }
    std::size_t size() const { return table.rows.size(); }
};

// What the built plan holds, level by level.
struct Counts {
    int subCompartments = 0, stands = 0, groups = 0, storeys = 0, species = 0, damage = 0, nonStocked = 0,
        afforestation = 0;
};

Counts countBuilt()
{
    Counts c;
    for (const auto &odd : BuildSamplePlan())
        for (TDilec *dil : ChildrenOf<TDilec>(odd->DilecMN())) {
            ++c.subCompartments;
            for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN())) {
                ++c.stands;
                c.nonStocked += por->BezlesiMN()->GetCount();
                for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN())) {
                    ++c.groups;
                    for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->EtazMN())) {
                        ++c.storeys;
                        c.afforestation += etaz->ZalesneniMN()->GetCount();
                        for (TDrevina *dr : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
                            ++c.species;
                            c.damage += dr->PoskozeniMN()->GetCount();
                        }
                    }
                }
            }
        }
    return c;
}

class SamplePlan : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RegisterSampleClasses(); }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sample = dir.filePath(QStringLiteral("vzor"));
        QString reason;
        ASSERT_TRUE(WriteSamplePlan(sample, dir.path(), &reason)) << reason.toStdString();
    }
    Rows read(const char *file) const
    {
        const QString db = bde::tablePath(SamplePlanFolder(sample), QString::fromLatin1(file));
        QString px = db;
        px.replace(px.size() - 3, 3, QStringLiteral(".PX"));
        return {bde::paradox::testing::readWithPxlib(db, QFile::exists(px) ? px : QString())};
    }
    QTemporaryDir dir;
    QString sample;
};

TEST_F(SamplePlan, PxlibReadsEveryTableWithTheRowsOfTheUnit)
{
    const Counts built = countBuilt();
    // The map's unit: 12 compartments of 3 sub-compartments of 3 stands.
    EXPECT_EQ(built.subCompartments, 36);
    EXPECT_EQ(built.stands, 108);
    const std::map<const char *, int> expected = {
        {"ODDELENI.DB", 12},
        {"DILEC.DB", built.subCompartments},
        {"POROST.DB", built.stands},
        {"PS.DB", built.groups},
        {"ETAZ.DB", built.storeys},
        {"DREVINA.DB", built.species},
        {"POSKOZ.DB", built.damage},
        {"BEZLESI.DB", built.nonStocked},
    };
    for (const auto &[file, rows] : expected)
        EXPECT_EQ(read(file).size(), std::size_t(rows)) << file;
    // A plausible plan: most stands stocked, a few damage, non-stocked and
    // afforestation rows.
    EXPECT_GT(built.groups, 100);
    EXPECT_GT(built.species, 2 * built.storeys);
    EXPECT_GT(built.damage, 3);
    // Non-stocked rows are the non-forest land of the map, one a stand.
    int nonForest = 0;
    for (const SampleStandArea &cell : SampleStandAreas())
        nonForest += cell.cover == SampleStandArea::Cover::NonForest;
    EXPECT_GT(nonForest, 0);
    EXPECT_EQ(built.nonStocked, nonForest);
    EXPECT_GT(built.afforestation, 1);
    EXPECT_GE(read("NAVRH.DB").size(), std::size_t(built.afforestation));
    // Every other table of the store is read too, without a complaint.
    for (const gen98::TableDef &t : gen98::dataTables())
        read(t.file.toLatin1().constData());

    const Rows lhc = read("LHC.DB");
    ASSERT_EQ(lhc.size(), 1u);
    EXPECT_EQ(lhc.value(0, "LHC_KOD").toInt(), kSampleLhcKod);
    EXPECT_EQ(lhc.value(0, "LHC_NAZ").toString(), QString::fromLatin1(kSampleLhcNazev));
    EXPECT_EQ(lhc.value(0, "LHC_PN_PRO").toInt(), 1) << "the column that tells a generation-98 store";
}

TEST_F(SamplePlan, StandDesignationsAreTheMapsLabelsAndTheirRowsFollowTheMap)
{
    const Rows odd = read("ODDELENI.DB"), dil = read("DILEC.DB"), por = read("POROST.DB"), ps = read("PS.DB"),
               etaz = read("ETAZ.DB"), dr = read("DREVINA.DB"), bzl = read("BEZLESI.DB");
    // Each level's rows by ID, the designation built on the way down.
    std::map<int, QString> compartment, subCompartment, stand;
    for (std::size_t r = 0; r < odd.size(); ++r)
        compartment[odd.value(r, "ID").toInt()] = odd.value(r, "ODD").toString();
    for (std::size_t r = 0; r < dil.size(); ++r) {
        ASSERT_TRUE(compartment.count(dil.value(r, "VAZBA").toInt()));
        subCompartment[dil.value(r, "ID").toInt()] =
            compartment[dil.value(r, "VAZBA").toInt()] + dil.value(r, "DIL").toString().trimmed();
    }
    QSet<QString> designations;
    for (std::size_t r = 0; r < por.size(); ++r) {
        ASSERT_TRUE(subCompartment.count(por.value(r, "VAZBA").toInt()));
        const QString d = subCompartment[por.value(r, "VAZBA").toInt()] + por.value(r, "POR").toString().trimmed();
        stand[por.value(r, "ID").toInt()] = d;
        designations.insert(d);
    }
    std::unique_ptr<TOwnerEntity> map(BuildSampleData());
    auto *areas = dynamic_cast<TEntity *>(map->FindElementName(QStringLiteral("Porosty")));
    ASSERT_TRUE(areas);
    QSet<QString> labels;
    for (TElement *area : areas->Children())
        labels.insert(area->GetName());
    EXPECT_EQ(designations, labels);
    EXPECT_EQ(designations.size(), 108);

    // Per stand: its groups, the ages of their storeys, its species codes
    // and non-stocked rows.
    struct Seen {
        int groups = 0, species = 0, nonStocked = 0;
        QList<int> ages;
    };
    std::map<QString, Seen> seen;
    std::map<int, QString> standOfGroup, standOfStorey;
    for (std::size_t r = 0; r < ps.size(); ++r) {
        const QString s = stand.at(ps.value(r, "VAZBA").toInt());
        standOfGroup[ps.value(r, "ID").toInt()] = s;
        ++seen[s].groups;
    }
    for (std::size_t r = 0; r < etaz.size(); ++r) {
        const QString s = standOfGroup.at(etaz.value(r, "VAZBA").toInt());
        standOfStorey[etaz.value(r, "ID").toInt()] = s;
        seen[s].ages << etaz.value(r, "VEK").toInt();
    }
    for (std::size_t r = 0; r < dr.size(); ++r) {
        const QString code = dr.value(r, "DR_ZKR").toString();
        EXPECT_NE(forest::ModelSpeciesOfCode(code), forest::drevina::neni) << code.toStdString();
        ++seen[standOfStorey.at(dr.value(r, "VAZBA").toInt())].species;
    }
    for (std::size_t r = 0; r < bzl.size(); ++r)
        ++seen[stand.at(bzl.value(r, "VAZBA").toInt())].nonStocked;

    int clearings = 0, nonForest = 0, plantations = 0;
    for (const SampleStandArea &cell : SampleStandAreas()) {
        const Seen &s = seen[cell.designation()];
        const std::string name = cell.designation().toStdString();
        switch (cell.cover) {
        case SampleStandArea::Cover::NonForest:
            ++nonForest;
            EXPECT_EQ(s.groups, 0) << name;
            EXPECT_EQ(s.nonStocked, 1) << name;
            break;
        case SampleStandArea::Cover::Clearing:
            ++clearings;
            EXPECT_EQ(s.ages, QList<int>{0}) << name;
            EXPECT_EQ(s.species, 0) << name;
            break;
        case SampleStandArea::Cover::Plantation:
            ++plantations;
            ASSERT_EQ(s.ages.size(), 1) << name;
            EXPECT_LT(s.ages.front(), 10) << name;
            EXPECT_GT(s.species, 0) << name;
            break;
        case SampleStandArea::Cover::Forest:
            ASSERT_FALSE(s.ages.isEmpty()) << name;
            // The first storey's age lies in the map's age class.
            EXPECT_GE(s.ages.front(), 15 + cell.ageClass * 20) << name;
            EXPECT_LT(s.ages.front(), 35 + cell.ageClass * 20) << name;
            EXPECT_GT(s.species, 0) << name;
            break;
        }
    }
    EXPECT_GT(clearings, 0);
    EXPECT_GT(nonForest, 0);
    EXPECT_GT(plantations, 0);
}

// The areas the store keeps are those the map draws: every stand group's
// PSK_P, PSK_P0 and PSK_V (and the non-stocked row's of non-forest land)
// is the area of its pieces on the map rounded to 0.01 ha as the plan
// rounds areas (halves up), every row has its map area and every map area
// its row, and a stand's area in the plan is its drawn area to the
// rounding of its rows.
TEST_F(SamplePlan, EveryAreaOfTheStoreIsTheAreaTheMapDraws)
{
    // The map's areas by stand and group, non-forest land as its group 1.
    std::unique_ptr<TOwnerEntity> map(BuildSampleData());
    auto *areas = dynamic_cast<TEntity *>(map->FindElementName(QStringLiteral("Porosty")));
    ASSERT_TRUE(areas);
    std::map<QString, double> drawn, drawnStands;
    for (TElement *e : areas->Children()) {
        auto *area = dynamic_cast<TGeometryElement *>(e);
        auto *shape = area ? dynamic_cast<TAreaElement *>(area->Geometry()) : nullptr;
        ASSERT_TRUE(shape);
        QString group = area->GetPropertyStringByName(QStringLiteral("PSK")).trimmed();
        if (group.isEmpty())
            group = QStringLiteral("1");
        drawn[area->GetName() + QLatin1Char('/') + group] += shape->GetArea() / 10000.0;
        drawnStands[area->GetName()] += shape->GetArea() / 10000.0;
    }

    const Rows odd = read("ODDELENI.DB"), dil = read("DILEC.DB"), por = read("POROST.DB");
    std::map<int, QString> compartment, subCompartment, stand;
    for (std::size_t r = 0; r < odd.size(); ++r)
        compartment[odd.value(r, "ID").toInt()] = odd.value(r, "ODD").toString();
    for (std::size_t r = 0; r < dil.size(); ++r)
        subCompartment[dil.value(r, "ID").toInt()] =
            compartment[dil.value(r, "VAZBA").toInt()] + dil.value(r, "DIL").toString().trimmed();
    for (std::size_t r = 0; r < por.size(); ++r)
        stand[por.value(r, "ID").toInt()] =
            subCompartment[por.value(r, "VAZBA").toInt()] + por.value(r, "POR").toString().trimmed();

    std::map<QString, double> planned, plannedStands;
    std::map<QString, int> rowsOfStand;
    const struct {
        const char *table, *number, *area, *area0, *measured;
    } kinds[] = {{"PS.DB", "PSK", "PSK_P", "PSK_P0", "PSK_V"}, {"BEZLESI.DB", "BZL", "BZL_P", "BZL_P0", "BZL_V"}};
    for (const auto &kind : kinds) {
        const Rows rows = read(kind.table);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const QString s = stand.at(rows.value(r, "VAZBA").toInt());
            const QString name = s + QLatin1Char('/') + rows.value(r, kind.number).toString().trimmed();
            SCOPED_TRACE(std::string(kind.table) + " " + name.toStdString());
            EXPECT_FALSE(planned.count(name)) << "two rows of the plan on one map area";
            ASSERT_TRUE(drawn.count(name)) << "a row of the plan the map does not draw";
            const double area = rows.value(r, kind.area0).toDouble();
            EXPECT_NEAR(area, forest::RoundToPowerOf10(-2, drawn.at(name)), 1e-9) << "drawn " << drawn.at(name);
            EXPECT_NEAR(rows.value(r, kind.area).toDouble(), area, 1e-9);
            EXPECT_NEAR(rows.value(r, kind.measured).toDouble(), area, 1e-9);
            planned[name] = area;
            plannedStands[s] += area;
            ++rowsOfStand[s];
        }
    }
    EXPECT_EQ(planned.size(), drawn.size()) << "every map area has its row";
    EXPECT_EQ(plannedStands.size(), 108u);
    for (const auto &[s, area] : drawnStands)
        EXPECT_NEAR(plannedStands[s], area, 0.005 * rowsOfStand[s] + 1e-9) << s.toStdString();
}

TEST_F(SamplePlan, WritingAgainReplacesTheStoreAndKeepsTheScript)
{
    QString reason;
    ASSERT_TRUE(WriteSamplePlan(sample, dir.path(), &reason)) << reason.toStdString();
    EXPECT_EQ(read("ODDELENI.DB").size(), 12u);
    EXPECT_EQ(read("POROST.DB").size(), 108u);
    QFile script(SamplePlanScript(sample));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(script.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("TCreateLesniCelek"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("vzor/LHP/DATA"))) << text.toStdString();
}

// Every file and folder below `root` by its path relative to it, with the
// file's bytes (a folder's are empty).
std::map<QString, QByteArray> treeOf(const QString &root)
{
    std::map<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        tree[QDir(root).relativeFilePath(path)] =
            it.fileInfo().isFile() && f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    return tree;
}

// The bytes of a file below the sample folder with a Paradox table's or
// index's time of its last update (four bytes at 0x60 of its header) left
// out: two writes of the plan differ in nothing else.
QByteArray withoutUpdateTime(const QString &path, QByteArray bytes)
{
    static const QStringList tables = {QStringLiteral("db"), QStringLiteral("px"), QStringLiteral("x0?"),
                                       QStringLiteral("xg?"), QStringLiteral("y0?"), QStringLiteral("yg?")};
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool table = std::any_of(tables.begin(), tables.end(), [&](const QString &pattern) {
        return QDir::match(pattern, suffix);
    });
    if (table && bytes.size() >= 0x64)
        bytes.replace(0x60, 4, QByteArray(4, '\0'));
    return bytes;
}

// The tests that work on a copy of the sample plan get what the writer
// writes, file for file and byte for byte but for the tables' update
// times, wherever their folders lie; where the program folder has code
// lists of its own, they stay and the plan is written beside them.
TEST_F(SamplePlan, TheCopyTheTestsTakeIsWhatTheWriterWrites)
{
    QTemporaryDir other;
    QString reason;
    ASSERT_TRUE(vorem::sample::test::WriteSamplePlanCopy(other.filePath(QStringLiteral("vzor")), other.path(), &reason))
        << reason.toStdString();
    const auto written = treeOf(dir.path()), copied = treeOf(other.path());
    EXPECT_GT(written.size(), 20u);
    for (const auto &[path, bytes] : written) {
        const auto it = copied.find(path);
        if (it == copied.end())
            ADD_FAILURE() << "missing in the copy: " << path.toStdString();
        else
            EXPECT_TRUE(withoutUpdateTime(path, it->second) == withoutUpdateTime(path, bytes))
                << "differs: " << path.toStdString();
    }
    for (const auto &[path, bytes] : copied)
        EXPECT_TRUE(written.count(path)) << "only in the copy: " << path.toStdString();

    // Code lists already there are kept; the plan is written beside them.
    QTemporaryDir own;
    const QString lists = own.filePath(QStringLiteral("CISELNIK"));
    for (const auto &[path, bytes] : written) {
        if (!path.startsWith(QStringLiteral("CISELNIK/")))
            continue;
        QFile f(own.filePath(path));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(f).absolutePath()) && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    }
    QFile marker(QDir(lists).filePath(QStringLiteral("VLASTNI.TXT")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_TRUE(vorem::sample::test::WriteSamplePlanCopy(own.filePath(QStringLiteral("vzor")), own.path(), &reason))
        << reason.toStdString();
    EXPECT_TRUE(marker.exists());
    const QString db = bde::tablePath(SamplePlanFolder(own.filePath(QStringLiteral("vzor"))), QStringLiteral("ODDELENI.DB"));
    EXPECT_EQ(bde::paradox::testing::readWithPxlib(db, QString()).rows.size(), 12u);
}

} // namespace
