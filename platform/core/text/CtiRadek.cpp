/*
 * Reads one line of text piece by piece through a cursor that counts characters from 1. NovyString
 * sets the line; the Dej methods take characters, strings, numbers and Booleans from the cursor
 * on, while the Jdi, Preskoc and Step methods only move it. A failed character, number or Boolean
 * read sets ChybaCteni, and later Dej calls then answer null, empty, zero or false until
 * NovyString clears it. A caller can so run a chain of reads and test the flag once at the end.
 */
#include "platform/core/text/CtiRadek.h"

#include "platform/core/text/Real48.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pluvo {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}
bool isSign(QChar c)
{
    return c == u'+' || c == u'-';
}

// A whole 32-bit number: one optional sign, then digits only.
bool parseInteger(const QString &text, qint32 &out)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && isSign(text[i])) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= text.size())
        return false;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        if (!isDigit(text[i]))
            return false;
        value = value * 10 + (text[i].unicode() - u'0');
        // One more than the maximum may pass here, because "-2147483648" needs 2147483648 before
        // its sign is applied; the range check below refuses it without the minus. Stopping early
        // also keeps long digit runs from overflowing the 64-bit value.
        if (value > qint64(std::numeric_limits<qint32>::max()) + 1)
            return false;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<qint32>::min() || value > std::numeric_limits<qint32>::max())
        return false;
    out = qint32(value);
    return true;
}

// A decimal number with "." as the separator: an optional sign, digits with
// at most one point, at least one digit.
bool parseDecimal(const QString &text, double &out)
{
    qsizetype i = 0;
    if (i < text.size() && isSign(text[i]))
        ++i;
    int digits = 0, points = 0;
    for (; i < text.size(); ++i) {
        if (isDigit(text[i]))
            ++digits;
        else if (text[i] == u'.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    bool ok = false;
    out = text.toDouble(&ok);
    return ok && std::isfinite(out);
}

} // namespace

void TCtiRadekClass::NovyString(const QString &ObsahRadku)
{
    Obsah = ObsahRadku;
    Ukazovatko = 1;
    ChybaCteni = false;
}

void TCtiRadekClass::advanceBy(qint64 n)
{
    // The cursor may run beyond the end, but never wraps around.
    const qint64 target = qint64(Ukazovatko) + n;
    // Half the int range leaves room for the single steps that may follow.
    Ukazovatko = int(
        std::clamp<qint64>(target, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

void TCtiRadekClass::StepVl()
{
    // Place 0, just before the first character, is the leftmost; a step left from there sets
    // ChybaCteni and moves nothing.
    if (Ukazovatko <= 0)
        ChybaCteni = true;
    else
        --Ukazovatko;
}

void TCtiRadekClass::StepVp()
{
    if (Ukazovatko > kCursorLimit)
        ChybaCteni = true;
    else
        ++Ukazovatko;
}

QChar TCtiRadekClass::AktualniZnak() const
{
    return at(Ukazovatko);
}

QChar TCtiRadekClass::DejChar()
{
    if (ChybaCteni)
        return QChar();
    // Reading outside the line is an error and leaves the cursor where it is.
    if (!inLine(Ukazovatko)) {
        ChybaCteni = true;
        return QChar();
    }
    const QChar c = at(Ukazovatko);
    if (Ukazovatko > kCursorLimit)
        ChybaCteni = true;
    else
        ++Ukazovatko;
    return c;
}

void TCtiRadekClass::PreskocMezery()
{
    while (inLine(Ukazovatko) && at(Ukazovatko) == u' ')
        ++Ukazovatko;
}

void TCtiRadekClass::PreskocMnozinu(const TSysCharSet &Mn)
{
    while (inLine(Ukazovatko) && Mn.contains(at(Ukazovatko)))
        ++Ukazovatko;
}

void TCtiRadekClass::JdiNaMnozinu(const TSysCharSet &Mn)
{
    // A cursor before the line starts at its first character. When nothing matches, it ends behind
    // the line and no error is set.
    if (Ukazovatko < 1)
        Ukazovatko = 1;
    while (inLine(Ukazovatko) && !Mn.contains(at(Ukazovatko)))
        ++Ukazovatko;
}

void TCtiRadekClass::JdiZaZnak(QChar Znak)
{
    const qsizetype from = std::max<qsizetype>(Ukazovatko, 1) - 1;
    const qsizetype found = from < Obsah.size() ? Obsah.indexOf(Znak, from) : -1;
    // indexOf counts from 0 and the cursor from 1, hence the 2 to land behind the match: in "ab;c"
    // the semicolon is found at 2 and the cursor goes to 4, the "c". Without a match it goes just
    // past the end.
    Ukazovatko = found < 0 ? int(Obsah.size()) + 1 : int(found) + 2;
}

QString TCtiRadekClass::DejString(int DelkaRetezce)
{
    if (ChybaCteni)
        return QString();
    QString out;
    if (DelkaRetezce > 0 && Ukazovatko >= 1 && inLine(Ukazovatko))
        out = Obsah.mid(Ukazovatko - 1, DelkaRetezce);
    // The cursor moves by the full length even when the line held fewer characters, and no error
    // is set.
    advanceBy(DelkaRetezce);
    return out;
}

// Zn stays under the cursor and is not part of the answer, so the caller must step over it before
// the next read, or that read comes back empty. Without Zn the rest of the line is taken.
QString TCtiRadekClass::DejStringPoZnak(QChar Zn)
{
    if (ChybaCteni)
        return QString();
    const qsizetype start = Ukazovatko;
    while (inLine(Ukazovatko) && at(Ukazovatko) != Zn)
        ++Ukazovatko;
    return start >= 1 ? Obsah.mid(start - 1, Ukazovatko - start) : QString();
}

QString TCtiRadekClass::DejStringPoMnozinu(const TSysCharSet &Mn)
{
    if (ChybaCteni)
        return QString();
    const qsizetype start = Ukazovatko;
    while (inLine(Ukazovatko) && !Mn.contains(at(Ukazovatko)))
        ++Ukazovatko;
    return start >= 1 ? Obsah.mid(start - 1, Ukazovatko - start) : QString();
}

QString TCtiRadekClass::DejStringPoApostrof()
{
    if (ChybaCteni)
        return QString();
    QString out;
    while (inLine(Ukazovatko)) {
        const QChar c = at(Ukazovatko);
        if (c == u'\'') {
            // A doubled apostrophe stands for one in the text: it''s' reads as it's, with the
            // cursor left on the last apostrophe. An unclosed text runs to the end of the line
            // without an error.
            if (at(Ukazovatko + 1) != u'\'')
                return out; // the closing apostrophe stays under the cursor
            out += c;
            Ukazovatko += 2;
            continue;
        }
        out += c;
        ++Ukazovatko;
    }
    return out;
}

QString TCtiRadekClass::DejStringMeziApostrofy()
{
    static const TSysCharSet apostrophe("'");
    JdiNaMnozinu(apostrophe);
    // The first step passes the opening apostrophe and the one after the read passes the closing
    // one, which DejStringPoApostrof leaves in place.
    StepVp();
    const QString out = DejStringPoApostrof();
    StepVp();
    return out;
}

QString TCtiRadekClass::DejParametrStr(bool &MeziApostrofy)
{
    const QChar c = DejChar();
    if (c == u'\'') {
        const QString out = DejStringPoApostrof();
        StepVp();
        MeziApostrofy = true;
        return out;
    }
    // The character just read belongs to the unquoted parameter, so it is put back before reading
    // up to the space.
    StepVl();
    MeziApostrofy = false;
    return DejStringPoZnak(QLatin1Char(' '));
}

qint32 TCtiRadekClass::DejInteger()
{
    if (ChybaCteni)
        return 0;
    if (Ukazovatko < 1)
        Ukazovatko = 1;
    while (inLine(Ukazovatko) && !isDigit(at(Ukazovatko)) && !isSign(at(Ukazovatko)))
        ++Ukazovatko;
    QString collected;
    while (inLine(Ukazovatko)) {
        const QChar c = at(Ukazovatko);
        // A sign after a digit begins the next number: "12-5" gives 12, and the next call gives
        // -5. Signs in a row are collected together, so "--5" fails in parseInteger.
        const bool afterDigit = !collected.isEmpty() && isDigit(collected.back());
        if (!(isDigit(c) || (isSign(c) && !afterDigit)))
            break;
        collected += c;
        ++Ukazovatko;
    }
    qint32 value = 0;
    if (!parseInteger(collected, value)) {
        ChybaCteni = true;
        return 0;
    }
    return value;
}

QString TCtiRadekClass::collectNumber(bool withPoint)
{
    auto allowed = [withPoint](QChar c) { return isDigit(c) || isSign(c) || (withPoint && c == u'.'); };
    if (Ukazovatko < 1)
        Ukazovatko = 1;
    while (inLine(Ukazovatko) && !allowed(at(Ukazovatko)))
        ++Ukazovatko;
    QString collected;
    // Unlike DejInteger, signs are taken anywhere, so "1.5-2" is collected whole and parseDecimal
    // then refuses it.
    while (inLine(Ukazovatko) && allowed(at(Ukazovatko))) {
        collected += at(Ukazovatko);
        ++Ukazovatko;
    }
    return collected;
}

double TCtiRadekClass::DejExtended()
{
    if (ChybaCteni)
        return 0.0;
    double value = 0.0;
    if (!parseDecimal(collectNumber(true), value)) {
        ChybaCteni = true;
        return 0.0;
    }
    return value;
}

double TCtiRadekClass::DejReal()
{
    const double value = DejExtended();
    if (ChybaCteni)
        return 0.0;
    double rounded = 0.0;
    // A value RoundToReal48 refuses counts as a read error, with the cursor already behind the
    // number.
    if (!RoundToReal48(value, rounded)) {
        ChybaCteni = true;
        return 0.0;
    }
    return rounded;
}

double TCtiRadekClass::DejDekodovanyReal()
{
    if (ChybaCteni)
        return 0.0;
    if (Ukazovatko < 1 || qsizetype(Ukazovatko) + 3 > Obsah.size()) {
        ChybaCteni = true;
        return 0.0;
    }
    qint64 number = 0;
    for (int i = 0; i < 4; ++i) {
        const int code = at(Ukazovatko + i).unicode();
        if (code < 63 || code > 126) {
            ChybaCteni = true;
            return 0.0;
        }
        number = number * 64 + (code - 63);
    }
    // Moved only once all four characters have passed, so a failed read leaves the cursor at the
    // start.
    Ukazovatko += 4;
    double rounded = 0.0;
    RoundToReal48(double(number) / 10.0, rounded); // at most 1.7e6: always in range
    return rounded;
}

// Skips characters until one decides, in either case; the rest of the word stays unread. "Yes"
// holds no deciding letter, so the loop runs off the line and DejChar sets ChybaCteni. The flag is
// what tells that false from one that was read.
bool TCtiRadekClass::DejBoolean()
{
    while (true) {
        QChar c = DejChar();
        if (ChybaCteni)
            return false;
        if (c >= u'a' && c <= u'z')
            c = QChar(char16_t(c.unicode() - 32));
        switch (c.unicode()) {
        case u'1':
        case u'A':
        case u'T':
            return true;
        case u'0':
        case u'F':
        case u'N':
            return false;
        default:
            break;
        }
    }
}

} // namespace pluvo
