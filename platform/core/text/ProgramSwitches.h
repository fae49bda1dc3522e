#pragma once

// Program-wide settings that the options element shows as its own values:
// the folder of the symbology files, the raster switch of the renderer
// tables, the table-engine switches and the code page of TopoL texts. The
// options write them when they are read at start-up; the layers that use
// them read them here. Used on the main thread.

#include <QString>

namespace pluvo {

// The folder of the symbology files (styles, fonts, symbols, hatches),
// without a trailing "\". Before the options are read it holds the fixed
// default below.
inline constexpr char kDefaultServiceFolder[] = "C:\\PLUVO\\Service";
QString ServiceFolder();
void SetServiceFolder(const QString &folder);

// Whether the renderer tables include the raster renderer (on at start).
bool RasterSwitch();
void SetRasterSwitch(bool on);
// Transliteration of text fields written to dBASE tables.
bool BDETransLiterateSwitch();
void SetBDETransLiterateSwitch(bool on);
// dBASE tables through the engine-free component.
bool NoBDESwitch();
void SetNoBDESwitch(bool on);
// Shapefile import makes TopoL element classes.
bool SHPAsTopolSwitch();
void SetSHPAsTopolSwitch(bool on);

// The program-wide code page of TopoL text files, as the ordinal of
// cpIBM, cpLatin2, cpKamenickych, cpWindows; cpLatin2 (1) at start.
int ProgramCodePage();
void SetProgramCodePage(int ordinal);

// Everything back to its start value (tests).
void ResetProgramSwitches();

} // namespace pluvo
