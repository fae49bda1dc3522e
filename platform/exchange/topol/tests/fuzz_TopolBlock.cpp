#include "fuzz_TopolBlock.h"

#include "platform/exchange/topol/TopolBlockFiles.h"

#include <cstring>

using namespace pluvo::topol;

namespace {

const char *const kFiles[] = {kFileCrd, kFileLin, kFileAre, kFilePnt, kFileTbx, kFileTtx, kFileInfo};
constexpr int kFileCount = int(sizeof(kFiles) / sizeof(kFiles[0]));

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
    if (encode(r, bytes)) {
        const Record back = decode(bytes);
        char again[Record::kSize];
        encode(back, again);
        if (std::memcmp(bytes, again, sizeof bytes) != 0)
            __builtin_trap();
    }
}

} // namespace

namespace pluvo::topol::test {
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
    if (size < 1)
        return 0;
    const char *name = kFiles[data[0] % kFileCount];
    const QByteArray content(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (name == kFileTtx) {
        for (const QString &line : SplitTextLines(content))
            (void)TextLineBytes(line);
        return 0;
    }
    if (name == kFileInfo) {
        const TBlockInfo info = ParseBlockInfo(content);
        if (info.HasRectangle && info.MinX == 0 && info.MaxX == 0)
            __builtin_trap();
        return 0;
    }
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
    return 0;
}
