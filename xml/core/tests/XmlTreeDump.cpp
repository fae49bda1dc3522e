/*
 * Prints XML as indented text in one format from two sources, the core's own node tree and
 * libxml2, so that the two strings can be compared. dumpOurs and dumpTheirs walk their trees
 * recursively and share dumpLine, which makes one line per element. Differences between the trees
 * are levelled before that: one side drops the "@" mark of certain attributes, the other picks a
 * single text per element and rejoins prefixes. The other helpers run xmllint and read or write
 * whole files.
 */
#include "XmlTreeDump.h"

#include "xml/core/e_XMLNodes.h"

#include <QFile>
#include <QProcess>

#include <libxml/parser.h>
#include <libxml/tree.h>

namespace xmltest {

namespace {

QString visibleValue(QString text)
{
    // Line ends become visible escapes, so a value spanning lines still fits on its element's one
    // line.
    text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return text;
}

QString dumpLine(int depth, const QString &name, const QStringList &attributes, const QString &text)
{
    QString line = QString(depth * 2, QLatin1Char(' ')) + name;
    for (const QString &a : attributes)
        line += QLatin1Char(' ') + a;
    // Empty text is left out, so an element with empty text and one without any look the same.
    if (!text.isEmpty())
        line += QStringLiteral(" text=\"") + visibleValue(text) + QLatin1Char('"');
    return line + QLatin1Char('\n');
}

void dumpOurs(pluvo::TXML_NodeElement *node, int depth, QString &out)
{
    QStringList attributes;
    if (pluvo::TStringListElement *list = node->AttributesIfAny())
        for (int i = 0; i < list->GetCount(); ++i) {
            QString name = list->GetNameAtIndex(i);
            // "@Name" compares as "NAME" and is printed as "Name", its case kept; "xname" also
            // yields "NAME" here but fails the test for the mark.
            const QString bare = name.mid(1).toUpper();
            if (name.startsWith(QLatin1Char('@')) &&
                (bare == QLatin1String("ID") || bare == QLatin1String("VALUE") || bare == QLatin1String("NAME")))
                name.remove(0, 1);
            attributes << name + QStringLiteral("=\"") + visibleValue(list->GetString(i)) + QLatin1Char('"');
        }
    out += dumpLine(depth, node->GetName(), attributes, node->Text());
    for (int i = 0; i < node->GetCount(); ++i)
        if (auto *child = pluvo::ElementAs<pluvo::TXML_NodeElement>(node->Get(i)))
            dumpOurs(child, depth + 1, out);
}

QString utf8(const xmlChar *text)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text));
}

// Only the four blanks of XML count, so a non-breaking space is text.
bool holdsMoreThanBlanks(const QString &text)
{
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            return true;
    return false;
}

QString qualifiedName(const xmlChar *name, xmlNsPtr ns)
{
    if (ns && ns->prefix)
        return utf8(ns->prefix) + QLatin1Char(':') + utf8(name);
    return utf8(name);
}

void dumpTheirs(xmlDocPtr doc, xmlNodePtr node, int depth, QString &out)
{
    QStringList attributes;
    // libxml2 keeps namespace declarations apart from the attributes, so they are added here,
    // ahead of the ordinary ones.
    for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next)
        attributes << (ns->prefix ? QStringLiteral("xmlns:") + utf8(ns->prefix) : QStringLiteral("xmlns")) +
                          QStringLiteral("=\"") + visibleValue(utf8(ns->href)) + QLatin1Char('"');
    for (xmlAttrPtr a = node->properties; a; a = a->next) {
        // The string is allocated by libxml2 and must be released with xmlFree once it has been
        // copied.
        xmlChar *value = xmlNodeListGetString(doc, a->children, 1);
        attributes << qualifiedName(a->name, a->ns) + QStringLiteral("=\"") + visibleValue(utf8(value)) +
                          QLatin1Char('"');
        xmlFree(value);
    }
    QString text;
    QString run;
    bool inRun = false;
    // The last run with more than blanks wins: "one", a child, then "two" gives "two", while
    // "one", a child, then a blank keeps "one". A CDATA section replaces the text even when blank.
    const auto endRun = [&] {
        if (inRun && holdsMoreThanBlanks(run))
            text = run;
        run.clear();
        inRun = false;
    };
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE) {
            run += utf8(child->content);
            inRun = true;
        } else if (child->type == XML_CDATA_SECTION_NODE) {
            endRun();
            text = utf8(child->content);
        } else {
            endRun();
        }
    }
    // A run at the end of the children has no following node to close it.
    endRun();
    out += dumpLine(depth, qualifiedName(node->name, node->ns), attributes, text);
    for (xmlNodePtr child = node->children; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            dumpTheirs(doc, child, depth + 1, out);
}

} // namespace

QString DumpNode(pluvo::TXML_NodeElement *node)
{
    QString out;
    if (node)
        dumpOurs(node, 0, out);
    return out;
}

QString DumpTree(const pluvo::TXML_FileElement *file)
{
    return file ? DumpNode(file->RootNode()) : QString();
}

QString DumpLibxml2(const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    // Network access is off and the parser prints nothing itself; the reason for a failure is
    // fetched from xmlGetLastError below.
    xmlDocPtr doc = xmlReadFile(name.constData(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        if (error) {
            const xmlError *last = xmlGetLastError();
            *error = last && last->message ? QString::fromUtf8(last->message) : QStringLiteral("libxml2 refused the file");
        }
        return QString();
    }
    QString out;
    if (xmlNodePtr root = xmlDocGetRootElement(doc))
        dumpTheirs(doc, root, 0, out);
    xmlFreeDoc(doc);
    return out;
}

int RunXmllint(const QStringList &arguments, QString *output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xmllint"), arguments);
    // A program that cannot start or runs beyond 60 seconds gives -1, as does a crash below;
    // otherwise the result is its own exit code.
    if (!process.waitForFinished(60000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty array as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace xmltest
