#pragma once

// Ends the process just after its n-th rename or link: the last step of a
// file copy (Qt writes a copy unnamed or under a temporary name, then links
// or renames it) and every step of a swap of folders is one, so a run ended
// there is a run killed between two of those steps. The test executable
// defines the C library's rename and link functions (KilledAtRename.cpp),
// and the Qt library calls them there.

namespace pluvo::transfertest {

// Counts this process's renames and links from now on; the one numbered
// `kill` (from 1) ends the process with status 77 once it is made. 0 ends
// none.
void killAtRename(int kill);
// The renames and links made since killAtRename().
int renamesMade();

} // namespace pluvo::transfertest
