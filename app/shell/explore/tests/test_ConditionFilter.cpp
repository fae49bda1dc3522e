// The condition filter: the condition texts the grid gives (a table of
// cases), the filter model kept in the user's configuration folder, and the
// dialog answered offscreen over the sample's stand block, whose model then
// holds only the stands of the complete rows.

#include "app/sample/SampleProject.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/explore/ExploreRegistration.h"
#include "app/shell/explore/t_ConditionFilter.h"
#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace pluvo::test {
namespace {

using namespace conditionfilter;

// Pins down the exact text ConditionText builds, brackets included. Each term has its own
// parentheses, the terms of a row are joined by AND inside another pair, and the rows are joined
// by OR, so even one value comes out doubly wrapped, as ((VEK=-15)). With no rows only the prefix
// "@CONDITION=" is left.
TEST(ConditionFilterText, RowsJoinByOrAndCellsByAnd)
{
    // A cell belongs to the header at its own position: {"1", "x"} under P and Q gives
    // (P=1)AND(Q='x'). Only whole numbers that fit 32 bits stay bare; 4294967296 is 2^32 and is
    // quoted. A quote inside a value would end the quoted text, so that value turns into a pattern
    // with the quote written as \x{27}, held by \A and \z to the whole value.
    const struct {
        const char *what;
        QStringList headers;
        QList<QStringList> rows;
        QString condition;
    } cases[] = {
        {"no complete row", {"P", "Q"}, {}, "@CONDITION="},
        {"two rows of two",
         {"P", "Q"},
         {{"1", "x"}, {"2", "y"}},
         "@CONDITION=((P=1)AND(Q='x'))OR((P=2)AND(Q='y'))"},
        {"a negative whole number is bare", {"VEK"}, {{"-15"}}, "@CONDITION=((VEK=-15))"},
        {"a decimal fraction is a text", {"ZAKM"}, {{"0.5"}}, "@CONDITION=((ZAKM='0.5'))"},
        {"a word is a text", {"DR"}, {{"SM"}}, "@CONDITION=((DR='SM'))"},
        {"beyond 32 bits is a text", {"N"}, {{"4294967296"}}, "@CONDITION=((N='4294967296'))"},
        {"a quote is matched by its code", {"N"}, {{"O'B"}}, "@CONDITION=((N MATCH '\\AO\\x{27}B\\z'))"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConditionText(c.headers, c.rows), c.condition) << c.what;
}

class ConditionFilterTest : public ControlsTest {
protected:
    // The base fixture is set up first, then the explore module and the sample's classes are
    // registered, before a test creates a dialog or reads a block. A fatal failure here, such as
    // no temporary folder, keeps the test body from running.
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitShellExploreModule();
        vorem::sample::RegisterSampleClasses();
        ASSERT_TRUE(sample.isValid());
    }
    // Runs the dialog; `answer` plays the person on the shown form.
    void run(TConditionFilterDialog &dialog, std::function<void(TConditionFilterForm &)> answer)
    {
        // The timer has to be started before DoIt, which returns only when the modal form is
        // closed; it fires inside the form's own event loop. For the same reason the answer must
        // end with a click that closes the form. An ASSERT in the answer leaves only the lambda,
        // not the test.
        QTimer::singleShot(0, [answer] {
            auto *form = dynamic_cast<TConditionFilterForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(form) << "the dialog is not shown";
            answer(*form);
        });
        dialog.DoIt();
    }
    // Puts the item straight into the grid, without a cell editor or key events. The grid grows
    // when the row does not exist yet, and setItem takes ownership of the new item and replaces an
    // earlier one.
    static void type(QTableWidget *grid, int row, int column, const QString &text)
    {
        if (grid->rowCount() <= row)
            grid->setRowCount(row + 1);
        grid->setItem(row, column, new QTableWidgetItem(text));
    }
    // sendEvent delivers the key before it returns, so the row count can be checked on the next
    // line and the event may live on the stack.
    static void press(QTableWidget *grid, int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(grid, &down);
    }
    // The button is found by its object name, which must exist on the form. Its handlers have run
    // when click() returns.
    static void click(TConditionFilterForm &form, const char *button)
    {
        form.findChild<QPushButton *>(QString::fromLatin1(button))->click();
    }
    // The designations of the stand areas in the model, in order.
    static QStringList designations(TElement *element)
    {
        QStringList found;
        std::function<void(TElement *)> walk = [&](TElement *e) {
            // The property may be found by either of the two lookups. A stand with a non-empty
            // designation ends the descent, so nothing below it is listed again; an element whose
            // designation is empty is still searched through its children.
            if (PropertyIndexByName(e, QStringLiteral("OZNACENI")) >= 0 || e->HasPropertyByName(QStringLiteral("OZNACENI"))) {
                const QString name = e->GetPropertyStringByName(QStringLiteral("OZNACENI"));
                if (!name.isEmpty()) {
                    found << name;
                    return;
                }
            }
            if (auto *entity = dynamic_cast<TEntity *>(e))
                for (TElement *child : entity->Children())
                    walk(child);
        };
        walk(element);
        return found;
    }

    QTemporaryDir sample;
};

// The terms the filter writes mean, in the condition language, exactly the
// value typed: also a value with quotes and characters a pattern would
// read otherwise.
TEST_F(ConditionFilterTest, EveryValueMatchesItselfAndNothingElse)
{
    // Each second value is a near miss: a space in place of the quote, one quote more, an x where
    // an unescaped dot would accept it, or another letter case, also in accented letters.
    const struct {
        QString typed;
        QString other;
    } cases[] = {
        {QStringLiteral("O'Brien"), QStringLiteral("O Brien")},
        {QStringLiteral("'"), QStringLiteral("''")},
        {QStringLiteral("a.b*(c)"), QStringLiteral("axb*(c)")},
        {QStringLiteral("Žluťoučký kůň"), QStringLiteral("žluťoučký kůň")},
        {QStringLiteral("smrk"), QStringLiteral("SMRK")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        auto creator = std::make_unique<TCondCreator>();
        creator->SetCommand(ValueTerm(QStringLiteral("Value"), c.typed));
        creator->DoIt();
        // The test owns the parsed condition. A null output stays null through the cast and stops
        // at the ASSERT, which shows the term that did not parse.
        std::unique_ptr<TCondition> condition(static_cast<TCondition *>(creator->Output()));
        ASSERT_TRUE(condition) << ValueTerm(QStringLiteral("Value"), c.typed).toStdString();
        TStringEntity same;
        same.SetValue(c.typed);
        TStringEntity other;
        other.SetValue(c.other);
        EXPECT_TRUE(IsConditionTrue(&same, condition.get()));
        EXPECT_FALSE(IsConditionTrue(&other, condition.get()));
    }
}

TEST_F(ConditionFilterTest, FiltersTheStandsOfTheSampleAndKeepsTheCompleteRows)
{
    // The blocks must be on disk before the dialog runs, as it gets the same folder for its data
    // directory.
    ASSERT_TRUE(vorem::sample::WriteSampleBlocks(sample.path(), programFolder()));
    auto *target = new TOwnerEntity;
    target->SetName(QStringLiteral("Mapa"));
    World()->ObjectModel()->AddElement(target);
    auto *dialog = new TConditionFilterDialog;
    mainTool->AddTool(dialog);
    dialog->SetInput(target);
    dialog->SetFilterProperties(QStringLiteral("OZNACENI, ODD"));
    dialog->SetLayerDescription(QStringLiteral("ARE=MAPA\\POROSTY.BLK"));
    dialog->SetDataDirectory(sample.path());
    run(*dialog, [](TConditionFilterForm &form) {
        QTableWidget *grid = form.Grid();
        ASSERT_EQ(form.Headers(), (QStringList{"OZNACENI", "ODD"}));
        ASSERT_EQ(grid->rowCount(), 1);
        type(grid, 0, 0, QStringLiteral("7B2"));
        // Row 0 is the last row at the first Down, so a second row appears. The current cell is
        // then set back to row 0, which is no longer the last, and the count stays at 2.
        grid->setCurrentCell(0, 1);
        press(grid, Qt::Key_Down);
        ASSERT_EQ(grid->rowCount(), 2) << "Down in the last row adds one";
        grid->setCurrentCell(0, 1);
        press(grid, Qt::Key_Down);
        EXPECT_EQ(grid->rowCount(), 2) << "Down in another row only moves";
        // Row 1 gets no ODD value, so it is incomplete and 1A1 must be missing from the condition,
        // the model and the kept rows. Typing into row 2 makes the grid three rows long.
        type(grid, 1, 0, QStringLiteral("1A1"));
        type(grid, 2, 0, QStringLiteral("3C3"));
        type(grid, 0, 1, QStringLiteral("7"));
        type(grid, 2, 1, QStringLiteral("3"));
        click(form, "OK");
    });
    EXPECT_EQ(dialog->Condition(),
              QStringLiteral("@CONDITION=((OZNACENI='7B2')AND(ODD=7))OR((OZNACENI='3C3')AND(ODD=3))"));
    ASSERT_TRUE(dialog->Data());
    EXPECT_EQ(target->GetCount(), 1);
    EXPECT_EQ(target->Get(0), dialog->Data());
    // The list must not be empty, or the loop below would pass without checking a single stand.
    const QStringList kept = designations(dialog->Data());
    EXPECT_FALSE(kept.isEmpty());
    for (const QString &name : kept)
        EXPECT_TRUE(name == QLatin1String("7B2") || name == QLatin1String("3C3")) << name.toStdString();

    // The rows are kept in the configuration folder and come back for the
    // same properties in other letter case.
    EXPECT_TRUE(QFileInfo(configFolder() + QStringLiteral("ConditionFilter.zuk")).isFile());
    // This dialog gets no input and no data directory, so the two rows it shows can come only from
    // what the first one kept.
    auto *again = new TConditionFilterDialog;
    mainTool->AddTool(again);
    again->SetFilterProperties(QStringLiteral("oznaceni, odd"));
    run(*again, [](TConditionFilterForm &form) {
        EXPECT_EQ(form.Rows(), (QList<QStringList>{{"7B2", "7"}, {"3C3", "3"}}));
        click(form, "Storno");
    });
    // Other properties start empty.
    auto *other = new TConditionFilterDialog;
    mainTool->AddTool(other);
    other->SetFilterProperties(QStringLiteral("VEKTR"));
    run(*other, [](TConditionFilterForm &form) {
        EXPECT_EQ(form.Headers(), QStringList{QStringLiteral("VEKTR")});
        EXPECT_EQ(form.Rows(), (QList<QStringList>{{QString()}}));
        click(form, "Storno");
    });
    EXPECT_TRUE(other->Condition().isEmpty()) << "cancel builds nothing";
    EXPECT_FALSE(other->Data());
}

// The file is closed before PrepareModel so that its bytes are really on disk. Content that is no
// model must not leave the dialog without one: a new model is made, named by the property list,
// and no form is shown.
TEST_F(ConditionFilterTest, ADamagedModelFileGivesAnEmptyGrid)
{
    QFile file(configFolder() + QStringLiteral("ConditionFilter.zuk"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("není to model");
    file.close();
    TConditionFilterDialog dialog;
    dialog.SetFilterProperties(QStringLiteral("A,B"));
    dialog.PrepareModel();
    ASSERT_TRUE(dialog.Model());
    EXPECT_EQ(dialog.Model()->GetName(), QStringLiteral("A,B"));
    EXPECT_EQ(dialog.Model()->GetCount(), 3) << "two columns and the size list";
}

} // namespace
} // namespace pluvo::test
