// Fuzz entries of the map-sheet template generator. A template builds a
// layout or nothing, never a layout that lists a child twice; a companion
// file only adds its information view and frees named elements.

#include "fuzz_Templates.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/layout/sheets/production/t_MSCInterpret.h"
#include "platform/layout/sheets/production/t_MapCreator.h"
#include "platform/layout/sheets/production/t_MSTemplateGenerator.h"
#include "platform/layout/views/e_MapSheet.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <memory>
#include <set>

using pluvo::test::FuzzCheck;

// Turns raw bytes into the files map-sheet production reads, runs that production on them and
// checks a few rules about the result. The entries share one pattern: register the classes, write
// the input under a fixed name in a temporary folder kept for the whole process, and put a
// scripted host in place while the code under test runs. Files that cannot be written end a run
// early with 0, and a broken rule goes to FuzzCheck. Both template entries pass through the same
// build helper.
void RegisterTemplateTestClasses()
{
    // The static is initialised on the first call only, so entries and test fixtures may all call
    // this and the classes are still registered once per process.
    static const bool done = [] {
        pluvo::InitGeometryModule();
        pluvo::InitDisplayScriptsModule();
        pluvo::RegisterLayoutSheetClasses();
        pluvo::RegisterLayoutViewsClasses();
        pluvo::RegisterLayoutProductionClasses();
        return true;
    }();
    (void)done;
}

namespace {

void templatesBuild(const QString &file)
{
    port::ScriptedHost host;
    port::setHost(&host);
    pluvo::TMSTemplateGenerator generator;
    generator.SetTemplateFileName(file);
    generator.DoIt();
    // The output belongs to the caller. Holding it here frees it whichever check follows.
    std::unique_ptr<pluvo::TElement> built(generator.Output());
    // The host is a local object, so the global pointer is cleared before it goes out of scope.
    port::setHost(nullptr);
    if (auto *layout = pluvo::ElementAs<pluvo::TDesktop>(built.get())) {
        std::set<pluvo::TElement *> seen;
        for (pluvo::TElement *child : layout->Children())
            FuzzCheck(seen.insert(child).second, "a child is listed once");
    } else {
        // Reached when the output is no layout: it must then be null, and an element of another
        // class fails.
        FuzzCheck(!built, "the output is a layout or nothing");
    }
}

} // namespace

int FuzzMapSheetTemplate(const std::uint8_t *data, std::size_t size)
{
    RegisterTemplateTestClasses();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LIST.TXT"));
    if (!pluvo::test::WriteFuzzInput(path, data, size))
        return 0;
    templatesBuild(path);
    return 0;
}

int FuzzMapSheetCompanion(const std::uint8_t *data, std::size_t size)
{
    RegisterTemplateTestClasses();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LIST.TXT"));
    // Written once per process, and a failure is remembered, so later calls then stop early too.
    // The names A and B give a removal list in the input something to hit.
    static const bool written = [&] {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) &&
               f.write("[TMAPA]\nMINX=0\nWIDTH=0.2\nEND\n[TText]\nNAME=A\nEND\n[TView]\nNAME=B\nEND\n") > 0;
    }();
    if (!written || !pluvo::test::WriteFuzzInput(dir.filePath(QStringLiteral("LIST.MSI")), data, size))
        return 0;
    templatesBuild(path);
    return 0;
}

int FuzzMapSheetCommands(const std::uint8_t *data, std::size_t size)
{
    RegisterTemplateTestClasses();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("LIST.M3C"));
    if (!pluvo::test::WriteFuzzInput(path, data, size))
        return 0;
    port::ScriptedHost host;
    port::setHost(&host);
    std::unique_ptr<pluvo::TmapSheet> sheet(new pluvo::TmapSheet);
    auto *title = new pluvo::TText;
    title->SetName(QStringLiteral("Nazev"));
    sheet->AddElement(title);
    pluvo::TMSCInterpret commands;
    commands.SetName(path);
    commands.SetInput(sheet.get());
    commands.DoIt();
    port::setHost(nullptr);
    FuzzCheck(commands.Output() == sheet.get(), "the output is the sheet");
    // The one child is the title added above.
    FuzzCheck(sheet->GetCount() == 1, "a command file adds no child to the sheet");
    return 0;
}

int FuzzDataFolderIndex(const std::uint8_t *data, std::size_t size)
{
    RegisterTemplateTestClasses();
    static QTemporaryDir dir;
    static const bool made = [] {
        QFile f(dir.filePath(QStringLiteral("les.lin")));
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    }();
    const QString folder = dir.path();
    if (!made || !pluvo::test::WriteFuzzInput(dir.filePath(QStringLiteral("MIND.mix")), data, size))
        return 0;
    port::ScriptedHost host;
    port::setHost(&host);
    // A question about a missing or faulty index gets a No, so no new index is made on request.
    host.answers.assign(4, port::MsgButton::No);
    pluvo::CheckDataFolderIndex(folder);
    pluvo::TMapSheetFiller filler;
    pluvo::TEntity *list = filler.FolderIndexList(folder);
    port::setHost(nullptr);
    // A list is given only from an index that is (now) current.
    FuzzCheck(!list || pluvo::CheckDataFolderIndex(folder) == pluvo::DataFolderIndexState::Current,
              "a list comes from a current index");
    return 0;
}
