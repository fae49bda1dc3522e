#pragma once

// The cases of the installed entries: every item of the menu "LHP" (the
// start script's list NABIDKA) and every tool of every group of the tool
// model "EDITOR" has a case that opens it on the sample and on the second
// project (SecondProjectFixture) and checks that its tool or window opened
// and, where that is cheap, did its work. The driver (test_InstalledEntries)
// lists the entries from the installed start script and fails for an entry
// without a case and for a case of no installed entry.
//
// A file of cases per group or menu, named "<Group>Cases.cpp", owned by the
// one who adds the group:
//
//   VOREM_ENTRY_CASES(Editory)
//   {
//       return {
//           {"Editory/EditorLinii", {}, [](EntryRun &run) { return run.active("EditorLinii"); }},
//       };
//   }
//
// The cases run one after another on one project, the files in the order
// of their owners' names ("Editory", "Jednotky", "Katastr", …) and each
// file's in the order of its list, whatever order the build links the
// files in: a case finds the project as the cases before it left it (on
// the second project, the layer roles the editors' tools had chosen in
// "Volba vrstev").
//
// An entry's key: "LHP/" + the caption as NABIDKA writes it (with "&" and
// the submenu: "LHP/Mapa\Tisk…"), or "<group>/<tool>" by the names of the
// models (the group's and the tool's NewToolName).

#include "app/shell/MainWindow.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;

namespace pluvo {
class TEntity;
class TGeometryElement;
class TGraphicForm;
class TPolyLineElement;
class TMainTool;
class TTool;
namespace test {
class MapInputDriver;
}
} // namespace pluvo

namespace vorem::shell::entries {

enum class OnProject { Sample, Second };

// What a case works with while its entry runs.
struct EntryRun {
    pluvo::TMainTool *mainTool = nullptr;
    MainWindow *main = nullptr;
    // The project's map window, with the installed bars.
    pluvo::TGraphicForm *map = nullptr;
    OnProject project = OnProject::Sample;
    // The project's folder, the program's folder.
    QString folder;
    QString programFolder;
    port::ScriptedHost *host = nullptr;
    // Mouse and keys through the map window.
    pluvo::test::MapInputDriver *input = nullptr;
    // The entry: its Qt action (menu item or tool button) and, for a tool,
    // the tool the map window made.
    QAction *action = nullptr;
    pluvo::TTool *tool = nullptr;
    // How many times "Volba vrstev" was asked while the entry ran.
    int roleQuestions = 0;

    // The name of a sample layer in this project.
    QString layer(const QString &sampleLayer) const;
    // The map window's active tool is the tool of that model name.
    bool active(const QString &toolName) const;
    // A message of the host began with the text.
    bool messageShown(const QString &start) const;
    // Lets the messages and the windows run.
    void pump() const;
    // A visible top-level window of the class (and caption when given).
    template <typename W> W *shown(const QString &title = QString()) const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = dynamic_cast<W *>(w);
                found && found->isVisible() && (title.isEmpty() || found->windowTitle() == title))
                return found;
        return nullptr;
    }
};

struct EntryCase {
    QString entry;
    // Before the entry is chosen: answers for what it will ask (may be
    // empty).
    std::function<void(EntryRun &)> before;
    // After it was chosen and the messages ran: whether its tool or window
    // opened (and did its work); failures may also be reported with
    // EXPECT_… inside.
    std::function<bool(EntryRun &)> opened;
};

// A check for a tool entry: the tool of that model name is the map
// window's active tool, "Volba vrstev" was asked at most once, and each
// property named (a layer path) names the project's layer of that sample
// layer name ("LevelName" → "SkupinyLinie").
std::function<bool(EntryRun &)> ActiveOn(const QString &toolName,
                                         std::vector<std::pair<QString, QString>> layers = {});

// The line of three vertices of the layer whose middle vertex lies nearest
// the middle of the sample's unit (a stand-group border to move), with its
// object; none without one.
pluvo::TPolyLineElement *MiddleBorderLine(pluvo::TEntity *lines, pluvo::TGeometryElement **object = nullptr);

// The application of a test of the installed entries (offscreen), with
// every module of the program registered, as the program has them; once
// per process.
void StartProgramApplication(const char *name);

using EntryCaseList = std::function<std::vector<EntryCase>()>;
// Registers the cases of a file; called by VOREM_ENTRY_CASES at load.
bool RegisterEntryCases(const char *owner, EntryCaseList cases);
// Every registered case (the lists made on the first call).
const std::vector<EntryCase> &AllEntryCases();

} // namespace vorem::shell::entries

#define VOREM_ENTRY_CASES(owner)                                                                               \
    static std::vector<::vorem::shell::entries::EntryCase> vorem_entry_cases_##owner();                        \
    [[maybe_unused]] static const bool vorem_entry_cases_##owner##_registered =                                \
        ::vorem::shell::entries::RegisterEntryCases(#owner, &vorem_entry_cases_##owner);                        \
    static std::vector<::vorem::shell::entries::EntryCase> vorem_entry_cases_##owner()
