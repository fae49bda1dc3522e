#include "platform/script/e_IniFileElement.h"

#include "platform/core/IniFile.h"
#include "platform/core/MessageCodes.h"
#include "platform/core/ProgramPaths.h"

#include <QFileInfo>

namespace pluvo {

PLUVO_DEFINE_CLASS(TIniFileElement, TElement, "e_IniFileElement")

void TIniFileElement::declareProperties(PropertyTable<TIniFileElement> &t)
{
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

TIniFileElement::~TIniFileElement()
{
    forgetMadeList();
}

void TIniFileElement::forgetMadeList() const
{
    if (TStringListElement *list = m_madeList.get(); list && list->NoOwners())
        delete list;
    m_madeList.reset();
}

void TIniFileElement::SetFileName(const QString &name)
{
    m_fileName = name;
    const bool bare = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                      !name.contains(QLatin1Char(':'));
    if (bare && !QFileInfo(DiskPath(name)).isFile()) {
        const QString inSettings = WindowsFolder() + name;
        if (QFileInfo(DiskPath(inSettings)).isFile())
            m_fileName = inSettings;
    }
}

bool TIniFileElement::fileExists() const
{
    return !m_fileName.isEmpty() && QFileInfo(DiskPath(m_fileName)).isFile();
}

QString TIniFileElement::Value() const
{
    if (!fileExists())
        return QString();
    return IniFile(m_fileName).ReadString(m_section, m_ident, m_defaultValue);
}

void TIniFileElement::SetValue(const QString &value)
{
    if (!fileExists() || m_section.isEmpty())
        return;
    IniFile ini(m_fileName);
    ini.WriteString(m_section, m_ident, value);
    if (!ini.save())
        PostTextMsg(tm_AddToProtocol,
                    QStringLiteral("Soubor ") + m_fileName + QStringLiteral(" nelze zapsat"));
}

TStringListElement *TIniFileElement::targetList(const QStringList &names) const
{
    if (TStringListElement *preset = m_preset.get()) {
        preset->AddStringList(names);
        return preset;
    }
    forgetMadeList();
    TStringListElement *list = TStringListElement::CreateFromStringList(names);
    m_madeList = list;
    return list;
}

TStringListElement *TIniFileElement::IdentsElement() const
{
    if (!fileExists())
        return nullptr;
    const IniFile ini(m_fileName);
    const QStringList idents = ini.ReadSection(m_section);
    if (idents.isEmpty())
        return nullptr;
    TStringListElement *list = targetList(idents);
    for (int i = 0; i < list->GetCount(); ++i)
        list->PutString(i, ini.ReadString(m_section, list->GetNameAtIndex(i)));
    return list;
}

TStringListElement *TIniFileElement::ValuesElement() const
{
    if (!fileExists())
        return nullptr;
    const IniFile ini(m_fileName);
    const QStringList idents = ini.ReadSection(m_section);
    if (idents.isEmpty())
        return nullptr;
    QStringList values;
    for (const QString &ident : idents)
        values << ini.ReadString(m_section, ident);
    TStringListElement *list = m_preset.get();
    if (!list) {
        forgetMadeList();
        list = new TStringListElement;
        m_madeList = list;
    }
    for (const QString &value : values)
        list->AddString(value);
    return list;
}

void TIniFileElement::SetValuesElement(TStringListElement *list)
{
    if (!list || m_fileName.isEmpty() || m_section.isEmpty())
        return;
    IniFile ini(m_fileName);
    for (int i = 0; i < list->GetCount(); ++i)
        ini.WriteString(m_section, list->GetNameAtIndex(i), list->GetString(i));
    if (!ini.save())
        PostTextMsg(tm_AddToProtocol,
                    QStringLiteral("Soubor ") + m_fileName + QStringLiteral(" nelze zapsat"));
}

QString TIniFileElement::GetPropertyStringByName(const QString &name) const
{
    m_ident = name;
    return Value();
}

void TIniFileElement::SetPropertyStringByName(const QString &name, const QString &value)
{
    m_ident = name;
    SetValue(value);
}

} // namespace pluvo
