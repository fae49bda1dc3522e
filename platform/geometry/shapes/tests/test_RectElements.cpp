// The small rect elements: framed text, drawn frame, selection mark and the
// extent record of map data.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/geometry/shapes/e_RectElements.h"

using namespace pluvo;
using namespace pluvo::test;

// Groups the tests of the small rect elements. They set an element up through its setters, let it
// update, copy, lose its target or reset, and then read the result back, in places through the
// published property text as well.
class RectElements : public GeometryTest {};

TEST_F(RectElements, TextTakesItsHeightFromItsBoxNotFromChildren)
{
    TText t;
    t.SetByDoubleRect({0, 0, 10, 2});
    t.SetRefPosition(9); // (-10, -2)-(0, 0), point (0, 0)
    // Far outside the box on purpose: if Update took the extent from the children, the rectangle
    // would reach to 100 and the checks below would fail.
    t.AddElement(new T2DCoordinate(100, 100));
    t.Update();
    EXPECT_EQ(t.GetRect()->DoubleRect(), (TDoubleRect{-10, -2, 0, 0}));
    EXPECT_EQ(t.GetX(), 0);
    EXPECT_EQ(t.GetY(), 0);
}

TEST_F(RectElements, EnvelopesCarryTheLookOfTextsAndFrames)
{
    TText t;
    t.SetName(QStringLiteral("popis"));
    t.SetByDoubleRect({0, 0, 8, 3});
    t.SetText(QStringLiteral("Oddělení 12"));
    // The style is a set of bits, one per font style: italic gives 2 and strike-out 8, which
    // together make the 10 expected below.
    t.SetFont({QStringLiteral("Arial"), 0x0000FF, (1 << fsItalic) | (1 << fsStrikeOut), 238});
    t.SetOrientation(0.5);
    std::unique_ptr<TElement> env(t.CreateEnvelope());
    // The envelope must be a TText itself, since a plain rectangle could not carry the font and
    // text checked next.
    auto *e = dynamic_cast<TText *>(env.get());
    ASSERT_TRUE(e);
    EXPECT_EQ(e->GetName(), QStringLiteral("Obálka: popis"));
    EXPECT_EQ(e->Text(), t.Text());
    EXPECT_EQ(e->FontName(), QStringLiteral("Arial"));
    EXPECT_EQ(e->Color(), 0x0000FF);
    EXPECT_EQ(e->FontStyle(), 10);
    EXPECT_EQ(e->Charset(), 238);
    EXPECT_EQ(e->Orientation(), 0.5);
    EXPECT_EQ(e->Height(), 3);
    // A set is published as its number, whereas the enumeration BrushStyle further down is
    // published as the name of its value.
    EXPECT_EQ(GetPropertyTextByName(&t, "FontStyle"), QStringLiteral("10"));

    TDrawRectangle frame;
    frame.SetPenWidth(0.5);
    frame.SetPen({0x123456, TPenStyle::psDot});
    frame.SetBrush({0x654321, TBrushStyle::bsCross});
    std::unique_ptr<TElement> fenv(frame.CreateEnvelope());
    auto *f = dynamic_cast<TDrawRectangle *>(fenv.get());
    ASSERT_TRUE(f);
    EXPECT_EQ(f->PenWidth(), 0.5);
    EXPECT_EQ(f->PenColor(), 0x123456);
    EXPECT_EQ(f->PenStyle(), TPenStyle::psDot);
    EXPECT_EQ(f->BrushColor(), 0x654321);
    EXPECT_EQ(f->BrushStyle(), TBrushStyle::bsCross);
    EXPECT_EQ(GetPropertyTextByName(f, "BrushStyle"), QStringLiteral("bsCross"));
    // An out-of-range style leaves the earlier value in place and does not fall back to a default.
    frame.SetPenStyle(TPenStyle(40)); // refused
    EXPECT_EQ(frame.PenStyle(), TPenStyle::psDot);
}

TEST_F(RectElements, SelectionMarkReadsNoneOnceTheElementIsGone)
{
    TSelectedElement mark;
    EXPECT_EQ(mark.SelectName(), QString());
    auto *target = new TRectEntity;
    target->SetName(QStringLiteral("porost 12a"));
    mark.SetSelected(target);
    EXPECT_EQ(mark.GetPropertyStringByName("SelectName"), QStringLiteral("porost 12a"));
    // The mark is not told of this by the test; it has to notice by itself that its element is
    // gone.
    delete target;
    EXPECT_EQ(mark.Selected(), nullptr);
    EXPECT_EQ(mark.SelectName(), QString());
}

TEST_F(RectElements, ExtentRecordResetsBoxAndFlags)
{
    TPathRectInfoElement info;
    info.SetByDoubleRect({1, 1, 2, 2});
    for (const char *flag : {"A", "L", "P", "T", "R"})
        info.SetPropertyStringByName(QString::fromLatin1(flag), "TRUE");
    // Days are counted from 30 December 1899 and the fraction is the time of day, so .75 is 18
    // hours.
    info.SetaTime(44927.75); // 1 January 2023, 18:00
    EXPECT_FALSE(info.aTimeString().isEmpty());
    EXPECT_NE(info.aTimeString(), TPathRectInfoElement().aTimeString());
    info.Reset();
    EXPECT_FALSE(info.IsValid());
    for (const char *flag : {"A", "L", "P", "T", "R"})
        EXPECT_EQ(info.GetPropertyStringByName(QString::fromLatin1(flag)), QStringLiteral("False")) << flag;
    // Reset clears the box and the flags but keeps the time.
    EXPECT_EQ(info.aTime(), 44927.75);
}
