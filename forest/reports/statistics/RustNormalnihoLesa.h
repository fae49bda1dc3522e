#pragma once

// Growth curves and the normal forest: the height a site-index curve gives at
// an age, the site index nearest to a measured height, and the share of an
// age class that a normal forest of a rotation and regeneration period still
// holds.

namespace pluvo {

// Height in metres of the growth curve of absolute site index `SI` (the
// height at age 100) at age `t` years; 0 for an age of 0 or less.
double VyskaDleBonity(int t, int SI);

// The even site index 16, 18, ..., 44 whose curve at `vek` is nearest to
// `vyska`; the smaller one on equal distances; 0 when no curve comes within
// 500 m.
int BonitniTridaZVysky(int vek, double vyska);

// Percentage of an age class of age `vek` still standing in a normal forest
// of rotation `obmyti` and regeneration period `obnovniDoba` (years): the
// product of what each earlier decade's felling percentage leaves; 100 for
// an age of 10 or less.
double ProcentoNormalniPlochy(int vek, int obmyti, int obnovniDoba);

} // namespace pluvo
