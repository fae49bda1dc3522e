// The fuzz entry point of the older plan records: the first byte chooses
// the form. 'T': the input is a record file; 'P': two bytes give the length
// of the record file, the rest is its description file; 'D': the input is
// a dBASE table. Every record is read field by field, then the compartment
// loader runs over the file from its first record.

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/unit/sources/Lhp160Oddeleni.h"
#include "forest/unit/sources/StareLHP.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

namespace {

constexpr int kMaxRecords160 = 2000;

void readAllRecords(pluvo::TUnivStareLHP &r)
{
    using pluvo::test::FuzzCheck;
    int n = 0;
    for (; !r.Eof1() && n < kMaxRecords160; r.Next(), ++n) {
        for (int f = 1; f <= pluvo::TUnivStareLHP::kFieldCount; ++f)
            (void)r.D(f);
        for (int line = 1; line <= pluvo::TUnivStareLHP::kDescriptionLines; ++line)
            FuzzCheck(r.popisRadek(line).size() <= 88, "a description line holds at most 88 characters");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using pluvo::test::FuzzCheck;
    if (size < 1)
        return 0;
    port::ScriptedHost host;
    QTemporaryDir dir;
    const char form = char(data[0]);
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QString records = dir.filePath(QStringLiteral("123456.05V"));
    if (form == 'P' && rest.size() >= 2) {
        const qsizetype length = std::min<qsizetype>(quint8(rest[0]) | (quint8(rest[1]) << 8), rest.size() - 2);
        pluvo::test::WriteFuzzInput(records, reinterpret_cast<const uint8_t *>(rest.constData() + 2), size_t(length));
        pluvo::test::WriteFuzzInput(dir.filePath(QStringLiteral("12345605.tlh")),
                                    reinterpret_cast<const uint8_t *>(rest.constData() + 2 + length),
                                    size_t(rest.size() - 2 - length));
    } else {
        if (form == 'D')
            records = dir.filePath(QStringLiteral("STARA.DBF"));
        pluvo::test::WriteFuzzInput(records, reinterpret_cast<const uint8_t *>(rest.constData()), size_t(rest.size()));
    }
    pluvo::TUnivStareLHP r;
    r.Soubor_LHP = records;
    r.Open();
    if (form == 'D' && r.Eof1() && !host.messages().isEmpty())
        FuzzCheck(host.messages().last().contains(records), "a table that cannot be opened is named");
    readAllRecords(r);
    // The loader consumes at least one record per compartment, so the walk ends.
    r.First();
    for (int n = 0; !r.Eof1(); ++n) {
        FuzzCheck(n <= kMaxRecords160, "each compartment consumes records");
        auto odd = pluvo::NactiOddeleni_LHP(r);
        FuzzCheck(odd != nullptr, "a compartment at every record");
    }
    return 0;
}
