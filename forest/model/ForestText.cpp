/*
 * Brings codes, designations and numbers typed in varying forms to one form, so that they can be
 * compared as plain strings. Designations are built from the storey-code rule, applied part by
 * part, and both kinds of code drop their blanks before padding, so normalising a result again
 * leaves it unchanged.
 */
#include "forest/model/ForestText.h"

#include "platform/core/text/TextHelpers.h"

#include <cmath>

namespace pluvo {

QString TrimText(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QString StripBlanks(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

QString NormalizeStoreyCode(const QString &text)
{
    const QString code = StripBlanks(text).toLower();
    if (code.size() == 1)
        return QLatin1Char(' ') + code + QLatin1Char(' ');
    // "A1" becomes "a1 " and "1A" becomes " 1a". Empty codes and those of three or more characters
    // get no padding.
    if (code.size() == 2)
        return code[1].isDigit() ? code + QLatin1Char(' ') : QLatin1Char(' ') + code;
    return code;
}

QString NormalizeDesignation(const QString &text)
{
    QString unified = text;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty parts are kept, so the number of separators stays the same: "12\A" gives "12 / a ".
    const QStringList parts = unified.split(QLatin1Char('/'));
    QStringList out;
    out.reserve(parts.size());
    for (const QString &part : parts)
        out << NormalizeStoreyCode(part);
    return out.join(QLatin1Char('/'));
}

QString NormalizeSpeciesCode(const QString &text)
{
    QString code = StripBlanks(text).toUpper();
    // Longer codes are not cut.
    while (code.size() < 3)
        code += QLatin1Char(' ');
    return code;
}

QString RemoveDiacritics(const QString &text)
{
    // The two strings are matched by index, so a letter added to one needs its partner at the same
    // place in the other.
    static const QString accented = QStringLiteral("áäčďéěíĺľňóôŕřšťúůýžÁÄČĎÉĚÍĹĽŇÓÔŔŘŠŤÚŮÝŽ");
    static const QString plain = QStringLiteral("aacdeeillnoorrstuuyzAACDEEILLNOORRSTUUYZ");
    QString out = text;
    for (QChar &c : out) {
        if (c.unicode() < 128)
            continue;
        const qsizetype i = accented.indexOf(c);
        if (i >= 0)
            c = plain[i];
    }
    return out;
}

qint64 RoundHalfEvenToInt(double value)
{
    return RoundHalfEven(value);
}

double ReadRealStrict(const QString &text, bool *ok)
{
    bool good = false;
    // The text is tried as it stands first; the separator is swapped only after that fails.
    double v = TextToFloat(TrimText(text), &good);
    if (!good)
        v = TextToFloat(SwapDecimalSeparator(TrimText(text)), &good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

} // namespace pluvo
