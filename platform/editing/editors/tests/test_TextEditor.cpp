// The TopoL text editor through the map window's input: a new text placed
// through its dialog in the program's code page, a text's dialog and its
// copy, deletion and turning, a drag moving a text, and what Ctrl and
// Shift do at the release; a text placed in code page 852 exported as a
// TopoL text block and read back as it was placed, passing the code-page
// check of 852.

#include "gis/forest-editing/checks/t_CodePageChecks.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/display/symbology/StrokeFontWriter.h"
#include "platform/editing/dialogs/t_TextDialogs.h"
#include "platform/editing/editors/t_TextEditor.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/export/t_ExportLHC.h"
#include "platform/exchange/topol/TopolBlockFiles.h"
#include "platform/exchange/topol/t_TopolObjectReaders.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/port/codepage/CzechLetters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <numbers>

namespace pluvo::test {
namespace {

// A font of code page 852 whose every letter is a box of 8 by 8 units; a
// text "Hájovna" 20 m high at (300, 300) in the level.
class TextEditorTest : public EditorWindowTest {
protected:
    // The base set-up comes first, because addText needs the layer it prepares. The program folder
    // and the font file in it are ready before a text or the editor exists.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        // QTemporaryDir gives its path without a trailing slash, so one is added here.
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        StrokeFontGlyph box;
        // Five horizontal strokes at y = 0, 2, 4, 6 and 8, each a pair of points, so a spot inside
        // a letter is at most one unit from a stroke.
        for (int y = 0; y <= 8; y += 2) {
            box.strokes.push_back({0, y, false});
            box.strokes.push_back({8, y, true});
        }
        box.strokes.push_back({10, 0, false});
        std::map<int, StrokeFontGlyph> glyphs;
        // The accented letters of code page 852 lie above 0x7F, so they get a box as well. The
        // space, 0x20, gets none, although the file's range starts there.
        for (int c = 0x41; c <= 0xFE; ++c)
            glyphs.emplace(c, box);
        QFile f(dir.filePath(QStringLiteral("Simp.LVF")));
        // A failure here ends SetUp early. GoogleTest then skips the test body but still runs
        // TearDown, with the editor and recorder still null.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(MakeStrokeFontFile(0x20, 0xFF, 8, glyphs, false));
        // Closing flushes the font to disk before anything can read it.
        f.close();
        RegisterElementClasses<TSimpleTextDialog>();
        ResetProgramSwitches();

        old = addText(QStringLiteral("Hájovna"), 300, 300);
        editor = new TSimpleTextEditor;
        // The level that holds the old text. The tests look for new and moved texts in the same
        // layer.
        editor->SetLevelName(QStringLiteral("DATA.Linie"));
        editor->SetPixelTolerance(4);
        auto *d = new TSimpleTextDialog;
        editor->SetDialog(d);
        dialog = d;
        recorder = std::make_unique<TRecorder>();
        recorder->AddElement(editor.get());
    }
    // The answerer goes first, since its lambda holds this fixture's pointer and would outlive it.
    // The recorder is destroyed only after the editor has been taken out of it. The folder and
    // switches are global, so they are put back for the next test.
    void TearDown() override
    {
        TPLUVOForm::SetModalAnswerer(nullptr);
        if (editor)
            recorder->RemoveElement(editor.get());
        recorder.reset();
        EditorWindowTest::TearDown();
        SetProgramFolder(QString());
        ResetProgramSwitches();
    }
    TTopolTextElement *addText(const QString &wording, double x, double y)
    {
        auto *text = new TTopolTextElement;
        text->SetGeometry(new TTextElement);
        // Held as 1250 reads its 852 bytes.
        text->SetText(Convert1250To852(wording));
        text->SetCodePage(TCodePage::cpLatin2);
        text->SetTextMode(1);
        text->SetHeight(20);
        text->SetWidthCoef(1);
        text->SetDruh(3);
        text->SetStartPoint(new T2DCoordinate(x, y));
        // The rectangle is set by hand before the layer takes the text. For a start of (300, 300)
        // it covers x 300 to 400 and y 300 to 320, which holds the tests' click at (310, 305).
        text->Geometry()->SetByDoubleRect(TDoubleRect{x, y, x + 100, y + 20});
        layer->AddAndUpdateRect(text);
        return text;
    }
    // The dialog's answer, with what the form showed.
    void answer(int result, const QString &wording = QString())
    {
        // Stays installed until the next call replaces it, so the wording is captured by value. As
        // the tests use the results, 1 confirms, 5 copies and 6 removes.
        TPLUVOForm::SetModalAnswerer([this, result, wording](TPLUVOForm &f) {
            auto &form = dynamic_cast<TSimpleTextDialog_Form &>(f);
            // Read before the new wording goes in, so it shows what the dialog opened with. An
            // empty wording leaves that text alone.
            shownText = form.EditText();
            shownNew = !form.AnchorEnabled() && !form.RemoveEnabled() && !form.CopyEnabled();
            ++runs;
            if (!wording.isEmpty())
                form.SetEditText(wording);
            return result;
        });
    }
    // Keeps the layer's order and passes over other elements. The tests take back() as the text
    // added last.
    std::vector<TTopolTextElement *> texts() const
    {
        std::vector<TTopolTextElement *> out;
        for (TElement *e : layer->Children())
            if (auto *t = dynamic_cast<TTopolTextElement *>(e))
                out.push_back(t);
        return out;
    }
    // The pointer moves to the spot with the same modifier keys before the button is pressed.
    void clickAt(double x, double y, int button = mbLeft, int shift = 0)
    {
        input->move(px(x, y), shift);
        input->click(px(x, y), button, shift);
        input->pump();
    }
    // QPointF compares with a small tolerance, so EXPECT_EQ on the results does not demand
    // identical bits.
    static QPointF startOf(const TTopolTextElement *t) { return {t->StartPoint()->GetX(), t->StartPoint()->GetY()}; }

    QTemporaryDir dir;
    WeakRef<TSimpleTextEditor> editor;
    WeakRef<TSimpleTextDialog> dialog;
    // Turns null once the text is freed, which is how the removal test sees the deletion.
    WeakRef<TTopolTextElement> old;
    std::unique_ptr<TRecorder> recorder;
    QString shownText;
    bool shownNew = false;
    int runs = 0;
};

TEST_F(TextEditorTest, AClickOnAnEmptySpotPlacesANewTextInTheProgramsCodePage)
{
    struct Case {
        const char *what;
        int programCodePage;
        TCodePage stored;
        QString held;
    } cases[] = {{"cpLatin2", 1, TCodePage::cpLatin2, Convert1250To852(QStringLiteral("Příliš žluťoučký kůň"))},
                 {"cpWindows", 3, TCodePage::cpWindows, QStringLiteral("Příliš žluťoučký kůň")}};
    activate(editor.get());
    // Shows that the editor has found its level. Without one the clicks below would prove nothing.
    ASSERT_NE(editor->LevelQT(), nullptr);
    double y = 600;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetProgramCodePage(c.programCodePage);
        answer(1, QStringLiteral("Příliš žluťoučký kůň"));
        const QPoint at = px(500, y);
        double mx = 0, my = 0;
        // A click lands on a whole pixel, so the expected start is that pixel's model point and
        // not exactly (500, y).
        input->modelOf(at, mx, my);
        clickAt(500, y, mbLeft);
        EXPECT_EQ(shownText, QStringLiteral("Nový text"));
        EXPECT_TRUE(shownNew) << "Otočit, Zrušit text and Vytvořit kopii disabled";
        TTopolTextElement *made = texts().back();
        ASSERT_NE(made, old.get());
        EXPECT_EQ(made->Text(), c.held);
        EXPECT_EQ(made->CodePage(), c.stored);
        EXPECT_EQ(made->TextAtrib(), 10);
        EXPECT_EQ(startOf(made), QPointF(mx, my));
        EXPECT_DOUBLE_EQ(made->Geometry()->AbsRefX(), mx);
        EXPECT_FALSE(made->IsMyOwner(editor.get()));
        // The second text is placed at 500, clear of the first at 600, so its click again falls on
        // an empty spot.
        y -= 100;
    }
    // The old text and the two placed ones.
    EXPECT_EQ(texts().size(), 3u);
}

// The program's code page 852: the placed text goes into a text block
// whose "INFO.TXT" names 852, comes back with its wording and start point,
// and the check of 852 passes it (a Windows text fails it).
TEST_F(TextEditorTest, ATextPlacedIn852ComesBackFromItsBlockAndPassesTheCheckOf852)
{
    activate(editor.get());
    SetProgramCodePage(1);
    answer(1, QStringLiteral("Příliš žluťoučký kůň"));
    double mx = 0, my = 0;
    input->modelOf(px(500, 600), mx, my);
    clickAt(500, 600, mbLeft);
    TTopolTextElement *made = texts().back();
    ASSERT_NE(made, old.get());
    ASSERT_EQ(made->CodePage(), TCodePage::cpLatin2);

    // The editor's level goes out as it is, a text per record.
    const int record = layer->IndexOf(made) + 1;
    const QString block = dir.filePath(QStringLiteral("TEXTY.BLK"));
    ASSERT_TRUE(QDir().mkpath(block));
    TExportLHCTexts textExport;
    textExport.SetInput(layer.get());
    textExport.SetBlockName(block);
    textExport.DoIt();
    QFile info(QDir(block).filePath(QStringLiteral("INFO.TXT")));
    // Opened without text mode, so the CR LF looked for below is not turned into a plain LF.
    ASSERT_TRUE(info.open(QIODevice::ReadOnly));
    EXPECT_TRUE(info.readAll().contains("CODEPAGE=852\r\n"));
    const topol::TBlockInfo blockInfo = topol::ReadBlockInfo(block);
    EXPECT_EQ(blockInfo.CodePage, TCodePage::cpLatin2);

    TTopolTextReader reader;
    reader.CreateBlockWCS(block, nullptr);
    // The reader gets the page that the block itself names, not the one the text was placed in.
    reader.SetCodePage(blockInfo.CodePage);
    reader.SeekTo(record);
    int index = record;
    std::unique_ptr<TTopolTextElement> back(reader.ReadText(index));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Text(), made->Text());
    EXPECT_EQ(back->Text(), Convert1250To852(QStringLiteral("Příliš žluťoučký kůň")));
    EXPECT_EQ(back->CodePage(), TCodePage::cpLatin2);
    // The position only has to survive the file to within a centimetre.
    EXPECT_NEAR(back->StartPoint()->GetX(), mx, 0.01);
    EXPECT_NEAR(back->StartPoint()->GetY(), my, 0.01);

    TCheckTextCodePage check;
    // The test picks this number. It comes back from Error() when the check fails, and a pass
    // gives 0.
    check.SetErrorCode(125);
    check.SetCodePage(852);
    check.SetInput(back.get());
    check.DoIt();
    EXPECT_EQ(check.Error(), 0) << check.GetErrorMsg().toStdString();
    // The same wording held as Windows text is not 852.
    back->SetText(QStringLiteral("Příliš žluťoučký kůň"));
    // The check still has this text as its input, so running it again is enough.
    back->SetCodePage(TCodePage::cpWindows);
    check.DoIt();
    EXPECT_EQ(check.Error(), 125);
}

TEST_F(TextEditorTest, ALeftClickOnATextOpensNoDialogAndCtrlDoesNothing)
{
    activate(editor.get());
    // Installed only to count: a dialog that opened by mistake would raise runs above 0.
    answer(2);
    clickAt(310, 305);
    clickAt(310, 305, mbLeft, ssCtrl);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
}

TEST_F(TextEditorTest, TheTextsDialogCopiesRemovesAndRestyles)
{
    activate(editor.get());
    answer(5);
    clickAt(310, 305, mbRight);
    EXPECT_EQ(shownText, QStringLiteral("Hájovna"));
    EXPECT_FALSE(shownNew);
    ASSERT_EQ(texts().size(), 2u);
    TTopolTextElement *copy = texts().back();
    EXPECT_EQ(editor->Text(), copy) << "the copy is edited next";
    EXPECT_EQ(startOf(copy), QPointF(310, 310)) << "10 units off in both coordinates";
    EXPECT_EQ(copy->Text(), Convert1250To852(QStringLiteral("Hájovna")));
    EXPECT_EQ(copy->Druh(), 3);

    // OK with another wording keeps the text where it is.
    answer(1, QStringLiteral("Hájenka"));
    // The copy starts at (310, 310), above this point, so the click finds the old text again
    // although the copy was being edited.
    clickAt(310, 305, mbRight);
    ASSERT_TRUE(old.get());
    EXPECT_EQ(old->Text(), Convert1250To852(QStringLiteral("Hájenka")));
    EXPECT_EQ(startOf(old.get()), QPointF(300, 300));
    EXPECT_GE(layer->IndexOf(old.get()), 0);

    answer(6);
    clickAt(310, 305, mbRight);
    EXPECT_FALSE(old.get()) << "Zrušit text frees the text";
    // Only the copy is left.
    EXPECT_EQ(texts().size(), 1u);
}

TEST_F(TextEditorTest, ADragMovesTheTextByTheMousesMovement)
{
    activate(editor.get());
    const QPoint from = px(310, 305), to = px(410, 205);
    double fx, fy, tx, ty;
    // Both ends are converted from whole pixels, so the expected shift is what the mouse really
    // covered, about 100 right and 100 down: from (300, 300) to roughly (400, 200).
    input->modelOf(from, fx, fy);
    input->modelOf(to, tx, ty);
    input->move(from);
    input->drag(from, to);
    input->pump();
    ASSERT_TRUE(old.get());
    EXPECT_NEAR(startOf(old.get()).x(), 300 + tx - fx, 1e-9);
    EXPECT_NEAR(startOf(old.get()).y(), 300 + ty - fy, 1e-9);
    EXPECT_GE(layer->IndexOf(old.get()), 0);
    // A drag where no text is moves nothing and later drags still work.
    input->move(px(800, 100));
    input->drag(px(800, 100), px(850, 150));
    input->pump();
    // A drag that picked up no text must not leave the editor busy.
    EXPECT_FALSE(editor->DragBusy());
}

TEST_F(TextEditorTest, ShiftClickTurnsTheTextTowardsTheMouse)
{
    activate(editor.get());
    clickAt(310, 305, mbLeft, ssShift);
    ASSERT_EQ(editor->EditorStatus(), gesSetup);
    input->move(px(300, 500));
    // The mouse is straight above the start (300, 300), 0 across and 200 up, which is a quarter
    // turn. The text already turns with the move; the click below ends the turning and keeps the
    // angle.
    EXPECT_NEAR(old->Direction(), std::numbers::pi / 2, 1e-9);
    clickAt(300, 500);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    EXPECT_NEAR(old->Direction(), std::numbers::pi / 2, 1e-9);
    EXPECT_GE(layer->IndexOf(old.get()), 0);
}

} // namespace
} // namespace pluvo::test
