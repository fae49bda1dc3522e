// The forest map cut by district, each district exported by a script that
// the main tool runs to its end while the work model holds it.

#include "gis/forest-editing/unit-tools/t_LHCDivider.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/script/testing/ScriptFixture.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;

namespace {

class LHCDivider : public test::ScriptTest {
protected:
    void SetUp() override
    {
        test::ScriptTest::SetUp();
        unittest::registerUnitToolClasses();
        ASSERT_TRUE(dir.isValid());
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        // The export script notes each district with the work layers'
        // counts: the stand-group areas and lines it sees.
        writeScript("export.qex",
                    "d:TEntity = WORLD.MainTool.ScriptSender\n"
                    "DATA.Seznam.NextName = d.ActualName\n"
                    "DATA.Seznam.NextName = d.WorkEntity.ARE_DET.Count\n"
                    "DATA.Seznam.NextName = d.WorkEntity.LIN_DET.Count\n"
                    "DATA.Seznam.NextName = d.WorkEntity.LIN_REV.Count\n");
        list = new TStringListElement;
        list->SetName(QStringLiteral("Seznam"));
        data->AddElement(list);
        writeScript("chybny.qex", "DATA.NENI.Value = '1'\n");
        source = new TOwnerEntity;
        data->AddElement(source);
        for (const char *name : {"LIN_REV", "ARE_DET", "LIN_DET"}) {
            auto *layer = QByteArray(name).startsWith("ARE") ? static_cast<TRectEntity *>(new TAreaCollection)
                                                             : static_cast<TRectEntity *>(new TPolyLineCollection);
            layer->SetName(QString::fromLatin1(name));
            source->AddElement(layer);
        }
        work = new TOwnerEntity;
        data->AddElement(work);
        frames = new TAreaCollection;
        data->AddElement(frames);
        // Five districts side by side, 100 m wide; in each a stand-group
        // area with its own line around it, and in district 1 a line along
        // the border with district 2.
        for (int i = 0; i < 5; ++i) {
            const double x = i * 100.0;
            auto *district = new TTopolAreaElement;
            district->SetName(QString::number(i + 1));
            district->SetGeometry(rect(x, 0, x + 100, 100));
            frames->AddAndUpdateRect(district);
            addGroup(x + 10, QString::number(i + 1));
        }
        auto *rev = new TTopolLineElement;
        rev->SetGeometry(test::makeLine({{100, 0}, {100, 100}}));
        layer("LIN_REV")->AddAndUpdateRect(rev);
    }
    void TearDown() override
    {
        SetProgramFolder(QString());
        test::ScriptTest::TearDown();
    }
    void writeScript(const char *name, const char *text)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static TAreaElement *rect(double x0, double y0, double x1, double y1)
    {
        TAreaElement *a = test::makeArea({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}});
        a->SetAbsRefX((x0 + x1) / 2);
        a->SetAbsRefY((y0 + y1) / 2);
        return a;
    }
    TRectEntity *layer(const char *name) const
    {
        return static_cast<TRectEntity *>(source->FindElementName(QString::fromLatin1(name)));
    }
    // A stand-group area with "LS_KOD", bordered by a line of LIN_DET.
    TTopolAreaElement *addGroup(double x, const QString &lsKod)
    {
        auto *line = test::makeLine({{x, 10}, {x + 20, 10}, {x + 20, 30}, {x, 30}, {x, 10}});
        auto *object = new TTopolLineElement;
        object->SetGeometry(line);
        layer("LIN_DET")->AddAndUpdateRect(object);
        auto *area = new TTopolAreaElement;
        area->SetGeometry(test::makeBorder({{line, true}}));
        area->SetAbsRefX(x + 10);
        area->SetAbsRefY(20);
        auto *values = new TDynamicProperties;
        values->SetPropertyStringByName(QStringLiteral("LS_KOD"), lsKod);
        area->SetProperties(values);
        layer("ARE_DET")->AddAndUpdateRect(area);
        return area;
    }
    void setUpDivider(TLHCDivider &tool, const char *script)
    {
        tool.SetNoProgress(true);
        tool.SetSourceDirectory(dir.path());
        tool.SetDestinationDirectory(dir.path());
        tool.SetFrameAreas(frames);
        tool.SetSourceEntity(source);
        tool.SetWorkEntity(work);
        tool.SetExportScript(QString::fromLatin1(script));
        tool.SetBlockName(QStringLiteral("MAPA"));
    }
    // What the script noted: district, areas, lines and district lines
    // of each run, separated by blanks.
    QString noted() const { return test::namesOf(*list).join(QLatin1Char(' ')); }

    QTemporaryDir dir;
    TOwnerEntity *source = nullptr;
    TOwnerEntity *work = nullptr;
    TAreaCollection *frames = nullptr;
    TStringListElement *list = nullptr;
};

TEST_F(LHCDivider, BrakeLimitsTheDistrictsAndTheScriptSeesEachOne)
{
    TLHCDivider tool;
    setUpDivider(tool, "export.qex");
    tool.SetBrzda(2);
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 0);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(noted(), QStringLiteral("1 1 1 0 2 1 1 0"));
    EXPECT_EQ(work->GetCount(), 0) << "the work model is freed after each district";
    EXPECT_EQ(layer("ARE_DET")->GetCount(), 5) << "the map keeps its elements";
    EXPECT_EQ(tool.ActualName(), QStringLiteral("2"));
    EXPECT_EQ(tool.FullBlockName(), dir.path() + QStringLiteral("\\2\\MAPA"));
}

TEST_F(LHCDivider, AreasByLsKodAndLinesByTheirAreas)
{
    // A group of district 3 drawn in district 1.
    addGroup(40, QStringLiteral("3"));
    TLHCDivider tool;
    setUpDivider(tool, "export.qex");
    tool.SetARE_DET_By_LS_KOD(true);
    tool.DoIt();
    // The area follows its code into district 3. Its line lies outside
    // district 3's box, so it is not taken there; in district 1 its area
    // is not held, so no district takes the line.
    EXPECT_EQ(noted(), QStringLiteral("1 1 1 0 2 1 1 0 3 2 1 0 4 1 1 0 5 1 1 0"));
}

TEST_F(LHCDivider, FailingScriptStopsTheRunNamingTheDistrict)
{
    TLHCDivider tool;
    setUpDivider(tool, "chybny.qex");
    port::ScriptedHost host;
    tool.DoIt();
    EXPECT_EQ(tool.Error(), TLHCDivider::kExportFailed);
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().back().startsWith(QStringLiteral("Export revíru 1 se nezdařil: "))) <<
        host.messages().back().toStdString();
    EXPECT_EQ(work->GetCount(), 0);

    TLHCDivider missing;
    setUpDivider(missing, "export.qex");
    missing.SetSourceDirectory(dir.filePath(QStringLiteral("nic")));
    missing.DoIt();
    EXPECT_EQ(host.messages().back(), QStringLiteral("Zdrojová složka: ") + dir.filePath(QStringLiteral("nic")) +
                                          QStringLiteral(" nenalezena!!!"));
}

} // namespace
