#pragma once

// Two fixed tables of site classification that the plan's statistics sum
// by: the forest types and forest-type groups with their ecological series
// (227 entries, series by series), and the target management sets with
// their names (52 entries). The tables are part of the program, not of a
// plan: every plan is summed by the same lists.

#include <QString>

#include <vector>

namespace pluvo::forest {

struct LesniTypRady {
    QString kod;  // forest type ("5S", "0K9") or forest-type group ("5S")
    QString rada; // its ecological series ("ŽIVNÁ")
};

// The forest types in table order.
const std::vector<LesniTypRady> &TabulkaLesnichTypu();

// The ecological series of a code not looked up in the table itself: the
// series of the last two-character entry whose second character is the
// code's second character; empty for a code shorter than 2 characters or a
// letter no entry has.
QString EkolRadaDleKodu(const QString &kod);

struct CilovyHS {
    QString kod;   // "00", "01", "45"
    QString nazev; // "Živná stanoviště středních poloh"
};

// The target management sets in table order.
const std::vector<CilovyHS> &TabulkaCilovychHS();

// The name of the last target management set whose code, read by its
// digits, is the number; empty when none is.
QString NazevCilovehoHS(int cislo);

} // namespace pluvo::forest
