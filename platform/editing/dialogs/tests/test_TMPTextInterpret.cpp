// The temporary-text renderer: where each line of a rotated text is
// written (the device's calls recorded), the size kept after the first
// drawing, the short stroke of a text too small to read, derived classes
// left alone, and two small golden pictures drawn with DejaVu Sans (Debian
// fonts-dejavu-core).

#include "platform/display/tests/DisplayTestSupport.h"
#include "platform/editing/dialogs/t_TMPTextInterpret.h"
#include "platform/exchange/cad/t_DGNImport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pluvo {

// A text of a drawing's own kind, derived from the temporary text.
class TTestDerivedTmpText : public TtmpText {
    PLUVO_CLASS(TTestDerivedTmpText, TtmpText)
};
PLUVO_DEFINE_CLASS_NOPROPS(TTestDerivedTmpText, TtmpText, "test_TMPTextInterpret")

namespace test {
namespace {

// A bitmap device that also notes every text written and where.
class TextRecordingDevice : public TBitmapDevice {
public:
    struct Written {
        QString text;
        double x, y, degrees;
    };
    void TextOut(const QString &text, double x, double y) override
    {
        written.push_back({text, x, y, Orientation()});
        TBitmapDevice::TextOut(text, x, y);
    }
    std::vector<Written> written;
};

class TmpTextRendererTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        auto *made = new TextRecordingDevice;
        made->Page()->SetColor(0xFFFFFF);
        made->SetBitmapWidth(240);
        made->SetBitmapHeight(180);
        device = made;
        renderer = std::make_unique<TTMPTextInterpret>();
        renderer->SetDevice(made);
    }
    void at(double scale) { device->Projection()->ChangeProjection({100, 100}, device->Page(), scale); }
    static std::unique_ptr<TtmpText> textOf(const QString &wording, double angle, TtmpText *made = nullptr)
    {
        std::unique_ptr<TtmpText> text(made ? made : new TtmpText);
        text->SetByDoubleRect({88, 86, 116, 112});
        text->SetAbsRefX(90);
        text->SetAbsRefY(90);
        text->SetText(wording);
        text->SetFontName(QStringLiteral("DejaVu Sans"));
        text->SetTextColor(0x800000); // dark blue
        text->SetTextHeight(3);
        text->SetTextAngle(angle);
        return text;
    }
    QImage picture()
    {
        device->Close();
        return *device->Bitmap();
    }

    std::unique_ptr<TTMPTextInterpret> renderer;
    TextRecordingDevice *device = nullptr;
};

TEST_F(TmpTextRendererTest, ThreeRotatedLinesStepDownFromTheTopLine)
{
    at(1000);
    const double angle = std::numbers::pi / 6;
    auto text = textOf(QStringLiteral("Lesní úsek\r\nHorní Les\r\nkóta 512"), angle);
    renderer->Process(text.get());
    ASSERT_EQ(device->written.size(), 3u);
    EXPECT_EQ(device->written[0].text, QStringLiteral("Lesní úsek"));
    EXPECT_EQ(device->written[2].text, QStringLiteral("kóta 512"));
    const double h0 = device->TextModelHeight(QString());
    ASSERT_GT(h0, 0);
    // Each line h0 further along the direction a - pi/2 than the one before.
    const double down = angle - std::numbers::pi / 2;
    for (size_t i = 1; i < 3; ++i) {
        EXPECT_NEAR(device->written[i].x - device->written[i - 1].x, h0 * std::cos(down), 1e-9);
        EXPECT_NEAR(device->written[i].y - device->written[i - 1].y, h0 * std::sin(down), 1e-9);
        EXPECT_NEAR(device->written[i].degrees, 30, 1e-9);
    }
    // The last line's top lies one line height minus the descent above the
    // reference point: its base line goes through the point.
    const double up = angle + std::numbers::pi / 2;
    const double along = (device->written[2].x - 90) * std::cos(up) + (device->written[2].y - 90) * std::sin(up);
    EXPECT_GT(along, 0.6 * h0);
    EXPECT_LT(along, h0);
    EXPECT_TRUE(matchesGolden(picture(), QStringLiteral("tmp-text-three-lines"), 40));
}

TEST_F(TmpTextRendererTest, SizeIsComputedOnceAndATooSmallTextIsAStroke)
{
    at(50000);
    auto text = textOf(QStringLiteral("Hájovna"), 0);
    EXPECT_EQ(text->TextSize(), 0);
    renderer->Process(text.get());
    const double size = 3 * (96 * 1000 / 25.4) / 10000;
    EXPECT_DOUBLE_EQ(text->TextSize(), size);
    EXPECT_TRUE(device->written.empty()) << "at 1:50 000 the font would be 0 points";
    // Drawn again at a size that is read: the size kept is used.
    text->SetTextHeight(30);
    at(50000);
    renderer->Process(text.get());
    EXPECT_DOUBLE_EQ(text->TextSize(), size);
    EXPECT_TRUE(device->written.empty());

    at(2000);
    device->Clear();
    auto small = textOf(QStringLiteral("Hájovna"), 0);
    small->SetByDoubleRect({70, 70, 130, 130});
    small->SetAbsRefX(100);
    small->SetAbsRefY(100);
    small->SetTextHeight(0.5); // 0.09 at 1:10 000: 0.5 points at 1:2 000
    renderer->Process(small.get());
    EXPECT_TRUE(device->written.empty());
    const QImage drawn = picture();
    // The stroke: five pixels of the text's colour right of the cross.
    const QPoint ref = device->PagePointOf(100, 100);
    EXPECT_EQ(drawn.pixel(ref.x() + 4, ref.y()), qRgb(0, 0, 0x80));
    EXPECT_TRUE(matchesGolden(drawn, QStringLiteral("tmp-text-too-small"), 10));
}

TEST_F(TmpTextRendererTest, OnlyTheClassItselfAndLongLinesWhole)
{
    auto derived = textOf(QStringLiteral("x"), 0, new TTestDerivedTmpText);
    auto plain = textOf(QStringLiteral("x"), 0);
    EXPECT_FALSE(renderer->IsItsClass(derived.get()));
    EXPECT_FALSE(renderer->QProcessBefore(derived.get()));
    EXPECT_TRUE(renderer->IsItsClass(plain.get()));
    EXPECT_TRUE(renderer->QProcessBefore(plain.get()));
    at(1000);
    renderer->Process(derived.get());
    EXPECT_TRUE(device->written.empty());

    // A line after a break longer than 255 characters is written whole.
    const QString longLine(300, QLatin1Char('m'));
    auto text = textOf(QStringLiteral("první\r\n") + longLine, 0);
    renderer->Process(text.get());
    ASSERT_EQ(device->written.size(), 2u);
    EXPECT_EQ(device->written[1].text, longLine);
}

} // namespace
} // namespace test
} // namespace pluvo
