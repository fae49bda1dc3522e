// The point dialogs: colours by value, the element class of new points,
// the kind list of point kinds with its live preview, and what Storno
// and the other buttons leave.

#include "platform/core/values/e_ListElements.h"
#include "platform/editing/dialogs/t_PointDialogs.h"
#include "platform/editing/dialogs/tests/DialogsTestSupport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/ExchangeRegistration.h"

namespace pluvo::test {
namespace {

// The catalogue is loaded before the dialog is made, and the points go into a separate layer, so
// the editor's record can be used to count the repaints the dialog causes.
class PointDialogsTest : public DialogsWorldTest {
protected:
    void SetUp() override
    {
        DialogsWorldTest::SetUp();
        catalogue = loadCatalogue();
        // The point editor: it owns the dialog and sees the repaints.
        editor = new TRecorder;
        world->ObjectModel()->AddElement(editor);
        dialog = new TTopolPointDialog;
        editor->AddElement(dialog);
        layer = new TOwnerEntity;
        world->ObjectModel()->AddElement(layer);
    }
    // A bare geometry without kind, colour or symbol, which the dialogs treat as a new point:
    // their output is then a different element of the proper class. The rectangle has equal
    // corners, so it is the single place (1, 2).
    TPointElement *plainPoint()
    {
        auto *point = new TPointElement;
        point->SetByDoubleRect({1, 2, 1, 2});
        layer->AddElement(point);
        return point;
    }
    // A finished point that already carries its attributes, for runs that edit rather than create.
    // The casts narrow to 16 bits, so arguments must stay within -32768 to 32767.
    TTopolPointElement *topolPoint(int druh, int barva, int znacka)
    {
        auto *point = new TTopolPointElement;
        auto *geometry = new TPointElement;
        geometry->SetByDoubleRect({1, 2, 1, 2});
        point->SetGeometry(geometry);
        point->SetDruh(qint16(druh));
        point->SetBarva(qint16(barva));
        point->SetZnacka(qint16(znacka));
        layer->AddElement(point);
        return point;
    }
    // Counts the tm_Resize messages since the editor was made, so a caller interested in one step
    // takes the difference of two calls.
    int repaints() const
    {
        int n = 0;
        for (const TRecorder::Seen &s : editor->seen)
            n += s.code == tm_Resize;
        return n;
    }

    TTopolDruhy *catalogue = nullptr;
    TRecorder *editor = nullptr;
    TTopolPointDialog *dialog = nullptr;
    TOwnerEntity *layer = nullptr;
};

TEST_F(PointDialogsTest, ColoursByValueAndTheListsSetTwice)
{
    struct Case {
        // The value is a position in the colour list. In 5,7,9 the value 2 gives 9, while 3 lies
        // past the end and -1 before the start, and both give 0.
        int value, color;
    } cases[] = {{0, 5}, {2, 9}, {3, 0}, {-1, 0}};
    dialog->SetPropertyStringByName("ColorList", "1,2,3");
    // The entry "x" is dropped without leaving a gap, so 9 moves up to position 2.
    dialog->SetPropertyStringByName("ColorList", "5,x,7,9");
    EXPECT_EQ(dialog->ColorList(), "5,7,9") << "the second list only";
    for (const Case &c : cases) {
        dialog->SetValue_(c.value);
        EXPECT_EQ(dialog->GetPropertyStringByName("Color"), QString::number(c.color)) << c.value;
    }
    dialog->SetDruhyListAngle("30");
    dialog->SetDruhyListAngle("31");
    EXPECT_EQ(dialog->DruhyListAngle(), "30,31") << "both lists are kept";
}

// Follows one dialog through three stages: an unknown element class, a new point written without
// the form, and that same point edited through the form.
TEST_F(PointDialogsTest, SimpleDialogWritesNewPointsOfItsElementClass)
{
    InitExchangeModule();
    auto *simple = new TSimplePointDialog;
    editor->AddElement(simple);
    simple->SetName(QStringLiteral("Naléhavost"));
    simple->SetElementClassName(QStringLiteral("TNeznama"));
    pump();
    EXPECT_TRUE(protocol().join("\n").contains("Naléhavost: ElementClass TNeznama not found"))
        << protocol().join("\n").toStdString();
    simple->SetInput(plainPoint());
    simple->DoIt();
    EXPECT_EQ(simple->Output(), nullptr) << "no class: the point is ignored";

    simple->SetElementClassName(QStringLiteral("TTopolPointElement"));
    simple->SetDruh(30);
    simple->SetSymbol(2001);
    // Value 1 picks the second colour, 5, and the form stage later picks the third, 6, with value
    // 2.
    simple->SetColorList(QStringLiteral("4,5,6"));
    simple->SetValue_(1);
    simple->SetDontShowForm(true);
    simple->SetInput(plainPoint());
    simple->DoIt();
    auto *point = ElementAs<TTopolPointElement>(simple->Output());
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->Druh(), 30);
    EXPECT_EQ(point->Znacka(), 2001);
    EXPECT_EQ(point->Barva(), 5);

    // With the form: the value confirmed is kept, other buttons write
    // nothing.
    simple->SetDontShowForm(false);
    simple->SetInput(point);
    // pdStore comes last because the point is shared by all turns: the first two must leave the
    // colour at 5 before the last one makes it 6.
    for (int result : {pdDelete, pdAngle, pdStore}) {
        TPLUVOForm::SetModalAnswerer([result](TPLUVOForm &form) {
            dynamic_cast<TSimplePointDialog_Form &>(form).SetValue(2);
            return result;
        });
        simple->DoIt();
        EXPECT_EQ(point->Barva(), result == pdStore ? 6 : 5) << result;
    }
}

// Only kind 31 is in the angle list, so the angle is asked for at index 1 and not at index 0. The
// index counts point kinds alone: position 0 is Bod, although the line kind Cesta stands before it
// in the table.
TEST_F(PointDialogsTest, NewTopolPointWithoutFormAndItsAngle)
{
    dialog->SetDruhyList("ALL");
    dialog->SetDruhyListAngle("31");
    for (int index : {0, 1}) {
        dialog->SetActiveDruhIndex(index);
        dialog->SetDontShowForm(true);
        // A fresh point each turn, since a point already written would be edited instead of
        // created.
        dialog->SetInput(plainPoint());
        dialog->DoIt();
        auto *point = ElementAs<TTopolPointElement>(dialog->Output());
        ASSERT_NE(point, nullptr);
        EXPECT_EQ(point->Druh(), index == 0 ? 30 : 31);
        EXPECT_EQ(point->Znacka(), index == 0 ? 2001 : 2002);
        EXPECT_EQ(point->Barva(), index == 0 ? 9 : 2);
        EXPECT_EQ(dialog->AngleCHange(), index == 1) << index;
    }
}

// A kind picked in the list is shown on the point at once; Storno, "Zrušit
// bod" and "Úhel" give the point back what it had.
TEST_F(PointDialogsTest, PreviewIsUndoneUnlessStored)
{
    dialog->SetDruhyList("ALL");
    struct Case {
        int result;
        int druh, barva, znacka;
    } cases[] = {{pdCancel, 30, 9, 2001}, {pdDelete, 30, 9, 2001}, {pdAngle, 30, 9, 2001}, {pdStore, 31, 2, 2002}};
    for (const Case &c : cases) {
        // Each turn needs its own point with the old values; after a stored turn a shared one
        // would start from the new kind.
        TTopolPointElement *point = topolPoint(30, 9, 2001);
        dialog->SetInput(point);
        int druhDuringPreview = 0, repaintsDuringPreview = 0;
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
            const int before = repaints();
            dynamic_cast<TTopolPointDialog_Form &>(form).Topol.PickKind(1); // Strom
            // Read while the form is still open, because by the time DoIt returns the preview may
            // have been taken back.
            druhDuringPreview = point->Druh();
            repaintsDuringPreview = repaints() - before;
            return c.result;
        });
        dialog->DoIt();
        EXPECT_EQ(druhDuringPreview, 31) << c.result;
        EXPECT_EQ(repaintsDuringPreview, 2) << "erase, then draw again";
        EXPECT_EQ(point->Druh(), c.druh) << c.result;
        EXPECT_EQ(point->Barva(), c.barva) << c.result;
        EXPECT_EQ(point->Znacka(), c.znacka) << c.result;
    }
}

// Code 88 has no entry in the catalogue, so the form shows the bare number and storing keeps it.
// The two odd entries end differently: the symbol is refused and stays 7, while the colour is
// written as 0.
TEST_F(PointDialogsTest, KindMissingFromTheCatalogueKeepsItsCode)
{
    dialog->SetDruhyList("ALL");
    TTopolPointElement *point = topolPoint(88, 4, 7);
    dialog->SetInput(point);
    QString selected;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        auto &f = dynamic_cast<TTopolPointDialog_Form &>(form);
        selected = f.Topol.SelectedText();
        f.Topol.SetColorText(QStringLiteral("žlutá"));
        // 70000 doesn't fit in 16 bits. The refusal concerns this value alone: the colour from the
        // same form is still stored.
        f.Topol.SetZnacka(70000);
        return pdStore;
    });
    dialog->DoIt();
    EXPECT_EQ(selected, "88");
    EXPECT_EQ(point->Druh(), 88);
    EXPECT_EQ(point->Znacka(), 7) << "a symbol above 16 bits is refused";
    // One message for the whole run, though two of the entries were unusual.
    EXPECT_EQ(host.messages().size(), 1);
    EXPECT_EQ(point->Barva(), 0) << "a caption without a number writes colour 0";
}

} // namespace
} // namespace pluvo::test
