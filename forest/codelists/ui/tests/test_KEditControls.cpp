// The forestry edit controls typed into on Qt's offscreen platform: Enter
// walks a form from control to control (Shift+Enter back, over a disabled
// one), the edit box reads numbers as the forms do, and the data-aware kinds
// show the current row and write back only what was changed.

#include "forest/codelists/ui/KEditControls.h"

#include "platform/port/sql/DataSet.h"
#include "platform/port/sql/RowStore.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

// Made once and kept to the end of the process: Qt's own objects must not
// outlive it at exit.
void kEditApp()
{
    static int argc = 1;
    static char name[] = "test_codelists_ui";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

std::unique_ptr<sql::DataSet> speciesRows()
{
    auto store = std::make_unique<sql::MemoryRowStore>(
        QList<sql::FieldInfo>{{QStringLiteral("KOD"), sql::FieldKind::Text, 3},
                              {QStringLiteral("POPIS"), sql::FieldKind::Text, 40}});
    auto set = std::make_unique<sql::DataSet>(std::move(store));
    set->open();
    for (const auto &[code, text] : {std::pair{"SM", "smrk"}, std::pair{"BK", "buk"}}) {
        set->insert();
        set->setValue(0, QString::fromLatin1(code));
        set->setValue(1, QString::fromLatin1(text));
        set->post();
    }
    set->first();
    return set;
}

class KEditControls : public ::testing::Test {
protected:
    void SetUp() override { kEditApp(); }
    port::ScriptedHost host;
};

} // namespace

// fontconfig keeps a few bytes of its configuration that no call of its API
// gives back.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}

TEST_F(KEditControls, EnterMovesThroughTheFormLikeTab)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *edit = new TKEdit;
    auto *mask = new TKMaskEdit;
    auto *skipped = new TKEdit;
    auto *combo = new TKComboBox;
    combo->addItems({QStringLiteral("1"), QStringLiteral("2")});
    auto *last = new TKEdit;
    for (QWidget *w : std::initializer_list<QWidget *>{edit, mask, skipped, combo, last})
        layout->addWidget(w);
    skipped->setEnabled(false);
    form.show();
    QApplication::setActiveWindow(&form);
    edit->setFocus();
    QApplication::processEvents();

    struct Step {
        QWidget *from;
        Qt::KeyboardModifiers modifiers;
        QWidget *to;
    };
    const Step steps[] = {{edit, Qt::NoModifier, mask},   {mask, Qt::NoModifier, combo},
                          {combo, Qt::NoModifier, last},  {last, Qt::ShiftModifier, combo},
                          {combo, Qt::ShiftModifier, mask}};
    for (const Step &s : steps) {
        s.from->setFocus();
        QApplication::processEvents();
        QTest::keyClick(s.from, Qt::Key_Return, s.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), s.to);
    }
    // Typing still types: Enter is the only key taken.
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("12,5"));
    EXPECT_EQ(edit->text(), QStringLiteral("12,5"));
}

TEST_F(KEditControls, NumbersReadAsTheFormsReadThem)
{
    TKEdit edit;
    edit.setText(QString());
    EXPECT_EQ(edit.AsFloat(), 0.0);
    EXPECT_EQ(edit.AsStringRound(10, 2), QString());
    EXPECT_TRUE(host.messages().isEmpty());
    edit.setText(QStringLiteral("abc"));
    EXPECT_EQ(edit.AsFloat(), 0.0);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Chyba převodu.")});
}

TEST_F(KEditControls, DataAwareControlsShowTheRowAndWriteBackOnlyChanges)
{
    std::unique_ptr<sql::DataSet> rows = speciesRows();
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *code = new TKDBEdit;
    auto *text = new TKDBComboBox;
    text->addItems({QStringLiteral("smrk"), QStringLiteral("buk"), QStringLiteral("jedle")});
    layout->addWidget(code);
    layout->addWidget(text);
    code->SetDataField(rows.get(), QStringLiteral("KOD"));
    text->SetDataField(rows.get(), QStringLiteral("POPIS"));
    form.show();
    QApplication::setActiveWindow(&form);
    EXPECT_EQ(code->text(), QStringLiteral("SM"));
    EXPECT_EQ(text->currentText(), QStringLiteral("smrk"));
    EXPECT_EQ(rows->state(), sql::DataSetState::Browse);

    // Walking over the controls changes nothing.
    code->setFocus();
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(rows->state(), sql::DataSetState::Browse);

    code->setFocus();
    code->selectAll();
    QTest::keyClicks(code, QStringLiteral("JD"));
    QTest::keyClick(code, Qt::Key_Return); // leaves the control: written
    text->setCurrentIndex(2);
    EXPECT_EQ(rows->state(), sql::DataSetState::Edit);
    rows->post();
    rows->first();
    EXPECT_EQ(rows->text(0), QStringLiteral("JD"));
    EXPECT_EQ(rows->text(1), QStringLiteral("jedle"));

    // The next row shown after the data set moves.
    rows->next();
    code->Refresh();
    text->Refresh();
    EXPECT_EQ(code->text(), QStringLiteral("BK"));
    EXPECT_EQ(text->currentText(), QStringLiteral("buk"));
    EXPECT_EQ(rows->state(), sql::DataSetState::Browse);

    // A field the data set lacks shows nothing and writes nothing.
    TKDBEdit missing;
    missing.SetDataField(rows.get(), QStringLiteral("NENI"));
    EXPECT_EQ(missing.text(), QString());
    EXPECT_FALSE(missing.Link().Write(QStringLiteral("x")));
}
