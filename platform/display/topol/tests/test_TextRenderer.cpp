// The text renderer: text objects drawn with the stroke font of their code
// page, a Windows text from the font of code page 852 with its characters
// converted, the collection's colour, the view's rectangle.

#include "../../tests/DisplayTestSupport.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/display/symbology/StrokeFontWriter.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_Geometry.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// "š" is 0xE7 in code page 852 and 0x9A in 1250; the font has a glyph only
// at 0xE7, a filled-in box of 8 by 8 units.
class TextRenderer : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        RegisterDisplayTopoLClasses();
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        StrokeFontGlyph box;
        for (int y = 0; y <= 8; ++y) {
            box.strokes.push_back({0, y, false});
            box.strokes.push_back({8, y, true});
        }
        box.strokes.push_back({10, 0, false});
        QFile f(dir.filePath(QStringLiteral("Simp.LVF")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MakeStrokeFontFile(0x20, 0xFF, 8, {{0xE7, box}}, false));
    }
    void TearDown() override { SetProgramFolder(QString()); }

    static TTopolTextElement *text(const QString &value, TCodePage codePage, double x)
    {
        auto *object = new TTopolTextElement;
        auto *geometry = new TTextElement;
        object->SetGeometry(geometry);
        object->SetText(value);
        object->SetCodePage(codePage);
        object->SetTextMode(1); // metres
        object->SetHeight(1.0);
        object->SetWidthCoef(1.0);
        object->SetBarva(13);
        object->SetStartPoint(new T2DCoordinate(x, 0));
        return object;
    }
    static int darkPixels(const QImage &img)
    {
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 128;
        return n;
    }
    QTemporaryDir dir;
};

TEST_F(TextRenderer, TextsAreDrawnFromTheFontOfTheirCodePage)
{
    struct Case {
        const char *what;
        const char *value;
        TCodePage codePage;
        bool drawn;
    };
    const std::vector<Case> cases{
        {"a Windows text from the 852 font", "š", TCodePage::cpWindows, true},
        // Its 852 byte of "š", as 1250 reads it.
        {"a Latin-2 text", "ç", TCodePage::cpLatin2, true},
        {"a character the font lacks", "a", TCodePage::cpWindows, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto device = makeBitmapDevice(80, 80, {0, 0}, 1000);
        device->Clear();
        TTextCollection layer;
        layer.AddElement(text(QString::fromUtf8(c.value), c.codePage, -4));
        TInterpretTopTextu renderer;
        renderer.Reset(device.get());
        renderer.SetInput(&layer);
        renderer.DoIt();
        device->Close();
        const int dark = darkPixels(*device->Bitmap());
        if (c.drawn) {
            // 8 m by 8 m at 1 : 1000 and 96 dpi: about 30 pixels square.
            EXPECT_GT(dark, 500);
        } else {
            EXPECT_EQ(dark, 0);
        }
        EXPECT_FALSE(renderer.BGIF()->ChybaFontu());
        renderer.Close();
    }
}

TEST_F(TextRenderer, TheCollectionsColourAndTheViewRectangleApply)
{
    auto device = makeBitmapDevice(80, 80, {0, 0}, 1000);
    device->Clear();
    TTextCollection layer;
    layer.AddElement(text(QStringLiteral("š"), TCodePage::cpWindows, -4));
    layer.AddElement(text(QStringLiteral("š"), TCodePage::cpWindows, 500)); // far outside the view
    layer.SetUseColor(true);
    layer.SetColor(0x0000FF); // red in the element's RGB order
    TInterpretTopTextu renderer;
    renderer.Reset(device.get());
    renderer.SetInput(&layer);
    renderer.DoIt();
    renderer.Close();
    device->Close();
    const QImage &img = *device->Bitmap();
    const QRgb middle = img.pixel(40, 35);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qGreen(middle), 60);
    EXPECT_GT(darkPixels(img), 500);
}

TEST_F(TextRenderer, ReviewDrawsOnAWhitePageAndClosesTheDevice)
{
    auto device = makeBitmapDevice(80, 80, {0, 0}, 1000);
    device->Page()->SetColor(0x0000FF); // a red page until the review
    device->Clear();
    TTextCollection layer;
    layer.AddElement(text(QStringLiteral("š"), TCodePage::cpWindows, -4));
    TInterpretTopTextu renderer;
    renderer.Reset(device.get());
    renderer.SetInput(&layer);
    TPluvoMessage *review = nullptr;
    bool handled = false;
    renderer.On_tm_ReView(review, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(device->Page()->Color(), 0xFFFFFFu);
    const QImage &img = *device->Bitmap();
    EXPECT_EQ(img.pixel(2, 2) & 0xFFFFFF, 0xFFFFFFu); // cleared white, not red
    EXPECT_GT(darkPixels(img), 500);
    renderer.Close();
}

} // namespace
