#pragma once

// Values of the areal elements, storeys and species rows that come from
// the code lists and the plan's tables: the check of the nature-protection
// codes against their code lists, the prevailing forest type (PLT) and the
// target management set derived from the forest type, the walks of a stand
// that fill the nature protection from the category and status attribute
// tables, the cleaning proposal by the plan's PHS tables and the computed
// tending-felling percentage of a species row.
//
// Two services sit above this library or beside it and are installed at
// start-up: the intervention of a management set by the plan's PHS tables
// (the plan-level code lists install it) and the element operations over
// the per-stand attribute tables. Without them the walks and the proposal
// do nothing beyond what is said below.

#include <QString>

#include <functional>
#include <vector>

namespace pluvo {

class TEtaz;
class TDrevina;
class TLesniPlosnyPrvek;
class TOwnerEntity;
class TPorost;
class TPorostniSkupina;

// The areal elements of a stand in the order stand groups, non-stocked
// land, other land, other areal rows; the kinds chosen by the flags.
struct DruhyPlosnychPrvku {
    bool skupiny = true;
    bool bezlesi = true;
    bool jinePozemky = true;
    bool ostatni = true;
};
std::vector<TLesniPlosnyPrvek *> PlosnePrvkyPorostu(const TPorost &stand, DruhyPlosnychPrvku druhy = {});

// ---- nature protection codes against their code lists
// The name of a code in the code list of its kind (key "Kod", text
// "POPIS"); a failed lookup answers a text beginning with "*".
QString NazevOchrPrir(const TLesniPlosnyPrvek &element, const char *kind, const QString &code);
// Every code missing from its code list, each as two blanks, the label,
// "=", the code and " ,kod není v poradku."; empty when all are known.
QString ChybaVOchrPrir(const TLesniPlosnyPrvek &element);

// ---- forest type derivations
// The text answered without code lists.
inline const QString kNeniCisel = QStringLiteral("není čísel");
QString GetPLTdleLT_z_tabulky(const TLesniPlosnyPrvek &element);
// The same, with the third character made "-" when the PLT is missing from
// the PLT code list.
QString GetPLTdleLT_z_tabulkyAbyVyhovelMursaki(const TLesniPlosnyPrvek &element);
// The same derived from LT_XML.
QString GetPLTdleLT_z_tabulkyAbyVyhovelMursaki_xml(const TLesniPlosnyPrvek &element);
// The target management set of LT and LVS; -11 without code lists.
int GetCIL_HSdleLT_z_tabulky(const TLesniPlosnyPrvek &element);
// The stored PLT ("***" reads "0"); an empty or "0" PLT is derived.
QString PLT_XML(const TLesniPlosnyPrvek &element);
// Fill PLT or CIL_HS of every stand group, non-stocked land and other land
// of the stand from their forest types.
void DoplnPLTzLT(TPorost &stand);
void DoplnPLTzLTAbyVyhovelMursaki(TPorost &stand);
void DoplnCIL_HSzLT(TPorost &stand);

// ---- nature protection from the attribute tables
// The plan setting: fill categories, statuses and protection from the
// separate tables (the store that reads the plan settings sets it; on at
// start, as its default "ANO").
extern bool DoplnovatKtgZvlOchrZeSamostTabulek;
// The element operations over the per-stand attribute tables.
class OchranaPrirodyZTabulek {
public:
    virtual ~OchranaPrirodyZTabulek() = default;
    virtual void DoplnOchrPrirText(TLesniPlosnyPrvek &element) = 0;
    virtual void DoplnOchrPrirDleKategPor(TLesniPlosnyPrvek &element, bool ask) = 0;
    virtual void DoplnPoznamkuDleKategPor(TLesniPlosnyPrvek &element) = 0;
    virtual void DoplnZVLDlePorText(TPorost &stand, bool ask) = 0;
    virtual void DoplnKTGDlePorText(TPorost &stand, bool ask) = 0;
};
// Installs the operations (none: the walks below visit nothing).
void NastavOchranuPrirodyZTabulek(OchranaPrirodyZTabulek *operations);
void DoplnOchrPrirText(TPorost &stand);
void DoplnOchrPrir(TPorost &stand);
void DoplnOchrPrirJenBzlJineOst(TPorost &stand);
void VynulujOchrprir(TPorost &stand);
void DoplnPoznamkuDleKategPor(TPorost &stand);

// ---- the plan's PHS tables
// The intervention of a management set at an age, by the plan-level code
// lists reached as `ciselPluvo`.
using ZasahDlePHSFn = std::function<QString(TOwnerEntity *ciselPluvo, const QString &managementSet, int age)>;
void NastavZasahDlePHS(ZasahDlePHSFn fn);
// The storey's intervention by the PHS tables for its HS and VEK; "neni
// CiselPluvo" when the storey reaches no plan code lists.
QString zasahDlePHS(TEtaz &storey);
// The cleaning proposal when the PHS tables propose a cleaning ("p1").
void navrhniProrezavkuDlePHS1(TEtaz &storey);

// ---- tending felling of a species row
// The proposed tending percentage from the species table.
int SpocteneN_ProcentoTV(const TDrevina &row);
// The mean diameter of the tending felling at the computed percentage.
int PrumerTloustTVzeSpoctenehoProcentaTV(const TDrevina &row);

// ---- the area of a stand group written with its storeys brought in line
// The adjustment of the storeys to a new group area; installed by the
// storey-area computations, none at start.
using UpravaEtaziDlePlochyFn = std::function<void(TPorostniSkupina &group)>;
void NastavUpravuEtaziDlePlochy(UpravaEtaziDlePlochyFn fn);
// Ignored at 0.001 ha or less; else the old area is kept as StaraPlocha,
// the area set and the storeys brought in line.
void SetPSK_P_QOB(TPorostniSkupina &group, double area);

} // namespace pluvo
