#pragma once

// Two services of the stand groups that work from the plan's lists: the
// class of a national-park stand group by how well its species
// composition meets the park's rule, written as the first place of the
// group's mark into its note text; and the owner transformations of a
// compartment handed to its sub-compartments and stamped on the stand
// groups of the stands they name.

#include <QString>

namespace pluvo {

class TOddeleni;
class TPorostniSkupina;
class TTransforDleMajiteleMN;
class TZiduvRSH;

// The class of the group by the rule: "4" as soon as a species of genetic
// class "D" is met, "1" when every main species reaches 75 % of its target
// share and an allowed admixture is present, "2" when every main species
// reaches 50 %, else "3". A group without any species area reads all
// shares as 0.
QString PrvniMistoPSKDleRadkuZiduvRSH(TPorostniSkupina &group, TZiduvRSH &rule);
// The same by the rule of the plan that fits the group's target set,
// forest type and management code; "0" (and a protocol line) without one.
QString PrvniMistoPSKDleZiduvRSH(TPorostniSkupina &group);
// Writes the class into the group's note as "ZnakPSKDleZiduv=<class>;",
// in place of an earlier entry.
void PrvniMistoPSKDleZiduvDoPozn(TPorostniSkupina &group);
// The note text with the entry of the class put in.
QString NotaSeZnakemDleZiduv(const QString &note, const QString &mark);

// Owner transformations are distributed while this is on (on at start).
extern bool OwnerTransformationsOn;
// Hands the rows of the compartment to its sub-compartments and stamps
// the owner code and kind of each on every stand group of its stand. A row
// naming a missing sub-compartment stops it and sets chybaVTransformaci;
// a row without a stand or naming a missing one is a protocol line. The
// rows stay in the list (they are the plan's); nothing of the list is
// freed.
void RozdelTransforDleMajiteleDoDilcu(TOddeleni &compartment, TTransforDleMajiteleMN *rows);

} // namespace pluvo
