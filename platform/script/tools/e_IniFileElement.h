#pragma once

// One section of an INI settings file as an element: reading or writing any
// property by name addresses the key of that name in the section, so a
// script line "ini.Barva = 'zelená'" writes the key Barva. The element opens
// the file for every access and keeps nothing open.

#include "platform/core/tools/t_IniFileTool.h"

namespace pluvo {

class TIniFileElement : public TElement {
    PLUVO_CLASS(TIniFileElement, TElement)
public:
    QString FileName() const { return m_ini.FileName(); }
    // A bare name of a file that does not exist here stands for the file of
    // that name in the settings folder, when that one exists.
    void SetFileName(const QString &name) { m_ini.SetFileName(name); }
    QString Section() const { return m_ini.Section(); }
    // The name is kept also while the file has no such section, so that a
    // write creates the section under its name.
    void SetSection(const QString &section) { m_ini.SetSection(section); }
    QString Ident() const { return m_ini.Ident(); }
    void SetIdent(const QString &ident) { m_ini.SetIdent(ident); }
    QString DefaultValue() const { return m_ini.DefaultValue(); }
    void SetDefaultValue(const QString &v) { m_ini.SetDefaultValue(v); }

    // The key's value (DefaultValue when the key is missing); empty when the
    // file does not exist. Written only into an existing file and a named
    // section.
    QString Value() const { return m_ini.Value(); }
    void SetValue(const QString &value);
    // The section's keys with their values; none without the file or keys.
    TStringListElement *IdentsElement() const { return m_ini.IdentsElement(); }
    // Read: the section's values. Written: every item stored as a key of the
    // section (the file is created when missing), never into the section
    // without a name.
    TStringListElement *ValuesElement() const;
    void SetValuesElement(TStringListElement *list);
    // When set, the two lists above are filled into this list.
    TStringListElement *PreSetStringListElement() const { return m_ini.PreSetStringListElement(); }
    void SetPreSetStringListElement(TStringListElement *list) { m_ini.SetPreSetStringListElement(list); }

    // Any name read or written through these is a key of the section.
    QString GetPropertyStringByName(const QString &name) const override;
    void SetPropertyStringByName(const QString &name, const QString &value) override;

private:
    // The file access, shared with the INI tool of the object model. Owned;
    // the lists it makes are its children and go with it.
    mutable TIniFileTool m_ini;
};

} // namespace pluvo
