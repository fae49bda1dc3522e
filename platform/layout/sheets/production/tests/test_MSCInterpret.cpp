// Map-sheet command files: assignments to the sheet and its named parts,
// value prefixes (query, evaluate, dropped words, a drive letter kept),
// quotes, tool calls, line errors with their numbers, and the text query.

#include "fuzz_Templates.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/editing/dialogs/t_VarTextDialogs.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/layout/sheets/production/t_MSCInterpret.h"
#include "platform/layout/sheets/production/t_MSTemplateGenerator.h"
#include "platform/layout/views/e_MapSheet.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {
namespace {

// Runs small command files against a sheet named "List" that holds one text, "Nazev", and checks
// what they change and which messages they give. The fixture builds the sheet and installs a
// scripted host that collects messages; the run helper writes the commands to disk and interprets
// them on that sheet. The sheet lives for the whole test, so several runs can build on each
// other's results. Prefix reading is checked directly, without a file.
class CommandFileTest : public ObjectModelTest {
protected:
    void SetUp() override
    {
        RegisterTemplateTestClasses();
        port::setHost(&host);
        sheet.reset(new TmapSheet);
        sheet->SetName(QStringLiteral("List"));
        title = new TText;
        title->SetName(QStringLiteral("Nazev"));
        // The sheet takes over the title, so the raw pointer is valid only until the sheet is
        // reset in TearDown.
        sheet->AddElement(title);
    }
    void TearDown() override
    {
        port::setHost(nullptr);
        sheet.reset();
        ObjectModelTest::TearDown();
    }
    // Each call overwrites the same file and uses a new interpreter, so only the sheet carries
    // state from one run to the next.
    void run(const QByteArray &text)
    {
        const QString path = dir.filePath(QStringLiteral("list.M3C"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // Closing flushes the text to disk before the interpreter opens the file by its path.
        f.close();
        TMSCInterpret commands;
        commands.SetName(path);
        commands.SetInput(sheet.get());
        commands.DoIt();
        EXPECT_EQ(commands.Output(), sheet.get());
    }

    port::ScriptedHost host;
    QTemporaryDir dir;
    std::unique_ptr<TmapSheet> sheet;
    TText *title = nullptr;
};

TEST_F(CommandFileTest, PrefixesOfValues)
{
    // The flags are the expected query, evaluate and list marks, and rest is what remains.
    // Prefixes are taken off in turn: "list:!:Nazev" sets list, then evaluate, and leaves "Nazev".
    // "TEXT:" is dropped without setting a flag, while the single letter in "C:" stays, even after
    // "?:".
    struct Case {
        const char *value;
        bool query, evaluate, list;
        const char *rest;
    } cases[] = {
        {"?:List 1", true, false, false, "List 1"},
        {"!:NAME", false, true, false, "NAME"},
        {"list:!:Nazev", false, true, true, "Nazev"},
        {"TEXT:slovo", false, false, false, "slovo"},
        {"C:\\MAPY\\A.TXT", false, false, false, "C:\\MAPY\\A.TXT"},
        {"?:C:\\MAPY", true, false, false, "C:\\MAPY"},
        {"a.b:c", false, false, false, "a.b:c"},
        {"", false, false, false, ""},
    };
    for (const Case &c : cases) {
        const TMSCInterpret::Value v = TMSCInterpret::ReadPrefixes(QString::fromUtf8(c.value));
        EXPECT_EQ(v.query, c.query) << c.value;
        EXPECT_EQ(v.evaluate, c.evaluate) << c.value;
        EXPECT_EQ(v.list, c.list) << c.value;
        EXPECT_EQ(v.rest, QString::fromUtf8(c.rest)) << c.value;
    }
}

TEST_F(CommandFileTest, AssignmentsQuotesAndLineErrorsWithTheirNumbers)
{
    run("; poznamka\n"
        "\n"
        "Neni.Text=x\n"
        "Nazev.Text='Muj list'\n"
        "Save='jen zacatek\n"
        "TNeznamyNastroj=FINDELEMENTBYNAME(Nazev)\n"
        "Nazev.Color=255\n"
        "TNeznamyNastroj=Neni\n");
    EXPECT_EQ(title->Text(), QStringLiteral("Muj list"));
    EXPECT_EQ(title->Color(), 255);
    EXPECT_EQ(sheet->Save(), QStringLiteral("'jen zacatek")) << "a quote at one end stays";
    const QString file = dir.filePath(QStringLiteral("list.M3C"));
    // Joining both lists compares number, order and wording of the messages at once.
    EXPECT_EQ(host.messages().join(QLatin1Char('|')).toStdString(),
              (QStringList{QStringLiteral("Čtení souboru ") + file + QStringLiteral("\rChyba na řádku 3: neznámý objekt (Neni)"),
                           QStringLiteral("Čtení souboru ") + file +
                               QStringLiteral("\rChyba na řádku 6: neznámá vlastnost (TNeznamyNastroj)"),
                           QStringLiteral("Čtení souboru ") + file +
                               QStringLiteral("\rChyba na řádku 8: neznámý objekt (Neni)")})
                  .join(QLatin1Char('|'))
                  .toStdString());
}

TEST_F(CommandFileTest, QueriedTextsLoseTheirMarkOnce)
{
    // A text without the "?:" mark, which must be neither offered nor changed.
    auto *plain = new TText;
    plain->SetName(QStringLiteral("Pevny"));
    plain->SetText(QStringLiteral("bez otázky"));
    sheet->AddElement(plain);
    QStringList offered;
    // Plays the person at the dialog: notes the filled rows, rewrites the text in row 0 and
    // returns 1. The cast to a reference throws if another form opens.
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        auto &form = dynamic_cast<Tf_AskForText &>(f);
        for (int row = 0; row < form.RowCount() && !form.Cell(row, 0).isEmpty(); ++row)
            offered << form.Cell(row, 0) + QLatin1Char('=') + form.Cell(row, 1);
        form.SetCell(0, 1, QStringLiteral("List 1 - opraveno"));
        return 1;
    });
    run("Nazev.Text=?:List 1\n");
    // The assignment keeps the mark in the text; it goes only when the query command runs.
    EXPECT_EQ(title->Text(), QStringLiteral("?:List 1"));
    run("querytextdlg\n");
    EXPECT_EQ(offered, QStringList({"Nazev=List 1"})) << "only the marked text, without its mark";
    EXPECT_EQ(title->Text(), QStringLiteral("List 1 - opraveno")) << "the person's wording stays on the sheet";
    offered.clear();
    run("QUERYTEXTDLG\n");
    EXPECT_TRUE(offered.isEmpty()) << "the mark does not come back";
    EXPECT_EQ(title->Text(), QStringLiteral("List 1 - opraveno"));
    EXPECT_EQ(plain->Text(), QStringLiteral("bez otázky"));
    EXPECT_EQ(sheet->GetCount(), 2);
    EXPECT_TRUE(host.messages().isEmpty());
    // The answerer refers to a local list, so it must be removed before the test returns.
    TPLUVOForm::SetModalAnswerer(nullptr);
}

TEST_F(CommandFileTest, EvaluatedValuesAndEmptyOrMissingFiles)
{
    // The value is evaluated against the sheet, whose name is "List".
    run("Nazev.Text=!:Name\n");
    EXPECT_EQ(title->Text(), QStringLiteral("List"));
    run("");
    TMSCInterpret missing;
    missing.SetName(dir.filePath(QStringLiteral("neni.M3C")));
    missing.SetInput(sheet.get());
    missing.DoIt();
    // With neither a file name nor an input, the run does nothing and the output stays null.
    TMSCInterpret none;
    none.DoIt();
    EXPECT_EQ(none.Output(), nullptr);
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST(CommandFileFuzzReplay, SeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/prikazy"), &FuzzMapSheetCommands, &runs), 2);
    // The lower bounds keep the test from passing on an empty corpus.
    EXPECT_GT(runs, 2 * 100);
}

} // namespace
} // namespace pluvo::test
