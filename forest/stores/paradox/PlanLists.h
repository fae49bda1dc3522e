#pragma once

// The plan-level code lists of a generation-98 store, kept in the PHS
// folder: forest managers (OLH), management-set codes (TAB_HS), the three
// organisation levels, cadastral areas, properties and thinning rules.
// Read into plain lists and written back table by table.

#include <QString>

#include <array>
#include <vector>

namespace pluvo {

class TOvr98;

struct TOLH {
    QString KOD, JMENO, OKR_URAD, CIS_LIC;
};
struct TCisHs {
    QString CISLO_HS, NAZEV_HS;
    int OBMYTI = 0, OBN_DOBA = 0, POD_MEL_DR = 0;
    QString ODVOZ_TEZ, SEST_DTO;
};
struct TOrgUr {
    int Kod = 0;
    QString Popis;
};
struct TKodPopis {
    QString Kod, Popis;
};
struct Tmajetky {
    QString MAJ_KOD_C, MAJ_DRUH_C, MAJ_NAZ_C;
};
struct TProbirkaPhs {
    QString Drevina, Podminka;
    std::array<int, 19> ProcTV{};
};

// A contractually protected area's code.
struct TCisSCHU {
    int SCHU_KOD = 0;
    QString SCHU_NAZEV, Nazev, SCHU_SML, SCHU_POPIS; // Nazev: "code - name"
};

struct PlanLists {
    std::vector<TOLH> OLHMN;
    std::vector<TCisHs> cisHsMN;
    std::vector<TOrgUr> OrgUr1MN, OrgUr2MN, OrgUr3MN;
    std::vector<TKodPopis> KatastryMN;
    std::vector<Tmajetky> majetkyMN;
    std::vector<TProbirkaPhs> ProbirkaPhsMN;
    std::vector<TCisSCHU> CisSCHUMN;
};

// Reads the lists: managers and management sets only into empty lists, the
// organisation levels appended, ORGUR3.DB and Probir.DB when they exist.
void NactiCiselPluvo_DB98(PlanLists &lists, TOvr98 &ovr);
// Empties and refills TAB_HS, ORGUR1-3, KATASTRY, OLH and MAJETKY. The
// managers' codes go to ICO_RC and their position becomes KOD; an owner
// code already stored is written once.
void UlozCiselPluvo_DB98(PlanLists &lists, TOvr98 &ovr);
// The names of the cadastral areas from the program's list
// KatasCel.DB in the data module's code-list folder: each
// area's Popis becomes the name of its code there, "Není v seznamu." for a
// code the list lacks.
void NactiKatastryZKatasCel(PlanLists &lists, const TOvr98 &ovr);

} // namespace pluvo
