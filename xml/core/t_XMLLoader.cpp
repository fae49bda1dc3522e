/*
 * Reads an XML file front to back and hands what it finds to virtual methods. DoIt resets the
 * state, opens the file, makes the output and runs readDocument, whose loop reads text up to the
 * next "<" and branches on what follows. For a start tag readElement asks CreateSubElement for a
 * node. Given one, the attributes go to it and it becomes the parent of what follows; given none,
 * they go to a shared list passed to ProcessElement. Many problems are reported and passed over;
 * m_stopped ends the loop. TXMLLoad keeps the whole document as nodes.
 */
#include "xml/core/t_XMLLoader.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/Host.h"
#include "xml/core/XmlByteReader.h"
#include "xml/core/XmlText.h"
#include "xml/core/e_XMLNodes.h"

#include <QRegularExpression>

#include <climits>

namespace pluvo {

namespace {

constexpr qsizetype kMaxNameBytes = 64 * 1024;
// What the internal entities of one document may hold together.
constexpr qsizetype kMaxEntityTotal = 8 << 20;

bool isXmlWhiteSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Runs of white space as one blank, as the declaration is kept.
QByteArray collapseWhiteSpace(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    bool inRun = false;
    for (const char c : bytes) {
        if (isXmlWhiteSpace(static_cast<unsigned char>(c))) {
            if (!inRun)
                out.append(' ');
            inRun = true;
        } else {
            out.append(c);
            inRun = false;
        }
    }
    return out;
}

} // namespace

// One open element on the stack of readDocument. The name and the line of its start tag serve the
// message about a file that ends inside it.
struct TXMLLoader::Frame {
    TElement *node = nullptr; // none for a streamed element
    QString name;
    int line = 1;
};

PLUVO_DEFINE_CLASS(TXMLLoader, TXMLTool, "t_XMLLoader")

void TXMLLoader::declareProperties(PropertyTable<TXMLLoader> &t)
{
    t.readOnly("XMLSize", &Self::XMLSize);
}

TXMLLoader::TXMLLoader() = default;
TXMLLoader::~TXMLLoader() = default;

void TXMLLoader::ProcessElement(TElement *) {}

// Null, as returned here, makes the element a streamed one: it gets no node, its text is dropped,
// and its children see a null parent.
TElement *TXMLLoader::CreateSubElement(const QString &, TElement *)
{
    return nullptr;
}

void TXMLLoader::SetElementText(TElement *, const QString &) {}

void TXMLLoader::SetXMLHeader(const QString &) {}

void TXMLLoader::AddParam(TElement *element, const QString &name, const QString &value)
{
    auto *list = ElementAs<TStringListElement>(element);
    if (!list)
        return;
    // The streamed element's list keeps its items from one element to the
    // next; they are renamed and revalued instead of made again.
    if (list == m_streamList.get() && m_streamUsed < list->GetCount()) {
        // m_streamUsed counts the entries filled for the current element. With two items left in
        // the list, the first two attributes overwrite items 0 and 1, and a third goes on to the
        // spare items below.
        list->PutName(m_streamUsed, name);
        list->PutString(m_streamUsed, value);
        ++m_streamUsed;
        return;
    }
    if (list == m_streamList.get()) {
        ++m_streamUsed;
        if (!m_spareItems.empty()) {
            std::unique_ptr<TStringElement> item = std::move(m_spareItems.back());
            m_spareItems.pop_back();
            item->SetName(name);
            item->SetValue(value);
            // The list takes the item over, so the spare store must let go of it with release().
            list->AddElement(item.release());
            return;
        }
    }
    list->AddNameString(name, value);
}

void TXMLLoader::CreateOutput()
{
    auto *output = new TOwnerEntity;
    output->SetName(QStringLiteral("XML"));
    AddElement(output);
    SetOutput(output);
}

// Hands the result to the caller: it is detached from the loader's children if it stands among
// them, and the loader forgets it. A second call returns what Output() then gives, so take it once
// per run.
TElement *TXMLLoader::TakeOutput()
{
    TElement *output = Output();
    if (output && IndexOf(output) >= 0)
        RemoveElement(output);
    SetOutput(nullptr);
    return output;
}

QString TXMLLoader::placeText() const
{
    return QStringLiteral("soubor \"%1\", řádek č. %2").arg(FileName()).arg(m_reader ? m_reader->line() : 1);
}

void TXMLLoader::reportProblem(const QString &text)
{
    // Problems past kMaxMessages are still counted but no longer shown, so a badly damaged file
    // does not open a message for each.
    ++m_problems;
    if (m_problems <= kMaxMessages)
        port::showError(text);
}

void TXMLLoader::cutShort(const QString &where)
{
    reportProblem(QStringLiteral("Soubor \"%1\" je neúplný: končí uvnitř %2 (řádek č. %3).")
                      .arg(FileName(), where)
                      .arg(m_reader ? m_reader->line() : 1));
    // Setting m_stopped ends the loop of readDocument and also keeps it from reporting the
    // elements still open as a second problem.
    SetError(1);
    m_stopped = true;
}

QString TXMLLoader::decodedText(const QByteArray &bytes)
{
    const QString text = toText(bytes, false);
    if (!text.contains(QLatin1Char('&')))
        return text;
    QStringList undeclared;
    QString out = xml::DecodeXmlReferences(text, m_entities, &undeclared);
    for (const QString &name : undeclared) {
        reportProblem(QStringLiteral("Odkaz na entitu &%1;, kterou dokument nedeklaruje, zůstal nerozvinutý, %2.")
                          .arg(name, placeText()));
        SetError(1);
    }
    // The bytes were within the limit when read, but a short text can grow far beyond it through
    // entities, so the length is tested again here.
    if (out.size() > kMaxValueBytes) {
        reportProblem(QStringLiteral("Hodnota je po rozvinutí entit delší než 4 MB a byla vynechána, %1.").arg(placeText()));
        SetError(1);
        return QString();
    }
    return out;
}

void TXMLLoader::readInternalEntities(const QByteArray &declaration)
{
    // Called for each declaration that starts with "!". The "<" is already consumed, so a document
    // type begins here with "!DOCTYPE"; other declarations and those without an internal subset
    // leave at the test below.
    const QString text = toText(declaration, false);
    const qsizetype open = text.indexOf(QLatin1Char('['));
    if (!text.startsWith(QLatin1String("!DOCTYPE")) || open < 0)
        return;
    // Comments of the subset hold no declarations.
    static const QRegularExpression comment(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression entity(
        QStringLiteral("<!ENTITY\\s+([A-Za-z_:][-A-Za-z0-9_.:]*)\\s+(?:\"([^\"]*)\"|'([^']*)')\\s*>"));
    const QString subset = text.mid(open + 1).remove(comment);
    qsizetype total = 0;
    for (auto it = entity.globalMatch(subset); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString name = m.captured(1);
        // The start position tells which quotes matched, not the text: an empty value in double
        // quotes has a start of 0 or more but an empty capture, while an alternative that took no
        // part has the start -1.
        const QString raw = m.capturedStart(2) >= 0 ? m.captured(2) : m.captured(3);
        QStringList undeclared;
        // The value is stored already expanded, using the entities read so far. A reference to an
        // entity declared further down therefore counts as undeclared.
        const QString value = xml::DecodeXmlReferences(raw, m_entities, &undeclared);
        for (const QString &missing : undeclared) {
            reportProblem(QStringLiteral("Entita %1 odkazuje na entitu &%2;, kterou dokument nedeklaruje, %3.")
                              .arg(name, missing, placeText()));
            SetError(1);
        }
        // Every declaration adds to the total, also a repeated name whose value is then not
        // stored. This bounds the growth when each entity refers several times to the one before
        // it.
        total += value.size();
        if (value.size() > kMaxValueBytes || total > kMaxEntityTotal) {
            reportProblem(QStringLiteral("Entita %1 je po rozvinutí delší, než čtení dovoluje; další entity se "
                                         "nerozvinou, %2.")
                              .arg(name, placeText()));
            SetError(1);
            return;
        }
        // The first declaration of a name holds.
        if (!m_entities.contains(name))
            m_entities.insert(name, value);
    }
}

QString TXMLLoader::toText(const QByteArray &bytes, bool decodeReferences) const
{
    // Without a byte-order mark or a declaration naming UTF-8 the bytes are read as Windows-1250.
    const QString text = m_utf8 ? QString::fromUtf8(bytes) : bde::codepage::decode(bytes, bde::codepage::kWindows1250);
    return decodeReferences ? xml::DecodeXmlReferences(text) : text;
}

TStringListElement *TXMLLoader::streamList(const QString &name)
{
    if (!m_streamList)
        m_streamList = std::make_unique<TStringListElement>();
    m_streamList->SetName(name);
    // Only the count goes back to zero; the items stay for AddParam to overwrite. readElement
    // removes those left over once the attributes are read.
    m_streamUsed = 0;
    return m_streamList.get();
}

void TXMLLoader::DoIt()
{
    // One loader can read several files, so everything that belongs to a single document is reset
    // first. The encoding and the name cache go together, since the cached names were decoded with
    // the encoding of the last file.
    SetError(0);
    m_problems = 0;
    m_stopped = false;
    m_utf8 = false;
    m_entities.clear();
    m_names.clear();
    xml::XmlByteReader reader;
    QString reason;
    if (!reader.open(FileName(), reason))
        throw EPluvoError(QStringLiteral("Soubor \"%1\" nelze otevřít: %2").arg(FileName(), reason));
    m_xmlSize = reader.size();
    if (m_xmlSize > 256) {
        // The progress range is an int, so larger files are counted in steps. A size of
        // 5,000,000,000 bytes gives the step 3 and the upper end 1,666,666,666; any size below
        // INT_MAX gives the step 1.
        m_progressStep = m_xmlSize / INT_MAX + 1;
        StartProgress(QStringLiteral("xml"), 0, int(m_xmlSize / m_progressStep));
        SetProgressText(FileName());
        ProcessPendingMessages();
        reader.onRefill = [this](qint64 position) {
            if (!InProgress())
                return;
            SetProgress(int(position / m_progressStep));
            ProcessPendingMessages();
        };
    }
    // Made after the file has opened, so a failed opening throws before a new output exists. It
    // must stand before readDocument runs, which takes Output() as the parent of the outermost
    // element.
    CreateOutput();
    m_reader = &reader;
    try {
        readDocument(reader);
    } catch (...) {
        // The reader is a local of this method, so the pointer has to be cleared on this way out
        // too; placeText and cutShort would otherwise read a destroyed object later.
        m_reader = nullptr;
        EndProgress();
        throw;
    }
    m_reader = nullptr;
    EndProgress();
}

void TXMLLoader::readDocument(xml::XmlByteReader &reader)
{
    // Text files of the other Unicode forms begin with a byte-order mark or
    // have a zero byte beside each ASCII character.
    const int b0 = reader.peek(0);
    const int b1 = reader.peek(1);
    // For example, "<" in little-endian UTF-16 is the bytes 3C 00, caught by the zero test even
    // without a mark. A missing byte comes as a negative number, so an empty or one-byte file is
    // not refused here.
    if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF) || (b0 >= 0 && b1 >= 0 && (b0 == 0 || b1 == 0))) {
        reportProblem(QStringLiteral("Soubor \"%1\" je zapsán v kódování UTF-16, které čtení XML nezná "
                                     "(řádek č. 1); soubor nebyl načten.")
                          .arg(FileName()));
        SetError(1);
        return;
    }
    if (reader.lookingAt("\xEF\xBB\xBF")) {
        reader.skip(3);
        // The mark settles the encoding for the whole document: a declaration can switch UTF-8 on
        // later but not off.
        m_utf8 = true;
        m_names.clear();
    }

    std::vector<Frame> stack;
    while (!m_stopped) {
        TElement *parent = stack.empty() ? Output() : stack.back().node;
        // The buffer is shared with the attribute values. That works because the text has been
        // handed on before readElement, further down, starts to fill it again.
        QByteArray &text = m_valueBytes;
        text.resize(0);
        bool tooLong = false;
        bool nonBlank = false;
        // At the end of the file the text gathered since the last tag is dropped. Otherwise the
        // "<" is consumed and the reader stands behind it, which is why the tests below look for
        // "!--" and not "<!--".
        if (!reader.readUntil('<', text, kMaxValueBytes, tooLong, &nonBlank))
            break;
        if (tooLong)
            reportProblem(QStringLiteral("Text elementu je delší než 4 MB a byl vynechán, %1.").arg(placeText()));
        else if (parent && nonBlank)
            SetElementText(parent, decodedText(text));

        // Comments and CDATA sections must be tested before the plain "!" below, as they begin
        // with it too and would be read as declarations.
        if (reader.lookingAt("!--")) {
            reader.skip(3);
            QByteArray ignored;
            bool ignoredLength = false;
            if (!reader.readUntilText("-->", ignored, 0, ignoredLength))
                cutShort(QStringLiteral("komentáře"));
            continue;
        }
        if (reader.lookingAt("![CDATA[")) {
            reader.skip(8);
            QByteArray content;
            bool contentTooLong = false;
            if (!reader.readUntilText("]]>", content, kMaxValueBytes, contentTooLong)) {
                cutShort(QStringLiteral("sekce CDATA"));
                continue;
            }
            // The content is passed on literally, without decoding references, and even when
            // blank, unlike the text between tags.
            if (contentTooLong)
                reportProblem(QStringLiteral("Sekce CDATA je delší než 4 MB a byla vynechána, %1.").arg(placeText()));
            else if (parent)
                SetElementText(parent, toText(content, false));
            continue;
        }
        const int c = reader.peek();
        if (c == '!') {
            QByteArray declaration;
            if (!skipDeclaration(reader, &declaration))
                cutShort(QStringLiteral("deklarace"));
            else
                readInternalEntities(declaration);
            continue;
        }
        if (c == '?') {
            reader.get();
            readProcessingInstruction(reader);
            continue;
        }
        if (c == '/') {
            // The end tag's name is not compared with the open element: the
            // reader is lenient about nesting.
            QByteArray ignored;
            bool ignoredLength = false;
            if (!reader.readUntil('>', ignored, 0, ignoredLength)) {
                cutShort(QStringLiteral("koncové značky"));
                continue;
            }
            // An end tag closes the innermost open element; with none open it is passed over.
            if (!stack.empty()) {
                closeFrame(stack.back());
                stack.pop_back();
            }
            continue;
        }
        // The result can be ignored: failures that must end the reading have set m_stopped, which
        // the loop tests.
        readElement(reader, stack);
    }
    if (!m_stopped && !stack.empty())
        cutShort(QStringLiteral("elementu \"%1\" otevřeného na řádku č. %2").arg(stack.back().name).arg(stack.back().line));
    // Runs after an early stop as well, so that nodes without an owner are freed. The innermost
    // element goes first.
    while (!stack.empty()) {
        closeFrame(stack.back());
        stack.pop_back();
    }
}

bool TXMLLoader::skipDeclaration(xml::XmlByteReader &reader, QByteArray *captured)
{
    // A document type declaration may hold an internal subset in brackets,
    // and quoted texts; its own ">" is the first outside both.
    int depth = 0;
    int quote = 0;
    for (;;) {
        // In !DOCTYPE a [<!ENTITY b "x>y">]> the first ">" is inside quotes and the second at
        // depth 1; "]" brings the depth back to 0, and the last ">" ends the declaration. That ">"
        // is captured too.
        const int c = reader.get();
        if (c < 0)
            return false;
        // Only a document type's internal subset is kept, and of it no
        // more than the entities may hold.
        if (captured && captured->size() <= kMaxEntityTotal + kMaxNameBytes)
            captured->append(char(c));
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return true;
        }
    }
}

void TXMLLoader::readProcessingInstruction(xml::XmlByteReader &reader)
{
    QByteArray target;
    // The target also ends at "?>", so that an instruction without content leaves its end for
    // readUntilText to find.
    for (int c = reader.peek(); c >= 0 && !isXmlWhiteSpace(c) && !(c == '?' && reader.peek(1) == '>');
         c = reader.peek()) {
        target.append(char(reader.get()));
        if (target.size() > kMaxNameBytes)
            break;
    }
    QByteArray rest;
    bool tooLong = false;
    if (!reader.readUntilText("?>", rest, kMaxNameBytes, tooLong)) {
        cutShort(QStringLiteral("instrukce pro zpracování"));
        return;
    }
    // Only the XML declaration itself (in lower case) is kept.
    if (target != "xml")
        return;
    // The blank between target and content is still at the front of rest, so none is added here. A
    // line break before the encoding becomes one blank, and the header stays on one line.
    const QByteArray header = "<?xml" + collapseWhiteSpace(rest) + "?>";
    static const QRegularExpression utf8Encoding(QStringLiteral("encoding\\s*=\\s*[\"']\\s*utf-?8\\s*[\"']"),
                                                 QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns each byte into one character, so the declaration can be searched before the
    // encoding is known. The header passed on below is decoded again with the encoding found.
    const QString headerText = QString::fromLatin1(header);
    if (utf8Encoding.match(headerText).hasMatch()) {
        m_utf8 = true;
        // The cache is keyed by bytes, so names decoded earlier as Windows-1250 would otherwise be
        // returned for the same bytes in UTF-8.
        m_names.clear();
    }
    SetXMLHeader(toText(header, false));
}

namespace {

// The bytes that end an element's name, and those that end an attribute's
// name ("=" besides); "/" ends one only before ">".
struct NameStops {
    bool element[256] = {};
    bool attribute[256] = {};
    NameStops()
    {
        for (const unsigned char c : {' ', '\t', '\n', '\r', '>', '<', '/'}) {
            element[c] = true;
            attribute[c] = true;
        }
        attribute[static_cast<unsigned char>('=')] = true;
    }
};
const NameStops kNameStops;

} // namespace

bool TXMLLoader::readName(xml::XmlByteReader &reader, QByteArray &name, bool attribute)
{
    for (;;) {
        // Both tables stop at "/", and the test below decides what it means: a/b stops there,
        // takes the "/" and reads on to the full a/b, while br/> ends as br with "/>" left for
        // readAttributes.
        if (!reader.readName(attribute ? kNameStops.attribute : kNameStops.element, name, kMaxNameBytes)) {
            reportProblem(QStringLiteral("Název %1 je delší než 64 kB, %2; čtení souboru končí.")
                              .arg(attribute ? QStringLiteral("atributu") : QStringLiteral("elementu"), placeText()));
            SetError(1);
            m_stopped = true;
            return false;
        }
        // A "/" not followed by ">" belongs to the name.
        if (reader.peek() == '/' && reader.peek(1) != '>') {
            name.append(char(reader.get()));
            continue;
        }
        return true;
    }
}

QString TXMLLoader::nameText(const QByteArray &bytes)
{
    // Documents repeat a few names millions of times: each is decoded once.
    if (const auto found = m_names.constFind(bytes); found != m_names.cend())
        return found.value();
    // Emptying the cache bounds its memory in a document with very many different names; it merely
    // costs decoding them again.
    if (m_names.size() > 4096)
        m_names.clear();
    const QString text = toText(bytes, false);
    m_names.insert(bytes, text);
    return text;
}

bool TXMLLoader::readElement(xml::XmlByteReader &reader, std::vector<Frame> &stack)
{
    // Taken before the tag is read, since its attributes may spread over several lines.
    const int startLine = reader.line();
    QByteArray nameBytes;
    if (!readName(reader, nameBytes, false))
        return false;
    if (reader.atEnd()) {
        cutShort(QStringLiteral("značky \"%1\"").arg(toText(nameBytes, false)));
        return false;
    }
    if (nameBytes.isEmpty()) {
        // "<" followed by a blank or ">" begins no element; its text up to
        // the next ">" is passed over.
        QByteArray ignored;
        bool ignoredLength = false;
        if (!reader.readUntil('>', ignored, 0, ignoredLength))
            cutShort(QStringLiteral("značky"));
        return true;
    }
    const QString name = nameText(nameBytes);
    TElement *parent = stack.empty() ? Output() : stack.back().node;
    TElement *node = CreateSubElement(name, parent);
    // CreateSubElement may have put the node into the parent itself; the IndexOf test keeps it
    // from being added a second time. Under a streamed parent there is nothing to add it to, and
    // closeFrame frees it if it is still unowned.
    if (node)
        if (auto *entity = ElementAs<TEntity>(parent); entity && entity->IndexOf(node) < 0)
            entity->AddElement(node);
    TElement *target = node ? node : streamList(name);
    bool selfClosing = false;
    if (!readAttributes(reader, target, selfClosing)) {
        Frame frame{node, name, startLine};
        closeFrame(frame);
        // A name that was too long has already been reported and has stopped the reading; here
        // remains the file that ended inside the tag.
        if (!m_stopped)
            cutShort(QStringLiteral("značky \"%1\"").arg(name));
        return false;
    }
    if (!node) {
        // Items left over from a longer element before are not this one's;
        // they wait for the next longer one.
        while (m_streamList->GetCount() > m_streamUsed) {
            auto *item = ElementAs<TStringElement>(m_streamList->Get(m_streamList->GetCount() - 1));
            m_streamList->RemoveElementIndex(m_streamList->GetCount() - 1);
            if (item && item->NoOwners())
                m_spareItems.emplace_back(item);
        }
        // Called at the start tag, before any text or child is read. The next streamed element
        // reuses the list, so an override must copy what it wants to keep.
        ProcessElement(m_streamList.get());
    }
    Frame frame{node, name, startLine};
    if (selfClosing) {
        closeFrame(frame);
        return true;
    }
    // The test comes after the self-closing case, so such an element is still accepted at the
    // deepest level. A refused one is not on the stack and has to be closed here.
    if (int(stack.size()) >= kMaxDepth) {
        reportProblem(QStringLiteral("Elementy v souboru \"%1\" jsou vnořeny hlouběji než %2 úrovní (řádek č. %3); "
                                     "čtení souboru končí.")
                          .arg(FileName())
                          .arg(kMaxDepth)
                          .arg(reader.line()));
        SetError(1);
        m_stopped = true;
        closeFrame(frame);
        return false;
    }
    stack.push_back(frame);
    return true;
}

bool TXMLLoader::readAttributes(xml::XmlByteReader &reader, TElement *element, bool &selfClosing)
{
    const auto attributeError = [&](const QString &name, bool noOpeningQuote) {
        reportProblem(QStringLiteral("CHYBA při načítání atributu \"") + name + QLatin1Char('"') +
                      (noOpeningQuote ? QStringLiteral(", nenalezen úvodní apostrof nebo uvozovka") : QString()) +
                      QStringLiteral("\r\nřádek č.") + QString::number(reader.line()));
    };
    for (;;) {
        // True means that the tag is over, false that the file ended or an attribute name was too
        // long. Attributes read before a failure have already been handed to AddParam.
        reader.skipWhiteSpace();
        int c = reader.peek();
        if (c < 0)
            return false;
        if (c == '>') {
            reader.get();
            return true;
        }
        if (c == '/') {
            reader.get();
            if (reader.peek() == '>') {
                reader.get();
                selfClosing = true;
                return true;
            }
            continue;
        }
        // On a new tag the "<" is left unread, so the main loop finds it at once. The unfinished
        // element stays open and the new one becomes its child: <a <b> reads as b inside a.
        if (c == '<') {
            if (reader.lookingAt("<!--")) {
                reader.skip(4);
                QByteArray ignored;
                bool ignoredLength = false;
                if (!reader.readUntilText("-->", ignored, 0, ignoredLength))
                    return false;
                continue;
            }
            // A new tag begins: this one ended without its ">".
            return true;
        }
        // The scratch buffers keep their memory from one attribute to the next.
        QByteArray &nameBytes = m_attributeNameBytes;
        nameBytes.resize(0);
        if (!readName(reader, nameBytes, true))
            return false;
        const QString name = nameText(nameBytes);
        reader.skipWhiteSpace();
        c = reader.peek();
        if (c < 0) {
            attributeError(name, true);
            return false;
        }
        // The character is not consumed and the next round starts with it, so <a b c="1"> skips b
        // and yields c.
        if (c != '=')
            continue; // a name without a value is no attribute
        reader.get();
        reader.skipWhiteSpace();
        c = reader.peek();
        if (c < 0) {
            attributeError(name, true);
            return false;
        }
        if (c != '"' && c != '\'') {
            attributeError(name, true);
            // The unquoted value is passed over up to a blank or the tag's end.
            for (c = reader.peek(); c >= 0 && !isXmlWhiteSpace(c) && c != '>' && !(c == '/' && reader.peek(1) == '>');
                 c = reader.peek())
                reader.get();
            continue;
        }
        reader.get();
        QByteArray &value = m_valueBytes;
        value.resize(0);
        bool tooLong = false;
        // The opening quote is also the closing one, so an apostrophe inside double quotes is part
        // of the value.
        if (!reader.readUntil(char(c), value, kMaxValueBytes, tooLong)) {
            attributeError(name, false);
            return false;
        }
        if (tooLong) {
            reportProblem(QStringLiteral("Hodnota atributu \"%1\" je delší než 4 MB a byla vynechána, %2.")
                              .arg(name, placeText()));
            continue;
        }
        // A stray ="x" has an empty name; its value is read to get past it and then dropped.
        if (!name.isEmpty())
            AddParam(element, name, decodedText(value));
    }
}

void TXMLLoader::closeFrame(Frame &frame)
{
    // A node that nobody took (made with no parent to hold it) ends here.
    if (frame.node && frame.node->NoOwners())
        delete frame.node;
    // Cleared so that closing the same frame again does nothing.
    frame.node = nullptr;
}

// ------------------------------------------------------------------ TXMLLoad

PLUVO_DEFINE_CLASS_NOPROPS(TXMLLoad, TXMLLoader, "t_XMLLoader")

void TXMLLoad::CreateOutput()
{
    // The file element is the parent of the document element and also receives the XML
    // declaration, so it has to exist before reading starts.
    auto *file = new TXML_FileElement;
    file->SetName(FileName());
    AddElement(file);
    SetOutput(file);
}

TElement *TXMLLoad::CreateSubElement(const QString &name, TElement *)
{
    // Every element gets a node, so none is streamed and ProcessElement is not called. The node is
    // returned without an owner; readElement adds it to its parent.
    auto *node = new TXML_NodeElement;
    node->SetName(name);
    return node;
}

void TXMLLoad::SetElementText(TElement *element, const QString &text)
{
    // Each non-blank run of text replaces the one before: after <a>x<b/>y</a> the node a holds y.
    if (auto *node = ElementAs<TXML_NodeElement>(element))
        node->SetText(text);
}

void TXMLLoad::SetXMLHeader(const QString &header)
{
    if (auto *file = ElementAs<TXML_FileElement>(Output()))
        file->SetHeader(header);
}

void TXMLLoad::AddParam(TElement *element, const QString &name, const QString &value)
{
    auto *node = ElementAs<TXML_NodeElement>(element);
    if (!node) {
        TXMLLoader::AddParam(element, name, value);
        return;
    }
    // These three names are published properties of the attribute list;
    // the "@" keeps the attributes apart from them.
    const QString upper = name.toUpper();
    const bool marked = upper == QLatin1String("ID") || upper == QLatin1String("VALUE") || upper == QLatin1String("NAME");
    // An attribute id becomes "@id" with its letter case kept, while ident stays as it is; code
    // that looks these attributes up must use the marked name. When a tag repeats an attribute,
    // PutAttribute lets the last value win in the place of the first.
    node->PutAttribute(marked ? QLatin1Char('@') + name : name, value);
}

} // namespace pluvo
