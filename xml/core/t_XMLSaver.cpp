#include "xml/core/t_XMLSaver.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/Host.h"
#include "xml/core/XmlText.h"
#include "xml/core/e_DTDModel.h"
#include "xml/core/e_XMLNodes.h"

#include <QRegularExpression>

#include <utility>

namespace pluvo {

namespace {

// A text or value of the tree writer: escaped, and its line ends and tabs
// as character references, so that the lines of the file stay the
// writer's own and the value reads back as it was; characters XML forbids
// are left out and named in `dropped`.
QString treeValueText(const TXMLTool &tool, const QString &text, QStringList &dropped)
{
    return xml::XmlAttributeValue(tool.StrToXML(text), &dropped);
}

const QString kDocumentDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>");

// The lines gather in memory and go to the file in blocks of about this
// size: one write call per line costs more than making the line.
constexpr qsizetype kBlockSize = 256 * 1024;

// Appends ` name="value"` when the name is ASCII and the value plain ASCII
// that the start line writes as it stands (nothing below a blank, no star
// that could begin a code-list marker): the bytes are those of the
// characters, in one pass. Anything else answers false with `out` as it
// was, for the full treatment of the value.
bool appendPlainAttribute(QByteArray &out, QStringView name, QStringView value)
{
    const qsizetype at = out.size();
    out.resize(at + name.size() + value.size() + 4);
    char *dst = out.data() + at;
    *dst++ = ' ';
    for (const QChar c : name) {
        if (c.unicode() >= 0x80) {
            out.resize(at);
            return false;
        }
        *dst++ = char(c.unicode());
    }
    *dst++ = '=';
    *dst++ = '"';
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x80 || u == u'*') {
            out.resize(at);
            return false;
        }
        *dst++ = char(u);
    }
    *dst = '"';
    return true;
}
} // namespace

PLUVO_DEFINE_CLASS(TXMLSaver, TXMLTool, "t_XMLSaver")

void TXMLSaver::declareProperties(PropertyTable<TXMLSaver> &t)
{
    t.add("Level", &Self::Level, &Self::SetLevel).stored(false);
    t.add("RootElement", &Self::RootElement, &Self::SetRootElement);
    t.add("DTD", &Self::DTD, &Self::SetDTD).stored(false);
    // Read, it gives the characters; written, a description of them.
    t.add("LevelSpaceString", &Self::LevelSpaceString, &Self::SetLevelSpaceString).stored(false);
    t.add("XSD", &Self::XSD, &Self::SetXSD);
}

TXMLSaver::TXMLSaver() = default;
TXMLSaver::~TXMLSaver() = default;

TDTDModel *TXMLSaver::DTD()
{
    return m_dtd.getOrCreate(*this);
}

void TXMLSaver::SetDTD(TDTDModel *model)
{
    if (model != m_dtd.get())
        m_dtd.replace(*this, model);
}

void TXMLSaver::SetLevelSpaceString(const QString &description)
{
    // Each comma-separated part adds to the unit: "#n" the character of
    // code n (20 when n is no number), any other part as many blanks as it
    // has characters; blank parts add nothing.
    QString unit;
    for (const QString &rawPart : description.split(QLatin1Char(','))) {
        const QString part = rawPart.trimmed();
        if (part.isEmpty())
            continue;
        if (part.startsWith(QLatin1Char('#'))) {
            bool ok = false;
            int code = part.mid(1).toInt(&ok);
            if (!ok)
                code = 20;
            const char byte = char(code & 0xFF);
            unit += bde::codepage::decode(QByteArrayView(&byte, 1), bde::codepage::kWindows1250);
        } else {
            unit += QString(part.size(), QLatin1Char(' '));
        }
    }
    m_levelSpace = unit;
}

QString TXMLSaver::GetLevelSpace() const
{
    return m_level > 0 ? m_levelSpace.repeated(m_level) : QString();
}

void TXMLSaver::DoIt()
{
    Start();
    SaveHeader();
    SaveRootElement();
    Finish();
}

void TXMLSaver::Start()
{
    m_output = std::make_unique<QSaveFile>(DiskPath(FileName()));
    if (!m_output->open(QIODevice::WriteOnly)) {
        const QString reason = m_output->errorString();
        m_output.reset();
        throw EPluvoError(QStringLiteral("Soubor \"%1\" nelze vytvořit: %2").arg(FileName(), reason));
    }
    m_pending.resize(0);
    m_pending.reserve(kBlockSize + kBlockSize / 4);
    m_level = 0;
    m_protocol.clear();
    m_reportedMarkers.clear();
    m_lastMarkers.clear();
    m_markerCounts.clear();
    m_markerCountAt.clear();
}

void TXMLSaver::Finish()
{
    if (!m_output)
        return;
    writePending();
    std::unique_ptr<QSaveFile> output = std::move(m_output);
    if (!output->commit())
        throw EPluvoError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(FileName(), output->errorString()));
    SayMarkerCounts();
}

void TXMLSaver::SayMarkerCounts()
{
    for (const MarkerCount &c : m_markerCounts)
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Element ") + c.element + QStringLiteral(", atribut ") +
                                          c.attribute + QStringLiteral(": ") +
                                          xml::CodeListMarkerCountText(c.values));
}

void TXMLSaver::writePending()
{
    if (!m_output) {
        m_pending.resize(0);
        return;
    }
    const qsizetype size = m_pending.size();
    const bool written = size == 0 || m_output->write(m_pending.constData(), size) == size;
    m_pending.resize(0);
    if (!written) {
        const QString reason = m_output->errorString();
        m_output.reset(); // the temporary file goes, the target stays
        throw EPluvoError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(FileName(), reason));
    }
}

void TXMLSaver::pendingGrown()
{
    if (!m_output)
        m_pending.resize(0);
    else if (m_pending.size() >= kBlockSize)
        writePending();
}

void TXMLSaver::appendLevelSpace()
{
    for (int i = 0; i < m_level; ++i)
        xml::AppendXmlText(m_pending, m_levelSpace);
}

void TXMLSaver::WriteRawBytes(QByteArrayView bytes)
{
    m_pending.append(bytes);
    pendingGrown();
}

void TXMLSaver::DiscardOutput()
{
    m_pending.resize(0);
    if (m_output)
        m_output->cancelWriting();
    m_output.reset();
}

void TXMLSaver::WriteLnToXML(const QString &text)
{
    xml::AppendXmlText(m_pending, text);
    m_pending.append("\r\n");
    pendingGrown();
}

void TXMLSaver::WriteToXML(const QString &text)
{
    xml::AppendXmlText(m_pending, text);
    writePending();
    if (m_output)
        m_output->flush();
}

void TXMLSaver::SaveHeader()
{
    WriteLnToXML(kDocumentDeclaration);
}

void TXMLSaver::SaveRootElement()
{
    WriteLnToXML(QLatin1Char('<') + m_rootElement + QStringLiteral("/>"));
}

QString TXMLSaver::fileValue(TDTDModelElement &element, Txs_Attribute &attribute)
{
    const QString value = attribute.Value();
    // A look-up that failed answers a marker, not a value: a delivered file
    // carries no marker.
    if (xml::HoldsCodeListMarker(value)) {
        // Every such value counts for its attribute (the protocol's line,
        // SayMarkerCounts); the writer's lines name each value once, not
        // every row that has it. A row under the names the attribute
        // counted under last finds its count without putting a key
        // together.
        const QString elementName = element.GetName();
        const QString attributeName = attribute.GetName();
        ReportedMarker &last = m_lastMarkers[&attribute];
        if (last.attribute != attributeName || last.element != elementName || m_markerCounts.empty()) {
            const QString countKey = elementName + QLatin1Char('\n') + attributeName;
            auto at = m_markerCountAt.constFind(countKey);
            if (at == m_markerCountAt.constEnd()) {
                at = m_markerCountAt.insert(countKey, m_markerCounts.size());
                m_markerCounts.push_back({elementName, attributeName, 0});
            }
            last = {elementName, attributeName, QString(), *at};
        }
        ++m_markerCounts[last.count].values;
        if (last.value == value)
            return QString();
        last.value = value;
        const QString key = elementName + QLatin1Char('\n') + attributeName + QLatin1Char('\n') + value;
        if (m_reportedMarkers.contains(key))
            return QString();
        m_reportedMarkers.insert(key);
        ValueProtocol(QStringLiteral("Element ") + elementName + QStringLiteral(", atribut ") +
                          attributeName + QStringLiteral(": hodnota \"") + value +
                          QStringLiteral("\" nebyla v číselníku nalezena, zapsána prázdná."),
                      true);
        return QString();
    }
    QStringList dropped;
    QString written = xml::XmlAttributeValue(value, &dropped);
    if (!dropped.isEmpty())
        ValueProtocol(QStringLiteral("Element ") + element.GetName() + QStringLiteral(", atribut ") +
                          attribute.GetName() + QStringLiteral(": vynechány znaky, které XML nedovoluje (") +
                          dropped.join(QStringLiteral(", ")) + QStringLiteral(")."),
                      false);
    return written;
}

void TXMLSaver::ValueProtocol(const QString &line, bool marker)
{
    m_protocol.append(line);
    if (!marker)
        PostTextMsg(tm_AddToProtocol, line);
}

void TXMLSaver::SaveDTDElementSTART(TDTDModelElement *element)
{
    if (!element)
        return;
    // The line is encoded piece by piece straight into the output: every
    // piece is bounded by ASCII, so the bytes are those of the whole line.
    appendLevelSpace();
    m_pending.append('<');
    xml::AppendXmlText(m_pending, element->GetName());
    if (!element->NoAttributes()) {
        Txs_Attributes *attributes = element->Attributes();
        const int count = attributes->GetCount();
        for (int i = 0; i < count; ++i)
            if (Txs_Attribute *attribute = attributes->GetAttribute(i)) {
                if (appendPlainAttribute(m_pending, attribute->GetName(), attribute->Value()))
                    continue;
                m_pending.append(' ');
                xml::AppendXmlText(m_pending, attribute->GetName());
                m_pending.append("=\"");
                xml::AppendXmlText(m_pending, fileValue(*element, *attribute));
                m_pending.append('"');
            }
    }
    if (element->Empty())
        m_pending.append('/');
    else
        IncLevel();
    m_pending.append(">\r\n");
    pendingGrown();
}

void TXMLSaver::SaveDTDElementEND(TDTDModelElement *element)
{
    if (!element || element->Empty())
        return;
    DecLevel();
    appendLevelSpace();
    m_pending.append("</");
    xml::AppendXmlText(m_pending, element->GetName());
    m_pending.append(">\r\n");
    pendingGrown();
}

void TXMLSaver::SaveActualDTDElementSTART()
{
    TDTDModel *model = DTD();
    if (!model) {
        SetError(1);
        return;
    }
    TDTDModelElement *actual = model->ActualElement();
    if (!actual) {
        SetError(2);
        return;
    }
    SaveDTDElementSTART(actual);
}

void TXMLSaver::SaveActualDTDElementEND()
{
    if (TDTDModel *model = DTD())
        SaveDTDElementEND(model->ActualElement());
}

// ------------------------------------------------------------------ TXMLSave

PLUVO_DEFINE_CLASS_NOPROPS(TXMLSave, TXMLSaver, "t_XMLSaver")

void TXMLSave::DoIt()
{
    if (!ElementAs<TXML_FileElement>(Input())) {
        port::showMessage(QStringLiteral("xml input is not valid XML element!"));
        return;
    }
    if (FileName().isEmpty()) {
        port::showMessage(QStringLiteral("xml FileName err!: \"") + FileName() + QLatin1Char('"'));
        return;
    }
    TXMLSaver::DoIt();
}

void TXMLSave::SaveHeader()
{
    // The declaration read is kept when it names the code page written;
    // any other would misname the bytes that follow.
    static const QRegularExpression windows1250(QStringLiteral("encoding\\s*=\\s*[\"']windows-1250[\"']"),
                                                QRegularExpression::CaseInsensitiveOption);
    auto *file = ElementAs<TXML_FileElement>(Input());
    const QString header = file ? file->Header() : QString();
    WriteLnToXML(windows1250.match(header).hasMatch() ? header : kDocumentDeclaration);
}

void TXMLSave::SaveRootElement()
{
    SetLevel(-1);
    SetLevelSpaceString(QStringLiteral("**"));
    auto *file = ElementAs<TXML_FileElement>(Input());
    if (TXML_NodeElement *root = file ? file->RootNode() : nullptr)
        SaveXMLELement(root);
}

void TXMLSave::SaveXMLELement(TXML_NodeElement *node)
{
    // A node following its parent's text on the same line takes no
    // indentation: blanks there would join the text when read back.
    QString line = (std::exchange(m_glued, false) ? QString() : GetLevelSpace()) + QLatin1Char('<') + node->GetName();
    if (TStringListElement *attributes = node->AttributesIfAny())
        for (int i = 0; i < attributes->GetCount(); ++i) {
            QString name = attributes->GetNameAtIndex(i);
            if (name.startsWith(QLatin1Char('@')))
                name.remove(0, 1);
            QStringList dropped;
            line += QLatin1Char(' ') + name + QStringLiteral("=\"") +
                    treeValueText(*this, attributes->GetString(i), dropped) + QLatin1Char('"');
            if (!dropped.isEmpty())
                ValueProtocol(QStringLiteral("Element ") + node->GetName() + QStringLiteral(", atribut ") +
                                  name + QStringLiteral(": vynechány znaky, které XML nedovoluje (") +
                                  dropped.join(QStringLiteral(", ")) + QStringLiteral(")."),
                              false);
        }
    bool hasChildNodes = false;
    for (int i = 0; i < node->GetCount() && !hasChildNodes; ++i)
        hasChildNodes = ElementAs<TXML_NodeElement>(node->Get(i)) != nullptr;
    QStringList dropped;
    const QString text = treeValueText(*this, node->Text(), dropped);
    if (!dropped.isEmpty())
        ValueProtocol(QStringLiteral("Element ") + node->GetName() +
                          QStringLiteral(", text: vynechány znaky, které XML "
                                         "nedovoluje (") +
                          dropped.join(QStringLiteral(", ")) + QStringLiteral(")."),
                      false);
    if (!hasChildNodes) {
        if (text.isEmpty())
            line += QStringLiteral("/>");
        else
            line += QLatin1Char('>') + text + QStringLiteral("</") + node->GetName() + QLatin1Char('>');
        WriteLnToXML(line);
        return;
    }
    // A text beside child elements is read back as the last text before a
    // tag: the first child follows it directly, so that no line end or
    // indentation joins it.
    if (text.isEmpty()) {
        WriteLnToXML(line + QLatin1Char('>'));
    } else {
        WriteToXML(line + QLatin1Char('>') + text);
        m_glued = true;
    }
    IncLevel();
    for (int i = 0; i < node->GetCount(); ++i)
        if (auto *child = ElementAs<TXML_NodeElement>(node->Get(i)))
            SaveXMLELement(child);
    DecLevel();
    WriteLnToXML(GetLevelSpace() + QStringLiteral("</") + node->GetName() + QLatin1Char('>'));
}

} // namespace pluvo
