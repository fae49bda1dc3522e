#pragma once

// The statistics run of a management unit and the summary tables written
// from it: every compartment of the unit's store goes, one at a time,
// through the unit's statistic sets in a fixed order; the gated sets are
// then written as Paradox (".db") or dBASE (".dbf") tables into the folder
// "vypocty" of the source.

#include <QString>
#include <QStringList>

#include <functional>

namespace pluvo {

class TLesniCelek;
class TStatistickaMnozina;

// The set of a statistic slot by its published name (letter case aside),
// made on first read; none for an unknown slot and for a slot whose class
// this program does not have yet (without a message).
TStatistickaMnozina *StatistickaSadaCelku(TLesniCelek &unit, const QString &slot);

// Frees every statistic set of the unit: the next read makes it empty, with
// its gate off.
void smazVypocty(TLesniCelek &unit);

// Feeds every compartment of the unit's store into its statistic sets,
// which start empty (their gates kept). Slots whose sets this program does
// not have yet are named in one protocol line. False after a Czech error
// (a store that cannot be read, a compartment that cannot be loaded, a run
// already going on over the source): the sets then hold nothing usable and
// no table may be written from them.
bool ProvedVypocty(TLesniCelek &unit);

// Completes the target species of the target-management-set set from the
// plan folder's cilHSDrev.db when that set's gate is on; a table that
// cannot be read or made is one protocol line naming it. The run ends with
// it.
void DopocitejCilHSDreviny(TLesniCelek &unit);

// What a writing of the summary tables did.
struct UlozeneVypocty {
    QStringList soubory; // the files written, in the order of writing
    QStringList chyby;   // one Czech line per table that could not be written
    bool odmitnuto = false; // refused as a whole (a run going on, no store)
};

// Writes the table of every gated set into ZdrojNazev + "/vypocty": all
// tables for a generation-98 Paradox store (".db") and for an SQLite store
// (".dbf"), the older ones only for a generation-97 store (the others named
// in one protocol line). Each table is written beside its file and renamed
// over it; a table that fails keeps its old file, is named in a Czech
// message with the reason, and the others are still written.
UlozeneVypocty UlozVypocty(TLesniCelek &unit);

// The results folder of the unit's source.
QString SlozkaVypoctu(TLesniCelek &unit);

// The names of the statistic slots in the order the run visits them.
QStringList SlotyVypoctu();

} // namespace pluvo

namespace pluvo {

class TOddeleni;

// The walk of the reports that read the plan data themselves: binds the
// unit's store and hands every compartment to `zpracuj` while the unit
// holds it (one at a time; none is held afterwards). The reports only
// read, so a compartment comes without the record a later save compares
// with. False after a Czech error shown: a store that cannot be bound, a
// compartment that cannot be read.
bool ProjdiOddeleniZdroje(TLesniCelek &unit, const std::function<void(TOddeleni &)> &zpracuj);

// Binds the unit's store of the detected kind (its folder is the reports'
// folder from then on). False after a Czech error shown.
bool NavazZdrojCelku(TLesniCelek &unit);

} // namespace pluvo
