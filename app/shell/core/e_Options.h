#pragma once

// The options of the application: one published property per key of
// section "Options" of the settings file, read once at start-up and written
// on every quit request after all tools agreed. A new option is a new
// published property; scripts read and change the options by name through
// the main tool's Options.

#include "platform/core/elements/e_Entity.h"
#include "platform/geometry/shapes/e_BGIText.h"

namespace pluvo {

class IniFile;

// The options element's base: no properties of its own.
class TBaseOptions : public TOwnerEntity {
    PLUVO_CLASS(TBaseOptions, TOwnerEntity)
public:
    // The published properties that are options: every property after
    // "LastIndex" in the class's list, in declaration order.
    QList<const PropInfo *> OptionProperties() const;
    // Sets every option from section "Options" of the file, the option's
    // current value standing in for a missing key. A text that does not fit
    // the option's kind is reported ("Error filling property ...") and the
    // option keeps its value.
    void ReadFrom(const IniFile &ini);
    // Writes every option into section "Options"; other keys stay.
    void WriteTo(IniFile &ini) const;
    // The option's value as the settings file holds it.
    QString OptionText(const PropInfo &prop) const;
    // Sets an option from its text in the settings file; false (and the
    // value unchanged) when the text does not fit.
    bool SetOptionText(const PropInfo &prop, const QString &text);
};

inline constexpr char kOptionsSection[] = "Options";

class TOptions : public TBaseOptions {
    PLUVO_CLASS(TOptions, TBaseOptions)
public:
    TOptions() = default;


    QString ServiceDirectory() const { return m_serviceDirectory; }
    void SetServiceDirectory(const QString &folder);
    QString DataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const QString &folder) { m_dataDirectory = folder; }
    QString ScriptDirectory() const { return m_scriptDirectory; }
    QString ProjectDirectory() const { return m_projectDirectory; }
    void SetProjectDirectory(const QString &folder);
    QString PaletteFile() const;
    void SetPaletteFile(const QString &file);
    QString StartScript() const { return m_startScript; }
    QString HelpScript() const { return m_helpScript; }
    bool Log() const { return m_log; }
    void SetLog(bool on) { m_log = on; }
    bool Raster() const;
    void SetRaster(bool on);
    bool BDETransLiterate() const;
    void SetBDETransLiterate(bool on);
    bool NoBDE() const;
    void SetNoBDE(bool on);
    bool SHPAsTopol() const;
    void SetSHPAsTopol(bool on);
    TCodePage CodePage() const { return m_codePage; }
    void SetCodePage(TCodePage page);

private:
    QString m_startScript, m_endScript, m_importScript, m_importSkupinParcelScript, m_importParcelScript,
        m_importREVScript, m_importZAKScript, m_importDETScript, m_importDetLinesScript, m_importSLUScript,
        m_importSRFScript, m_importTEZScript, m_exportParScript, m_exportSKPScript, m_exportZAKScript,
        m_exportDETScript, m_exportSLUScript, m_exportSRFScript, m_exportTEZScript, m_exportScript,
        m_editorScript, m_editorDataScript, m_exportControlDirectory, m_serviceDirectory, m_dataDirectory,
        m_scriptDirectory, m_templateDirectory, m_projectDirectory, m_projectFile, m_helpScript;
    bool m_dontViewProjectIntroDialog = false;
    bool m_autoOpenLastProject = false;
    bool m_editorOn = false;
    bool m_newEditor = false;
    bool m_newVersion = false;
    bool m_autoSave = false;
    int m_autoSaveInterval = 0;
    bool m_log = false;
    TCodePage m_codePage = TCodePage::cpIBM;
};

// The number readings of the settings file: "." as the decimal separator;
// when reading stops exactly at a ",", the text is read again with the ","
// as a "."; an empty or unreadable text gives the default.
double ReadIniDouble(const IniFile &ini, const QString &section, const QString &key, double defaultValue);
void WriteIniDouble(IniFile &ini, const QString &section, const QString &key, double value);
// Erases the section, then writes each "name=value" line as one key.
void WriteIniSection(IniFile &ini, const QString &section, const QStringList &lines);

} // namespace pluvo
