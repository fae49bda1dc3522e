#pragma once

// The preparation of compartments for the national exchange XML, for one
// export. Before a compartment is written, cancelled protection statuses
// leave its stands, a stand without a category gets category "10" and
// afforestation rows without a species go; then, when the unit was opened
// anew from its folder (RozvinoutMZDPriExportu), the management-set and
// forest-type pairs the compartment uses are collected into the plan's MZD
// list.
//
// The collection lasts one export: the export takes the switch when it
// starts and turns it off, so that a second export of the same unit does
// not collect the pairs again into a list that already holds them; opening
// the unit again turns it on.

#include "forest/model/corrections/OperaceOddeleni.h"

namespace pluvo {

class TOddeleni;

class PripravaExportuXml {
public:
    PripravaExportuXml();
    PripravaExportuXml(const PripravaExportuXml &) = delete;
    PripravaExportuXml &operator=(const PripravaExportuXml &) = delete;

    // Whether this export collects the MZD pairs.
    bool sbiraMzd() const { return m_sbiraMzd; }
    // The names of the corrections run on each compartment, in their order.
    QStringList operace() const;
    // Runs them on the compartment, each all or nothing; the protocol of
    // every run in order. Stops at the first failure, whose reason the
    // result carries.
    VysledekOperace priprav(TOddeleni &odd) const;

private:
    bool m_sbiraMzd = false;
};

} // namespace pluvo
