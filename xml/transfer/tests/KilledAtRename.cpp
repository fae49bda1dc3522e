#include "KilledAtRename.h"

#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

namespace {

int g_kill = 0;
int g_made = 0;

// A rename (or link) that went through counts; the one numbered g_kill ends the
// process as a kill would, without destructors or exit handlers.
int counted(int result)
{
    if (result == 0 && ++g_made == g_kill)
        ::_exit(77);
    return result;
}

template <class Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

namespace pluvo::transfertest {

void killAtRename(int kill)
{
    g_kill = kill;
    g_made = 0;
}

int renamesMade()
{
    return g_made;
}

} // namespace pluvo::transfertest

// The C library's functions, found after this executable's (the link
// exports them, see driver.cmake).
extern "C" int renameat2(int oldDir, const char *oldPath, int newDir, const char *newPath, unsigned int flags) noexcept
{
    static const auto real = next<int (*)(int, const char *, int, const char *, unsigned int)>("renameat2");
    return counted(real(oldDir, oldPath, newDir, newPath, flags));
}

// Qt writes a copied file unnamed and links it to its name at the end.
extern "C" int linkat(int oldDir, const char *oldPath, int newDir, const char *newPath, int flags) noexcept
{
    static const auto real = next<int (*)(int, const char *, int, const char *, int)>("linkat");
    return counted(real(oldDir, oldPath, newDir, newPath, flags));
}

extern "C" int rename(const char *oldPath, const char *newPath) noexcept
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    return counted(real(oldPath, newPath));
}
