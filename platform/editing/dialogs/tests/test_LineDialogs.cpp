// The line dialogs: results 1 to 9, the buttons the editing rights show,
// the length and count shown, and the snap settings written back.

#include "platform/editing/dialogs/t_LineDialogs.h"
#include "platform/editing/dialogs/tests/DialogsTestSupport.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/t_SnapTool.h"
#include "platform/core/text/TextHelpers.h"

namespace pluvo::test {
namespace {

// Each test gets a snap tool and a line dialog in the same main tool, joined by SetSnapTool, with
// a line in the object model as the dialog's input. The forms are answered by code, and `shown`
// counts the runs answered through answer(), so a test can prove that no form came up.
class LineDialogsTest : public DialogsWorldTest {
protected:
    void SetUp() override
    {
        DialogsWorldTest::SetUp();
        snap = new TPointLineSnapTool;
        // These start values are what the tests compare with: line and line point on, line body
        // off, distance 2.5. A write-back shows only as a departure from them.
        snap->SetSnapToLine(true);
        snap->SetSnapToLinePoint(true);
        snap->SetSnapToLineBody(false);
        snap->SetSnapDistance(2.5);
        mainTool->AddTool(snap);
        dialog = new TLineDialog;
        mainTool->AddTool(dialog);
        dialog->SetSnapTool(snap);
        line = new TGeometryElement;
        auto *polyline = new TPolyLineElement;
        // The segments are 5 long (3 across, 4 up) and 6.5 long (from 4 up to 10.5), so the dialog
        // should report a length of 11.5 and 3 points.
        polyline->AddXY(0, 0);
        polyline->AddXY(3, 4);
        polyline->AddXY(3, 10.5);
        line->SetGeometry(polyline);
        world->ObjectModel()->AddElement(line);
        dialog->SetInput(line);
    }
    // Answers the next modal runs through the form's model.
    void answer(std::function<int(TLineDialog_Form &)> act)
    {
        // `act` is copied into the answerer, but what it captured by reference must still live
        // when DoIt runs. The cast to a reference throws std::bad_cast when another kind of form
        // is shown, so a wrong form can't pass unnoticed.
        TPLUVOForm::SetModalAnswerer([this, act](TPLUVOForm &form) {
            ++shown;
            return act(dynamic_cast<TLineDialog_Form &>(form));
        });
    }

    TPointLineSnapTool *snap = nullptr;
    TLineDialog *dialog = nullptr;
    TGeometryElement *line = nullptr;
    int shown = 0;
};

// Runs the dialog once per button, on the same dialog and form. The answerer reads what the form
// was filled with, changes the snap settings and closes with the button's result; the checks then
// compare the snap tool with the changes.
TEST_F(LineDialogsTest, ResultIsTheButtonPressedAndTheSnapIsWrittenBackForEach)
{
    ASSERT_EQ(TLineDialog_Form::Buttons().size(), 9);
    for (const LineDialogButton &button : TLineDialog_Form::Buttons()) {
        // The turn before wrote back false and 7, so both are reset; otherwise the checks on the
        // filled form would fail from the second button on.
        snap->SetSnapToLine(true);
        snap->SetSnapDistance(2.5);
        QString lengthShown, countShown;
        bool detailsEnabled = false;
        answer([&](TLineDialog_Form &form) {
            lengthShown = form.LengthText();
            countShown = form.CountText();
            detailsEnabled = form.SnapDetailsEnabled();
            EXPECT_EQ(form.SnapDistanceText(), "2.5");
            form.ClickSnapToLine(false);
            form.SetSnapDistanceText(QStringLiteral("7"));
            return button.result;
        });
        dialog->DoIt();
        EXPECT_EQ(dialog->Result(), button.result) << button.name;
        // The length has three decimals and the program's separator, so 11.5 becomes 11,
        // separator, 500. The snap distance above is expected with a plain dot and no padding.
        EXPECT_EQ(lengthShown, QStringLiteral("11") + ProgramDecimalSeparator() + QStringLiteral("500")) << button.name;
        EXPECT_EQ(countShown, "3");
        EXPECT_TRUE(detailsEnabled) << "the enabling rule runs after filling";
        // Written back whatever was pressed, Storno too.
        EXPECT_FALSE(snap->SnapToLine()) << button.name;
        EXPECT_DOUBLE_EQ(snap->SnapDistance(), 7.0) << button.name;
        // The form is still there after the run and keeps its unchecked state; filling it in the
        // next turn must enable the details again.
        EXPECT_FALSE(dialog->LineForm()->SnapDetailsEnabled());
    }
    EXPECT_EQ(shown, 9);
}

TEST_F(LineDialogsTest, EditingRightsChooseTheButtons)
{
    // Three captions stand in every row. The right to delete adds "Zrušit linii", and the copy
    // button too, but only while the geometry is locked. The right to change the geometry adds the
    // point, close, continue and turn buttons. With both rights that makes 3 + 1 + 4 = 8.
    struct Case {
        bool freeToDelete, freeToChangeGeometry;
        QStringList captions;
    } cases[] = {
        {true, false, {"&Ukončit linii", "&Storno", "Zrušit linii", "vytvořit kopii linie", "&Další"}},
        {true, true,
         {"&Ukončit linii", "&Storno", "Zrušit linii", "Zrušit &bod", "U&zavřít", "&Pokračovat", "&Další",
          "O&točit"}},
        {false, false, {"&Ukončit linii", "&Storno", "&Další"}},
        {false, true, {"&Ukončit linii", "&Storno", "Zrušit &bod", "U&zavřít", "&Pokračovat", "&Další", "O&točit"}},
    };
    EXPECT_EQ(dialog->LineForm()->VisibleButtonCaptions().size(), 8) << "the copy button is hidden at first";
    for (const Case &c : cases) {
        // In the editor's order, by property name.
        dialog->SetPropertyStringByName("FreeToDelete", c.freeToDelete ? "True" : "False");
        dialog->SetPropertyStringByName("FreeToChangeGeometry", c.freeToChangeGeometry ? "True" : "False");
        // "O&točit" is still expected in both rows with free geometry, although this property is
        // set to False.
        dialog->SetPropertyStringByName("AllowSwapDirection", "False");
        EXPECT_EQ(dialog->LineForm()->VisibleButtonCaptions(), c.captions)
            << c.freeToDelete << c.freeToChangeGeometry;
    }
}

TEST_F(LineDialogsTest, ZeroLengthPointInputAndNoSnapTool)
{
    // Two equal points give a length of 0, for which the form shows a sentence in place of a
    // number. The polyline is the input itself here, with no geometry element around it.
    auto *flat = new TPolyLineElement;
    flat->AddXY(5, 5);
    flat->AddXY(5, 5);
    world->ObjectModel()->AddElement(flat);
    dialog->SetInput(flat);
    dialog->SetSnapTool(nullptr);
    QString lengthShown;
    // The comma operator stores the text and then yields 6 as the result.
    answer([&](TLineDialog_Form &form) { return lengthShown = form.LengthText(), 6; });
    dialog->DoIt();
    EXPECT_EQ(lengthShown, "Neni co měřit");
    EXPECT_EQ(dialog->Result(), 6);

    // A point is no line: nothing shown, the result stays.
    auto *point = new TGeometryElement;
    auto *geometry = new TPointElement;
    geometry->SetByDoubleRect({1, 1, 1, 1});
    point->SetGeometry(geometry);
    world->ObjectModel()->AddElement(point);
    dialog->SetInput(point);
    dialog->DoIt();
    // The answerer is still installed, so a form shown for the point would have raised the count
    // to 2. The 6 is left from the run before.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialog->Result(), 6);
}

TEST_F(LineDialogsTest, HandlerTakesThePlaceOfTheFormAndKeepsTheDistance)
{
    // Installed only to catch a form shown by mistake: it would raise `shown` and give result 1,
    // where the handler gives 8.
    answer([](TLineDialog_Form &) { return 1; });
    UserLineDialogValues seen;
    dialog->OnUserLineDialog = [&](UserLineDialogValues &v) {
        // Copied before the changes below, so the later checks see what the dialog offered and not
        // what the handler answered.
        seen = v;
        v.snapToLine = false;
        v.snapToLineBody = true;
        v.snapDistance = 99;
        v.aresult = 8;
    };
    dialog->DoIt();
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(dialog->Result(), 8);
    EXPECT_TRUE(seen.karto);
    EXPECT_TRUE(seen.snap);
    EXPECT_DOUBLE_EQ(seen.length, 11.5);
    EXPECT_EQ(seen.coordCount, 3);
    EXPECT_TRUE(seen.snapToLinePoint);
    EXPECT_DOUBLE_EQ(seen.snapDistance, 2.5);
    EXPECT_EQ(seen.druhyList, "");
    EXPECT_FALSE(snap->SnapToLine());
    EXPECT_TRUE(snap->SnapToLineBody());
    EXPECT_DOUBLE_EQ(snap->SnapDistance(), 2.5) << "the handler's distance is not taken back";
}

TEST_F(LineDialogsTest, SimpleLineDialogKeepsThePlainDialog)
{
    auto *simple = new TSimpleLineDialog;
    mainTool->AddTool(simple);
    simple->SetPropertyStringByName("FreeToDelete", "True");
    EXPECT_TRUE(simple->FreeToDelete());
    answer([](TLineDialog_Form &) { return 1; });
    TPLUVOForm::SetModalAnswerer([this](TPLUVOForm &form) {
        ++shown;
        // Casting the pointer gives null for another type, where the reference cast in answer()
        // would throw. Null is the expected outcome here: the simple dialog shows a form of a
        // different class.
        EXPECT_EQ(dynamic_cast<TLineDialog_Form *>(&form), nullptr);
        return 2;
    });
    // This dialog was given neither an input nor a snap tool, and its form is still expected to
    // come up and set the result.
    simple->DoIt();
    EXPECT_EQ(simple->Result(), 2);
    EXPECT_EQ(shown, 1);
}

} // namespace
} // namespace pluvo::test
