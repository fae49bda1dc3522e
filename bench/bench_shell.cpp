// Start-up of the desktop and the protocol window under a flood of lines.
//
// BM_StartUpProcess: `vorem --headless` as a process: module registration
// of all classes, the world and the main tool, the settings file, the start
// scripts, the main window (off screen), the first turn of the event loop,
// the printout of the protocol and the end. Goal: at most 0.5 s to the
// first turn; the process time is an upper bound of it.
//
// BM_ProtocolFloodFromWorker: a worker thread posts 100,000 protocol lines
// to the main tool while the event loop runs; a 1 ms timer measures how
// long the loop was held at most ("max_hold_ms", goal at most 50 ms) until
// every line is in the protocol window.

#include "app/shell/Desktop.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/core/ShellRegistration.h"
#include "app/shell/core/t_MainTool.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/script/run/ScriptRegistration.h"

#include "OffscreenApplication.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <thread>

namespace {

void BM_StartUpProcess(benchmark::State &state)
{
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto _ : state) {
        QProcess vorem;
        vorem.setProcessEnvironment(env);
        vorem.start(QStringLiteral(VOREM_PROGRAM), {QStringLiteral("--headless")});
        if (!vorem.waitForFinished(30000) || vorem.exitCode() != 0) {
            state.SkipWithError("vorem did not start and end cleanly");
            return;
        }
    }
}
BENCHMARK(BM_StartUpProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ProtocolFloodFromWorker(benchmark::State &state)
{
    bench::StartOffscreenApplication<QApplication>("bench_shell");
    pluvo::RegisterCoreClasses();
    pluvo::InitScriptModule();
    pluvo::InitShellModule();
    QTemporaryDir config;
    pluvo::SetUserConfigFolder(config.path() + QLatin1Char('/'));
    constexpr int kLines = 100000;
    double maxHold = 0;
    for (auto _ : state) {
        vorem::shell::Desktop desktop(false);
        auto *mainTool = new pluvo::TMainTool;
        pluvo::TWorld *world = mainTool->CreateWorld();
        pluvo::DeliverMessagesFromEventLoop(*world);
        const qint32 mainRef = pluvo::ElementHandles::refOf(mainTool);

        QElapsedTimer clock;
        clock.start();
        qint64 lastTurn = 0;
        double hold = 0;
        QTimer tick;
        tick.setInterval(1);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            hold = std::max(hold, double(now - lastTurn) / 1e6);
            lastTurn = now;
        });
        tick.start();
        lastTurn = clock.nsecsElapsed();
        std::thread worker([mainRef] {
            for (int i = 0; i < kLines; ++i)
                pluvo::PostTextMessageByRefs(pluvo::tm_AddToProtocol, 0, mainRef,
                                             QStringLiteral("Řádek protokolu číslo %1").arg(i));
        });
        while (!desktop.Protocol() || desktop.Protocol()->document()->blockCount() < kLines)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        worker.join();
        tick.stop();
        maxHold = std::max(maxHold, hold);
        delete world;
    }
    state.counters["max_hold_ms"] = maxHold;
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_ProtocolFloodFromWorker)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
