#pragma once

// TCteniParametru: the reader of keyword files (hatch and line-signature
// definitions): lines "keyword = value", section lines in square brackets
// and comment lines starting with ";". It reads one line ahead and hands
// the lines out one by one, classified; the typed getters parse the value
// of the line handed out last. Files are decoded as the program's text
// files are (UTF-8 when valid, else Windows-1250).

#include <QString>
#include <QStringList>

namespace pluvo {

class TCteniParametru {
public:
    // OKej: the file opened and is not empty.
    TCteniParametru(const QString &JmSouboru, bool &OKej);
    // Over the lines of a file read before (SouborOK: there are lines).
    explicit TCteniParametru(const QStringList &lines);
    virtual ~TCteniParametru() = default;

    // Hands out the line read ahead: a parameter (JeToParametr, its keyword
    // upper-cased and its value at most 250 characters), a section
    // (JeToInfo, its name upper-cased in HodnotaParametru) or nothing (an
    // empty or comment line). PosledniRadek: this is the file's last line.
    // After the last line nothing more is handed out.
    void DejRadek(bool &JeToParametr, bool &JeToInfo, bool &PosledniRadek, QString &NazevParametru,
                  QString &HodnotaParametru);

    bool BylaChybaParametru() const { return ChybaParametru; }
    qint32 DejLongIntParametr();
    double DejRealParametr();
    double DejExtendedParametr();
    // True for a value starting with 1, A, J, T or Y (either case).
    bool DejBooleanParametr() const;
    // The definition readers' pair: the line cursor's integer (0 without
    // one, the error not kept) and its yes/no (the first of 0 1 A F N T).
    qint32 DejIntParametr() const;
    bool DejBoolParametr() const;

    int CisloRadku = 0;
    QString Radek;
    QString Hodnota;
    bool SouborOK = false;
    bool ChybaParametru = true;

private:
    QStringList m_lines;
    int m_next = 0; // index of the line held in Radek
};

} // namespace pluvo
