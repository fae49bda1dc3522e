#pragma once

// The program-wide table of required soil-improving and stabilising species
// by management set, forest types and vegetation zone, which the proposal
// rules consult. A plan may bring its own in MelDRVyhl.DB of its plan-level
// folder; without one, the marker "PRAZDNY" in the forest types of entry 1
// sends the rules to the table built into the program.

#include <QString>

#include <array>

namespace pluvo {

struct strlt_MZD {
    int oHS = 0;
    QString LT;
    QString hdr;
    int p = 0;
    QString Dr;
    int LVS = 0;
};

inline constexpr int kPocetMZD = 116;
// Entries 1 to 116 are [0] to [115].
std::array<strlt_MZD, kPocetMZD> &PozadovaneMZD();

// Loads MelDRVyhl.DB of the folder when it exists (the marker otherwise),
// opened for reading only. A table that cannot be read is never deleted:
// when it is of another layout and the person agrees to put it away, its
// files are renamed aside and the protocol says where (a run without a
// person answers "Ne"); a table that cannot be opened (locked, unreadable)
// and any table under `readOnly` (a statistics run) is one protocol line.
void NactiMelDRVyhlDBKdyzJe(const QString &folder, bool readOnly = false);

} // namespace pluvo
