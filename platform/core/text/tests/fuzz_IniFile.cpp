// Fuzz entry of the INI reader: the input is an INI file. Everything in it
// is read back through every reading function; then an ident is written to
// its first section and to a new one, its last section is erased, and the
// saved file must give the written values back.

#include "fuzz_Text.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/core/text/IniFile.h"

#include <QTemporaryDir>

#include <algorithm>

using pluvo::test::FuzzCheck;

int FuzzIniFile(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FUZZ.INI"));
    if (!pluvo::test::WriteFuzzInput(path, data, size))
        return 0;

    pluvo::IniFile ini(path);
    const QStringList sections = ini.ReadSections();
    for (const QString &section : sections) {
        FuzzCheck(ini.SectionExists(section), "a listed section exists");
        const QStringList idents = ini.ReadSection(section);
        const QStringList values = ini.ReadSectionValues(section);
        FuzzCheck(values.size() == idents.size(), "one Ident=Value per ident");
        for (const QString &ident : idents) {
            FuzzCheck(ini.ValueExists(section, ident), "a listed ident exists");
            ini.ReadString(section, ident);
            ini.ReadInteger(section, ident, -1);
            ini.ReadBool(section, ident, false);
        }
    }

    const QString first = sections.isEmpty() ? QStringLiteral("Fuzz") : sections.first();
    const QString created = QStringLiteral("Nová sekce");
    const QString key = QStringLiteral("Klic");
    const QString value = QStringLiteral("hodnota ž");
    auto same = [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    ini.WriteString(first, key, value);
    ini.WriteInteger(created, QStringLiteral("Pocet"), 12);
    ini.WriteBool(created, QStringLiteral("Zapnuto"), true);
    for (const QString &ident : ini.ReadSection(first))
        if (!same(ident, key)) {
            ini.DeleteKey(first, ident);
            break;
        }
    // The last section goes, when it is neither of the two written and its
    // name is not used twice.
    const QString last = sections.isEmpty() ? QString() : sections.last();
    const bool eraseLast =
        sections.size() > 1 && !same(last, first) && !same(last, created) &&
        std::count_if(sections.begin(), sections.end(), [&](const QString &s) { return same(s, last); }) == 1;
    if (eraseLast)
        ini.EraseSection(last);
    ini.text();
    if (!ini.save())
        return 0;

    const pluvo::IniFile again(path);
    FuzzCheck(again.ReadString(first, key) == value, "a written value reads back");
    FuzzCheck(again.ReadInteger(created, QStringLiteral("Pocet"), 0) == 12, "a new section reads back");
    FuzzCheck(again.ReadBool(created, QStringLiteral("Zapnuto"), false), "ANO reads back");
    if (eraseLast)
        FuzzCheck(!again.SectionExists(last), "an erased section is gone");
    return 0;
}
