// Fuzz entry of the settings file as the options read it: the input is a
// settings file. Every option is set from it (texts that do not fit an
// option are reported, never taken); writing the options into a fresh file
// and reading them back must give the same texts.

#include "app/shell/core/tests/fuzz_Options.h"

#include "app/shell/core/e_Options.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/core/text/IniFile.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

using pluvo::test::FuzzCheck;

int FuzzOptionsIni(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vorem.INI"));
    // The palette file is read by its own reader; a fuzzed name could name
    // a device that never ends.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    bytes.replace("PaletteFile", "PaletteFuzz");
    bytes.replace("palettefile", "PaletteFuzz");
    if (!pluvo::test::WriteFuzzInput(path, reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                     size_t(bytes.size())))
        return 0;
    port::ScriptedHost host; // reports go here, not to the console

    pluvo::IniFile ini(path);
    pluvo::TOptions options;
    options.ReadFrom(ini);
    // The palette file is left out of the comparison: an empty name reads
    // back as the program's folder, which is no palette file and reads
    // back empty again.
    const auto texts = [](const pluvo::TOptions &o) {
        QStringList list;
        for (const pluvo::PropInfo *prop : o.OptionProperties())
            if (prop->name != QLatin1String("PaletteFile"))
                list << o.OptionText(*prop);
        return list;
    };
    const QStringList first = texts(options);

    const QString copy = dir.filePath(QStringLiteral("copy.INI"));
    QFile::remove(copy);
    pluvo::IniFile written(copy);
    options.WriteTo(written);
    // Written plainly: the safe replace of a real save costs a sync per run.
    QFile out(copy);
    FuzzCheck(out.open(QIODevice::WriteOnly) && out.write(written.text().toUtf8()) >= 0, "the options are written");
    out.close();
    pluvo::IniFile reread(copy);
    pluvo::TOptions again;
    again.ReadFrom(reread);
    const QStringList second = texts(again);
    FuzzCheck(first == second, "written options read back the same");
    FuzzCheck(host.messages().isEmpty() || !first.isEmpty(), "reports come with options");
    return 0;
}
