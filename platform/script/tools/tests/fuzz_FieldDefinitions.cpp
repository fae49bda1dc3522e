#include "fuzz_FieldDefinitions.h"

#include "platform/port/ui/ScriptedHost.h"
#include "platform/script/tools/e_FieldDefElement.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static QTemporaryDir dir;
    // Line errors are shown as message boxes: the scripted host takes them.
    port::ScriptedHost host;
    const bool crt = (data[0] & 1) == 0;
    const QString file = dir.filePath(crt ? QStringLiteral("pole.CRT") : QStringLiteral("sablona.DBF"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data + 1), qint64(size - 1));
    }
    try {
        std::unique_ptr<pluvo::TOwnerEntity> fields(pluvo::ReadFieldDefs(file));
        bool ok = false;
        pluvo::CreateTableFromDefinitionFile(file, dir.filePath(QStringLiteral("tabulka.dbf")), ok);
    } catch (const std::exception &) {
        // Errors of the table engine reach the caller by design.
    }
    return 0;
}
