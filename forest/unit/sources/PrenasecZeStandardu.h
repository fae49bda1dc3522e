#pragma once

// Readers of the exchange-standard text files (".FST") that older planning
// systems hand over: the data files (LHC, PP, BZL, JP, KATALOG, Maj) and the
// code lists (Cis_051 ... Cis_055).
//
// A data file starts with its column separator, the separator of several
// values inside one value, the number of columns, one column name per line
// and the number of rows; then the rows follow, read one at a time from a
// block buffer, or from a row start remembered earlier (SeekRadku). Bytes
// are decoded as Windows-1250, bytes it leaves undefined as the control
// character of the same value; the importers convert the texts of code page
// 852 from there (ConvertFromCp852).

#include "platform/core/values/e_ListElements.h"
#include "platform/core/elements/ChildField.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <array>

namespace pluvo {

// The fixed slots of the known columns of a data file.
enum SloupecStandardu : int {
    kStdLHC_KOD = 0,
    kStdLHC_NAZ = 1,
    kStdLHP_OD = 2,
    kStdLHP_DO = 3,
    kStdODD = 7,
    kStdDIL = 8,
    kStdPOR = 9,
    kStdPSK = 22,
    kStdETAZ = 37,
    kStdDR_ZKR = 62,
    kStdBZL = 82,
    kStdJP = 87,
};
// The known column names in slot order (119 of them).
const QStringList &ZnameSloupceStandardu();
// The slot of a known column name; -1 for any other name.
int SlotSloupceStandardu(const QString &name);

// A file of the folder by its name, whatever its letter case; empty when
// there is none.
QString SouborVAdresari(const QDir &dir, const QString &name);

// The character source both readers share: the file read in blocks of 8000
// bytes; past the end of the file every character reads as a blank.
class StandardniSoubor {
public:
    static constexpr int kBlok = 8000;

    // False when the file cannot be opened.
    bool otevri(const QString &path);
    bool jeOtevren() const { return m_file.isOpen(); }
    qint64 velikost() const { return m_size; }
    QString jmeno() const { return m_file.fileName(); }
    // The offset of the next unread byte.
    qint64 pozice() const { return m_blokOd + m_pouzito; }
    // True once a byte past the end of the file was asked for.
    bool zaKoncem() const { return pozice() > m_size; }
    // The next byte (a blank past the end); `skutecny` tells which.
    char dalsi(bool *skutecny = nullptr);
    // One header line, without its end (CR LF, LF or CR); false at the end of
    // the file.
    bool radek(QByteArray &line);
    // Sets the file position; nactiBuf refills the buffer from there.
    void nastavPozici(qint64 offset) { m_poziceSouboru = offset; }
    void nactiBuf();

private:
    QFile m_file;
    qint64 m_size = 0;
    qint64 m_poziceSouboru = 0;
    QByteArray m_buf;
    qint64 m_blokOd = 0;
    qint64 m_pouzito = 0;
};

// What both readers share: the file, the column separator, the columns with
// the values of the row last read, and the counts of the header.
class TPrenasecZeStandardu : public TOwnerEntity {
    PLUVO_CLASS(TPrenasecZeStandardu, TOwnerEntity)
public:
    TPrenasecZeStandardu();
    ~TPrenasecZeStandardu() override;

    // The columns: one item per column, named by its upper-case name, holding
    // the value of the current row.
    TStringListElement *NosicHlavicka();

    QString FOddelovacPropert;
    int FPocetHodnotHlavicky = 0;
    int FPocetDatovychRadku = -1;
    int FCisloNactenehoRadku = 0;
    QString FCtenyStr;
    QString FCtenyChar;

    // True once the rows are exhausted (the row counter past the row count).
    virtual bool Konec() const { return FCisloNactenehoRadku > FPocetDatovychRadku; }
    bool KonecProp() const { return Konec(); }

protected:
    // Opens the file and empties the columns; false (0 columns, -1 rows)
    // when it cannot be opened or its first line read, which goes to `line`.
    bool otevriSoubor(const QString &path, QByteArray &line);
    void nastavOddelovac(const QByteArray &line);

    StandardniSoubor m_soubor;
    ChildField<TStringListElement> m_nosic;
    int m_oddelovac = -1;
};

// One data file, its columns found by name.
class TPrenasecZeStandarduData : public TPrenasecZeStandardu {
    PLUVO_CLASS(TPrenasecZeStandarduData, TPrenasecZeStandardu)
public:
    static constexpr int kMaxDelkaHodnoty = 2000;
    static constexpr int kPocetSlotu = 301;

    TPrenasecZeStandarduData();
    // Opens the file and reads its header; the reader then stands at the
    // first row. A file that cannot be opened or read gives 0 columns and -1
    // rows, without a message.
    explicit TPrenasecZeStandarduData(const QString &ADirekSoub);
    ~TPrenasecZeStandarduData() override;

    void Otevri(const QString &ADirekSoub);
    // Reads the next row into the values of NosicHlavicka.
    void NactiRadek();
    bool Konec() const override;
    // The current value of the known column of that slot; empty when the
    // file has no such column.
    QString GetStringPodleHodnotyVListu(int aIndex);
    // The compartment of the current row: 32000 at the end, 0 when not a
    // number.
    int CisloOddeleni();
    // The rest of the current row up to its line end; empty at the end.
    QString readLnZChar();
    // The next character into CtenyChar; a blank past the end.
    void nactiFCtenyChar();
    QChar nactiChar1();

    // Repositioning: set the file position to a remembered SeekRadku (or to
    // the file's size to send the reader to its end), call nactiBuf and set
    // CisloNactenehoRadku to 0; NactiRadek then reads the row starting there.
    void NastavPoziciSouboru(qint64 offset) { m_soubor.nastavPozici(offset); }
    void nactiBuf() { m_soubor.nactiBuf(); }
    qint64 VelikostSouboru() const { return m_soubor.velikost(); }
    // Moves to a remembered row start (or past the end for -1) and reads that
    // row, as the loaders do.
    void PrejdiNaRadek(qint64 seek);

    // The header position of a known column's slot, -1 when absent.
    int PoziceSlotu(int slot) const;

    QString FOddelovacMeziNasobnymiHodnotami;
    qint64 FSeekRadku = 0;
    bool FcistJenPoODD = false;
    bool FkonecJenDleRadku = false;

    int CisloOddeleniProp() { return CisloOddeleni(); }
    int SeekRadkuProp() const { return int(FSeekRadku); }
    void SetNactiRadekSkript(bool on)
    {
        if (on)
            NactiRadek();
    }

private:
    char znak();

    std::array<int, kPocetSlotu> m_sloty{};
    // Set when, with konecJenDleRadku, a row would start at the end of the
    // file: a row count larger than the rows present ends there.
    bool m_radekZaKoncem = false;
};

// One code-list file.
class TPrenasecZeStandarduCiselnik : public TPrenasecZeStandardu {
    PLUVO_CLASS(TPrenasecZeStandarduCiselnik, TPrenasecZeStandardu)
public:
    TPrenasecZeStandarduCiselnik();
    // Opens the file and reads its header. A file that cannot be opened or
    // read gives 0 columns and -1 rows; a count line that is not a number
    // raises EPluvoError.
    explicit TPrenasecZeStandarduCiselnik(const QString &ADirekSoub);
    ~TPrenasecZeStandarduCiselnik() override;

    // The row count is bounded by the bytes behind the header (every row
    // ends with at least one); the rows end at the end of the file too,
    // with one message when the file holds fewer rows than it says.
    void Otevri(const QString &ADirekSoub);
    void NactiRadek();

    QString FJmenoCiselniku;

private:
    // The row count the file's header gives.
    int m_uvedenoRadku = 0;
};

} // namespace pluvo
