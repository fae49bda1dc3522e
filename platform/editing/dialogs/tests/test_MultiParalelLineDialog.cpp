// The parallel-line dialog: the paired kind lists of the axis and the side
// lines, a kind brought by the editor, the values taken back per result,
// and a run without a catalogue.

#include "platform/core/values/e_ListElements.h"
#include "platform/editing/dialogs/t_MultiParalelLineDialog.h"
#include "platform/editing/dialogs/tests/DialogsTestSupport.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo::test {
namespace {

class MultiParalelLineDialogTest : public DialogsWorldTest {
protected:
    void SetUp() override
    {
        DialogsWorldTest::SetUp();
        dialog = new TMultiParalelLineDialog;
        mainTool->AddTool(dialog);
        axis = new TPolyLineElement;
        axis->AddXY(0, 0);
        axis->AddXY(0, 5);
        world->ObjectModel()->AddElement(axis);
        dialog->SetInput(axis);
    }
    // Five line kinds and a point kind.
    void loadLineKinds()
    {
        auto *catalogue = new TTopolDruhy;
        world->ObjectModel()->AddElement(catalogue);
        catalogue->SetDBFPath(writeKinds(QStringLiteral("mpl"),
                                         {
                                             {QStringLiteral("Cesta"), 12, 3, 101, QStringLiteral("L"), {}, 0},
                                             {QStringLiteral("Potok"), 14, 1, 140, QStringLiteral("L"), {}, 0},
                                             {QStringLiteral("Okraj"), 16, 7, 160, QStringLiteral("L"), {}, 0},
                                             {QStringLiteral("Příkop"), 18, 2, 180, QStringLiteral("L"), {}, 0},
                                             {QStringLiteral("Silnice"), 20, 5, 200, QStringLiteral("L"), {}, 0},
                                             {QStringLiteral("Bod"), 30, 9, 2001, QStringLiteral("B"), {}, 0},
                                         }));
    }
    static QStringList texts(const TopolAttributeFields &fields)
    {
        QStringList out;
        for (const auto &entry : fields.Kinds())
            out << entry.text;
        return out;
    }
    // The editor's values before a run.
    void setEditorValues()
    {
        for (const auto &[name, value] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"CentralLineGroup", "12"}, {"CentralLineColor", "3"}, {"CentralLineSymbol", "101"},
                 {"SatelitLineGroup", "18"}, {"SatelitLineColor", "2"}, {"SatelitLineSymbol", "180"},
                 {"AtrPuv", "1"}, {"Distance", "5"}, {"ArcStep", "10"}, {"UseArcStep", "1"}})
            dialog->SetPropertyStringByName(QString::fromLatin1(name), QString::fromLatin1(value));
    }
    QStringList values() const
    {
        QStringList out;
        for (const char *name : {"CentralLineGroup", "CentralLineColor", "CentralLineSymbol", "SatelitLineGroup",
                                 "SatelitLineColor", "SatelitLineSymbol", "AtrPuv", "Distance", "ArcStep",
                                 "UseArcStep"})
            out << dialog->GetPropertyStringByName(QString::fromLatin1(name));
        return out;
    }
    void answer(std::function<int(TMultiParalelLineDialog_Form &)> act)
    {
        TPLUVOForm::SetModalAnswerer(
            [act](TPLUVOForm &form) { return act(dynamic_cast<TMultiParalelLineDialog_Form &>(form)); });
    }

    TMultiParalelLineDialog *dialog = nullptr;
    TPolyLineElement *axis = nullptr;
};

// A code without a line kind (99, and the point kind 30) is left out of
// its list; the lists keep the same position whichever one is picked.
TEST_F(MultiParalelLineDialogTest, TheListsLeaveOutCodesWithoutAKindAndStayPaired)
{
    loadLineKinds();
    dialog->SetPropertyStringByName("DruhyList", "12,x,14,99,16");
    dialog->SetPropertyStringByName("Druhy1List", "18,30,20,16");
    EXPECT_EQ(dialog->DruhyList(), "12,14,99,16");
    EXPECT_EQ(dialog->Druhy1List(), "18,30,20,16");
    TMultiParalelLineDialog_Form *form = dialog->MPLForm();
    EXPECT_EQ(texts(form->Axis), QStringList({"Cesta[12]", "Potok[14]", "Okraj[16]"}));
    EXPECT_EQ(texts(form->Sides), QStringList({"Příkop[18]", "Silnice[20]", "Okraj[16]"}));

    form->PickAxisKind(2);
    EXPECT_EQ(form->Sides.SelectedKind(), 2);
    form->PickSideKind(1);
    EXPECT_EQ(form->Axis.SelectedKind(), 1);
}

// The editor's axis kind 20 is not offered: it and its side kind 14 are
// appended and selected; OK takes the kinds, the precision, the distance
// and the arc step back. Unchecking "Krok oblouku" disables its edit.
TEST_F(MultiParalelLineDialogTest, AnUnlistedAxisKindIsAppendedAndOkTakesTheFormBack)
{
    loadLineKinds();
    dialog->SetPropertyStringByName("DruhyList", "12,14");
    dialog->SetPropertyStringByName("Druhy1List", "18,16");
    setEditorValues();
    dialog->SetCentralLineGroup(20);
    dialog->SetSatelitLineGroup(14);
    dialog->SetFreeToChangeGeometry(false);
    bool continueShown = false;
    bool arcStepEnabled = true;
    answer([&](TMultiParalelLineDialog_Form &form) {
        EXPECT_EQ(texts(form.Axis).last(), "Silnice[20]");
        EXPECT_EQ(texts(form.Sides).last(), "Potok[14]");
        EXPECT_EQ(form.Axis.SelectedKind(), 2);
        EXPECT_EQ(form.Sides.SelectedKind(), 2);
        EXPECT_EQ(form.DistanceText(), "5");
        EXPECT_EQ(form.ArcStepText(), "10");
        EXPECT_TRUE(form.ArcStepChecked());
        continueShown = form.ButtonVisible(ldContinue);
        form.SetAtrPuv(4);
        form.SetDistanceText("7.5");
        form.SetArcStepText("20");
        form.ClickArcStep(false);
        arcStepEnabled = form.ArcStepEnabled();
        return ldStore;
    });
    dialog->DoIt();
    EXPECT_EQ(dialog->Output(), axis);
    EXPECT_TRUE(continueShown) << "continuing is offered whatever the rights";
    EXPECT_FALSE(arcStepEnabled);
    EXPECT_EQ(values(), QStringList({"20", "5", "200", "14", "1", "140", "4", "7.5", "20", "False"}));
}

// Results 1, 3, 4, 5 and 6 take the values back; the others leave them.
// The picks and the selection carry over to the next run.
TEST_F(MultiParalelLineDialogTest, TheResultsThatTakeTheValuesBack)
{
    loadLineKinds();
    dialog->SetPropertyStringByName("DruhyList", "12,14,16");
    dialog->SetPropertyStringByName("Druhy1List", "18,20,16");
    for (int result : {ldStore, ldCancel, ldDeleteLine, ldDeletePoint, ldClose, ldContinue, ldCreateCopy, ldNext,
                       ldSwap}) {
        setEditorValues();
        const QStringList before = values();
        answer([&](TMultiParalelLineDialog_Form &form) {
            EXPECT_EQ(form.Axis.SelectedKind(), 0) << "the editor's kind 12 selected";
            form.PickAxisKind(1);
            form.SetDistanceText("3");
            return result;
        });
        dialog->DoIt();
        const bool takes = result == ldStore || (result >= ldDeleteLine && result <= ldContinue);
        EXPECT_EQ(values(), takes ? QStringList({"14", "1", "140", "20", "5", "200", "1", "3", "10", "True"}) : before)
            << result;
    }
}

// A side kind missing from the catalogue is not appended: the side list
// then has no entry at the axis kind's position, and OK leaves the side
// values as they were. Without a catalogue the lists stay empty and OK
// changes nothing.
TEST_F(MultiParalelLineDialogTest, AMissingSideKindAndNoCatalogueLeaveTheValues)
{
    setEditorValues();
    dialog->SetPropertyStringByName("DruhyList", "12");
    answer([](TMultiParalelLineDialog_Form &form) {
        EXPECT_TRUE(form.Axis.Kinds().isEmpty());
        form.SetDistanceText("9");
        form.SetAtrPuv(6);
        return ldStore;
    });
    QStringList before = values();
    dialog->DoIt();
    EXPECT_EQ(values(), before) << "no catalogue";

    loadLineKinds();
    dialog->SetCentralLineGroup(20);
    dialog->SetSatelitLineGroup(99);
    before = values();
    answer([](TMultiParalelLineDialog_Form &form) {
        EXPECT_EQ(texts(form.Axis), QStringList({"Silnice[20]"}));
        EXPECT_TRUE(form.Sides.Kinds().isEmpty());
        EXPECT_EQ(form.Sides.SelectedKind(), -1);
        return ldStore;
    });
    dialog->DoIt();
    EXPECT_EQ(values().mid(0, 3), QStringList({"20", "5", "200"}));
    EXPECT_EQ(values().mid(3, 3), before.mid(3, 3));
}

} // namespace
} // namespace pluvo::test
