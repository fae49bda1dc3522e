#include "PxlibReader.h"

#include <gtest/gtest.h>
extern "C" {
#include <paradox.h>
}

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <mutex>
#include <unordered_set>

namespace bde::paradox::testing {
namespace {

void quietErrors(pxdoc_t *, int, const char *msg, void *)
{
    ADD_FAILURE() << "pxlib: " << msg;
}

// pxlib's memory, through the allocation functions of its documents: pxlib
// forgets a few bytes of every table it opens (no call of its API frees
// them), and a block still listed here is reachable, so the leak checker
// finds nothing of pxlib's at the end of the test process. A leak it finds
// it matches against the suppressions below, which symbolizes the stacks
// and reads the debug information of every loaded library: more than half
// of a short test process's time.
std::mutex gPxLock;
std::unordered_set<void *> *const gPxBlocks = new std::unordered_set<void *>;

void *pxAlloc(pxdoc_t *, size_t size, const char *)
{
    void *block = std::malloc(size);
    const std::lock_guard<std::mutex> guard(gPxLock);
    if (block)
        gPxBlocks->insert(block);
    return block;
}

void *pxRealloc(pxdoc_t *, void *mem, size_t size, const char *)
{
    const std::lock_guard<std::mutex> guard(gPxLock);
    void *block = std::realloc(mem, size);
    if (block) {
        gPxBlocks->erase(mem);
        gPxBlocks->insert(block);
    }
    return block;
}

void pxFree(pxdoc_t *, void *mem)
{
    {
        const std::lock_guard<std::mutex> guard(gPxLock);
        gPxBlocks->erase(mem);
    }
    std::free(mem);
}

pxdoc_t *newDoc()
{
    return PX_new2(quietErrors, pxAlloc, pxRealloc, pxFree);
}

// pxlib 0.6.8 aborts in PX_set_blob_file (stack smashing while reading the
// .MB header, even on files it wrote itself), so the tests hand it a blob
// object with a plain stdio stream and let PX_read_blobdata do the reading.
size_t streamRead(pxdoc_t *, pxstream_t *s, size_t n, void *b)
{
    return fread(b, 1, n, s->s.fp);
}
int streamSeek(pxdoc_t *, pxstream_t *s, long o, int w)
{
    return fseek(s->s.fp, o, w);
}
long streamTell(pxdoc_t *, pxstream_t *s)
{
    return ftell(s->s.fp);
}
size_t streamWrite(pxdoc_t *, pxstream_t *, size_t, void *)
{
    return 0;
}

struct BlobReader {
    pxblob_t *blob = nullptr;
    FILE *fp = nullptr;
    pxstream_t stream{};
    mbhead_t head{};

    bool open(pxdoc_t *doc, const QString &path)
    {
        fp = fopen(path.toLocal8Bit().constData(), "rb");
        if (!fp)
            return false;
        blob = PX_new_blob(doc);
        stream.type = pxfIOFile;
        stream.mode = pxfFileRead;
        stream.s.fp = fp;
        stream.read = streamRead;
        stream.seek = streamSeek;
        stream.tell = streamTell;
        stream.write = streamWrite;
        blob->mb_stream = &stream;
        blob->mb_head = &head;
        blob->read = reinterpret_cast<decltype(blob->read)>(streamRead);
        blob->seek = reinterpret_cast<decltype(blob->seek)>(streamSeek);
        blob->tell = reinterpret_cast<decltype(blob->tell)>(streamTell);
        blob->write = reinterpret_cast<decltype(blob->write)>(streamWrite);
        return true;
    }
    void close(pxdoc_t *doc)
    {
        if (blob) {
            doc->px_blob = nullptr;
            doc->free(doc, blob);
        }
        if (fp)
            fclose(fp);
    }
};

BlobReader *gBlobs = nullptr;
int gCodePage = 0;
bool gRecodeAlpha = false;

QString recode(const QByteArray &bytes, int codePage)
{
    iconv_t cd = iconv_open("UTF-8", QStringLiteral("CP%1").arg(codePage).toLatin1().constData());
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char *o = out.data();
    size_t outLeft = size_t(out.size());
    iconv(cd, &in, &inLeft, &o, &outLeft);
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

QDate dateOfSdnOffset(long days)
{
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(days + 1721425, &y, &m, &d);
    return QDate(y, m, d);
}

QVariant value(pxdoc_t *doc, const pxfield_t &f, char *data)
{
    switch (f.px_ftype) {
    case pxfAlpha: {
        char *s = nullptr;
        if (PX_get_data_alpha(doc, data, f.px_flen, &s) <= 0 || !s)
            return {};
        const QString text = gRecodeAlpha ? recode(QByteArray(s), gCodePage) : QString::fromUtf8(s);
        doc->free(doc, s);
        return text;
    }
    case pxfDate: {
        long v = 0;
        // pxlib's blank test for longs reads past its buffer; look at the bytes.
        if (!data[0] && !data[1] && !data[2] && !data[3])
            return {};
        PX_get_data_long(doc, data, 4, &v);
        return dateOfSdnOffset(v);
    }
    case pxfShort: {
        short v = 0;
        return PX_get_data_short(doc, data, 2, &v) > 0 ? QVariant(int(v)) : QVariant();
    }
    case pxfLong:
    case pxfAutoInc:
    case pxfTime: {
        long v = 0;
        if (!data[0] && !data[1] && !data[2] && !data[3])
            return {};
        PX_get_data_long(doc, data, 4, &v);
        if (f.px_ftype == pxfTime)
            return QTime::fromMSecsSinceStartOfDay(int(v));
        return int(v);
    }
    case pxfCurrency:
    case pxfNumber: {
        double v = 0;
        return PX_get_data_double(doc, data, 8, &v) > 0 ? QVariant(v) : QVariant();
    }
    case pxfTimestamp: {
        double v = 0;
        if (PX_get_data_double(doc, data, 8, &v) <= 0)
            return {};
        const qint64 ms = qint64(v);
        return QDateTime(dateOfSdnOffset(long(ms / 86400000)),
                         QTime::fromMSecsSinceStartOfDay(int(ms % 86400000)));
    }
    case pxfLogical: {
        char v = 0;
        return PX_get_data_byte(doc, data, 1, &v) > 0 ? QVariant(v != 0) : QVariant();
    }
    case pxfBCD: {
        char *s = nullptr;
        if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char *>(data), f.px_fdc, &s) <= 0 || !s)
            return {};
        // pxlib writes every stored nibble as '0' + nibble, so nibbles above
        // 9 come out as ':' to '?'; the number is, as strtod reads it, the
        // text up to the first character that belongs to no number.
        const QString text = QString::fromLatin1(s).replace(QLatin1Char(','), QLatin1Char('.'));
        doc->free(doc, s);
        static const QRegularExpression number(QStringLiteral("^-?[0-9]*\\.?[0-9]*"));
        return number.match(text).captured(0).toDouble();
    }
    case pxfBytes: {
        bool blank = true;
        for (int i = 0; i < f.px_flen; ++i)
            blank = blank && !data[i];
        return blank ? QVariant() : QVariant(QByteArray(data, f.px_flen));
    }
    case pxfMemoBLOb:
    case pxfBLOb:
    case pxfFmtMemoBLOb:
    case pxfOLE:
    case pxfGraphic: {
        const char *ref = data + f.px_flen - 6;
        if (!ref[0] && !ref[1] && !ref[2] && !ref[3])
            return {}; // length 0: blank
        if (!gBlobs)
            return QStringLiteral("<no blob file>");
        // PX_read_graphicdata reads a 17-byte head into a 12-byte buffer.
        if (f.px_ftype == pxfGraphic)
            return QStringLiteral("<skipped>");
        int mod = 0, size = 0;
        char *blob = PX_read_blobdata(gBlobs->blob, data, f.px_flen, &mod, &size);
        if (!blob)
            return QStringLiteral("<unreadable blob>");
        QByteArray bytes(blob, size);
        doc->free(doc, blob);
        if (f.px_ftype == pxfMemoBLOb || f.px_ftype == pxfFmtMemoBLOb)
            return recode(bytes, gCodePage);
        return bytes;
    }
    default:
        return {};
    }
}

} // namespace

PxTable readWithPxlib(const QString &dbPath, const QString &pxPath, const QString &mbPath)
{
    PxTable out;
    pxdoc_t *doc = newDoc();
    if (PX_open_file(doc, dbPath.toLocal8Bit().constData()) < 0) {
        ADD_FAILURE() << "pxlib cannot open " << dbPath.toStdString();
        PX_delete(doc);
        return out;
    }
    pxdoc_t *index = nullptr;
    if (!pxPath.isEmpty()) {
        index = newDoc();
        EXPECT_EQ(PX_open_file(index, pxPath.toLocal8Bit().constData()), 0);
        EXPECT_EQ(PX_read_primary_index(index), 0);
        EXPECT_EQ(PX_add_primary_index(doc, index), 0);
    }
    BlobReader blobs;
    if (!mbPath.isEmpty()) {
        EXPECT_TRUE(blobs.open(doc, mbPath));
        gBlobs = &blobs;
    }
    // pxlib recodes texts itself when the header names a code page; tables
    // without one (Paradox 3) come from DOS and are recoded here from CP852.
    gCodePage = doc->px_head->px_doscodepage;
    gRecodeAlpha = gCodePage == 0;
    if (gRecodeAlpha)
        gCodePage = 852;
    else
        PX_set_targetencoding(doc, "UTF-8");

    const int n = PX_get_num_fields(doc);
    pxfield_t *fields = PX_get_fields(doc);
    for (int i = 0; i < n; ++i) {
        out.fieldNames << QString::fromLatin1(fields[i].px_fname);
        out.fieldTypes.push_back(fields[i].px_ftype);
    }
    out.declaredRecords = PX_get_num_records(doc);
    out.codePage = doc->px_head->px_doscodepage;
    int fieldBytes = 0;
    for (int i = 0; i < n; ++i)
        fieldBytes += fields[i].px_flen;
    EXPECT_EQ(fieldBytes, PX_get_recordsize(doc)) << "the record size is not that of its fields: " << dbPath.toStdString();
    // pxlib's text reader looks past the end of the field it is given: the
    // record lies in a buffer with zeroed room behind it, so that the last
    // field's read stays in it (a look past a buffer of exactly the
    // record's size crashed when the buffer ended at a page's end).
    std::vector<char> data(size_t(PX_get_recordsize(doc)) + 256);
    for (int r = 0; r < out.declaredRecords; ++r) {
        if (!PX_get_record(doc, r, data.data())) {
            ADD_FAILURE() << "pxlib cannot read record " << r;
            break;
        }
        QList<QVariant> row;
        int offset = 0;
        for (int i = 0; i < n; ++i) {
            row.append(value(doc, fields[i], data.data() + offset));
            offset += fields[i].px_flen;
        }
        out.rows.push_back(row);
    }
    gBlobs = nullptr;
    blobs.close(doc);
    PX_close(doc);
    PX_delete(doc);
    if (index) { // PX_delete leaves the primary index and its keys to the caller
        auto *entries = static_cast<pxpindex_t *>(index->px_data);
        for (int j = 0; entries && j < index->px_datalen; ++j)
            index->free(index, entries[j].data);
        PX_close(index);
        PX_delete(index);
    }
    return out;
}

void writeSampleWithPxlib(const QString &dbPath)
{
    pxdoc_t *doc = newDoc();
    struct Def {
        const char *name;
        char type;
        int size;
    };
    const Def defs[] = {{"Nazev", pxfAlpha, 10}, {"Pocet", pxfShort, 2},  {"Datum", pxfDate, 4},
                        {"Cislo", pxfLong, 4},   {"Objem", pxfNumber, 8}, {"Platny", pxfLogical, 1}};
    auto *fields = static_cast<pxfield_t *>(doc->malloc(doc, sizeof(pxfield_t) * 6, "fields"));
    for (int i = 0; i < 6; ++i) {
        fields[i].px_fname = PX_strdup(doc, defs[i].name);
        fields[i].px_ftype = defs[i].type;
        fields[i].px_flen = defs[i].size;
        fields[i].px_fdc = 0;
    }
    ASSERT_GE(PX_create_file(doc, fields, 6, dbPath.toLocal8Bit().constData(), pxfFileTypNonIndexDB), 0);
    PX_set_value(doc, "codepage", 1250);
    char record[29];
    for (int i = 0; i < 3; ++i) {
        std::memset(record, 0, sizeof record);
        const QByteArray name = QByteArray("\x9Amrk ") + QByteArray::number(i); // "šmrk i" in 1250
        PX_put_data_alpha(doc, record, 10, const_cast<char *>(name.constData()));
        PX_put_data_short(doc, record + 10, 2, short(i));
        PX_put_data_long(doc, record + 12, 4, int(PX_GregorianToSdn(2000, 1, i + 1) - 1721425));
        PX_put_data_long(doc, record + 16, 4, i * 100000);
        PX_put_data_double(doc, record + 20, 8, i + 0.5);
        PX_put_data_byte(doc, record + 28, 1, char(i % 2 == 0 ? 1 : 0));
        PX_put_record(doc, record);
    }
    PX_close(doc);
    PX_delete(doc);
}

} // namespace bde::paradox::testing

// pxlib keeps a few bytes per opened table that no call of its API frees;
// they are pxlib's, not ours, so the leak checker leaves them alone.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libpx.so";
}
