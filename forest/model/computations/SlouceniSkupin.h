#pragma once

// Restructuring the stand level of a compartment: stand groups merged into
// the first of a slash-separated list, the stand "-" inserted before a
// given stand with the following designations shifted, and the description
// texts of an older plan format appended to the stands. A merge or an
// insert that fails half-way puts back what it changed before the error
// leaves.

#include "forest/model/levels/e_HierarchieMnoziny.h"

#include <array>

namespace pluvo {

class TDilec;

// One description record of an older plan: nine texts of up to 88
// characters; line 0 is the header with the compartment number at its 9th
// to 11th characters and the sub-compartment letter at its 12th (counted
// from 1), lines 1 to 8 the description.
class TOwPopisText : public TOwnerEntity {
    PLUVO_CLASS(TOwPopisText, TOwnerEntity)
public:
    // The number of the digits of the compartment field; 0 without digits.
    int ODD() const;
    // The sub-compartment letter; empty for a short header.
    QString PORDIL() const;

    std::array<QString, 9> SPopis;
};

class TOwPopisTextMN : public TypedSet<TOwPopisText> {
    PLUVO_CLASS(TOwPopisTextMN, TLesniMnozina)
public:
    TOwPopisTextMN();
};

// Merges the stand groups listed in `list` ("1a/2/3", designations in any
// normal form) into the first of them, in the first stand of the
// sub-compartment that has that group: the storeys of every other listed
// group that stand has join the first group, the emptied groups go to the
// deleted groups, and the first group's designation becomes its storeys'
// designations joined by "/". A list without "/" changes nothing; a group
// listed again as its own target is passed over.
void SlucSkupinyDleSeznamu(TDilec &subCompartment, const QString &list);

} // namespace pluvo
