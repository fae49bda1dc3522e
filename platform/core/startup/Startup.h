#pragma once

// Start-up of the program. Every module enters its classes into the class
// registry (in the program's module order, so registration numbers stay as
// they have always been), the companion program is started, the main tool
// creates the world and does its start-up work, and the window message loop
// runs.

#include <QString>

#include <functional>

namespace pluvo {

// The companion program started beside VOREM, by its bare name.
inline constexpr char kCompanionProgram[] = "VevoViroz.exe";
// The product word, the application's title.
inline constexpr char kProductWord[] = "VOREM";

// One module's initialisation step.
struct ModuleStep {
    const char *module;
    void (*init)();
};

// Adds the initialisation of a layer above the object model (code lists,
// geometry, ...); the program adds them in its module order before
// start-up runs them.
void AddModuleInitialisation(const char *module, void (*init)());

// Module initialisation: the object model's classes into the registry, then
// the added layers' steps in the order they were added. Runs once.
void RunModuleInitialisations();

// Starts the companion program from the current folder with the program's
// path as its argument, detached; the result is not waited for. False when
// it is not there or could not be started; `note` then says why it could
// not be started, and is empty when the program is not there (on Linux it
// never is).
bool StartCompanionProgram(const QString &programPath, QString *note = nullptr);

// What the desktop adds to start-up; every hook may be left empty (headless
// runs and tests).
struct StartupHooks {
    // Makes the application object (step 5).
    std::function<void()> initApplication;
    // Sets the application's title (step 6).
    std::function<void(const QString &)> setTitle;
    // Runs the window message loop until the application ends (step 8);
    // answers the exit code.
    std::function<int()> runMessageLoop;
};

// Sends the table engine's protocol lines (a table read other than its file
// says: cut short, its memo file missing) to the program's protocol.
void ConnectTableProtocol();

// The main program block: module initialisations, the companion program,
// the application object and its title, the main tool with its world, the
// main tool's start-up work and the message loop. Answers the exit code; the
// world, the registry and the main tool stay alive until the process ends.
int RunProgram(int argc, char **argv, const StartupHooks &hooks = {});

} // namespace pluvo
