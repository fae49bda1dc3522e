// Where windows go as rectangles on a screen's free area of 1600 × 1000:
// a frame whole on the screen, and a dialog beside what it shows.

#include "platform/forms/WindowPlaces.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

const QRect kFree(0, 0, 1600, 1000);

TEST(WindowPlaces, AFrameIsMovedAndShrunkOntoTheScreen)
{
    const struct {
        const char *what;
        QRect frame, fitted;
    } cases[] = {
        {"inside", QRect(100, 100, 640, 420), QRect(100, 100, 640, 420)},
        {"past the bottom (a second explorer)", QRect(300, 595, 640, 445), QRect(300, 555, 640, 445)},
        {"past the right and the top", QRect(1200, -40, 640, 420), QRect(960, 0, 640, 420)},
        {"larger than the screen", QRect(-10, 20, 1800, 1200), QRect(0, 0, 1600, 1000)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FittedOnScreen(c.frame, kFree), c.fitted);
    }
}

TEST(WindowPlaces, ADialogGoesBesideWhatItShowsWhereTheScreenHasRoom)
{
    const QSize dialog(746, 487);
    const struct {
        const char *what;
        QRect shown;
        QPoint near;
        bool clear;
    } cases[] = {
        {"room at the right", QRect(300, 400, 200, 100), QPoint(400, 450), true},
        {"at the screen's right edge: left", QRect(1300, 400, 250, 100), QPoint(1400, 450), true},
        {"a wide parcel in the middle: above or below", QRect(400, 560, 800, 80), QPoint(800, 600), true},
        {"a parcel filling the screen: the least of it covered", QRect(20, 20, 1560, 960), QPoint(800, 500), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed(PlaceClearOf(c.shown, dialog, kFree, c.near), dialog);
        EXPECT_TRUE(kFree.contains(placed)) << placed.x() << "," << placed.y();
        EXPECT_EQ(!placed.intersects(c.shown), c.clear) << placed.x() << "," << placed.y();
        if (!c.clear) {
            const QRect covered = placed.intersected(c.shown);
            EXPECT_LT(covered.width() * covered.height(), dialog.width() * dialog.height());
        }
    }
    // Nothing shown: at the point, kept on the screen.
    EXPECT_EQ(PlaceClearOf(QRect(), dialog, kFree, QPoint(1500, 900)), QPoint(854, 513));
}

// The bars of the window clicked in (its menus and tool bars above the
// map, its status bar below) are kept clear of too where the screen has
// room for both: the dialog beside the part, below the bars or past the
// window; where it has not, the part stays clear and the bars give way.
TEST(WindowPlaces, ADialogBesideWhatItShowsKeepsOffTheBarsOfTheWindowWhereItCan)
{
    const QSize dialog(588, 513);
    // A map window of 1002 × 745 in the middle of the screen: its bars
    // above its picture and its status bar.
    const QList<QRect> bars{QRect(273, 151, 1002, 192), QRect(273, 869, 1002, 27)};
    const struct {
        const char *what;
        QRect shown;
        QPoint near;
        bool barsClear;
    } cases[] = {
        {"a small part in the middle of the map", QRect(661, 568, 227, 77), QPoint(665, 606), true},
        {"a part at the top of the map: below the bars", QRect(700, 350, 200, 60), QPoint(800, 380), true},
        {"a part at the right: beside it, over the map", QRect(1000, 600, 200, 100), QPoint(1100, 650), true},
        {"a wide part low in the map: above it, over the bars", QRect(300, 700, 1000, 150), QPoint(800, 780),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed(PlaceClearOf(c.shown, dialog, kFree, c.near, bars), dialog);
        EXPECT_TRUE(kFree.contains(placed)) << placed.x() << "," << placed.y();
        EXPECT_FALSE(placed.intersects(c.shown)) << placed.x() << "," << placed.y();
        EXPECT_EQ(!placed.intersects(bars[0]) && !placed.intersects(bars[1]), c.barsClear)
            << placed.x() << "," << placed.y();
    }
}

} // namespace
} // namespace pluvo::test
