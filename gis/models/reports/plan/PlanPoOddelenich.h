#pragma once

// The road every parcel report of the plan takes: the plan data of a
// chosen Paradox source opened into a forest management unit (header and
// code lists), then read compartment by compartment, one compartment in
// memory at a time, each handed to the report's step.

#include <QString>

#include <functional>

namespace pluvo {

class TLesniCelek;
class TOddeleni;

// Where a report tells its progress and what it met; either may be empty.
struct PrubehSestavy {
    std::function<void(const QString &)> info; // the one-line field
    std::function<void(const QString &)> memo; // the window's memo

    void ukaz(const QString &text) const
    {
        if (info)
            info(text);
    }
    void radek(const QString &text) const
    {
        if (memo)
            memo(text);
    }
};

// Opens the Paradox source chosen in the folder chooser into the unit and
// makes it the unit's data form, with values carried with their colours.
// False after a message naming `sestava` when the chooser was left, or after
// the store's error when it cannot be read.
bool OtevriZdrojPlanu(TLesniCelek &celek, const QString &sestava);

// Reads every compartment of the unit's source into its compartment set,
// shows "nacteno odd " and its number and runs `krok` on it; the
// compartment is freed before the next one is read. False after a message
// when the store fails.
bool ProjdiOddeleniZdroje(TLesniCelek &celek, const PrubehSestavy &prubeh,
                          const std::function<void(TOddeleni &)> &krok);

// The memo line of a plan element that has no map stand group of its
// designation, or several: the place, the designation and why.
QString RadekBezProtejsku(const QString &odd, const QString &dil, const QString &por, const QString &oznaceni,
                          const QString &duvod);

// The integer of the digits of a text ("LS 12" reads 12); -1 without any.
int CisloZCislicTextu(const QString &text);

// Opens a report template as the current workbook (closing the others) and
// saves its scratch copy "zzz" into the results folder of `slozkaVysledku`.
// False, after the message, when the template cannot be opened.
bool OtevriSablonuSestavyParcel(const QString &sablona, const QString &slozkaVysledku);
// Saves the current workbook of a parcel report at `cil`; a failure is one
// message, "Nepodařilo se uložení do souboru ** ", the path and the cause
// in Czech. `dalsiMarne` (when given) tells whether a further workbook
// could not be saved into that folder either (read-only, its disk full).
bool UlozSestavuParcel(const QString &cil, bool *dalsiMarne = nullptr);

} // namespace pluvo
