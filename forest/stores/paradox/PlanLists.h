#pragma once

// The plan-level code lists of a generation-98 store, kept in the PHS
// folder: forest managers (OLH), management-set codes (TAB_HS), the three
// organisation levels, cadastral areas, properties, thinning rules and the
// national-park rules (ZiduvRSH). They are read into the plan's container of
// code lists (TCiselPluvo) and written back from it table by table.

#include <QString>

namespace pluvo {

class TOvr98;
class TCiselPluvo;
class TCisSCHUMN;

// Reads the lists: managers and management sets only into empty lists (a
// missing list is made and owned by the container), the organisation levels
// appended, ORGUR3.DB, Probir.DB and ZiduvRSH.DB when they exist. The MZD
// rows of the container are split into one row per species and forest type,
// and the row of areas outside any contractual protection is added once.
void NactiCiselPluvo_DB98(TCiselPluvo &pluvo, TOvr98 &ovr);
// Areas outside any contractual protection have a row of their own: adds
// "Není SCHU" with code 0 when the list has no row of code 0.
void DoplnNeniSCHU(TCisSCHUMN &list);
// Empties and refills TAB_HS, ORGUR1-3, KATASTRY, OLH and MAJETKY. The
// managers' codes go to ICO_RC and their position becomes KOD; an owner
// code already stored is written once.
void UlozCiselPluvo_DB98(TCiselPluvo &pluvo, TOvr98 &ovr);
// The names of the cadastral areas from the program's list
// KatasCel.DB in the data module's code-list folder: each
// area's Popis becomes the name of its code there, "Není v seznamu." for a
// code the list lacks.
void NactiKatastryZKatasCel(TCiselPluvo &pluvo, const TOvr98 &ovr);

} // namespace pluvo
