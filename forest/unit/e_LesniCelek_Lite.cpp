// The unit over a source of the SQLite kind: its data module, binding, the
// compartment walk, list and counts, the header's save, and LHC_KOD read at
// detection.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/sets/ForestText.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

namespace pluvo {

namespace {
const QString kLiteSource = QStringLiteral("LITE");
} // namespace

int LiteLhcKod(const QString &sourcePath)
{
    // Read only: detection never writes a source.
    try {
        sql::SqliteConnection db(sourcePath, sql::SqliteConnection::Mode::ReadOnly);
        const sql::ResultSet rs = db.select(QStringLiteral("SELECT LHC_KOD FROM lhc ORDER BY rowid LIMIT 1"));
        if (rs.rows.isEmpty())
            return 0;
        return int(lite::intValue(rs.rows.first().value(0), "LHC_KOD"));
    } catch (const std::exception &) {
        return 0;
    }
}

TFOVR98VCL *TLesniCelek::LOvr98VCL()
{
    BezDotazuNaZdroj = true;
    if (m_ovr98VCL)
        return m_ovr98VCL.get();
    QString path = CestaZdrojeLite();
    if (!FjmenoLite.isEmpty() && !FAdresarObecnychDatLHP.isEmpty())
        path = FAdresarObecnychDatLHP + QLatin1Char('/') + FjmenoLite;
    try {
        m_ovr98VCL = std::make_unique<TFOVR98VCL>(
            path, ProgramovyAdresar() + QStringLiteral("/CiselLITE/ciselniky.s3db"), m_jenCteni);
    } catch (const LiteStoreError &e) {
        port::showError(e.message());
        return nullptr;
    }
    FJakBylNacten = kLiteSource;
    // Said once, when the store opens: its saves are then refused without
    // a message of their own.
    if (const QString why = m_ovr98VCL->procNelzeZapsat(); !why.isEmpty())
        port::showMessage(QStringLiteral("Data LHP jsou otevřena jen pro čtení a změny v nich nelze uložit: ") + why +
                              QLatin1Char('.'),
                          port::MsgIcon::Warning);
    return m_ovr98VCL.get();
}

QString TLesniCelek::SouborJenProCteni()
{
    if (GetTypDatLHP() != DBlite || !m_ovr98VCL || !m_ovr98VCL->FDConLHP().readOnly())
        return QString();
    return m_ovr98VCL->sourcePath();
}

bool TLesniCelek::NactiSe_DB98VCL()
{
    FJakBylNacten = kLiteSource;
    TFOVR98VCL *m = LOvr98VCL();
    if (!m)
        return false;
    TLHC *lhc = LHC();
    try {
        NactiLHC_DBVCL(*lhc, *m);
    } catch (const LiteStoreError &e) {
        port::showError(e.message());
        return false;
    }
    lhc->FVerzeProPark = m->VerzeProParkV;
    lhc->FVerzeProZezuzi = m->VerzeProZezuzi;
    lhc->FVerzeProZURUzezud = m->VerzeProZURUzezud;
    lhc->FVerzeProZiduv = m->VerzeProZiduv;
    lhc->FVerzeProVovAzor = m->VerzeProVovAzor;
    lhc->SetZpusobVyplneniPovinnehoMZD(m->ZpusobVyplneniPovinnehoMZD);
    FAdresarStandardu = ZdrojNazev();
    return true;
}

TFOVR98VCL *TLesniCelek::liteModul()
{
    return GetTypDatLHP() == DBlite ? (m_ovr98VCL ? m_ovr98VCL.get() : (NactiSe_DB98VCL() ? m_ovr98VCL.get() : nullptr))
                                    : nullptr;
}

bool TLesniCelek::liteKonec()
{
    TFOVR98VCL *m = liteModul();
    return !m || m->FD_Odd_Eof();
}

void TLesniCelek::liteNactiOddeleni()
{
    TFOVR98VCL *m = liteModul();
    if (!m || m->FD_Odd_Eof())
        return;
    // A compartment that cannot be read (its message names why) is passed
    // by: the walk goes on to the next one and never hands out the one
    // before it again.
    while (!m->FD_Odd_Eof()) {
        const QString cislo = m->FD_Odd_Current()->odd.toString().trimmed();
        std::unique_ptr<TOddeleni> odd;
        try {
            odd = NactiOddeleni_DBVCL(*m, VcetneBarev);
        } catch (const LiteStoreError &e) {
            port::showError(e.message());
        }
        m->FD_Odd_Next();
        if (odd) {
            port::host().progressText(QStringLiteral("Z LITE načteno oddělení ") + QString::number(odd->ODD()));
            odd->nastavAktualniNaPrvni();
            drzOddeleni(std::move(odd));
            return;
        }
        m_nenactenaOddeleni << cislo;
    }
    LHC()->OddeleniMN()->FreeAll();
}

bool TLesniCelek::JeCastecneNacteno(const TOddeleni &odd) const
{
    return m_ovr98VCL && m_ovr98VCL->JeCastecneNacteno(odd);
}

std::unique_ptr<TOddeleni> TLesniCelek::liteDleCisla(const QString &cislo)
{
    TFOVR98VCL *m = liteModul();
    if (!m)
        return nullptr;
    try {
        return NactiOddeleniDleCisla_DBVCL(cislo, *m, VcetneBarev);
    } catch (const LiteStoreError &e) {
        port::showError(e.message());
        return nullptr;
    }
}

void TLesniCelek::liteSeznamOddeleni()
{
    TFOVR98VCL *m = liteModul();
    if (!m)
        return;
    for (const LiteCompartmentRow &r : m->compartmentRows()) {
        const QString n = CisloOddeleniVSeznamu(int(r.odd.toLongLong()));
        if (!m_seznamOddeleni.contains(n))
            m_seznamOddeleni << n;
    }
    m_seznamOddeleni.sort();
}

int TLesniCelek::liteSpocitej(const std::function<int(TOddeleni &)> &pocet)
{
    TFOVR98VCL *m = liteModul();
    if (!m)
        return 0;
    // Its own pass over the rows: the walk's cursor stays where it is.
    int n = 0;
    for (const LiteCompartmentRow &r : m->compartmentRows()) {
        if (auto odd = liteDleCisla(r.odd.toString()))
            n += pocet(*odd);
    }
    return n;
}

void TLesniCelek::liteUlozSe()
{
    if (const QString file = SouborJenProCteni(); !file.isEmpty()) {
        ProtokolRadek(QStringLiteral("Hlavička LHC nebyla uložena: ") + JenProCteniText(file) + QLatin1Char('.'));
        return;
    }
    if (TFOVR98VCL *m = liteModul()) {
        try {
            UlozLHC_DBVCL(*LHC(), *m);
        } catch (const LiteStoreError &e) {
            port::showError(e.message());
        }
    }
}

bool TLesniCelek::liteUlozOddeleni(TOddeleni &odd)
{
    TFOVR98VCL *m = liteModul();
    if (!m)
        return false;
    // The person was told when the store opened; the refusal goes to the
    // protocol, and the caller says it where the save was asked for.
    if (const QString file = SouborJenProCteni(); !file.isEmpty()) {
        ProtokolRadek(QStringLiteral("Oddělení ") + QString::number(odd.ODD()) + QStringLiteral(" nebylo uloženo: ") +
                      JenProCteniText(file) + QLatin1Char('.'));
        return false;
    }
    // A compartment the store has no row of is written whole.
    if (odd.RId() == -1) {
        const bool ok = UlozOddeleni_DBVCL(odd, *m, VcetneBarev);
        if (ok && m_seznamNacten && !m_seznamOddeleni.contains(CisloOddeleniVSeznamu(odd.ODD()))) {
            m_seznamOddeleni << CisloOddeleniVSeznamu(odd.ODD());
            m_seznamOddeleni.sort();
            UlozSeznamOddeleni();
        }
        return ok;
    }
    // Rows of what the person deleted go first, in the same transaction as
    // the changes: both or neither.
    // The compartment rows are read again (a number may have changed); the
    // walk's cursor stays on its compartment.
    if (!UlozZmenyOddeleni_DBVCL(odd, *m, VcetneBarev))
        return false;
    m->obnovRadkyOddeleni();
    return true;
}

} // namespace pluvo
