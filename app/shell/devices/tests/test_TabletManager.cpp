// The tablet manager on a map window on the offscreen platform: the
// calibration by scripted mouse clicks and tablet presses from a
// pseudo-terminal, its file, the external-device events of the buttons,
// the cross, the settings and the test.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/devices/t_TabletManager.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/t_GraphicForm.h"
#include "platform/exchange/devices/DevicesRegistration.h"
#include "platform/exchange/devices/tests/DeviceTestSupport.h"
#include "platform/display/e_Page.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <thread>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

// One posted event as the frame sent it; the frame puts the action in button, not the number of
// the pressed button: with actions "0234" a press of button 1 is recorded as 0.
struct DeviceEvent {
    int code, button;
    double x, y;
};

// Records the external-device events it posts.
class RecordingTabletFrame : public TTabletManagerFrame {
public:
    // Notes the event first and then passes it on to the base class, so a test sees what was
    // posted while the normal delivery still runs.
    void PostExternalDeviceEvent(int code, TElement *receiver, int button, double x, double y) override
    {
        events.push_back({code, button, x, y});
        TTabletManagerFrame::PostExternalDeviceEvent(code, receiver, button, x, y);
    }
    std::vector<DeviceEvent> events;
};

// Builds a map window over a square model, with the tablet frame inside a tool group, so that
// mouse clicks, tablet records and direct TabletProcedure calls all reach the same frame.
class TabletManagerTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitShellMapModule();
        InitDevicesModule();
        InitLayoutRastersModule();
        RegisterTabletManagerClasses();
        window = new TGraphicForm;
        model = new TRectEntity;
        auto *a = new TAreaElement;
        // The corners of a 1000 by 1000 square, which gives the window a map extent; the cross
        // tests use positions near its middle, such as 500, 500.
        for (auto [x, y] : {std::pair{0.0, 0.0}, {1000.0, 0.0}, {1000.0, 1000.0}, {0.0, 1000.0}})
            a->AddXY(x, y);
        a->RecalculateRect();
        model->AddAndUpdateRect(a);
        // The clicks of the tests are pixels of this 400 by 300 picture, so a smaller size would
        // put points such as 350, 70 or 200, 250 outside it.
        window->ImageDevice()->ResizeBitmap(400, 300);
        window->SetInput(model);
        group = new TExtendedToolGroup;
        group->SetName(QStringLiteral("Nastroje"));
        window->AddTool(group);
        frame = new RecordingTabletFrame;
        group->AddTool(frame);
        frame->SetDevice(window->ImageDevice());
        frame->Frame();
    }
    void TearDown() override
    {
        // The answerer is static and outlives the test, while the one in the settings test refers
        // to that test's locals; clearing it keeps a later dialog from calling into dead
        // variables.
        TTabletManagerFrame::SetModalAnswerer(nullptr);
        delete window.get();
        delete model.get();
        ControlsTest::TearDown();
    }
    // Runs message turns on the test's thread until the condition holds. The condition is checked
    // before the first turn, so one that is already true returns at once without pumping; false
    // means the time ran out.
    bool pumpUntil(const std::function<bool()> &condition, int timeoutMs = 10000)
    {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > timeoutMs)
                return false;
            pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Answers the dialogs from a list, in order.
    void answers(std::vector<int> results)
    {
        // Shared, because copying a std::function copies its captures: with a plain vector each
        // copy would start again from the first answer.
        auto queue = std::make_shared<std::vector<int>>(std::move(results));
        TTabletManagerFrame::SetModalAnswerer([queue](QDialog &) {
            // Once the list is used up, a further dialog gets Storno, so an unexpected one ends
            // the edit instead of waiting for a user.
            if (queue->empty())
                return int(TTransformationTableDialog_Form::Storno);
            const int r = queue->front();
            queue->erase(queue->begin());
            return r;
        });
    }
    // Takes page pixels, not map coordinates. The event is posted rather than called, so the pump
    // is what lets the tool handle it before the next check.
    void click(int x, int y, int button = mbLeft)
    {
        TPluvoMouseEvent::Create(tm_MouseDown, window, window, button, 0, x, y, true)->Post();
        pump();
    }
    // A text tablet on a pseudo-terminal, switched on by the frame.
    // The text tablet's configuration with the pair's line as its port.
    QString configFor(const PtyPair &pty)
    {
        QByteArray text = ReadFixture(QStringLiteral("text.tot"));
        text.replace("@PORT@", pty.linePath().toLocal8Bit());
        const QString path = configFolder() + QStringLiteral("tablet.tot");
        QFile out(path);
        // EXPECT and not ASSERT, since ASSERT returns without a value and can't be used in a
        // function that returns a QString.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return path;
    }
    void tabletOn(PtyPair &pty)
    {
        frame->SetConfigFile(configFor(pty));
        frame->SetAction_Run(true);
        ASSERT_TRUE(frame->Tablet()->Active());
        // Set on the tablet itself and after the start: a small value given to the frame is raised
        // to 50 when the tablet is switched on.
        frame->Tablet()->SetRTOExtraDelayTime(2);
        pty.readMaster(6); // the init strings
    }
    // A press and a release of the button at the tablet position; waits
    // until the press has had the effect the caller names (the tablet's
    // reader and the message turns take their time on a loaded machine).
    void press(PtyPair &pty, int x, int y, int button, const std::function<bool()> &done)
    {
        // Two records of 15 bytes each, padded with zeros to five digits: 1000, 2000, button 1
        // gives "01000,02000,1" and then "01000,02000,0" for the release, each ended by CR LF.
        const QByteArray records = QByteArray::number(x).rightJustified(5, '0') + ',' +
                                   QByteArray::number(y).rightJustified(5, '0') + ',' + QByteArray::number(button) +
                                   "\r\n" + QByteArray::number(x).rightJustified(5, '0') + ',' +
                                   QByteArray::number(y).rightJustified(5, '0') + ",0\r\n";
        PacedWriter writer(pty.master(), records, 38400);
        writer.join();
        // The result is dropped on purpose: after a timeout the caller's own assertion reports the
        // state that was not reached.
        pumpUntil(done);
        // A condition that is never true makes this a fixed 60 ms of pumping, which gives the
        // release record time to be handled before the caller goes on.
        pumpUntil([] { return false; }, 60);
    }
    TPageProjection *projection() { return window->ImageDevice()->Projection(); }

    WeakRef<TGraphicForm> window;
    WeakRef<TRectEntity> model;
    TExtendedToolGroup *group = nullptr;
    RecordingTabletFrame *frame = nullptr;
};

// Tablet positions of three map points: the tablet sees the map turned and
// scaled (0.1 m a unit).
struct Sheet {
    int px, py;    // where the mouse clicks
    int tx, ty;    // where the tablet takes the same place
};

} // namespace

TEST_F(TabletManagerTest, ButtonActionsString)
{
    // Position is the button and the digit its action. Missing places get their defaults, not the
    // earlier values: "12" follows "4321" and still gives "1234". A character that isn't a digit
    // gives 0, and a fifth one is ignored.
    struct Case {
        const char *in, *out;
    } cases[] = {{"4321", "4321"}, {"12", "1234"}, {"", "1234"}, {"1x34", "1034"}, {"43210", "4321"}};
    for (const Case &c : cases) {
        frame->SetBActionsString(QLatin1String(c.in));
        EXPECT_EQ(frame->BActionsString(), QLatin1String(c.out)) << c.in;
    }
    frame->SetBActionsString(QStringLiteral("4321"));
    EXPECT_EQ(frame->Action(1), 4);
    EXPECT_EQ(frame->Action(4), 1);
    EXPECT_EQ(TTabletManagerFrame::ActionText(4), QStringLiteral("Ukončení linie"));
    EXPECT_EQ(TTabletManagerFrame::ActionText(7), QStringLiteral("-"));
}

TEST_F(TabletManagerTest, CalibrationByClicksAndPressesThenButtonsPostTheMapPoint)
{
    PtyPair pty;
    // The setters store the values as given; they are raised when the tablet is switched on, so
    // the checks come after tabletOn.
    frame->SetCharDelayTime(10);
    frame->SetExtraDelayTime(5);
    tabletOn(pty);
    EXPECT_EQ(frame->CharDelayTime(), 50u); // below 20: 50
    EXPECT_EQ(frame->ExtraDelayTime(), 50);
    EXPECT_TRUE(frame->TransformationAction()->isEnabled());
    EXPECT_EQ(frame->TransformationTable()->GetCount(), 0); // no file yet

    // The first answer is used when the transform action opens the list, the second by the right
    // click after the last pair.
    answers({TTransformationTableDialog_Form::Nova, TTransformationTableDialog_Form::Pouzit});
    frame->SetAction_Transform(true);
    pump();
    ASSERT_EQ(window->GetActiveTool(), frame); // the window gives its mouse to the tool
    EXPECT_EQ(frame->TrEditStatus(), tresWaitingForMouse);
    // An affine transformation has six unknowns and each pair gives two equations, so three pairs
    // fix it exactly, provided they don't lie on one line, as these don't in either system.
    const Sheet sheet[] = {{50, 60, 1000, 2000}, {350, 70, 4000, 2100}, {200, 250, 2600, 4000}};
    for (const Sheet &s : sheet) {
        click(s.px, s.py);
        ASSERT_EQ(frame->TrEditStatus(), tresWaitingForTablet);
        press(pty, s.tx, s.ty, 1, [&] { return frame->TrEditStatus() != tresWaitingForTablet; });
        // Checked after the release has been pumped too, so it also shows that the release doesn't
        // count as another point.
        ASSERT_EQ(frame->TrEditStatus(), tresWaitingForMouse) << s.tx;
    }
    click(10, 10, mbRight); // the list again: "Použít"
    EXPECT_EQ(frame->tmfStatus(), tmfsNIL);
    ASSERT_TRUE(QFile::exists(TTabletManagerFrame::TableFilePath()));
    EXPECT_EQ(frame->Transformation()->Error(), 0);

    // Each calibration pair maps back within a micrometre; a press of the
    // button with action 4 posts message 80 with the map point.
    frame->SetBActionsString(QStringLiteral("1234"));
    for (const Sheet &s : sheet) {
        // Emptied for each press, so the size of 1 below proves that the release record posts no
        // event of its own.
        frame->events.clear();
        press(pty, s.tx, s.ty, 4, [&] { return !frame->events.empty(); });
        ASSERT_EQ(frame->events.size(), 1u);
        const TDoubleCoord map = projection()->GetModelPoint(s.px, s.py);
        EXPECT_EQ(frame->events[0].code, tm_ExternalDeviceDown);
        EXPECT_EQ(frame->events[0].button, 4);
        EXPECT_NEAR(frame->events[0].x, map.X, 1e-6);
        EXPECT_NEAR(frame->events[0].y, map.Y, 1e-6);
    }
    // The same call with the same argument switches the running tablet off: the action toggles.
    frame->SetAction_Run(true);
    EXPECT_FALSE(frame->Tablet()->Active());
}

TEST_F(TabletManagerTest, StornoAfterNewPointsRestoresTheFilesPoints)
{
    auto *table = frame->TransformationTable();
    for (int i = 0; i < 3; ++i) {
        auto *p = new TIDBod;
        p->SetCislo(i + 1);
        // Gives the points 0, 0 then 100, 100 then 250, 0, which are not on one line; the other
        // system has them doubled.
        p->zX = i * 100 + (i == 2) * 50;
        p->zY = (i == 1) * 100;
        p->cX = p->zX * 2;
        p->cY = p->zY * 2;
        table->AddElement(p);
    }
    // Storno goes back to what the file holds, so the three points must be saved before the edit
    // starts.
    ASSERT_TRUE(frame->SaveTable());
    answers({TTransformationTableDialog_Form::DalsiBody, TTransformationTableDialog_Form::Storno});
    frame->SetAction_Transform(true);
    pump();
    click(100, 100);
    click(120, 100, mbRight); // drops the half-made pair and shows the list
    EXPECT_EQ(frame->TransformationTable()->GetCount(), 3);
    answers({TTransformationTableDialog_Form::DalsiBody, TTransformationTableDialog_Form::Storno});
    frame->SetAction_Transform(true);
    pump();
    click(100, 100);
    // Called directly in place of a tablet press; it completes the pair begun by the click, so
    // this time Storno has a whole fourth point to discard, not just a half-made one.
    frame->TabletProcedure(7, 7, 1, true);
    EXPECT_EQ(frame->TransformationTable()->GetCount(), 4);
    click(120, 100, mbRight);
    EXPECT_EQ(frame->TransformationTable()->GetCount(), 3);
    EXPECT_EQ(frame->tmfStatus(), tmfsNIL);
}

TEST_F(TabletManagerTest, TwoPairsMoveNothingAndButtonsBeyondFourPostNothing)
{
    auto *table = frame->TransformationTable();
    for (int i = 0; i < 2; ++i) {
        auto *p = new TIDBod;
        p->zX = i;
        p->cX = i;
        table->AddElement(p);
    }
    // The transformation is fitted again after the table has changed; two pairs are too few for an
    // affine fit, so the press below moves no cross and posts nothing.
    frame->Transformation()->Initialize();
    frame->TabletProcedure(5, 5, 1, true);
    EXPECT_TRUE(frame->events.empty());
    EXPECT_FALSE(frame->CursorVisible());

    // A calibration of three exact pairs (the identity).
    auto *p = new TIDBod;
    p->zY = p->cY = 1;
    table->AddElement(p);
    frame->Transformation()->Initialize();
    ASSERT_EQ(frame->Transformation()->Error(), 0);
    const QPoint centre = projection()->GetPagePoint(500, 500);
    frame->TabletProcedure(500, 500, 5, true); // button 5: no event, the cross moves
    EXPECT_TRUE(frame->events.empty());
    EXPECT_TRUE(frame->CursorVisible());
    EXPECT_EQ(frame->LastCross(), centre);
    frame->TabletProcedure(510, 500, 5, false); // a move without a change
    EXPECT_TRUE(frame->events.empty());
    frame->SetBActionsString(QStringLiteral("0234"));
    frame->TabletProcedure(510, 500, 1, true); // action 0 still posts
    ASSERT_EQ(frame->events.size(), 1u);
    EXPECT_EQ(frame->events[0].button, 0);
}

TEST_F(TabletManagerTest, CrossIsDrawnInXorAndGoneWhenDrawnTwice)
{
    QImage *picture = window->ImageDevice()->Bitmap();
    ASSERT_NE(picture, nullptr);
    picture->fill(Qt::white);
    // A deep copy, so later drawing into the window's picture leaves the reference image as it
    // was.
    const QImage before = picture->copy();
    auto *table = frame->TransformationTable();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {0.0, 1.0}}) {
        auto *p = new TIDBod;
        p->zX = p->cX = x;
        p->zY = p->cY = y;
        table->AddElement(p);
    }
    frame->Transformation()->Initialize();
    frame->TabletProcedure(500, 500, 0, false);
    EXPECT_NE(*picture, before);
    const QPoint at = frame->LastCross();
    // Three pixels right of the centre lies on the cross's arm: 255 XOR 192 is 63 in each channel.
    EXPECT_EQ(picture->pixelColor(at + QPoint(3, 0)), QColor(63, 63, 63)); // white XOR light grey
    // Moving must first draw the old cross again at its old place, which restores those pixels,
    // and then draw the new one; a wrong old position would leave traces that the last comparison
    // finds.
    frame->TabletProcedure(600, 500, 0, false);
    frame->SetBActionsString(QStringLiteral("1234"));
    frame->TabletProcedure(600, 500, 4, true); // action 4 takes the cross away
    EXPECT_FALSE(frame->CursorVisible());
    EXPECT_EQ(*picture, before);
}

TEST_F(TabletManagerTest, SettingsDialogTestsTheTabletAndTakesTheValues)
{
    PtyPair pty;
    const QString path = configFor(pty);
    QString shown;
    QString xShown;
    // Stands in for the user while the dialog is open: fills the fields, runs the test against the
    // pseudo-terminal, then accepts. It runs inside SetAction_Settings, so the captured locals are
    // still alive.
    TTabletManagerFrame::SetModalAnswerer([&](QDialog &d) {
        auto &dialog = static_cast<TTabletDialog_Form &>(d);
        dialog.ed_ConfigFile->setText(path);
        // Not a number, so starting the test puts 50 back into the field; the accepted settings
        // then carry 50 as well.
        dialog.ed_CharDelay->setText(QStringLiteral("abc"));
        dialog.ed[0]->setValue(3);
        // The path is so far only in the dialog's field, so the test has to take its configuration
        // from there.
        frame->SetTest(true);
        shown = dialog.l_Text->text();
        EXPECT_EQ(dialog.ed_CharDelay->text(), QStringLiteral("50"));
        pty.readMaster(6);
        ::write(pty.master(), "00012,00034,2\r\n", 15);
        // The label holds "-" until a record arrives; "00012" is then shown as the number 12,
        // without its zeros.
        pumpUntil([&] { return dialog.l_X->text() != QStringLiteral("-"); }, 3000);
        xShown = dialog.l_X->text();
        return int(QDialog::Accepted);
    });
    frame->SetAction_Settings(true);
    EXPECT_EQ(shown, pty.linePath() + QStringLiteral(": Tablet zřejmě funguje"));
    EXPECT_EQ(xShown, QStringLiteral("12"));
    // Closing the dialog ends the test and switches the tablet off, even though the test was still
    // running when the dialog was accepted.
    EXPECT_FALSE(frame->Test());
    EXPECT_FALSE(frame->Tablet()->Active());
    EXPECT_EQ(frame->ConfigFile(), path);
    // The first button's box was set to 3 and the others kept their defaults, so "1234" becomes
    // "3234".
    EXPECT_EQ(frame->BActionsString(), QStringLiteral("3234"));
    EXPECT_EQ(frame->CharDelayTime(), 50u);
    frame->SetTest(true); // without the dialog it stays off
    EXPECT_FALSE(frame->Test());
}

} // namespace pluvo::test
