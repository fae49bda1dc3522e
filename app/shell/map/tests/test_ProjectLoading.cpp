// A project over a large map opens while the desktop answers: the data
// file is read in slices between which the event loop turns, so an event
// posted before the opening is delivered while the data still loads, the
// progress window shows the opening's steps meanwhile, and what a person
// asks for in such a turn is guarded: a second opening is refused with a
// protocol line, a quit waits for the end of the load.

#include "LargeMapProject.h"

#include "app/sample/SampleProject.h"
#include "app/shell/Desktop.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/t_ProgressMonitor.h"
#include "app/shell/map/MapRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>

namespace pluvo::test {
namespace {

class LargeProjectLoading : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        vorem::sample::RegisterSampleClasses();
        InitShellMapModule();
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(other.isValid());
    }
    QTemporaryDir folder;
    QTemporaryDir other;
};

// What the event loop delivered while the project was being opened: an
// event that posts itself again each time it is answered, as a person's
// clicks keep coming.
class LoadingWitness : public QObject {
public:
    TMainTool *tool = nullptr;
    QString otherProject;
    int duringLoad = 0;
    QStringList progress;
    bool otherOpened = true;
    bool quitAtOnce = true;

    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        if (!tool->ProjectLoading())
            return true;
        if (++duringLoad == 1) {
            // What a person may ask for meanwhile.
            otherOpened = tool->LoadProjectFromFile(otherProject);
            quitAtOnce = tool->Shutdown(false);
        }
        if (TProgressMonitor *monitor = tool->ProgressMonitor())
            for (int i = 0; i < monitor->ToolCount(); ++i)
                if (auto *process = dynamic_cast<TProcessMonitor *>(monitor->GetTool(i)))
                    progress << process->ProcessName() + QStringLiteral(": ") + process->Text();
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
    // Whether an answer came while the data file was read part of the way.
    bool answeredInsideTheDataFile(const QString &dataFile) const
    {
        const QRegularExpression reading(QStringLiteral("^Načítání modelu ze souboru (.*): (\\d+) bytů z celkových (\\d+)$"));
        for (const QString &line : progress) {
            const QRegularExpressionMatch m = reading.match(line);
            if (m.hasMatch() && QFileInfo(m.captured(1)) == QFileInfo(dataFile) && m.captured(2).toLongLong() > 0 &&
                m.captured(2).toLongLong() < m.captured(3).toLongLong())
                return true;
        }
        return false;
    }
};

TEST_F(LargeProjectLoading, ThePostedEventIsAnsweredWhileTheMapLoadsAndASecondOpeningWaits)
{
    // 6,000 areas and 12,000 lines: seconds in this build, far beyond one
    // slice of the load.
    const QString file = vorem::shell::test::WriteLargeMapProject(folder.path(), 100, 60);
    const QString otherFile = vorem::shell::test::WriteLargeMapProject(other.path(), 2, 2);
    std::optional<vorem::shell::Desktop> shell(std::in_place, false); // the window event pump
    struct Restore {
        RecordingDesktop *recording;
        ~Restore() { TMainTool::SetDesktop(recording); }
    } restore{&desktop};

    LoadingWitness witness;
    witness.tool = mainTool;
    witness.otherProject = otherFile;
    QCoreApplication::postEvent(&witness, new QEvent(QEvent::User));
    ASSERT_TRUE(mainTool->LoadProjectFromFile(file));
    EXPECT_FALSE(mainTool->ProjectLoading());
    EXPECT_GT(witness.duringLoad, 0) << "the posted event waited for the end of the load";
    // The opening's steps were shown, and the event loop turned in the
    // middle of the data file too.
    EXPECT_TRUE(witness.progress.contains(QStringLiteral("Otevírání projektu: ") + file +
                                          QStringLiteral(": Čtení datového souboru ...")))
        << witness.progress.join(u'\n').toStdString();
    EXPECT_TRUE(witness.answeredInsideTheDataFile(QDir(folder.path()).filePath(QStringLiteral("Velka.zuk"))))
        << witness.progress.join(u'\n').toStdString();

    // The whole map came in, and the project is the one asked for first.
    auto *data = dynamic_cast<TEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_TRUE(data);
    auto *areas = dynamic_cast<TAreaCollection *>(data->FindElementName(QStringLiteral("Plochy")));
    auto *lines = dynamic_cast<TPolyLineCollection *>(data->FindElementName(QStringLiteral("Linie")));
    ASSERT_TRUE(areas && lines);
    EXPECT_EQ(areas->GetCount(), 6000);
    EXPECT_EQ(lines->GetCount(), 12000);
    EXPECT_EQ(mainTool->ProjectFileName(), file);

    // The second opening was refused, and said so; the quit waited.
    EXPECT_FALSE(witness.otherOpened);
    EXPECT_FALSE(witness.quitAtOnce);
    EXPECT_EQ(desktop.quits, 0);
    // The protocol lines came in the load's turns too.
    ASSERT_TRUE(shell->Protocol());
    shell->Protocol()->Flush();
    const QString protocol = shell->Protocol()->toPlainText();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Projekt ") + file + QStringLiteral(" se právě načítá: projekt ") + otherFile +
                                  QStringLiteral(" lze otevřít až po jeho načtení")))
        << protocol.toStdString();
    EXPECT_TRUE(protocol.contains(QStringLiteral("Aplikace se ukončí po načtení projektu"))) << protocol.toStdString();

    // Once loaded, the quit is asked for again (and confirmed here).
    shell.reset();
    TMainTool::SetDesktop(&desktop);
    host.answers = {port::MsgButton::Yes};
    pump();
    EXPECT_EQ(desktop.quits, 1);
}

} // namespace
} // namespace pluvo::test
