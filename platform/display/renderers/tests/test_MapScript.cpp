// The map script of the tests' data (the one the README shows): it builds
// three stands as areas, binds an area fill and a label renderer through an
// interpret script, draws through the bitmap device and writes a PNG.

#include "platform/display/tests/DisplayTestSupport.h"

#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/script/run/HeadlessRun.h"
#include "platform/script/run/ScriptRegistration.h"

#include <QDir>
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
