#pragma once

// The national-park species-composition rules of a plan: per forest-type
// group, management code and forest types, the main species with their
// target shares and the admixed species allowed; the choice of the rule that
// fits a stand and the bookkeeping of which main species reach 75 % and 50 %
// of their target share.

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <array>

namespace pluvo {

class TMujTFDQueryTTable;

// One rule (values in fields named after the columns of its table; nothing
// published).
class TZiduvRSH : public TObecnyLesniPrvek {
    PLUVO_CLASS(TZiduvRSH, TObecnyLesniPrvek)
public:
    // Records a main species found with that share: the flags of each main
    // species of that code whose share reaches more than 0.749 and 0.499 of
    // its target share.
    void ZaradDoHL_DR(const QString &species, double share);
    // The code (blanks removed) is one of the admixed species.
    bool JeV_DR(const QString &species) const;
    // Every main species that is set has its flag; true without any.
    bool VsechnyHlDrBylyPritomny75() const;
    bool VsechnyHlDrBylyPritomny50() const;
    void VynulujJePritomnaVeSK();
    // The target share of the (last) main species of the code; 0 when none.
    int ZASTdleHl_DR(const QString &species) const;
    int SumZASTHl_DR() const;

    int TVL = 0;
    std::array<QString, 10> SLT_LT;
    std::array<int, 3> MNG{};
    std::array<QString, 4> HL_DR;
    std::array<int, 4> ZAST_DR{};
    std::array<QString, 7> V_DR;
    std::array<bool, 4> Pritomna75{};
    std::array<bool, 4> Pritomna50{};

private:
    bool allPresent(const std::array<bool, 4> &flags) const;
};

class TZiduvRSHMN : public TypedSet<TZiduvRSH> {
    PLUVO_CLASS(TZiduvRSHMN, TLesniMnozina)
public:
    TZiduvRSHMN();
    // Appends one rule per record of the table, in table order, and closes it.
    void Nactise(TMujTFDQueryTTable *table);
    // The last rule of the forest-type group whose management codes admit the
    // code (all 0: any) and that has a forest type beginning with the key
    // (the type when shorter than 3 characters, else its first two).
    TZiduvRSH *NajdiVhodnyRadek(int tvl, const QString &forestType, int managementCode) const;
};

} // namespace pluvo
