#pragma once

// The object readers: each turns one record of a block file into a map
// object (a vertex, a TopoL line, point or text, or the symbol point a line
// carries), with the read's settings applied: rectangle limits, kind
// filter, condition, colour and style replacement, minimum size. Every new
// object is entered in the block register, so that reading an object twice,
// or an area referring to a line, gives the same element. The line reader
// also answers the steps of an area's boundary walk.
//
// Positions are converted by the block's coordinate system, points and
// symbols included, so that a Gauss-Krüger block is not mirrored.

#include "platform/exchange/topol/t_TopolReaders.h"

#include <QStringList>

#include <vector>

namespace pluvo {

class T2DCoordinate;
class TTopolLineElement;
class TTopolPointElement;
class TTopolTextElement;

class TTopolCoordReader : public TTopoLObjectReader {
    PLUVO_CLASS(TTopolCoordReader, TTopoLObjectReader)
public:
    // The next vertex in internal coordinates, with the system's number.
    T2DCoordinate *ReadCoord();
    // The vertex of a record without a new element.
    void CoordAt(int index, double &x, double &y);
    // The vertices of records `from` to `to`, backwards when `to` is the
    // smaller, appended to `xy` as x, y pairs in internal coordinates; the
    // coordinate system is looked up once for the run. Both must be
    // records of the file.
    void CoordsBetween(int from, int to, std::vector<double> &xy);

protected:
    void SetRecordSize() override { m_recordSize = topol::TSour::kSize; }
    const char *GetFileName() const override { return topol::kFileCrd; }
};

class TTopolLinReader : public TTopoLObjectReader {
    PLUVO_CLASS(TTopolLinReader, TTopoLObjectReader)
public:
    TTopolLinReader() = default;
    ~TTopolLinReader() override;
    void CreateBlockWCS(const QString &blockDirectory, TWCS *wcs) override;
    virtual void CreateCoordReader(const QString &blockDirectory, TWCS *wcs);
    TTopolCoordReader *CoordReader() const { return m_coordReader.get(); }
    // The lines and their vertices from memory.
    void UseBytes(const QByteArray &lines, const QByteArray &coordinates);
    char ObjectTypeLetter() const override { return topol::kTypeLine; }

    // The next line object, or none (deleted, header, outside the limits,
    // a curve, rejected, or its vertices are damaged).
    TTopolLineElement *ReadLin();
    // What ReadLin answers for a record other than the header that was
    // decoded already (an area walk has its lines decoded).
    TTopolLineElement *LineOfRecord(const topol::TLin &r);
    // The symbol point the next line carries, or none.
    TTopolPointElement *ReadLineSymbol();
    // The record at the position, without any test.
    topol::TLin ReadTopolLin(int position);

    // One step of a boundary walk: the next line of the area on the given
    // side of the line (Levou.Nohou on the left, Pravou.Rukou on the
    // right). False when there is none or it is deleted.
    // `dalsiZaznam`, when given, takes the index of the record the next
    // line was read from.
    bool OKVratDalsiLiniiVpravo(const topol::TLin &linie, bool levaStrana, topol::TLin &dalsiLinie,
                                bool &dalsiLevaStrana, int *dalsiZaznam = nullptr);
    // The same for the other direction: Levou.Nohou when levaStrana is
    // false, Pravou.Rukou when it is true.
    bool OKVratDalsiLiniiVlevo(const topol::TLin &linie, bool levaStrana, topol::TLin &dalsiLinie,
                               bool &dalsiLevaStrana);

    // A reference vertex for a new line, or for a new area border made of
    // the lines, held by nothing (see TRectEntity::SetBoxAndAbsRef).
    T2DCoordinate *takeRefCoordinate();

protected:
    void SetRecordSize() override { m_recordSize = topol::TLin::kSize; }
    const char *GetFileName() const override { return topol::kFileLin; }

    // A writer of the block puts a vertex writer here.
    ChildField<TTopolCoordReader> m_coordReader;

private:
    bool nextLine(const topol::TKohoZaco &connection, topol::TLin &dalsiLinie, bool &dalsiLevaStrana,
                  int *record = nullptr);
    // The block register's line register (kept once found); none while
    // there is none.
    TObjectRegister *blockLineRegister();
    // Whether the record just read is the header record.
    bool atHeader() const { return m_position == 1; }

    // The vertices of the line being read, kept for the next line.
    std::vector<double> m_vertices;
    // Reference vertices made in a run, those from m_nextRef on not yet
    // taken by a line (freed with the reader).
    std::vector<T2DCoordinate *> m_refs;
    size_t m_nextRef = 0;
    // The block's register of lines, kept once found: every line read asks
    // it whether the line is known already.
    RememberedRef<TObjectRegister> m_lineRegister;
};

class TTopolPointReader : public TTopoLObjectReader {
    PLUVO_CLASS(TTopolPointReader, TTopoLObjectReader)
public:
    char ObjectTypeLetter() const override { return topol::kTypePoint; }
    // The next point object, or none.
    TTopolPointElement *ReadPoint();

protected:
    void SetRecordSize() override { m_recordSize = topol::TBod::kSize; }
    const char *GetFileName() const override { return topol::kFilePnt; }
};

class TTopolTextReader : public TTopoLObjectReader {
    PLUVO_CLASS(TTopolTextReader, TTopoLObjectReader)
public:
    // Reads the strings file too when the records were read; a missing
    // strings file beside the records raises ETopolReadError.
    void CreateBlockWCS(const QString &blockDirectory, TWCS *wcs) override;
    virtual void OpenTTX(const QString &blockDirectory);
    // Takes the strings from memory instead (fuzzing and tests).
    void SetTextLines(const QStringList &lines) { m_lines = lines; }
    char ObjectTypeLetter() const override { return topol::kTypeText; }
    // The next text object, or none. `index` is the record's index; it
    // becomes -1 when the record's number differed from it (the element
    // takes the index). The record's string is taken whatever the record
    // holds, so strings stay in step with records; a missing string
    // raises ETopolReadError.
    TTopolTextElement *ReadText(int &index);
    // The code page the new texts are marked with.
    void SetCodePage(TCodePage codePage) { m_codePage = codePage; }

protected:
    void SetRecordSize() override { m_recordSize = topol::TNapis::kSize; }
    const char *GetFileName() const override { return topol::kFileTbx; }

private:
    QStringList m_lines;
    TCodePage m_codePage = cpIBM;
};

} // namespace pluvo
