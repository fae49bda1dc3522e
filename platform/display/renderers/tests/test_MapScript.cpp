// The map script of the tests' data (the one the README shows): it builds
// three stands as areas, binds an area fill and a label renderer through an
// interpret script, draws through the bitmap device and writes a PNG.

#include "platform/display/tests/DisplayTestSupport.h"

#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/HeadlessRun.h"
#include "platform/script/run/ScriptRegistration.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/display/e_Device.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace pluvo;
using namespace pluvo::test;

class MapScript : public DisplayWorldTest {
protected:
    void SetUp() override
    {
        DisplayWorldTest::SetUp();
        InitTopologyModule();
        InitScriptModule();
        InitDisplayRenderersModule();
    }
};

TEST_F(MapScript, DrawsTheStandsAndWritesThePicture)
{
    QTemporaryDir dir;
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    const int code = RunScriptHeadless(QStringLiteral(VOREM_TEST_DATA "/mapa.qex"), out, err);
    QDir::setCurrent(before);
    ASSERT_EQ(code, 0) << errText.toStdString();
    const QImage picture(dir.filePath(QStringLiteral("mapa.png")));
    ASSERT_EQ(picture.size(), QSize(400, 300));
    // The page colour outside the stands, the fill inside, the borders in
    // black, and the labels in dark red at the stands' reference points.
    EXPECT_EQ(picture.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(80, 160), qRgb(128, 255, 128));
    EXPECT_EQ(picture.pixel(49, 200), qRgb(0, 0, 0));
    int labelPixels = 0;
    for (int y = 180; y < 205; ++y)
        for (int x = 100; x < 135; ++x)
            labelPixels += qRed(picture.pixel(x, y)) > 60 && qGreen(picture.pixel(x, y)) < 60;
    EXPECT_GT(labelPixels, 20);
    EXPECT_TRUE(matchesGolden(picture, QStringLiteral("mapa"), 150));
}

// What a picture script cannot do ends it as an error (exit code 1) that
// says why, in place of the property layer's bare "Error filling property".
TEST_F(MapScript, APictureThatCannotBeMadeOrSavedOrABadCoordinateIsAScriptError)
{
    struct Case {
        const char *name;
        const char *lines;
        int code;
        QStringList said; // in the error output
    };
    const char *device = "obraz:TBitmapDevice = CREATE(TBitmapDevice, Obraz)\n"
                         "obraz.BitmapWidth = '40'\n"
                         "obraz.BitmapHeight = '30'\n";
    const Case cases[] = {
        {"saved", "obraz.SaveToFile = 'obraz.png'\n", 0, {}},
        {"missing folder", "obraz.SaveToFile = 'chybi/obraz.png'\n", 1,
         {"chybi/obraz.png", "nelze uložit", "No such file or directory"}},
        {"unknown format", "obraz.SaveToFile = 'obraz.xyz'\n", 1, {"obraz.xyz", "nelze uložit"}},
        {"too large", "obraz.BitmapWidth = '100000'\nobraz.BitmapHeight = '100000'\n", 1,
         {"100000 × 100000", "nelze vytvořit"}},
        {"coordinate nan", "v:T2DCoordinate = CREATE(T2DCoordinate, v)\nv.X = 'nan'\n", 1, {"\"nan\" není číslo"}},
        {"coordinate with a comma", "v:T2DCoordinate = CREATE(T2DCoordinate, v)\nv.Y = '-1045000,5'\n", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString before = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir.path()));
        QFile script(dir.filePath(QStringLiteral("obraz.qex")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray(device) + c.lines);
        script.close();
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        const int code = RunScriptHeadless(script.fileName(), out, err);
        QDir::setCurrent(before);
        err.flush();
        EXPECT_EQ(code, c.code) << errText.toStdString();
        for (const QString &s : c.said)
            EXPECT_TRUE(errText.contains(s)) << s.toStdString() << " not in " << errText.toStdString();
        EXPECT_FALSE(errText.contains(QStringLiteral("Error filling property"))) << errText.toStdString();
    }
    // A failed save leaves the picture that was there.
    QTemporaryDir dir;
    const QString kept = dir.filePath(QStringLiteral("obraz.xyz"));
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("puvodni");
    old.close();
    TBitmapDevice bitmap;
    bitmap.SetBitmapWidth(4);
    bitmap.SetBitmapHeight(3);
    EXPECT_THROW(bitmap.SaveToFile(kept), EPropertyActionFailed);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("puvodni"));
    EXPECT_THROW(bitmap.SetBitmapWidth(1 << 30), EPropertyActionFailed);
    EXPECT_EQ(bitmap.BitmapWidth(), 4) << "the old picture stays";
}
