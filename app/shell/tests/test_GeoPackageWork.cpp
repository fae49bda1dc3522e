// The desktop's GeoPackage work on the offscreen platform: the main
// window's "Soubor" items export the project's layers into a GeoPackage
// and read them back into the project, the layers chosen in the list when
// a person sits at the desktop, and each failure one Czech message.

#include "app/shell/GeoPackageWork.h"
#include "app/shell/MainWindow.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/geopackage/GeoPackageRegistration.h"
#include "platform/exchange/geopackage/tests/GeoPackageReader.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace pluvo::test {
namespace {

// Points go in as listed, so callers close the ring themselves by repeating the first point: {0,
// 0}, {0, 10}, {10, 10}, {0, 0} is a triangle of four vertices.
TAreaElement *gpkgWorkArea(std::initializer_list<std::pair<double, double>> points)
{
    auto *area = new TAreaElement;
    for (const auto &[x, y] : points)
        area->AddXY(x, y);
    area->RecalculateRect();
    return area;
}

QStringList gpkgWorkNames(const TEntity &entity)
{
    QStringList names;
    for (const TElement *e : entity.Children())
        names << e->GetName();
    return names;
}

// Gives every vertex as "x y" in walking order, so one list comparison checks count, order and
// closing point together; the callback returns true to keep the walk going.
QStringList gpkgWorkVertices(const TPolyElement &poly)
{
    QStringList out;
    poly.WalkVertices([&](double x, double y) {
        out << QStringLiteral("%1 %2").arg(x).arg(y);
        return true;
    });
    return out;
}

class GeoPackageWork : public ShellTest {
protected:
    static void SetUpTestSuite()
    {
        // QApplication keeps references to argc and argv for its whole life, so they are static
        // rather than locals of this call.
        static int argc = 1;
        static char name[] = "test_shell_geopackage";
        static char *argv[] = {name, nullptr};
        // Qt allows one application object per process; one that already exists is reused, and the
        // one made here is left to live until the process ends.
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        // SetUp runs before every test, but the static initialiser registers the modules once per
        // process.
        static const bool registered = [] {
            InitGeoPackageModule();
            vorem::shell::InitGeoPackageWorkModule();
            return true;
        }();
        (void)registered;
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<vorem::shell::MainWindow>(mainTool, iniPath());
    }
    void TearDown() override
    {
        // The window was built on the base fixture's mainTool, so it goes first, in the reverse
        // order of SetUp.
        window.reset();
        ShellTest::TearDown();
    }
    // The project's data: areas with a property each and points.
    TEntity *projectData()
    {
        // Builds two layers, Plochy with two areas and Body with one point, in that order. The
        // tests count on it: the messages say 2 layers and 3 elements, and the choice list has
        // Body at index 1.
        auto *data = new TGeometryElementCollection;
        data->SetName(QStringLiteral("DATA"));
        auto layer = [&](const QString &name) {
            auto *l = new TGeometryElementCollection;
            l->SetName(name);
            data->AddElement(l);
            return l;
        };
        auto object = [](TGeometryElementCollection *to, TGeometry *g, const QString &popis) {
            auto *e = new TPropertyGeometryElement;
            e->SetGeometry(g);
            auto *list = new TDynamicProperties;
            list->AddElement(TStringElement::CreateAll(QStringLiteral("Popis"), popis));
            e->SetProperties(list);
            to->AddAndUpdateRect(e);
        };
        TGeometryElementCollection *areas = layer(QStringLiteral("Plochy"));
        object(areas, gpkgWorkArea({{0, 0}, {0, 10}, {10, 10}, {0, 0}}), QStringLiteral("Žluťoučký kůň"));
        object(areas, gpkgWorkArea({{20, 0}, {20, 10}, {30, 10}, {20, 0}}), QStringLiteral("druhá"));
        TGeometryElementCollection *points = layer(QStringLiteral("Body"));
        auto *p = new TPointElement;
        p->SetMinX(5);
        p->SetMinY(6);
        object(points, p, QStringLiteral("bod"));
        World()->ObjectModel()->AddElement(data);
        return data;
    }
    void trigger(const char *action)
    {
        QAction *a = window->Action(QString::fromLatin1(action));
        ASSERT_TRUE(a) << action;
        a->trigger();
        pump();
    }
    QStringList tables(const QString &file)
    {
        // Sorting by name makes the answer independent of the order the layers were written in:
        // Body comes before Plochy although the project holds them the other way round.
        return gpkg::test::readGeoPackage(file, QStringLiteral("select table_name from gpkg_contents order by table_name"));
    }

    QTemporaryDir dir;
    std::unique_ptr<vorem::shell::MainWindow> window;
};

} // namespace

TEST_F(GeoPackageWork, SouborItemsWriteTheLayersAndReadThemBack)
{
    TEntity *data = projectData();
    const QString file = dir.filePath(QStringLiteral("vrstvy.gpkg"));
    host.chosenFiles = {file};
    trigger("a_ExportGPKG");
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("Export vrstev do GeoPackage: zapsáno vrstev 2 (prvků 3) do souboru %1.").arg(file)});
    EXPECT_EQ(tables(file), (QStringList{"Body", "Plochy"}));
    // The file dialog proposed a name.
    const auto asked = std::find_if(host.calls.begin(), host.calls.end(),
                                    [](const auto &call) { return call.kind == QStringLiteral("file"); });
    ASSERT_NE(asked, host.calls.end());
    EXPECT_TRUE(asked->text.endsWith(QStringLiteral("vrstvy.gpkg"))) << asked->text.toStdString();
    // Reads the column straight from the file with SQL, so what the export wrote is checked apart
    // from the import below.
    EXPECT_EQ(gpkg::test::readGeoPackage(file, QStringLiteral("select Popis from Plochy order by fid")),
              (QStringList{"Žluťoučký kůň", "druhá"}));

    host.clear();
    host.chosenFiles = {file};
    trigger("a_ImportGPKG");
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("Import z GeoPackage: načteno vrstev 2 (prvků 3) ze souboru %1.").arg(file)});
    // The project's own layers keep their names.
    EXPECT_EQ(gpkgWorkNames(*data), (QStringList{"Plochy", "Body", "Plochy_2", "Body_2"}));
    auto *read = ElementAs<TEntity>(data->FindElementName(QStringLiteral("Plochy_2")));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->GetCount(), 2);
    EXPECT_EQ(read->Children()[0]->GetPropertyStringByName(QStringLiteral("Popis")), QStringLiteral("Žluťoučký kůň"));
    EXPECT_EQ(gpkgWorkVertices(*ElementAs<TAreaElement>(static_cast<TGeometryElement *>(read->Children()[1])->Geometry())),
              (QStringList{"20 0", "20 10", "30 10", "20 0"}));
}

TEST_F(GeoPackageWork, APersonChoosesTheLayersFromTheList)
{
    projectData();
    // With a person at the desktop the export asks which layers to write; the previous test does
    // not set this and gets both layers without a list.
    host.person = true;
    const QString file = dir.filePath(QStringLiteral("vyber.gpkg"));
    host.chosenFiles = {file};
    QStringList listed;
    // The list, when it shows: "Body" unticked, then OK.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = dynamic_cast<vorem::shell::LayerChoiceDialog *>(w)) {
                for (int i = 0; i < dialog->List()->count(); ++i)
                    listed << dialog->List()->item(i)->text();
                dialog->List()->item(1)->setCheckState(Qt::Unchecked);
                dialog->accept();
            }
    });
    // The timer is armed before this call because the export waits in the list dialog; the timer
    // fires while the dialog is open, so listed is filled when the call returns.
    trigger("a_ExportGPKG");
    EXPECT_EQ(listed, (QStringList{"Plochy", "Body"}));
    EXPECT_EQ(tables(file), QStringList{"Plochy"});
}

TEST_F(GeoPackageWork, FailuresAreOneCzechMessageAndCancelNone)
{
    struct Case {
        const char *name;
        bool withData;
        const char *action;
        QString chosen; // empty: the chooser cancelled
        QString message; // empty: none
    };
    const QString text = dir.filePath(QStringLiteral("text.gpkg"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("není GeoPackage");
    }
    // A GeoPackage of 300 areas whose page in the middle of the table is
    // overwritten: GDAL reads the first 148, then "database disk image is
    // malformed".
    const QString damaged = dir.filePath(QStringLiteral("poskozeny.gpkg"));
    {
        QFile csv(dir.filePath(QStringLiteral("plochy.csv")));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("WKT,Popis\n");
        // Writes triangles one unit wide side by side with numbered texts: i = 150 gives POLYGON
        // ((150 0,150 1,151 1,150 0)) and "plocha 150". The geometry is quoted because it holds
        // commas itself.
        for (int i = 0; i < 300; ++i)
            csv.write(QStringLiteral("\"POLYGON ((%1 0,%1 1,%2 1,%1 0))\",plocha %3\n").arg(i).arg(i + 1).arg(i).toUtf8());
        csv.close();
        // KEEP_GEOM_COLUMNS=NO keeps the WKT text from also becoming an attribute column; -nln
        // fixes the layer name that the expected message repeats.
        ASSERT_EQ(gpkg::test::runProgram(QStringLiteral("ogr2ogr"),
                                         {QStringLiteral("-f"), QStringLiteral("GPKG"), damaged, csv.fileName(),
                                          QStringLiteral("-oo"), QStringLiteral("KEEP_GEOM_COLUMNS=NO"),
                                          QStringLiteral("-nln"), QStringLiteral("plochy")})
                      .code,
                  0);
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // A GeoPackage is an SQLite database, whose header holds the page size at bytes 16 and 17,
        // high byte first: 0x10 0x00 gives 4096.
        const int page = (quint8(bytes[16]) << 8) | quint8(bytes[17]);
        // Integer division rounds the text's position down to the start of its page: with pages of
        // 4096, position 50000 gives 12 * 4096 = 49152.
        const qsizetype at = bytes.indexOf("plocha 150") / page * page;
        // Fails for a text that was not found too: indexOf then gives -1, and -1 / page is 0. It
        // also keeps the first page, with the file header, from being overwritten.
        ASSERT_GT(at, 0);
        // readAll left the position at the end of the file, so writing without the seek would
        // append a page rather than damage one.
        f.seek(at);
        f.write(QByteArray(page, '\xAB'));
    }
    const std::vector<Case> cases = {
        {"no layers to export", false, "a_ExportGPKG", QString(),
         QStringLiteral("Export vrstev do GeoPackage: projekt nemá žádné mapové vrstvy.")},
        {"export cancelled", true, "a_ExportGPKG", QString(), QString()},
        {"import cancelled", true, "a_ImportGPKG", QString(), QString()},
        {"not a GeoPackage", true, "a_ImportGPKG", text,
         QStringLiteral("Import GeoPackage: soubor %1 není GeoPackage nebo je poškozený.").arg(text)},
        {"a damaged GeoPackage", true, "a_ImportGPKG", damaged,
         QStringLiteral("Import GeoPackage: soubor %1 je poškozený, vrstvu plochy nelze dočíst (přečteno prvků: 148); "
                        "nic nenačteno.")
             .arg(damaged)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the project data of the previous case, so each case starts from none or from a
        // fresh pair of layers.
        if (TElement *old = World()->ObjectModel()->FindElementName(QStringLiteral("DATA")))
            World()->ObjectModel()->FreeElement(old);
        if (c.withData)
            projectData();
        host.clear();
        host.chosenFiles.clear();
        if (!c.chosen.isEmpty())
            host.chosenFiles = {c.chosen};
        trigger(c.action);
        // Compares the whole list: a cancel must give no message at all and a failure exactly one.
        EXPECT_EQ(host.messages(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        // Nothing failed or cancelled joins the project.
        if (c.withData) {
            auto *data = ElementAs<TEntity>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
            ASSERT_TRUE(data);
            // For the damaged file this shows that the 148 elements read before the bad page leave
            // no partial layer behind.
            EXPECT_EQ(gpkgWorkNames(*data), (QStringList{"Plochy", "Body"}));
        }
    }
}

} // namespace pluvo::test

namespace pluvo::test {

// The list as a person sees it: every layer with its box, the buttons
// "OK" and "Storno". VOREM_GPKG_PICTURE=<file.png> keeps the picture.
TEST_F(GeoPackageWork, TheLayerListShowsEveryLayerWithItsBox)
{
    vorem::shell::LayerChoiceDialog dialog(QStringLiteral("Export vrstev do GeoPackage"),
                                           {QStringLiteral("Plochy"), QStringLiteral("Linie"), QStringLiteral("Body")});
    dialog.show();
    QApplication::processEvents();
    const QImage picture = dialog.grab().toImage();
    EXPECT_GT(picture.width(), 200);
    // No box was touched, so all the names in the answer mean that every layer starts ticked.
    EXPECT_EQ(dialog.Chosen(), (QStringList{"Plochy", "Linie", "Body"}));
    QStringList buttons;
    for (const QPushButton *b : dialog.findChildren<QPushButton *>())
        buttons << b->text();
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"OK", "Storno"}));
    if (const QString keep = qEnvironmentVariable("VOREM_GPKG_PICTURE"); !keep.isEmpty()) {
        EXPECT_TRUE(picture.save(keep));
    }
}

} // namespace pluvo::test

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the list's texts load it. Under X11 the platform's D-Bus
// connection keeps a buffer the same way.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer asks for this text through the hook's fixed C name; leaks whose stack passes
    // through one of the two libraries are skipped, others are still reported.
    return "leak:libfontconfig.so\nleak:libdbus-1.so";
}
