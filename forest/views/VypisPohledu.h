#pragma once

// The flat view of one stand written out: the unit's chain put on a stand
// given by its designation, every readable column with its kind and value,
// and the default query catalogue with the kinds of its columns. The
// script tool TVypisPlochehoPohledu and the program's --flat-view option
// print these lines.

#include <QString>
#include <QStringList>

namespace pluvo {

class TLesniCelek;
class TLHCPrezCele;

// Puts the unit's chain on the stand of a designation such as "1A1" (the
// compartment number, the sub-compartment and the stand), its first stand
// group, storey and species row current; false with the reason in Czech
// when the unit has no such stand.
bool NastavRetezecNaPorost(TLesniCelek &unit, const QString &oznaceni, QString &chyba);

// "name<TAB>kind<TAB>value" for every readable column of the view.
QStringList VypisSloupcu(const TLHCPrezCele &view);

// "level<TAB>column<TAB>kind<TAB>width<TAB>exported" for every row of the
// default query catalogue.
QStringList VypisKatalogu();

// Opens the unit of a source folder, puts the chain on the stand and gives
// the columns, a blank line and the catalogue; false with the reason in
// Czech when the folder holds no plan, the plan no such stand, or a table
// cannot be read. The code lists are taken from the program's folder, or
// from the folder given.
bool VypisPlochehoPohledu(const QString &slozka, const QString &oznaceni, QStringList &radky, QString &chyba,
                          const QString &programovyAdresar = QString());

} // namespace pluvo
