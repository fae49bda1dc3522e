#pragma once
// The program's paths: where the program lives, how the path texts of
// scripts and stored files ("KYR\Model.Qex", "C:\Data\") become paths of the
// Linux file system, and where user data goes.
//
// Path texts keep the shape the program has always written ("\" separators,
// folders ending in "\"). NativePath turns such a text into a path with "/",
// and ResolveCaseInsensitive finds the file whose name differs only in letter
// case, since the program writes "SysReg.Qex" where the disk may hold
// "sysreg.qex".

#include <QString>

namespace pluvo {

// The folder of the running program, ending with "/". Taken from the
// override (SetProgramFolder), else from argv[0] given to InitProgramFolder,
// else from the application object when there is one, else from the
// executable the process runs.
QString ProgramFolder();
// Remembers the folder of argv[0] (called once at start, before the
// application object exists).
void InitProgramFolder(const char *argv0);
// Overrides the program folder (tests); an empty text removes the override.
void SetProgramFolder(const QString &folder);

// True when the path names no drive (no ":"), is not a network path ("\\")
// and is not an absolute Linux path (leading "/").
bool IsRelativePath(const QString &path);
// An empty path gives the program folder; a relative one is put behind it;
// any other path is answered unchanged.
QString ExpandProgramPath(const QString &path);
// As ExpandProgramPath with base (given a trailing separator) in place of the
// program folder; an empty base falls back to ExpandProgramPath.
QString ExpandPathFrom(const QString &base, const QString &path);

// "\" and "/" both separate; the answer uses "/" only, with runs of
// separators collapsed into one. Nothing else changes (no "." or ".."
// folding, a trailing separator stays).
QString NativePath(const QString &path);
// The path as it exists on disk when every component exists with possibly
// different letter case; otherwise the existing prefix resolved and the rest
// as given. Components are matched exactly first, then without regard to
// letter case (the first name in sorted order when several match). Expects a
// native path (see NativePath).
QString ResolveCaseInsensitive(const QString &path);
// NativePath, then ResolveCaseInsensitive: the file-system path for a path
// text of a script or a stored file.
QString DiskPath(const QString &pathText);

// The user's configuration folder for VOREM ("~/.config/vorem/"), ending
// with "/"; created when missing. Settings and other user data go here, never
// into the program folder.
QString UserConfigFolder();
// Overrides the configuration folder (tests); an empty text removes the
// override.
void SetUserConfigFolder(const QString &folder);

// Where bare-named settings files are looked for that the program once kept
// in the operating system's folder: the user's configuration folder.
QString WindowsFolder();

} // namespace pluvo
