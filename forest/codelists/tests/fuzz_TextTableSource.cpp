// The fuzz entry point of the text-table reader. The input is the file's
// section of schema.ini, a line "----", then the bytes of the text file
// (no such line: the whole input is the text file, without schema.ini).
// The table is read through a text-sourced database class, and every
// record is walked, found by its key and read field by field.

#include "forest/codelists/e_DatabaseClass.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

using namespace pluvo;

namespace {

void fuzzTtWrite(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = input.indexOf("\n----\n");
    QFile::remove(dir.filePath(QStringLiteral("schema.ini")));
    if (cut >= 0) {
        fuzzTtWrite(dir.filePath(QStringLiteral("schema.ini")), "[data.txt]\n" + input.left(cut) + '\n');
        fuzzTtWrite(dir.filePath(QStringLiteral("data.txt")), input.mid(cut + 6));
    } else {
        fuzzTtWrite(dir.filePath(QStringLiteral("data.txt")), input);
    }

    port::ScriptedHost host;
    TDatabaseClass c;
    c.SetDataSourceType(dstText);
    c.SetDataSourcePath(dir.path());
    c.SetDataSource(QStringLiteral("data.txt"));
    const int fields = c.PropertyCount();
    c.SetAdressField(c.GetPropertyName(0));
    c.SetNameField(c.GetPropertyName(fields - 1));
    (void)c.RecordSize();
    for (int i = 0; i < c.GetCount() && i < 200; ++i) {
        auto *e = dynamic_cast<TVirtualElement *>(c.Get(i));
        if (!e)
            break;
        (void)c.IndexOf(e);
        for (int f = 0; f < fields; ++f)
            (void)e->GetPropertyStringByIndex(f);
        (void)c.FindElementName(e->GetName());
    }
    return 0;
}
