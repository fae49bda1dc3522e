/*
 * Feeds damaged block files to the TopoL decoders and readers. The first input byte picks a file
 * and the rest is its content. Texts, the index, the script and the block info have their own
 * short checks; the record files are first decoded and encoded record by record and then read as
 * objects, with the other files taken from a small well-formed block. A broken rule ends in
 * __builtin_trap, which the fuzzer sees as a crash. TopolFuzzInput makes inputs in the same
 * layout.
 */
#include "fuzz_TopolBlock.h"

#include "platform/core/startup/CoreRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/TopolBlockFiles.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/exchange/topol/e_TopolDBFTable.h"
#include "platform/port/bde/Database.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/exchange/topol/t_TopolObjectReaders.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

#include <cstring>

using namespace pluvo::topol;

namespace {

// Beside the block files: the record-number index of an attribute table and
// a transfer script.
constexpr const char *kFileInd = "P0001.IND";
constexpr const char *kFileTds = "PRENOS.TDS";
// The position in this list is part of the input format: moving an entry changes which file the
// stored inputs are read as. The code below compares names by pointer, so a name handed to it must
// come from this list and not be an equal string from elsewhere.
const char *const kFiles[] = {kFileCrd, kFileLin, kFileAre, kFilePnt, kFileTbx, kFileTtx, kFileInfo, kFileInd, kFileTds};
constexpr int kFileCount = int(sizeof(kFiles) / sizeof(kFiles[0]));

// Only for the files made of records; what is left at the end is the text file.
int recordSizeOf(const char *name)
{
    if (name == kFileCrd)
        return TSour::kSize;
    if (name == kFileLin)
        return TLin::kSize;
    if (name == kFileAre)
        return TPlocha::kSize;
    if (name == kFilePnt)
        return TBod::kSize;
    return TNapis::kSize;
}

// Decoding and encoding again must keep every field (the bytes no field
// covers are written as 0, so fields are compared, not bytes).
template <typename Record>
void roundTrip(const Record &r, Record (*decode)(const char *), bool (*encode)(const Record &, char *))
{
    char bytes[Record::kSize];
    // A record that encode refuses is not compared. Otherwise the first encoding is compared with
    // a second one made from its own decoding, so the raw input bytes play no part.
    if (encode(r, bytes)) {
        const Record back = decode(bytes);
        char again[Record::kSize];
        encode(back, again);
        if (std::memcmp(bytes, again, sizeof bytes) != 0)
            __builtin_trap();
    }
}

// Every record through the object reader of the file; damage may raise
// ETopolReadError (the block reader reports it), never anything worse.
template <typename Reader, typename Read> void readAll(Reader &reader, Read read)
{
    for (int i = 0; i < reader.Size(); ++i) {
        // Caught for each record, so that one damaged record does not keep the later ones from
        // being read.
        try {
            reader.SeekTo(i);
            // What the block register took is the register's.
            pluvo::TElement *object = read(reader, i);
            if (object && object->NoOwners())
                delete object;
        } catch (const pluvo::ETopolReadError &) {
        }
    }
}

// Only the named file holds the fuzzed content; the files it is read with come from FuzzBlockFile.
// This way damage in one file meets sound references in the others, and reading gets further than
// it would with all of them damaged.
void runReaders(const char *name, const QByteArray &content)
{
    using namespace pluvo;
    if (name == kFileLin || name == kFileCrd) {
        TTopolLinReader lines;
        lines.UseBytes(name == kFileLin ? content : pluvo::topol::test::FuzzBlockFile(kFileLin),
                       name == kFileCrd ? content : pluvo::topol::test::FuzzBlockFile(kFileCrd));
        readAll(lines, [](TTopolLinReader &r, int) { return r.ReadLin(); });
        readAll(lines, [](TTopolLinReader &r, int) { return r.ReadLineSymbol(); });
        TLin next;
        bool left = false;
        for (int i = 0; i < lines.Size(); ++i)
            lines.OKVratDalsiLiniiVpravo(lines.ReadTopolLin(i), i % 2 == 0, next, left);
    }
    // An area is read through its lines and their vertices, so damage in any of the three files is
    // tried here; line and vertex content comes here after the line readers above.
    if (name == kFileLin || name == kFileCrd || name == kFileAre) {
        // Areas in both modes, with their fathers and holes.
        auto fileOr = [&](const char *file) { return name == file ? content : pluvo::topol::test::FuzzBlockFile(file); };
        for (bool asBoundary : {false, true}) {
            TTopolAreaReader areas;
            areas.UseBytes(fileOr(kFileAre), fileOr(kFileLin), fileOr(kFileCrd));
            TTopoLBlokReader block;
            block.SetReadAreaAsBoundary(asBoundary);
            delete block.ReadAreasOf(areas);
        }
        TTopolAreaReader areas;
        areas.UseBytes(fileOr(kFileAre), fileOr(kFileLin), fileOr(kFileCrd));
        readAll(areas, [](TTopolAreaReader &r, int) { return r.ReadAreaBoundary(); });
        // Starts at 1 because record 0 is the header.
        for (int i = 1; i < areas.Size(); ++i)
            delete areas.ReadHoleBoundary(areas.ReadTopolPlocha(i));
    }
    if (name == kFilePnt) {
        TTopolPointReader points;
        points.UseBytes(content);
        readAll(points, [](TTopolPointReader &r, int) { return r.ReadPoint(); });
    } else if (name == kFileTbx || name == kFileTtx) {
        TTopolTextReader texts;
        texts.UseBytes(name == kFileTbx ? content : pluvo::topol::test::FuzzBlockFile(kFileTbx));
        texts.SetTextLines(SplitTextLines(name == kFileTtx ? content : pluvo::topol::test::FuzzBlockFile(kFileTtx)));
        readAll(texts, [](TTopolTextReader &r, int i) {
            int index = i;
            return r.ReadText(index);
        });
    }
}

// Look-ups through a damaged index of a small attribute table (CISLO 1, a
// deleted record, CISLO 3): whatever the index says, a look-up finds the
// record of its number or nothing, rebuilding the index at most once.
void runIndex(const QByteArray &content)
{
    // The table is made once per process and used again by later inputs; only the index file
    // beside it is rewritten each time.
    static QTemporaryDir dir;
    static const QString table = [] {
        const QString path = dir.filePath(QStringLiteral("P0001.DBF"));
        bde::TableSchema s;
        s.fields << bde::FieldDef{QStringLiteral("CISLO"), bde::FieldType::Float, 6, 0};
        bde::Database().createTable(path, s);
        bde::Table t;
        t.setTableName(path);
        t.open();
        for (int cislo : {1, 2, 3}) {
            t.append();
            t.setValue(QStringLiteral("CISLO"), cislo);
            t.post();
        }
        t.first();
        t.next();
        t.remove();
        return path;
    }();
    {
        // The inner block closes the file, so its bytes are on disk before the table below is
        // opened.
        QFile index(dir.filePath(QLatin1String(kFileInd)));
        if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        index.write(content);
    }
    pluvo::TTopolDBFTable attributes;
    attributes.SetWrongDB(true); // no questions
    if (!attributes.SetForName(table))
        return;
    for (int cislo : {0, 1, 2, 3, 4, 1000, -5}) {
        const bool found = attributes.LocateCislo(cislo);
        // The record found must carry the number asked for. Number 2 passes whether it is found or
        // not, since its record exists but is deleted; 0, 4, 1000 and -5 were never stored, so
        // finding anything for them is a failure.
        if (found && attributes.GetRecordCislo() != cislo)
            __builtin_trap();
        // These two records exist, so they must be found even when the index is useless.
        if ((cislo == 1 || cislo == 3) && !found)
            __builtin_trap();
    }
}

} // namespace

namespace pluvo::topol::test {
QByteArray FuzzBlockFile(const char *fileName)
{
    static const auto builder = [] {
        auto b = std::make_unique<TopolBlockBuilder>();
        b->Parse(QStringLiteral("lin 1 0,0 0,10 10,10 left=1 right=2 ln+=2 pr-=2 symbol=1002\n"
                                "lin 2 10,10 10,0 0,0 left=1 ln+=1\n"
                                "lin 3 2,2 2,4 4,4 left=2 right=1 ln+=4 pr-=4\n"
                                "lin 4 4,4 4,2 2,2 left=2 right=1 ln+=3 pr-=3\n"
                                "are 1 1,1 prvni=1 enklava=1\n"
                                "are 2 3,3 prvni=3 otec=1\n"
                                "txt 1 3,4 Hájovna | slope=30\n"
                                "txt 2 5,6 smazaný | attr=1\n"));
        return b;
    }();
    return builder->FileBytes(fileName);
}

// The reverse of the choice made in the entry point: the area file, third in the list, gives the
// byte 2 followed by the content. Names are compared by text here, so any equal string works; an
// unknown name gives an empty input.
QByteArray TopolFuzzInput(const char *fileName, const QByteArray &content)
{
    for (int i = 0; i < kFileCount; ++i) {
        if (std::strcmp(kFiles[i], fileName) == 0)
            return QByteArray(1, char(i)) + content;
    }
    return {};
}
} // namespace pluvo::topol::test

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Runs once per process and before any reader is used.
    static const bool registered = [] {
        pluvo::RegisterCoreClasses();
        pluvo::InitGeometryModule();
        pluvo::InitJoiningModule();
        pluvo::InitExchangeModule();
        pluvo::InitTopolModule();
        return true;
    }();
    (void)registered;
    if (size < 1)
        return 0;
    // The remainder keeps each byte value usable: with nine files, 11 gives 2, the area file.
    const char *name = kFiles[data[0] % kFileCount];
    const QByteArray content(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (name == kFileTtx) {
        // The encoded lines are thrown away; the point is that any line that was split off can be
        // encoded.
        for (const QString &line : SplitTextLines(content))
            (void)TextLineBytes(line);
        runReaders(name, content);
        return 0;
    }
    if (name == kFileInd) {
        runIndex(content);
        return 0;
    }
    if (name == kFileTds) {
        pluvo::TMovedItemContainer script;
        script.ReadItemsFrom(content);
        // An item that was read must have both a source and a target.
        for (int i = 0; i < script.GetCount(); ++i)
            if (script.GetSourceItem(i).isEmpty() || script.GetTargetItem(i).isEmpty())
                __builtin_trap();
        return 0;
    }
    if (name == kFileInfo) {
        const TBlockInfo info = ParseBlockInfo(content);
        // A rectangle may be reported only when its X limits are not both 0.
        if (info.HasRectangle && info.MinX == 0 && info.MaxX == 0)
            __builtin_trap();
        return 0;
    }
    // The content is cut into records of the file's own size, and each one makes the round trip
    // before the object readers see the whole file.
    const RecordFile file(content, recordSizeOf(name));
    for (int i = 0; i < file.Count(); ++i) {
        const char *r = file.Record(i);
        if (name == kFileCrd) {
            roundTrip(DecodeSour(r), DecodeSour, EncodeSour);
        } else if (name == kFileLin) {
            const TLin lin = DecodeLin(r);
            (void)lin.IsCurve();
            roundTrip(lin, DecodeLin, EncodeLin);
        } else if (name == kFileAre) {
            const TPlocha area = DecodePlocha(r);
            (void)area.IsValidArea();
            roundTrip(area, DecodePlocha, EncodePlocha);
        } else if (name == kFilePnt) {
            const TBod point = DecodeBod(r);
            (void)point.InRange();
            roundTrip(point, DecodeBod, EncodeBod);
        } else {
            roundTrip(DecodeNapis(r), DecodeNapis, EncodeNapis);
        }
    }
    runReaders(name, content);
    return 0;
}
