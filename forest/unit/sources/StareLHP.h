#pragma once

// The reader of older plan records ("LHP 160"): text files of fixed-width
// records of 160 characters in Windows-1250, one per unit and forest
// district, with an optional description file (.tlh) of 801-byte records,
// one per sub-compartment; or the same 65 fields as a dBASE table with the
// columns D1 to D65. The fields of the current record are D(1) to D(65).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace bde {
class Table;
}

namespace pluvo {

// First position (from 1) and width of the fields D1 to D65 of a record.
struct Lhp160Field {
    int from, width;
};
extern const std::array<Lhp160Field, 65> kLhp160Layout;

class TUnivStareLHP {
public:
    static constexpr int kFieldCount = 65;
    static constexpr int kDescriptionSize = 801;
    static constexpr int kDescriptionLines = 9;

    TUnivStareLHP();
    ~TUnivStareLHP();
    TUnivStareLHP(const TUnivStareLHP &) = delete;
    TUnivStareLHP &operator=(const TUnivStareLHP &) = delete;

    // The record file or table ("...DBF"), set before Open.
    QString Soubor_LHP;

    // Opens Soubor_LHP and reads the first record. A file that cannot be
    // opened is shown by a message naming it, and the reader is at its end.
    void Open();
    void First();
    void Next();
    // True after the last record: the last record itself is delivered with
    // Eof1 false, the Next after it sets it.
    bool Eof1() const;
    // Field n (1 to 65) of the current record; empty for another n.
    QString D(int n) const;

    // Whether a description file was found, and line i (1 to 9) of the
    // current description record (empty when none was read).
    bool maPopis() const { return m_descriptionExists; }
    QString popisRadek(int line) const;

    // The description file of a record file: its path up to the first full
    // stop, the two characters after it and ".tlh".
    static QString cestaPopisu(const QString &recordFile);

private:
    void readDescriptionFor();
    void closeAll();

    std::unique_ptr<bde::Table> m_table;
    QByteArray m_records, m_descriptions;
    qsizetype m_nextLine = 0;      // offset of the next record in m_records
    qsizetype m_nextDescription = 0;
    QByteArray m_line;             // the current record's bytes
    QByteArray m_popis;            // SPopis: the current description record
    bool m_end = true;
    bool m_opened = false;
    bool m_descriptionExists = false;
    int m_descriptionKey = -1;
};

// Splits "123456.05V" into the unit code and the district number; false
// when either is not a number.
bool ParseLhp160FileName(const QString &fileName, int &lhcKod, int &district);

} // namespace pluvo
