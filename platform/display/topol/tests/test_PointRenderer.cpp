// The point renderer: symbols of Fonty.txt for codes of 1000 and more, a
// cross for lower codes and without the list, the collection's overrides.

#include "../../tests/DisplayTestSupport.h"
#include "../../symbology/tests/StrokeFontMaker.h"

#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/e_TopoLElement.h"

#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class PointRenderer : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        RegisterDisplaySymbologyClasses();
        RegisterDisplayTopoLClasses();
        SetServiceDirectory(dir.path());
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("SYMB2.CHR")), makeSymbolFont()));
    }
    void TearDown() override { SetServiceDirectory(QString()); }

    // A point object at (x, y) with its symbol code and colour code 13
    // (black in the built-in palette).
    TTopolPointElement *point(double x, double y, int code)
    {
        auto *p = new TTopolPointElement;
        auto *g = new TPointElement;
        g->SetByDoubleRect({x, y, x, y});
        p->SetGeometry(g);
        p->SetZnacka(qint16(code));
        p->SetBarva(13);
        return p;
    }
    QTemporaryDir dir;
};

int darkPixels(const QImage &img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 128;
    return n;
}

} // namespace

TEST_F(PointRenderer, SymbolsForHighCodesCrossesOtherwise)
{
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Fonty.txt")), "2 SYMB2.CHR M 4 0.1\n"));
    auto device = makeBitmapDevice(60, 60, {0, 0}, 1000);
    device->Projection()->SetVirtualScale(1000);
    device->Clear();
    std::unique_ptr<TPointCollection> layer(new TPointCollection);
    layer->AddElement(point(0, 0, 999));
    TInterpretTopBodu renderer;
    renderer.Reset(device.get());
    ASSERT_TRUE(renderer.Symbols());
    renderer.SetInput(layer.get());
    renderer.DoIt();
    device->Close();
    // The cross: two arms through the centre (the canvas's line also
    // sets its end pixel: 12 a arm).
    EXPECT_EQ(darkPixels(*device->Bitmap()), 23);

    device->Clear();
    layer->SetUseSymbol(true);
    layer->SetSymbol(2065); // the collection forces the triangle
    renderer.DoIt();
    device->Close();
    const int triangle = darkPixels(*device->Bitmap());
    EXPECT_GT(triangle, 21);
    renderer.Close();
    EXPECT_EQ(renderer.Symbols(), nullptr);
}

TEST_F(PointRenderer, WithoutFontyTxtPointsAreCrosses)
{
    auto device = makeBitmapDevice(60, 60, {0, 0}, 1000);
    device->Clear();
    std::unique_ptr<TPointCollection> layer(new TPointCollection);
    layer->AddElement(point(0, 0, 2065));
    layer->AddElement(point(40, 0, 2065)); // outside the view: skipped
    TInterpretTopBodu renderer;
    renderer.Reset(device.get());
    EXPECT_EQ(renderer.Symbols(), nullptr);
    renderer.SetInput(layer.get());
    renderer.DoIt();
    renderer.Close();
    device->Close();
    EXPECT_EQ(darkPixels(*device->Bitmap()), 23);
}
