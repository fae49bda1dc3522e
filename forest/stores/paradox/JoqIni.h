#pragma once

// The forestry settings file joq.ini beside the program: the source folders
// worked with last and whether the stores may ask for their folder.

#include <QString>
#include <QStringList>

namespace pluvo {

// Program-wide switches, off at start-up: take the source from DataNacist
// instead of DATA; open the stores without asking for their folder.
extern bool PouzitDataNacist;
extern bool BezDotazuNaZdroj;

QString JoqIniPath(const QString &programFolder);

// The default source entry of the DATABASE section.
inline constexpr const char *kDefaultDataEntry = "path=\\zif\\data\\zdroj";

// The folder of a "PATH=" entry: the text after its first "=".
QString FolderOfEntry(const QString &entry);

// Asks for the folder of a source's tables in the source chooser: its
// folder dialog for tables (mask "*.DB", no ALIAS), with the new-folder
// button and the list of the sources chosen recently when asked for.
// `folder` is where it starts and the choice on return; false when the
// user left without a choice.
bool VyberAdresarTabulek(const QString &caption, QString &folder, bool newFolderButton, bool rememberedSources);

// Every key of joq.ini with the default its readers use.
struct JoqSettings {
    // Section DATABASE.
    QString DATA = QString::fromLatin1(kDefaultDataEntry);
    QString DataNacist = QString::fromLatin1(kDefaultDataEntry);
    QString DATA_OBECNE = QStringLiteral("C:");
    QString MANAGER = QStringLiteral("ANO");
    QString PristupPHS = QStringLiteral("ANO");
    QString TOPOL;
    QString transliterovatTabulku = QStringLiteral("NE");
    QString IS_HUL = QStringLiteral("C:\\");
    QString NAVRAT = QStringLiteral("C:\\");
    QString Soubor_Nastaveni_nacteni_z_KYRU; // the program folder's NactKYR.NCL
    // The names of sections ProhledavaneDisky and NacitaneFormaty.
    QStringList ProhledavaneDisky;
    QStringList NacitaneFormaty;

    static JoqSettings read(const QString &programFolder);
    // Writes every key (the two lists as "name=1" lines); false when the
    // file cannot be written.
    bool write(const QString &programFolder) const;

    // Only exactly "NE" opens the remembered source without asking.
    bool bezDotazu() const { return MANAGER == QLatin1String("NE"); }
    // "NE", "ne" and "Ne" deny the plan-level tables; anything else allows them.
    bool pristupPHS() const;
    bool transliterovat() const;
};

} // namespace pluvo
