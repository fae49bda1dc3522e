/*
 * Keeps the program-wide settings in one object that switches() hands out by reference; the
 * getters return its current values, and the setters overwrite one field without checking it, so a
 * change shows at the next read.
 */
#include "platform/core/text/ProgramSwitches.h"

namespace pluvo {

namespace {

// The initializers here are the start values, and ResetProgramSwitches assigns a fresh object to
// return to them.
struct Switches {
    QString serviceFolder = QString::fromLatin1(kDefaultServiceFolder);
    bool raster = true;
    bool bdeTransLiterate = false;
    bool noBde = false;
    bool shpAsTopol = false;
    int codePage = 1;
};

// Built at the first call, so start-up order does not matter.
Switches &switches()
{
    static Switches s;
    return s;
}

} // namespace

QString ServiceFolder() { return switches().serviceFolder; }
void SetServiceFolder(const QString &folder) { switches().serviceFolder = folder; }
bool RasterSwitch() { return switches().raster; }
void SetRasterSwitch(bool on) { switches().raster = on; }
bool BDETransLiterateSwitch() { return switches().bdeTransLiterate; }
void SetBDETransLiterateSwitch(bool on) { switches().bdeTransLiterate = on; }
bool NoBDESwitch() { return switches().noBde; }
void SetNoBDESwitch(bool on) { switches().noBde = on; }
bool SHPAsTopolSwitch() { return switches().shpAsTopol; }
void SetSHPAsTopolSwitch(bool on) { switches().shpAsTopol = on; }
int ProgramCodePage() { return switches().codePage; }
void SetProgramCodePage(int ordinal) { switches().codePage = ordinal; }
void ResetProgramSwitches() { switches() = Switches{}; }

} // namespace pluvo
