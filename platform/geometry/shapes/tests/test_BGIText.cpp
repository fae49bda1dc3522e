// The stroke-font text record and its bases.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/port/ui/ScriptedHost.h"

using namespace pluvo;
using namespace pluvo::test;

// Checks a text record that is also a coordinate: its origin point, its region, its code page and
// its text as bytes or as a string. Each test builds its own record on the stack, and several
// write a property as text by name, then read it back through the typed getter.
class BGIText : public GeometryTest {};

TEST_F(BGIText, OriginPointIsMadeOnceOnFirstRead)
{
    TBGIText t;
    TCoordinate *origin = t.VychoziBod();
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->GetX(), 0);
    EXPECT_EQ(origin->GetY(), 0);
    EXPECT_EQ(t.VychoziBod(), origin);
    t.SetVychoziBod(new T3DCoordinate(1, 2, 3));
    EXPECT_EQ(t.VychoziBod()->GetZ(), 3);
    // Null drops the stored point, so the next read makes a new origin: X is 0 again, not the 1
    // set above.
    t.SetVychoziBod(nullptr);
    EXPECT_EQ(t.VychoziBod()->GetX(), 0);
}

TEST_F(BGIText, RegionIsTheBoxGrownByTen)
{
    TBGIText t;
    t.setXY(100, 100); // the point itself plays no part in the region
    t.GetRect()->UpdateByXY(0, 0);
    t.GetRect()->UpdateByXY(5, 2);
    EXPECT_EQ(t.GetRegion(), (TDoubleRect{-10, -10, 15, 12}));
    // The overlap and containment tests use the box as it is, without the ten: x 5.01 already
    // misses a box ending at 5.
    EXPECT_TRUE(t.IsOverRegion(5, 2, 8, 8)); // only touching
    EXPECT_FALSE(t.IsOverRegion(5.01, 2, 8, 8));
    EXPECT_TRUE(t.IsInRegion(0, 0, 5, 2));
    EXPECT_FALSE(t.IsInRegion(0, 0, 5, 1.9));
    t.SetRect(new TRectangle(TDoubleRect{1, 1, 2, 2}));
    EXPECT_EQ(t.GetRegion(), (TDoubleRect{-9, -9, 12, 12}));
    T2DCoordinate plain(3, 4);
    EXPECT_EQ(plain.GetRegion(), (TDoubleRect{3, 4, 3, 4}));
}

TEST_F(BGIText, CodePageTakesOnlyTheFourValues)
{
    // Collects the messages that refused property texts raise, so it must exist before the first
    // one is written.
    port::ScriptedHost host;
    TBGIText t;
    EXPECT_EQ(GetPropertyTextByName(&t, "CodePage"), QStringLiteral("cpIBM"));
    SetPropertyTextByName(&t, "CodePage", "cpWindows");
    EXPECT_EQ(t.CodePage(), TCodePage::cpWindows);
    EXPECT_EQ(int(t.CodePage()), 3);
    SetPropertyTextByName(&t, "CodePage", "2");
    EXPECT_EQ(t.CodePage(), TCodePage::cpKamenickych);
    // A number outside the enumeration is refused like an unknown name, and the previous value
    // stays.
    SetPropertyTextByName(&t, "CodePage", "4");
    EXPECT_EQ(t.CodePage(), TCodePage::cpKamenickych);
    SetPropertyTextByName(&t, "CodePage", "cpUTF8");
    EXPECT_EQ(t.CodePage(), TCodePage::cpKamenickych);
    // The typed setter ignores a bad value silently, so this adds nothing to the message count
    // below.
    t.SetCodePage(TCodePage(9));
    EXPECT_EQ(t.CodePage(), TCodePage::cpKamenickych);
    EXPECT_EQ(host.messages().size(), 2); // the two refused texts
}

TEST_F(BGIText, TextBytesSurviveTheirPublishedForm)
{
    // Every byte value, including those Windows-1250 leaves undefined (a
    // CP852 text keeps its letters there).
    QByteArray all;
    // Starts at 1, so a zero byte is not covered.
    for (int i = 1; i < 256; ++i)
        all.append(char(i));
    TBGIText t;
    t.SetVetaBytes(all);
    TBGIText back;
    back.SetVeta(t.Veta());
    EXPECT_EQ(back.VetaBytes(), all);

    t.SetVeta(QStringLiteral("Žluťoučký kůň"));
    EXPECT_EQ(t.VetaBytes(), QByteArray("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2"));
    EXPECT_EQ(GetPropertyTextByName(&t, "Veta"), QStringLiteral("Žluťoučký kůň"));
}

TEST_F(BGIText, SymbolNumbersAndFields)
{
    TBGIText t;
    SetPropertyTextByName(&t, "Cislo", "123456");
    SetPropertyTextByName(&t, "Druh", "-7");
    SetPropertyTextByName(&t, "Presnost", "3");
    EXPECT_EQ(t.Cislo(), 123456);
    EXPECT_EQ(t.Druh(), -7);
    EXPECT_EQ(t.Presnost(), 3);
    t.Atributy = (1 << OkT) | (1 << T30);
    // OkT and T30 are bit positions, hence the shifts.
    t.Vyska = 2.5;
    std::unique_ptr<TCoordinate> copy(t.CreateDuplicate());
    EXPECT_EQ(copy->ClassName(), QStringLiteral("TBGIText"));
}
