/*
 * Turns the text of a DXF drawing into line elements under the Lines entity. DoIt loads the file
 * and ReadContent splits it into lines, from which ReadGroupValue takes pairs of a code and a
 * value; the section, table, block and entity readers share the current pair in m_code and
 * m_value. Entity readers run on until a group 0 that belongs to the next entity, and
 * m_nextEntityReady tells the caller not to read past it. New lines go to ActualEntity, which is a
 * block while blocks are read and Lines afterwards. Blocks have to be read before the insertions
 * that copy them.
 */
#include "platform/exchange/cad/t_DxfImport.h"

#include "platform/exchange/cad/CadAngles.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/port/ui/Host.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <numbers>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TDxfImport, TTool, "t_DxfImport")

void TDxfImport::declareProperties(PropertyTable<TDxfImport> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Lines", &Self::Lines, &Self::SetLines);
    t.readOnly("Blocks", &Self::Blocks);
    t.readOnly("Entities", &Self::Entities);
    t.add("ActualEntity", &Self::ActualEntity, &Self::SetActualEntity);
    t.add("NextEntityReady", &Self::NextEntityReady, &Self::SetNextEntityReady);
}

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
// Bounds of block insertions: the nesting of blocks inserted in blocks,
// and the lines and vertices insertions make in one file (a vertex is an
// element of its own, about a hundred bytes, so the bound keeps a file's
// insertions within a few hundred megabytes).
constexpr int kDxfMaxInsertDepth = 10;
constexpr qint64 kDxfMaxInsertedElements = 200000;
constexpr qint64 kDxfMaxInsertedVertices = 2000000;
// How far the chords of arcs and circles may stray from them: in drawing
// units, and as a part of the radius.
constexpr double kDxfChordTolerance = 0.005;
// The two tolerances meet at a radius of 100, where both are 0.005; at a radius of 1000 the
// relative one rules with 0.05.
constexpr double kDxfRelativeChordTolerance = 1.0 / 20000;

// Blanks and NUL characters off both ends.
QString dxfTrimmed(const QByteArray &line)
{
    // The two loops stop where they meet, so a line of blanks gives an empty string. Bytes are
    // taken as Latin-1, one character for each byte, whatever code page the drawing was written
    // in.
    qsizetype from = 0, to = line.size();
    auto blank = [](char c) { return c == ' ' || c == '\0' || c == '\t' || c == '\r'; };
    while (from < to && blank(line[from]))
        ++from;
    while (to > from && blank(line[to - 1]))
        --to;
    return QString::fromLatin1(line.constData() + from, to - from);
}
} // namespace

TEntity *TDxfImport::Blocks()
{
    return m_blocks.getOrCreate(*this, QStringLiteral("BLOCKS"));
}

TEntity *TDxfImport::Entities()
{
    return m_entities.getOrCreate(*this, QStringLiteral("ENTITIES"));
}

void TDxfImport::protocol(const QString &text)
{
    // Pending messages are handled right after the post, so other handlers can run in the middle
    // of a reading.
    PostTextMsg(tm_AddToProtocol, text);
    ProcessPendingMessages();
}

double TDxfImport::number() const
{
    // Works on the current pair, so it has to be called before the next ReadGroupValue.
    return ParseFloatAnySeparator(m_value);
}

// ---------------------------------------------------------------- pairs

bool TDxfImport::ReadGroupValue()
{
    // A pair needs both of its lines. When the data ends between them the result is false and
    // m_eof is set, with m_code already new and m_value still that of the pair before.
    auto nextLine = [&](QString &into) {
        if (m_nextLine >= m_textLines.size()) {
            m_eof = true;
            return false;
        }
        const QByteArray &line = m_textLines[m_nextLine++];
        // Serves the progress display; the reading itself goes by m_nextLine.
        m_position += line.size() + 2;
        into = dxfTrimmed(line);
        return true;
    };
    QString code;
    if (!nextLine(code))
        return false;
    bool ok = false;
    // A code that is no number becomes -1, which none of the readers tests for. Its value line is
    // still taken, so the following pairs stay in step.
    m_code = code.toInt(&ok);
    if (!ok)
        m_code = -1;
    QString value;
    if (!nextLine(value))
        return false;
    // Group 0 holds the names the readers compare, so these are matched in either case. Other
    // values keep their case, as names of blocks and layers do.
    m_value = m_code == 0 ? value.toUpper() : value;
    // With m_step at a fiftieth of the content, progress is shown about fifty times a file and not
    // at each pair.
    if (m_position - m_reported >= m_step) {
        m_reported = m_position;
        SetProgress(int(std::min<qint64>(m_position, INT_MAX)));
        ProcessPendingMessages();
    }
    return true;
}

bool TDxfImport::EndOfSection() const
{
    // The end of the data counts as the end of the section, so a file that is cut off still ends
    // the loops that test this.
    return m_eof || (m_code == 0 && m_value == QLatin1String("ENDSEC"));
}

bool TDxfImport::EndOfTable() const
{
    return m_eof || (m_code == 0 && m_value == QLatin1String("ENDTAB"));
}

// ---------------------------------------------------------------- run

void TDxfImport::DoIt()
{
    if (!QFileInfo(m_fileName).isFile()) {
        port::showError(QStringLiteral("Soubor \"") + m_fileName + QStringLiteral("\" neexistuje"));
        return;
    }
    if (!Lines()) {
        port::showError(QStringLiteral("LINES není definováno!"));
        return;
    }
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        port::showError(QStringLiteral("Soubor \"%1\" nelze přečíst: %2").arg(m_fileName, file.errorString()));
        return;
    }
    const QByteArray content = file.readAll();
    StartProgress(QStringLiteral("DXF Import: ") + m_fileName, 0, int(std::min<qint64>(content.size(), INT_MAX)));
    // Lines may already hold elements from before; this count marks where those of this drawing
    // begin.
    const size_t linesBefore = Lines()->Children().size();
    try {
        ReadContent(content);
    } catch (const std::bad_alloc &) {
        // What the drawing made so far goes again, so that the program has
        // its memory back, and the file is named.
        m_textLines.clear();
        m_insertDepths.clear();
        // Taken off from the back down to the old count, so elements that were there before the
        // import stay.
        while (Lines()->Children().size() > linesBefore)
            Lines()->FreeElement(Lines()->Children().back());
        refuse(QStringLiteral("na jeho kresbu nestačí paměť"));
    }
    EndProgress();
}

namespace {
// Why the content is no text drawing the import can read; empty when it may
// be one. The import reads DXF as 8-bit text; the binary form begins with
// its own sentinel, and UTF-16 text has a NUL byte in every character.
QString dxfNotReadable(const QByteArray &content)
{
    // The tests go from the particular to the general, so that the message names the closest
    // reason: a binary drawing or UTF-16 text would otherwise be reported by the last test as no
    // text at all.
    if (content.trimmed().isEmpty())
        return QStringLiteral("soubor je prázdný");
    if (content.startsWith("AutoCAD Binary DXF"))
        return QStringLiteral("je to binární DXF, čte se jen textové DXF");
    // The first 512 bytes decide. Plain Latin text in UTF-16 without a byte order mark has 256
    // NULs there, and 256 * 3 = 768 passes the test against 512; a few stray NULs do not, and fall
    // to the next test.
    const QByteArray head = content.left(512);
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") ||
        (head.size() >= 4 && (head[1] == '\0' || head[0] == '\0') && head.count('\0') * 3 >= head.size()))
        return QStringLiteral("je v kódování UTF-16, čte se jen DXF v 8bitovém kódování");
    if (head.contains('\0'))
        return QStringLiteral("není to textový soubor DXF");
    return {};
}
} // namespace

void TDxfImport::insertLimit(const QString &what)
{
    // Said once a file; later insertions beyond a bound are left out alike.
    if (m_insertLimitReported)
        return;
    m_insertLimitReported = true;
    port::showError(QStringLiteral("DXF import: soubor \"%1\": %2; taková vložení se vynechávají.").arg(m_fileName, what));
}

void TDxfImport::refuse(const QString &why)
{
    port::showError(QStringLiteral("DXF import: soubor \"%1\" nelze načíst: %2.").arg(m_fileName, why));
}

void TDxfImport::ReadContent(const QByteArray &content)
{
    // The bounds on insertions count for one file, so they start afresh here, ahead of the early
    // returns.
    m_insertDepths.clear();
    m_insertedElements = 0;
    m_insertedVertices = 0;
    m_insertLimitReported = false;
    if (const QString why = dxfNotReadable(content); !why.isEmpty()) {
        if (Lines())
            refuse(why);
        return;
    }
    // The lines are copies beside the content itself, so a large drawing takes its size in memory
    // more than once until m_textLines is cleared at the end.
    m_textLines = content.split('\n');
    // A final line end leaves no line after it.
    if (!m_textLines.isEmpty() && m_textLines.back().isEmpty())
        m_textLines.removeLast();
    m_nextLine = 0;
    m_eof = false;
    m_position = 0;
    m_reported = 0;
    // At least 1, since content under 50 bytes would give 0.
    m_step = std::max<qint64>(content.size() / 50, 1);
    m_nextEntityReady = false;
    m_code = -1;
    m_value.clear();
    if (!Lines())
        return;
    bool anySection = false;
    // Pairs outside a section are passed over. ReadSection returns at ENDSEC or at the end of the
    // data, so the next pair read here can open another section.
    while (!m_eof && ReadGroupValue()) {
        if (m_code == 0 && m_value == QLatin1String("SECTION")) {
            anySection = true;
            ReadSection();
        }
    }
    m_textLines.clear();
    m_insertDepths.clear();
    if (!anySection)
        refuse(QStringLiteral("nemá žádnou sekci DXF (SECTION)"));
}

// ---------------------------------------------------------------- sections

void TDxfImport::ReadSection()
{
    // The first group 2 names the section. In a section without a reader of its own the loop goes
    // on to ENDSEC, and later groups 2 there must not be taken for a name.
    bool named = false;
    while (ReadGroupValue() && !EndOfSection()) {
        if (named || m_code != 2)
            continue;
        named = true;
        const QString name = m_value.toUpper();
        protocol(QStringLiteral("SECTION: ") + name);
        if (name == QLatin1String("TABLES"))
            ReadTABLES();
        else if (name == QLatin1String("ENTITIES"))
            ReadENTITIES();
        else if (name == QLatin1String("BLOCKS"))
            ReadBlocks();
        // The reader just called may have stopped on ENDSEC itself. Without this test the loop
        // would read on and swallow the next section.
        if (EndOfSection())
            return;
    }
}

void TDxfImport::ReadTABLES()
{
    while (ReadGroupValue() && !EndOfSection())
        if (m_code == 0 && m_value == QLatin1String("TABLE"))
            ReadTable();
}

void TDxfImport::ReadTable()
{
    bool named = false;
    while (ReadGroupValue() && !EndOfTable()) {
        if (named || m_code != 2)
            continue;
        named = true;
        const QString name = m_value.toUpper();
        protocol(QStringLiteral("   Table: ") + name);
        if (name == QLatin1String("LTYPE"))
            ReadLTYPE();
        else if (name == QLatin1String("LAYER"))
            ReadLAYER();
        // As in ReadSection, the entry reader has usually stopped on ENDTAB, and reading on from
        // there would run into the next table.
        if (EndOfTable())
            return;
    }
}

void TDxfImport::ReadLTYPE()
{
    // Line types are listed in the protocol and not kept. The line is posted at group 3, so the
    // name has to come before the description.
    QString name, description;
    while (ReadGroupValue() && !EndOfTable()) {
        if (m_code == 2) {
            name = m_value;
        } else if (m_code == 3) {
            description = m_value;
            protocol(QStringLiteral("      LTYPE: ") + name + QStringLiteral(" [") + description + QLatin1Char(']'));
        } else if (m_code == 0 && m_value == QLatin1String("LTYPE")) {
            name.clear();
            description.clear();
        }
    }
}

void TDxfImport::ReadLAYER()
{
    QString name, lineType, colour;
    while (ReadGroupValue() && !EndOfTable()) {
        if (m_code == 2) {
            name = m_value;
        } else if (m_code == 62) {
            colour = m_value;
        } else if (m_code == 6) {
            lineType = m_value;
            // Posted at group 6, so the name and colour shown are those read before it. Nothing of
            // the layer is stored; the lines made later carry the layer's name at most.
            protocol(QStringLiteral("      LAYER: ") + name + QStringLiteral(" [") + lineType + QLatin1Char(']') + colour);
        } else if (m_code == 0 && m_value == QLatin1String("LAYER")) {
            name.clear();
            lineType.clear();
        }
    }
}

void TDxfImport::ReadBlocks()
{
    while (ReadGroupValue() && !EndOfSection())
        if (m_code == 0 && m_value == QLatin1String("BLOCK"))
            ReadBlock();
}

void TDxfImport::ReadBlock()
{
    // The block joins Blocks() at once and becomes the actual entity, so that newLine puts the
    // lines of its entities into it.
    auto *block = new TRectEntity;
    Blocks()->AddElement(block);
    SetActualEntity(block);
    // Groups 2, 10 and 20 mean the block's name and base point up to the first group 0. After that
    // the same codes belong to entities, and also to those passed over unread.
    bool header = true;
    double baseX = 0, baseY = 0;
    m_nextEntityReady = false;
    while (!m_eof) {
        // An entity reader has already fetched the group 0 that follows it; reading again here
        // would lose that entity.
        if (!m_nextEntityReady && !ReadGroupValue())
            break;
        m_nextEntityReady = false;
        if (m_code == 0) {
            if (m_value == QLatin1String("ENDBLK")) {
                // Goes through ReadEntity just to have the name listed, as no reader answers to
                // it.
                ReadEntity();
                break;
            }
            header = false;
            ReadEntity();
            continue;
        }
        if (!header)
            continue;
        if (m_code == 2)
            block->SetName(m_value);
        else if (m_code == 10)
            baseX = number();
        else if (m_code == 20)
            baseY = number();
    }
    m_nextEntityReady = false;
    block->Update();
    // The base point is kept as the block's reference point, from which ReadInsert measures. A
    // block without groups 10 and 20 keeps 0, 0.
    block->SetAbsRefX(baseX);
    block->SetAbsRefY(baseY);
}

void TDxfImport::ReadENTITIES()
{
    SetActualEntity(Lines());
    m_nextEntityReady = false;
    while (!m_eof) {
        if (!m_nextEntityReady && !ReadGroupValue())
            break;
        m_nextEntityReady = false;
        // Every name passed is listed, the section's end included.
        if (m_code == 0)
            ReadEntity();
        // ENDSEC may be the pair just handled or the one on which an entity reader stopped; in
        // both cases it is the current pair, so one test covers both.
        if (EndOfSection())
            break;
    }
}

void TDxfImport::ReadEntity()
{
    if (m_code != 0)
        return;
    // Entities gathers the names met in the drawing, one entry for a name however often it occurs,
    // whether or not it can be read.
    TEntity *names = Entities();
    if (!names->FindElementName(m_value)) {
        auto *entry = new TOwnerEntity;
        entry->SetName(m_value);
        names->AddElement(entry);
    }
    if (m_value.size() < 3)
        return;
    // A name without a branch here leaves m_nextEntityReady false, and the caller then passes over
    // its pairs one by one.
    if (m_value == QLatin1String("ARC"))
        ReadArc();
    else if (m_value == QLatin1String("CIRCLE"))
        ReadCircle();
    else if (m_value == QLatin1String("INSERT"))
        ReadInsert();
    else if (m_value == QLatin1String("LINE"))
        ReadLine();
    else if (m_value == QLatin1String("LWPOLYLINE"))
        ReadLWPolyLine();
    else if (m_value == QLatin1String("POLYLINE"))
        ReadPolyLine();
}

// ---------------------------------------------------------------- entities

TTopolLineElement *TDxfImport::newLine(qint16 druh, qint16 barva, TPolyLineElement *&poly)
{
    // The line joins the actual entity while it is still empty. The caller appends the vertices
    // and must then call finishLine, or dropWithoutVertices if none came.
    auto *line = new TTopolLineElement;
    poly = new TPolyLineElement;
    line->SetGeometry(poly);
    line->SetDruh(druh);
    line->SetBarva(barva);
    line->SetZnacka(0);
    if (TEntity *actual = ActualEntity())
        actual->AddElement(line);
    return line;
}

void TDxfImport::finishLine(TPolyLineElement &poly)
{
    // Both results depend on the vertices, so this comes after the last one is added or moved.
    poly.RecalculateRect();
    poly.CalculateLabelProps();
}

void TDxfImport::ReadLine()
{
    TPolyLineElement *poly = nullptr;
    newLine(1, 13, poly);
    // A coordinate missing from the file counts as 0, so a LINE yields two vertices in any case.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    while (ReadGroupValue() && m_code != 0) {
        switch (m_code) {
        case 10: x1 = number(); break;
        case 20: y1 = number(); break;
        case 11: x2 = number(); break;
        case 21: y2 = number(); break;
        default: break;
        }
    }
    // The loop ended on the next entity's group 0, unless the data ran out, when there is no pair
    // to hand on.
    m_nextEntityReady = !m_eof;
    poly->AppendXY(x1, y1);
    poly->AppendXY(x2, y2);
    finishLine(*poly);
}

void TDxfImport::ReadLWPolyLine()
{
    TPolyLineElement *poly = nullptr;
    TTopolLineElement *line = newLine(1, 11, poly);
    double x = 0;
    int flags = 0;
    // The vertices go to the line in one run at the end.
    std::vector<double> &xy = m_vertexRun;
    xy.clear();
    while (ReadGroupValue() && m_code != 0) {
        if (m_code == 8) {
            line->SetName(m_value);
        } else if (m_code == 10) {
            x = number();
        } else if (m_code == 20) {
            // Group 20 completes a vertex with the x before it: 10=1, 20=2, 10=3, 20=4 gives 1, 2,
            // 3, 4, which is two vertices. The x is then cleared, so a vertex without group 10
            // gets 0 and not its neighbour's x.
            xy.push_back(x);
            xy.push_back(number());
            x = 0;
        } else if (m_code == 70) {
            flags = int(number());
        }
    }
    poly->AddXYs(xy.data(), int(xy.size() / 2));
    m_nextEntityReady = !m_eof;
    // Bit 1 marks a closed polyline, which is closed by repeating the first vertex: a triangle
    // becomes four vertices. A single vertex is not doubled.
    if ((flags & 1) && poly->CoordsCount() >= 2)
        poly->AppendXY(poly->GetX(0), poly->GetY(0));
    if (dropWithoutVertices(line, QStringLiteral("LWPOLYLINE")))
        return;
    finishLine(*poly);
}

void TDxfImport::ReadVertex(double &x, double &y)
{
    // Stops on the next group 0 without setting m_nextEntityReady, since ReadPolyLine goes on with
    // that pair itself.
    while (ReadGroupValue() && m_code != 0) {
        if (m_code == 10)
            x = number();
        else if (m_code == 20)
            y = number();
    }
}

void TDxfImport::ReadPolyLine()
{
    TPolyLineElement *poly = nullptr;
    TTopolLineElement *line = newLine(1, 11, poly);
    int flags = 0;
    bool pending = false;
    while (!m_eof) {
        if (!pending && !ReadGroupValue())
            break;
        pending = false;
        if (m_code == 0) {
            if (m_value == QLatin1String("VERTEX")) {
                double x = 0, y = 0;
                ReadVertex(x, y);
                poly->AppendXY(x, y);
                // ReadVertex stopped on the next group 0.
                pending = !m_eof;
                continue;
            }
            // SEQEND is used up here, so m_nextEntityReady stays false and the caller reads a new
            // pair.
            if (m_value == QLatin1String("SEQEND"))
                break;
            // Another entity without a SEQEND: the caller goes on with it.
            m_nextEntityReady = true;
            break;
        }
        // These are the polyline's own groups; those of its vertices were taken by ReadVertex and
        // cannot change the name or flags.
        if (m_code == 8)
            line->SetName(m_value);
        else if (m_code == 70)
            flags = int(number());
    }
    if ((flags & 1) && poly->CoordsCount() >= 2)
        poly->AppendXY(poly->GetX(0), poly->GetY(0));
    if (dropWithoutVertices(line, QStringLiteral("POLYLINE")))
        return;
    finishLine(*poly);
}

bool TDxfImport::dropWithoutVertices(TTopolLineElement *line, const QString &entity)
{
    // A true result means that the line has been deleted, and the caller must not touch it or its
    // geometry again.
    auto *poly = ElementAs<TPolyElement>(line->Geometry());
    if (poly && poly->CoordsCount() > 0)
        return false;
    // A polyline without vertices has no geometry: it leaves the drawing
    // again.
    protocol(QStringLiteral("     %1 bez vrcholů vynechána%2")
                 .arg(entity, line->StoredName().isEmpty() ? QString()
                                                           : QStringLiteral(" (hladina %1)").arg(line->StoredName())));
    // The actual entity is still the one newLine added to. The line leaves it before the deletion,
    // so that no pointer to it stays behind.
    if (TEntity *actual = ActualEntity())
        actual->RemoveElement(line);
    delete line;
    return true;
}

void TDxfImport::arcPoints(TPolyLineElement &poly, double cx, double cy, double r, double start, double end)
{
    // The chord stays within the drawing's tolerance of the arc: 0.005, or
    // a 20,000th of the radius where that is more. A full circle so takes at
    // most about 315 vertices whatever its radius (a file of circles a
    // thousand kilometres across would otherwise take gigabytes), and one
    // of radius up to 100 is drawn as finely as 0.005 asks.
    const double tolerance = std::max(kDxfChordTolerance, r * kDxfRelativeChordTolerance);
    // A chord over the angle a strays r * (1 - cos(a / 2)) from the arc; solved for a, this gives
    // 2 * acos(ratio). At radius 100 the ratio is 0.99995 and the step 0.02 radians, about 315
    // chords for a circle.
    const double ratio = (r - tolerance) / r;
    // A radius smaller than half the tolerance puts the ratio below -1, outside the domain of
    // acos: 0.002 gives -1.5. The step is then half a turn, until the next bound cuts it.
    double step = ratio >= 1 ? 0 : ratio <= -1 ? std::numbers::pi : 2 * std::acos(ratio);
    // At most 9° a step.
    step = std::min(step, std::numbers::pi / 20);
    // Arcs run counter-clockwise, so one from 350° to 10° ends at 370° and spans 20°, not the 340°
    // the other way.
    if (end < start)
        end += kTwoPi;
    poly.AppendXY(cx + r * std::cos(start), cy + r * std::sin(start));
    // Counted steps, so that rounding never adds a point next to the end.
    for (int i = 1; start + i * step < end - 1e-9; ++i)
        poly.AppendXY(cx + r * std::cos(start + i * step), cy + r * std::sin(start + i * step));
    // The end is computed from its own angle and not from the steps. A quarter circle of radius 1
    // has steps of 9°: its start, nine points between and this one make 11 vertices.
    poly.AppendXY(cx + r * std::cos(end), cy + r * std::sin(end));
}

bool TDxfImport::readCircleGroups(const QString &zeroRadius, double &cx, double &cy, double &r, double &start,
                                  double &end)
{
    // Stands in the protocol line when the entity has no handle.
    QString handle = QStringLiteral("nil");
    cx = cy = r = start = end = 0;
    while (ReadGroupValue() && m_code != 0) {
        switch (m_code) {
        case 5: handle = m_value; break;
        case 10: cx = number(); break;
        case 20: cy = number(); break;
        case 40: r = number(); break;
        case 50: start = CadRadians(number()); break;
        case 51: end = CadRadians(number()); break;
        default: break;
        }
    }
    // Set before the radius is tested, so a refused circle or arc still hands on the entity after
    // it.
    m_nextEntityReady = !m_eof;
    // Refused before a line is made, so there is nothing to take back. arcPoints divides by the
    // radius and relies on it being finite and not 0.
    if (r == 0 || !std::isfinite(r) || !std::isfinite(cx) || !std::isfinite(cy)) {
        protocol(zeroRadius + handle);
        return false;
    }
    // A negative radius is drawn as the positive one of the same size.
    r = std::fabs(r);
    return true;
}

void TDxfImport::ReadArc()
{
    double cx, cy, r, start, end;
    if (!readCircleGroups(QStringLiteral("     ARC R=0 H:"), cx, cy, r, start, end))
        return;
    // Matters for a start of 0: without it an arc from 0 to 0 would be two equal points and not a
    // full turn.
    if (end == 0)
        end = kTwoPi;
    TPolyLineElement *poly = nullptr;
    newLine(2, 9, poly);
    arcPoints(*poly, cx, cy, r, start, end);
    finishLine(*poly);
}

void TDxfImport::ReadCircle()
{
    double cx, cy, r, start, end;
    if (!readCircleGroups(QStringLiteral("     CIR R=0 H:"), cx, cy, r, start, end))
        return;
    TPolyLineElement *poly = nullptr;
    newLine(3, 8, poly);
    // The end angle is a rounded 2π whose sine is not exactly 0, so the computed last point can
    // miss the first by a trifle.
    arcPoints(*poly, cx, cy, r, 0, kTwoPi);
    // The last point is the first.
    poly->SetX(poly->CoordsCount() - 1, poly->GetX(0));
    poly->SetY(poly->CoordsCount() - 1, poly->GetY(0));
    finishLine(*poly);
}

void TDxfImport::ReadInsert()
{
    QString name;
    double x = 0, y = 0, sx = 1, sy = 1, rotation = 0;
    while (ReadGroupValue() && m_code != 0) {
        switch (m_code) {
        case 2: name = m_value; break;
        case 10: x = number(); break;
        case 20: y = number(); break;
        case 41: sx = number(); break;
        case 42: sy = number(); break;
        // Set to exactly 0 when there is no rotation, so that the test further down leaves the
        // vertices unturned.
        case 50: rotation = number() == 0 ? 0 : CadRadians(number()); break;
        default: break;
        }
    }
    m_nextEntityReady = !m_eof;
    // The block must have been read by now; an insertion of one not known, empty or still being
    // read makes nothing.
    auto *block = ElementAs<TRectEntity>(Blocks()->FindElementName(name));
    if (!block || block->Children().empty() || block == ActualEntity())
        return;
    // A block holds the insertions made in it, so insertions nested in
    // blocks multiply: a few kilobytes can ask for billions of lines. The
    // nesting and what insertions make in all are bounded.
    const int depth = m_insertDepths.value(block->GetName(), 0) + 1;
    if (depth > kDxfMaxInsertDepth) {
        insertLimit(QStringLiteral("vložení bloku %1 je vnořeno hlouběji než do %2 úrovní").arg(name).arg(kDxfMaxInsertDepth));
        return;
    }
    // Counted before anything is made, so an insertion is carried out whole or not at all. The
    // same children are counted here as are copied below: lines with polygonal geometry.
    qint64 elements = 0, vertices = 0;
    for (TElement *element : block->Children()) {
        auto *source = ElementAs<TTopolLineElement>(element);
        if (auto *from = source ? ElementAs<TPolyElement>(source->Geometry()) : nullptr) {
            ++elements;
            vertices += from->CoordsCount();
        }
    }
    if (m_insertedElements + elements > kDxfMaxInsertedElements ||
        m_insertedVertices + vertices > kDxfMaxInsertedVertices) {
        insertLimit(QStringLiteral("vložení bloků by vytvořila přes %1 čar nebo %2 vrcholů")
                        .arg(kDxfMaxInsertedElements)
                        .arg(kDxfMaxInsertedVertices));
        return;
    }
    // Added once the insertion is accepted. A refused one uses up nothing, so a smaller one after
    // it may still fit.
    m_insertedElements += elements;
    m_insertedVertices += vertices;
    // Depths are kept for blocks, as Lines itself is not inserted anywhere. With several
    // insertions in a block the deepest counts.
    if (TEntity *target = ActualEntity(); target && target != Lines()) {
        int &targetDepth = m_insertDepths[target->GetName()];
        targetDepth = std::max(targetDepth, depth);
    }
    // Block coordinates are measured from the block's base point.
    const double baseX = block->AbsRefX(), baseY = block->AbsRefY();
    const double c = std::cos(rotation), s = std::sin(rotation);
    // A copy of the children, since an insertion may add to the entity
    // that holds the block when a block is inserted into itself.
    const std::vector<TElement *> sources = block->Children();
    for (TElement *element : sources) {
        auto *source = ElementAs<TTopolLineElement>(element);
        auto *from = source ? ElementAs<TPolyElement>(source->Geometry()) : nullptr;
        if (!from)
            continue;
        TPolyLineElement *poly = nullptr;
        // The copies get these values whatever the druh and barva of the source line.
        newLine(5, 11, poly);
        poly->ReserveVertices(from->CoordsCount());
        from->WalkVertices([&](double vx, double vy) {
            // The order is base point, scale, rotation, shift. With base 1, 1, scales 2 and 1, a
            // turn of 90° and insertion at 10, 20, the vertex 3, 1 becomes 4, 0, then 0, 4 and
            // ends at 10, 24.
            double px = sx * (vx - baseX), py = sy * (vy - baseY);
            if (rotation != 0) {
                // Held apart because the new py still needs the old px.
                const double rx = px * c - py * s;
                py = px * s + py * c;
                px = rx;
            }
            poly->AppendXY(px + x, py + y);
            return true;
        });
        finishLine(*poly);
    }
}

} // namespace pluvo
