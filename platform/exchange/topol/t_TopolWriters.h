#pragma once

// The writers of a TopoL block folder: lines with their vertices ("TN.LIN",
// "TN.CRD"), areas ("TN.ARE"), points ("TN.PNT") and texts ("TN.TBX" with
// their strings in "TN.TTX"). Each writer derives from the reader of its
// file and reuses its record size, file name and coordinate system; it
// holds the file's bytes and writes them out whole (Flush, or when it is
// freed), each file replaced in one step.
//
// A record is put at the index its element gives (the platform identifier
// or Cislo, as each Write says); records skipped in between are zero bytes.
// Vertices and texts are appended. With rewriting on a file starts anew with
// its header record; without it the existing file is extended, and a
// missing one leaves the writer without a file.
//
// A value the 6-byte real cannot hold is written as 0 and reported in one
// protocol line naming the object.

#include "platform/exchange/topol/t_TopolAreaReaders.h"
#include "platform/exchange/topol/t_TopolObjectReaders.h"

namespace pluvo {

class TCoordinate;
class TPolyElement;
class TTopolAreaElement;
class TTopoLElement;

// What a writer holds of its file.
class TopolFileBuffer {
public:
    void Start(const QString &path, int recordSize, const QByteArray &bytes, bool present);
    bool Present() const { return m_present; }
    int Count() const { return int(m_bytes.size() / m_recordSize); }
    // The record at the index; the file grows with zero records up to it.
    void Put(int index, const QByteArray &record);
    // At the end; answers the index.
    int Append(const QByteArray &record);
    // Room for count records at the end, their bytes 0; answers the first
    // one's bytes, valid until the buffer changes again.
    char *AppendRoom(int count);
    // Writes the file when it changed (once: a failure is not tried again);
    // false with the reason.
    bool Flush(QString *error);
    const QByteArray &Bytes() const { return m_bytes; }

private:
    QString m_path;
    int m_recordSize = 1;
    QByteArray m_bytes;
    bool m_present = false;
    bool m_dirty = false;
};

class TTopolCoordWriter : public TTopolCoordReader {
    PLUVO_CLASS(TTopolCoordWriter, TTopolCoordReader)
public:
    ~TTopolCoordWriter() override;
    void CreateAll(const QString &blockDirectory, TWCS *wcs, bool rewrite);
    void OpenStream() override;
    int GetSize() const override { return m_out.Count(); }
    bool Rewrite() const { return m_rewrite; }
    void SetRewrite(bool on) { m_rewrite = on; }

    // The national coordinates of an internal vertex; `ok` false when a
    // value does not fit the 6-byte real.
    topol::TSour GetTopolSour(double x, double y) const;
    // At the position, which moves on; false when a value did not fit.
    bool WriteCoord(double x, double y);
    // Appended; `position` := its index.
    bool AddCoord(double x, double y, int &position);
    // Appends the polyline's vertices, as AddCoord one by one would:
    // first := the first one's index, last := the last one's (unchanged
    // for a single vertex, both unchanged for none).
    bool AddCoords(const TPolyElement &line, int &first, int &last);
    bool Flush(QString *error = nullptr);

private:
    bool m_rewrite = false;
    TopolFileBuffer m_out;
};

class TTopolLinWriter : public TTopolLinReader {
    PLUVO_CLASS(TTopolLinWriter, TTopolLinReader)
public:
    ~TTopolLinWriter() override;
    // A missing folder is made with a new block first.
    void CreateAll(const QString &blockDirectory, TWCS *wcs, bool rewrite);
    void OpenStream() override;
    void CreateCoordReader(const QString &blockDirectory, TWCS *wcs) override;
    int GetSize() const override { return m_out.Count(); }
    TTopolCoordWriter *CoordWriter() const;

    qint16 Druh() const { return m_druh; }
    void SetDruh(qint16 v) { m_druh = v; }
    bool NoTopology() const { return m_noTopology; }
    void SetNoTopology(bool v) { m_noTopology = v; }

    // Appends the polyline's vertices: first := the first one's index,
    // last := the last one's (unchanged for a single vertex).
    bool WriteLinCoords(const TPolyElement &line, int &first, int &last);
    // At the element's identifier, with its own areas and connections.
    void WriteLin2(TTopolLineElement *line);
    // At the element's identifier, with the areas given.
    void WriteLinCisla(TTopolLineElement *line, int leftArea, int rightArea);
    // At the element's Cislo, every connection -1.
    void WriteLin(TTopolLineElement *line);
    // At the element's Cislo, with the connections given.
    void WriteLinSVazbami(TTopolLineElement *line, const topol::TDrziSe &drziSe);
    // Both files; false with the reason.
    bool Flush(QString *error = nullptr);

private:
    enum class NumberFrom { Identifier, Cislo };
    void writeLine(TTopolLineElement *line, NumberFrom number, int leftArea, int rightArea,
                   const topol::TDrziSe &drziSe, quint8 atributy, bool ownDruh);

    qint16 m_druh = 0;
    bool m_noTopology = false;
    bool m_rewrite = false;
    TopolFileBuffer m_out;
};

class TTopolObjectWriter : public TTopoLObjectReader {
    PLUVO_CLASS(TTopolObjectWriter, TTopoLObjectReader)
public:
    ~TTopolObjectWriter() override;
    // A missing folder is made (without a new block).
    void CreateAll(const QString &blockDirectory, TWCS *wcs, bool rewrite);
    void OpenStream() override;
    int GetSize() const override { return m_out.Count(); }
    qint16 Druh() const { return m_druh; }
    void SetDruh(qint16 v) { m_druh = v; }
    bool Flush(QString *error = nullptr);

protected:
    TopolFileBuffer m_out;

private:
    qint16 m_druh = 0;
    bool m_rewrite = false;
};

class TTopolAreaWriter : public TTopolObjectWriter {
    PLUVO_CLASS(TTopolAreaWriter, TTopolObjectWriter)
public:
    char ObjectTypeLetter() const override { return topol::kTypeArea; }
    // At the element's Cislo; firstLine: a boundary line's number or -1.
    void WriteArea(TTopolAreaElement *area, int firstLine);

protected:
    void SetRecordSize() override { m_recordSize = topol::TPlocha::kSize; }
    const char *GetFileName() const override { return topol::kFileAre; }
};

class TTopolPointWriter : public TTopolObjectWriter {
    PLUVO_CLASS(TTopolPointWriter, TTopolObjectWriter)
public:
    char ObjectTypeLetter() const override { return topol::kTypePoint; }
    // At the element's identifier.
    void WritePoint(TTopolPointElement *point);

protected:
    void SetRecordSize() override { m_recordSize = topol::TBod::kSize; }
    const char *GetFileName() const override { return topol::kFilePnt; }
};

class TTopolTextWriter : public TTopolTextReader {
    PLUVO_CLASS(TTopolTextWriter, TTopolTextReader)
public:
    ~TTopolTextWriter() override;
    // A missing folder is made with a new block; both files start anew.
    void CreateBlockWCS(const QString &blockDirectory, TWCS *wcs) override;
    void OpenStream() override;
    void OpenTTX(const QString &blockDirectory) override;
    int GetSize() const override { return m_out.Count(); }
    // Appends the record and its line; without an element the header
    // record and the line "PLUVO 2002".
    void WriteText(TTopolTextElement *text);
    bool Flush(QString *error = nullptr);

private:
    TopolFileBuffer m_out;
    QString m_ttxPath;
    QByteArray m_ttx;
};

namespace topol {
// Makes the folder, with a new block when it has none; false with the
// reason.
bool EnsureBlockFolder(const QString &blockDirectory, bool withBlock, QString *error);
} // namespace topol

} // namespace pluvo
