/*
 * Reads and writes joq.ini in the program folder and asks for a source folder through the host's
 * chooser. One table pairs the names of the DATABASE keys with JoqSettings members, so read and
 * write go through the same keys. The two list sections are handled apart, because there the key
 * names themselves are the data.
 */
#include "forest/stores/paradox/JoqIni.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

bool PouzitDataNacist = false;
bool BezDotazuNaZdroj = false;

QString JoqIniPath(const QString &programFolder)
{
    return programFolder + QStringLiteral("/joq.ini");
}

QString FolderOfEntry(const QString &entry)
{
    // Without an "=" indexOf gives -1, so the copy starts at 0 and the whole entry is taken as the
    // folder; "path=\zif\data\zdroj" gives "\zif\data\zdroj".
    return entry.mid(entry.indexOf(QLatin1Char('=')) + 1);
}

bool VyberAdresarTabulek(const QString &caption, QString &folder, bool newFolderButton, bool rememberedSources)
{
    port::SourceChoice choice;
    choice.caption = caption;
    choice.folder = folder;
    choice.mask = QStringLiteral("*.DB");
    choice.newFolderButton = newFolderButton;
    choice.showRemembered = rememberedSources;
    // An ALIAS counts as no choice, since the result must be a folder; `folder` then keeps its old
    // value.
    if (!port::host().chooseSource(choice) || choice.alias)
        return false;
    folder = choice.folder;
    return true;
}

namespace {

const QString kDatabase = QStringLiteral("DATABASE");

struct Key {
    const char *name;
    QString JoqSettings::*member;
};
const Key kKeys[] = {
    {"DATA", &JoqSettings::DATA},
    {"DataNacist", &JoqSettings::DataNacist},
    {"DATA_OBECNE", &JoqSettings::DATA_OBECNE},
    {"MANAGER", &JoqSettings::MANAGER},
    {"PristupPHS", &JoqSettings::PristupPHS},
    {"TOPOL", &JoqSettings::TOPOL},
    {"transliterovatTabulku", &JoqSettings::transliterovatTabulku},
    {"IS_HUL", &JoqSettings::IS_HUL},
    {"NAVRAT", &JoqSettings::NAVRAT},
    {"Soubor_Nastaveni_nacteni_z_KYRU", &JoqSettings::Soubor_Nastaveni_nacteni_z_KYRU},
};

} // namespace

JoqSettings JoqSettings::read(const QString &programFolder)
{
    const IniFile ini(JoqIniPath(programFolder));
    JoqSettings s;
    // Set before the loop, because the default passed for each key is the value its member already
    // holds.
    s.Soubor_Nastaveni_nacteni_z_KYRU = programFolder + QStringLiteral("/NactKYR.NCL");
    for (const Key &k : kKeys)
        s.*k.member = ini.ReadString(kDatabase, QString::fromLatin1(k.name), s.*k.member);
    s.ProhledavaneDisky = ini.ReadSection(QStringLiteral("ProhledavaneDisky"));
    s.NacitaneFormaty = ini.ReadSection(QStringLiteral("NacitaneFormaty"));
    return s;
}

bool JoqSettings::write(const QString &programFolder) const
{
    IniFile ini(JoqIniPath(programFolder));
    for (const Key &k : kKeys)
        ini.WriteString(kDatabase, QString::fromLatin1(k.name), this->*k.member);
    const std::pair<const char *, const QStringList *> lists[] = {{"ProhledavaneDisky", &ProhledavaneDisky},
                                                                  {"NacitaneFormaty", &NacitaneFormaty}};
    for (const auto &[section, names] : lists) {
        // Erased first, so that a name no longer in the list does not stay in the file.
        ini.EraseSection(QString::fromLatin1(section));
        for (const QString &n : *names)
            ini.WriteString(QString::fromLatin1(section), n, QStringLiteral("1"));
    }
    return ini.save();
}

bool JoqSettings::pristupPHS() const
{
    return PristupPHS != QLatin1String("NE") && PristupPHS != QLatin1String("ne") &&
           PristupPHS != QLatin1String("Ne");
}

bool JoqSettings::transliterovat() const
{
    // Blanks and letter case do not count here, unlike in pristupPHS: " a no" turns into "ANO".
    QString v = transliterovatTabulku;
    v.remove(QLatin1Char(' '));
    return v.toUpper() == QLatin1String("ANO");
}

} // namespace pluvo
