// The unit over the central plan database (kind OraIDC): the person picks
// a unit of the list ("Seznam LHC"), the header and the first compartment
// are read from the server, the compartment list and compartments by
// number after it. The walk delivers one compartment, as for every
// database kind; the others are read by number.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/central/CentralRead.h"
#include "forest/stores/central/CentralUnits.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

central::TFU_DTB_LES *TLesniCelek::LU_DTB_LES()
{
    if (m_dtbLes)
        return m_dtbLes.get();
    // The aliases are sections of the program's settings file.
    auto connection = std::make_unique<central::CentralConnection>(UserConfigFolder() + QStringLiteral("vorem.INI"));
    if (!central::prihlasCentralniDatabazi(*connection)) {
        port::showMessage(QStringLiteral("Databáze LHC nebude otevřena."));
        return nullptr;
    }
    port::host().progressText(QStringLiteral("Přihašení do databáze"));
    m_central = std::move(connection);
    m_dtbLes = std::make_unique<central::TFU_DTB_LES>(m_central->db());
    return m_dtbLes.get();
}

bool TLesniCelek::centralNavaz()
{
    central::TFU_DTB_LES *form = LU_DTB_LES();
    if (!form)
        return false;
    // A unit its caller named (LHC_KOD, LHC_KOD_ID) takes its header now;
    // otherwise the walk lets the person pick one of the list.
    TLHC *lhc = LHC();
    if (lhc->FLHC_KOD == 0)
        return true;
    try {
        central::NactiLHCZCentralniDatabaze(*lhc, m_central->db(), QString::number(lhc->FLHC_KOD),
                                            QString::number(lhc->FLHC_KOD_ID));
    } catch (const std::exception &e) {
        const auto *c = dynamic_cast<const central::CentralDbError *>(&e);
        port::showError(c ? c->message() : QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TLesniCelek::centralNactiPrvniOddeleni()
{
    central::TFU_DTB_LES *form = LU_DTB_LES();
    if (!form)
        return;
    try {
        form->OtevriLHC();
        int row = std::max(form->radek(), 0);
        if (form->QuLHC().isEmpty() || !central::centralDialogs().seznamLHC(*form, row))
            return;
        form->setRadek(row);
        if (!form->aktualni())
            return; // the list was emptied meanwhile
        const central::LhcRow unit = *form->aktualni();
        port::host().progressText(QStringLiteral("Před nastavením vazeb"));
        central::NactiLHCZCentralniDatabaze(*LHC(), m_central->db(), QString::number(unit.kod),
                                            QString::number(unit.kodId));
        port::host().progressText(QStringLiteral("Z IDC načteny polozky LHC "));
        ObnovNeboVytvorSeznamOddeleni();
        const QList<central::CompartmentRef> list = central::seznamOddeleni(m_central->db(), unit.kod, unit.kodId);
        if (list.isEmpty())
            return;
        auto odd = central::NactiOddeleniZCentralniDatabaze(m_central->db(), unit.kod, unit.kodId, list.first());
        port::host().progressText(QStringLiteral("Z qobu 98 načteno oddělení ") + QString::number(odd->ODD()));
        odd->nastavAktualniNaPrvni();
        drzOddeleni(std::move(odd));
    } catch (const std::exception &e) {
        // A row the reader cannot take, or a lost connection: the message
        // names the table and the row; no compartment is loaded.
        const auto *c = dynamic_cast<const central::CentralDbError *>(&e);
        port::showError(c ? c->message() : QString::fromUtf8(e.what()));
    }
}

void TLesniCelek::centralSeznamOddeleni()
{
    if (!m_central || !m_central->Connected())
        return;
    TLHC *lhc = LHC();
    for (const central::CompartmentRef &ref :
         central::seznamOddeleni(m_central->db(), lhc->FLHC_KOD, lhc->FLHC_KOD_ID)) {
        const QString n = CisloOddeleniVSeznamu(int(ref.odd));
        if (!m_seznamOddeleni.contains(n))
            m_seznamOddeleni << n;
    }
    m_seznamOddeleni.sort();
}

std::unique_ptr<TOddeleni> TLesniCelek::centralDleCisla(const QString &cislo)
{
    if (!m_central || !m_central->Connected())
        return nullptr;
    TLHC *lhc = LHC();
    try {
        auto odd = central::NactiOddeleniDleCislaZCentralniDatabaze(
            m_central->db(), QString::number(lhc->FLHC_KOD), QString::number(lhc->FLHC_KOD_ID), cislo);
        if (odd)
            odd->nastavAktualniNaPrvni();
        return odd;
    } catch (const central::CentralDbError &e) {
        port::showError(e.message());
        return nullptr;
    }
}

} // namespace pluvo
