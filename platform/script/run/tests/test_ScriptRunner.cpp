// Running script files, for-each runs, message and file dialogs.

#include "platform/script/testing/ScriptFixture.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/port/ui/ButtonCaptions.h"
#include "platform/script/tools/MainToolServices.h"
#include "platform/script/line/e_ElementVar.h"
#include "platform/script/run/HeadlessRun.h"
#include "platform/script/run/t_ScriptRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

namespace pluvo {

// Asks the questions of the headless-run test, one of each kind, and keeps
// the answers as the captions of the buttons taken.
class TTestQuestionTool : public TTool {
    PLUVO_CLASS(TTestQuestionTool, TTool)
public:
    void DoIt() override
    {
        // The buttons a question offers are or-ed into one int; the host returns just one of them,
        // which ButtonCaption turns into its text.
        const int yesNo = int(port::MsgButton::Yes) | int(port::MsgButton::No);
        const int okCancel = int(port::MsgButton::Ok) | int(port::MsgButton::Cancel);
        auto &h = port::host();
        answers = QStringList{
            port::ButtonCaption(h.askDestructive(QStringLiteral("Vymazat všechna data ze zdroje ?"),
                                                 QStringLiteral("Dotaz na úplné vymazání zdroje"), yesNo)),
            port::ButtonCaption(h.askDestructive(QStringLiteral("Přepsat soubor?"), QString(), okCancel)),
            port::ButtonCaption(h.askDestructive(QStringLiteral("Jen potvrdit"), QString(), int(port::MsgButton::Ok))),
            port::ButtonCaption(h.ask(QStringLiteral("Pokračovat?"), QString(), yesNo)),
        };
    }
    // Static because the script makes its own instance, to which the test has no pointer; the test
    // clears the list before the run.
    static QStringList answers;
};
QStringList TTestQuestionTool::answers;
PLUVO_DEFINE_CLASS_NOPROPS(TTestQuestionTool, TTool, "test_ScriptRunner")

} // namespace pluvo

namespace pluvo::test {
namespace {

class ScriptRunnerTest : public ScriptTest {
protected:
    // Writes UTF-8 and returns the full path. QFile's destructor closes the file on return, so the
    // text is on disk before a script reads it.
    QString writeScript(const QString &name, const QString &text)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        return path;
    }
    // The child has to exist and be a TStringEntity, because neither the search result nor the
    // cast is checked.
    QString valueOf(const char *child) const
    {
        return static_cast<TStringEntity *>(data->FindElementName(QString::fromLatin1(child)))->Value();
    }

    QTemporaryDir dir;
};

TEST_F(ScriptRunnerTest, ScriptToolRunsItsFileFromTheProgramFolder)
{
    SetProgramFolder(dir.path() + QLatin1Char('/'));
    writeScript(QStringLiteral("Nastav.qex"), QStringLiteral("DATA.A.Value = 'ze skriptu'\n"));
    TScriptTool tool;
    // With no Script set the tool returns early and A keeps its value.
    tool.DoIt();
    EXPECT_EQ(valueOf("A"), QStringLiteral("va"));
    // The name differs in case from the file Nastav.qex, so the file has to be found without
    // regard to case, even where the file system distinguishes it.
    line(QStringLiteral("TScriptTool('nastav.QEX')"));
    EXPECT_EQ(valueOf("A"), QStringLiteral("ze skriptu"));
    SetProgramFolder(QString());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptRunnerTest, ForEachRunsOncePerChildWithItAsTheActiveElement)
{
    // Bare names such as Value and Name belong to the active element, while B is found as a
    // variable.
    const QString script =
        writeScript(QStringLiteral("kazdy.qex"), QStringLiteral("Value = {Value + '!'}\n"
                                                                "B.Value = {B.Value + Name}\n"));
    TForEachDoScript each;
    each.SetFileName(script);
    // B: a variable made from the element, kept from child to child.
    each.SetNextAutoVar(data->FindElementName(QStringLiteral("B")));
    auto *set = new TOwnerEntity;
    set->SetName(QStringLiteral("Mnozina"));
    data->AddElement(set);
    for (const char *name : {"x", "y", "z"}) {
        auto *child = new TStringEntity;
        child->SetName(QString::fromLatin1(name));
        child->SetValue(QString::fromLatin1(name).toUpper());
        set->AddElement(child);
    }
    each.SetInput(set);
    each.DoIt();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().text.toStdString());
    QStringList values;
    for (TElement *child : set->Children())
        values << static_cast<TStringEntity *>(child)->Value();
    EXPECT_EQ(values, (QStringList{"X!", "Y!", "Z!"}));
    // One variable served the three runs: "vb" becomes "vbx", "vbxy" and then "vbxyz".
    EXPECT_EQ(valueOf("B"), QStringLiteral("vbxyz"));
    auto *variable = dynamic_cast<TElementVar *>(each.Vars()->FindElementName(QStringLiteral("B")));
    ASSERT_TRUE(variable);
    EXPECT_EQ(variable->ElementClass(), QStringLiteral("TElement"));

    // From a script line: positions are folder, file, then the variables.
    line(QStringLiteral("DATA.Mnozina.TForEachDoScript('%1', 'kazdy.qex', DATA.C)").arg(dir.path()));
    // The third child held "Z!" from the first pass, so another pass makes it "Z!!".
    EXPECT_EQ(static_cast<TStringEntity *>(set->Get(2))->Value(), QStringLiteral("Z!!"));
    // Not an entity: nothing runs.
    line(QStringLiteral("DATA.A.TForEachDoScript('%1', 'kazdy.qex')").arg(dir.path()));
    EXPECT_EQ(valueOf("A"), QStringLiteral("va"));
}

TEST_F(ScriptRunnerTest, ShowMessageGoesToTheHost)
{
    // The comma inside the first text does not split it. Both parameters go to Text, and the last
    // one is what the host shows.
    line(QStringLiteral("TShowMessage('Hotovo, ', 'vše uloženo')"));
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("vše uloženo")});
}

TEST_F(ScriptRunnerTest, SelectFileDialogThroughTheHostOrTheHook)
{
    TSelectFileDialog dialog;
    dialog.SetCaption(QStringLiteral("Vyberte tabulku"));
    dialog.SetFileName(QStringLiteral("puvodni.db"));
    // No answer is queued in the host, which stands for a cancelled dialog: Result is false and
    // FileName stays.
    dialog.DoIt();
    EXPECT_FALSE(dialog.Result());
    EXPECT_EQ(dialog.Files()->GetCount(), 0);
    EXPECT_EQ(dialog.FileName(), QStringLiteral("puvodni.db"));

    host.chosenFiles.push_back(QStringLiteral("/data/ps.db"));
    dialog.DoIt();
    EXPECT_TRUE(dialog.Result());
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/data/ps.db"));
    EXPECT_EQ(dialog.Files()->CreateStringList(), QStringList{QStringLiteral("/data/ps.db")});
    EXPECT_EQ(dialog.Files()->GetName(), QStringLiteral("FILES"));

    dialog.SetMultiSelect(true);
    host.chosenFileLists.push_back({QStringLiteral("/data/a.db"), QStringLiteral("/data/b.db")});
    // Two files are queued as one answer; FileName takes the first and Files lists both in order.
    // The queue is then empty, so the next call is a cancel.
    dialog.DoIt();
    EXPECT_TRUE(dialog.Result());
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/data/a.db"));
    EXPECT_EQ(dialog.Files()->CreateStringList(), (QStringList{"/data/a.db", "/data/b.db"}));
    // Cancelled: Files emptied, Result false.
    dialog.DoIt();
    EXPECT_FALSE(dialog.Result());
    EXPECT_EQ(dialog.Files()->GetCount(), 0);

    QStringList asked;
    SetSelectFileHook([&](const QString &caption, const QString &dir, QString &file, const QString &filter) {
        // The hook receives the current FileName, still /data/a.db since the cancelled call left
        // it alone, and overwrites it through the reference.
        asked << caption + QLatin1Char('|') + dir + QLatin1Char('|') + file + QLatin1Char('|') + filter;
        file = QStringLiteral("/z/hostitele.db");
        return true;
    });
    dialog.SetInitialDir(QStringLiteral("/data"));
    dialog.SetFilter(QStringLiteral("Tabulky|*.db"));
    dialog.DoIt();
    // The hook refers to the local list asked, so it must be removed before the test ends.
    SetSelectFileHook({});
    EXPECT_TRUE(dialog.Result());
    EXPECT_EQ(dialog.FileName(), QStringLiteral("/z/hostitele.db"));
    EXPECT_EQ(asked, QStringList{QStringLiteral("Vyberte tabulku|/data|/data/a.db|Tabulky|*.db")});
}

// A script run from the command line has nobody to agree that data go: a
// question that would delete or empty them takes the button that keeps
// them, whatever the host installed before would answer (here the test's,
// which takes the first button); other questions are answered as before.
TEST_F(ScriptRunnerTest, AHeadlessRunKeepsTheDataADestructiveQuestionWouldLose)
{
    // The script makes the tool by its class name, which needs the class in the registry.
    RegisterElementClasses<TTestQuestionTool>();
    const QString script = writeScript(QStringLiteral("dotazy.qex"), QStringLiteral("q:TElement = TTestQuestionTool()\n"));
    TTestQuestionTool::answers.clear();
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    EXPECT_EQ(RunScriptHeadless(script, out, err), 0) << errText.toStdString();
    // The stream may still buffer text; errText is complete only after the flush.
    err.flush();
    // Expected captions in the order of the tool's questions. For Yes and No the keeping button is
    // Ne, for OK and Cancel it is Storno; a lone OK leaves no choice.
    const struct {
        const char *question;
        const char *answer;
    } cases[] = {
        {"an emptying question of Ano and Ne", "Ne"},
        {"an overwriting question of OK and Storno", "Storno"},
        {"a destructive question with nothing to keep: the host before answers", "OK"},
        {"a plain question: the host before answers", "Ano"},
    };
    ASSERT_EQ(TTestQuestionTool::answers.size(), qsizetype(std::size(cases))) << errText.toStdString();
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(TTestQuestionTool::answers[qsizetype(i)], QString::fromUtf8(cases[i].answer)) << cases[i].question;
    // A question answered by the headless run leaves a line in the error stream: caption, text,
    // then the button taken.
    EXPECT_TRUE(errText.contains(QStringLiteral("Dotaz na úplné vymazání zdroje: Vymazat všechna data ze zdroje ? -> Ne")))
        << errText.toStdString();

    // With a person the same questions are the person's.
    host.answers = {port::MsgButton::Yes, port::MsgButton::Ok, port::MsgButton::Ok, port::MsgButton::No};
    TTestQuestionTool tool;
    // Run directly, without RunScriptHeadless, so the questions reach the test's host and take the
    // queued answers one by one, including Yes to the emptying one.
    tool.DoIt();
    EXPECT_EQ(TTestQuestionTool::answers,
              (QStringList{QStringLiteral("Ano"), QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("Ne")}));
}

} // namespace
} // namespace pluvo::test
