// The table window of the data modules on the offscreen platform, on a
// Paradox table of an organisation level (KOD integer, POPIS text 20, both
// required): typed rows written when it closes, a row the table refuses
// named with the window kept open, an edited row written in place.

#include "app/shell/TabulkaForm.h"
#include "app/shell/tests/ChooserTestApplication.h"

#include "platform/port/bde/Database.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace vorem::shell {
namespace {

using Rows = std::vector<std::pair<QString, QString>>;

// Each test gets a fresh temporary folder with an empty ORGUR1.DB. The window under test and
// rows() work on the same table object, so rows() reads back what the window has stored.
class TableWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::EnsureChooserTestApplication(); }
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs without its folder.
        ASSERT_TRUE(dir.isValid());
        bde::TableSchema schema;
        schema.fields = {{QStringLiteral("KOD"), bde::FieldType::Integer, 0, 0, true},
                         {QStringLiteral("POPIS"), bde::FieldType::String, 20, 0, true}};
        db.createTable(QStringLiteral("ORGUR1.DB"), schema);
        table.setTableName(QStringLiteral("ORGUR1.DB"));
        table.open();
    }
    // Sets the cells as an edit would, which also emits the grid's itemChanged. The row must
    // already have its items: typing row 1 relies on the window having added a new blank row once
    // row 0 was filled, otherwise item() returns null.
    static void type(TTabulkaForm &window, int row, const QString &kod, const QString &popis)
    {
        window.DBGrid1->item(row, 0)->setText(kod);
        window.DBGrid1->item(row, 1)->setText(popis);
    }
    // Walks the whole table and leaves its cursor at the end. KOD is an integer field, so it is
    // turned into text to compare with what was typed.
    Rows rows()
    {
        Rows out;
        for (table.first(); !table.eof(); table.next())
            out.emplace_back(table.value(QStringLiteral("KOD")).toString(), table.value(QStringLiteral("POPIS")).toString());
        return out;
    }
    port::ScriptedHost host;
    // The order of these members matters: db takes its path from dir and table points to db.
    // Destruction runs in reverse, so the table goes before its database and the folder last.
    QTemporaryDir dir;
    bde::Database db{dir.path()};
    bde::Table table{&db};
    const QStringList required{QStringLiteral("KOD"), QStringLiteral("POPIS")};
};

TEST_F(TableWindowTest, TypedRowsAreWrittenWhenTheWindowClosesAndARefusedRowKeepsItOpen)
{
    const struct {
        const char *name;
        Rows typed;
        Rows written;
        const char *message; // the start of the one message, none when empty
    } cases[] = {
        {"two rows", {{"1", "Správa Boubín"}, {"2", "Správa Vimperk"}}, {{"1", "Správa Boubín"}, {"2", "Správa Vimperk"}}, ""},
        {"nothing typed", {}, {}, ""},
        {"a code that is no number", {{"x1", "Správa"}}, {}, "Řádek 1: hodnota „x1“ v poli KOD není číslo."},
        {"a required name missing", {{"3", " "}}, {}, "Řádek 1: pole POPIS musí být vyplněno."},
        {"a required code missing", {{"", "Revír"}}, {}, "Řádek 1: pole KOD musí být vyplněno."},
        {"the rows before a refused one", {{"1", "Polesí"}, {"2", ""}}, {{"1", "Polesí"}}, "Řádek 2: pole POPIS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is built once per test, not per case, so rows and messages of the previous
        // case must be cleared here.
        table.emptyTable();
        host.calls.clear();
        TTabulkaForm window(QStringLiteral("Zapiš čiselník revírů"), table, required);
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Tabulka"));
        EXPECT_EQ(window.Label1->text(), QStringLiteral("Zapiš čiselník revírů"));
        window.show();
        int row = 0;
        for (const auto &[kod, popis] : c.typed)
            type(window, row++, kod, popis);
        // Always one empty row more for the next one.
        EXPECT_EQ(window.DBGrid1->rowCount(), int(c.typed.size()) + 1);
        // Rows are stored one by one from the top: in the last case row 1 stays written although
        // row 2 is refused. The trailing blank row is not held to the required fields, so "nothing
        // typed" closes without a message.
        window.accept();
        EXPECT_EQ(rows(), c.written);
        const bool refused = *c.message != '\0';
        EXPECT_EQ(window.isVisible(), refused);
        const QStringList shown = host.messages();
        if (refused) {
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(c.message))) << shown[0].toStdString();
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
    }
}

TEST_F(TableWindowTest, ARowMendedAfterARefusalIsWrittenOnceAndAnEditedRowInPlace)
{
    {
        // The inner scope destroys this window before a second one opens on the same table.
        TTabulkaForm window(QStringLiteral("Zapiš čiselník revírů"), table, required);
        window.show();
        type(window, 0, QStringLiteral("1"), QStringLiteral("Polesí"));
        type(window, 1, QStringLiteral("2"), QString());
        window.accept();
        ASSERT_TRUE(window.isVisible());
        // Row 0 was already stored by the first accept(), so the second must not append it again.
        type(window, 1, QStringLiteral("2"), QStringLiteral("Revír"));
        window.accept();
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(rows(), (Rows{{"1", "Polesí"}, {"2", "Revír"}}));

    // Opened again: the rows shown, one renamed; nothing appended.
    TTabulkaForm window(QStringLiteral("Zapiš čiselník revírů"), table, required);
    // Two stored rows and the blank one.
    ASSERT_EQ(window.DBGrid1->rowCount(), 3);
    EXPECT_EQ(window.DBGrid1->item(1, 1)->text(), QStringLiteral("Revír"));
    window.DBGrid1->item(1, 1)->setText(QStringLiteral("Revír Zátoň"));
    // Leaving by reject() keeps the edit too; it does not discard it.
    window.reject();
    EXPECT_EQ(rows(), (Rows{{"1", "Polesí"}, {"2", "Revír Zátoň"}}));
}

} // namespace
} // namespace vorem::shell
