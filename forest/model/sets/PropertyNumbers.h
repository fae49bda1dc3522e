#pragma once

// Numbers read by property name without making their texts. Totals over a
// subtree and sums over a set read a number from every element; the number
// a whole-number or real property's text reads as is the value itself, so
// the text is made and read back only where it could differ.

#include <QString>

namespace pluvo {

class TElement;
struct PropInfo;

// The number the property's published text reads as, taken from the value:
// a whole number, or a finite real (its text is the shortest that reads
// back exactly). False for the other kinds, for a getter that raised and
// for a value that is not finite: the caller reads the text then, which
// answers as it always did (an error text, a name, "NAN").
bool PropertyNumberWithoutText(const TElement *e, const PropInfo &p, double &value);

// The same name as a text kept for the thread's run. Properties are found
// again by the address of their name's characters, so a name made afresh
// for each walk (from a literal) is looked up through the kept copy.
QString KeptPropertyName(const QString &name);

} // namespace pluvo
