#pragma once

// TCtiRadekClass: a cursor over one line of text. The readers of the
// program's text formats take a line apart with it bit by bit
// (characters, runs up to a delimiter, quoted strings, integers, real
// numbers, yes/no flags). A read that fails never raises: it sets the error
// flag, which the caller tests with DosloKChybe after a group of reads, and
// every later read answers an empty or zero result.
//
// Positions are 1-based; a cursor above the line's length is past the end.

#include "platform/core/text/TextHelpers.h"

#include <QString>

namespace pluvo {

// A set of 8-bit character codes (TSysCharSet).
using TSysCharSet = CharSet;

class TCtiRadekClass {
public:
    explicit TCtiRadekClass(const QString &ObsahRadku = QString()) { NovyString(ObsahRadku); }

    void NovyString(const QString &ObsahRadku);
    bool DosloKChybe() const { return ChybaCteni; }
    bool KonecRadku() const { return Ukazovatko > Obsah.size(); }
    void ZnovuOdZacatkuRadku() { Ukazovatko = 1; }
    void JdiNa(quint8 Pozice) { Ukazovatko = Pozice; }
    void StepVl();
    void StepVp();

    QChar AktualniZnak() const;
    QChar DejChar();
    void PreskocMezery();
    void PreskocMnozinu(const TSysCharSet &Mn);
    void JdiNaMnozinu(const TSysCharSet &Mn);
    void JdiZaZnak(QChar Znak);

    QString DejString(int DelkaRetezce);
    QString DejStringPoZnak(QChar Zn);
    QString DejStringPoMnozinu(const TSysCharSet &Mn);
    QString DejStringPoApostrof();
    QString DejStringMeziApostrofy();
    QString DejParametrStr(bool &MeziApostrofy);

    qint32 DejInteger();
    qint32 DejLongInt() { return DejInteger(); }
    // A number with "." as the decimal separator and no exponent.
    double DejExtended();
    // As DejExtended, kept to the precision of the old 6-byte real; a value
    // beyond its range (about 1.7e38) sets the error flag and gives 0.
    double DejReal();
    // Four characters of base 64 (code - 63), the number divided by 10.
    double DejDekodovanyReal();
    bool DejBoolean();

    QString Obsah;
    int Ukazovatko = 1;
    bool ChybaCteni = false;

    // The highest cursor DejChar and StepVp move to; formats of at most 255
    // characters per line.
    static constexpr int kCursorLimit = 253;

private:
    bool inLine(qsizetype pos) const { return pos >= 1 && pos <= Obsah.size(); }
    QChar at(qsizetype pos) const { return inLine(pos) ? Obsah[pos - 1] : QChar(); }
    void advanceBy(qint64 n);
    // Collects the characters of `allowed` from the cursor after skipping
    // the characters that are not.
    QString collectNumber(bool withPoint);
};

} // namespace pluvo
