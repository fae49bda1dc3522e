/*
 * Reads text files row by row: a header gives the separator, the column names and the row count,
 * and each row then replaces the values held under those names. StandardniSoubor supplies the
 * bytes from a block buffer; the readers for data files and code lists, which differ in header
 * order and in how a value ends, build on it through a common base. After opening, call NactiRadek
 * and then test Konec, because the row counter moves before the row is read. Data files can also
 * jump back to a remembered row offset.
 */
#include "forest/unit/sources/PrenasecZeStandardu.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/Host.h"

#include <QHash>

#include <climits>

namespace pluvo {

namespace {

QString dekoduj(const QByteArray &bytes)
{
    return bde::codepage::decode(bytes, bde::codepage::kWindows1250);
}

// The digits of a line as a number, every other character dropped; 0
// without a digit; a number too large for an integer stays at the largest.
int cislice(const QByteArray &line)
{
    // The sum is kept in 64 bits, so one more digit on top of INT_MAX cannot overflow before it is
    // cut back. For example "1 250 ks" gives 1250, and "-5" gives 5 because the sign is dropped.
    qint64 n = 0;
    for (char c : line)
        if (c >= '0' && c <= '9')
            n = std::min<qint64>(n * 10 + (c - '0'), INT_MAX);
    return int(n);
}

// A count line of a code list: the whole line must be a number.
int celeCislo(const QByteArray &line)
{
    bool ok = false;
    const int n = dekoduj(line).trimmed().toInt(&ok);
    if (!ok)
        throw EPluvoError(QStringLiteral("'%1' není platné celé číslo").arg(dekoduj(line)));
    return n;
}

// The raw first byte as 0 to 255, or -1 for an empty line. No byte equals -1, so a reader without
// a separator simply finds none in its rows.
int prvniZnak(const QByteArray &line)
{
    return line.isEmpty() ? -1 : int(static_cast<unsigned char>(line.front()));
}

} // namespace

const QStringList &ZnameSloupceStandardu()
{
    // The SloupecStandardu constants are indexes into this list: ODD is the eighth name and
    // kStdODD is 7. Inserting or moving a name shifts the slots behind it.
    static const QStringList names = QStringLiteral(
        "LHC_KOD LHC_NAZ LHP_OD LHP_DO ETAT_TV ETAT_TO ETAT ODD DIL POR SDR_POR MAJ_KOD MAJ_NAZ MAJ_DRUH ORG_UROVEN "
        "KATEGORIE KAT_SPEC PAS_OHR LES_OBL ZVL_STATUT OLH POR_TEXT PSK PSK_P0 PSK_V PSK_P KVAL_P KU_KOD KU_NAZ "
        "LES_URAD SLT LT TER_TYP PRIB_VZD HOSP_ZP DAN PSK_TEXT ETAZ ETAZ_PS ETAZ_PP HS OBMYTI OBN_DOBA POC_OBNOVY "
        "MZD VEK ZAKM M_Z_ZASOBY HOSP_TV PRO_P PRO_NAL PRO_POC TV_P TV_NAL TV_POC TO_P TO_NAL TO_DUVOD ZAL_DRUH "
        "ZAL_P ZAL_DR ZAL_DR_P DR_ZKR DR_KOD DR_PUVOD ZAST VYSKA TLOUSTKA BON_A BON_R GEN_KLAS VYB_STR DR_ZAS_HA "
        "DR_ZAS_CEL DR_KVAL IMISE HMOT DR_TV DR_TO POSKOZ_D POSKOZ_R PROC_SOUS BZL BZL_P0 BZL_V BZL_P BZL_VYUZ JP "
        "JP_PUPFL JP_P0 JP_V JP_P DRUH_POZ JP_VYUZ JP_DRUH BZL_DRUH DR_TVYB TO_ZPUSOB TVYB_P TVYB_NAL ETAT_TVYB "
        "LHP_Z_OD LHP_Z_DO LHP_Z_TAX LHP_TAX TEZ_PROC NOR_PAS LHC_PN_PRO LHC_IND LHC_MAX KAT_PAR_KOD PROC_HS "
        "LHC_LIC LHP_Z_LIC M_TEZ_PROC ODVOZ_TEZ OLH_LIC MVYCH_DO40 DR_ZAS_TAB")
                                          .split(QLatin1Char(' '));
    return names;
}

int SlotSloupceStandardu(const QString &name)
{
    static const QHash<QString, int> sloty = [] {
        QHash<QString, int> h;
        const QStringList &names = ZnameSloupceStandardu();
        for (int i = 0; i < names.size(); ++i)
            h.insert(names[i], i);
        return h;
    }();
    return sloty.value(name, -1);
}

QString SouborVAdresari(const QDir &dir, const QString &name)
{
    const QStringList found = dir.entryList({name}, QDir::Files);
    return found.isEmpty() ? QString() : dir.filePath(found.first());
}

// ------------------------------------------------------------ the file

bool StandardniSoubor::otevri(const QString &path)
{
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    m_size = m_file.size();
    m_poziceSouboru = 0;
    nactiBuf();
    return true;
}

// Starts a new block at the position set by nastavPozici, a negative one counting as 0. At or past
// the end the block stays empty. Afterwards the position stands behind the block, so a second call
// without nastavPozici loads the following block, not the same one.
void StandardniSoubor::nactiBuf()
{
    m_blokOd = std::max<qint64>(0, m_poziceSouboru);
    m_pouzito = 0;
    m_buf.clear();
    if (m_file.isOpen() && m_blokOd < m_size && m_file.seek(m_blokOd))
        m_buf = m_file.read(kBlok);
    m_poziceSouboru = m_blokOd + m_buf.size();
}

char StandardniSoubor::dalsi(bool *skutecny)
{
    // Only a full block can have a successor; a shorter one was the last. A file of exactly 8000
    // bytes therefore loads one empty block before its end is noticed.
    if (m_pouzito >= m_buf.size() && m_buf.size() == kBlok) {
        m_poziceSouboru = m_blokOd + kBlok;
        nactiBuf();
    }
    const bool real = m_pouzito < m_buf.size();
    if (skutecny)
        *skutecny = real;
    const char c = real ? m_buf[m_pouzito] : ' ';
    // Counted past the end too, which is how pozice() outgrows the size and zaKoncem() turns true.
    // In a 10-byte file it is still false after the tenth byte and true after the eleventh
    // request.
    ++m_pouzito;
    return c;
}

bool StandardniSoubor::radek(QByteArray &line)
{
    line.clear();
    if (pozice() >= m_size)
        return false;
    while (pozice() < m_size) {
        const char c = dalsi();
        if (c == '\n')
            break;
        if (c == '\r') {
            // CR LF ends a line as one; a lone CR ends it too.
            if (pozice() < m_size) {
                const qint64 at = pozice();
                if (dalsi() != '\n') {
                    // The byte after a lone CR belongs to the next line and is given back.
                    // Reloading from its offset works even when reading it had already moved on to
                    // a new block.
                    nastavPozici(at);
                    nactiBuf();
                }
            }
            break;
        }
        line.append(c);
    }
    return true;
}

// ------------------------------------------------------------ both readers

PLUVO_DEFINE_CLASS(TPrenasecZeStandardu, TOwnerEntity, "PrenasecZeStandardu")

void TPrenasecZeStandardu::declareProperties(PropertyTable<TPrenasecZeStandardu> &t)
{
    t.field("OddelovacPropert", &Self::FOddelovacPropert);
    t.field("PocetHodnotHlavicky", &Self::FPocetHodnotHlavicky);
    t.field("PocetDatovychRadku", &Self::FPocetDatovychRadku);
    t.field("CisloNactenehoRadku", &Self::FCisloNactenehoRadku);
    t.field("CtenyStr", &Self::FCtenyStr);
    t.field("CtenyChar", &Self::FCtenyChar);
    t.readOnly("NosicHlavicka", &Self::NosicHlavicka);
    t.readOnly("Konec", &Self::KonecProp);
}

TPrenasecZeStandardu::TPrenasecZeStandardu() = default;

TPrenasecZeStandardu::~TPrenasecZeStandardu() = default;

TStringListElement *TPrenasecZeStandardu::NosicHlavicka()
{
    return m_nosic.getOrCreate(*this, QStringLiteral("NosicHlavicka"));
}

bool TPrenasecZeStandardu::otevriSoubor(const QString &path, QByteArray &line)
{
    // The state is cleared before the file is tried, so after a failure the row counter 0 already
    // exceeds the row count -1 and Konec() is true at once.
    NosicHlavicka()->FreeAll();
    FPocetHodnotHlavicky = 0;
    FPocetDatovychRadku = -1;
    FCisloNactenehoRadku = 0;
    m_oddelovac = -1;
    return m_soubor.otevri(path) && m_soubor.radek(line);
}

void TPrenasecZeStandardu::nastavOddelovac(const QByteArray &line)
{
    m_oddelovac = prvniZnak(line);
    FOddelovacPropert = dekoduj(line.left(1));
}

// ------------------------------------------------------------ data files

PLUVO_DEFINE_CLASS(TPrenasecZeStandarduData, TPrenasecZeStandardu, "PrenasecZeStandardu")

void TPrenasecZeStandarduData::declareProperties(PropertyTable<TPrenasecZeStandarduData> &t)
{
    t.field("OddelovacMeziNasobnymiHodnotami", &Self::FOddelovacMeziNasobnymiHodnotami);
    t.field("cistJenPoODD", &Self::FcistJenPoODD);
    t.field("konecJenDleRadku", &Self::FkonecJenDleRadku);
    t.readOnly("SeekRadku", &Self::SeekRadkuProp);
    t.readOnly("CisloOddeleni", &Self::CisloOddeleniProp);
    t.writeOnly("NactiRadek", &Self::SetNactiRadekSkript);
}

TPrenasecZeStandarduData::TPrenasecZeStandarduData()
{
    // The array starts out as zeros, and 0 would mean the first column; -1 marks a column the file
    // lacks.
    m_sloty.fill(-1);
}

TPrenasecZeStandarduData::TPrenasecZeStandarduData(const QString &ADirekSoub) : TPrenasecZeStandarduData()
{
    Otevri(ADirekSoub);
}

TPrenasecZeStandarduData::~TPrenasecZeStandarduData() = default;

int TPrenasecZeStandarduData::PoziceSlotu(int slot) const
{
    return slot >= 0 && slot < kPocetSlotu ? m_sloty[size_t(slot)] : -1;
}

void TPrenasecZeStandarduData::Otevri(const QString &ADirekSoub)
{
    m_sloty.fill(-1);
    FSeekRadku = 0;
    QByteArray line;
    if (!otevriSoubor(ADirekSoub, line))
        return;
    TStringListElement *nosic = NosicHlavicka();
    FCtenyStr = dekoduj(line);
    nastavOddelovac(line);
    bool uplna = m_soubor.radek(line);
    FOddelovacMeziNasobnymiHodnotami = dekoduj(line.left(1));
    uplna = uplna && m_soubor.radek(line);
    const int n = uplna ? cislice(line) : 0;
    // A header cut short by the end of the file keeps the names it has and
    // no rows.
    for (int i = 0; i < n && uplna; ++i) {
        uplna = m_soubor.radek(line);
        if (uplna) {
            FCtenyStr = dekoduj(line);
            nosic->AddNameString(FCtenyStr.toUpper(), QString());
        }
    }
    FPocetHodnotHlavicky = nosic->GetCount();
    FPocetDatovychRadku = uplna && m_soubor.radek(line) ? cislice(line) : 0;
    for (int i = 0; i < FPocetHodnotHlavicky; ++i) {
        const int slot = SlotSloupceStandardu(nosic->GetNameAtIndex(i));
        // Of two columns with the same name the first one keeps the slot.
        if (slot >= 0 && m_sloty[size_t(slot)] < 0)
            m_sloty[size_t(slot)] = i;
    }
    FSeekRadku = m_soubor.pozice();
}

char TPrenasecZeStandarduData::znak()
{
    const char c = m_soubor.dalsi();
    FCtenyChar = dekoduj(QByteArray(1, c));
    return c;
}

bool TPrenasecZeStandarduData::Konec() const
{
    // A file without columns has no rows to read.
    if (FCisloNactenehoRadku > FPocetDatovychRadku || FPocetHodnotHlavicky == 0)
        return true;
    // By default the end comes once a byte behind the file was asked for, so a last row closed by
    // neither a CR nor a separator counts as the end as soon as it is read. With FkonecJenDleRadku
    // only the place where the row started matters, and such a row is still delivered.
    return FkonecJenDleRadku ? m_radekZaKoncem : m_soubor.zaKoncem();
}

void TPrenasecZeStandarduData::NactiRadek()
{
    // Remembered before anything is read, so that PrejdiNaRadek can return to this very row.
    // m_radekZaKoncem has to be set before Konec(), which uses it. At the end the values of the
    // last row stay in place.
    FSeekRadku = m_soubor.pozice();
    ++FCisloNactenehoRadku;
    m_radekZaKoncem = FSeekRadku >= m_soubor.velikost();
    if (Konec())
        return;
    TStringListElement *nosic = NosicHlavicka();
    const int n = std::min(FPocetHodnotHlavicky, nosic->GetCount());
    const int odd = m_sloty[kStdODD];
    QByteArray value;
    for (int i = 0; i < n; ++i) {
        value.clear();
        const bool posledni = i == n - 1;
        char c = 0;
        // A value ends at the separator, the last one also at a CR. A row closed by a separator
        // leaves its CR LF behind, which is then dropped while the next row's first value is read:
        // with two columns, "1;2;" CR LF "3;4;" gives 1, 2 and then 3, 4.
        for (;;) {
            c = znak();
            if (int(static_cast<unsigned char>(c)) == m_oddelovac)
                break;
            if (c == '\r' && posledni)
                break;
            if (c != '\r' && c != '\n')
                value.append(c);
            // Past the end of the file znak() supplies blanks without limit, so this cap is what
            // ends the loop there.
            if (value.size() >= kMaxDelkaHodnoty)
                break;
        }
        FCtenyStr = dekoduj(value);
        nosic->PutString(i, FCtenyStr);
        // The rest of the row is skipped, so the columns after ODD keep their earlier values. In a
        // file without ODD, odd is -1 and whole rows are read.
        if (FcistJenPoODD && i == odd) {
            readLnZChar();
            return;
        }
        if (c == '\r' && posledni)
            znak();
    }
}

QString TPrenasecZeStandarduData::readLnZChar()
{
    if (Konec())
        return {};
    QByteArray rest;
    for (;;) {
        bool real = false;
        const char c = m_soubor.dalsi(&real);
        if (!real || c == '\n')
            break;
        if (c != '\r')
            rest.append(c);
    }
    FCtenyStr = dekoduj(rest);
    return FCtenyStr;
}

void TPrenasecZeStandarduData::nactiFCtenyChar()
{
    znak();
}

QChar TPrenasecZeStandarduData::nactiChar1()
{
    return dekoduj(QByteArray(1, m_soubor.dalsi())).front();
}

// The steps depend on this order: nactiBuf takes up the new offset, and NactiRadek raises the
// counter from 0 to 1. After a jump the counter therefore counts rows from there, not from the
// start of the file.
void TPrenasecZeStandarduData::PrejdiNaRadek(qint64 seek)
{
    NastavPoziciSouboru(seek < 0 ? VelikostSouboru() : seek);
    nactiBuf();
    FCisloNactenehoRadku = 0;
    NactiRadek();
}

QString TPrenasecZeStandarduData::GetStringPodleHodnotyVListu(int aIndex)
{
    const int at = PoziceSlotu(aIndex);
    TStringListElement *nosic = NosicHlavicka();
    return at >= 0 && at < nosic->GetCount() ? nosic->GetString(at) : QString();
}

int TPrenasecZeStandarduData::CisloOddeleni()
{
    // Tested first because NosicHlavicka still holds the last row's values at the end.
    if (Konec())
        return 32000;
    bool ok = false;
    const int n = GetStringPodleHodnotyVListu(kStdODD).trimmed().toInt(&ok);
    return ok ? n : 0;
}

// ------------------------------------------------------------ code lists

PLUVO_DEFINE_CLASS(TPrenasecZeStandarduCiselnik, TPrenasecZeStandardu, "PrenasecZeStandardu")

void TPrenasecZeStandarduCiselnik::declareProperties(PropertyTable<TPrenasecZeStandarduCiselnik> &t)
{
    t.field("JmenoCiselniku", &Self::FJmenoCiselniku);
}

TPrenasecZeStandarduCiselnik::TPrenasecZeStandarduCiselnik() = default;

TPrenasecZeStandarduCiselnik::TPrenasecZeStandarduCiselnik(const QString &ADirekSoub)
{
    Otevri(ADirekSoub);
}

TPrenasecZeStandarduCiselnik::~TPrenasecZeStandarduCiselnik() = default;

// The header order differs from the data files: name, number of columns, column names, separator,
// number of rows. A count line missing from a file cut short is taken as empty and raises the
// error.
void TPrenasecZeStandarduCiselnik::Otevri(const QString &ADirekSoub)
{
    QByteArray line;
    if (!otevriSoubor(ADirekSoub, line))
        return;
    TStringListElement *nosic = NosicHlavicka();
    FJmenoCiselniku = dekoduj(line);
    m_soubor.radek(line);
    const int n = celeCislo(line);
    bool uplna = true;
    for (int i = 0; i < n && uplna; ++i) {
        uplna = m_soubor.radek(line);
        if (uplna)
            nosic->AddNameString(dekoduj(line).toUpper(), QString());
    }
    FPocetHodnotHlavicky = nosic->GetCount();
    if (!m_soubor.radek(line))
        line.clear();
    nastavOddelovac(line);
    if (!m_soubor.radek(line))
        line.clear();
    m_uvedenoRadku = celeCislo(line);
    // A count far beyond what the file holds must not make its reader walk
    // blank rows for minutes.
    const qint64 zbyva = m_soubor.velikost() - m_soubor.pozice();
    FPocetDatovychRadku = int(std::min<qint64>(m_uvedenoRadku, zbyva));
}

void TPrenasecZeStandarduCiselnik::NactiRadek()
{
    ++FCisloNactenehoRadku;
    if (Konec())
        return;
    if (m_soubor.pozice() >= m_soubor.velikost()) {
        // The file ends before the rows it announced.
        FPocetDatovychRadku = FCisloNactenehoRadku - 1;
        // With 5 rows announced and 3 present, the fourth call has just lowered the count to 3.
        // Konec() is now true, so further calls return early and the message is shown once.
        port::showMessage(QStringLiteral("Soubor \"%1\" uvádí %2 řádků číselníku, obsahuje jich jen %3.")
                              .arg(m_soubor.jmeno())
                              .arg(m_uvedenoRadku)
                              .arg(FPocetDatovychRadku));
        return;
    }
    TStringListElement *nosic = NosicHlavicka();
    const int n = std::min(FPocetHodnotHlavicky, nosic->GetCount());
    char c = 0;
    bool real = true;
    QByteArray value;
    for (int i = 0; i < n && real; ++i) {
        value.clear();
        // A value ends at the separator or at a CR; the end of the file ends
        // it too.
        for (;;) {
            c = m_soubor.dalsi(&real);
            if (!real || int(static_cast<unsigned char>(c)) == m_oddelovac || c == '\r')
                break;
            value.append(c);
        }
        FCtenyStr = dekoduj(value);
        nosic->PutString(i, FCtenyStr);
        if (real && c == '\r')
            c = m_soubor.dalsi(&real);
    }
    FCtenyChar = dekoduj(QByteArray(1, c));
    // The last value has to end with CR LF. A row with an extra column stops at a separator
    // instead and is reported with the last value read; a row ended by the end of the file is
    // accepted.
    if (real && n > 0 && c != '\n')
        port::showMessage(QStringLiteral("Chybná délka řádku \"") + FCtenyStr + QLatin1Char('"'));
}

} // namespace pluvo
