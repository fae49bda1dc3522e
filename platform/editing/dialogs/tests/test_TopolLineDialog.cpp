// The TopoL line dialog: the kind list from the catalogue, the attributes
// written for each result, a new line for a plain geometry, the colour
// picker, and the values it refuses.

#include "platform/core/values/e_ListElements.h"
#include "platform/display/Colors.h"
#include "platform/editing/dialogs/t_ColorDialogs.h"
#include "platform/editing/dialogs/t_TopolLineDialog.h"
#include "platform/editing/dialogs/tests/DialogsTestSupport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo::test {
namespace {

// Runs the TopoL line dialog through its form model, with code standing in for the user. A typical
// test gives the dialog a kind list and an input line, installs an answerer, calls DoIt and reads
// the attributes back from the line. The answerer must be in place before DoIt, because it is
// called during that run and its return value becomes the dialog's result. The kinds come from the
// catalogue loaded in SetUp, so the expected codes, colours and symbols depend on that table.
class TopolLineDialogTest : public DialogsWorldTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first: world and mainTool, used below, belong to the base class.
        DialogsWorldTest::SetUp();
        catalogue = loadCatalogue();
        dialog = new TTopolLineDialog;
        mainTool->AddTool(dialog);
        layer = new TOwnerEntity;
        world->ObjectModel()->AddElement(layer);
    }
    // A TopoL line of two vertices with the attributes.
    TTopolLineElement *topolLine(int druh, int barva, int znacka, int presnost)
    {
        auto *line = new TTopolLineElement;
        auto *polyline = new TPolyLineElement;
        polyline->AddXY(0, 0);
        polyline->AddXY(0, 5);
        line->SetGeometry(polyline);
        // The casts cut without a message, so callers must keep the first three values within 16
        // signed bits and the precision within 0 to 255.
        line->SetDruh(qint16(druh));
        line->SetBarva(qint16(barva));
        line->SetZnacka(qint16(znacka));
        line->SetPresnost(quint8(presnost));
        layer->AddElement(line);
        return line;
    }
    // Answers the next modal runs through the form's model.
    void answer(std::function<int(TTopolLineDialog_Form &)> act)
    {
        // The action is captured by copy because it runs after this function has returned, once
        // for each DoIt until another answerer is set.
        TPLUVOForm::SetModalAnswerer([act](TPLUVOForm &form) {
            // The colour picker is a modal form too and reaches this same answerer; without this
            // branch the reference cast below would throw.
            if (dynamic_cast<TSimpleColordialog *>(&form))
                return 0; // closed without a click
            return act(dynamic_cast<TTopolLineDialog_Form &>(form));
        });
    }
    QStringList entries() const
    {
        QStringList texts;
        // Read from the form, not from DruhyList, so entries the dialog adds for a line's own kind
        // show up as well.
        for (const auto &entry : dialog->TLForm()->Topol.Kinds())
            texts << entry.text;
        return texts;
    }

    TTopolDruhy *catalogue = nullptr;
    TTopolLineDialog *dialog = nullptr;
    TOwnerEntity *layer = nullptr;
};

TEST_F(TopolLineDialogTest, DruhyListOffersAllOrTheCodesGiven)
{
    dialog->SetPropertyStringByName("DruhyList", "all");
    EXPECT_EQ(entries(), QStringList({"Cesta[12]", "Cesta bis[12]", "Potok[14]"}));
    // The word is replaced by the codes it stands for; 12 appears twice because two line kinds
    // share it.
    EXPECT_EQ(dialog->GetPropertyStringByName("DruhyList"), "12,12,14");
    EXPECT_EQ(dialog->ActiveDruhIndex(), 0);
    EXPECT_EQ(dialog->TLForm()->Topol.ColorText(), "3") << "the first kind's colour";
    EXPECT_EQ(dialog->TLForm()->Topol.Znacka(), 101);

    auto *other = new TTopolLineDialog;
    mainTool->AddTool(other);
    // The index is set while there is no list yet and is judged only once the list is filled.
    other->SetActiveDruhIndex(1);
    // The x is dropped as no number, while 30 stays in the list's text although it gets no entry.
    other->SetDruhyList("14, x, 30");
    QStringList texts;
    for (const auto &entry : other->TLForm()->Topol.Kinds())
        texts << entry.text;
    EXPECT_EQ(texts, QStringList({"Potok[14]"})) << "30 is a point kind";
    EXPECT_EQ(other->DruhyList(), "14,30");
    EXPECT_EQ(other->ActiveDruhIndex(), -1) << "index 1 is beyond the one entry";
    other->SetActiveDruhIndex(0);
    EXPECT_EQ(other->ActiveDruh(), 14);
    EXPECT_EQ(other->ActiveDruhText(), "Potok[14]");
    EXPECT_EQ(other->TLForm()->Topol.ColorText(), "1");
}

// Results 1, 3, 4, 5, 6 and 9 write the attributes; 2, 7 and 8 nothing.
TEST_F(TopolLineDialogTest, AttributesAreWrittenForTheEditingResultsOnly)
{
    // Code 12 brings both of its kinds, so the entries are Cesta, Cesta bis and Potok, and index 2
    // below is Potok.
    dialog->SetDruhyList("12,14");
    for (int result = 1; result <= 9; ++result) {
        // A new line for each result, so that values written in one pass cannot pass for those of
        // the next.
        TTopolLineElement *line = topolLine(12, 3, 101, 2);
        dialog->SetInput(line);
        // Cleared each time: result 1 sets it, and result 2 must then be seen to leave it false.
        dialog->SetModified(false);
        answer([result](TTopolLineDialog_Form &form) {
            form.Topol.PickKind(2); // Potok: colour 1, symbol 140
            form.Topol.SetAtrPuv(5);
            return result;
        });
        dialog->DoIt();
        EXPECT_EQ(dialog->Output(), line);
        const bool writes = result != 2 && result != 7 && result != 8;
        EXPECT_EQ(line->Druh(), writes ? 14 : 12) << result;
        EXPECT_EQ(line->Barva(), writes ? 1 : 3) << result;
        EXPECT_EQ(line->Znacka(), writes ? 140 : 101) << result;
        EXPECT_EQ(line->Presnost(), writes ? 5 : 2) << result;
        EXPECT_EQ(dialog->Modified(), writes) << result;
    }
    EXPECT_EQ(dialog->Presnost(), 5) << "the last precision entered";
}

TEST_F(TopolLineDialogTest, KindsMissingFromTheListOrTheCatalogue)
{
    // Offers two entries, so the missing kind 14 lands at index 2.
    dialog->SetDruhyList("12");
    // A kind of the catalogue that is not offered: an entry at the end.
    TTopolLineElement *potok = topolLine(14, 7, 77, 0);
    dialog->SetInput(potok);
    int selected = -1;
    QString colourShown;
    answer([&](TTopolLineDialog_Form &form) {
        selected = form.Topol.SelectedKind();
        colourShown = form.Topol.ColorText();
        return 1;
    });
    dialog->DoIt();
    EXPECT_EQ(entries(), QStringList({"Cesta[12]", "Cesta bis[12]", "Potok[14]"}));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(colourShown, "7") << "the line's own colour, not the kind's";
    EXPECT_EQ(potok->Druh(), 14);
    EXPECT_EQ(potok->Barva(), 7);
    EXPECT_EQ(potok->Znacka(), 77);

    // A kind the catalogue does not know: a bare entry, kept on OK.
    TTopolLineElement *unknown = topolLine(77, 2, 5, 1);
    dialog->SetInput(unknown);
    // The answerer from above runs again and refreshes selected. Potok's added entry is still
    // there, so 77 comes fourth, at index 3.
    dialog->DoIt();
    EXPECT_EQ(entries().last(), "77");
    EXPECT_EQ(selected, 3);
    EXPECT_EQ(unknown->Druh(), 77);
    dialog->DoIt();
    EXPECT_EQ(entries().size(), 4) << "the bare entry is found again";
}

TEST_F(TopolLineDialogTest, PlainGeometryBecomesANewLineWithTheFirstKind)
{
    dialog->SetPresnost(3);
    dialog->SetDynamicProps("VLASTNIK,POZN");
    dialog->SetDruhyList("ALL");
    auto *polyline = new TPolyLineElement;
    polyline->AddXY(0, 0);
    // The length is the root of 36 + 64, the 10 expected below.
    polyline->AddXY(6, 8);
    layer->AddElement(polyline);
    dialog->SetInput(polyline);
    QString lengthShown;
    answer([&](TTopolLineDialog_Form &form) {
        lengthShown = form.LengthText();
        EXPECT_TRUE(form.Topol.DynamicPanelVisible());
        form.Topol.SetGridValue("VLASTNIK", "obec");
        return 1;
    });
    dialog->DoIt();
    auto *line = ElementAs<TTopolLineElement>(dialog->Output());
    ASSERT_NE(line, nullptr);
    // The new line takes over the very polyline given as input, not a copy.
    EXPECT_EQ(line->Geometry(), polyline);
    EXPECT_EQ(lengthShown, TLineDialog::LengthText(10));
    EXPECT_EQ(line->Druh(), 12);
    EXPECT_EQ(line->Barva(), 3);
    EXPECT_EQ(line->Znacka(), 101);
    EXPECT_EQ(line->Presnost(), 3);
    // A column named in DynamicProps ends up as a property of the line.
    EXPECT_EQ(line->GetPropertyStringByName("VLASTNIK"), "obec");
    EXPECT_TRUE(dialog->Modified());
}

// A colour field holding no number keeps the line's colour; a symbol above
// 16 bits is refused with one message and the line keeps its symbol.
TEST_F(TopolLineDialogTest, ValuesALineCannotHoldAreRefused)
{
    dialog->SetDruhyList("ALL");
    TTopolLineElement *line = topolLine(12, 9, 33, 0);
    dialog->SetInput(line);
    answer([](TTopolLineDialog_Form &form) {
        form.Topol.SetColorText(QStringLiteral("modrá"));
        // One above 32767 would already be too much for the line's signed 16 bits. The colour is
        // passed over silently, so the single message is about the symbol.
        form.Topol.SetZnacka(40000);
        return 1;
    });
    dialog->DoIt();
    EXPECT_EQ(line->Barva(), 9);
    EXPECT_EQ(line->Znacka(), 33);
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().front().contains("40000"));

    host.clear();
    answer([](TTopolLineDialog_Form &form) {
        form.Topol.SetZnacka(32767);
        return 1;
    });
    dialog->DoIt();
    // The largest symbol that fits is still accepted.
    EXPECT_EQ(line->Znacka(), 32767);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(TopolLineDialogTest, HandlerGetsTheOldValuesAndWritesItsOwn)
{
    dialog->SetDruhyList("14");
    TTopolLineElement *line = topolLine(14, 1, 140, 4);
    dialog->SetInput(line);
    UserLineDialogValues seen;
    dialog->OnUserLineDialog = [&](UserLineDialogValues &v) {
        // Copied before the changes, since the handler gets the values by reference and the dialog
        // reads them back afterwards.
        seen = v;
        // Code 12 is not in the list offered, yet it is written: the handler's choice is not held
        // to the list.
        v.druh = 12;
        v.barva = 2;
        // The handler gives the result itself, here one of those that write.
        v.aresult = 9;
    };
    dialog->DoIt();
    EXPECT_EQ(seen.druhyList, "14");
    EXPECT_EQ(seen.druh, 14);
    EXPECT_EQ(seen.znacka, 140);
    EXPECT_EQ(seen.presnost, 4);
    EXPECT_EQ(line->Druh(), 12);
    EXPECT_EQ(line->Barva(), 2);
    EXPECT_TRUE(dialog->Modified());
}

TEST_F(TopolLineDialogTest, ColourPickerFromTheColourField)
{
    dialog->SetDruhyList("ALL");
    TTopolLineElement *line = topolLine(12, 7, 101, 0);
    dialog->SetInput(line);
    struct Case {
        const char *what;
        int click; // 0: closed without a click
        int code;
    } cases[] = {{"panel 12", 13, 12}, {"closed", 0, 7}};
    // Panels count from 1 and codes from 0 here: panel 13 gives code 12, and code 7 focuses panel
    // 8.
    for (const Case &c : cases) {
        // Set back each time, because the first case leaves 12 in the line and the focus is
        // expected on 7's panel.
        line->SetBarva(7);
        int focused = -1;
        QString caption;
        // Set directly because answer() closes the picker at once. The calls nest: the line form's
        // click opens the picker, which enters this answerer a second time before the click
        // returns.
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
            if (auto *picker = dynamic_cast<TSimpleColordialog *>(&form)) {
                focused = picker->FocusedPanel();
                caption = picker->Caption();
                EXPECT_EQ(picker->PanelColor(13), ColorCodeToColor(12));
                if (c.click)
                    picker->ClickPanel(c.click);
                return c.click ? 1 : 0;
            }
            auto &lineForm = dynamic_cast<TTopolLineDialog_Form &>(form);
            lineForm.Topol.ClickColorPanel();
            return 1;
        });
        dialog->DoIt();
        EXPECT_EQ(focused, 8) << c.what << ": the panel captioned 7";
        EXPECT_EQ(caption, "Barvy");
        EXPECT_EQ(dialog->TLForm()->Topol.ColorText(), QString::number(c.code)) << c.what;
        EXPECT_EQ(dialog->TLForm()->Topol.ColorRgb(), ColorCodeToColor(c.code)) << c.what;
        EXPECT_EQ(line->Barva(), c.code) << c.what;
    }

    // A code without a panel still opens the picker, with none focused.
    TSimpleColordialog picker;
    picker.setColor(-5000);
    picker.PreparePanels();
    // Zero means no panel, which is why numbering starts at 1.
    EXPECT_EQ(picker.FocusedPanel(), 0);
}

TEST_F(TopolLineDialogTest, ScreenColourDialogKeepsTheColourWhenCancelled)
{
    TPluvo_ColorDialog chooser;
    chooser.SetColor(0x123456);
    chooser.DoIt();
    EXPECT_FALSE(chooser.Result()) << "no desktop: nothing chosen";
    for (bool confirm : {false, true}) {
        int offered = 0;
        TPluvo_ColorDialog::SetChooser([&](int &rgb) {
            offered = rgb;
            // Written even when the choice is then refused, to show that the dialog takes the
            // colour only on true.
            rgb = 0x00FF00;
            return confirm;
        });
        chooser.SetColor(0x123456);
        chooser.DoIt();
        EXPECT_EQ(offered, 0x123456);
        EXPECT_EQ(chooser.Result(), confirm);
        EXPECT_EQ(chooser.Color(), confirm ? 0x00FF00 : 0x123456);
    }
    // The chooser is shared by all dialogs of the class and refers to variables of the loop that
    // are gone by now.
    TPluvo_ColorDialog::SetChooser(nullptr);
}

} // namespace
} // namespace pluvo::test
