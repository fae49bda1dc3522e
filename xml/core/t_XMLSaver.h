#pragma once

// The XML writers. TXMLSaver is the base every schema-driven writer derives
// from: it owns the output file and a schema model, keeps the indentation
// level, and writes the start and end lines of schema elements with their
// current attribute values. TXMLSave writes an element tree read by
// TXMLLoad back to a file.
//
// Output is single-byte Windows-1250 with CR LF line ends; a character the
// code page lacks is written as a character reference. The lines go to a
// temporary file beside the target, which replaces the target only when
// Finish has written everything: a failed run leaves the old file as it was.

#include "platform/core/elements/ChildField.h"
#include "xml/core/t_XMLTool.h"

#include <QSaveFile>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

namespace pluvo {

class TDTDModel;
class TDTDModelElement;
class Txs_Attribute;
class TXML_NodeElement;

class TXMLSaver : public TXMLTool {
    PLUVO_CLASS(TXMLSaver, TXMLTool)
public:
    TXMLSaver();
    ~TXMLSaver() override;

    int Level() const { return m_level; }
    void SetLevel(int level) { m_level = level; }
    QString RootElement() const { return m_rootElement; }
    void SetRootElement(const QString &name) { m_rootElement = name; }
    // Made empty on first use, as a child of the writer.
    TDTDModel *DTD();
    // Adopts the model; the one held before is freed if the writer owned it.
    void SetDTD(TDTDModel *model);
    // The indentation unit as its characters.
    QString LevelSpaceString() const { return m_levelSpace; }
    // Parses the description (see the source): "**" two blanks, "#9" a tab.
    void SetLevelSpaceString(const QString &description);
    bool XSD() const { return m_xsd; }
    void SetXSD(bool on) { m_xsd = on; }

    // Start, SaveHeader, SaveRootElement, Finish.
    void DoIt() override;
    // Opens the output (a temporary file until Finish); Level 0.
    void Start() override;
    // Writes the output in place of the target; raises when that fails.
    void Finish() override;

    virtual void SaveHeader();
    virtual void SaveRootElement();
    virtual void SaveDTDElementSTART(TDTDModelElement *element);
    virtual void SaveDTDElementEND(TDTDModelElement *element);
    virtual void SaveActualDTDElementSTART();
    virtual void SaveActualDTDElementEND();

    void WriteLnToXML(const QString &text);
    void WriteToXML(const QString &text);
    QString GetLevelSpace() const;
    void IncLevel() { ++m_level; }
    void DecLevel() { --m_level; }
    // Bytes copied into the output as they are (a line of another
    // document, with its own line end).
    void WriteRawBytes(QByteArrayView bytes);
    // Drops the output written since Start: the target stays as it was.
    void DiscardOutput();
    // A value the start line did not write as it stood (a character XML
    // forbids left out, a code-list marker written as an empty value): a
    // line naming element and attribute, kept in ProtocolLines. A left-out
    // character is a protocol line at once; a marker only counts for its
    // attribute (SayMarkerCounts), each value named once. Derived writers
    // add the line to their own error texts as well.
    virtual void ValueProtocol(const QString &line, bool marker);
    // The value lines of the run so far.
    const QStringList &ProtocolLines() const { return m_protocol; }
    // Once the file is written (Finish): one protocol line for each
    // element's attribute whose values held a code-list marker and were
    // written empty, in the order first met, with their number: "Element
    // DRV, atribut DR_NAZ: 312 hodnot není v číselníku, zapsány prázdné."
    virtual void SayMarkerCounts();

private:
    // The attribute's value as the start line writes it.
    QString fileValue(TDTDModelElement &element, Txs_Attribute &attribute);
    // Writes the gathered lines to the output; raises when that fails.
    void writePending();
    // After a line was added: writes a full block, drops it without output.
    void pendingGrown();
    void appendLevelSpace();

    int m_level = 0;
    QString m_rootElement;
    QString m_levelSpace;
    bool m_xsd = false;
    ChildField<TDTDModel> m_dtd;
    std::unique_ptr<QSaveFile> m_output;
    // Lines made but not yet handed to the output.
    QByteArray m_pending;
    QStringList m_protocol;
    QSet<QString> m_reportedMarkers;
    // Values written empty for a marker, by element and attribute.
    struct MarkerCount {
        QString element, attribute;
        int values = 0;
    };
    std::vector<MarkerCount> m_markerCounts;
    // Places in m_markerCounts by element and attribute.
    QHash<QString, size_t> m_markerCountAt;
    // The marker each attribute reported last, with the names it was
    // reported under (an address may be taken by another attribute) and
    // the place of their count.
    struct ReportedMarker {
        QString element, attribute, value;
        size_t count = 0;
    };
    QHash<const void *, ReportedMarker> m_lastMarkers;
};

class TXMLSave : public TXMLSaver {
    PLUVO_CLASS(TXMLSave, TXMLSaver)
public:
    // Input must be a TXML_FileElement and FileName set; otherwise a
    // message says so and nothing is written.
    void DoIt() override;
    // The file element's declaration as read, as one line.
    void SaveHeader() override;
    // The document element and everything in it.
    void SaveRootElement() override;
    virtual void SaveXMLELement(TXML_NodeElement *node);

private:
    bool m_glued = false;
};

} // namespace pluvo
