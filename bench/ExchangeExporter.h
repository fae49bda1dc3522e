#pragma once

// The exchange export the benchmarks run: the schema read from the XSD,
// the unit's plan data written with it into the target file (the
// generation-98 program's export), ready for DoIt.

#include "xml/core/t_XSDLoad.h"
#include "xml/export/TExportLHCtoXML.h"

#include <QString>

#include <memory>

namespace bench {

inline std::unique_ptr<pluvo::TExportLHCtoXML> ExchangeExporter(pluvo::TLesniCelek *unit, const QString &xsd,
                                                                const QString &target)
{
    pluvo::TXSDLoad load;
    load.SetFileName(xsd);
    load.DoIt();
    auto e = std::make_unique<pluvo::TExportLHCtoXML>();
    e->SetDTD(load.TakeModel());
    e->SetXSD(true);
    e->SetLesniCelek(unit);
    e->SetQOB(true);
    e->SetFileName(target);
    return e;
}

} // namespace bench
