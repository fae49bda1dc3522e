/*
 * Turns property access by name into access to keys of one INI section. A name becomes the current
 * Ident of m_ini, and the value is then read or written through it; both ways of writing stop when
 * no section is named.
 */
#include "platform/script/e_IniFileElement.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TIniFileElement, TElement, "e_IniFileElement")

void TIniFileElement::declareProperties(PropertyTable<TIniFileElement> &t)
{
    // For properties whose content comes from the file or from a list set by the caller, so they
    // are not stored with the element.
    const PropOptions notStored{tkUnknown, StoredMode::Never};
    t.add("FileName", &TIniFileElement::FileName, &TIniFileElement::SetFileName);
    t.add("Section", &TIniFileElement::Section, &TIniFileElement::SetSection);
    t.add("Ident", &TIniFileElement::Ident, &TIniFileElement::SetIdent);
    t.add("DefaultValue", &TIniFileElement::DefaultValue, &TIniFileElement::SetDefaultValue);
    t.add("Value", &TIniFileElement::Value, &TIniFileElement::SetValue, notStored);
    t.addReadOnly("IdentsElement", &TIniFileElement::IdentsElement);
    t.add("ValuesElement", &TIniFileElement::ValuesElement, &TIniFileElement::SetValuesElement, notStored);
    t.add("PreSetStringListElement", &TIniFileElement::PreSetStringListElement,
          &TIniFileElement::SetPreSetStringListElement, notStored);
}

void TIniFileElement::SetValue(const QString &value)
{
    if (!m_ini.Section().isEmpty())
        m_ini.SetValue(value);
}

TStringListElement *TIniFileElement::ValuesElement() const
{
    // Only a temporary list, freed on return; its strings are added to the list that is handed
    // out.
    const std::unique_ptr<TStringListElement> pairs(m_ini.GetValues());
    if (!pairs)
        return nullptr;
    TStringListElement *list = m_ini.PreSetStringListElement();
    if (!list) {
        list = new TStringListElement;
        m_ini.AddElement(list);
    }
    for (int i = 0; i < pairs->GetCount(); ++i)
        list->AddString(pairs->GetString(i));
    return list;
}

void TIniFileElement::SetValuesElement(TStringListElement *list)
{
    if (!m_ini.Section().isEmpty())
        m_ini.SetValuesElement(list);
}

// Even the name of a declared property, such as Section, is taken as a key here. Ident stays on
// that name afterwards.
QString TIniFileElement::GetPropertyStringByName(const QString &name) const
{
    m_ini.SetIdent(name);
    return m_ini.Value();
}

void TIniFileElement::SetPropertyStringByName(const QString &name, const QString &value)
{
    m_ini.SetIdent(name);
    // Goes through SetValue so that the check for an empty section applies here too.
    SetValue(value);
}

} // namespace pluvo
