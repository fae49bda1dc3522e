#pragma once

// Area assembly: an area record holds no outline of its own. Its outline is
// the ring of lines that have the area on one of their sides, walked from
// line to line through the lines' connections. The normal mode builds the
// outline of the line elements' own polylines, so that neighbouring areas
// and the line layer share one polyline per common border; the boundary
// mode builds a plain ring of copied vertices. An enclave's outline, walked
// from the father's side, becomes a hole of its father.

#include "platform/exchange/topol/t_TopolObjectReaders.h"

#include <unordered_map>

namespace pluvo {

class TAreaElement;
class TPolyLineAreaElement;
class TTopolAreaElement;

class TTopolAreaBoundaryReader : public TTopoLObjectReader {
    PLUVO_CLASS(TTopolAreaBoundaryReader, TTopoLObjectReader)
public:
    // Makes the line reader of the same folder and coordinate system too.
    void CreateBlockWCS(const QString &blockDirectory, TWCS *wcs) override;
    // Areas, lines and vertices from memory (fuzzing and tests).
    void UseBytes(const QByteArray &areas, const QByteArray &lines, const QByteArray &coordinates);
    char ObjectTypeLetter() const override { return topol::kTypeArea; }
    TTopolLinReader *LineReader() const { return m_lineReader.get(); }

    // The record at the position, without any test; raises ETopolReadError
    // past the end.
    topol::TPlocha ReadTopolPlocha(int position);
    // The line where the walk around the area starts and on which side of
    // it the area lies. PrvniLinie is taken when that line has the area on
    // a side; otherwise the first line in file order that has it (with a
    // beep, as the record is damaged). `record`, when given, takes the
    // index of the record the line was read from.
    void FindFirstBoundaryLine(const topol::TPlocha &plo, topol::TLin &linie, bool &found, bool &levaStrana,
                               int *record = nullptr);
    // The area as a ring of the boundary lines' vertices; none when the
    // walk does not close or the kind filter rejects it.
    TTopolAreaElement *ReadBoundary(const topol::TPlocha &plo);
    // The next record as an area; none for the header, a record that is no
    // area, or one outside the limits.
    virtual TTopolAreaElement *ReadArea();

protected:
    void SetRecordSize() override { m_recordSize = topol::TPlocha::kSize; }
    const char *GetFileName() const override { return topol::kFileAre; }
    // The record just read is one to assemble: a valid area, not the
    // header, within the limits.
    bool acceptsRecord(const topol::TPlocha &plo) const;
    // Cislo, Druh, Barva, Znacka and PaterNo of the record.
    void setAreaFields(TTopolAreaElement &area, const topol::TPlocha &plo) const;

    // Walks stop after this many steps without closing.
    static constexpr int kMaxWalkSteps = 10000;

private:
    // The first line (in file order) that has the area on a side, for every
    // area number; built on the first area whose PrvniLinie misses, so that
    // damaged blocks cost one pass over the lines, not one per area.
    int firstLineOfArea(int areaNumber);

    ChildField<TTopolLinReader> m_lineReader;
    std::unordered_map<int, int> m_firstLineOfArea;
    bool m_firstLinesIndexed = false;
};

class TTopolAreaReader : public TTopolAreaBoundaryReader {
    PLUVO_CLASS(TTopolAreaReader, TTopolAreaBoundaryReader)
public:
    // The next record as an area of shared lines; none under the same
    // conditions as in the boundary mode, when it cannot be assembled, or
    // when the kind filter rejects it. A failure is the protocol line
    // "Chyba čtení plochy".
    TTopolAreaElement *ReadArea() override;
    // The boundary mode's ReadArea.
    virtual TTopolAreaElement *ReadAreaBoundary();
    // The area as a border of its lines' polylines; none, with protocol
    // lines, when the walk does not close.
    TTopolAreaElement *ReadAreaFromLines(const topol::TPlocha &plo);
    // No area: 0 or less, beyond the file, or a record that is no valid
    // area. Moves the file's position.
    bool IsOutsideArea(int number);
    // The outline of an enclave seen from its father, for the father's
    // hole; none, with protocol lines, when it does not close.
    TPolyLineAreaElement *ReadHoleBoundary(const topol::TPlocha &plo);

private:
    // The protocol line of a walk that found no next line.
    void reportNoNextLine(const topol::TPlocha &plo, const topol::TLin &linie);
};

} // namespace pluvo
