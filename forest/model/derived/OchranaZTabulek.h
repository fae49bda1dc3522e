#pragma once

// The nature protection, forest categories and special statuses of the
// areal elements and stands filled in from the per-source attribute tables
// the code-list facade hands out (TB_PorPO ... TB_PorNPR, TB_PorKtg,
// TB_PorZvl, the older combined TB_PorKtg1).
//
// A row of an attribute table belongs to one place: an areal element of a
// stand (compartment, sub-compartment, stand and element key), a stand, a
// sub-compartment, a compartment, or the whole unit (compartment 0). An
// element takes its values from the most specific place that has rows; with
// CelOddZahrn on, the multi-value codes and the texts are collected from
// every place. A table the facade does not hand out counts as one without
// rows.

#include "forest/model/derived/HodnotyZTabulek.h"

#include <QString>

namespace pluvo {

class TLesniPlosnyPrvek;
class TPorost;

// Collect multi-value codes, categories, statuses and texts from all places
// (the plan setting "CelOddZahrn", off at start).
extern bool CelOddZahrn;
// The "Ano všem" answer of the combined table's question: once given, every
// later recomputed protection is kept without asking while the program runs.
extern bool OchrPrirAnoVsem;
// How many times an attribute table's rows were read. A table is read once
// and its rows kept, gathered by place, until its data set changes; the
// count shows how often that happened.
extern quint64 AttributeTableReads;

// The key of an areal element in the tables: a stand group's PSK without
// blanks, the number of non-stocked land, other land and other rows; empty
// for any other element.
QString KlicPrvkuVTabulkach(const TLesniPlosnyPrvek &element);

// ---- single codes, codes with their zone, multi-value codes
void DoplnPODlePor(TLesniPlosnyPrvek &element);
void DoplnPPDlePor(TLesniPlosnyPrvek &element);
void DoplnPRDlePor(TLesniPlosnyPrvek &element);
void DoplnSCHUDlePor(TLesniPlosnyPrvek &element);
void DoplnCHKODlePor(TLesniPlosnyPrvek &element);
void DoplnNPDlePor(TLesniPlosnyPrvek &element);
void DoplnEVLDlePor(TLesniPlosnyPrvek &element, bool allLevels);
void DoplnNPPDlePor(TLesniPlosnyPrvek &element, bool allLevels);
void DoplnNPRDlePor(TLesniPlosnyPrvek &element, bool allLevels);

// ---- the whole protection of an element
// From the nine separate tables, or from the combined table, by the switch
// DoplnovatKtgZvlOchrZeSamostTabulek.
void DoplnOchrPrirDleKategPor(TLesniPlosnyPrvek &element, bool ask);
void DoplnOchrPrirDleKategPor2(TLesniPlosnyPrvek &element);
// The combined table; a changed non-empty protection is offered to the
// person when `ask` is on.
void DoplnOchrPrirDleKategPor1(TLesniPlosnyPrvek &element, bool ask);

// ---- texts
// The tables' texts appended to the stand's description and the stand
// group's note.
void DoplnOchrPrirTextPrvku(TLesniPlosnyPrvek &element);
// The separate tables' texts, or the combined table's notes.
void DoplnPoznamkuDleKategPorPrvku(TLesniPlosnyPrvek &element);
void DoplnPoznamkuDleKategPor1(TLesniPlosnyPrvek &element);

// ---- categories and statuses of a stand
// The categories ("10" when none) or statuses of the stand from its
// tables, joined by "/".
QString KTGDlePor(const TPorost &stand, bool allLevels);
QString ZVLDlePor(const TPorost &stand, bool allLevels);
// The stand's category or status rows joined by "/", and their
// replacement by one row per "/"-separated piece.
QString KategorieVcetnePrekryvu(const TPorost &stand);
QString ZvlStVcetnePrekryvu(const TPorost &stand);
void NovaKategorieVcetnePrekryvu(TPorost &stand, const QString &text);
void NovaZvlStVcetnePrekryvu(TPorost &stand, const QString &text);
// The stand's rows replaced by the tables' when they differ (collected
// from every place with CelOddZahrn on).
void DoplnKTGDlePor(TPorost &stand);
void DoplnZVLDlePor(TPorost &stand);
// The tables' category and status texts appended to POR_TEXT.
void DoplnKTGDlePorText(TPorost &stand);
void DoplnZVLDlePorText(TPorost &stand);

// ---- writing the element values back into the tables
// Whether every stand group (and, unless `groupsOnly`, every non-stocked
// land, other land and other row) of the stand reads the same text of the
// property; the text of the last element read (the common one when they
// agree), or "prvni hodnPole" when nothing was read.
bool vPoliVsudeStejnaHodnota(const TPorost &stand, const QString &property, bool groupsOnly, QString &value);
// The element's own protection rows, for every kind whose value differs
// among the stand's areal elements.
void doplnDoTabulek_OchrPrir(TLesniPlosnyPrvek &element);
// One row of the whole stand for every kind whose value is the same in all
// its areal elements.
void doplnDoTabulekOchrPrirKdyzJsouVCelemPorostu(TPorost &stand);
// The stand's category rows (except "10") and special-status rows.
void doplnDoTabulekKtg_ZvlSt(TPorost &stand);
// All of the above for the stand and each of its areal elements.
void doplnDoTabulekKtg_ZvlSt_OchrPrir(TPorost &stand);

// The operations above as the walks of a stand call them; installed when
// the forest model's classes are registered.
OchranaPrirodyZTabulek &OchranaPrirodyZTabulekFacady();

} // namespace pluvo
