/*
 * Moves program options between objects and one section of an ini file by way of property tables,
 * so an option listed in declareProperties is read and written without further code. ReadFrom and
 * WriteTo walk OptionProperties and pass each value as text through SetOptionText and OptionText.
 * Several TOptions setters also change program-wide state, such as the service folder, palette and
 * switches, so reading the settings acts on the running program. The free functions at the end
 * handle decimal numbers and whole sections of such files.
 */
#include "app/shell/core/e_Options.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/display/Colors.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TBaseOptions, TOwnerEntity, "Options")
PLUVO_DEFINE_CLASS(TOptions, TBaseOptions, "Options")

void TOptions::declareProperties(PropertyTable<TOptions> &t)
{
    // The order is the order of the keys in the settings file.
    t.field("StartScript", &Self::m_startScript);
    t.field("EndScript", &Self::m_endScript);
    t.field("ImportScript", &Self::m_importScript);
    t.field("ImportSkupinParcelScript", &Self::m_importSkupinParcelScript);
    t.field("ImportParcelScript", &Self::m_importParcelScript);
    t.field("ImportREVScript", &Self::m_importREVScript);
    t.field("ImportZAKScript", &Self::m_importZAKScript);
    t.field("ImportDETScript", &Self::m_importDETScript);
    t.field("ImportDetLinesScript", &Self::m_importDetLinesScript);
    t.field("ImportSLUScript", &Self::m_importSLUScript);
    t.field("ImportSRFScript", &Self::m_importSRFScript);
    t.field("ImportTEZScript", &Self::m_importTEZScript);
    t.field("ExportParScript", &Self::m_exportParScript);
    t.field("ExportSKPScript", &Self::m_exportSKPScript);
    t.field("ExportZAKScript", &Self::m_exportZAKScript);
    t.field("ExportDETScript", &Self::m_exportDETScript);
    t.field("ExportSLUScript", &Self::m_exportSLUScript);
    t.field("ExportSRFScript", &Self::m_exportSRFScript);
    t.field("ExportTEZScript", &Self::m_exportTEZScript);
    t.field("ExportScript", &Self::m_exportScript);
    t.field("EditorScript", &Self::m_editorScript);
    t.field("EditorDataScript", &Self::m_editorDataScript);
    t.field("ExportControlDirectory", &Self::m_exportControlDirectory);
    // Options given with a getter and setter run that setter when ReadFrom loads them. ReadFrom
    // also follows this order, so the service folder is set before the project directory and
    // palette file are expanded.
    t.add("ServiceDirectory", &Self::ServiceDirectory, &Self::SetServiceDirectory);
    t.add("DataDirectory", &Self::DataDirectory, &Self::SetDataDirectory);
    t.field("ScriptDirectory", &Self::m_scriptDirectory);
    t.field("TemplateDirectory", &Self::m_templateDirectory);
    t.add("ProjectDirectory", &Self::ProjectDirectory, &Self::SetProjectDirectory);
    t.add("PaletteFile", &Self::PaletteFile, &Self::SetPaletteFile);
    t.field("ProjectFile", &Self::m_projectFile);
    t.field("DontViewProjectIntroDialog", &Self::m_dontViewProjectIntroDialog);
    t.field("AutoOpenLastProject", &Self::m_autoOpenLastProject);
    t.field("EditorOn", &Self::m_editorOn);
    t.field("NewEditor", &Self::m_newEditor);
    t.field("NewVersion", &Self::m_newVersion);
    t.field("AutoSave", &Self::m_autoSave);
    t.field("AutoSaveInterval", &Self::m_autoSaveInterval);
    t.add("RASTER", &Self::Raster, &Self::SetRaster);
    t.add("LOG", &Self::Log, &Self::SetLog);
    t.add("CodePage", &Self::CodePage, &Self::SetCodePage);
    t.field("HelpScript", &Self::m_helpScript);
    t.add("BDETransLiterate", &Self::BDETransLiterate, &Self::SetBDETransLiterate);
    t.add("No_BDE", &Self::NoBDE, &Self::SetNoBDE);
    t.add("SHP_AsTopol", &Self::SHPAsTopol, &Self::SetSHPAsTopol);
}

void TOptions::SetServiceDirectory(const QString &folder)
{
    m_serviceDirectory = folder;
    // The member keeps the folder as given, while the program-wide folder gets it without one
    // closing backslash: "D:\Maps\" is passed on as "D:\Maps".
    QString service = folder;
    if (service.endsWith(QLatin1Char('\\')))
        service.chop(1);
    SetServiceFolder(service);
}

void TOptions::SetProjectDirectory(const QString &folder)
{
    // Only the expanded path is kept; the text passed in cannot be had back from the object.
    m_projectDirectory = ExpandProgramPath(folder);
}

QString TOptions::PaletteFile() const
{
    return GlobalPaletteFileName();
}

void TOptions::SetPaletteFile(const QString &file)
{
    // The name has to be set before the load, which takes it from the program-wide setting. An
    // empty name is stored too, but loads nothing.
    SetGlobalPaletteFileName(ExpandProgramPath(file));
    // A file that cannot be read clears the name again.
    if (!file.isEmpty())
        LoadGlobalPalette(GlobalPaletteFileName());
}

// These switches live outside the object, so a change made through one TOptions is seen by the
// others.
bool TOptions::Raster() const { return RasterSwitch(); }
void TOptions::SetRaster(bool on) { SetRasterSwitch(on); }
bool TOptions::BDETransLiterate() const { return BDETransLiterateSwitch(); }
void TOptions::SetBDETransLiterate(bool on) { SetBDETransLiterateSwitch(on); }
bool TOptions::NoBDE() const { return NoBDESwitch(); }
void TOptions::SetNoBDE(bool on) { SetNoBDESwitch(on); }
bool TOptions::SHPAsTopol() const { return SHPAsTopolSwitch(); }
void TOptions::SetSHPAsTopol(bool on) { SetSHPAsTopolSwitch(on); }

void TOptions::SetCodePage(TCodePage page)
{
    // The page is held both here and, as a number, in the program-wide setting; assigning the
    // member alone would let the two drift apart.
    m_codePage = page;
    SetProgramCodePage(int(page));
}

QList<const PropInfo *> TBaseOptions::OptionProperties() const
{
    // classInfo() describes the object's actual class, so options of derived classes are found
    // from this base method. The slice relies on inherited properties standing first: with 3 of
    // them and 10 in all, indexes 3 to 9 are returned.
    const std::vector<const PropInfo *> &all = classInfo().properties();
    // The base declares none of its own: everything after its properties
    // (which end with the entity's "LastIndex" and its fellows) is an option.
    const int first = TBaseOptions::staticClass().propertyCount();
    QList<const PropInfo *> options;
    for (int i = first; i < int(all.size()); ++i)
        options.append(all[size_t(i)]);
    return options;
}

QString TBaseOptions::OptionText(const PropInfo &prop) const
{
    // Booleans "True"/"False", enumerations by name, numbers in decimal.
    return GetPropertyStringByName(prop.name);
}

bool TBaseOptions::SetOptionText(const PropInfo &prop, const QString &text)
{
    QString value = text;
    switch (prop.kind) {
    case tkInteger:
    case tkInt64: {
        bool ok = false;
        // Text that is not a whole number becomes 0 and is not reported as an error: " 7 " gives
        // "7", while "abc", "1.5" and empty text give "0".
        const qint64 number = text.trimmed().toLongLong(&ok);
        value = QString::number(ok ? number : 0);
        break;
    }
    case tkEnumeration: {
        if (!prop.enumInfo)
            return false;
        bool isNumber = false;
        const int ordinal = text.trimmed().toInt(&isNumber);
        // Both the ordinal and the name are accepted, and text that parses as a number is taken as
        // an ordinal. With the names A and B, "1" and "B" both end as "B", while "2" fails the
        // range check.
        const int index = isNumber ? ordinal : prop.enumInfo->valueOf(text.trimmed());
        if (index < 0 || index >= prop.enumInfo->names.size())
            return false;
        value = prop.enumInfo->names[index];
        break;
    }
    default:
        break;
    }
    // An exception from the property's setter becomes false, so ReadFrom can report that option
    // and go on with the next.
    try {
        const_cast<TBaseOptions *>(this)->SetPropertyStringByName(prop.name, value);
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

void TBaseOptions::ReadFrom(const IniFile &ini)
{
    const QString section = QString::fromLatin1(kOptionsSection);
    for (const PropInfo *prop : OptionProperties()) {
        // The option's present value serves as the default, so a missing key leaves it as it was,
        // though its setter still runs.
        const QString text = ini.ReadString(section, prop->name, OptionText(*prop));
        if (!SetOptionText(*prop, text))
            port::showError(QStringLiteral("Error filling property ") + prop->name +
                            QStringLiteral(" by string ") + text);
    }
}

void TBaseOptions::WriteTo(IniFile &ini) const
{
    const QString section = QString::fromLatin1(kOptionsSection);
    // This only fills the ini object; saving it is left to the caller.
    for (const PropInfo *prop : OptionProperties())
        ini.WriteString(section, prop->name, OptionText(*prop));
}

double ReadIniDouble(const IniFile &ini, const QString &section, const QString &key, double defaultValue)
{
    QString text = ini.ReadString(section, key).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool ok = false;
    double value = text.toDouble(&ok);
    if (ok)
        return value;
    // Read up to the first character that stops the number; when that is
    // a decimal comma, read again with a point.
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return defaultValue;
    bool prefixOk = false;
    // The part before the comma must itself be a number: "12,5" passes with 12 and is read as
    // 12.5, while "abc,5" gives the default. A leading comma has no such part and is let through,
    // so ",5" reads as 0.5.
    text.left(comma).toDouble(&prefixOk);
    if (!prefixOk && comma > 0)
        return defaultValue;
    text[comma] = QLatin1Char('.');
    value = text.toDouble(&ok);
    // Only the first comma was replaced, so "1,234,5" still fails here and gives the default.
    return ok ? value : defaultValue;
}

void WriteIniDouble(IniFile &ini, const QString &section, const QString &key, double value)
{
    ini.WriteString(section, key, FloatToText(value));
}

void WriteIniSection(IniFile &ini, const QString &section, const QStringList &lines)
{
    // Erasing first drops keys that are not among the new lines.
    ini.EraseSection(section);
    for (const QString &line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        // A line needs at least one character before its first "=". "a=b=c" stores "b=c" under
        // "a", "a=" stores an empty value, and "=b" or a line without "=" is skipped.
        if (eq <= 0)
            continue;
        ini.WriteString(section, line.left(eq), line.mid(eq + 1));
    }
}

} // namespace pluvo
