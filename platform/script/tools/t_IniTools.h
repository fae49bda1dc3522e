#pragma once

// Tools that keep an INI settings file open (T_IniFile) and read or write
// one value of it (T_IniRead, T_IniWrite) or a whole section
// (SectionElement). The open file is read afresh for every access and every
// write goes to disk at once, as other programs may share the file.

#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_ListElements.h"

namespace pluvo {

class T_IniFile : public TTool {
    PLUVO_CLASS(T_IniFile, TTool)
public:
    QString FileName() const { return m_fileName; }
    // Opens the file, its name made absolute against the program's folder;
    // an empty name closes it.
    void SetFileName(const QString &name);
    QString Section() const { return m_section; }
    void SetSection(const QString &section) { m_section = section; }
    QString Ident() const { return m_ident; }
    void SetIdent(const QString &ident) { m_ident = ident; }
    QString DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const QString &v) { m_defaultValue = v; }

    // The key's value, DefaultValue when it is missing or no file is open.
    QString Value() const;
    // Written into the open file; never into the section without a name.
    void SetValue(const QString &value);
    // Read: SLE filled with the section's keys and values. Written: the
    // section is replaced by the items of a list of named texts, or by one
    // empty key per child of any other entity.
    TEntity *SectionElement() const;
    void SetSectionElement(TEntity *items);

    // The path of the open file; empty when none is open.
    const QString &OpenPath() const { return m_openPath; }
    // The list the section is read into: the tool's child "SLE", made on
    // first use.
    TStringListElement *SLE();

private:
    bool writable() const { return !m_openPath.isEmpty() && !m_section.isEmpty(); }

    QString m_fileName;
    QString m_openPath;
    QString m_section;
    QString m_ident;
    QString m_defaultValue;
};

// Writes Value as the key Ident of Section through the T_IniFile Input.
class T_IniWrite : public TTool {
    PLUVO_CLASS(T_IniWrite, TTool)
public:
    QString Section() const { return m_section; }
    void SetSection(const QString &v) { m_section = v; }
    QString Ident() const { return m_ident; }
    void SetIdent(const QString &v) { m_ident = v; }
    QString Value() const { return m_value; }
    void SetValue(const QString &v) { m_value = v; }
    // Section, Ident, then every further position Value.
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_section;
    QString m_ident;
    QString m_value;
};

// Reads the key Ident of Section through the T_IniFile Input into Result.
class T_IniRead : public TResultTool {
    PLUVO_CLASS(T_IniRead, TResultTool)
public:
    QString Section() const { return m_section; }
    void SetSection(const QString &v) { m_section = v; }
    QString Ident() const { return m_ident; }
    void SetIdent(const QString &v) { m_ident = v; }
    // Kept only.
    QString Value() const { return m_value; }
    void SetValue(const QString &v) { m_value = v; }
    QString DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const QString &v) { m_defaultValue = v; }
    // Section, Ident, then every further position DefaultValue.
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_section;
    QString m_ident;
    QString m_value;
    QString m_defaultValue;
};

// Enters TIniFileElement and the three INI tools into the registry.
void RegisterIniScriptClasses();

} // namespace pluvo
