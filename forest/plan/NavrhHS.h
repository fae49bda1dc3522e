#pragma once

// The proposals of a storey by the plan's PHS tables: the management set
// its species (or, on bare land, its afforestation) vote for, by the
// current method (species rules matched with the stand's categories,
// special statuses and protected areas at once) and by the old one (one
// category text at a time), the shares of the species a rule lists, and the
// tending felling from the thinning rules. The model reads them as
// published values of the storey through the operations installed here.
//
// A rule's special condition is compiled once per rule of the plan's list
// and, within one proposal, evaluated at most once per storey: it reads
// the storey's chain, which a proposal does not change.

#include <QString>

#include <memory>

namespace pluvo {

class TCiselPluvo;
class TCondition;
class TEtaz;

// Plan settings of the proposal (the stores set them from the plan's
// settings): the old method (on at start), the stand's categories sorted
// first (off), the variant that puts spruce back for fir and Douglas fir
// and classes the sets by their last digit (off).
extern bool PocitatHSdleVOROvePostaru;
extern bool triditKategoriePredHSdleVOROVE;
extern bool DlePravalekaASluvarinaUpozadovaniSmrku;

// A condition text compiled on first use and again after the text
// changed; none for a blank text, or for one that does not compile (its
// error goes to the protocol once).
class PrelozenaPodminka {
public:
    TCondition *get(const QString &text) const;

private:
    mutable std::shared_ptr<TCondition> m_condition;
    mutable QString m_text;
    mutable bool m_compiled = false;
};

// The management set of one species by one category text (the old
// method's lookup): the column of the forest type, the row of the last
// species rule that lists the category and the species (and whose
// condition holds), the nearest set at or left of the column. A missing
// table is a protocol line once per run with an empty message; the other
// failures come back in `message`, the set empty ("9999" for a set found
// empty or longer than 10 characters, with its message).
struct VysledekHS {
    QString hs;
    QString message;
    int minProcento = 0;
};
VysledekHS HospSoubDlePhs(const TCiselPluvo &plan, TEtaz &storey, bool supporting, const QString &species,
                          const QString &category, const QString &forestType);

// The same search alone: the rule's row number, -1 when none applies; its
// minimum percentage into `minProcento`.
int NajdiRadekDrKtgPhs(const TCiselPluvo &plan, TEtaz &storey, bool supporting, const QString &species,
                       const QString &category, int &minProcento);

// The proposals installed into the model.
void InstallStoreyProposals();

} // namespace pluvo
