/*
 * Builds the record files of a TopoL block in memory and writes each one out whole. CreateAll, or
 * CreateBlockWCS for texts, prepares the folder and fills a TopolFileBuffer, either started anew
 * or loaded with the existing file. The write methods then encode objects into that buffer, and
 * nothing reaches the disk until Flush or the writer's destructor. Lines own a second writer for
 * their vertices, and texts keep their strings beside their records; each such pair is flushed
 * together, within one save of the block where there is a block name. Values that do not fit the
 * format are reported as protocol lines while the record is still written.
 */
#include "platform/exchange/topol/t_TopolWriters.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/TopolBlockFiles.h"
#include "platform/exchange/topol/TopolBlockSave.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <numbers>
#include <functional>

namespace pluvo {

using namespace topol;

PLUVO_DEFINE_CLASS_NOPROPS(TTopolCoordWriter, TTopolCoordReader, "t_TopolWriters")
PLUVO_DEFINE_CLASS(TTopolLinWriter, TTopolLinReader, "t_TopolWriters")
PLUVO_DEFINE_CLASS(TTopolObjectWriter, TTopoLObjectReader, "t_TopolWriters")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolAreaWriter, TTopolObjectWriter, "t_TopolWriters")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolPointWriter, TTopolObjectWriter, "t_TopolWriters")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolTextWriter, TTopolTextReader, "t_TopolWriters")

void TTopolLinWriter::declareProperties(PropertyTable<TTopolLinWriter> &t)
{
    t.add("Druh", &Self::Druh, &Self::SetDruh);
    t.add("NoTopology", &Self::NoTopology, &Self::SetNoTopology);
}

void TTopolObjectWriter::declareProperties(PropertyTable<TTopolObjectWriter> &t)
{
    t.add("Druh", &Self::Druh, &Self::SetDruh);
}

// ---------------------------------------------------------------- buffer

void TopolFileBuffer::Start(const QString &path, int recordSize, const QByteArray &bytes, bool present)
{
    m_path = path;
    // Record offsets are multiples of this size; a size of 0 would place every record at offset 0.
    m_recordSize = std::max(recordSize, 1);
    m_bytes = bytes;
    m_present = present;
    // A file started anew is written even when nothing is added to it.
    m_dirty = present;
}

void TopolFileBuffer::Put(int index, const QByteArray &record)
{
    if (index < 0)
        return;
    // The product is formed in qsizetype so that a large index does not overflow int. Writing
    // beyond the end fills the gap with zero bytes: with 40-byte records, putting index 3 into a
    // file of one record grows it from 40 to 160 bytes and leaves records 1 and 2 zero.
    const qsizetype at = qsizetype(index) * m_recordSize;
    if (m_bytes.size() < at + m_recordSize)
        m_bytes.resize(at + m_recordSize, '\0');
    // A longer record is cut to its slot, so the neighbour is not overwritten; a shorter one
    // leaves the rest of the slot as it was.
    std::memcpy(m_bytes.data() + at, record.constData(), size_t(std::min<qsizetype>(record.size(), m_recordSize)));
    m_dirty = true;
}

int TopolFileBuffer::Append(const QByteArray &record)
{
    // The count is taken before Put, which makes the file grow.
    const int index = Count();
    Put(index, record);
    return index;
}

// Returns a pointer into m_bytes, which holds only until the buffer is next resized or replaced;
// the caller must fill the room before adding anything else. The new records start as zero bytes,
// and a negative count adds none.
char *TopolFileBuffer::AppendRoom(int count)
{
    const qsizetype at = qsizetype(Count()) * m_recordSize;
    const qsizetype need = at + qsizetype(std::max(count, 0)) * m_recordSize;
    // The room grows by half of itself at least, so that appending line
    // after line copies the bytes a bounded number of times.
    if (m_bytes.capacity() < need)
        m_bytes.reserve(std::max(need, m_bytes.capacity() + m_bytes.capacity() / 2));
    m_bytes.resize(need, '\0');
    m_dirty = true;
    return m_bytes.data() + at;
}

bool TopolFileBuffer::Flush(QString *error)
{
    // A buffer started as not present writes nothing, whatever was put into it. That is how a file
    // missing from the block stays missing when the writer was not told to rewrite.
    if (!m_dirty || !m_present)
        return true;
    // Tried once: a failure is said once (a later flush, at the writer's
    // end, does not write it again outside the save that failed).
    m_dirty = false;
    return WriteBlockFile(m_path, m_bytes, error);
}

namespace {
// The file's bytes for a writer: a header record when started anew, the
// file as it is otherwise (none when it is missing).
void startTopolBuffer(TopolFileBuffer &out, const QString &path, int recordSize, const char *fileName, bool rewrite)
{
    if (rewrite) {
        out.Start(path, recordSize, fileName ? HeaderRecord(fileName) : QByteArray(), true);
        return;
    }
    // Within a save of the block the file as the save wrote it so far.
    QString current = path;
    if (BlockSave *save = BlockSave::Of(QFileInfo(path).absolutePath()); save && save->Files().Stages(path))
        current = save->Files().Staged(path);
    QFile file(current);
    if (!file.open(QIODevice::ReadOnly)) {
        out.Start(path, recordSize, QByteArray(), false);
        return;
    }
    // The buffer keeps the block's own path even when the bytes came from a staged copy, because
    // WriteBlockFile is given the final path.
    out.Start(path, recordSize, file.readAll(), true);
}

// Posts the writer's failure to write a file as a protocol line; within a
// save of the block the save holds the failure and the export reports it.
void flushOrReport(TTopolManipulator &writer, const std::function<bool(QString *)> &flush)
{
    QString error;
    if (!flush(&error) && !BlockSave::Of(writer.BlockName()))
        writer.SetProtocol(error);
}

// Writes the files of a writer that holds more than one (lines with their
// vertices, texts with their strings) together: within the block's running
// save, or in a save of their own.
void flushTogether(TTopolManipulator &writer, const std::function<bool(QString *)> &flush)
{
    // A save already running for the folder is joined, and its commit is left to whoever opened
    // it. A writer without a block name has no folder to open a save for, so it flushes directly.
    if (BlockSave::Of(writer.BlockName()) || writer.BlockName().isEmpty()) {
        flushOrReport(writer, flush);
        return;
    }
    BlockSave save(writer.BlockName());
    QString error;
    // Commit is reached only after a complete flush, so a failure in one file keeps the pair from
    // being committed. The save's own error is preferred, with the flush error as the fallback.
    if (!flush(&error) || !save.Commit())
        writer.SetProtocol(save.Failed() ? save.Error() : error);
}

// PH takes the internal maximum corner and LD the minimum. Without a coordinate system the signs
// turn, so an entity with x from -200 to -100 is stored with PH.Y 100 and LD.Y 200.
TObdelnik topolRectangle(const TTopolManipulator &writer, const TRectEntity &entity)
{
    TObdelnik r;
    writer.ICSToSour(r.PH, entity.MaxX(), entity.MaxY());
    writer.ICSToSour(r.LD, entity.MinX(), entity.MinY());
    return r;
}

QString topolObjectName(char letter, int number)
{
    const char *what = letter == kTypeLine ? "linie" : letter == kTypeArea ? "plocha" : letter == kTypePoint ? "bod" : "text";
    return QStringLiteral("%1 č.%2").arg(QLatin1String(what)).arg(number);
}
} // namespace

bool topol::EnsureBlockFolder(const QString &blockDirectory, bool withBlock, QString *error)
{
    // An existing folder is accepted without a look inside, so withBlock matters only for a new
    // one: it chooses between a block made by CreateNewBlock and a bare directory.
    if (QFileInfo(NativePath(blockDirectory)).isDir())
        return true;
    if (withBlock)
        return CreateNewBlock(blockDirectory, error);
    if (QDir().mkpath(NativePath(blockDirectory)))
        return true;
    if (error)
        *error = QStringLiteral("Nelze vytvořit složku bloku %1").arg(blockDirectory);
    return false;
}

// ---------------------------------------------------------------- vertices

TTopolCoordWriter::~TTopolCoordWriter()
{
    // The buffer is still alive in the destructor body, so records not yet flushed are written
    // here. After an explicit Flush with nothing added since, the buffer is no longer dirty and
    // this does nothing.
    flushOrReport(*this, [this](QString *e) { return m_out.Flush(e); });
}

void TTopolCoordWriter::CreateAll(const QString &blockDirectory, TWCS *wcs, bool rewrite)
{
    // Must be set before CreateBlockWCS, which ends in the virtual OpenStream; that is where the
    // flag decides between a new file and the existing bytes.
    m_rewrite = rewrite;
    CreateBlockWCS(blockDirectory, wcs);
}

void TTopolCoordWriter::OpenStream()
{
    startTopolBuffer(m_out, m_filePath, m_recordSize, kFileCrd, m_rewrite);
    m_position = 0;
}

TSour TTopolCoordWriter::GetTopolSour(double x, double y) const
{
    TSour sour;
    ICSToSour(sour, x, y);
    return sour;
}

// Writes at the cursor, replacing any vertex already there, and moves on, so repeated calls
// overwrite a run of vertices. AddCoord first sends the cursor to the end. A false result reports
// a value the format cannot hold; the record is put all the same.
bool TTopolCoordWriter::WriteCoord(double x, double y)
{
    bool ok = true;
    const QByteArray record = EncodedSour(GetTopolSour(x, y), &ok);
    m_out.Put(m_position++, record);
    return ok;
}

bool TTopolCoordWriter::AddCoord(double x, double y, int &position)
{
    position = m_out.Count();
    m_position = position;
    return WriteCoord(x, y);
}

bool TTopolCoordWriter::AddCoords(const TPolyElement &line, int &first, int &last)
{
    const int count = line.GetCoordsCount();
    // An empty line counts as success and leaves first and last as the caller set them.
    if (count <= 0)
        return true;
    const int start = m_out.Count();
    char *room = m_out.AppendRoom(count);
    bool ok = true;
    int written = 0;
    // The coordinate system is looked up once for the line; each vertex is
    // then turned as ICSToSour turns it.
    TWCS *wcs = GetWCS();
    line.WalkVertices([&](double x, double y) {
        TSour sour;
        if (wcs) {
            double z = 0;
            wcs->GiveWCSFromICS(x, y, 0, sour.Y, sour.X, z);
        } else {
            sour.Y = -x;
            sour.X = -y;
        }
        // The encoder stands to the left of &&, so the remaining vertices are still encoded after
        // one has failed.
        ok = EncodeSour(sour, room + qsizetype(written) * m_recordSize) && ok;
        // The room was sized for count vertices; the walk has to end there, or the next one would
        // be written past the buffer.
        return ++written < count;
    });
    // With 11 records in the file, a line of 3 vertices gets first 11 and last 13, and the cursor
    // moves to 14. A single vertex sets first alone, and last keeps the caller's value.
    first = start;
    if (count > 1)
        last = start + count - 1;
    m_position = start + count;
    return ok;
}

bool TTopolCoordWriter::Flush(QString *error)
{
    return m_out.Flush(error);
}

// ---------------------------------------------------------------- lines

TTopolLinWriter::~TTopolLinWriter()
{
    // The vertices are flushed here together with the lines, in one save. The vertex writer's own
    // destructor then finds its buffer already flushed and adds no second write.
    flushTogether(*this, [this](QString *e) { return Flush(e); });
}

void TTopolLinWriter::CreateAll(const QString &blockDirectory, TWCS *wcs, bool rewrite)
{
    m_rewrite = rewrite;
    QString error;
    if (!EnsureBlockFolder(blockDirectory, true, &error))
        SetProtocol(error);
    CreateBlockWCS(blockDirectory, wcs);
}

void TTopolLinWriter::OpenStream()
{
    startTopolBuffer(m_out, m_filePath, m_recordSize, kFileLin, m_rewrite);
    m_position = 0;
}

// Puts a writer in the place of the vertex reader and hands it the same m_rewrite, so that both
// files are started anew or both continued. The flag therefore has to be set before this runs.
void TTopolLinWriter::CreateCoordReader(const QString &blockDirectory, TWCS *wcs)
{
    auto *coords = new TTopolCoordWriter;
    coords->CreateAll(blockDirectory, wcs, m_rewrite);
    m_coordReader.replace(*this, coords);
}

TTopolCoordWriter *TTopolLinWriter::CoordWriter() const
{
    return ElementAs<TTopolCoordWriter>(CoordReader());
}

bool TTopolLinWriter::WriteLinCoords(const TPolyElement &line, int &first, int &last)
{
    TTopolCoordWriter *coords = CoordWriter();
    return coords && coords->AddCoords(line, first, last);
}

// The four public line methods end here. They differ in which number places the record, where the
// areas and links come from, and whether the writer's own Druh may replace the line's.
void TTopolLinWriter::writeLine(TTopolLineElement *line, NumberFrom number, int leftArea, int rightArea,
                                const TDrziSe &drziSe, quint8 atributy, bool writerDruh)
{
    // A line whose geometry is not a polyline is skipped without a protocol line.
    auto *poly = line ? ElementAs<TPolyLineElement>(line->Geometry()) : nullptr;
    if (!poly)
        return;
    TLin r;
    r.Cislo = number == NumberFrom::Identifier ? line->GetID() : line->Cislo();
    // With m_druh 5 a line of kind 2 is written as 5 if the caller allows it; with m_druh 0 it
    // stays 2.
    r.Druh = writerDruh && m_druh >= 1 ? m_druh : line->Druh();
    r.Barva = line->Barva();
    r.Znacka = line->Znacka();
    r.Presnost = line->Presnost();
    r.Symbol = line->Symbol();
    r.Vybrana = line->Vyber();
    r.Atributy = atributy;
    r.LevaPlocha = leftArea;
    r.PravaPlocha = rightArea;
    r.DrziSe = drziSe;
    r.Delka = poly->Length();
    r.OpsanyObdelnik = topolRectangle(*this, *poly);
    ICSToSour(r.PolohaSymbolu.Sour, poly->GetX(), poly->GetY());
    r.PolohaSymbolu.UhelKolmice = poly->Angle();
    // The vertices go first, because this call fills in the first and last vertex index that the
    // encoded record has to contain.
    bool ok = WriteLinCoords(*poly, r.PrvniSour, r.PosledniSour);
    bool recordOk = true;
    const QByteArray record = EncodedLin(r, &recordOk);
    // The line's number is its record index. Writing a number again replaces the earlier record,
    // numbers left out become zero records, and Put ignores a negative one.
    m_out.Put(r.Cislo, record);
    if (!ok || !recordOk)
        SetProtocol(QStringLiteral("Export TopoL: %1 má hodnotu mimo rozsah formátu, zapsána jako 0")
                        .arg(topolObjectName(kTypeLine, r.Cislo)));
}

// The only line method that honours NoTopology; the others pass 0 for the attributes.
void TTopolLinWriter::WriteLin2(TTopolLineElement *line)
{
    if (!line)
        return;
    writeLine(line, NumberFrom::Identifier, line->LeftArea(), line->RightArea(), line->DrziSe(),
              m_noTopology ? Netopologicka : 0, true);
}

void TTopolLinWriter::WriteLinCisla(TTopolLineElement *line, int leftArea, int rightArea)
{
    if (!line)
        return;
    writeLine(line, NumberFrom::Identifier, leftArea, rightArea, line->DrziSe(), 0, true);
}

// Unlike WriteLin2, this places the record by Cislo instead of GetID, keeps the line's own Druh,
// and leaves out the links the line holds.
void TTopolLinWriter::WriteLin(TTopolLineElement *line)
{
    if (!line)
        return;
    TDrziSe none;
    for (TKohoZaco *c : {&none.Levou.Rukou, &none.Levou.Nohou, &none.Pravou.Rukou, &none.Pravou.Nohou})
        *c = TKohoZaco{-1, false};
    writeLine(line, NumberFrom::Cislo, line->LeftArea(), line->RightArea(), none, 0, false);
}

void TTopolLinWriter::WriteLinSVazbami(TTopolLineElement *line, const TDrziSe &drziSe)
{
    if (!line)
        return;
    writeLine(line, NumberFrom::Cislo, line->LeftArea(), line->RightArea(), drziSe, 0, false);
}

bool TTopolLinWriter::Flush(QString *error)
{
    TTopolCoordWriter *coords = CoordWriter();
    // The vertices are written first, and if that fails the line file is not attempted, so no new
    // lines are written that refer to vertices missing from the disk.
    return (!coords || coords->Flush(error)) && m_out.Flush(error);
}

// ---------------------------------------------------------------- objects

TTopolObjectWriter::~TTopolObjectWriter()
{
    flushOrReport(*this, [this](QString *e) { return m_out.Flush(e); });
}

void TTopolObjectWriter::CreateAll(const QString &blockDirectory, TWCS *wcs, bool rewrite)
{
    m_rewrite = rewrite;
    QString error;
    // Only a bare directory is made here, while the line and text writers ask for a complete
    // block.
    if (!EnsureBlockFolder(blockDirectory, false, &error))
        SetProtocol(error);
    CreateBlockWCS(blockDirectory, wcs);
}

void TTopolObjectWriter::OpenStream()
{
    // GetFileName is virtual, so this one method opens the right file for areas and for points.
    startTopolBuffer(m_out, m_filePath, m_recordSize, GetFileName(), m_rewrite);
    m_position = 0;
}

bool TTopolObjectWriter::Flush(QString *error)
{
    return m_out.Flush(error);
}

void TTopolAreaWriter::WriteArea(TTopolAreaElement *area, int firstLine)
{
    if (!area)
        return;
    TPlocha r;
    r.Cislo = area->Cislo();
    r.Druh = area->Druh();
    r.Barva = area->Barva();
    r.Znacka = area->Znacka();
    r.CisloOtce = area->PaterNo();
    r.MaEnklavu = area->HasChildren();
    r.Vybrana = area->Vyber();
    r.PrvniLinie = firstLine;
    // An area without area geometry is still written; its size, point and rectangle then keep the
    // defaults of TPlocha.
    if (auto *geometry = ElementAs<TAreaElement>(area->Geometry())) {
        r.Vymera = geometry->WholeArea();
        ICSToSour(r.Sour, geometry->GetX(), geometry->GetY());
        r.OpsanyObdelnik = topolRectangle(*this, *geometry);
    }
    bool ok = true;
    const QByteArray record = EncodedPlocha(r, &ok);
    m_out.Put(r.Cislo, record);
    if (!ok)
        SetProtocol(QStringLiteral("Export TopoL: %1 má hodnotu mimo rozsah formátu, zapsána jako 0")
                        .arg(topolObjectName(kTypeArea, r.Cislo)));
}

void TTopolPointWriter::WritePoint(TTopolPointElement *point)
{
    if (!point)
        return;
    TBod r;
    // Points are placed by GetID, whereas WriteArea uses Cislo. The number is the record index in
    // both cases, so two objects sharing one would overwrite each other.
    r.Cislo = point->GetID();
    r.Druh = point->Druh();
    r.Barva = point->Barva();
    r.Znacka = point->Znacka();
    r.Presnost = point->Presnost();
    r.Vybrana = point->Vyber();
    if (TGeometry *geometry = point->Geometry()) {
        ICSToSour(r.Sour, geometry->GetX(), geometry->GetY());
        r.Uhel = geometry->Angle();
    }
    bool ok = true;
    const QByteArray record = EncodedBod(r, &ok);
    m_out.Put(r.Cislo, record);
    if (!ok)
        SetProtocol(QStringLiteral("Export TopoL: %1 má hodnotu mimo rozsah formátu, zapsána jako 0")
                        .arg(topolObjectName(kTypePoint, r.Cislo)));
}

// ---------------------------------------------------------------- texts

TTopolTextWriter::~TTopolTextWriter()
{
    flushTogether(*this, [this](QString *e) { return Flush(e); });
}

void TTopolTextWriter::CreateBlockWCS(const QString &blockDirectory, TWCS *wcs)
{
    QString error;
    if (!EnsureBlockFolder(blockDirectory, true, &error))
        SetProtocol(error);
    // The base is named explicitly, so an override in TTopolTextReader would not run. It opens the
    // record file through this class's OpenStream, and OpenTTX then starts the strings to match.
    TTopoLObjectReader::CreateBlockWCS(blockDirectory, wcs);
    OpenTTX(blockDirectory);
}

void TTopolTextWriter::OpenStream()
{
    // Texts have no rewrite choice: the file starts empty, without a header record, and any
    // earlier content is replaced at the flush.
    m_out.Start(m_filePath, m_recordSize, QByteArray(), true);
    m_position = 0;
}

void TTopolTextWriter::OpenTTX(const QString &blockDirectory)
{
    m_ttxPath = BlockFilePath(blockDirectory, kFileTtx);
    m_ttx.clear();
}

// A null text is valid input: it appends a record of default values with TextAtrib 1 and a fixed
// string.
void TTopolTextWriter::WriteText(TTopolTextElement *text)
{
    TNapis r;
    QString line;
    if (!text) {
        r.TextAtrib = 1;
        line = QStringLiteral("PLUVO 2002");
    } else {
        // A text whose geometry is missing or of another type still gets a string, "?", so that
        // its record has a matching line.
        line = text->Geometry() && text->Geometry()->Is<TTextElement>() ? text->Text() : QStringLiteral("?");
        r.Cislo = text->Cislo();
        r.Druh = text->Druh();
        r.TextAtrib = text->TextAtrib();
        r.TextMode = text->TextMode();
        r.TopolFont = text->TopolFont();
        r.Barva = text->Barva();
        r.Znacka = text->Znacka();
        r.Vybrana = text->Vyber();
        // The start point in the block's coordinate system, as the other
        // objects are.
        if (TCoordinate *start = text->StartPoint())
            ICSToSour(r.Sour, start->GetX(), start->GetY());
        r.Height = text->Height();
        r.WidthCoef = text->WidthCoef();
        r.Direction = text->Direction();
        r.Distance = text->Distance();
        // The slope as the record keeps it, in degrees: a text read with
        // one and written back keeps it.
        if (text->Slope() != 0)
            r.Slope = text->Slope() * 180 / std::numbers::pi;
    }
    bool ok = true;
    const QByteArray record = EncodedNapis(r, &ok);
    // Each call adds one record and one string, in the same order. Leaving out either would put
    // the two files out of step for the texts that follow.
    m_out.Append(record);
    m_ttx += TextLineBytes(line);
    if (!ok && text)
        SetProtocol(QStringLiteral("Export TopoL: %1 má hodnotu mimo rozsah formátu, zapsána jako 0")
                        .arg(topolObjectName(kTypeText, r.Cislo)));
}

bool TTopolTextWriter::Flush(QString *error)
{
    // If the records cannot be written, the strings are not attempted, and the caller gets the
    // first error.
    if (!m_out.Flush(error))
        return false;
    // The path is empty until OpenTTX has run; with no string file to write, the records alone
    // count as success.
    if (m_ttxPath.isEmpty())
        return true;
    return WriteBlockFile(m_ttxPath, m_ttx, error);
}

} // namespace pluvo
