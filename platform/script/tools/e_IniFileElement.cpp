/*
 * Presents one INI section as a script element by forwarding to m_ini, which holds the file name,
 * section, key and default. Access by property name first makes that name the current key and then
 * reads or writes through it, so Ident afterwards is the last name used. Writes are dropped while
 * the section name is empty.
 */
#include "platform/script/tools/e_IniFileElement.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TIniFileElement, TElement, "e_IniFileElement")

void TIniFileElement::declareProperties(PropertyTable<TIniFileElement> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Section", &Self::Section, &Self::SetSection);
    t.add("Ident", &Self::Ident, &Self::SetIdent);
    t.add("DefaultValue", &Self::DefaultValue, &Self::SetDefaultValue);
    t.add("Value", &Self::Value, &Self::SetValue).stored(false);
    t.readOnly("IdentsElement", &Self::IdentsElement);
    t.add("ValuesElement", &Self::ValuesElement, &Self::SetValuesElement).stored(false);
    t.add("PreSetStringListElement", &Self::PreSetStringListElement, &Self::SetPreSetStringListElement)
        .stored(false);
}

void TIniFileElement::SetValue(const QString &value)
{
    if (!m_ini.Section().isEmpty())
        m_ini.SetValue(value);
}

TStringListElement *TIniFileElement::ValuesElement() const
{
    // The list from GetValues is only a temporary source, freed here once its strings are copied.
    const std::unique_ptr<TStringListElement> pairs(m_ini.GetValues());
    if (!pairs)
        return nullptr;
    TStringListElement *list = m_ini.PreSetStringListElement();
    if (!list) {
        list = new TStringListElement;
        // m_ini owns the new list from here on, so callers must not delete it.
        m_ini.AddElement(list);
    }
    // Nothing is cleared first, so a preset list keeps what it already held.
    for (int i = 0; i < pairs->GetCount(); ++i)
        list->AddString(pairs->GetString(i));
    return list;
}

void TIniFileElement::SetValuesElement(TStringListElement *list)
{
    if (!m_ini.Section().isEmpty())
        m_ini.SetValuesElement(list);
}

QString TIniFileElement::GetPropertyStringByName(const QString &name) const
{
    // Moves the current key even in this const method, which is why m_ini is mutable.
    m_ini.SetIdent(name);
    return m_ini.Value();
}

void TIniFileElement::SetPropertyStringByName(const QString &name, const QString &value)
{
    m_ini.SetIdent(name);
    SetValue(value);
}

} // namespace pluvo
