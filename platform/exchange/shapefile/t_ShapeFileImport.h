#pragma once

// TShapeFileImport: reads a shapefile into the system's geometry. Polygon
// records become areas (a ring running anti-clockwise is a hole of the
// outer ring before it, a clockwise one another outer ring), polyline
// records lines, point records points. Every element is a shape element
// registered under its record number in the shapefile's register, through
// which it reads its row of the ".DBF" table. A condition filters the
// elements, compiled once per run; the option SHP_AsTopol hands TopoL
// elements on instead, with the shape element as their property list.
//
// A file is read in blocks of a few hundred kilobytes into one buffer that
// is used again for the next block (a record longer than a block gets a
// block of its own size), so reading a large file touches little fresh
// memory; content handed over whole (LoadData) is decoded in place. Every
// count and length is checked against the record's content and the data
// read, so a damaged file ends in one message naming the file and the
// record, never in reading past the data. A file cut short between loading
// and reading ends where its data end.

#include "platform/core/condition/ConditionOperators.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/exchange/shapefile/ShapeRecords.h"
#include "platform/exchange/topol/e_Registers.h"

#include <QByteArray>
#include <QFile>

#include <memory>
#include <utility>
#include <vector>

namespace pluvo {

class TAreaCollection;
class TCondition;
class TGeometryElement;
class TGeometryElementCollection;
class TPointCollection;
class TPolyLineCollection;
class TSHPAreaElement;
class TSHPFileElement;
class TSHPLineElement;
class TSHPPointElement;

class TShapeFileImport : public TTool {
    PLUVO_CLASS(TShapeFileImport, TTool)
public:
    TShapeFileImport();
    ~TShapeFileImport() override;

    QString FileName() const { return m_fileName; }
    // Loads the file; an unreadable file raises EPropertyActionFailed.
    void SetFileName(const QString &name);
    // Takes the file's content as read from the named file (the fuzz
    // harness and tests); false when it has no whole header.
    bool LoadData(const QString &name, const QByteArray &content);
    QString SType() const { return m_sType; }
    void SetSType(const QString &v) { m_sType = v; }
    int iType() const { return m_iType; }
    void SetiType(int v) { m_iType = v; }
    QString Condition() const { return m_condition; }
    void SetCondition(const QString &text);
    // The header's file length in bytes, bounded by the bytes read; 0
    // before a file is loaded.
    int FileLength() const { return int(m_fileLength); }
    // The shapefile's block register in the object model's register, found
    // or made on first use and kept.
    virtual TBlockRegister *GetRegister() const;
    TElement *Register() const { return GetRegister(); }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    // The records of one kind into a new collection named by the file (the
    // caller owns it); none when no file is loaded.
    TAreaCollection *ReadAreas();
    TPolyLineCollection *ReadLines();
    TPointCollection *ReadPoints();

    // The record whose header was just read; none when the condition
    // rejects it or the record is damaged (then `m_failed` tells).
    TSHPAreaElement *ReadArea(int recNo, int shpType);
    TSHPLineElement *ReadLine(int recNo, int shpType);
    TSHPPointElement *ReadPoint(int recNo, int shpType);
    // To the record after the one whose header was just read.
    void SkipNextRec();

private:
    enum class Kinds { All, Areas, Lines, Points };
    // The record loop: every record of the kinds into the collection.
    void readRecords(TEntity *output, Kinds kinds, bool updateRect);
    // Registration, the condition and the TopoL hand-over of one element.
    TGeometryElement *finish(TSHPFileElement *element);
    bool passesCondition(TElement *element);
    // The TopoL element in place of the shape element (SHP_AsTopol).
    TGeometryElement *asTopol(TSHPFileElement *shape);
    // The parts of a polyline or polygon record; false (with the message
    // given) when the record is damaged.
    struct Rings;
    bool readRings(Rings &rings);
    void recordError(const QString &what);
    // Whether a part of a record is read; short later parts are reported.
    bool keepPart(int recNo, int part, qint32 from, qint32 to);
    // Takes the file header from its 100 bytes.
    void takeHeader(const char *bytes);
    // The bytes [position, position + count) of the data; none past their
    // end. Valid until the next call.
    const char *bytesAt(qint64 position, qint64 count)
    {
        // Nearly every record lies in the block read last.
        if (position >= m_windowStart && count >= 0 && position + count <= m_windowStart + m_data.size() &&
            position + count <= m_dataEnd)
            return m_data.constData() + (position - m_windowStart);
        return bytesBeyondWindow(position, count);
    }
    // bytesAt past the block read last: the next block read.
    const char *bytesBeyondWindow(qint64 position, qint64 count);
    // The records the index file beside the file counts (bounded by what
    // the data can hold); 0 without one.
    qint64 indexedRecordCount() const;
    // The index of the record's first part with points; the parts' count
    // (the record reported and left out) when none has.
    size_t firstPartWithPoints(int recNo, const Rings &rings);
    void protocol(const QString &text);

    QString m_fileName;
    QString m_sType = QStringLiteral("N");
    int m_iType = 0;
    QString m_condition;
    // The bytes of the data from m_windowStart: the whole content, or the
    // block of the file read last.
    QByteArray m_data;
    qint64 m_windowStart = 0;
    // The data's length; 0 before a load.
    qint64 m_dataEnd = 0;
    // The file read in blocks, open until it is read to the end; none for
    // content handed over whole.
    std::unique_ptr<QFile> m_file;
    // The content of the record being decoded, after its shape type.
    const char *m_record = nullptr;
    TShpFileHeader m_header;
    TShpFileRecHeader m_recHeader;
    qint64 m_fileLength = 0;
    // Stream position; the position just after the last record header.
    qint64 m_position = 0;
    qint64 m_afterRecHeader = 0;
    bool m_failed = false;
    // Records after the header's length were read and reported.
    bool m_beyondReported = false;
    // The parts of the record being decoded (Rings), kept from record to
    // record so that a record does not allocate its list anew.
    std::vector<std::pair<qint32, qint32>> m_ringParts;
    mutable WeakRef<TBlockRegister> m_register;
    // Set when the look-up found no register (no object model): the records
    // read until the next message pump are not looked up for one again.
    mutable bool m_noRegister = false;
    std::unique_ptr<TCondition> m_compiled;
    bool m_conditionCompiled = false;
    bool m_conditionFailed = false;
};

} // namespace pluvo
