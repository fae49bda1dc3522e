// Shapefile layers of a layer script drawn the way a map window draws
// them: the files are written by shapelib (as another program leaves
// them), the layer script names them, and the picture is looked at pixel
// by pixel. Areas draw whether the import hands on shape elements or TopoL
// elements (SHP_AsTopol); a layer that cannot draw says why in one
// protocol line.

#include "ScriptsTestSupport.h"

#include "platform/core/text/ProgramSwitches.h"
#include "platform/display/Colors.h"
#include "platform/display/scripts/LayerScriptProject.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QFile>
#include <QImage>

#include <shapefil.h>

#include <memory>
#include <vector>

using namespace pluvo;
using namespace pluvo::test;

namespace {

struct ShapeRing {
    std::vector<double> x, y;
};

// A square ring from (x, y) of the side; clockwise is an outer ring of a
// shapefile polygon, anti-clockwise a hole.
ShapeRing shapeSquare(double x, double y, double side, bool clockwise)
{
    ShapeRing r;
    const double xs[] = {x, x, x + side, x + side, x};
    const double ys[] = {y, y + side, y + side, y, y};
    for (int i = 0; i < 5; ++i) {
        const int k = clockwise ? i : 4 - i;
        r.x.push_back(xs[k]);
        r.y.push_back(ys[k]);
    }
    return r;
}

// Writes a shapefile of the type with one record per entry (its parts),
// and its attribute table of one field, through shapelib.
void writeShapefile(const QString &path, int type, const std::vector<std::vector<ShapeRing>> &records)
{
    const QByteArray name = QFile::encodeName(path);
    SHPHandle shp = SHPCreate(name.constData(), type);
    ASSERT_TRUE(shp);
    DBFHandle dbf = DBFCreate(name.constData());
    ASSERT_TRUE(dbf);
    ASSERT_GE(DBFAddField(dbf, "ID", FTInteger, 6, 0), 0);
    for (const std::vector<ShapeRing> &parts : records) {
        std::vector<int> starts;
        std::vector<double> x, y;
        for (const ShapeRing &ring : parts) {
            starts.push_back(int(x.size()));
            x.insert(x.end(), ring.x.begin(), ring.x.end());
            y.insert(y.end(), ring.y.begin(), ring.y.end());
        }
        SHPObject *object = SHPCreateObject(type, -1, int(parts.size()), starts.data(), nullptr, int(x.size()),
                                            x.data(), y.data(), nullptr, nullptr);
        const int record = SHPWriteObject(shp, -1, object);
        SHPDestroyObject(object);
        ASSERT_GE(record, 0);
        DBFWriteIntegerAttribute(dbf, record, 0, record + 1);
    }
    SHPClose(shp);
    DBFClose(dbf);
}

class ShapefileLayers : public LayerScriptTest {
protected:
    void SetUp() override
    {
        LayerScriptTest::SetUp();
        // A square area with a hole, an area of two squares one above the
        // other, and a line along the top: the map covers 0…300 × 0…300.
        writeShapefile(dir.filePath(QStringLiteral("AREAS.shp")), SHPT_POLYGON,
                       {{shapeSquare(0, 0, 120, true), shapeSquare(40, 40, 40, false)},
                        {shapeSquare(180, 0, 120, true), shapeSquare(180, 180, 120, true)}});
        writeShapefile(dir.filePath(QStringLiteral("LINES.shp")), SHPT_ARC,
                       {{ShapeRing{{0, 300}, {300, 300}}}});
    }
    void TearDown() override
    {
        SetSHPAsTopolSwitch(false);
        LayerScriptTest::TearDown();
    }
    QString layerScript(const QString &text)
    {
        const QString path = dir.filePath(QStringLiteral("mapa.lay"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path;
    }
    // The map drawn at a metre a pixel with 15 m around it.
    static QImage draw(TElement *model)
    {
        return RenderLayerScriptProjectView(model, TDoubleRect{-15, -15, 315, 315}, 330, 330, 0);
    }
    // The pixel of the model point.
    static QRgb at(const QImage &picture, double x, double y)
    {
        return picture.pixel(int(x + 15), int(315 - y));
    }
};

TEST_F(ShapefileLayers, AreasDrawFilledWithTheirHolesWithAndWithoutTopoLElements)
{
    const QRgb fill = RGBToQColor(ColorCodeToColor(10)).rgb();
    const QRgb white = qRgb(255, 255, 255);
    ASSERT_NE(fill, white);
    for (bool asTopol : {false, true}) {
        SCOPED_TRACE(asTopol ? "SHP_AsTopol" : "shape elements");
        SetSHPAsTopolSwitch(asTopol);
        std::unique_ptr<TRectEntity> model(BuildLayerScriptProject(layerScript(QStringLiteral("ARE=AREAS.shp\nLIN=LINES.shp\n"))));
        ASSERT_TRUE(model);
        const QImage picture = draw(model.get());
        ASSERT_FALSE(picture.isNull());
        struct Point {
            const char *what;
            double x, y;
            QRgb colour;
        };
        const Point points[] = {
            {"inside the area with a hole", 20, 20, fill},
            {"in the hole", 60, 60, white},
            {"the lower part of the two-part area", 240, 60, fill},
            {"the upper part of the two-part area", 240, 240, fill},
            {"between the two parts", 240, 150, white},
            {"beside the areas", 150, 60, white},
        };
        for (const Point &p : points)
            EXPECT_EQ(at(picture, p.x, p.y), p.colour) << p.what;
        // The line is drawn too (in whatever colour its renderer takes).
        int lineInk = 0;
        for (int x = 20; x < 280; x += 10)
            for (int dy = -1; dy <= 1; ++dy)
                lineInk += at(picture, x, 300 + dy) != white ? 1 : 0;
        EXPECT_GE(lineInk, 26) << "the line layer is not drawn";
        EXPECT_TRUE(protocol().filter(QStringLiteral("se nekreslí")).isEmpty()) << protocol().join(u'\n').toStdString();
    }
}

TEST_F(ShapefileLayers, ALayerThatCannotDrawSaysWhyInOneProtocolLine)
{
    QFile bad(dir.filePath(QStringLiteral("KRATKY.shp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a shapefile");
    bad.close();
    writeShapefile(dir.filePath(QStringLiteral("PRAZDNY.shp")), SHPT_POLYGON, {});
    struct Case {
        const char *line;
        const char *why;
    };
    const Case cases[] = {
        {"ARE=LINES.shp", "Vrstva ARE=%1 se nekreslí: soubor obsahuje linie, ne plochy"},
        {"LIN=AREAS.shp", "Vrstva LIN=%1 se nekreslí: soubor obsahuje plochy, ne linie"},
        {"ARE=PRAZDNY.shp", "Vrstva ARE=%1 se nekreslí: soubor neobsahuje žádné plochy"},
        {"ARE=KRATKY.shp", "Vrstva ARE=%1 se nekreslí: Soubor %1 není shapefile: chybí hlavička"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const qsizetype before = protocol().size();
        std::unique_ptr<TRectEntity> model(BuildLayerScriptProject(layerScript(QString::fromLatin1(c.line))));
        ASSERT_TRUE(model);
        const QString file = dir.filePath(QString::fromLatin1(c.line).section(u'=', 1));
        const QStringList lines = protocol().mid(before).filter(QStringLiteral("se nekreslí"));
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines.first().startsWith(QString::fromUtf8(c.why).arg(file))) << lines.first().toStdString();
    }
}

} // namespace
