/*
 * Reads a number from edit-box text and, on request, rounds it by writing it in a fixed format.
 * The number form of the rounding reads that written text back, so it and the text form share one
 * formatting step.
 */
#include "forest/codelists/KEditNumbers.h"

#include "forest/codelists/ForestNumbers.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/ui/Host.h"

#include <optional>

namespace pluvo {

namespace {

// The number of a non-empty text; none (after the error box) when it is none.
std::optional<double> numberOf(const QString &text)
{
    bool ok = false;
    const double value = TextToFloat(text.trimmed(), &ok);
    if (ok)
        return value;
    port::host().showMessage(QStringLiteral("Chyba převodu."), QString(), port::MsgIcon::Error);
    return std::nullopt;
}

QString fixedText(double value, int precision, int decimals)
{
    QString text = forest::FormatFixed(value, precision, decimals);
    // FormatFixed's point gives way to the program's separator: with a comma, 12.50 is returned as
    // 12,50.
    if (ProgramDecimalSeparator() != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), ProgramDecimalSeparator());
    return text;
}

} // namespace

double KEditAsFloat(const QString &text)
{
    // Only a text of length 0 is silent here; blanks alone still go on to numberOf.
    if (text.isEmpty())
        return 0;
    return numberOf(text).value_or(0);
}

double KEditAsFloatRound(const QString &text, int precision, int decimals)
{
    if (text.isEmpty())
        return 0;
    const std::optional<double> value = numberOf(text);
    return value ? ParseFloatAnySeparator(fixedText(*value, precision, decimals)) : 0;
}

QString KEditAsStringRound(const QString &text, int precision, int decimals)
{
    if (text.isEmpty())
        return QString();
    const std::optional<double> value = numberOf(text);
    return value ? fixedText(*value, precision, decimals) : QString();
}

} // namespace pluvo
