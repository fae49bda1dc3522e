/*
 * Brings region, storey and species codes to fixed forms, so that different spellings of one code
 * compare equal, and tests texts against the forest type and storey patterns. The in-place
 * routines do the work; the function forms copy their argument first and call them. The storey
 * tests normalise nothing, so they expect text already in the three-character form.
 */
#include "forest/codelists/ForestCodes.h"

#include "forest/codelists/ForestTexts.h"

namespace pluvo::forest {

void NormalizeRegionCode(QString &code)
{
    const QString stripped = StripBlanks(code);
    // "A" becomes " a" and "1a" becomes " 1a", while "12" stays "12".
    if (stripped.size() == 1 || (stripped.size() == 2 && !IsAsciiDigit(stripped[1])))
        code = QLatin1Char(' ') + stripped;
    if (code != QLatin1String("XXX"))
        code = code.toLower();
}

void NormalizeRegionCode3(QString &code)
{
    NormalizeRegionCode(code);
    code = PadRight(code, 3, QLatin1Char(' '));
}

void NormalizeStoreyCode(QString &code)
{
    const QString lower = code.toLower();
    const QString stripped = StripBlanks(lower);
    // "5" becomes " 5 ", "5A" becomes " 5a" and "12" becomes "12 ", which puts the units digit in
    // the second place.
    if (stripped.size() == 1)
        code = QLatin1Char(' ') + stripped + QLatin1Char(' ');
    else if (stripped.size() == 2)
        code = IsAsciiDigit(stripped[1]) ? stripped + QLatin1Char(' ') : QLatin1Char(' ') + stripped;
    else
        code = lower;
}

QString NormalizedStoreyCode(const QString &code)
{
    QString out = code;
    NormalizeStoreyCode(out);
    return out;
}

QString NormalizeCodeDropZero(const QString &code)
{
    QString out = NormalizedStoreyCode(code);
    // "05" gives "05 " and then " 5 ", whereas "0" is already " 0 " and keeps its zero.
    if (out.startsWith(QLatin1Char('0')))
        out[0] = QLatin1Char(' ');
    return out.isEmpty() ? QStringLiteral(" ") : out;
}

QString NormalizeDesignation(const QString &designation)
{
    QString text = designation.left(255);
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts = text.split(QLatin1Char('/'));
    for (QString &part : parts)
        NormalizeStoreyCode(part);
    return parts.join(QLatin1Char('/'));
}

void NormalizeSpeciesCode(QString &code)
{
    code = PadRight(StripBlanks(code.toUpper()), 3, QLatin1Char(' '));
}

QString NormalizedSpeciesCode(const QString &code)
{
    QString out = code;
    NormalizeSpeciesCode(out);
    return out;
}

bool IsForestTypeCode(const QString &text)
{
    const QString t = StripBlanks(text);
    if (t.size() < 3)
        return false;
    const bool capital = t[1] >= QLatin1Char('A') && t[1] <= QLatin1Char('Z');
    // Characters after the fourth are not looked at.
    return IsAsciiDigit(t[0]) && capital && IsAsciiDigit(t[2]) && (t.size() == 3 || t[3] == QLatin1Char('e'));
}

bool IsStoreyDesignation(const QString &text)
{
    if (text.size() != 3)
        return false;
    const QChar a = text[0], b = text[1], c = text[2];
    return (a == QLatin1Char(' ') || IsAsciiDigit(a)) && IsAsciiDigit(b) &&
           (c == QLatin1Char(' ') || (c >= QLatin1Char('a') && c <= QLatin1Char('z')));
}

bool IsStoreyDesignationList(const QString &text)
{
    if (text.isEmpty())
        return false;
    QString rest = text;
    while (!rest.isEmpty()) {
        // With no slash left, SplitAtFirst returns an empty rest, which ends the loop after this
        // part.
        const auto [part, after] = SplitAtFirst(rest, QStringLiteral("/"));
        if (!IsStoreyDesignation(part))
            return false;
        rest = after;
    }
    return true;
}

} // namespace pluvo::forest
