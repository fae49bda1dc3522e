#pragma once

// The official forms of the recognised seed stands, written from the rows
// the unit's set of recognised stands holds (those of its last run,
// narrowed by any selector since). Each form is a workbook of its own from
// its template: one line per row, inserted before the template's end cell
// and written at fixed column offsets from the cell "Zacatek"; the header
// cells are filled from the unit's flat view built for the set, and the
// region chosen last goes into the cell "kraj" where the form has it.
//
// A form that cannot be made (a missing template, a named cell it lacks, a
// save that fails) is a protocol line naming it; the next form is still
// made.

#include <QString>
#include <QStringList>

namespace pluvo {

class TLesniCelek;

// The forms of the decree 29/2004: "posudek", "uznani_identif",
// "uznani_selekt", "posudek_vurin".
QStringList VystupDoExceluProUznanePorosty_29_2004sb(TLesniCelek &celek, const QString &slozkaProgramu = {});
// The lists of 2014: "UznPor23", "UznPor25", "UznPor27b".
QStringList VystupDoExceluProUznanePorosty_29_2004sbPlZn2014(TLesniCelek &celek,
                                                             const QString &slozkaProgramu = {});
// The forms of the decree 44/2010: "posudek10", "uznani_identif10".
QStringList VystupDoExceluProUznanePorosty_44_2010sb(TLesniCelek &celek, const QString &slozkaProgramu = {});

} // namespace pluvo
