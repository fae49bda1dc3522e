#pragma once

// Test helpers: the element tree as indented text lines, from our reader's
// tree and, independently, from libxml2's document of the same file, so
// that the two can be compared; a scratch folder; the files of a folder.

#include <QString>
#include <QStringList>

namespace pluvo {
class TXML_FileElement;
class TXML_NodeElement;
} // namespace pluvo

namespace xmltest {

// One line per element: indentation, name, attributes as name="value" in
// file order (the reader's "@" before ID, VALUE and NAME left out), and the
// element's text when it has one. Line ends in values shown as \r and \n.
QString DumpTree(const pluvo::TXML_FileElement *file);
QString DumpNode(pluvo::TXML_NodeElement *node);

// The same dump of libxml2's tree of the file. An element's text is the
// last of its text runs (text between two pieces of markup, CDATA sections
// taken as they are) that holds more than white space, as our reader keeps
// it. Empty, with the reason in `error`, when libxml2 refuses the file.
QString DumpLibxml2(const QString &path, QString *error = nullptr);

// Runs xmllint with the arguments; its exit code, its messages in `output`.
int RunXmllint(const QStringList &arguments, QString *output = nullptr);

// The bytes in a file; false when it cannot be written.
bool WriteBytes(const QString &path, const QByteArray &bytes);
QByteArray ReadBytes(const QString &path);

} // namespace xmltest
