// The small shared forms on the offscreen platform: the folder chooser and
// its new folder, the two-field question, the gauge window with its
// hourglass, and the jump into the help.

#include "app/shell/SmallForms.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "platform/script/ui/tests/EditorTestApplication.h"
#include "platform/core/world/e_World.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QCursor>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <QTreeView>
#include <QElapsedTimer>
#include <QThread>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

class SmallForms : public ShellTest {
protected:
    void TearDown() override
    {
        SetHelpOpener({});
        ShellTest::TearDown();
    }
    QTemporaryDir dir;
};

TEST_F(SmallForms, TheFolderChooserMakesANewFolderInsideTheSelectedOne)
{
    const QString start = QDir(dir.path()).absolutePath();
    Tf_SelectDir form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Výběr složky"));
    form.show();
    form.SetDirectory(start);
    EXPECT_EQ(form.Directory(), start);
    EXPECT_EQ(form.StatusText(), QDir::toNativeSeparators(start));

    struct Case {
        const char *what;
        const char *name;
        bool made;
        int messages;
    };
    const Case cases[] = {
        {"a new name", "Porosty", true, 0},
        {"an empty edit does nothing", "", false, 0},
        {"a folder that is there already", "Porosty", true, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host.clear();
        form.findChild<QPushButton *>(QStringLiteral("NewDir"))->click();
        EXPECT_TRUE(form.NewDirEdit()->isVisible());
        EXPECT_TRUE(form.UseButton()->isVisible());
        form.NewDirEdit()->setText(QString::fromUtf8(c.name));
        form.UseButton()->click();
        EXPECT_EQ(QFileInfo(start + QLatin1Char('/') + QString::fromUtf8(c.name)).isDir() && *c.name, c.made);
        EXPECT_EQ(host.messages().size(), c.messages);
        if (*c.name) {
            EXPECT_FALSE(form.NewDirEdit()->isVisible());
            EXPECT_FALSE(form.UseButton()->isVisible());
        }
    }
    EXPECT_TRUE(host.messages().value(0).startsWith(QStringLiteral("Složku nelze vytvořit: ")));

    // Enter in the edit acts as "Použít"; leaving for the tree puts the edit away.
    form.StartNewDir();
    form.NewDirEdit()->setText(QStringLiteral("Cesty"));
    emit form.NewDirEdit()->returnPressed();
    EXPECT_TRUE(QFileInfo(start + QStringLiteral("/Cesty")).isDir());
    form.StartNewDir();
    form.CancelNewDir();
    EXPECT_FALSE(form.NewDirEdit()->isVisible());

    // A folder that is not there leaves the start as it was.
    Tf_SelectDir other;
    other.SetDirectory(start + QStringLiteral("/neni"));
    EXPECT_TRUE(other.Directory().isEmpty());
}

// The chooser opened at a folder deep below many others, shown as it is
// given (before the tree is shown, and once shown): the folder is the
// selected row and in sight once the tree has read the folders on the
// way, whichever order the reads and the tree's sorting come in.
TEST_F(SmallForms, TheFolderChooserOpensWithItsStartFolderInSight)
{
    QString deep = QDir(dir.path()).absolutePath();
    for (const char *level : {"Lesy", "LHP", "Vzor"}) {
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(QDir(deep).mkdir(QStringLiteral("%1_%2").arg(QLatin1String(level)).arg(i, 2, 10, QLatin1Char('0'))));
        deep += QLatin1Char('/') + QLatin1String(level) + QStringLiteral("_20");
    }
    for (const bool beforeShow : {true, false}) {
        SCOPED_TRACE(beforeShow ? "given before it shows" : "given once shown");
        Tf_SelectDir form;
        if (beforeShow)
            form.SetDirectory(deep);
        form.show();
        if (!beforeShow)
            form.SetDirectory(deep);
        auto *tree = form.findChild<QTreeView *>(QStringLiteral("Directory"));
        ASSERT_TRUE(tree);
        const auto inSight = [&] {
            const QRect row = tree->visualRect(tree->currentIndex());
            return tree->currentIndex().isValid() && row.isValid() && tree->viewport()->rect().contains(row.center());
        };
        // The tree reads the folders in the background; what it shows
        // after the reads settle is what the person sees.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 800) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
        EXPECT_EQ(form.Directory(), deep);
        EXPECT_TRUE(inSight()) << "the tree shows row " << tree->visualRect(tree->currentIndex()).y() << " of "
                               << tree->viewport()->height();
    }
}

TEST_F(SmallForms, TheTwoFieldQuestionAnswersByItsButtons)
{
    for (const bool apply : {true, false}) {
        TFdotazZad form;
        form.odpoved = 7;
        form.setWindowTitle(QStringLiteral("Nová složka"));
        form.Label1->setText(QStringLiteral("Název:"));
        form.Edit1->setText(QStringLiteral("Nova"));
        QTimer::singleShot(0, [&form, apply] {
            EXPECT_EQ(form.odpoved, 0) << "showing resets the answer";
            EXPECT_FALSE(form.CheckBox1->isVisible());
            EXPECT_EQ(form.focusWidget(), form.CancelBtn);
            form.Edit1->setText(QStringLiteral("Jina"));
            (apply ? form.OKBtn : form.CancelBtn)->click();
        });
        form.exec();
        EXPECT_EQ(form.odpoved, apply ? 1 : 0);
        EXPECT_EQ(form.Edit1->text(), QStringLiteral("Jina"));
    }
}

TEST_F(SmallForms, TheGaugeTakesProgressOnlyWithAMaximumAndShowsTheHourglass)
{
    auto *gauge = new TF_gaugeForm;
    QPointer<TF_gaugeForm> watched(gauge);
    EXPECT_EQ(gauge->MaxValue(), 100);
    gauge->SetMaxValue(0);
    gauge->SetProgress(5);
    EXPECT_EQ(gauge->Progress(), 0);
    gauge->SetMaxValue(40);
    gauge->SetProgress(30);
    EXPECT_EQ(gauge->ProgressBar()->value(), 30);

    gauge->show();
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(gauge->close());
    EXPECT_TRUE(gauge->DoCloseQuery());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "a closed gauge frees itself";

    // Destroyed while shown: the cursor is given back too.
    auto *shown = new TF_gaugeForm;
    shown->show();
    delete shown;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    host.answers = {port::MsgButton::Ok, port::MsgButton::Cancel};
    EXPECT_TRUE(TF_gaugeForm::RealyClose(QStringLiteral("Přerušit načítání?")));
    EXPECT_FALSE(TF_gaugeForm::RealyClose(QStringLiteral("Přerušit načítání?")));
}

TEST_F(SmallForms, HelpOpensAtItsTopicOnlyWhenTheHelpFileIsThere)
{
    QList<QUrl> opened;
    SetHelpOpener([&](const QUrl &url) {
        opened << url;
        return true;
    });
    EXPECT_FALSE(ShowHelpTopic(QStringLiteral("tisk"))) << "no help file named";
    World()->SetApplicHelpFile(QStringLiteral("napoveda.html"));
    EXPECT_FALSE(ShowHelpTopic(QStringLiteral("tisk"))) << "the file is not there";
    writeProgramFile(QStringLiteral("napoveda.html"), QStringLiteral("<html></html>"));
    EXPECT_TRUE(ShowHelpTopic(QStringLiteral("tisk")));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].isLocalFile());
    EXPECT_EQ(QFileInfo(opened[0].toLocalFile()).fileName(), QStringLiteral("napoveda.html"));
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("tisk"));
}

} // namespace
} // namespace pluvo::test
