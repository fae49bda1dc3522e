/*
 * Collects the entry cases of all the files that register them and holds the checks and helpers
 * they share. Static initialisers hand in an owner's name and a function; the functions run only
 * when AllEntryCases is first called, and its result is kept, so a later registration is not seen.
 * The EntryRun methods read the state the driver has set and accept a null map or host.
 */
#include "app/shell/tests/entries/EntryCases.h"

#include "app/ProgramModules.h"

#include "app/sample/SampleProject.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/SecondProjectFixture.h"
#include "platform/core/startup/Startup.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/world/e_World.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace vorem::shell::entries {

namespace {

std::vector<std::pair<const char *, EntryCaseList>> &lists()
{
    // Built on first use, because the static initialisers of other files may call in before a
    // namespace-level object here would be constructed.
    static std::vector<std::pair<const char *, EntryCaseList>> registered;
    return registered;
}

} // namespace

// Takes the smallest distance from the box's centre to vertex 1. With a box of 0 to 100 by 0 to 60
// the centre is (50, 30), so a middle vertex at (53, 34), distance 5, beats one at (50, 42),
// distance 12; on a tie the earlier line stays. When no line fits, the result is null and *object
// is left untouched.
pluvo::TPolyLineElement *MiddleBorderLine(pluvo::TEntity *lines, pluvo::TGeometryElement **object)
{
    double x0, y0, x1, y1;
    vorem::sample::SampleUnitBox(x0, y0, x1, y1);
    pluvo::TPolyLineElement *line = nullptr;
    double best = 1e300;
    for (pluvo::TElement *e : lines ? lines->Children() : std::vector<pluvo::TElement *>()) {
        auto *o = dynamic_cast<pluvo::TGeometryElement *>(e);
        auto *l = o ? dynamic_cast<pluvo::TPolyLineElement *>(o->Geometry()) : nullptr;
        if (!l || l->GetCoordsCount() != 3)
            continue;
        if (const double d = std::hypot(l->GetX(1) - (x0 + x1) / 2, l->GetY(1) - (y0 + y1) / 2); d < best) {
            best = d;
            line = l;
            if (object)
                *object = o;
        }
    }
    return line;
}

void StartProgramApplication(const char *name)
{
    // QApplication keeps referring to argc and argv, so they must live as long as it does; the
    // name of the first call stays in force.
    static int argc = 1;
    static QByteArray program(name);
    static char *argv[] = {program.data(), nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
    static const bool added = [] {
        vorem::AddProgramModules();
        return true;
    }();
    (void)added;
    // Runs on every call, after the modules were added once.
    pluvo::RunModuleInitialisations();
}

bool RegisterEntryCases(const char *owner, EntryCaseList cases)
{
    // The returned value gives the macro's static constant its initialiser, which is what brings
    // the call about at load.
    lists().emplace_back(owner, std::move(cases));
    return true;
}

const std::vector<EntryCase> &AllEntryCases()
{
    static const std::vector<EntryCase> all = [] {
        // The files register at load, in the order the linker put their
        // initialisers (which a source more or less in a batch of the
        // build changes); their cases run in the order of the files'
        // owners instead, whatever the build.
        auto files = lists();
        // Sorts a copy; files with equal owner names keep their order of registration.
        std::stable_sort(files.begin(), files.end(),
                         [](const auto &a, const auto &b) { return qstrcmp(a.first, b.first) < 0; });
        std::vector<EntryCase> made;
        for (const auto &[owner, list] : files)
            for (EntryCase &c : list())
                made.push_back(std::move(c));
        return made;
    }();
    return all;
}

QString EntryRun::layer(const QString &sampleLayer) const
{
    return project == OnProject::Sample ? sampleLayer
                                        : pluvo::test::SecondProjectFixture::SecondLayerName(sampleLayer);
}

bool EntryRun::active(const QString &toolName) const
{
    pluvo::TTool *activeTool = map ? map->GetActiveTool() : nullptr;
    return activeTool && activeTool->GetName() == toolName;
}

bool EntryRun::messageShown(const QString &start) const
{
    // Looks through all the calls the host still holds, so a message from before this entry counts
    // as well.
    if (host)
        for (const auto &call : host->calls)
            if (call.kind == QLatin1String("message") && call.text.startsWith(start))
                return true;
    return false;
}

std::function<bool(EntryRun &)> ActiveOn(const QString &toolName, std::vector<std::pair<QString, QString>> layers)
{
    // Captures copies, since the check runs long after the arguments are gone.
    return [toolName, layers](EntryRun &run) {
        if (!run.active(toolName) || run.roleQuestions > 1 || !run.tool)
            return false;
        for (const auto &[property, sampleLayer] : layers) {
            // On the sample project "SkupinyLinie" becomes "ObjectModel.DATA.SkupinyLinie".
            const QString expected = QStringLiteral("ObjectModel.DATA.") + run.layer(sampleLayer);
            const QString value = run.tool->GetPropertyStringByName(property);
            EXPECT_EQ(value, expected) << property.toStdString();
            if (value != expected)
                return false;
        }
        return true;
    };
}

void EntryRun::pump() const
{
    // Makes at least five rounds and at most 200, so a map that keeps drawing cannot hold the test
    // forever. The queue is looked at before it is processed, so a round that had messages is
    // followed by another, which picks up what they set off.
    for (int i = 0; i < 200; ++i) {
        QCoreApplication::processEvents();
        const bool pending = pluvo::World() && pluvo::World()->Queue().PendingCount() > 0;
        if (pending)
            pluvo::World()->ProcessMessages();
        if (!pending && !(map && map->Drawing()) && i > 3)
            break;
    }
}

} // namespace vorem::shell::entries

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the windows' texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer finds this function by its unmangled name and ignores leaks whose stack passes
    // through the library named.
    return "leak:libfontconfig.so";
}
