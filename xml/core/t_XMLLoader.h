#pragma once

// The XML reader. TXMLLoader walks a file once, byte by byte through a
// fixed buffer, and offers each element at its start tag to overridable
// hooks; TXMLLoad builds the element tree of TXML_NodeElement under a
// TXML_FileElement.
//
// The reader is lenient: it checks no nesting and accepts any end tag.
// Entity and character references in texts and attribute values are
// decoded, so what the writers escape reads back as it was. Bytes are texts
// of Windows-1250 unless the declaration names UTF-8. What stops a reader
// (a file cut short, a file in UTF-16, elements nested too deep, a value of
// several megabytes) is shown as a Czech message naming the file and the
// line, and sets Error.

#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "xml/core/t_XMLTool.h"

#include <QHash>

#include <memory>
#include <vector>

namespace pluvo {

namespace xml {
class XmlByteReader;
}

class TXMLLoader : public TXMLTool {
    PLUVO_CLASS(TXMLLoader, TXMLTool)
public:
    // Deeper nesting ends the reading with a message.
    static constexpr int kMaxDepth = 256;
    // A longer value, text or name is dropped with a message.
    static constexpr qsizetype kMaxValueBytes = 4 * 1024 * 1024;
    // Messages shown per run at most; further problems are only counted.
    static constexpr int kMaxMessages = 20;

    TXMLLoader();
    ~TXMLLoader() override;

    // The size of the file in bytes, set when reading starts.
    qint64 XMLSize() const { return m_xmlSize; }

    void DoIt() override;

    // The hooks, in the order of the original class.
    // A complete start tag of an element without a node of its own, with
    // its attributes; the list is the reader's and only lent.
    virtual void ProcessElement(TElement *element);
    // A node for the element, or none (the element is then streamed).
    virtual TElement *CreateSubElement(const QString &name, TElement *parent);
    virtual void SetElementText(TElement *element, const QString &text);
    virtual void SetXMLHeader(const QString &header);
    // Appends the pair when the element is a string list.
    virtual void AddParam(TElement *element, const QString &name, const QString &value);
    // A TOwnerEntity "XML" becomes Output.
    virtual void CreateOutput();

    // The Output of the last run, no longer a child of the tool: the
    // caller frees it. None when there is none.
    TElement *TakeOutput();

    // The messages shown in the last run (also those only counted).
    int ProblemCount() const { return m_problems; }

protected:
    // Shows a message (while fewer than kMaxMessages were shown).
    void reportProblem(const QString &text);
    // The file's name and the line, for messages: "soubor X, řádek č. N".
    QString placeText() const;

private:
    struct Frame;
    void readDocument(xml::XmlByteReader &reader);
    // The bytes as text in the document's encoding; references decoded
    // when asked.
    QString toText(const QByteArray &bytes, bool decodeReferences) const;
    // A text or value with its references decoded, the document's own
    // entities expanded; a reference to an entity the document does not
    // declare is a message with the place.
    QString decodedText(const QByteArray &bytes);
    // The internal entities of a document type declaration's internal
    // subset (the declaration's bytes after "<"), each expanded once and
    // bounded in size.
    void readInternalEntities(const QByteArray &declaration);
    // An element's or attribute's name as text, from a cache of the names met.
    QString nameText(const QByteArray &bytes);
    // False when the name ran over its limit (the reading then ends).
    bool readName(xml::XmlByteReader &reader, QByteArray &name, bool attribute);
    bool readElement(xml::XmlByteReader &reader, std::vector<Frame> &stack);
    bool readAttributes(xml::XmlByteReader &reader, TElement *element, bool &selfClosing);
    void readProcessingInstruction(xml::XmlByteReader &reader);
    // `captured` (when given) receives the declaration's bytes.
    bool skipDeclaration(xml::XmlByteReader &reader, QByteArray *captured = nullptr);
    void closeFrame(Frame &frame);
    // The list lent to ProcessElement for streamed elements, reused.
    TStringListElement *streamList(const QString &name);
    void cutShort(const QString &where);

    qint64 m_xmlSize = 0;
    bool m_utf8 = false;
    // The internal entities the document declares, expanded.
    QHash<QString, QString> m_entities;
    int m_problems = 0;
    int m_line = 1;
    bool m_stopped = false;
    qint64 m_progressStep = 1;
    // Owned by the reader, lent to ProcessElement; its items are reused.
    std::unique_ptr<TStringListElement> m_streamList;
    int m_streamUsed = 0;
    // Items taken off the list when an element had fewer attributes than
    // the one before, owned here until a longer element takes them back.
    std::vector<std::unique_ptr<TStringElement>> m_spareItems;
    QHash<QByteArray, QString> m_names;
    QByteArray m_attributeNameBytes;
    QByteArray m_valueBytes;
    xml::XmlByteReader *m_reader = nullptr;
};

class TXMLLoad : public TXMLLoader {
    PLUVO_CLASS(TXMLLoad, TXMLLoader)
public:
    // A TXML_FileElement named after FileName becomes Output.
    void CreateOutput() override;
    TElement *CreateSubElement(const QString &name, TElement *parent) override;
    void SetElementText(TElement *element, const QString &text) override;
    void SetXMLHeader(const QString &header) override;
    // "ID", "VALUE" and "NAME" (any letter case) get a leading "@".
    void AddParam(TElement *element, const QString &name, const QString &value) override;
};

} // namespace pluvo
