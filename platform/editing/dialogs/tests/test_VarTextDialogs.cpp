// The variable-texts dialog and the text-block tool through their form
// models and the modal answerer: which rows the grid shows, what is read
// back on "Potvrzení" and nothing on "Storno", the block's lines in the
// order typed.

#include "platform/display/annotations/e_Annotations.h"
#include "platform/editing/dialogs/t_VarTextDialogs.h"
#include "platform/editing/dialogs/tests/DialogsTestSupport.h"
#include "platform/geometry/shapes/e_RectElements.h"

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

// The tests play the user without a window: the modal answerer runs inside DoIt(), types into the
// form model and returns the modal result, 1 to accept and 2 to cancel. The header test builds its
// form directly and needs no answerer.
class VarTextDialogTest : public DialogsWorldTest {
protected:
    // A sheet of n texts "Text1" … with the wordings "Hodnota 1" ….
    TQuickEntity *sheetOf(int n)
    {
        auto *sheet = new TQuickEntity;
        world->ObjectModel()->AddElement(sheet);
        for (int i = 1; i <= n; ++i) {
            auto *text = new TText;
            text->SetName(QStringLiteral("Text%1").arg(i));
            text->SetText(QStringLiteral("Hodnota %1").arg(i));
            sheet->AddElement(text);
        }
        return sheet;
    }
    static QStringList wordings(TEntity *sheet)
    {
        // The cast is unchecked, so the sheet may hold nothing but TText children, as sheetOf()
        // builds it.
        QStringList out;
        for (TElement *child : sheet->Children())
            out << static_cast<TText *>(child)->Text();
        return out;
    }
};

TEST_F(VarTextDialogTest, RowsShowTheTextsAndOnlyTheirWordingsAreReadBack)
{
    struct Case {
        int texts;
        int rows;
    };
    // Nine rows are the minimum: 5 texts are padded to 9 rows, 9 fill them exactly and 12 get 12.
    // In the last two cases row c.texts lies past the grid, so reading it must give nothing and
    // writing it must do no harm.
    for (const Case c : {Case{5, 9}, Case{9, 9}, Case{12, 12}}) {
        TQuickEntity *sheet = sheetOf(c.texts);
        TVarTextDialog dialog;
        dialog.SetInput(sheet);
        ASSERT_EQ(dialog.TextCount(), c.texts);
        // The form is reached only inside the answerer, so what it shows is copied out here and
        // compared after DoIt() has returned.
        int rows = 0;
        QString caption, firstName, lastText, emptyRow;
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
            auto &form = dynamic_cast<Tf_AskForText &>(f);
            rows = form.RowCount();
            caption = form.Caption();
            firstName = form.Cell(0, 0);
            lastText = form.Cell(c.texts - 1, 1);
            emptyRow = form.Cell(c.texts, 0) + form.Cell(c.texts, 1);
            form.SetCell(0, 1, QStringLiteral("Lesní správa Žďár"));
            form.SetCell(1, 0, QStringLiteral("Přejmenováno"));
            // A wording typed into a row below the texts is not read.
            form.SetCell(c.texts, 1, QStringLiteral("navíc"));
            return 1;
        });
        dialog.DoIt();
        SCOPED_TRACE(c.texts);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(caption, QStringLiteral("Nastavení proměnných textů"));
        EXPECT_EQ(firstName, QStringLiteral("Text1"));
        EXPECT_EQ(lastText, QStringLiteral("Hodnota %1").arg(c.texts));
        EXPECT_EQ(emptyRow, QString());
        QStringList expected;
        // Only row 0 had its wording changed. With 5 texts the list is the new wording followed by
        // "Hodnota 2" to "Hodnota 5".
        for (int i = 1; i <= c.texts; ++i)
            expected << (i == 1 ? QStringLiteral("Lesní správa Žďár") : QStringLiteral("Hodnota %1").arg(i));
        EXPECT_EQ(wordings(sheet), expected);
        EXPECT_EQ(dialog.GetTextName(1), QStringLiteral("Text2")) << "names typed are ignored";
        EXPECT_EQ(sheet->GetCount(), c.texts);
    }
}

TEST_F(VarTextDialogTest, StornoNoTextsAndAFreedSheetChangeNothing)
{
    TQuickEntity *sheet = sheetOf(3);
    TVarTextDialog dialog;
    dialog.SetInput(sheet);
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &f) {
        // The cell is changed before the cancel, so unchanged wordings prove that the result
        // decides about the reading back.
        dynamic_cast<Tf_AskForText &>(f).SetCell(0, 1, QStringLiteral("jiný"));
        return 2;
    });
    dialog.DoIt();
    EXPECT_EQ(wordings(sheet), QStringList({"Hodnota 1", "Hodnota 2", "Hodnota 3"}));

    int shown = 0;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &) {
        ++shown;
        return 1;
    });
    // Two ways to have no texts: no sheet set at all, and a sheet without children. Neither may
    // reach the answerer, which would raise the counter.
    TVarTextDialog none;
    none.DoIt();
    none.SetInput(sheetOf(0));
    none.DoIt();
    EXPECT_EQ(shown, 0) << "no texts, no form";

    // The sheet freed while the form is shown: nothing is written.
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        // The edit comes first, then the sheet goes, then the form is accepted, so DoIt() carries
        // on with result 1 and no sheet. From here on the local pointer dangles and must not be
        // read.
        dynamic_cast<Tf_AskForText &>(f).SetCell(0, 1, QStringLiteral("pozdě"));
        world->ObjectModel()->FreeElement(sheet);
        return 1;
    });
    dialog.DoIt();
    EXPECT_EQ(dialog.TextCount(), 0);
}

TEST_F(VarTextDialogTest, HeaderSectionsSetColumnWidthsAndTheFontIsChosen)
{
    Tf_AskForText form;
    EXPECT_EQ(form.ColumnWidth(0), 100);
    EXPECT_EQ(form.ColumnWidth(1), 140);
    EXPECT_TRUE(form.GridFont().bold());
    form.SectionResized(0, 130);
    // Of the 300 the first column keeps its 130, which leaves 300 - 130 = 170 for the wordings.
    form.GridResized(300);
    EXPECT_EQ(form.ColumnWidth(0), 130);
    EXPECT_EQ(form.ColumnWidth(1), 170) << "the text column takes what is left";

    // The chooser is static and shared by the forms, so this check needs a start with none
    // installed.
    EXPECT_FALSE(form.ChooseGridFont()) << "no chooser, no change";
    QFont offered;
    Tf_AskForText::SetFontChooser([&](QFont &font) {
        offered = font;
        font.setPointSize(14);
        return true;
    });
    EXPECT_TRUE(form.ChooseGridFont());
    EXPECT_TRUE(offered.bold()) << "the grid's font is offered";
    EXPECT_EQ(form.GridFont().pointSize(), 14);
    // This chooser changes the font and still reports a cancel, so 20 must not reach the form and
    // 14 stays.
    Tf_AskForText::SetFontChooser([](QFont &font) {
        font.setPointSize(20);
        return false;
    });
    EXPECT_FALSE(form.ChooseGridFont());
    EXPECT_EQ(form.GridFont().pointSize(), 14) << "a cancelled choice keeps the font";
    // Left in place, the static chooser would outlive this test and reach later ones.
    Tf_AskForText::SetFontChooser(nullptr);
}

TEST_F(VarTextDialogTest, TextBlockTakesTheMemoLinesInTheirOrder)
{
    auto *block = new TTextBlock;
    block->SetName(QStringLiteral("Legenda"));
    world->ObjectModel()->AddElement(block);
    block->SetLines(TStringListElement::CreateFromStringList({QStringLiteral("Cesta"), QStringLiteral("Potok")}));
    // Sorting starts switched on, and the lines typed below are out of alphabetical order. If the
    // flag survived, "Alej" could move to the front; the tool has to clear it to keep the typed
    // order.
    block->SetSorted(true);
    TD_TxtBlkTool tool;
    tool.SetInput(block);
    QString caption;
    QStringList shown;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        auto &form = dynamic_cast<TD_txtblkForm &>(f);
        caption = form.Caption();
        shown = form.MemoLines();
        form.SetMemoLines({QStringLiteral("Žlab"), QStringLiteral("Cesta"), QStringLiteral("Alej")});
        return 1;
    });
    tool.DoIt();
    EXPECT_EQ(caption, QStringLiteral("Legenda"));
    EXPECT_EQ(shown, QStringList({"Cesta", "Potok"}));
    EXPECT_EQ(block->LineTexts(), QStringList({"Žlab", "Cesta", "Alej"})) << "kept in the order typed";
    EXPECT_FALSE(block->Sorted());

    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &f) {
        dynamic_cast<TD_txtblkForm &>(f).SetMemoLines({QStringLiteral("x")});
        return 2;
    });
    tool.DoIt();
    EXPECT_EQ(block->LineTexts(), QStringList({"Žlab", "Cesta", "Alej"})) << "Cancel writes nothing";

    // A plain text is not a text block: no form.
    int forms = 0;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &) {
        ++forms;
        return 1;
    });
    auto *plain = new TText;
    world->ObjectModel()->AddElement(plain);
    TD_TxtBlkTool onText;
    onText.SetInput(plain);
    onText.DoIt();
    EXPECT_EQ(forms, 0);
}

} // namespace
} // namespace pluvo::test
