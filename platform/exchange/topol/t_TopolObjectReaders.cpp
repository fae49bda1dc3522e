#include "platform/exchange/topol/t_TopolObjectReaders.h"

#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QFile>

#include <cmath>
#include <numbers>

namespace pluvo {

using namespace topol;

PLUVO_DEFINE_CLASS_NOPROPS(TTopolCoordReader, TTopoLObjectReader, "t_TopolObjectReaders")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolLinReader, TTopoLObjectReader, "t_TopolObjectReaders")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolPointReader, TTopoLObjectReader, "t_TopolObjectReaders")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolTextReader, TTopoLObjectReader, "t_TopolObjectReaders")

namespace {

// The element registered as that object of the reader's block; none
// without a register.
TGeometryElement *existingObject(TTopoLReader &reader, char letter, int number)
{
    TTopolBlockRegister *reg = reader.GetRegister();
    return reg ? reg->GetObject(letter, number) : nullptr;
}

// The fields every TopoL object takes from its record, with the reader's
// colour and style in place of the record's where switched on.
template <typename Record> void setCommonFields(const TTopoLReader &reader, TTopoLElement &e, const Record &r)
{
    e.SetCislo(r.Cislo);
    e.SetDruh(r.Druh);
    e.SetBarva(reader.ReplacesBarva() ? reader.Barva() : r.Barva);
    e.SetZnacka(reader.ReplacesZnacka() ? reader.Znacka() : r.Znacka);
}

// The box of the vertices (x, y pairs), as RecalculateRect makes it from
// the vertex elements.
TDoubleRect topolBoxOfVertices(const std::vector<double> &xy)
{
    TBoxRun points;
    for (size_t k = 0; k + 1 < xy.size(); k += 2)
        points.TakeXY(xy[k], xy[k + 1]);
    return {points.MinX(), points.MinY(), points.MaxX(), points.MaxY()};
}

} // namespace

// ---------------------------------------------------------------- vertices

void TTopolCoordReader::CoordAt(int index, double &x, double &y)
{
    SeekTo(index);
    SourToICS(DecodeSour(ReadIt()), x, y);
}

void TTopolCoordReader::CoordsBetween(int from, int to, std::vector<double> &xy)
{
    const int step = to >= from ? 1 : -1;
    xy.reserve(xy.size() + 2 * size_t(std::abs(to - from) + 1));
    TWCS *wcs = GetWCS();
    // Both ends within the file read whole and no progress to report: the
    // records are decoded where they lie; otherwise one by one, so that the
    // one beyond the end raises the reading error after the vertices before
    // it.
    const bool inFile = m_gaugeStep == 0 && m_file && from >= 0 && to >= 0 && from < m_file->Count() && to < m_file->Count();
    for (int index = from;; index += step) {
        const char *record;
        if (inFile) {
            record = m_file->Record(index);
        } else {
            SeekTo(index);
            record = ReadIt();
        }
        const TSour sour = DecodeSour(record);
        double x, y, z = 0;
        if (wcs) {
            wcs->GiveICS(sour.Y, sour.X, 0, x, y, z);
        } else {
            x = -sour.Y;
            y = -sour.X;
        }
        xy.push_back(x);
        xy.push_back(y);
        if (index == to)
            break;
    }
    if (inFile)
        m_position = to + 1;
}

T2DCoordinate *TTopolCoordReader::ReadCoord()
{
    double x, y;
    SourToICS(DecodeSour(ReadIt()), x, y);
    auto *c = new T2DCoordinate(x, y);
    c->SetCS(quint8(GetWCS() ? GetWCS()->GetID() : kWcsJtsk));
    return c;
}

// ---------------------------------------------------------------- lines

void TTopolLinReader::CreateBlockWCS(const QString &blockDirectory, TWCS *wcs)
{
    TTopoLObjectReader::CreateBlockWCS(blockDirectory, wcs);
    CreateCoordReader(blockDirectory, wcs);
}

void TTopolLinReader::CreateCoordReader(const QString &blockDirectory, TWCS *wcs)
{
    auto *coords = new TTopolCoordReader;
    coords->CreateBlockWCS(blockDirectory, wcs);
    m_coordReader.replace(*this, coords);
}

void TTopolLinReader::UseBytes(const QByteArray &lines, const QByteArray &coordinates)
{
    TTopoLObjectReader::UseBytes(lines);
    auto *coords = new TTopolCoordReader;
    coords->SetWCS(GetWCS());
    coords->UseBytes(coordinates);
    m_coordReader.replace(*this, coords);
}

TLin TTopolLinReader::ReadTopolLin(int position)
{
    SeekTo(position);
    return DecodeLin(ReadIt());
}

TTopolLineElement *TTopolLinReader::ReadLin()
{
    const TLin r = DecodeLin(ReadIt());
    return atHeader() ? nullptr : LineOfRecord(r);
}

TTopolLineElement *TTopolLinReader::LineOfRecord(const TLin &r)
{
    if (r.Deleted() || !OKRectLimits(r.OpsanyObdelnik) || r.IsCurve())
        return nullptr;

    // Held from here to the registration below, which no message pump
    // comes between.
    TObjectRegister *lineRegister = blockLineRegister();
    if (auto *existing = lineRegister ? ElementAs<TTopolLineElement>(lineRegister->GetObject(r.Cislo)) : nullptr) {
        if (!OKFiltr(kTypeLine, existing) || !OKCondition(existing))
            return nullptr;
        if (ReplacesBarva())
            existing->SetBarva(Barva());
        if (ReplacesZnacka())
            existing->SetZnacka(Znacka());
        return existing;
    }

    TTopolCoordReader *coords = m_coordReader.get();
    const int last = coords ? coords->Size() - 1 : -1;
    const double extent = std::max(std::fabs(r.OpsanyObdelnik.PH.Y - r.OpsanyObdelnik.LD.Y),
                                   std::fabs(r.OpsanyObdelnik.PH.X - r.OpsanyObdelnik.LD.X));
    // Both ends must lie in the coordinate file; a damaged range would read
    // other lines' vertices or past the end.
    if (r.PrvniSour < 0 || r.PrvniSour > last || r.PosledniSour < 0 || r.PosledniSour > last) {
        SetProtocol(QStringLiteral(" Lin reader error CISLO: %1 invalid Coordinate").arg(r.Cislo));
        return nullptr;
    }
    // The vertices first, then the polyline made of them in one run.
    m_vertices.clear();
    double x, y;
    if (MinSize() > extent) {
        for (int index : {r.PrvniSour, r.PosledniSour}) {
            coords->CoordAt(index, x, y);
            m_vertices.push_back(x);
            m_vertices.push_back(y);
        }
    } else if (r.PosledniSour >= r.PrvniSour) {
        coords->CoordsBetween(r.PrvniSour, r.PosledniSour, m_vertices);
    }
    const int count = int(m_vertices.size() / 2);
    if (count < 2)
        return nullptr;
    // A block's lines come by the hundred thousand: each with its polyline
    // in slots, side by side, rather than between the heap's blocks.
    auto *polyline = MakeInSlot<TPolyLineElement>();
    polyline->AddXYs(m_vertices.data(), count);
    // The box of the vertices and the symbol's point as the reference, in
    // one step, on a reference vertex of the run taken for the lines.
    SourToICS(r.PolohaSymbolu.Sour, x, y);
    polyline->SetBoxAndAbsRef(topolBoxOfVertices(m_vertices), x, y, takeRefCoordinate());

    auto *line = MakeInSlot<TTopolLineElement>();
    line->SetGeometry(polyline);
    setCommonFields(*this, *line, r);
    line->SetPresnost(r.Presnost);
    line->SetSymbol(r.Symbol);
    line->SetLeftArea(r.LevaPlocha);
    line->SetRightArea(r.PravaPlocha);
    line->SetDrziSe(r.DrziSe);
    polyline->SetAngle(r.PolohaSymbolu.UhelKolmice);

    if (TTopolBlockRegister *reg = GetRegister()) {
        // The block's line register found before takes the line as the
        // block register would hand it on (a polyline object is an L).
        if (lineRegister && HasOnlyOwner(lineRegister, reg)) {
            lineRegister->RegisterMadeObject(line);
            reg->UpdateRect(line);
        } else {
            reg->RegisterLogicObject(line);
        }
    }
    if (OKFiltr(kTypeLine, line) && OKCondition(line)) {
        DoNewObject(line);
        return line;
    }
    delete line;
    return nullptr;
}

TTopolLinReader::~TTopolLinReader()
{
    for (size_t i = m_nextRef; i < m_refs.size(); ++i)
        delete m_refs[i];
}

T2DCoordinate *TTopolLinReader::takeRefCoordinate()
{
    if (m_nextRef == m_refs.size()) {
        // A block's lines come by the hundred thousand, each with a
        // reference vertex: those are made a run at a time, side by side.
        constexpr int kRun = 256;
        static constexpr double kOrigin[2 * kRun] = {};
        m_refs.resize(kRun);
        m_nextRef = 0;
        try {
            T2DCoordinate::MakeRun(kOrigin, kRun, m_refs.data());
        } catch (...) {
            m_refs.clear();
            throw;
        }
    }
    return m_refs[m_nextRef++];
}

TObjectRegister *TTopolLinReader::blockLineRegister()
{
    TObjectRegister *lines = m_lineRegister.get();
    if (!lines) {
        TTopolBlockRegister *reg = GetRegister();
        lines = reg ? reg->FindObjectRegister(kTypeLine) : nullptr;
        if (lines) {
            m_lineRegister = lines;
            // A slot for every record of the file, taken once rather than
            // grown step by step as the lines come.
            lines->ReserveChildren(Size());
        }
    }
    return lines;
}

TTopolPointElement *TTopolLinReader::ReadLineSymbol()
{
    const TLin r = DecodeLin(ReadIt());
    if (r.Deleted() || atHeader() || !OKRectLimits(r.OpsanyObdelnik) || r.Symbol <= 999)
        return nullptr;
    auto *geometry = new TPointElement;
    double x, y;
    SourToICS(r.PolohaSymbolu.Sour, x, y);
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    geometry->SetAngle(r.PolohaSymbolu.UhelKolmice + std::numbers::pi / 2);
    auto *point = new TTopolPointElement;
    point->SetGeometry(geometry);
    point->SetCislo(r.Cislo);
    point->SetDruh(r.Druh);
    point->SetBarva(r.Barva);
    point->SetZnacka(r.Symbol);
    point->SetPresnost(r.Presnost);
    if (!OKFiltr(kTypeLine, point)) {
        delete point;
        return nullptr;
    }
    DoNewObject(point);
    return point;
}

bool TTopolLinReader::nextLine(const TKohoZaco &connection, TLin &dalsiLinie, bool &dalsiLevaStrana,
                               int *record)
{
    dalsiLevaStrana = connection.Zaruku;
    if (connection.Koho <= 0 || connection.Koho >= Size())
        return false;
    dalsiLinie = ReadTopolLin(connection.Koho);
    if (record)
        *record = connection.Koho;
    return !dalsiLinie.Deleted();
}

bool TTopolLinReader::OKVratDalsiLiniiVpravo(const TLin &linie, bool levaStrana, TLin &dalsiLinie,
                                             bool &dalsiLevaStrana, int *dalsiZaznam)
{
    return nextLine(levaStrana ? linie.DrziSe.Levou.Nohou : linie.DrziSe.Pravou.Rukou, dalsiLinie,
                    dalsiLevaStrana, dalsiZaznam);
}

bool TTopolLinReader::OKVratDalsiLiniiVlevo(const TLin &linie, bool levaStrana, TLin &dalsiLinie,
                                            bool &dalsiLevaStrana)
{
    return nextLine(levaStrana ? linie.DrziSe.Pravou.Rukou : linie.DrziSe.Levou.Nohou, dalsiLinie,
                    dalsiLevaStrana);
}

// ---------------------------------------------------------------- points

TTopolPointElement *TTopolPointReader::ReadPoint()
{
    const TBod r = DecodeBod(ReadIt());
    if (r.Deleted() || m_position == 1)
        return nullptr;
    if (!r.InRange()) {
        SetProtocol(QStringLiteral("Bod.c.%1 je mimo rozsah").arg(r.Cislo));
        return nullptr;
    }
    if (auto *existing = ElementAs<TTopolPointElement>(existingObject(*this, kTypePoint, r.Cislo)))
        return OKFiltr(kTypePoint, existing) && OKCondition(existing) ? existing : nullptr;

    auto *geometry = new TPointElement;
    double x, y;
    SourToICS(r.Sour, x, y);
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    geometry->SetAngle(r.Uhel);
    auto *point = new TTopolPointElement;
    point->SetGeometry(geometry);
    setCommonFields(*this, *point, r);
    point->SetPresnost(r.Presnost);
    if (TTopolBlockRegister *reg = GetRegister())
        reg->RegisterLogicObject(point);
    if (OKFiltr(kTypePoint, point) && OKCondition(point)) {
        DoNewObject(point);
        return point;
    }
    delete point;
    return nullptr;
}

// ---------------------------------------------------------------- texts

void TTopolTextReader::CreateBlockWCS(const QString &blockDirectory, TWCS *wcs)
{
    TTopoLObjectReader::CreateBlockWCS(blockDirectory, wcs);
    if (HasStream())
        OpenTTX(blockDirectory);
}

void TTopolTextReader::OpenTTX(const QString &blockDirectory)
{
    QFile file(BlockFilePath(blockDirectory, kFileTtx));
    if (!file.open(QIODevice::ReadOnly))
        throw ETopolReadError(QStringLiteral("Soubor %1 nelze otevřít").arg(file.fileName()).toStdString());
    m_lines = SplitTextLines(file.readAll());
}

TTopolTextElement *TTopolTextReader::ReadText(int &index)
{
    const int recordIndex = m_position;
    TNapis r = DecodeNapis(ReadIt());
    if (recordIndex >= m_lines.size())
        throw ETopolReadError(QStringLiteral("Soubor %1: chybí řádek %2").arg(kFileTtx).arg(recordIndex).toStdString());
    const QString &line = m_lines[recordIndex];
    if (r.Deleted())
        return nullptr;
    if (r.Cislo != index) {
        r.Cislo = index;
        index = -1;
    }
    if (auto *existing = ElementAs<TTopolTextElement>(existingObject(*this, kTypeText, r.Cislo)))
        return OKFiltr(kTypeText, existing) && OKCondition(existing) ? existing : nullptr;

    auto *geometry = new TTextElement;
    auto *text = new TTopolTextElement;
    text->SetGeometry(geometry);
    setCommonFields(*this, *text, r);
    text->SetTextAtrib(r.TextAtrib);
    text->SetTextMode(r.TextMode);
    text->SetTopolFont(r.TopolFont);
    text->SetHeight(r.Height);
    text->SetWidthCoef(r.WidthCoef);
    text->SetDirection(r.Direction);
    text->SetDistance(r.Distance);
    if (std::fabs(r.Slope) > 1)
        text->SetSlope(r.Slope * std::numbers::pi / 180);
    text->SetCodePage(m_codePage);
    double x, y;
    SourToICS(r.Sour, x, y);
    auto *start = new T2DCoordinate(x, y);
    start->SetCS(quint8(GetWCS() ? GetWCS()->GetID() : kWcsJtsk));
    text->SetStartPoint(start);
    geometry->SetMinX(x);
    geometry->SetMinY(y);
    geometry->SetText(line);
    if (TTopolBlockRegister *reg = GetRegister())
        reg->RegisterLogicObject(text);
    if (!OKFiltr(kTypeText, text)) {
        delete text;
        return nullptr;
    }
    return text;
}

} // namespace pluvo
