// The frames that watch a map window: the view history stepped with F8 and
// Shift+F8 (a new view after going back drops the forward views, stepping
// records nothing), the named views and their window, the coordinate
// monitor's texts and switches, and the scale monitor's display and
// confirmation.

#include "ToolsTestSupport.h"

#include "app/shell/tools/t_ViewFrames.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/world/e_World.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/forms/e_InputEvents.h"

#include <QLabel>
#include <QLocale>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

class ViewFrames : public ToolWindowsTest {
protected:
    void SetUp() override
    {
        ToolWindowsTest::SetUp();
        InitDisplayModule();
        QLocale::setDefault(QLocale::c());
    }
    // A frame among the main tool's tools, on a 200 × 100 picture device
    // centred at (-745000, -1045000) at 1 : 1000.
    template <typename T> T *frame(bool withDevice = true)
    {
        auto *f = new T;
        mainTool->AddTool(f);
        if (withDevice) {
            auto *device = new TBitmapDevice;
            device->SetBitmapWidth(200);
            device->SetBitmapHeight(100);
            device->Projection()->ChangeProjection({-745000, -1045000}, device->Page(), 1000);
            f->SetDevice(device);
        }
        return f;
    }
    void key(TInterfaceTool *tool, int code, int shift = 0)
    {
        World()->Queue().Post(TPluvoKeyEvent::Create(tm_Keydown, tool, tool, code, shift));
        pump();
    }
    // Posts tm_ProjectionChanged for a view at the centre x (y fixed).
    void change(TInterfaceTool *tool, double x)
    {
        TPageProjection *p = tool->Device()->Projection();
        p->SetCenter_X(x);
        p->SetCenter_Y(-1045000);
        tool->PostMsg(tm_ProjectionChanged, tool, p, false);
        pump();
    }
    // Messages the tools post from now on: (code, receiver) recorded and
    // not delivered.
    void record()
    {
        World()->Queue().SetDeliverer([this](TPluvoMessage *m) {
            posted.emplace_back(m->Message(), m->Receiver());
            delete m;
        });
    }
    std::vector<std::pair<int, TElement *>> posted;
};

TEST_F(ViewFrames, HistoryBackForwardAndANewViewAfterGoingBack)
{
    auto *f = frame<TProjectionsFrame>();
    TProjectionInfoModel model;
    f->SetProjections(&model);
    EXPECT_FALSE(f->PreviousButton()->isEnabled());
    change(f, -745100);
    // The first change fills the empty record: still nothing to step to.
    EXPECT_EQ(model.History()->GetCount(), 1);
    EXPECT_FALSE(f->PreviousButton()->isEnabled());
    EXPECT_FALSE(f->NextButton()->isEnabled());
    change(f, -745200);
    change(f, -745300);
    EXPECT_TRUE(f->PreviousButton()->isEnabled());

    TPageProjection *p = f->Device()->Projection();
    key(f, 119); // F8
    EXPECT_EQ(p->Center_X(), -745200);
    key(f, 119);
    EXPECT_EQ(p->Center_X(), -745100);
    EXPECT_EQ(model.History()->GetCount(), 3) << "stepping recorded a view";
    EXPECT_FALSE(f->PreviousButton()->isEnabled());
    key(f, 119, 1); // Shift+F8
    EXPECT_EQ(p->Center_X(), -745200);
    EXPECT_TRUE(f->NextButton()->isEnabled());
    key(f, 118); // F7 does nothing
    EXPECT_EQ(p->Center_X(), -745200);

    change(f, -745400);
    EXPECT_EQ(model.History()->GetCount(), 3); // -745100, -745200, -745400
    EXPECT_FALSE(f->NextButton()->isEnabled());
    key(f, 119);
    EXPECT_EQ(p->Center_X(), -745200);
}

TEST_F(ViewFrames, SteppingPostsOneBreakAndReviewToTheOwnersAndNoViewChange)
{
    auto *f = frame<TProjectionsFrame>();
    TProjectionInfoModel model;
    model.History()->RecordView(-745100, -1045000, 1000, 5000);
    model.History()->RecordView(-745200, -1045000, 2000, 10000);
    f->SetProjections(&model); // applies the current view
    EXPECT_EQ(f->Device()->Projection()->Scale(), 2000);
    pump();
    record();
    f->SetPrevious(QStringLiteral("T"));
    pump();
    EXPECT_EQ(f->Device()->Projection()->Scale(), 1000);
    EXPECT_EQ(f->Device()->Projection()->VirtualScaleValue(), 5000);
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(f->GetOwnersCount(), 1);
    EXPECT_EQ(posted[0], std::make_pair(int(tm_BreakAndReview), f->GetOwnerEntity(0)));
}

TEST_F(ViewFrames, NamedViewsWindow)
{
    auto *f = frame<TProjectionsFrame>();
    TProjectionInfoModel model;
    model.History()->RecordView(-745100, -1045000, 2500, 5000);
    f->SetProjections(&model);
    f->SetUserProjections(true);
    ASSERT_TRUE(f->Form());
    EXPECT_TRUE(f->UserProjectionsButton()->isChecked());
    EXPECT_EQ(f->NameEdit()->text(), QStringLiteral("Pohled"));
    f->AddCurrentView();
    f->AddCurrentView();
    EXPECT_EQ(host.messages().last(), QStringLiteral("Název Pohled již existuje!"));
    EXPECT_EQ(model.NamedViewNames(), QStringList{"Pohled"});
    f->NameEdit()->clear();
    f->AddCurrentView();
    EXPECT_EQ(host.messages().last(), QStringLiteral("Zadejte Název !"));
    EXPECT_EQ(f->NameList()->count(), 1);

    // Showing the named view after the view moved elsewhere.
    f->Device()->Projection()->SetCenter_X(0);
    f->SetShowNamedProjection(QStringLiteral("Pohled"));
    EXPECT_EQ(f->Device()->Projection()->Center_X(), -745100);
    f->SetShowNamedProjection(QStringLiteral("Jiný")); // ignored
    f->SetDeleteNamedProjection(QStringLiteral("Pohled"));
    EXPECT_EQ(f->NameList()->count(), 0);

    // Closing the window: the frame forgets it and releases its button.
    f->Form()->close();
    pump();
    EXPECT_FALSE(f->Form());
    EXPECT_FALSE(f->UserProjectionsButton()->isChecked());
}

// The measure monitor shows the value of the last length or area message
// with its caption, pattern and unit; a text that is no number shows 0.
TEST_F(ViewFrames, TheMeasureMonitorShowsTheLastMeasuredValue)
{
    QLocale::setDefault(QLocale::c());
    vorem::shell::TMeasureMonitorFrame monitor;
    monitor.SetLengthText(QStringLiteral("Délka"));
    monitor.SetLengthFormat(QStringLiteral("0.0"));
    monitor.SetAreaText(QStringLiteral("Plocha"));
    monitor.SetAreaFormat(QStringLiteral("0.00"));
    monitor.SetAreaInHA(true);
    auto send = [&](int code, const QString &text) {
        TPluvoMessage *message = TPluvoTextMessage::CreateText(code, nullptr, &monitor, text);
        bool handled = false;
        monitor.HandleMessage(message, handled);
        delete message;
    };
    send(tm_LengthChanged, QStringLiteral("123.456:23"));
    EXPECT_EQ(monitor.Caption(), QStringLiteral("Délka 123.5 m"));
    send(tm_AreaChanged, QStringLiteral("12345.6:3"));
    EXPECT_EQ(monitor.Caption(), QStringLiteral("Plocha 1.23 ha"));
    send(tm_LengthChanged, QStringLiteral("nic"));
    EXPECT_EQ(monitor.Caption(), QStringLiteral("Délka 0.0 m"));
}

TEST_F(ViewFrames, WithoutAModelNothingHappens)
{
    auto *f = frame<TProjectionsFrame>();
    record();
    f->SetPrevious(QString());
    f->SetNewNamedProjection(QStringLiteral("x"));
    f->SetShowNamedProjection(QStringLiteral("x"));
    pump();
    EXPECT_TRUE(posted.empty());
    EXPECT_FALSE(f->PreviousButton()->isEnabled());
}

TEST_F(ViewFrames, CoordinateMonitorTextsAndSwitches)
{
    auto *f = frame<TCoordMonitorFrame>();
    TPageProjection *p = f->Device()->Projection();
    World()->Queue().Post(TPluvoMouseEvent::Create(tm_MouseMove, f, f, 0, 0, 30, 40, true));
    pump();
    EXPECT_EQ(f->iX, 30);
    EXPECT_EQ(f->rX, p->GetModelX(30));
    const auto shown = vorem::monitors::CoordinateMonitorTexts(p->GetModelX(30), p->GetModelY(40), false, false);
    EXPECT_EQ(f->Text("l_X"), shown.x);
    EXPECT_EQ(f->Text("l_Y"), shown.y);
    EXPECT_EQ(f->Text("Label1"), QStringLiteral("X:"));
    // A click on a number label swaps the names at once, the numbers with
    // the next move.
    f->ToggleMod2();
    EXPECT_EQ(f->Text("Label1"), QStringLiteral("Y:"));
    EXPECT_EQ(f->Text("l_X"), shown.x);
    World()->Queue().Post(TPluvoMouseEvent::Create(tm_DragOver, f, f, 0, 0, 30, 40, true));
    pump();
    EXPECT_EQ(f->Text("l_X"), vorem::monitors::FormatNumber(-p->GetModelX(30)));
    f->ToggleWGS84();
    EXPECT_EQ(f->Text("Label1"), QStringLiteral("N:"));
    EXPECT_EQ(f->Text("Label2"), QStringLiteral("E:"));

    // Without a device the monitor shows nothing new.
    auto *bare = frame<TCoordMonitorFrame>(false);
    World()->Queue().Post(TPluvoMouseEvent::Create(tm_MouseMove, bare, bare, 0, 0, 30, 40, true));
    pump();
    EXPECT_EQ(bare->Text("l_X"), QStringLiteral("0"));
}

// The read-outs hold a whole S-JTSK coordinate with its sign: no digit and
// no minus sign is cut off, in either order of the axes.
TEST_F(ViewFrames, CoordinateReadOutsShowTheWholeNumber)
{
    auto *f = frame<TCoordMonitorFrame>();
    ASSERT_NE(f->Frame(), nullptr);
    f->Device()->Projection()->ChangeProjection({-999999.99, -1299999.99}, f->Device()->Page(), 1000);
    for (bool swapped : {false, true}) {
        SCOPED_TRACE(swapped);
        if (swapped)
            f->ToggleMod2();
        World()->Queue().Post(TPluvoMouseEvent::Create(tm_MouseMove, f, f, 0, 0, 7, 93, true));
        pump();
        for (const char *name : {"l_X", "l_Y"}) {
            auto *label = f->Frame()->findChild<QLabel *>(QLatin1String(name));
            ASSERT_NE(label, nullptr);
            EXPECT_GE(label->text().size(), 8) << label->text().toStdString();
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()))
                << name << " " << label->text().toStdString();
        }
    }
}

TEST_F(ViewFrames, ScaleMonitorShowsAndSetsTheScale)
{
    auto *f = frame<TScaleMonitorFrame>();
    TPageProjection *p = f->Device()->Projection();
    const std::pair<double, const char *> cases[] = {{2500, "2500"}, {12.5, "12.5"}, {99.999, "100"}, {100.4, "100"}};
    for (const auto &[scale, text] : cases) {
        p->SetScale(scale);
        f->PostMsg(tm_Review, f, nullptr, false);
        pump();
        EXPECT_EQ(f->ScaleBox()->currentText(), QString::fromLatin1(text)) << scale;
    }
    EXPECT_EQ(f->ScaleBox()->count(), 10);

    record();
    f->ScaleBox()->setEditText(QStringLiteral("5000"));
    f->ConfirmScale();
    EXPECT_EQ(p->Scale(), 5000);
    // Not a number, or not above 0: the scale stays.
    for (const char *text : {"není číslo", "0", ""}) {
        f->ScaleBox()->setEditText(QString::fromUtf8(text));
        f->ConfirmScale();
        EXPECT_EQ(p->Scale(), 5000) << text;
    }
    f->VirtualScaleBox()->setEditText(QStringLiteral("10000"));
    f->ConfirmVirtualScale();
    EXPECT_EQ(p->VirtualScaleValue(), 10000);
    pump();
    // Each confirmation posts 36 and then 56 to the owners.
    ASSERT_EQ(posted.size(), 10u);
    for (size_t i = 0; i < posted.size(); ++i)
        EXPECT_EQ(posted[i].first, i % 2 ? int(tm_ProjectionChanged) : int(tm_BreakAndReview)) << i;

    auto *bare = frame<TScaleMonitorFrame>(false);
    posted.clear();
    bare->ConfirmScale();
    pump();
    EXPECT_TRUE(posted.empty());
}

} // namespace
} // namespace pluvo::test
