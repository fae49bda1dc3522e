/*
 * Gives the forest values plain letters, half-even rounding, strict number reading and protocol
 * lines. The helpers work independently, except that ProtokolJednou posts a new line through
 * ProtokolRadek.
 */
#include "forest/model/sets/ForestText.h"

#include "forest/codelists/ForestTexts.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/text/TextHelpers.h"

#include <QSet>

#include <cmath>

namespace pluvo {

QString RemoveDiacritics(const QString &text)
{
    // The two texts are paired by position, so a letter added to one needs its partner at the same
    // index in the other.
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
    const QString trimmed = forest::TrimText(text);
    double v = TextToFloat(trimmed, &good);
    // The other separator is tried only after the program's own format has failed.
    if (!good)
        v = TextToFloat(SwapDecimalSeparator(trimmed), &good);
    if (ok)
        *ok = good;
    return good ? v : 0.0;
}

bool ProtokolJednou(const QString &line)
{
    // Value rules run on the main thread only, as the object model does.
    static QSet<QString> posted;
    if (posted.contains(line))
        return false;
    // Remembered before posting, so the same line raised while it is being posted is not posted
    // again.
    posted.insert(line);
    ProtokolRadek(line);
    return true;
}

void ProtokolRadek(const QString &line)
{
    TPluvoTextMessage::CreateText(tm_AddToProtocol, nullptr, nullptr, line)->Post();
}

} // namespace pluvo
