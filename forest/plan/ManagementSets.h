#pragma once

// The management-set rules of a plan: the management-set grid (rows of
// management sets by column) and the forest-type grid that gives each forest
// type its column, the special conditions of management sets, the thinning
// rules by species and age, and the management-set code list with its
// silvicultural-measure rule and the built-in regeneration felling shares.
//
// A management set is looked up this way: the column of the stand's forest
// type (TLesTypPhsMN::CisloSloupeckuDleLT), the row whose number the
// matching species rule names (THospSoubPhsMN::radekDleCisRadku), then the
// nearest filled cell at or left of the column (THospSoubPhs::nejblizsiLevyHS).

#include "platform/core/elements/Reflection.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/plan/NavrhHS.h"

#include <array>

namespace pluvo {

inline constexpr int kGridColumns = 36;
inline constexpr int kThinningClasses = 19;

// The 36 cells of a row of the two grids, each published as a property of
// its own that reads and writes the cell unchanged.
template <typename Row> class GridCells {
public:
    // The cell of column 0..35 as stored.
    QString Sloupec(int column) const { return FSloupce[size_t(column)]; }
    void SetSloupec(int column, const QString &code) { FSloupce[size_t(column)] = code; }

    std::array<QString, kGridColumns> FSloupce;

protected:
    template <int N> QString cell() const { return FSloupce[N]; }
    template <int N> void setCell(const QString &code) { FSloupce[N] = code; }
    template <int... N>
    static void declareCells(PropertyTable<Row> &t, const char *const *names, std::integer_sequence<int, N...>)
    {
        (t.add(names[N], &GridCells::template cell<N>, &GridCells::template setCell<N>), ...);
    }
};

// One row of the management-set grid.
class THospSoubPhs : public TObecnyLesniPrvek, public GridCells<THospSoubPhs> {
    PLUVO_CLASS(THospSoubPhs, TObecnyLesniPrvek)
public:
    // The cell of the nearest filled column at or left of the column (the
    // cell as stored); empty when none down to column 0 is filled.
    QString nejblizsiLevyHS(int column) const;

    int FCisRad1 = 0;
};

class THospSoubPhsMN : public TypedSet<THospSoubPhs> {
    PLUVO_CLASS(THospSoubPhsMN, TLesniMnozina)
public:
    THospSoubPhsMN();
    // The index of the (last) row whose CisRad1 is the number; -1 when none.
    int radekDleCisRadku(int rowNumber) const;
};

// One row of the forest-type grid: the forest types of columns 0..35.
class TLesTypPhs : public TObecnyLesniPrvek, public GridCells<TLesTypPhs> {
    PLUVO_CLASS(TLesTypPhs, TObecnyLesniPrvek)
};

class TLesTypPhsMN : public TypedSet<TLesTypPhs> {
    PLUVO_CLASS(TLesTypPhsMN, TLesniMnozina)
public:
    TLesTypPhsMN();
    // The column of the forest type (blanks removed, upper case); retried as
    // the first two characters and the fourth, then as the first two; -1
    // when not found. The last match wins.
    int CisloSloupeckuDleLT(const QString &forestType) const;
};

// A special condition of a management set.
class TSpecPodHSPhs : public TObecnyLesniPrvek {
    PLUVO_CLASS(TSpecPodHSPhs, TObecnyLesniPrvek)
public:
    int FZastoupHS = 0;
    QString FMinZastoupHS;
    QString FUrciHS;
    QString FPodminHS;
};

class TSpecPodHSPhsMN : public TypedSet<TSpecPodHSPhs> {
    PLUVO_CLASS(TSpecPodHSPhsMN, TLesniMnozina)
public:
    TSpecPodHSPhsMN();
    // Some element's UrciHS is the text exactly.
    bool jeVUrciHS(const QString &managementSet) const;
};

// A thinning rule: species and the percentage at ages 10, 15 ... 100.
class TProbirkaPhs : public TObecnyLesniPrvek {
    PLUVO_CLASS(TProbirkaPhs, TObecnyLesniPrvek)
public:
    bool obsahujeDrevinu(const QString &species) const;
    // ProcTV1..19 by number, the number kept within 1..19.
    int GetProcTV(int n) const;
    void SetProcTV(int n, int percent) { FProcTV[size_t(std::clamp(n, 1, kThinningClasses) - 1)] = percent; }
    // Interpolated between the classes around the age.
    int ProcTVPodleVeku(int age) const;
    // Extrapolated from the class below (the older rule).
    int ProcTVPodleVekuPostaru(int age) const;

    QString FDrevina;
    QString FPodminka;
    // Podminka compiled, for the tending proposal.
    PrelozenaPodminka FPodminkaPrelozena;
    std::array<int, kThinningClasses> FProcTV{};

private:
    template <int N> int percent() const { return FProcTV[N]; }
    template <int N> void setPercent(int value) { FProcTV[N] = value; }
    template <int... N> static void declarePercents(PropertyTable<TProbirkaPhs> &table, std::integer_sequence<int, N...>);
};

class TProbirkaPhsMN : public TypedSet<TProbirkaPhs> {
    PLUVO_CLASS(TProbirkaPhsMN, TLesniMnozina)
public:
    TProbirkaPhsMN();
};

// One management-set code row.
class TCisHs : public TObecnyLesniPrvek {
    PLUVO_CLASS(TCisHs, TObecnyLesniPrvek)
public:
    // Start age of regeneration: (rotation - period div 2) div 10 x 10 + 1.
    int POC_OBNOVY() const;
    QString JdeDoSestavDTO() const { return FJdeDoSestavDTO; }
    // Blanks removed, upper case; "N" when it begins with N, else "A".
    void SetJdeDoSestavDTO(const QString &value);
    // The silvicultural measure for the age: "t" + the regeneration felling
    // share, "o", "v10" or "p1".
    QString zasahDlePHS(int age) const;

    QString FCISLO_HS;
    QString FNAZEV_HS;
    int FHOSP_ZP = 0;
    int FOBMYTI = 0;
    int FOBN_DOBA = 0;
    int FMZD = 0;
    int FPOC_PROR = 0;
    int FPOC_PROB = 0;
    int FPOC_MYTKLID = 0;
    QString FODVOZ_TEZ;
    QString FJdeDoSestavDTO = QStringLiteral("A");
    QString FPovolenaTezbaPod80DleObmyti = QStringLiteral("A");
};

class TCisHsMN : public TypedSet<TCisHs> {
    PLUVO_CLASS(TCisHsMN, TLesniMnozina)
public:
    TCisHsMN();
    // CISLO_HS of every row not going into the DTO reports, joined by ",".
    QString HScoNejdouDoSestavDTO() const;
};

// The share (percent) of the growing stock felled in the decade of the age
// by the regeneration felling table; 0 outside periods of 1 to 6 decades.
int RegenerationFellingPercent(int age, int rotation, int regenerationPeriod);
// The percentage of the stock left after the fellings of the decades before
// the age.
double RemainingStockPercent(int age, int rotation, int regenerationPeriod);
using forest::CodeWithoutLastDigit;
using forest::LastDigitOfCode;
using forest::ManagementSetFamily;
// An item of the list (blanks removed, split at ",") equals the value exactly.
bool CommaListContains(const QString &list, const QString &value);

} // namespace pluvo
