// The unit over the state forest enterprise's database (kind OraLCR): the
// login, the header and the first compartment, the compartment list and
// compartments by number. The walk delivers one compartment, as for every
// database kind; the others are read by number.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/unit/sources/PodnikLCR.h"
#include "forest/unit/sources/PodnikovaDatabaze.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

// ------------------------------------------------------------ the link element

PLUVO_DEFINE_CLASS_NOPROPS(TPodnikovaDatabaze, TElement, "PodnikovaDatabaze")

TPodnikovaDatabaze::~TPodnikovaDatabaze()
{
    // The code tables are cleared from m_form before the members go, since the form holds the
    // address of a database that belongs to m_connection.
    odpoj();
}

// A link that is already up returns true without reading the settings again. Otherwise the one
// settings file serves twice, for building the connection and for the login.
bool TPodnikovaDatabaze::pripoj(const QString &settingsFile)
{
    if (pripojeno())
        return true;
    m_connection = std::make_unique<central::CentralConnection>(settingsFile);
    ConnectDatabaseNaAno(*m_connection, ReadEnterpriseLogin(settingsFile));
    // A login that did not connect drops the connection object, so the next call starts from a
    // fresh one.
    if (!pripojeno()) {
        m_connection.reset();
        return false;
    }
    // The form gets the address of the database inside m_connection, so that address is good only
    // until odpoj resets the connection.
    m_form.SetCodeTables(&m_connection->db());
    return true;
}

// May be called with no connection: the form is then only cleared. The order matters: the form
// lets go of the database first, then the connection is closed and deleted.
void TPodnikovaDatabaze::odpoj()
{
    m_form.SetCodeTables(nullptr);
    if (m_connection)
        m_connection->Disconnect();
    m_connection.reset();
}

// ------------------------------------------------------------ the unit

TFOraLCR *TLesniCelek::LOraLCR()
{
    // The link element is made at the first call and reused after that, so a failed login can be
    // tried again by simply calling this method anew.
    TPodnikovaDatabaze *link = m_podnik.getOrCreate(*this, QStringLiteral("LOraLCR"));
    if (!link->pripojeno() && !link->pripoj(UserConfigFolder() + QStringLiteral("vorem.INI"))) {
        port::showMessage(QStringLiteral("Databáze státního podniku nebude připojena."));
        return nullptr;
    }
    // Set at each call, not only at login, because the header of the unit may have changed since
    // the last one.
    link->OraLCR().VLHC_ID = QString::number(LHC()->FLHC_KOD_ID);
    return &link->OraLCR();
}

void TLesniCelek::NactiCiselPluvoZOraclu()
{
    if (!LOraLCR())
        return;
    CiselPluvo()->SetLOraLCR(m_podnik.get());
}

// More than a query: through LOraLCR it logs in when there is no link yet, and a failure shows a
// message to the user.
bool TLesniCelek::podnikPripojen()
{
    return LOraLCR() != nullptr;
}

void TLesniCelek::podnikNactiPrvniOddeleni()
{
    if (!podnikPripojen())
        return;
    TLHC *lhc = LHC();
    const QString kod = QString::number(lhc->FLHC_KOD), id = QString::number(lhc->FLHC_KOD_ID);
    try {
        // The header is filled first. When it is not found the method stops, and the compartment
        // held so far stays.
        if (!NactiLHC_LCR(*lhc, m_podnik->db(), kod, id)) {
            port::showMessage(QStringLiteral("V databázi státního podniku není LHC ") + kod + QStringLiteral(" (") + id +
                              QStringLiteral(")."));
            return;
        }
        const QList<int> list = SeznamOddeleni_LCR(m_podnik->db(), id);
        if (list.isEmpty())
            return;
        // Only the first number of the list is read here; podnikDleCisla serves the others.
        auto odd = NactiOddeleniDleCisla_LCR(m_podnik->db(), id, list.first());
        if (!odd)
            return;
        port::host().progressText(QStringLiteral("Z qobu 98 načteno oddělení ") + QString::number(odd->ODD()));
        odd->nastavAktualniNaPrvni();
        // The unit takes the compartment over. After the move odd is empty, so the progress text
        // and the setting of the current elements have to come before it.
        drzOddeleni(std::move(odd));
    } catch (const PodnikCteniError &e) {
        port::showError(e.message());
    }
}

// Adds to the list instead of replacing it: a number already there is not added twice, so a
// repeated call does no harm. A read error is shown and the entries already in the list remain.
void TLesniCelek::podnikSeznamOddeleni()
{
    if (!podnikPripojen())
        return;
    try {
        for (int odd : SeznamOddeleni_LCR(m_podnik->db(), QString::number(LHC()->FLHC_KOD_ID))) {
            const QString n = CisloOddeleniVSeznamu(odd);
            if (!m_seznamOddeleni.contains(n))
                m_seznamOddeleni << n;
        }
    } catch (const PodnikCteniError &e) {
        port::showError(e.message());
    }
    m_seznamOddeleni.sort();
}

// The caller owns the result and the unit's held compartment is not touched. Null stands for no
// connection, no such compartment or a read error, and only the last is reported here. Text that
// is not a number becomes 0 and is looked up as such.
std::unique_ptr<TOddeleni> TLesniCelek::podnikDleCisla(const QString &cislo)
{
    if (!podnikPripojen())
        return nullptr;
    try {
        auto odd = NactiOddeleniDleCisla_LCR(m_podnik->db(), QString::number(LHC()->FLHC_KOD_ID), cislo.trimmed().toInt());
        if (odd)
            odd->nastavAktualniNaPrvni();
        return odd;
    } catch (const PodnikCteniError &e) {
        port::showError(e.message());
        return nullptr;
    }
}

} // namespace pluvo
