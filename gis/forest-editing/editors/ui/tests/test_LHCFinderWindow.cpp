// The unit finder's window: the tool opens it with the captions of its
// pages; what the person types and picks in its boxes reaches the finder's
// form model, "Najdi" fits the map window to the unit and "Zvýrazni" keeps
// the view; the labels follow the mouse; the close box releases the
// button. With VOREM_SCREENSHOT_DIR set (a run under xvfb-run) the window
// is saved there as a picture.

#include "gis/forest-editing/editors/t_LHCFinder.h"
#include "gis/forest-editing/editors/ui/t_LHCFinderWindow.h"
#include "gis/forest-editing/editors/ui/tests/ForestEditorsUiTestSupport.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace pluvo::test {
namespace {

class LHCFinderWindowTest : public ForestEditorsWindowTest {
protected:
    void SetUp() override
    {
        ForestEditorsWindowTest::SetUp();
        // Unit 1: 1A1 group 1 near the origin, 12B3 group 1 in district 2
        // far from it.
        model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"))
            ->AddGeometry(makeArea({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
        model->CreateSkupina(1, 2, 12, QStringLiteral("B"), QStringLiteral("3"), QStringLiteral("1"))
            ->AddGeometry(makeArea({{1000, 1000}, {1200, 1000}, {1200, 1100}, {1000, 1100}}));
        model->SetActualLHC(nullptr);
        view = new TMapViewTarget;
        world->ObjectModel()->AddElement(view);
        finder = new TLHCFinderFrame;
        view->AddElement(finder);
    }
    TLHCFinder_Window *open()
    {
        finder->SetPropertyBooleanByName(QStringLiteral("Active"), true);
        return dynamic_cast<TLHCFinder_Window *>(finder->Form());
    }
    template <class W> W *child(const char *name)
    {
        auto *window = dynamic_cast<TLHCFinder_Window *>(finder->Form());
        return window ? window->Window()->findChild<W *>(QString::fromLatin1(name)) : nullptr;
    }
    // The person types a designation into a box.
    void type(const char *box, const char *text)
    {
        child<QComboBox>(box)->setEditText(QString::fromUtf8(text));
    }
    // The person picks an item of a box's list.
    void pick(const char *box, const char *text)
    {
        auto *combo = child<QComboBox>(box);
        const int at = combo->findText(QString::fromUtf8(text));
        ASSERT_GE(at, 0) << box << " lists " << text;
        combo->setCurrentIndex(at);
        emit combo->textActivated(combo->itemText(at));
    }
    static QStringList itemsOf(QComboBox *combo)
    {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        return items;
    }

    TMapViewTarget *view = nullptr;
    TLHCFinderFrame *finder = nullptr;
};

TEST_F(LHCFinderWindowTest, OpensWithItsCaptionsAndTheFirstUnitsLists)
{
    TLHCFinder_Window *form = open();
    ASSERT_TRUE(form) << "the tool made the window";
    QDialog *window = form->Window();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "LHCFinder_Form");
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    auto *pages = window->findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->tabPosition(), QTabWidget::South);
    EXPECT_EQ(pages->tabText(0), "LHC");
    EXPECT_EQ(pages->tabText(1), "Parcely");
    const struct {
        const char *name, *caption;
    } buttons[] = {
        {"BitBtn1", "Najdi"}, {"BitBtn3", "Zvýrazni"}, {"BitBtn2", "Najdi"}, {"BitBtn4", "Zvýrazni"}};
    for (const auto &b : buttons) {
        ASSERT_TRUE(child<QPushButton>(b.name)) << b.name;
        EXPECT_EQ(child<QPushButton>(b.name)->text(), QString::fromUtf8(b.caption)) << b.name;
    }
    EXPECT_EQ(child<QCheckBox>("cb_ZAK")->text(), "podle ZAKu");
    EXPECT_EQ(child<QComboBox>("ed_LHC")->currentText(), "1");
    EXPECT_EQ(itemsOf(child<QComboBox>("ed_LS")), (QStringList{"1", "2"}));
    EXPECT_EQ(itemsOf(child<QComboBox>("ed_Oddeleni")), (QStringList{"1", "12"}));
    // Picking level by level fills the box below.
    pick("ed_Oddeleni", "1");
    EXPECT_EQ(form->Text("ed_Oddeleni"), "1");
    EXPECT_EQ(itemsOf(child<QComboBox>("ed_Dilec")), QStringList{"A"});
    pick("ed_Dilec", "A");
    pick("ed_Porost", "1");
    EXPECT_EQ(itemsOf(child<QComboBox>("ed_Skupina")), QStringList{"1"});
    // The page "Parcely" switches the mouse to cadastral units, the check
    // box to stands.
    pages->setCurrentIndex(1);
    EXPECT_TRUE(finder->PAR());
    pages->setCurrentIndex(0);
    EXPECT_FALSE(finder->PAR());
    child<QCheckBox>("cb_ZAK")->setChecked(true);
    EXPECT_TRUE(finder->FindByZAK());
}

TEST_F(LHCFinderWindowTest, TypedDesignationsFoundByTheButtons)
{
    ASSERT_TRUE(open());
    // "12" with no district: Zvýrazni highlights the compartment and keeps
    // the view.
    type("ed_LS", "");
    type("ed_Oddeleni", "12");
    type("ed_Dilec", "");
    child<QPushButton>("BitBtn3")->click();
    EXPECT_TRUE(view->ProjectedRectangle().MaxX == 0) << "Zvýrazni keeps the view";
    type("ed_Dilec", "B");
    type("ed_Porost", "3");
    type("ed_Skupina", "1");
    if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty())
        dynamic_cast<TLHCFinder_Window *>(finder->Form())
            ->Window()
            ->grab()
            .save(QString::fromLocal8Bit(folder) + QStringLiteral("/vorem_lhc_finder_xvfb.png"));
    child<QPushButton>("BitBtn1")->click();
    EXPECT_DOUBLE_EQ(view->ProjectedRectangle().MinX, 1000);
    EXPECT_DOUBLE_EQ(view->ProjectedRectangle().MaxX, 1200);
    // A district typed as letters finds nothing: the view stays.
    const TDoubleRect fitted = view->ProjectedRectangle();
    type("ed_Skupina", "");
    type("ed_LS", "druhý");
    type("ed_Oddeleni", "1");
    child<QPushButton>("BitBtn1")->click();
    EXPECT_DOUBLE_EQ(view->ProjectedRectangle().MinX, fitted.MinX);
    EXPECT_DOUBLE_EQ(view->ProjectedRectangle().MaxX, fitted.MaxX);
}

TEST_F(LHCFinderWindowTest, LabelsFollowTheMouseAndTheCloseBoxReleasesTheButton)
{
    ASSERT_TRUE(open());
    finder->TrackPoint(1100, 1050);
    EXPECT_EQ(child<QLabel>("l_Oddeleni")->text(), "12");
    EXPECT_EQ(child<QLabel>("l_Porost")->text(), "3");
    finder->TrackPoint(-50, -50);
    for (const char *label : {"l_LHC", "l_LS", "l_Oddeleni", "l_Dilec", "l_Porost", "l_Skupina"})
        EXPECT_EQ(child<QLabel>(label)->text(), "?") << label;
    finder->Form()->SetLeft(120);
    finder->Form()->SetTop(80);
    EXPECT_TRUE(dynamic_cast<TLHCFinder_Window *>(finder->Form())->Window()->close());
    pump();
    EXPECT_EQ(finder->Form(), nullptr);
    EXPECT_FALSE(finder->LFFrame()->Down());
    EXPECT_EQ(finder->FormLeft(), 120);
    EXPECT_EQ(finder->FormTop(), 80);
    ASSERT_TRUE(open());
    EXPECT_EQ(finder->Form()->Left(), 120) << "the window opens where it was closed";
}

} // namespace
} // namespace pluvo::test
