#pragma once

// The byte tokenizer of the exchange-file import. It walks the file once
// and hands every start tag, with its attributes, to a sink; nothing of the
// document is kept. It is lenient where the exchange files of other
// programs are sloppy (end tags are not compared with their start tags,
// attribute values may stand in apostrophes or run up to the next "<"), and
// strict where going on would import half a file: a file that ends inside
// an element, inside a tag or inside a value, a file in UTF-16, a value
// longer than the limit and elements nested deeper than the limit end the
// reading with an XmlImportError naming the file and the line.
//
// Text between tags is read and dropped, CDATA sections are skipped as
// declarations, processing instructions are skipped, except the XML
// declaration, which is handed on as an element "?xml". Its encoding
// decides how values are decoded: UTF-8 without one (the XML default) and
// after a UTF-8 byte order mark, Windows-1250 or ISO-8859-2 when declared;
// any other encoding, and bytes that are no UTF-8 in a UTF-8 file, are
// refused. Values are quoted; a value without quotes is refused, since
// reading on would shift every following value. Entity and character
// references in values are decoded, so that what a writer escapes reads
// back; the internal entities the document type declares are expanded
// (bounded in size), a reference to an undeclared one is refused.

#include "platform/port/codepage/CodePage.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pluvo::xmlimport {

// Reading cannot go on; the message is Czech and names file and line.
class XmlImportError : public std::runtime_error {
public:
    explicit XmlImportError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The attributes of one start tag, in file order; a repeated name gives a
// second entry, look-ups find the first. Names are compared without regard
// to letter case. Attributes the tokenizer read are kept as the bytes of
// the file (valid while the element is handled) and decoded only when a
// handler asks for them: most attributes of a plan file go to receivers a
// run does not have.
class NameValues {
public:
    void clear() { m_items.clear(); }
    void add(const QString &name, const QString &value);
    // An attribute as read: name and value are views into the file,
    // decoded in the code page (kUtf8 or a single-byte one); `entities`
    // (may be none) are the document's own, valid while the file is read.
    void addRaw(QByteArrayView name, QByteArrayView value, int codePage,
                const QHash<QString, QString> *entities = nullptr);
    // The value of the first entry of that name; empty when there is none.
    QString value(const QString &name) const;
    bool has(const QString &name) const;
    int count() const { return int(m_items.size()); }
    QString nameAt(int i) const;
    // The bytes of the i-th name as the file holds them; false for an
    // entry added or renamed as a text.
    bool fileNameAt(int i, QByteArrayView &out) const;
    QString valueAt(int i) const;
    // Renames every entry of that name.
    void rename(const QString &from, const QString &to);
    // The bytes of the first entry of that name as the file holds them,
    // when they are plain characters with no reference: a number is then
    // read without decoding a text first. False when there is no entry or
    // its value needs decoding.
    bool plainValue(const QString &name, QByteArrayView &out) const;
    // The same for the i-th entry.
    bool plainValueAt(int i, QByteArrayView &out) const;

private:
    struct Item {
        QByteArrayView name, raw;
        int codePage = 0;
        const QHash<QString, QString> *entities = nullptr;
        bool owned = false; // the texts below hold name and value
        QString ownName, ownValue;
    };
    static bool nameIs(const Item &item, const QString &name);
    static QString valueOf(const Item &item);
    static bool plainOf(const Item &item, QByteArrayView &out);
    std::vector<Item> m_items;
};

class ImportTokenizer {
public:
    // The limits past which a file is refused rather than read.
    static constexpr int kMaxDepth = 1000;
    static constexpr qsizetype kMaxValue = 1 << 20;
    // The code page of UTF-8 files.
    static constexpr int kUtf8 = 65001;

    struct Sink {
        virtual ~Sink() = default;
        // A complete start tag (also a self-closing one).
        virtual void element(const QString &name, const NameValues &attributes) = 0;
        // An attribute that could not be read; reading goes on.
        virtual void attributeError(const QString &text) = 0;
        // The position reached and the file's size.
        virtual void progress(qint64 position, qint64 size) = 0;
    };

    // `fileName` is used in messages only.
    ImportTokenizer(const QByteArray &data, const QString &fileName, Sink &sink);

    // Attribute values are UTF-8 (else Windows-1250); set from the XML
    // declaration when the file has one.
    void setUtf8(bool on) { m_codePage = on ? kUtf8 : bde::codepage::kWindows1250; }
    bool utf8() const { return m_codePage == kUtf8; }
    int codePage() const { return m_codePage; }
    int line() const { return m_line; }

    // Reads the whole file; throws XmlImportError.
    void run();

    // Decodes the five named references, numeric character references
    // and the given entities; any other "&" stays as it is.
    static QString decodeReferences(const QString &text, const QHash<QString, QString> *entities = nullptr);

private:
    int look() const { return m_pos < m_size ? quint8(m_data[m_pos]) : -1; }
    bool atEnd() const { return m_pos >= m_size; }
    int takeRaw();
    int takeCollapsing();
    // Moves to `to`, counting the lines passed.
    void skipTo(qint64 to);
    void noteProgress();
    QByteArray token(const char *stops);
    void skipComment(const QByteArray &opening);
    void skipUntilTokenHas(QByteArray tok, const char *mark);
    void readElement(QByteArray tok);
    void readAttribute(const QByteArray &tok, qint64 tokenStart, NameValues &attributes, bool atTagEnd);
    // The encoding the XML declaration names, once its attributes are read.
    void takeDeclaredEncoding(const NameValues &declaration);
    // A document type declaration, with the internal entities of its
    // internal subset.
    void readDocumentType(QByteArray tok);
    // Refuses a value whose bytes are no text of the file's encoding or
    // whose references name no entity, and a value that the entities
    // would make longer than the limit.
    void checkValue(QByteArrayView raw, QByteArrayView name);
    QString text(QByteArrayView bytes, bool value) const;
    // The element's name as a text, made once for each name the file uses.
    const QString &elementName(QByteArrayView bytes);
    [[noreturn]] void fail(const QString &what, int line = -1) const;
    void checkLength(qsizetype length, QByteArrayView what) const;

    const QByteArray &m_data;
    qint64 m_pos = 0;
    qint64 m_size = 0;
    qint64 m_block = -1;
    qint64 m_reported = 0;
    qint64 m_tokenStart = 0; // where the last token began in the file
    int m_line = 1;
    int m_codePage = kUtf8;
    bool m_byteOrderMark = false;
    bool m_rootSeen = false;
    QHash<QString, QString> m_entities;
    QString m_fileName;
    Sink &m_sink;
    NameValues m_attributes;
    // The open elements: name (in the file's bytes) and line of the start tag.
    std::vector<std::pair<QByteArrayView, int>> m_open;
    // Element names made into texts, by their bytes.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, QString, NameHash, std::equal_to<>> m_names;
};

} // namespace pluvo::xmlimport
