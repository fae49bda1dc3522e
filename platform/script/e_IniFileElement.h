#pragma once

// One section of an INI settings file as an element: reading or writing any
// property by name addresses the key of that name in the section, so a
// script line "ini.Barva = 'zelená'" writes the key Barva. The element opens
// the file for every access and keeps nothing open.

#include "platform/core/e_ListElements.h"
#include "platform/script/ElementRef.h"

namespace pluvo {

class TIniFileElement : public TElement {
    PLUVO_CLASS(TIniFileElement, TElement)
public:
    TIniFileElement() = default;
    // A list made here that no entity has taken is freed with the element.
    ~TIniFileElement() override;

    QString FileName() const { return m_fileName; }
    // A bare name of a file that does not exist here stands for the file of
    // that name in the settings folder, when that one exists.
    void SetFileName(const QString &name);
    QString Section() const { return m_section; }
    // The name is kept also while the file has no such section, so that a
    // write creates the section under its name.
    void SetSection(const QString &section) { m_section = section; }
    QString Ident() const { return m_ident; }
    void SetIdent(const QString &ident) { m_ident = ident; }
    QString DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const QString &v) { m_defaultValue = v; }

    // The key's value (DefaultValue when the key is missing); empty when the
    // file does not exist. Written only into an existing file and a named
    // section.
    QString Value() const;
    void SetValue(const QString &value);
    // The section's keys with their values; none without the file or keys.
    TStringListElement *IdentsElement() const;
    // Read: the section's values. Written: every item stored as a key of the
    // section (the file is created when missing).
    TStringListElement *ValuesElement() const;
    void SetValuesElement(TStringListElement *list);
    // When set, the two lists above are filled into this list.
    TStringListElement *PreSetStringListElement() const { return m_preset.get(); }
    void SetPreSetStringListElement(TStringListElement *list) { m_preset = list; }

    // Any name read or written through these is a key of the section.
    QString GetPropertyStringByName(const QString &name) const override;
    void SetPropertyStringByName(const QString &name, const QString &value) override;

private:
    bool fileExists() const;
    // The preset list, else a new list (kept here until an entity takes it).
    TStringListElement *targetList(const QStringList &names) const;
    void forgetMadeList() const;

    QString m_fileName;
    QString m_section;
    mutable QString m_ident;
    QString m_defaultValue;
    // Referred to only.
    ElementRef<TStringListElement> m_preset;
    // The last list made by a read: owned by this element while it has no
    // owner, left alone once an entity has taken it.
    mutable ElementRef<TStringListElement> m_madeList;
};

} // namespace pluvo
