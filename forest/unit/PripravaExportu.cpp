/*
 * Runs a fixed sequence of named corrections on one compartment and merges their results into one.
 * Creating the object takes over a global switch that decides whether the last correction takes
 * part.
 */
#include "forest/unit/PripravaExportu.h"

#include "forest/unit/t_CreateLesniCelek.h"

namespace pluvo {

// The initializer copies the switch before the body clears it, so a second object made without a
// new opening gets false.
PripravaExportuXml::PripravaExportuXml() : m_sbiraMzd(RozvinoutMZDPriExportu)
{
    RozvinoutMZDPriExportu = false;
}

QStringList PripravaExportuXml::operace() const
{
    QStringList names{QStringLiteral("SmazZruseneStatutyOchPrir"), QStringLiteral("Dopln10kdeNeniKategorie"),
                      QStringLiteral("smazprazdneZalesneni")};
    if (m_sbiraMzd)
        names << QStringLiteral("VyberMzdHsLTADoplndoMZDHospSoubMN");
    return names;
}

VysledekOperace PripravaExportuXml::priprav(TOddeleni &odd) const
{
    VysledekOperace out;
    out.uspech = true;
    for (const QString &name : operace()) {
        const OperaceOddeleni *op = NajdiOperaci(name);
        if (!op) {
            out.uspech = false;
            out.chyba = QStringLiteral("Operace %1 pro přípravu exportu neexistuje").arg(name);
            return out;
        }
        ArgumentyOperace none;
        const VysledekOperace r = SpustOperaci(odd, *op, none);
        // Added before the success check, so the result also carries the protocol of the failed
        // run.
        out.protokol << r.protokol;
        out.pocetZmen += r.pocetZmen;
        if (!r.uspech) {
            out.uspech = false;
            out.chyba = r.chyba;
            return out;
        }
    }
    return out;
}

} // namespace pluvo
