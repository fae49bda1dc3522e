#include "platform/exchange/topol/t_TopolAreaReaders.h"

#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <array>
#include <memory>
#include <unordered_set>
#include <vector>

namespace pluvo {

using namespace topol;

PLUVO_DEFINE_CLASS_NOPROPS(TTopolAreaBoundaryReader, TTopoLObjectReader, "t_TopolAreaReaders")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolAreaReader, TTopolAreaBoundaryReader, "t_TopolAreaReaders")

namespace {

// Appends the polyline of the line element of record `number` to the
// border and answers it; none when the line reader gives no element for it
// (deleted, a curve, damaged vertices). Without a block register to keep
// the line element, the border alone keeps its polyline.
TPolyLineElement *appendBoundaryLine(TTopolLinReader &lines, TPolyLineAreaElement &border, int number, bool begin)
{
    if (number <= 0 || number >= lines.Size())
        return nullptr;
    lines.SeekTo(number);
    TTopolLineElement *line = lines.ReadLin();
    auto *polyline = line ? ElementAs<TPolyLineElement>(line->Geometry()) : nullptr;
    if (polyline)
        border.AddPolyLine(polyline, begin);
    if (line && line->NoOwners())
        delete line;
    return polyline;
}

// The border lines of an area walk, gathered as the walk finds them and
// added to the border in one run when it closes. A line element that no
// block register keeps is freed once the border holds its polyline (or
// with it when the walk fails).
class TopolBorderParts {
public:
    TopolBorderParts() = default;
    TopolBorderParts(const TopolBorderParts &) = delete;
    TopolBorderParts &operator=(const TopolBorderParts &) = delete;
    ~TopolBorderParts() { freeUnkept(); }

    // The polyline of the line element of record `number`, as
    // appendBoundaryLine finds it, taken for the border; `decoded` is that
    // record decoded already, or none. False when there is no element.
    bool take(TTopolLinReader &lines, int number, bool begin, const TLin *decoded)
    {
        if (number <= 0 || number >= lines.Size())
            return false;
        TTopolLineElement *line;
        if (decoded) {
            line = lines.LineOfRecord(*decoded);
        } else {
            lines.SeekTo(number);
            line = lines.ReadLin();
        }
        auto *polyline = line ? ElementAs<TPolyLineElement>(line->Geometry()) : nullptr;
        if (polyline)
            push(polyline, begin);
        if (line && line->NoOwners())
            m_unkept.push_back(line);
        return polyline;
    }

    void addTo(TPolyLineAreaElement &border)
    {
        if (m_count <= kFew) {
            border.AddPolyLines(m_few, m_fewBegins, m_count);
        } else {
            auto begins = std::make_unique<bool[]>(size_t(m_count));
            for (int k = 0; k < m_count; ++k)
                begins[size_t(k)] = m_manyBegins[size_t(k)] != 0;
            border.AddPolyLines(m_many.data(), begins.get(), m_count);
        }
        freeUnkept();
    }

private:
    // Most areas have a few lines: those are kept on the stack.
    static constexpr int kFew = 16;

    void push(TPolyElement *polyline, bool begin)
    {
        if (m_count < kFew) {
            m_few[m_count] = polyline;
            m_fewBegins[m_count] = begin;
        } else {
            if (m_many.empty()) {
                m_many.assign(m_few, m_few + kFew);
                m_manyBegins.assign(m_fewBegins, m_fewBegins + kFew);
            }
            m_many.push_back(polyline);
            m_manyBegins.push_back(begin ? 1 : 0);
        }
        ++m_count;
    }

    void freeUnkept()
    {
        for (TTopolLineElement *line : m_unkept)
            delete line;
        m_unkept.clear();
    }

    TPolyElement *m_few[kFew];
    bool m_fewBegins[kFew];
    int m_count = 0;
    std::vector<TPolyElement *> m_many;
    std::vector<char> m_manyBegins;
    std::vector<TTopolLineElement *> m_unkept;
};

// The states a boundary walk has been in. A walk is determined by its line
// and side, so one that comes back to a state other than where it may
// close runs in a circle for ever: it fails at once instead of after the
// full count of steps.
class AreaWalkStates {
public:
    // False when the walk was in this state before.
    bool enter(int line, bool levaStrana)
    {
        const qint64 state = qint64(line) * 2 + (levaStrana ? 1 : 0);
        // Most areas have a handful of lines: a short list searched through
        // costs less than a hash set's allocations.
        if (m_seen.empty()) {
            if (std::find(m_few.begin(), m_few.begin() + m_fewCount, state) != m_few.begin() + m_fewCount)
                return false;
            if (m_fewCount < m_few.size()) {
                m_few[m_fewCount++] = state;
                return true;
            }
            m_seen.insert(m_few.begin(), m_few.end());
        }
        return m_seen.insert(state).second;
    }

private:
    std::array<qint64, 32> m_few;
    size_t m_fewCount = 0;
    std::unordered_set<qint64> m_seen;
};

} // namespace

// ---------------------------------------------------------------- boundary mode

void TTopolAreaBoundaryReader::CreateBlockWCS(const QString &blockDirectory, TWCS *wcs)
{
    TTopoLObjectReader::CreateBlockWCS(blockDirectory, wcs);
    auto *lines = new TTopolLinReader;
    lines->CreateBlockWCS(blockDirectory, wcs);
    m_lineReader.replace(*this, lines);
    m_firstLineOfArea.clear();
    m_firstLinesIndexed = false;
}

void TTopolAreaBoundaryReader::UseBytes(const QByteArray &areas, const QByteArray &lines,
                                        const QByteArray &coordinates)
{
    TTopoLObjectReader::UseBytes(areas);
    auto *lineReader = new TTopolLinReader;
    lineReader->SetWCS(GetWCS());
    lineReader->SetBlockName(BlockName());
    lineReader->UseBytes(lines, coordinates);
    m_lineReader.replace(*this, lineReader);
    m_firstLineOfArea.clear();
    m_firstLinesIndexed = false;
}

TPlocha TTopolAreaBoundaryReader::ReadTopolPlocha(int position)
{
    SeekTo(position);
    return DecodePlocha(ReadIt());
}

bool TTopolAreaBoundaryReader::acceptsRecord(const TPlocha &plo) const
{
    return plo.IsValidArea() && m_position != 1 && OKRectLimits(plo.OpsanyObdelnik);
}

void TTopolAreaBoundaryReader::setAreaFields(TTopolAreaElement &area, const TPlocha &plo) const
{
    area.SetCislo(plo.Cislo);
    area.SetDruh(plo.Druh);
    area.SetBarva(ReplacesBarva() ? Barva() : plo.Barva);
    area.SetZnacka(ReplacesZnacka() ? Znacka() : plo.Znacka);
    area.SetPaterNo(plo.CisloOtce);
}

int TTopolAreaBoundaryReader::firstLineOfArea(int areaNumber)
{
    TTopolLinReader *lines = m_lineReader.get();
    if (!m_firstLinesIndexed && lines) {
        m_firstLinesIndexed = true;
        for (int i = 1; i < lines->Size(); ++i) {
            const TLin lin = lines->ReadTopolLin(i);
            if (lin.Deleted())
                continue;
            // The first line in file order wins: emplace keeps it.
            m_firstLineOfArea.emplace(lin.LevaPlocha, i);
            m_firstLineOfArea.emplace(lin.PravaPlocha, i);
        }
    }
    const auto it = m_firstLineOfArea.find(areaNumber);
    return it == m_firstLineOfArea.end() ? 0 : it->second;
}

void TTopolAreaBoundaryReader::FindFirstBoundaryLine(const TPlocha &plo, TLin &linie, bool &found,
                                                     bool &levaStrana, int *record)
{
    found = false;
    levaStrana = true;
    TTopolLinReader *lines = m_lineReader.get();
    if (!lines)
        return;
    if (plo.PrvniLinie > 0 && plo.PrvniLinie < lines->Size()) {
        const TLin candidate = lines->ReadTopolLin(plo.PrvniLinie);
        if (!candidate.Deleted() && (candidate.PravaPlocha == plo.Cislo || candidate.LevaPlocha == plo.Cislo)) {
            linie = candidate;
            found = true;
            levaStrana = candidate.LevaPlocha == plo.Cislo;
            if (record)
                *record = plo.PrvniLinie;
            return;
        }
    }
    port::host().beep();
    if (const int number = firstLineOfArea(plo.Cislo); number > 0) {
        linie = lines->ReadTopolLin(number);
        found = true;
        levaStrana = linie.LevaPlocha == plo.Cislo;
        if (record)
            *record = number;
    }
}

TTopolAreaElement *TTopolAreaBoundaryReader::ReadBoundary(const TPlocha &plo)
{
    TLin linie;
    bool found = false;
    bool levaStrana = true;
    FindFirstBoundaryLine(plo, linie, found, levaStrana);
    if (!found)
        return nullptr;
    TTopolLinReader &lines = *m_lineReader.get();
    TTopolCoordReader *coords = lines.CoordReader();
    const int lastCoord = coords ? coords->Size() - 1 : -1;

    const int start = linie.Cislo;
    std::unique_ptr<TAreaElement> ring(MakeInSlot<TAreaElement>());
    AreaWalkStates states;
    states.enter(start, levaStrana);
    std::vector<double> vertices;
    bool ok = true;
    int steps = 0;
    do {
        ++steps;
        // A damaged vertex range would read other lines' vertices or past
        // the end of the file: the walk fails.
        if (linie.PrvniSour < 0 || linie.PosledniSour > lastCoord || linie.PrvniSour > linie.PosledniSour) {
            ok = false;
            break;
        }
        // Each line's first vertex along the walk is the last one of the
        // line before it.
        if (linie.PosledniSour > linie.PrvniSour) {
            vertices.clear();
            if (levaStrana)
                coords->CoordsBetween(linie.PrvniSour + 1, linie.PosledniSour, vertices);
            else
                coords->CoordsBetween(linie.PosledniSour - 1, linie.PrvniSour, vertices);
            ring->AddXYs(vertices.data(), int(vertices.size() / 2));
        }
        TLin next;
        bool nextLeva = levaStrana;
        if (steps >= kMaxWalkSteps || !lines.OKVratDalsiLiniiVpravo(linie, levaStrana, next, nextLeva) ||
            (next.Cislo != start && !states.enter(next.Cislo, nextLeva))) {
            ok = false;
            break;
        }
        linie = next;
        levaStrana = nextLeva;
    } while (linie.Cislo != start);
    if (!ok || ring->GetCoordsCount() <= 1)
        return nullptr;
    ring->RecalculateRect();

    std::unique_ptr<TTopolAreaElement> area(MakeInSlot<TTopolAreaElement>());
    area->SetGeometry(ring.release());
    setAreaFields(*area, plo);
    area->SetLineNo(plo.PrvniLinie);
    area->SetHasChildren(plo.MaEnklavu);
    if (!OKFiltr(kTypeArea, area.get()))
        return nullptr;
    DoNewObject(area.get());
    return area.release();
}

TTopolAreaElement *TTopolAreaBoundaryReader::ReadArea()
{
    const TPlocha plo = DecodePlocha(ReadIt());
    return acceptsRecord(plo) ? ReadBoundary(plo) : nullptr;
}

// ---------------------------------------------------------------- normal mode

TTopolAreaElement *TTopolAreaReader::ReadArea()
{
    try {
        const TPlocha plo = DecodePlocha(ReadIt());
        if (!acceptsRecord(plo))
            return nullptr;
        std::unique_ptr<TTopolAreaElement> area(ReadAreaFromLines(plo));
        if (!area || !OKFiltr(kTypeArea, area.get()))
            return nullptr;
        DoNewObject(area.get());
        return area.release();
    } catch (const std::exception &) {
        SetProtocol(QStringLiteral("Chyba čtení plochy"));
        return nullptr;
    }
}

TTopolAreaElement *TTopolAreaReader::ReadAreaBoundary()
{
    return TTopolAreaBoundaryReader::ReadArea();
}

TTopolAreaElement *TTopolAreaReader::ReadAreaFromLines(const TPlocha &plo)
{
    TLin linie;
    bool found = false;
    bool levaStrana = true;
    // The record `linie` was decoded from.
    int linieRecord = -1;
    FindFirstBoundaryLine(plo, linie, found, levaStrana, &linieRecord);
    if (!found) {
        SetProtocol(QStringLiteral("%1: Nelze načíst pro plochu č.%2 linii č.%3")
                        .arg(BlockName())
                        .arg(plo.Cislo)
                        .arg(plo.PrvniLinie));
        return nullptr;
    }
    TTopolLinReader &lines = *LineReader();
    std::unique_ptr<TPolyLineAreaElement> border(MakeInSlot<TPolyLineAreaElement>());
    const int start = linie.Cislo;
    const bool startSide = levaStrana;
    int current = start;
    AreaWalkStates states;
    states.enter(start, startSide);
    TopolBorderParts parts;
    bool ok = true;
    int i = 0;
    do {
        if (!parts.take(lines, current, levaStrana, linieRecord == current ? &linie : nullptr)) {
            SetProtocol(QStringLiteral("Pro plochu č.%1 se nepodařilo nalézt linii č.%2").arg(plo.Cislo).arg(current));
            ok = false;
        }
        TLin next;
        bool nextLeva = levaStrana;
        int nextRecord = -1;
        if (ok)
            ok = lines.OKVratDalsiLiniiVpravo(linie, levaStrana, next, nextLeva, &nextRecord) && i < kMaxWalkSteps &&
                ((next.Cislo == start && nextLeva == startSide) || states.enter(next.Cislo, nextLeva));
        if (ok) {
            linie = next;
            linieRecord = nextRecord;
            levaStrana = nextLeva;
            current = linie.Cislo;
        } else {
            reportNoNextLine(plo, linie);
        }
        ++i;
    } while (ok && !(current == start && levaStrana == startSide));
    if (ok)
        parts.addTo(*border);
    if (border->GetCount() == 0 || !ok) {
        SetProtocol(QStringLiteral("%1:Nelze načíst linie pro plochu č.%2 linii").arg(BlockName()).arg(plo.Cislo));
        return nullptr;
    }
    double x, y;
    SourToICS(plo.Sour, x, y);
    if (border->IsValid()) {
        // The box the lines gave, with the reference point in the same
        // step, on a reference vertex of the run the line reader makes.
        border->SetBoxAndAbsRef({border->MinX(), border->MinY(), border->MaxX(), border->MaxY()}, x, y,
                                lines.takeRefCoordinate());
    } else {
        border->SetAbsRefX(x);
        border->SetAbsRefY(y);
    }
    std::unique_ptr<TTopolAreaElement> area(MakeInSlot<TTopolAreaElement>());
    area->SetGeometry(border.release());
    setAreaFields(*area, plo);
    return area.release();
}

void TTopolAreaReader::reportNoNextLine(const TPlocha &plo, const TLin &linie)
{
    SetProtocol(QStringLiteral("%1:Pro plochu č.%2 a linii č.%3 nelze načíst další linii vlevo")
                    .arg(BlockName())
                    .arg(plo.Cislo)
                    .arg(linie.Cislo));
}

bool TTopolAreaReader::IsOutsideArea(int number)
{
    if (number <= 0 || number >= Size())
        return true;
    return !ReadTopolPlocha(number).IsValidArea();
}

TPolyLineAreaElement *TTopolAreaReader::ReadHoleBoundary(const TPlocha &plo)
{
    TLin linie;
    bool found = false;
    bool levaStrana = true;
    FindFirstBoundaryLine(plo, linie, found, levaStrana);
    TTopolLinReader &lines = *LineReader();
    // Along the enclave's own boundary to a line whose other side is the
    // father or no area at all.
    const int first = linie.Cislo;
    AreaWalkStates searched;
    searched.enter(first, levaStrana);
    int count = 0;
    while (found) {
        if (linie.LevaPlocha == plo.CisloOtce || IsOutsideArea(linie.LevaPlocha) ||
            linie.PravaPlocha == plo.CisloOtce || IsOutsideArea(linie.PravaPlocha))
            break;
        TLin next;
        bool nextLeva = levaStrana;
        found = lines.OKVratDalsiLiniiVpravo(linie, levaStrana, next, nextLeva) && count < kMaxWalkSteps;
        ++count;
        if (found) {
            linie = next;
            levaStrana = nextLeva;
            if (linie.Cislo == first)
                return nullptr;
            found = searched.enter(linie.Cislo, levaStrana);
        }
    }
    if (!found) {
        SetProtocol(QStringLiteral("%1:Nelze načíst pro plochu č.%2 linii č.%3 -Hole error nebo co")
                        .arg(BlockName())
                        .arg(plo.Cislo)
                        .arg(plo.PrvniLinie));
        return nullptr;
    }

    // From there around on the outer side.
    auto border = std::make_unique<TPolyLineAreaElement>();
    const int start = linie.Cislo;
    levaStrana = !levaStrana;
    AreaWalkStates states;
    states.enter(start, levaStrana);
    bool ok = true;
    int i = 0;
    double firstX = 0, firstY = 0, endX = 0, endY = 0;
    bool closed = false;
    do {
        if (TPolyLineElement *polyline = appendBoundaryLine(lines, *border, linie.Cislo, levaStrana)) {
            if (i == 0)
                polyline->GetOrientedCoord(0, levaStrana, firstX, firstY);
            polyline->GetOrientedCoord(0, !levaStrana, endX, endY);
        } else {
            SetProtocol(QStringLiteral("Pro plochu č.%1 se nepodařilo nalézt linii č.%2 -Hole error")
                            .arg(plo.Cislo)
                            .arg(linie.Cislo));
            ok = false;
        }
        TLin next;
        bool nextLeva = levaStrana;
        if (ok) {
            ok = lines.OKVratDalsiLiniiVpravo(linie, levaStrana, next, nextLeva) && i < kMaxWalkSteps;
            closed = ok && endX == firstX && endY == firstY && next.Cislo == start;
            ok = ok && (closed || states.enter(next.Cislo, nextLeva));
        }
        if (ok) {
            linie = next;
            levaStrana = nextLeva;
        } else {
            reportNoNextLine(plo, linie);
        }
        ++i;
    } while (ok && !closed);
    if (border->GetCount() == 0 || !ok) {
        SetProtocol(
            QStringLiteral("%1:Nelze načíst linie pro plochu č.%2 -Hole Error ").arg(BlockName()).arg(plo.Cislo));
        return nullptr;
    }
    double x, y;
    SourToICS(plo.Sour, x, y);
    border->SetAbsRefX(x);
    border->SetAbsRefY(y);
    return border.release();
}

} // namespace pluvo
