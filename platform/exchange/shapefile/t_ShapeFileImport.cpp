#include "platform/exchange/shapefile/t_ShapeFileImport.h"

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/port/bde/paradox/FileSetJournal.h"
#include "platform/port/ui/Host.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TShapeFileImport, TTool, "t_ShapeFileImport")

void TShapeFileImport::declareProperties(PropertyTable<TShapeFileImport> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("SType", &Self::SType, &Self::SetSType);
    t.add("iType", &Self::iType, &Self::SetiType);
    t.add("Condition", &Self::Condition, &Self::SetCondition);
    t.readOnly("FileLength", &Self::FileLength);
    t.readOnly("Register", &Self::Register);
}

char shp::KindOfShapeType(int shapeType)
{
    switch (shapeType) {
    case kPolygon:
    case kPolygonZ:
        return 'A';
    case kPolyLine:
    case kPolyLineZ:
    case kPolyLineM:
        return 'L';
    case kPoint:
        return 'P';
    default:
        return 'N';
    }
}

TShapeFileImport::TShapeFileImport() = default;

TShapeFileImport::~TShapeFileImport()
{
    port::host().setBusy(false);
}

QString TShapeFileImport::NumberToPropertyName(int number)
{
    return number == 0 ? QStringLiteral("FileName") : QStringLiteral("Output");
}

void TShapeFileImport::SetCondition(const QString &text)
{
    m_condition = text;
    m_compiled.reset();
    m_conditionCompiled = false;
    m_conditionFailed = false;
}

namespace {
// The block a file is read in; a record longer than that is read whole.
constexpr qint64 kShapeImportBlock = 512 * 1024;
} // namespace

void TShapeFileImport::SetFileName(const QString &name)
{
    // An export a killed program left half done is finished or undone
    // before the files are read.
    bde::FileSetJournal::recoverSet(QFileInfo(name).path(), QFileInfo(name).completeBaseName());
    auto file = std::make_unique<QFile>(name);
    errno = 0;
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const QString cause = errno != 0 ? bde::FileSetJournal::causeOfErrno(errno) : file->errorString();
        LoadData(name, QByteArray());
        throw EPropertyActionFailed(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(name, cause));
    }
    LoadData(name, QByteArray());
    const qint64 size = file->size();
    m_file = std::move(file);
    m_dataEnd = size;
    const char *head = size >= shp::kHeaderSize ? bytesAt(0, shp::kHeaderSize) : nullptr;
    if (!head) {
        m_file.reset();
        m_data.clear();
        m_dataEnd = 0;
        throw EPropertyActionFailed(QStringLiteral("Soubor %1 není shapefile: chybí hlavička").arg(name));
    }
    takeHeader(head);
}

bool TShapeFileImport::LoadData(const QString &name, const QByteArray &content)
{
    m_fileName = name;
    // The shapefile may have been written anew since it was last read (an
    // export replaces its files): the tables its register holds open let go
    // of the old files, so that the rows are read as they are now.
    if (TRegister *reg = ObjectModelRegister(false))
        if (auto *block = ElementAs<TShapeBlockRegister>(reg->GetBlockRegister(name)))
            block->ForgetTables();
    m_register = nullptr;
    m_noRegister = false;
    m_file.reset();
    m_data.clear();
    m_windowStart = 0;
    m_dataEnd = 0;
    m_record = nullptr;
    m_fileLength = 0;
    m_position = 0;
    m_sType = QStringLiteral("N");
    m_iType = 0;
    if (content.size() < shp::kHeaderSize)
        return false;
    m_data = content;
    m_dataEnd = m_data.size();
    takeHeader(m_data.constData());
    return true;
}

void TShapeFileImport::takeHeader(const char *bytes)
{
    m_header.assign(bytes);
    // Reading stops at the end of the data. A header whose length is
    // shorter than the data (other programs read such files by their index)
    // still has its records after that length read, reported once.
    m_fileLength = std::clamp<qint64>(m_header.FileLength(), 0, m_dataEnd);
    m_beyondReported = false;
    m_position = shp::kHeaderSize;
    m_iType = m_header.ShapeType();
    m_sType = QString(QChar::fromLatin1(shp::KindOfShapeType(m_iType)));
}

const char *TShapeFileImport::bytesBeyondWindow(qint64 position, qint64 count)
{
    if (position < 0 || count < 0 || position + count > m_dataEnd)
        return nullptr;
    if (position >= m_windowStart && position + count <= m_windowStart + m_data.size())
        return m_data.constData() + (position - m_windowStart);
    if (!m_file)
        return nullptr;
    // The next block from the position on: the buffer keeps its room, so
    // the same memory takes block after block.
    const qint64 want = std::min(std::max(count, kShapeImportBlock), m_dataEnd - position);
    m_data.resize(qsizetype(want));
    m_windowStart = position;
    qint64 got = -1;
    if (m_file->seek(position))
        got = m_file->read(m_data.data(), want);
    if (got < want) {
        // The file is shorter than when it was opened: its data end here.
        got = std::max<qint64>(got, 0);
        m_data.resize(qsizetype(got));
        m_dataEnd = position + got;
        m_fileLength = std::min(m_fileLength, m_dataEnd);
        if (got < count)
            return nullptr;
    }
    return m_data.constData();
}

qint64 TShapeFileImport::indexedRecordCount() const
{
    // Only a file read from the disk has an index beside it; its records
    // are 8 bytes each after a header as long as the main file's. A record
    // takes at least 12 bytes of the main file, which bounds a damaged
    // index.
    if (!m_file)
        return 0;
    const QFileInfo main(m_fileName);
    const QString base = main.path() + QLatin1Char('/') + main.completeBaseName();
    for (const char *suffix : {".shx", ".SHX"}) {
        const QFileInfo index(base + QLatin1String(suffix));
        if (index.isFile())
            return std::clamp<qint64>((index.size() - shp::kHeaderSize) / 8, 0, m_dataEnd / 12);
    }
    return 0;
}

TBlockRegister *TShapeFileImport::GetRegister() const
{
    if (!m_register && !m_noRegister) {
        if (TRegister *reg = ObjectModelRegister(true))
            m_register = reg->GetAndCreateBlockRegister(m_fileName, QStringLiteral("TShapeBlockRegister"));
        m_noRegister = !m_register;
    }
    return m_register.get();
}

void TShapeFileImport::protocol(const QString &text)
{
    PostTextMsg(tm_AddToProtocol, text);
}

void TShapeFileImport::recordError(const QString &what)
{
    m_failed = true;
    port::showError(QStringLiteral("Import SHP: soubor %1, záznam %2 (pozice %3): %4")
                        .arg(m_fileName)
                        .arg(m_recHeader.RecNo())
                        .arg(m_afterRecHeader - shp::kRecordHeaderSize)
                        .arg(what));
}

// ---------------------------------------------------------------- records

void TShapeFileImport::SkipNextRec()
{
    // The content length counts from after the first 8 bytes; the shape
    // type (4 bytes) was read with the header.
    m_position = m_afterRecHeader + m_recHeader.RecLength() - 4;
}

struct TShapeFileImport::Rings {
    explicit Rings(std::vector<std::pair<qint32, qint32>> &list) : parts(list) {}
    TShpPolygonRec head;
    // Start and end (exclusive) of every part in the point array.
    std::vector<std::pair<qint32, qint32>> &parts;
    const char *points = nullptr;

    double x(qint32 i) const { return readDouble(points + 16 * qsizetype(i)); }
    double y(qint32 i) const { return readDouble(points + 16 * qsizetype(i) + 8); }
    static double readDouble(const char *p)
    {
        const quint64 bits = qFromLittleEndian<quint64>(p);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
};

bool TShapeFileImport::readRings(Rings &rings)
{
    // The record's content after the shape type.
    const qint64 start = m_afterRecHeader;
    const qint64 end = m_afterRecHeader + m_recHeader.RecLength() - 4;
    if (end - start < TShpPolygonRec::Size) {
        recordError(QStringLiteral("záznam je kratší než jeho hlavička"));
        return false;
    }
    rings.head.assign(m_record);
    const qint64 numParts = rings.head.NumParts();
    const qint64 numPoints = rings.head.NumPoints();
    const qint64 room = end - start - TShpPolygonRec::Size;
    if (numParts < 1 || numPoints < 1 || numParts > room / 4 || numPoints > (room - 4 * numParts) / 16) {
        recordError(QStringLiteral("počet částí %1 nebo bodů %2 neodpovídá délce záznamu").arg(numParts).arg(numPoints));
        return false;
    }
    const char *indexes = m_record + TShpPolygonRec::Size;
    rings.points = indexes + 4 * numParts;
    rings.parts.clear();
    rings.parts.reserve(size_t(numParts));
    qint32 previous = 0;
    for (qint64 i = 0; i < numParts; ++i) {
        const qint32 first = qFromLittleEndian<qint32>(indexes + 4 * i);
        if ((i == 0 && first != 0) || first < previous || first > numPoints) {
            recordError(QStringLiteral("chybný začátek části %1: %2").arg(i + 1).arg(first));
            return false;
        }
        if (i > 0)
            rings.parts.back().second = first;
        rings.parts.emplace_back(first, qint32(numPoints));
        previous = first;
    }
    return true;
}

namespace {
// Hands the points from..to of the record to take(xy, n) in runs of pairs
// of doubles.
template <typename Take> void pointRuns(const auto &rings, qint32 from, qint32 to, Take &&take)
{
    constexpr qint32 kRun = 256;
    double xy[2 * kRun];
    for (qint32 i = from; i < to;) {
        const qint32 n = std::min(kRun, to - i);
        if constexpr (std::endian::native == std::endian::little) {
            // The file's pairs of little-endian doubles are already the
            // run's layout: copied whole, to memory aligned for doubles.
            std::memcpy(xy, rings.points + 16 * qsizetype(i), 16 * size_t(n));
        } else {
            for (qint32 k = 0; k < n; ++k) {
                xy[2 * k] = rings.x(i + k);
                xy[2 * k + 1] = rings.y(i + k);
            }
        }
        take(static_cast<const double *>(xy), int(n));
        i += n;
    }
}

template <typename Poly> Poly *polyOfPart(const auto &rings, qint32 from, qint32 to)
{
    // A reader makes lines by the hundred thousand: each in a slot, beside
    // the record's other elements rather than between the heap's blocks,
    // a short one with its coordinates in the same slot.
    auto *poly = TPolyElement::MakeWithRoom<Poly>(to - from);
    // The points go to the line in runs, made side by side.
    pointRuns(rings, from, to, [poly](const double *xy, int n) { poly->AddXYs(xy, n); });
    return poly;
}

// The coordinates of the part in one block of exactly their room, without
// the closing point when the record keeps the ring so (closingLeftOut; it
// is the first one, so that the box is the same); their box into `box`
// when one is given.
HeldCoords ringOfPart(const auto &rings, qint32 from, qint32 to, TDoubleRect *box, bool &closingLeftOut)
{
    closingLeftOut =
        TSHPAreaElement::LeavesOutClosing(to - from, rings.x(from), rings.y(from), rings.x(to - 1), rings.y(to - 1));
    if (closingLeftOut)
        --to;
    HeldCoords ring;
    ring.reserve(to - from);
    TBoxRun points;
    pointRuns(rings, from, to, [&](const double *xy, int n) {
        ring.append(xy, n);
        if (box)
            for (int k = 0; k < n; ++k)
                points.TakeXY(xy[2 * k], xy[2 * k + 1]);
    });
    if (box)
        *box = {points.MinX(), points.MinY(), points.MaxX(), points.MaxY()};
    return ring;
}

// The geometry made just now, held by nothing, to the element made just
// now: it owns nothing above the element, so the walk up the element's
// owners that adding a child takes is left out.
void setFreshGeometry(TSHPFileElement &element, TGeometry *geometry)
{
    const KnownNotOwnerScope fresh(geometry, &element);
    element.SetGeometry(geometry);
}

void setAreaRecord(TSHPAreaElement &element, int recNo, int shpType)
{
    element.SetShapeType(shpType);
    element.SetRecNo(recNo);
    element.SetBarva(10);
    element.SetZnacka(1);
}

void setRecordBox(TRectEntity &entity, const TShpArcRec &head)
{
    TRectangle *r = entity.GetRect();
    r->SetMinX(head.Xmin());
    r->SetMinY(head.Ymin());
    r->SetMaxX(head.Xmax());
    r->SetMaxY(head.Ymax());
}

} // namespace

bool TShapeFileImport::keepPart(int recNo, int part, qint32 from, qint32 to)
{
    // A part of one point or none is left out; later parts of two or three
    // points are kept and reported.
    if (to - from < 2) {
        protocol(QStringLiteral("Import SHP: %1, záznam %2: část %3 bez bodů vynechána").arg(m_fileName).arg(recNo).arg(part + 1));
        return false;
    }
    if (to - from < 4 && part > 0)
        protocol(QStringLiteral("Import SHP: %1, záznam %2: část %3 má jen %4 body")
                     .arg(m_fileName)
                     .arg(recNo)
                     .arg(part + 1)
                     .arg(to - from));
    return true;
}

size_t TShapeFileImport::firstPartWithPoints(int recNo, const Rings &rings)
{
    // The first part is taken whatever its size, but a part without points
    // (or of one) makes no geometry: it is passed over as a later one would
    // be, and a record of no other parts is left out.
    size_t first = 0;
    while (first < rings.parts.size() &&
           !keepPart(recNo, int(first), rings.parts[first].first, rings.parts[first].second))
        ++first;
    if (first == rings.parts.size())
        protocol(QStringLiteral("Import SHP: %1, záznam %2: žádná část nemá body, záznam vynechán")
                     .arg(m_fileName)
                     .arg(recNo));
    return first;
}

TSHPAreaElement *TShapeFileImport::ReadArea(int recNo, int shpType)
{
    Rings rings(m_ringParts);
    if (!readRings(rings))
        return nullptr;
    const size_t firstPart = firstPartWithPoints(recNo, rings);
    if (firstPart == rings.parts.size())
        return nullptr;
    if (firstPart + 1 == rings.parts.size()) {
        // One ring: the record keeps its coordinates and box itself, and
        // its area is made from them when asked for.
        // The box is the record's own for its first part, else that of
        // the points.
        TDoubleRect box{rings.head.Xmin(), rings.head.Ymin(), rings.head.Xmax(), rings.head.Ymax()};
        bool closingLeftOut = false;
        HeldCoords ring = ringOfPart(rings, rings.parts[firstPart].first, rings.parts[firstPart].second,
                                     firstPart == 0 ? nullptr : &box, closingLeftOut);
        auto *element = MakeInSlot<TSHPAreaElement>();
        setAreaRecord(*element, recNo, shpType);
        element->HoldRing(std::move(ring), box, closingLeftOut);
        return static_cast<TSHPAreaElement *>(finish(element));
    }
    TAreaElement *first =
        polyOfPart<TAreaElement>(rings, rings.parts[firstPart].first, rings.parts[firstPart].second);
    if (firstPart == 0)
        setRecordBox(*first, rings.head);
    else
        first->RecalculateRect();
    TAreaElement *result = first;
    TAreaElement *current = first;
    TMultiAreaElement *multi = nullptr;
    for (size_t p = firstPart + 1; p < rings.parts.size(); ++p) {
        const auto [from, to] = rings.parts[p];
        if (!keepPart(recNo, int(p), from, to))
            continue;
        TAreaElement *ring = polyOfPart<TAreaElement>(rings, from, to);
        ring->RecalculateRect();
        const double area = ring->RealWholeArea();
        if (area < 0 || std::isnan(area)) {
            current->AddHole(ring);
            continue;
        }
        if (!multi) {
            multi = MakeInSlot<TMultiAreaElement>();
            multi->AddAndUpdateRect(first);
            result = multi;
        }
        multi->AddAndUpdateRect(ring);
        multi->SetAbsRefX(ring->AbsRefX());
        multi->SetAbsRefY(ring->AbsRefY());
        current = ring;
    }
    auto *element = MakeInSlot<TSHPAreaElement>();
    setAreaRecord(*element, recNo, shpType);
    setFreshGeometry(*element, result);
    return static_cast<TSHPAreaElement *>(finish(element));
}

TSHPLineElement *TShapeFileImport::ReadLine(int recNo, int shpType)
{
    Rings rings(m_ringParts);
    if (!readRings(rings))
        return nullptr;
    const size_t firstPart = firstPartWithPoints(recNo, rings);
    if (firstPart == rings.parts.size())
        return nullptr;
    auto *first = polyOfPart<TPolyLineElement>(rings, rings.parts[firstPart].first, rings.parts[firstPart].second);
    if (firstPart == 0)
        setRecordBox(*first, rings.head);
    else
        first->RecalculateRect();
    TPolyLineElement *result = first;
    TMultiPolyLineElement *multi = nullptr;
    for (size_t p = firstPart + 1; p < rings.parts.size(); ++p) {
        const auto [from, to] = rings.parts[p];
        if (!keepPart(recNo, int(p), from, to))
            continue;
        auto *part = polyOfPart<TPolyLineElement>(rings, from, to);
        part->RecalculateRect();
        if (!multi) {
            multi = MakeInSlot<TMultiPolyLineElement>();
            multi->AddPolyLine(first, true);
            result = multi;
        }
        multi->AddPolyLine(part, true);
    }
    if (multi)
        multi->RecalculateRect();
    auto *element = MakeInSlot<TSHPLineElement>();
    element->SetShapeType(shpType);
    element->SetRecNo(recNo);
    element->SetBarva(13);
    element->SetZnacka(0);
    setFreshGeometry(*element, result);
    return static_cast<TSHPLineElement *>(finish(element));
}

TSHPPointElement *TShapeFileImport::ReadPoint(int recNo, int shpType)
{
    if (m_recHeader.RecLength() - 4 < TShpPointRec::Size) {
        recordError(QStringLiteral("bod je kratší než 16 bajtů"));
        return nullptr;
    }
    TShpPointRec rec;
    rec.assign(m_record);
    auto *point = MakeInSlot<TPointElement>();
    point->SetMinX(rec.X());
    point->SetMinY(rec.Y());
    auto *element = MakeInSlot<TSHPPointElement>();
    element->SetShapeType(shpType);
    element->SetRecNo(recNo);
    element->SetBarva(13);
    element->SetZnacka(0);
    setFreshGeometry(*element, point);
    return static_cast<TSHPPointElement *>(finish(element));
}

bool TShapeFileImport::passesCondition(TElement *element)
{
    if (m_condition.isEmpty() || m_conditionFailed)
        return true;
    try {
        if (!m_conditionCompiled) {
            m_compiled.reset(CreateConditionFromText(m_condition));
            m_conditionCompiled = true;
        }
        return !m_compiled || IsConditionTrue(element, m_compiled.get());
    } catch (const std::exception &) {
        // Reported once; from then on every element passes.
        m_conditionFailed = true;
        m_compiled.reset();
        port::showError(QStringLiteral("Condition processing Error\r\n") + m_condition);
        return true;
    }
}

TGeometryElement *TShapeFileImport::finish(TSHPFileElement *element)
{
    if (TBlockRegister *reg = GetRegister())
        reg->RegisterObject(element);
    if (!passesCondition(element)) {
        delete element;
        return nullptr;
    }
    return element;
}

TGeometryElement *TShapeFileImport::asTopol(TSHPFileElement *shape)
{
    TGeometry *geometry = shape->Geometry();
    TTopoLElement *topol = nullptr;
    if (shape->Is<TSHPAreaElement>()) {
        auto *area = MakeInSlot<TTopolAreaElement>();
        area->SetDruh(1);
        topol = area;
    } else if (shape->Is<TSHPLineElement>()) {
        topol = MakeInSlot<TTopolLineElement>();
    } else {
        topol = MakeInSlot<TTopolPointElement>();
    }
    topol->SetBarva(shape->Barva());
    topol->SetZnacka(shape->Znacka());
    topol->SetCislo(shape->RecNo());
    // The geometry moves; the shape element stays in its slot without one,
    // and the TopoL element joins the slot to read the same row.
    topol->SetGeometry(geometry);
    shape->SetGeometry(nullptr);
    if (TBlockRegister *reg = GetRegister())
        reg->GetObjectRegister(RegisterTypeLetterOf(topol))->SetObject(shape->RecNo(), topol);
    return topol;
}

// ---------------------------------------------------------------- loop

void TShapeFileImport::readRecords(TEntity *output, Kinds kinds, bool updateRect)
{
    port::host().setBusy(true);
    qint64 dataEnd = m_dataEnd;
    StartProgress(QStringLiteral("SHP import: ") + m_fileName, 0, int(dataEnd));
    const qint64 step = std::max<qint64>(dataEnd / 100, 1);
    qint64 mark = 0;
    m_failed = false;
    m_noRegister = false;
    auto *rectOutput = ElementAs<TRectEntity>(output);
    // The list of a layer takes its records at once instead of growing
    // step by step (each step a fresh block and a copy of the list).
    if (rectOutput)
        if (const qint64 records = indexedRecordCount(); records > 0)
            rectOutput->ReserveChildren(int(std::min<qint64>(rectOutput->GetCount() + records, INT_MAX)));
    while (m_position < dataEnd) {
        // Behind the header's length only whole records are read; what is
        // no record there (padding, a later writer's leftovers) ends the
        // reading without a message of its own.
        const bool beyondHeader = m_position >= m_fileLength;
        // A file cut short since it was opened ends where it ends now.
        const char *recordHeader = bytesAt(m_position, shp::kRecordHeaderSize);
        dataEnd = m_dataEnd;
        if (!recordHeader) {
            if (beyondHeader)
                break;
            m_recHeader = TShpFileRecHeader();
            m_afterRecHeader = m_position + shp::kRecordHeaderSize;
            recordError(QStringLiteral("soubor končí uprostřed hlavičky záznamu"));
            break;
        }
        m_recHeader.assign(recordHeader);
        m_afterRecHeader = m_position + shp::kRecordHeaderSize;
        const qint64 contentEnd = m_position + 8 + m_recHeader.RecLength();
        // The whole record in one piece; none when the data end before it.
        const char *record = m_recHeader.RecLength() >= 4 && contentEnd <= dataEnd
                                 ? bytesAt(m_position, contentEnd - m_position)
                                 : nullptr;
        dataEnd = m_dataEnd;
        if (!record) {
            if (beyondHeader)
                break;
            recordError(QStringLiteral("délka obsahu %1 bajtů přesahuje konec dat").arg(m_recHeader.RecLength()));
            break;
        }
        if (beyondHeader && !m_beyondReported) {
            m_beyondReported = true;
            protocol(QStringLiteral("Import SHP: %1: hlavička uvádí délku souboru %2 bajtů, záznamy pokračují až do %3 "
                                    "bajtů; čtou se všechny celé záznamy")
                         .arg(m_fileName)
                         .arg(m_fileLength)
                         .arg(dataEnd));
        }
        if (m_position > mark) {
            SetProgress(int(m_position));
            SetProgressText(QStringLiteral("Čtení: %1; %2(%3)").arg(m_fileName).arg(m_position).arg(dataEnd));
            ProcessPendingMessages();
            // A model may have come meanwhile.
            m_noRegister = false;
            mark += step;
        }
        m_record = record + shp::kRecordHeaderSize;
        const int type = m_recHeader.ShapeType();
        const char kind = shp::KindOfShapeType(type);
        const int recNo = m_recHeader.RecNo();
        TGeometryElement *element = nullptr;
        if (kind == 'A' && (kinds == Kinds::All || kinds == Kinds::Areas))
            element = ReadArea(recNo, type);
        else if (kind == 'L' && (kinds == Kinds::All || kinds == Kinds::Lines))
            element = ReadLine(recNo, type);
        else if (kind == 'P' && (kinds == Kinds::All || kinds == Kinds::Points))
            element = ReadPoint(recNo, type);
        if (m_failed)
            break;
        if (element && SHPAsTopolSwitch())
            element = asTopol(static_cast<TSHPFileElement *>(element));
        if (element) {
            // Made from this record, the element holds only its own
            // geometry: it is no owner of the output.
            const KnownNotOwnerScope fresh(element, output);
            if (updateRect && rectOutput)
                rectOutput->AddAndUpdateRect(element);
            else
                output->AddElement(element);
        }
        SkipNextRec();
    }
    if (m_failed || m_position < dataEnd)
        m_position = dataEnd;
    m_record = nullptr;
    // Read to the end: the file is closed and its block given up.
    if (m_file) {
        m_file.reset();
        m_data = QByteArray();
        m_windowStart = 0;
    }
    EndProgress();
}

void TShapeFileImport::DoIt()
{
    SetError(0);
    if (m_dataEnd == 0)
        return;
    TElement *out = Output();
    if (!out) {
        out = new TGeometryElementCollection;
        SetOutput(out);
    }
    auto *entity = ElementAs<TEntity>(out);
    if (!entity)
        return;
    readRecords(entity, Kinds::All, false);
    if (auto *rect = ElementAs<TRectEntity>(entity))
        rect->Update();
}

TAreaCollection *TShapeFileImport::ReadAreas()
{
    if (m_dataEnd == 0)
        return nullptr;
    auto *collection = new TAreaCollection;
    collection->SetName(m_fileName);
    readRecords(collection, Kinds::Areas, true);
    return collection;
}

TPolyLineCollection *TShapeFileImport::ReadLines()
{
    if (m_dataEnd == 0)
        return nullptr;
    auto *collection = new TPolyLineCollection;
    collection->SetName(m_fileName);
    readRecords(collection, Kinds::Lines, true);
    return collection;
}

TPointCollection *TShapeFileImport::ReadPoints()
{
    if (m_dataEnd == 0)
        return nullptr;
    auto *collection = new TPointCollection;
    collection->SetName(m_fileName);
    readRecords(collection, Kinds::Points, true);
    return collection;
}

} // namespace pluvo
