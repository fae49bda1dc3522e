#pragma once

// Journal steps of the corrections that change more than one stored value
// at a time: rows added to a set through the set's own text setters, rows
// taken out to the deleted set, and the nature-protection values of a
// stand's areal elements written by an operation of the model. Each step
// is undone with the run and reports what it changed.

#include "forest/model/corrections/ZurnalOprav.h"

#include <functional>
#include <vector>

namespace pluvo {

class TLesniMnozina;
class TPorost;
struct OperaceOddeleni;

// Runs `apply`, which may add rows to the set and reorder it. Undone by
// freeing the rows it added and putting the earlier rows back in their
// order. The owner is marked edited when the set changed.
void ZmenaMnoziny(ZurnalOprav &z, TObecnyLesniPrvek &owner, TLesniMnozina &set, const std::function<void()> &apply);

// Every row of the set (in reverse order, so that positions hold) moves
// to the deleted set, or is freed once the run stands when it never had a
// row in the store.
void VsechnyDoSmazanych(ZurnalOprav &z, TObecnyLesniPrvek &owner, TLesniMnozina &set,
                        const std::function<TLesniMnozina *()> &deleted);

// Whether a "/"-separated text of rows lists none (no set is made for it).
bool BezRadku(const QString &text);
// The rows listed by the text ("/"-separated) that the set lacks are added
// through the set's text setters, each piece once, after the kept rows;
// with `sort` the set is then ordered by the property. One protocol line
// names the rows before and after.
void PridejChybejiciRadky(ZurnalOprav &z, TObecnyLesniPrvek &owner, TLesniMnozina &set, const char *property,
                          const QString &text, bool sort);

// The stand's category or special-status rows made those the text lists
// ("/"-separated): the old rows to the deleted set, the listed ones added.
// Rows that list the same already stay as they are, so that a store has
// nothing to rewrite.
void NahradKategorie(ZurnalOprav &z, TPorost &stand, const QString &text);
void NahradZvlStatuty(ZurnalOprav &z, TPorost &stand, const QString &text);

// The rows of a set joined by "/" by one property, as the protocol shows
// them.
QString RadkyMnoziny(const TLesniMnozina *set, const char *property);

// Runs an operation of the model on the stand that writes the nature
// protection (codes, code sets, zone letter) of its areal elements and the
// notes of the stand and of its areal elements. The values before are
// kept, so that a failed run puts them back; every element whose values
// changed is marked edited and each changed value is a protocol line.
void OchranaPorostuOperaci(ZurnalOprav &z, TPorost &stand, const std::function<void(TPorost &)> &operation);

// The themes of fill-ins from tables and colour marks; each enters its
// members into the table of operations.
void PridejOchranuAKategorie(std::vector<OperaceOddeleni> &tabulka);
void PridejStanovisteAUrady(std::vector<OperaceOddeleni> &tabulka);
void PridejBarvy(std::vector<OperaceOddeleni> &tabulka);
void PridejHospodarskeSouboryPlanu(std::vector<OperaceOddeleni> &tabulka);

} // namespace pluvo
