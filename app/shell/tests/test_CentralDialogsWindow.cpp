// The central database's dialogs as windows on the offscreen platform:
// each is found while it is shown, answered through its named controls,
// and its answer reaches the logic.

#include "platform/script/ui/tests/EditorTestApplication.h"

#include "app/shell/CentralDialogsWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace pluvo::central;
using vorem::shell::CentralDialogsWindow;

// Runs `answer` on the dialog once it is shown modally.
void whenShown(const std::function<void(QWidget &)> &answer)
{
    // The zero-delay timer fires once an event loop runs, which here is the one inside the
    // blocking dialog call, so whenShown has to come before that call. The function is copied into
    // the timer and outlives the argument.
    QTimer::singleShot(0, [answer] {
        QWidget *d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        answer(*d);
    });
}

void click(QWidget &d, const char *name)
{
    auto *b = d.findChild<QPushButton *>(QLatin1String(name));
    // A fatal assertion leaves just this helper; the calling test goes on after it.
    ASSERT_NE(b, nullptr) << name;
    b->click();
}

class CentralDialogsWindowTest : public ::testing::Test {
protected:
    // Runs before the first fixture object, so the application exists by the time the dialogs
    // member is built.
    static void SetUpTestSuite() { pluvo::test::EnsureEditorTestApplication(); }
    CentralDialogsWindow dialogs;
};

TEST_F(CentralDialogsWindowTest, PairEnteredAndStorno)
{
    QString kod = QStringLiteral("100"), id = QStringLiteral("0");
    whenShown([](QWidget &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zadej LHC"));
        EXPECT_EQ(d.findChild<QLineEdit *>(QStringLiteral("ELHC_KOD"))->text(), QStringLiteral("100"));
        // The spaces around 200 are still in kod below: the dialog hands back the text as typed,
        // untrimmed.
        d.findChild<QLineEdit *>(QStringLiteral("ELHC_KOD"))->setText(QStringLiteral(" 200 "));
        click(d, "ButOK");
    });
    ASSERT_TRUE(dialogs.zadejLHC(kod, id));
    EXPECT_EQ(kod, QStringLiteral(" 200 "));
    whenShown([](QWidget &d) { click(d, "ButStorno"); });
    EXPECT_FALSE(dialogs.zadejLHC(kod, id));
}

TEST_F(CentralDialogsWindowTest, EndOfTransactionHasThreeAnswers)
{
    struct Case {
        const char *button;
        KonecTransakce answer;
    } cases[] = {{"ButOK", KonecTransakce::Ano}, {"ButStorno", KonecTransakce::Ne}, {"ButZpet", KonecTransakce::Zpet}};
    for (const Case &c : cases) {
        // c can be captured by reference because the dialog call below returns within the same
        // pass of the loop.
        whenShown([&c](QWidget &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Ukončení transakce"));
            click(d, c.button);
        });
        EXPECT_EQ(dialogs.ukonceniTransakce(), c.answer) << c.button;
    }
    // Closing without a button gives the same answer as ButZpet, so it counts as neither Ano nor
    // Ne.
    whenShown([](QWidget &d) { d.close(); });
    EXPECT_EQ(dialogs.ukonceniTransakce(), KonecTransakce::Zpet) << "a closed window decides nothing";
}

TEST_F(CentralDialogsWindowTest, UnitPickedFromListAndOddIdChosen)
{
    const QList<LhcRow> units{{100, 0, QStringLiteral("A")}, {200, 1, QStringLiteral("O'Neil")}};
    int row = 0;
    whenShown([](QWidget &d) {
        auto *grid = d.findChild<QTableWidget *>(QStringLiteral("GU_LHC"));
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->rowCount(), 2);
        EXPECT_EQ(grid->item(1, 2)->text(), QStringLiteral("O'Neil"));
        // Row 1 of the table is units[1], the unit 200, and that zero-based position is what comes
        // back in row.
        grid->selectRow(1);
        click(d, "ButOK");
    });
    ASSERT_TRUE(dialogs.vyberLHC(units, row));
    EXPECT_EQ(row, 1);

    QString oddId = QStringLiteral("0");
    whenShown([](QWidget &d) {
        auto *list = d.findChild<QListWidget *>(QStringLiteral("DBGrid1"));
        ASSERT_NE(list, nullptr);
        // List row 1 is the second number of {0, 3}, so oddId goes from "0" to "3".
        list->setCurrentRow(1);
        click(d, "Button1");
    });
    dialogs.vyberOddId(4, {0, 3}, oddId);
    EXPECT_EQ(oddId, QStringLiteral("3"));
}

} // namespace
