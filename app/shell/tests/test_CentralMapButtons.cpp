// The map buttons of the unit list ("Ulož mapu LHC", "Načti mapu LHC")
// on the offscreen platform. Apart from test_CentralWindows: the forest map
// model's headers and the plan's code lists do not meet in one source.
// With VOREM_CENTRAL_GRAB set to a folder the list is saved there as a
// picture.

#include "platform/script/ui/tests/EditorTestApplication.h"

#include "app/shell/CentralWindows.h"

#include "forest/stores/central/CentralMapRows.h"
#include "forest/stores/central/tests/CentralFixture.h"
#include "gis/models/forest/central/CentralMapStore.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

using namespace pluvo;
using namespace pluvo::central;
using namespace pluvo::central::testing;
using vorem::shell::CentralUnitsWindow;

void click(QWidget &w, const char *name)
{
    auto *b = w.findChild<QPushButton *>(QLatin1String(name));
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

QString lineText(QWidget &w, const char *name)
{
    auto *e = w.findChild<QLineEdit *>(QLatin1String(name));
    return e ? e->text() : QString();
}

// The map buttons of the unit list over a central database on the tests'
// PostgreSQL server with PostGIS: the open map's unit stored and read back
// by clicks, the info line telling the rows, a map another program stored
// answered "Ne"; over an SQLite database one message says why there are
// no maps (test_CentralWindows).
class CentralMapButtonsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pluvo::test::EnsureEditorTestApplication(); }
    void SetUp() override
    {
        central = std::make_unique<CentralDb>(Engine::Postgres);
        ASSERT_TRUE(central->error().isEmpty()) << central->error().toStdString();
        createMapSchema(db());
        addSmallUnit(db(), 1, 0, 1, 0, QStringLiteral("A"), QStringLiteral("1"));
        list = std::make_unique<TFU_DTB_LES>(db());
        window = std::make_unique<CentralUnitsWindow>(*list, [this] { return central->connectAgain(); });
        window->setOpenMap([this] { return data.get(); });
        window->show();
        openMap(2);
    }
    // The open map: unit 1 with `groups` stand groups of 10 m squares and
    // a line layer of one line.
    void openMap(int groups)
    {
        data = std::make_unique<TOwnerEntity>();
        data->SetName(QStringLiteral("DATA"));
        auto *model = new Tgis_ForestModel;
        model->SetName(QStringLiteral("LHC"));
        data->AddElement(model);
        for (int i = 0; i < groups; ++i) {
            auto *area = new TAreaElement;
            for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {10.0, 0.0}})
                area->AddXY(x + 20 * i, y);
            area->RecalculateRect();
            model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QString::number(i + 1))
                ->SetGeometry(area);
        }
        auto *layer = new TPolyLineCollection;
        layer->SetName(QStringLiteral("Cesty"));
        auto *line = new TPolyLineElement;
        line->AddXY(0, -5);
        line->AddXY(50, -5);
        line->RecalculateRect();
        layer->AddElement(line);
        data->AddElement(layer);
    }
    int groupsOfOpenMap()
    {
        auto *model = ElementAs<Tgis_ForestModel>(data->FindElementName(QStringLiteral("LHC")));
        Tgis_PorostniSkupina *g = model ? model->CreateSkupina(1, 1, 1, QStringLiteral("A"),
                                                               QStringLiteral("1"), QStringLiteral("1"))
                                        : nullptr;
        return g && g->Get_Porost() ? int(g->Get_Porost()->Units().size()) : 0;
    }
    sql::Connection &db() { return central->db(); }

    port::ScriptedHost host;
    ScriptedCentralDialogs dialogs;
    std::unique_ptr<CentralDb> central;
    std::unique_ptr<TFU_DTB_LES> list;
    std::unique_ptr<CentralUnitsWindow> window;
    std::unique_ptr<TOwnerEntity> data;
};

// The button stores the unit's line layers as the forest map's GeoPackage
// writes them: a plain layer of lines (the stand-group borders are one)
// beside the line collection, not the notes' empty layer. (Before any
// read: the program's record of the units read lives as long as it does,
// and a unit read is stored with the layers read with it.)
TEST_F(CentralMapButtonsTest, StoreTakesEveryLineLayerOfTheMap)
{
    auto *borders = new TRectEntity;
    borders->SetName(QStringLiteral("SkupinyLinie"));
    for (int i = 0; i < 2; ++i) {
        auto *line = new TPolyLineElement;
        line->AddXY(10.0 + 20 * i, 0);
        line->AddXY(10.0 + 20 * i, 10);
        line->RecalculateRect();
        borders->AddElement(line);
    }
    data->AddElement(borders);
    auto *notes = new TRectEntity;
    notes->SetName(QStringLiteral("Poznamky"));
    data->AddElement(notes);
    window->findChild<QTableWidget *>(QStringLiteral("GU_LHC"))->selectRow(0);
    click(*window, "ButUlozMapu");
    EXPECT_EQ(lineText(*window, "Edit1"), QStringLiteral("Mapa LHC 1-0 uložena (ploch: 2, linií: 3)."));
    EXPECT_EQ(central->count(QStringLiteral("MAPA_LINIE"), 1, 0), 3);
}

TEST_F(CentralMapButtonsTest, StoreAndReadTheUnitsMapByClicks)
{
    window->findChild<QTableWidget *>(QStringLiteral("GU_LHC"))->selectRow(0);
    click(*window, "ButUlozMapu");
    EXPECT_EQ(lineText(*window, "Edit1"), QStringLiteral("Mapa LHC 1-0 uložena (ploch: 2, linií: 1)."));
    EXPECT_EQ(central->count(QStringLiteral("MAPA_PLOCHY"), 1, 0), 2);
    EXPECT_EQ(central->count(QStringLiteral("MAPA_LINIE"), 1, 0), 1);
    if (const QByteArray folder = qgetenv("VOREM_CENTRAL_GRAB"); !folder.isEmpty()) {
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(
            QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("SeznamLHC_mapy.png"))));
    }

    // Another map is open now; the read puts the stored one in its place.
    openMap(5);
    click(*window, "ButNactiMapu");
    EXPECT_EQ(lineText(*window, "Edit1"), QStringLiteral("Mapa LHC 1-0 načtena (ploch: 2, linií: 1)."));
    EXPECT_EQ(groupsOfOpenMap(), 2);
    auto *roads = ElementAs<TEntity>(data->FindElementName(QStringLiteral("Cesty")));
    ASSERT_NE(roads, nullptr);
    EXPECT_EQ(roads->GetCount(), 1);

    // Another program stores the unit: this one is asked before it
    // overwrites that map, and "Ne" keeps it.
    {
        const std::unique_ptr<sql::Connection> other = central->connectAgain();
        auto *pg = dynamic_cast<sql::PgConnection *>(other.get());
        ASSERT_NE(pg, nullptr);
        openMap(3);
        CentralMaps otherProgram;
        host.answers = {port::MsgButton::Yes};
        ASSERT_TRUE(otherProgram.uloz(
            *pg, 1, 0, {ElementAs<Tgis_ForestModel>(data->FindElementName(QStringLiteral("LHC"))), {}}));
    }
    host.calls.clear();
    host.answers = {port::MsgButton::No};
    click(*window, "ButUlozMapu");
    EXPECT_EQ(lineText(*window, "Edit1"), QStringLiteral("Mapa LHC 1-0 nebyla uložena."));
    QStringList asked;
    for (const auto &call : host.calls)
        if (call.kind == QLatin1String("ask"))
            asked << call.text;
    EXPECT_EQ(asked, QStringList{QStringLiteral(
                         "V centrální databázi je jiná mapa LHC, než jaká byla načtena. Přepsat ji?")});
    EXPECT_EQ(central->count(QStringLiteral("MAPA_PLOCHY"), 1, 0), 3);
}

} // namespace
