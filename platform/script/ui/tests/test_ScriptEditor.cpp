/*
 * Drives the script editor window through its methods, actions and key events, then checks the
 * text, the results, the status panels, the files on disk and what was asked of the host. Each
 * fixture test gets a fresh window and a temporary folder. Chosen file names and answers to
 * questions are queued in the host before the step that needs them, and the recorded calls are
 * read back afterwards. The search function and the find dialog are also tested without the
 * editor, on a bare text area or dialog.
 */
#include "platform/core/text/IniFile.h"
#include "platform/core/world/e_World.h"
#include "platform/script/testing/ScriptFixture.h"
#include "platform/script/ui/QexHighlighter.h"
#include "platform/script/ui/ScriptEditor.h"
#include "EditorTestApplication.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace pluvo::test {
namespace {

// A file that cannot be opened gives "<missing>", so a comparison tells it apart from an empty
// file.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A failed ASSERT returns from this helper only; the calling test goes on. The file is closed, and
// so flushed, when f goes out of scope, before the caller loads it.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The editor under test on top of the script fixture's world and host. Tests queue
// host.chosenFiles and host.answers first, then act, then look at host.calls or host.messages().
class ScriptEditorTest : public ScriptTest {
protected:
    // A widget cannot be built without the application object. When the environment has already
    // made it, this call changes nothing.
    static void SetUpTestSuite() { EnsureEditorTestApplication(); }
    void SetUp() override
    {
        ScriptTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The settings file belongs to the class, not to one window, so it is set before the
        // constructor runs and set again in TearDown, lest a test's own INI file reach the next
        // test.
        TCommandLineDlg::SetSettingsFile(QString());
        editor = new TCommandLineDlg;
    }
    void TearDown() override
    {
        // A test may have closed the window, which then frees itself. The QPointer is null in that
        // case and deleting null does nothing. The window goes before the base fixture, whose
        // world it works on.
        delete editor.data();
        TCommandLineDlg::SetSettingsFile(QString());
        ScriptTest::TearDown();
    }
    // Typed in: the text is modified.
    void setText(const QString &text)
    {
        // Inserting over the selection counts as an edit and sets the document's modified flag;
        // setPlainText would clear it. The caret ends up behind the new text, which matters to
        // searches that start from it.
        editor->TextArea()->selectAll();
        editor->TextArea()->insertPlainText(text);
    }
    // Windows closed are freed once deferred deletes run.
    static void freeClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    QString text() const { return editor->TextArea()->toPlainText(); }
    QString results() const { return editor->RMemo()->toPlainText(); }
    void pressF9()
    {
        // sendEvent delivers the key before it returns, so the checks can follow without an event
        // loop.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
        QCoreApplication::sendEvent(editor->TextArea(), &press);
    }
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
    int fileChooserCalls() const
    {
        // Counts the file choosers shown so far, open and save alike; the comparison adds 1 or 0
        // for each recorded call.
        int n = 0;
        for (const auto &call : host.calls)
            n += call.kind == QLatin1String("file");
        return n;
    }
    // Null when the object model holds no compiled program; the tests use this to see whether a
    // compile left one behind.
    TElement *program() const { return World()->ObjectModel()->FindElementName(QStringLiteral("PROGRAM")); }

    QTemporaryDir dir;
    // Turns null by itself once the window is freed, which is how a test sees that closing
    // destroyed it.
    QPointer<TCommandLineDlg> editor;
};

// ------------------------------------------------------------------ runs

TEST_F(ScriptEditorTest, F9RunsLineModeAndMarksTheErrorLine)
{
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Nový skript QEX – editor"));
    EXPECT_EQ(editor->b_Run()->text(), QStringLiteral("Spustit QEX [F9]"));
    setText(QStringLiteral("DATA.A.Value\n; poznámka\nDATA.X.Value = 'q'\nDATA.B.Value"));
    pressF9();
    EXPECT_EQ(editor->ErrorLine(), 2);
    ASSERT_EQ(editor->RunErrors().size(), 1u);
    EXPECT_EQ(editor->RunErrors()[0].code, 2);
    // The last line run gives the result lines; the error follows them.
    EXPECT_TRUE(results().startsWith(QStringLiteral("ERROR 2 (řádek 3): Soubor , řádek.č.3:")))
        << results().toStdString();
    EXPECT_EQ(editor->TextArea()->textCursor().blockNumber(), 2) << "the caret goes to the error's line";
    EXPECT_EQ(editor->TextArea()->extraSelections().size(), 1);
    EXPECT_EQ(editor->StatusPanel(3), QStringLiteral("Chyba na řádku 3"));
    EXPECT_EQ(editor->StatusPanel(0), QStringLiteral("3 : 1")) << "the caret, line and column from 1";
    EXPECT_EQ(editor->StatusPanel(1), QStringLiteral("Změněno"));
    EXPECT_EQ(editor->StatusPanel(2), QStringLiteral("Vkládání"));
    EXPECT_TRUE(errors.empty()) << "the editor's errors do not reach the sink installed before";
    EXPECT_FALSE(editor->Running());
    EXPECT_EQ(editor->b_Run()->text(), QStringLiteral("Spustit QEX [F9]"));

    // A run without errors clears the mark; the interpreter keeps the
    // active element, the world.
    setText(QStringLiteral("DATA.B.Value"));
    pressF9();
    // -1 stands for no error line.
    EXPECT_EQ(editor->ErrorLine(), -1);
    EXPECT_EQ(results(), QStringLiteral("vb"));
    EXPECT_TRUE(editor->TextArea()->extraSelections().isEmpty());
    EXPECT_EQ(editor->C()->ActiveElement(), World());
}

TEST_F(ScriptEditorTest, AFunctionDefinedInTheTextNamesItsOwnLine)
{
    setText(QStringLiteral("FUNCTION f()\nDATA.Y.Value = 'q'\nEND\nf()"));
    editor->FileRun();
    ASSERT_FALSE(editor->RunErrors().empty()) << results().toStdString();
    // The failing assignment is at index 1, inside the function, and the call at index 3. The mark
    // has to go to the statement in the body and not to the call.
    EXPECT_EQ(editor->ErrorLine(), 1) << results().toStdString();
}

TEST_F(ScriptEditorTest, VycetShowsEachResultOnceSorted)
{
    setText(QStringLiteral("DATA.C.Value = 'va'\nDATA.ELEMENT.Value"));
    editor->FileRun();
    // After the first line has set C, the elements of DATA hold va, vb and va, and the path over
    // them lists one value for each. With the box checked the second va is dropped, and running
    // twice must not list a value again.
    EXPECT_EQ(results(), QStringLiteral("va\nvb\nva"));
    editor->cb_Vycet()->setChecked(true);
    editor->FileRun();
    editor->FileRun();
    EXPECT_EQ(results(), QStringLiteral("va\nvb"));
}

TEST_F(ScriptEditorTest, ProgramModeByTheFirstLineOnly)
{
    // The word on a later line only: line mode, whose error the unknown
    // path is.
    setText(QStringLiteral("DATA.A.Value\n// PROGRAM"));
    editor->FileRun();
    // The comment line leaves the result of the line before it in place. Program mode would have
    // started the results with the compile log instead.
    EXPECT_EQ(results(), QStringLiteral("va"));

    // Any letter case on the first line: compiled and run.
    setText(QStringLiteral("program p;\nBEGIN\n  CreateElement('TStringElement', 'cislo');\nEND."));
    editor->FileRun();
    EXPECT_EQ(results(), QStringLiteral("Překlad...\n    [OK]...\nBěh...\n    [OK]...Done"));
    EXPECT_NE(program(), nullptr) << "the program stays in the object model until the next compile";
    // The element exists only if the compiled code was also run, so this checks more than the
    // log's wording.
    EXPECT_NE(World()->FindElementName(QStringLiteral("cislo")), nullptr);
}

TEST_F(ScriptEditorTest, CompileErrorNamesLineAndLeavesNoProgram)
{
    // A good program comes first so that there is one to remove. Without it the null check at the
    // end would pass even if a failed compile left the old program in place.
    setText(QStringLiteral("PROGRAM p;\nBEGIN\nEND."));
    editor->FileRun();
    ASSERT_NE(program(), nullptr);
    setText(QStringLiteral("PROGRAM p;\nBEGIN\n  x := ;\nEND."));
    editor->FileRun();
    const QStringList log = results().split(QLatin1Char('\n'));
    ASSERT_GE(log.size(), 2) << results().toStdString();
    EXPECT_EQ(log[0], QStringLiteral("Překlad..."));
    EXPECT_TRUE(log[1].startsWith(QStringLiteral("    [Error]..."))) << log[1].toStdString();
    // The log line ends with the line and column of the error. The line counts from 1 there, so "x
    // := ;" is 3 in the log and 2 in ErrorLine.
    EXPECT_TRUE(log[1].endsWith(QStringLiteral(" 3 %1").arg(editor->RunErrors().at(0).column)))
        << log[1].toStdString();
    EXPECT_EQ(editor->ErrorLine(), 2);
    EXPECT_EQ(program(), nullptr);
}

TEST_F(ScriptEditorTest, RunTimeErrorEndsTheLogAndMarksTheStatement)
{
    // The doubled backslash is a single one in the script: the path is WORLD\neni, with no line
    // break in it. The statement is thus at index 3, after PROGRAM, BEGIN and CreateElement.
    setText(QStringLiteral("PROGRAM p;\nBEGIN\n  CreateElement('TStringElement', 'a');\n"
                           "  WORLD\\neni.Value := 'x';\nEND."));
    editor->FileRun();
    const QStringList log = results().split(QLatin1Char('\n'));
    ASSERT_GE(log.size(), 5) << results().toStdString();
    // Entries 0 to 2 are the compile heading, its OK and the run heading, so entry 3 is the
    // outcome of the run. At least one more entry with the error itself has to follow, hence the
    // size of 5.
    EXPECT_EQ(log[3], QStringLiteral("    [Error]...!")) << results().toStdString();
    EXPECT_EQ(editor->ErrorLine(), 3) << results().toStdString();
}

// ----------------------------------------------------------------- files

TEST_F(ScriptEditorTest, SaveWritesUtf8AndSaveAsWritesTheNewFile)
{
    const QString first = path("první.qex");
    // The name has no extension on purpose: saving has to add .qex to it. Both names carry Czech
    // letters, so file names beyond ASCII are covered as well.
    const QString second = path("druhý");
    setText(QStringLiteral("// Porosty a jejich dřeviny\nDATA.A.Value"));
    EXPECT_TRUE(editor->Modified());
    EXPECT_TRUE(editor->action(QStringLiteral("FileSaveAction"))->isEnabled());

    // A new text asks for its name.
    host.chosenFiles.push_back(first);
    ASSERT_TRUE(editor->FileSave());
    EXPECT_EQ(fileBytes(first), QStringLiteral("// Porosty a jejich dřeviny\nDATA.A.Value").toUtf8());
    EXPECT_FALSE(editor->Modified());
    EXPECT_FALSE(editor->action(QStringLiteral("FileSaveAction"))->isEnabled());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("QEX: ") + first);
    EXPECT_EQ(editor->History(), QStringList{first});
    // Baseline for the count below: Save As raises it to 2, and the plain Save after that must
    // leave it there.
    EXPECT_EQ(fileChooserCalls(), 1);
    EXPECT_EQ(host.calls.back().caption, QStringLiteral("Uložení scriptu PLUVOu do souboru"));

    // Save As writes the new file (with the default extension) and leaves
    // the old one as it was.
    setText(QStringLiteral("DATA.B.Value → ž"));
    host.chosenFiles.push_back(second);
    ASSERT_TRUE(editor->FileSaveAs());
    EXPECT_EQ(fileBytes(second + QStringLiteral(".qex")), QStringLiteral("DATA.B.Value → ž").toUtf8());
    EXPECT_EQ(fileBytes(first), QStringLiteral("// Porosty a jejich dřeviny\nDATA.A.Value").toUtf8());
    EXPECT_EQ(editor->FileName(), second + QStringLiteral(".qex"));

    // From then on Save writes that file without asking.
    setText(QStringLiteral("x"));
    ASSERT_TRUE(editor->FileSave());
    EXPECT_EQ(fileBytes(second + QStringLiteral(".qex")), QByteArray("x"));
    EXPECT_EQ(fileChooserCalls(), 2);

    // A cancelled chooser writes nothing.
    setText(QStringLiteral("y"));
    // No file name is queued any more, and the host answers that as a cancelled chooser. The text
    // stays modified, so the edit still counts as unsaved.
    EXPECT_FALSE(editor->FileSaveAs());
    EXPECT_TRUE(editor->Modified());
}

TEST_F(ScriptEditorTest, SaveIntoAFolderThatDoesNotExistSaysSo)
{
    setText(QStringLiteral("x"));
    // Saving does not create folders, so the file cannot be opened for writing. The user gets one
    // message and the text stays modified.
    host.chosenFiles.push_back(path("chybí/a.qex"));
    EXPECT_FALSE(editor->FileSave());
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].startsWith(QStringLiteral("Soubor "))) << host.messages()[0].toStdString();
    EXPECT_TRUE(editor->Modified());
}

TEST_F(ScriptEditorTest, HistoryKeepsTheLastTenNames)
{
    for (int i = 0; i < 12; ++i) {
        setText(QString::number(i));
        host.chosenFiles.push_back(path("f") + QString::number(i) + QStringLiteral(".qex"));
        ASSERT_TRUE(editor->FileSaveAs());
    }
    // Twelve saves, f0 to f11, push out the two oldest names and leave f2 to f11. The latest name
    // is last here, unlike in the find dialog's history, where it is first.
    ASSERT_EQ(editor->History().size(), 10);
    EXPECT_EQ(editor->History().first(), path("f2.qex"));
    EXPECT_EQ(editor->History().last(), path("f11.qex"));
}

TEST_F(ScriptEditorTest, OpenAndDroppedFiles)
{
    const QString script = path("a.qex");
    writeBytes(script, QByteArray("DATA.C.Value\n"));
    host.chosenFiles.push_back(script);
    editor->FileOpen();
    EXPECT_EQ(text(), QStringLiteral("DATA.C.Value\n"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("QEX: ") + script);
    EXPECT_FALSE(editor->Modified());
    // Opening a file also moves the folder remembered for the next chooser to the one the file
    // lies in.
    EXPECT_EQ(editor->OpenDir(), dir.path());

    // An unknown kind of file is refused and the text kept.
    setText(QStringLiteral("kept"));
    const QString doc = path("zprava.DOC");
    writeBytes(doc, QByteArray("x"));
    editor->DropFiles({doc});
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Neznámý typ souboru!")});
    EXPECT_EQ(text(), QStringLiteral("kept"));

    // Only the first of several dropped files is loaded.
    const QString ini = path("nastaveni.ini");
    writeBytes(ini, QByteArray("[A]\nB=1"));
    editor->DropFiles({ini, script});
    EXPECT_EQ(text(), QStringLiteral("[A]\nB=1"));
    // The title tells the kinds of file apart: a script is shown as "QEX: " and its path, another
    // text as its path and "– editor".
    EXPECT_EQ(editor->windowTitle(), ini + QStringLiteral(" – editor"));
    EXPECT_FALSE(editor->Modified());
}

TEST_F(ScriptEditorTest, SettingsAreReadAndWritten)
{
    const QString ini = path("vorem.INI");
    // Left is kept in [QEXForm], the other values in [QEXFForm]. The numbered names skip 2, so
    // reading stops after 0 and 1 and d.qex under 3 is not taken.
    writeBytes(ini, QByteArray("[QEXForm]\nLeft=30\n[QEXFForm]\nTop=40\nHeight=300\nWidth=400\nOpenDir=/tmp\n"
                               "0=a.qex\n1=b.qex\n3=d.qex\n"));
    TCommandLineDlg::SetSettingsFile(ini);
    QPointer<TCommandLineDlg> second = new TCommandLineDlg;
    EXPECT_EQ(second->History(), (QStringList{QStringLiteral("a.qex"), QStringLiteral("b.qex")}))
        << "read until the first missing key";
    EXPECT_EQ(second->OpenDir(), QStringLiteral("/tmp"));
    EXPECT_EQ(second->geometry().size(), QSize(400, 300));
    EXPECT_EQ(second->pos(), QPoint(30, 40)) << "Left and Top are where the frame lies";
    second->close();
    // close() only posts the deletion. Without an event loop running, the posted event has to be
    // sent by hand before the pointer turns null.
    freeClosed();
    EXPECT_TRUE(second.isNull()) << "the window frees itself when closed";
    // Opened after the window has gone, so it reads what closing wrote. The key 3 has disappeared
    // from the section, which shows that the list is written anew and not merged into the old
    // keys.
    IniFile written(ini);
    EXPECT_EQ(written.ReadSection(QStringLiteral("QEXFForm")),
              (QStringList{QStringLiteral("Top"), QStringLiteral("Height"), QStringLiteral("Width"),
                           QStringLiteral("OpenDir"), QStringLiteral("0"), QStringLiteral("1")}));
    EXPECT_EQ(written.ReadString(QStringLiteral("QEXFForm"), QStringLiteral("Width")), QStringLiteral("400"));
    EXPECT_EQ(written.ReadString(QStringLiteral("QEXForm"), QStringLiteral("Left")), QStringLiteral("30"));
    EXPECT_EQ(written.ReadString(QStringLiteral("QEXFForm"), QStringLiteral("Top")), QStringLiteral("40"));
}

TEST_F(ScriptEditorTest, ClosingAModifiedTextAsksAndYesSaves)
{
    const QString target = path("zavreni.qex");
    setText(QStringLiteral("DATA.A.Value"));
    // Both replies must be queued before close(): the question whether to save comes first, then
    // the file chooser, because this text has no name yet.
    host.answers.push_back(port::MsgButton::Yes);
    host.chosenFiles.push_back(target);
    editor->close();
    freeClosed();
    EXPECT_TRUE(editor.isNull());
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.front().text, QStringLiteral("Text scriptu byl modifikován ... chcete jej uložit do souboru ?"));
    EXPECT_EQ(fileBytes(target), QByteArray("DATA.A.Value"));
}

TEST_F(ScriptEditorTest, ClassPropertiesAndLinks)
{
    setText(QStringLiteral("TStringEntity"));
    editor->TextArea()->selectAll();
    editor->ClassOpen();
    const QStringList lines = results().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("   Class ... TStringEntity"));
    // The name of a string property's kind may be any of these three; the test does not depend on
    // which one is reported.
    EXPECT_TRUE(lines.contains(QStringLiteral("Name : tkString")) ||
                lines.contains(QStringLiteral("Name : tkLString")) ||
                lines.contains(QStringLiteral("Name : tkUString")))
        << results().toStdString();

    setText(QStringLiteral("TNeniTakova"));
    editor->TextArea()->selectAll();
    editor->ClassOpen();
    // Messages add up over the test, so this one is at 0 and the link's message below at 1.
    // value() gives an empty string for an index that is not there, so a failure shows up as a
    // difference.
    EXPECT_EQ(host.messages().value(0), QStringLiteral("Třída TNeniTakova neexistuje"));

    setText(dir.filePath(QStringLiteral("nic.qex")));
    editor->TextArea()->selectAll();
    editor->LinkOpen();
    EXPECT_EQ(host.messages().value(1), QStringLiteral("Soubor ") + dir.filePath(QStringLiteral("nic.qex")) +
                                            QStringLiteral(" neexistuje"));
}

// -------------------------------------------------------------- options

TEST_F(ScriptEditorTest, OptionsTakeEffectOnTheTextArea)
{
    QPlainTextEdit *area = editor->TextArea();
    // Options are found by their English name behind the prefix "Option ". An unknown name gives
    // null, hence the ASSERT_NE before the first one is used.
    auto option = [&](const char *name) { return editor->action(QStringLiteral("Option ") + QString::fromUtf8(name)); };
    auto pressTab = [&] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &press);
    };
    ASSERT_NE(option("Insert mode"), nullptr);
    EXPECT_TRUE(option("Insert mode")->isChecked());
    EXPECT_TRUE(option("Use Syntax highlighting")->isChecked());
    EXPECT_FALSE(option("Show line numbers")->isChecked());

    option("Insert mode")->trigger();
    EXPECT_TRUE(area->overwriteMode());
    EXPECT_EQ(editor->StatusPanel(2), QStringLiteral("Přepisování"));

    // This option starts switched on, so triggering it turns tab characters off. The text "ab"
    // ends at column 2 and the next stop is at 4, so Tab adds two blanks.
    option("Use tab characters")->trigger();
    setText(QStringLiteral("ab"));
    pressTab();
    EXPECT_EQ(text(), QStringLiteral("ab  ")) << "blanks to the next stop of the character width 4";

    // The edit action and the option are two ways to one setting: triggering the action must also
    // check the option.
    editor->action(QStringLiteral("EditControlCharAction"))->trigger();
    EXPECT_TRUE(option("Show control characters")->isChecked());
    EXPECT_TRUE(area->document()->defaultTextOption().flags().testFlag(QTextOption::ShowTabsAndSpaces));

    // The margin for line numbers pushes the viewport to the right, so its x tells whether the
    // margin is there. Switching the option off must bring back the exact old value.
    const int left = area->viewport()->x();
    option("Show line numbers")->trigger();
    EXPECT_GT(area->viewport()->x(), left) << "the numbers take a margin";
    option("Show line numbers")->trigger();
    EXPECT_EQ(area->viewport()->x(), left);

    option("Use Syntax highlighting")->trigger();
    // Switching highlighting off detaches the highlighter from the document; the object itself
    // stays.
    EXPECT_EQ(editor->QEXHighlighter()->document(), nullptr);
}

// ------------------------------------------------------------- watches

TEST_F(ScriptEditorTest, WatchWindowFollowsLineModeRuns)
{
    editor->ToggleWatches();
    TWatchForm *watches = editor->Watches();
    ASSERT_NE(watches, nullptr);
    // Row 1 is left empty between a valid expression and a failing one, so the three cases are
    // checked after the same run.
    watches->SetExpression(0, QStringLiteral("DATA.A.Value"));
    watches->SetExpression(2, QStringLiteral("DATA.NIC.Value"));
    setText(QStringLiteral("DATA.A.Value = 'nova'"));
    editor->FileRun();
    // The run itself changes A from va to nova. Seeing nova here shows that watches are evaluated
    // after the run and not before it.
    EXPECT_EQ(watches->Value(0), QStringLiteral("nova"));
    EXPECT_EQ(watches->Value(1), QString()) << "an empty expression clears its value";
    EXPECT_EQ(watches->Value(2), QString()) << "an expression's error is not shown";
    EXPECT_TRUE(host.messages().isEmpty());
    EXPECT_NE(watches->C(), editor->C()) << "the watch window has its own interpreter";
    editor->ToggleWatches();
    EXPECT_EQ(editor->Watches(), nullptr);
}

// ---------------------------------------------------------- find/replace

struct SearchCase {
    const char *name;
    const char *text;
    int caret; // the caret's position before the search
    const char *find;
    const char *replaceWith;
    SearchOptions options;
    // 1 for a plain search that finds something; with replace all, the number of replaced
    // occurrences.
    int found;
    const char *after;    // the text afterwards
    // The last text found or, when replacing, the text put in its place; empty when nothing was
    // found.
    const char *selected; // the selection afterwards
};

// Sets the named flags and leaves the others at their default of false: opts({&O::replace})
// replaces one occurrence without asking.
SearchOptions opts(std::initializer_list<bool SearchOptions::*> on)
{
    SearchOptions o;
    for (bool SearchOptions::*flag : on)
        o.*flag = true;
    return o;
}

TEST(SearchAndReplace, Cases)
{
    using O = SearchOptions;
    // A search does not wrap around: from position 1 the abc at 0 is not found. Backwards from 7
    // the nearest match is the ab at 4. Replacing a by aa in "a-a" has to count 2, so the search
    // goes on behind the inserted text; starting inside it would never end. In the expression case
    // z stays, having no digit after it. With space compression each single blank in "a = 1"
    // matches a run, once three blanks and once a tab.
    const SearchCase cases[] = {
        {"from the caret", "abc abc", 1, "abc", "", {}, 1, "abc abc", "abc"},
        {"nothing after the caret", "abc xyz", 1, "abc", "", {}, 0, "abc xyz", ""},
        {"from home", "abc xyz", 5, "abc", "", opts({&O::fromHome}), 1, "abc xyz", "abc"},
        {"backwards", "ab1 ab2 ab3", 7, "ab", "", opts({&O::backwards}), 1, "ab1 ab2 ab3", "ab"},
        {"case ignored", "Smrk", 0, "smrk", "", {}, 1, "Smrk", "Smrk"},
        {"case sensitive", "Smrk", 0, "smrk", "", opts({&O::caseSensitive}), 0, "Smrk", ""},
        {"whole words", "DoIt2 DoIt", 0, "DoIt", "X", opts({&O::wholeWords, &O::replace, &O::replaceAll}), 1,
         "DoIt2 X", "X"},
        {"replace the first only", "a a a", 0, "a", "bb", opts({&O::replace}), 1, "bb a a", "bb"},
        {"replace all", "a a a", 0, "a", "bb", opts({&O::replace, &O::replaceAll}), 3, "bb bb bb", "bb"},
        {"replace all by a text containing it", "a-a", 0, "a", "aa", opts({&O::replace, &O::replaceAll}), 2,
         "aa-aa", "aa"},
        {"regular expression", "x1 y22 z", 0, "[a-z]\\d+", "#", opts({&O::regularExpression, &O::replace,
                                                                     &O::replaceAll}),
         2, "# # z", "#"},
        {"space compression", "a   =\t1", 0, "a = 1", "", opts({&O::spaceCompression}), 1, "a   =\t1", "a   =\t1"},
        {"non-spacing characters ignored", "Dřevina dub", 0, "drevina", "", opts({&O::ignoreNonSpacing}), 1,
         "Dřevina dub", "Dřevina"},
        {"non-spacing characters count", "Dřevina dub", 0, "drevina", "", {}, 0, "Dřevina dub", ""},
    };
    for (const SearchCase &c : cases) {
        QPlainTextEdit area;
        area.setPlainText(QString::fromUtf8(c.text));
        QTextCursor caret = area.textCursor();
        // textCursor() returns a copy, so moving it has no effect until it is set back. The text
        // must be there first, since the position has to lie inside it.
        caret.setPosition(c.caret);
        area.setTextCursor(caret);
        const int found = SearchAndReplace(area, QString::fromUtf8(c.find), QString::fromUtf8(c.replaceWith),
                                           c.options);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(area.toPlainText(), QString::fromUtf8(c.after)) << c.name;
        EXPECT_EQ(area.textCursor().selectedText(), QString::fromUtf8(c.selected)) << c.name;
    }
}

TEST(SearchAndReplace, SelectedTextOnlyAndPrompts)
{
    QPlainTextEdit area;
    area.setPlainText(QStringLiteral("a a a a"));
    QTextCursor range = area.textCursor();
    // The letters stand at 0, 2, 4 and 6. The selection from 2 to 5 covers the second and third,
    // so 2 are replaced and the outer ones stay.
    range.setPosition(2);
    range.setPosition(5, QTextCursor::KeepAnchor); // "a a"
    area.setTextCursor(range);
    SearchOptions o;
    o.selectedOnly = o.replace = o.replaceAll = true;
    EXPECT_EQ(SearchAndReplace(area, QStringLiteral("a"), QStringLiteral("b"), o), 2);
    EXPECT_EQ(area.toPlainText(), QStringLiteral("a b b a"));

    // No skips one, Yes replaces one, All replaces the rest without asking.
    area.setPlainText(QStringLiteral("a a a a a"));
    o = SearchOptions();
    o.replace = o.replaceAll = o.prompt = o.fromHome = true;
    // Five occurrences but three questions: No keeps the first, Yes replaces the second, and All
    // replaces the third and the two after it unasked.
    std::vector<ReplaceAnswer> answers{ReplaceAnswer::No, ReplaceAnswer::Yes, ReplaceAnswer::All};
    int asked = 0;
    SearchAndReplace(area, QStringLiteral("a"), QStringLiteral("b"), o, [&](const QString &found) {
        EXPECT_EQ(found, QStringLiteral("a"));
        // at() throws on a fourth question, so asking too often fails the test instead of reading
        // past the answers.
        return answers.at(size_t(asked++));
    });
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(area.toPlainText(), QStringLiteral("a b b b b"));

    // Cancel stops at once.
    area.setPlainText(QStringLiteral("a a"));
    asked = 0;
    SearchAndReplace(area, QStringLiteral("a"), QStringLiteral("b"), o, [&](const QString &) {
        ++asked;
        return ReplaceAnswer::Cancel;
    });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(area.toPlainText(), QStringLiteral("a a"));
}

TEST_F(ScriptEditorTest, FindDialogTakesTheWordAndTheSelection)
{
    setText(QStringLiteral("porosty.1A.Value\nporosty.2B.Value"));
    QTextCursor caret = editor->TextArea()->textCursor();
    caret.setPosition(3); // inside "porosty"
    editor->TextArea()->setTextCursor(caret);
    QString shown;
    // Both flags start as the opposite of what is expected, so the checks also fail when the
    // runner is never called.
    bool selectedScope = true;
    bool replacing = true;
    // Stands in for showing the dialog and waiting for the user. It fills in the controls and
    // returns the outcome as an int. It holds references to locals of this test, so no dialog may
    // open once the test body has ended.
    editor->findDialogRunner = [&](TSyntaxFindDialog &d) {
        shown = d.FindText();
        selectedScope = d.SelectedScope();
        replacing = d.Replacing();
        d.SetFindText(QStringLiteral("Value"));
        // Accept puts the text into the dialog's history, which is checked below, and the return
        // value tells the editor to search.
        d.Accept(TSyntaxFindDialog::Ok);
        return int(TSyntaxFindDialog::Ok);
    };
    editor->SearchFind();
    EXPECT_EQ(shown, QStringLiteral("porosty"));
    EXPECT_FALSE(selectedScope);
    EXPECT_FALSE(replacing);
    // Searching from the caret at 3, the first Value begins behind "porosty.1A.", which is 11
    // characters long.
    EXPECT_EQ(editor->TextArea()->textCursor().selectionStart(), 11);
    EXPECT_EQ(editor->FindDialog()->FindHistory().value(0), QStringLiteral("Value"));

    // Find next goes on from there, then says when there is no further one.
    editor->SearchNext();
    EXPECT_EQ(editor->TextArea()->textCursor().blockNumber(), 1);
    // Both occurrences have been visited. The search stops at the end of the text with a message
    // instead of starting over.
    editor->SearchNext();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Další výskyt 'Value' nebyl nalezen.")});

    // A selection becomes the text to find with the selected-text scope;
    // the replace action preselects replacing.
    editor->TextArea()->selectAll();
    editor->findDialogRunner = [&](TSyntaxFindDialog &d) {
        shown = d.FindText();
        selectedScope = d.SelectedScope();
        replacing = d.Replacing();
        return int(TSyntaxFindDialog::Cancelled);
    };
    editor->SearchReplace();
    // The selection runs over two lines; the start is compared, so the test does not fix how the
    // line break is passed on.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("porosty.1A.Value")));
    EXPECT_TRUE(selectedScope);
    EXPECT_TRUE(replacing);
}

TEST_F(ScriptEditorTest, FindNextWithoutATextOpensTheDialog)
{
    int opened = 0;
    editor->findDialogRunner = [&](TSyntaxFindDialog &) {
        ++opened;
        return int(TSyntaxFindDialog::Cancelled);
    };
    // There is no earlier text to search for, so find next falls back to the dialog. Cancelling it
    // ends the command, and the dialog is not opened again.
    editor->SearchNext();
    EXPECT_EQ(opened, 1);
}

TEST_F(ScriptEditorTest, ReplaceAskedThroughTheHost)
{
    setText(QStringLiteral("x x x"));
    // No keeps the first x and YesToAll replaces the other two without further questions, giving
    // "x y y".
    host.answers = {port::MsgButton::No, port::MsgButton::YesToAll};
    editor->findDialogRunner = [&](TSyntaxFindDialog &d) {
        d.SetFindText(QStringLiteral("x"));
        d.SetNewText(QStringLiteral("y"));
        d.PromptOnReplace->setChecked(true);
        // setText leaves the caret at the end of the text, where a search from the cursor would
        // find nothing.
        d.FromHome->setChecked(true);
        d.Accept(TSyntaxFindDialog::ReplaceAll);
        return int(TSyntaxFindDialog::ReplaceAll);
    };
    editor->SearchReplace();
    EXPECT_EQ(text(), QStringLiteral("x y y"));
    ASSERT_FALSE(host.calls.empty());
    EXPECT_EQ(host.calls.front().text, QStringLiteral("Nahradit tento výskyt 'x' ?"));
    // The dialog's Options() leaves replace all out, so the flag has to come from the outcome the
    // dialog was closed with.
    EXPECT_TRUE(editor->LastSearchOptions().replaceAll);
}

TEST(SyntaxFindDialog, StatesFollowTheChoices)
{
    TSyntaxFindDialog d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Hledání a nahrazení textu"));
    EXPECT_FALSE(d.OkButton->isEnabled()) << "no text to find";
    // Setting the text is enough to enable OK; the test does not call UpdateStates itself.
    d.SetFindText(QStringLiteral("a"));
    EXPECT_TRUE(d.OkButton->isEnabled());
    EXPECT_FALSE(d.ReplaceAllButton->isEnabled()) << "searching only";
    EXPECT_FALSE(d.NewTextComboBox->isEnabled());
    EXPECT_FALSE(d.PromptOnReplace->isEnabled());
    d.SetReplacing(true);
    EXPECT_TRUE(d.ReplaceAllButton->isEnabled());
    EXPECT_TRUE(d.NewTextComboBox->isEnabled());
    EXPECT_TRUE(d.NewTextLabel->isEnabled());
    // Either box alone must disable these controls. Each is unchecked again at the end of its
    // round, so the second is not tested with the first still on.
    for (QCheckBox *box : {d.RegularExpression, d.IgnoreNonSpacing}) {
        box->setChecked(true);
        EXPECT_FALSE(d.WholeWords->isEnabled());
        EXPECT_FALSE(d.SpaceCompression->isEnabled());
        EXPECT_FALSE(d.Forward->isEnabled());
        EXPECT_FALSE(d.Backward->isEnabled());
        box->setChecked(false);
        EXPECT_TRUE(d.WholeWords->isEnabled());
    }
    // OK and "Replace all" move the text to the top of the list, once.
    d.Accept(TSyntaxFindDialog::Ok);
    d.SetFindText(QStringLiteral("b"));
    d.Accept(TSyntaxFindDialog::ReplaceAll);
    d.SetFindText(QStringLiteral("a"));
    d.Accept(TSyntaxFindDialog::Ok);
    // The list goes from a to b, a and then to a, b: accepting a again moves it up instead of
    // adding it twice.
    EXPECT_EQ(d.FindHistory(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(d.LastOutcome(), TSyntaxFindDialog::Ok);
}

} // namespace
} // namespace pluvo::test
