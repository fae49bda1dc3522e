#pragma once

// Two text placements the element grid uses when it draws the cells of a
// unit's elements. Any canvas with TextWidth and TextOut will do.

#include <QString>

namespace pluvo {

// Ends the text one letter "I" short of x.
template <typename Canvas> void TextOutRightAligned(Canvas &canvas, int x, int y, const QString &text)
{
    canvas.TextOut(x - canvas.TextWidth(text) - canvas.TextWidth(QStringLiteral("I")), y, text);
}

// Centres the text between x1 and x2; the half is truncated towards zero,
// so a text wider than the gap starts left of x1.
template <typename Canvas> void TextOutCentred(Canvas &canvas, int x1, int x2, int y, const QString &text)
{
    canvas.TextOut((x1 + x2 - canvas.TextWidth(text)) / 2, y, text);
}

} // namespace pluvo
