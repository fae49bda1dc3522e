#pragma once

// The line reader of the cartographic-line insertion: an existing exchange
// document is copied line by line, byte for byte, and the new KLO elements
// go in before its first KLO line. Nothing here reads past the end of the
// buffer or of a line.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace pluvo::xml {

// Empty when the bytes look like a whole document: a declaration or an
// element first, and the closing tag of the document element last (blanks
// after it allowed). Otherwise a Czech text saying what is wrong.
QString CheckKloSource(QByteArrayView bytes);

// Calls `line` for each line with its line end ("\n", "\r\n" or none at the
// end) and the position just after it; stops when `line` gives false.
void ForEachLine(QByteArrayView bytes, const std::function<bool(QByteArrayView, qint64)> &line);

// Whether the first "<" of the line opens an element of that name (the
// name followed by a blank, ">", "/" or the line end).
bool LineStartsElement(QByteArrayView line, QByteArrayView name);

} // namespace pluvo::xml
