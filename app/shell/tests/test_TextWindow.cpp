// The text window on the offscreen platform: lines written by a renderer
// in their colours, closing refused while writing and the question about
// saving afterwards, saving and reading text and HTML, the search, the
// code-page detection and repair of old DOS texts, and the yes/no question.

#include "app/shell/TextWindow.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "platform/script/ui/tests/EditorTestApplication.h"
#include "platform/port/codepage/CzechLetters.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

namespace pluvo::test {
namespace {

using vorem::shell::TAnoNeDialog;
using vorem::shell::TStdtxtForm;

// Each test starts with a new, shown window. A closed window deletes itself, so the fixture holds
// it through a QPointer and a test may close it without clearing the member.
class TextWindowTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        host.clear();
        form = new TStdtxtForm;
        form->show();
    }
    void TearDown() override
    {
        // Runs the deletions the test left pending, such as closed windows and finished poll
        // timers. If the window was among them, form is now null and the delete below does
        // nothing.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete form.data();
        ShellTest::TearDown();
    }
    // Answers the next yes/no question with "Ano" or "Ne" once it shows
    // (the window lets pending events run before it asks) and remembers
    // its text.
    void answerQuestion(bool yes)
    {
        // The question blocks its caller in a modal loop, so this must be called before the code
        // that asks. The timer then fires inside that loop. It stops once it has found a question,
        // so each call needs one question to follow.
        auto *poll = new QTimer(qApp);
        poll->setInterval(5);
        QObject::connect(poll, &QTimer::timeout, poll, [this, yes, poll] {
            auto *dialog = dynamic_cast<TAnoNeDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // The timer is stopped before the click, and freed later because its own slot is still
            // running. The text is read before the click too, while the dialog is certain to be
            // there.
            poll->stop();
            poll->deleteLater();
            asked = dialog->Memo()->toPlainText();
            dialog->findChild<QPushButton *>(yes ? QStringLiteral("Ano") : QStringLiteral("Ne"))->click();
        });
        poll->start();
    }
    // The name is appended directly, so configFolder() has to end with a separator.
    QString path(const QString &name) const { return configFolder() + name; }
    QByteArray readFile(const QString &name) const
    {
        QFile f(name);
        // A file that cannot be opened reads as empty, so a comparison with expected content
        // fails.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(name);
        // ASSERT_TRUE leaves this helper and not the calling test, which runs on with the failure
        // recorded. The file is closed on return, so the window reads complete bytes.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QColor colorAt(int block, int column) const
    {
        QTextCursor c(form->Editor()->document()->findBlockByNumber(block));
        // charFormat() describes the character before the cursor, so the cursor goes one past the
        // column asked for: column 0 is read from position 1.
        c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column + 1);
        return c.charFormat().foreground().color();
    }

    QPointer<TStdtxtForm> form;
    QString asked;
};

TEST_F(TextWindowTest, LinesAreWrittenInTheirColoursAndTheCurrentLineFollowsAColourChange)
{
    form->WriteText(QStringLiteral("Porost "));
    form->WriteLnText(QStringLiteral("1A1"));
    form->WriteText(QStringLiteral("chyba"));
    // The first line is already finished here and has to stay black, while "chyba" still belongs
    // to the line being written.
    form->SetTextColor(Qt::red);
    form->WriteText(QStringLiteral(" zásoby"));
    EXPECT_EQ(form->S(), QStringLiteral("chyba zásoby"));
    EXPECT_EQ(form->Editor()->toPlainText(), QStringLiteral("Porost 1A1\nchyba zásoby"));
    EXPECT_EQ(colorAt(0, 0), QColor(Qt::black));
    // The unfinished line is all red, its start written before the change too.
    EXPECT_EQ(colorAt(1, 0), QColor(Qt::red));
    // Column 10 is the "b" of "zásoby", written after the change; column 0 above was written
    // before it.
    EXPECT_EQ(colorAt(1, 10), QColor(Qt::red));
    form->WriteLnText(QString());
    // A finished line leaves one blank line for the next text.
    EXPECT_EQ(form->Editor()->toPlainText(), QStringLiteral("Porost 1A1\nchyba zásoby\n "));
    EXPECT_TRUE(form->S().isEmpty());
    EXPECT_TRUE(form->Modified());
}

TEST_F(TextWindowTest, ClosingIsRefusedWhileWritingThenOffersToSaveAndFreesTheDevice)
{
    auto *device = new TMemoFormDevice;
    // Watches the device without keeping it alive, to show that closing the window frees it.
    WeakRef<TMemoFormDevice> watched(device);
    form->SetDevice(device);
    form->StartWriting();
    form->WriteLnText(QStringLiteral("řádek"));
    // Between StartWriting() and EndOfWriting() close() returns false and no question appears; one
    // would block here, as no answer has been prepared.
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Closed());

    form->EndOfWriting();
    const QString file = path(QStringLiteral("protokol.txt"));
    // The chosen file and the answer are both prepared first, because close() asks for them before
    // it returns.
    host.chosenFiles.push_back(file);
    answerQuestion(true);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(asked, QStringLiteral("Obsah souboru byl změněn ... uložit?"));
    // The file holds the single-byte ANSI form of the text, including the blank line that follows
    // a finished line.
    EXPECT_EQ(readFile(file), ToAnsi(QStringLiteral("řádek\n ")));
    EXPECT_TRUE(watched.lost());
    // The test runs no event loop of its own, so the window's deferred deletion has to be carried
    // out by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull()) << "a closed window frees itself";
}

TEST_F(TextWindowTest, AnUnchangedWindowClosesWithoutAQuestionAndNeKeepsNoFile)
{
    form->WriteLnText(QStringLiteral("x"));
    answerQuestion(false);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(asked, QStringLiteral("Obsah souboru byl změněn ... uložit?"));
    EXPECT_TRUE(host.calls.empty()) << "no file chooser after Ne";

    // Not deleted here: a window frees itself after closing, at the latest when TearDown() runs
    // the deferred deletions.
    auto *second = new TStdtxtForm;
    second->show();
    EXPECT_TRUE(second->close()); // nothing written: no question, no modal left waiting
}

TEST_F(TextWindowTest, SavedTextAndHtmlReadBackWithTheirContent)
{
    form->WriteLnText(QStringLiteral("Žluťoučký kůň"));
    form->SetTextColor(Qt::blue);
    form->WriteText(QStringLiteral("modrý"));

    struct Case {
        const char *name;
        QByteArray expectedStart;
        bool keepsColour;
    };
    // The upper-case ending shows that the format is chosen without regard to case. Plain text
    // loses the colour, HTML keeps it.
    const Case cases[] = {
        {"a.txt", ToAnsi(QStringLiteral("Žluťoučký kůň\nmodrý")), false},
        {"b.TXT", ToAnsi(QStringLiteral("Žluťoučký kůň\nmodrý")), false},
        {"c.html", "<!DOCTYPE HTML", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromLatin1(c.name));
        ASSERT_TRUE(form->SaveToFile(file));
        EXPECT_FALSE(form->Modified());
        EXPECT_TRUE(readFile(file).startsWith(c.expectedStart));

        // A separate window reads the file, so nothing of the writer's text or colours can make
        // the checks pass.
        TStdtxtForm reader;
        ASSERT_TRUE(reader.LoadFromFile(file));
        EXPECT_FALSE(reader.Modified());
        EXPECT_EQ(reader.Editor()->toPlainText(), QStringLiteral("Žluťoučký kůň\nmodrý"));
        QTextCursor at(reader.Editor()->document()->findBlockByNumber(1));
        // One step into the second line, so that charFormat() describes the "m" of "modrý".
        at.movePosition(QTextCursor::Right);
        EXPECT_EQ(at.charFormat().foreground().color() == QColor(Qt::blue), c.keepsColour);
        // Folder() has no separator at its end, unlike configFolder().
        EXPECT_EQ(reader.Folder(), configFolder().chopped(1));
    }
}

TEST_F(TextWindowTest, AFailedSaveKeepsTheOldFileAndAnRtfFileIsRefusedInCzech)
{
    // The folder "sub" is never made, so the file cannot be opened for writing.
    const QString kept = path(QStringLiteral("sub/old.txt"));
    form->WriteLnText(QStringLiteral("nové"));
    EXPECT_FALSE(form->SaveToFile(kept)) << "the folder is not there";
    EXPECT_TRUE(form->Modified());
    // Asserted, because front() below needs a message to be there.
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().front().startsWith(QStringLiteral("Soubor ") + kept + QStringLiteral(" nelze uložit")));

    const QString rtf = path(QStringLiteral("old.rtf"));
    // Both the ending and the first bytes say RTF, so the test does not tell which of them causes
    // the refusal.
    writeFile(rtf, "{\\rtf1\\ansi text}");
    EXPECT_FALSE(form->LoadFromFile(rtf));
    EXPECT_TRUE(host.messages().back().contains(QStringLiteral("ve formátu RTF")));
    EXPECT_EQ(form->Editor()->toPlainText(), QStringLiteral("nové\n ")) << "the window keeps its text";
}

TEST_F(TextWindowTest, TheSearchGoesOnAfterTheSelectionAndSaysWhenNothingIsFound)
{
    form->Editor()->setPlainText(QStringLiteral("smrk borovice\nSMRK buk"));
    // "smrk borovice" and its line break take 14 characters, so "SMRK" starts at 14; finding it
    // also shows that case is ignored.
    ASSERT_TRUE(form->FindNext(QStringLiteral("smrk")));
    // The first match at 0 is skipped: the search starts one past the caret.
    EXPECT_EQ(form->Editor()->textCursor().selectionStart(), 14);
    EXPECT_EQ(form->Editor()->textCursor().selectedText(), QStringLiteral("SMRK"));
    // Nothing follows the selected "SMRK", and the search does not go round to the "smrk" at 0.
    EXPECT_FALSE(form->FindNext(QStringLiteral("smrk")));
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Text smrk Nenalezen !")});
    EXPECT_TRUE(form->FindNext(QStringLiteral("buk")));
    EXPECT_EQ(form->StatusText(), QStringLiteral("1/8 - 22/22"));
}

TEST_F(TextWindowTest, TheCodePageOfOldTextIsDetectedAndCodePage852IsRepaired)
{
    const QByteArray windows = ToAnsi(QStringLiteral("Žluťoučký kůň"));
    struct Case {
        CzechTable table;
        const char *caption;
    };
    const Case cases[] = {
        {CzechTable::Windows, "Windows"},
        {CzechTable::Cp852, "Latin 2"},
        {CzechTable::Kamenicky, "Kameníci"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        const QString file = path(QStringLiteral("dos.txt"));
        // The same words are written in each table in turn, so only the byte values can tell the
        // tables apart.
        writeFile(file, ConvertCzech(windows, CzechTable::Windows, c.table));
        ASSERT_TRUE(form->LoadFromFile(file));
        form->findChild<QPushButton *>(QStringLiteral("b_CP"))->click();
        EXPECT_EQ(form->CodePageField()->text(), QString::fromUtf8(c.caption));
    }

    // Code page 852 in the window: only the selected word is repaired.
    form->Editor()->setPlainText(FromAnsi(Convert1250To852(ToAnsi(QStringLiteral("kůň kůň")))));
    QTextCursor first(form->Editor()->document());
    // Selects the first three characters, one of the two equal words, so that the second can show
    // what the repair left alone.
    first.movePosition(QTextCursor::Right, QTextCursor::KeepAnchor, 3);
    form->Editor()->setTextCursor(first);
    form->SelectionOnly()->setChecked(true);
    form->findChild<QPushButton *>(QStringLiteral("b_CP"))->click();
    EXPECT_EQ(form->CodePageField()->text(), QStringLiteral("Latin 2"));
    form->findChild<QPushButton *>(QStringLiteral("b_Cesky"))->click();
    EXPECT_TRUE(form->Editor()->toPlainText().startsWith(QStringLiteral("kůň ")));
    // The second word is still garbled, which proves that the repair kept to the selection.
    EXPECT_NE(form->Editor()->toPlainText(), QStringLiteral("kůň kůň"));
    EXPECT_TRUE(form->Modified());
}

TEST_F(TextWindowTest, ActionsAndWrapCarryTheirCaptions)
{
    const std::pair<const char *, const char *> actions[] = {
        {"a_Open", "Otevřít"}, {"a_Save", "Uložit"}, {"a_Find", "Najít text"},
        {"a_Font", "Změna písma"}, {"a_Break", "Přerušit"}, {"a_Close", "Zavřít"},
    };
    for (const auto &[name, caption] : actions) {
        QAction *action = form->Action(QString::fromLatin1(name));
        // Asserted, since the next line uses the pointer.
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->text(), QString::fromUtf8(caption));
    }
    // Set both ways, so the test does not depend on the mode the window starts in.
    form->WrapLines()->setChecked(true);
    EXPECT_EQ(form->Editor()->lineWrapMode(), QTextEdit::WidgetWidth);
    form->WrapLines()->setChecked(false);
    EXPECT_EQ(form->Editor()->lineWrapMode(), QTextEdit::NoWrap);
    // Přerušit without a device writes nothing.
    form->Action(QStringLiteral("a_Break"))->trigger();
    EXPECT_TRUE(form->Editor()->toPlainText().isEmpty());
}

TEST_F(TextWindowTest, AskYesNoAnswersTheButtonPressed)
{
    for (bool yes : {true, false}) {
        // The answer has to be waiting before AskYesNo() blocks.
        answerQuestion(yes);
        EXPECT_EQ(vorem::shell::AskYesNo(QStringLiteral("Smazat?")), yes);
        EXPECT_EQ(asked, QStringLiteral("Smazat?"));
    }
}

} // namespace
} // namespace pluvo::test
