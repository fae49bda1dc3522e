/*
 * Gives access to one INI file through property reads and writes: a read opens the file and
 * fetches from it, an assignment changes it and saves it. File name, section and ident are plain
 * state that the later accesses use, so they have to be set first. Reads that answer with a list
 * check the file and the section before they touch a list, then fill the preset list or a new one
 * that the tool holds.
 */
#include "platform/core/tools/t_IniFileTool.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"

#include <QFileInfo>

namespace pluvo {

PLUVO_DEFINE_CLASS(TIniFileTool, TTool, "t_IniFileTool")

void TIniFileTool::declareProperties(PropertyTable<TIniFileTool> &t)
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

void TIniFileTool::SetFileName(const QString &name)
{
    m_fileName = name;
    // A name with a slash, backslash or colon is taken as a path and kept as given. The search
    // happens once, here; if neither place has the file, the bare name stays, and a later
    // SetValuesElement writes to it.
    const bool bare = !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
                      !name.contains(QLatin1Char(':'));
    if (bare && !QFileInfo(DiskPath(name)).isFile()) {
        const QString inSettings = WindowsFolder() + name;
        if (QFileInfo(DiskPath(inSettings)).isFile())
            m_fileName = inSettings;
    }
}

bool TIniFileTool::fileExists() const
{
    return !m_fileName.isEmpty() && QFileInfo(DiskPath(m_fileName)).isFile();
}

QString TIniFileTool::Value() const
{
    if (!fileExists())
        return QString();
    return IniFile(m_fileName).ReadString(m_section, m_ident, m_default);
}

void TIniFileTool::SetValue(const QString &text)
{
    // A missing file drops the write without a protocol line; a failed save is the case that gets
    // reported.
    if (!fileExists())
        return;
    IniFile ini(m_fileName);
    ini.WriteString(m_section, m_ident, text);
    if (!ini.save())
        PostTextMsg(tm_AddToProtocol,
                    QStringLiteral("Soubor ") + m_fileName + QStringLiteral(" nelze zapsat"));
}

TStringListElement *TIniFileTool::PreSetStringListElement() const
{
    return m_preset;
}

void TIniFileTool::SetPreSetStringListElement(TStringListElement *list)
{
    m_preset = list;
}

TStringListElement *TIniFileTool::targetList()
{
    if (TStringListElement *preset = PreSetStringListElement())
        return preset;
    // A list made here belongs to the tool, so that a script reading the
    // property leaves nothing behind.
    auto *list = new TStringListElement;
    AddElement(list);
    return list;
}

TStringListElement *TIniFileTool::IdentsElement()
{
    if (!fileExists())
        return nullptr;
    // One IniFile object serves both the ident list and the value lookups below.
    const IniFile ini(m_fileName);
    const QStringList idents = ini.ReadSection(m_section);
    // Tested before targetList, so that an empty section neither makes a list nor touches the
    // preset one.
    if (idents.isEmpty())
        return nullptr;
    TStringListElement *list = targetList();
    list->AddStringList(idents);
    // The idents went in as names; now each item gets its value by its own name. For a section
    // with a=1 and b=2 the items a and b end up holding 1 and 2.
    for (int i = 0; i < list->GetCount(); ++i)
        list->PutString(i, ini.ReadString(m_section, list->GetNameAtIndex(i)));
    return list;
}

TStringListElement *TIniFileTool::ValuesElement()
{
    if (!fileExists())
        return nullptr;
    const QStringList lines = IniFile(m_fileName).ReadSectionValues(m_section);
    if (lines.isEmpty())
        return nullptr;
    TStringListElement *list = targetList();
    list->AddStringList(lines);
    return list;
}

TStringListElement *TIniFileTool::GetValues() const
{
    if (!fileExists())
        return nullptr;
    const QStringList lines = IniFile(m_fileName).ReadSectionValues(m_section);
    // Goes past targetList on purpose: neither the preset list nor the tool's children are
    // involved, so the result is the caller's alone.
    return lines.isEmpty() ? nullptr : TStringListElement::CreateFromStringList(lines);
}

void TIniFileTool::SetValuesElement(TStringListElement *list)
{
    if (!list || m_fileName.isEmpty())
        return;
    // There is no existence test here, unlike in SetValue. All items are written into the one
    // IniFile object and saved once; idents that the list does not name are not cleared first.
    IniFile ini(m_fileName);
    for (int i = 0; i < list->GetCount(); ++i)
        ini.WriteString(m_section, list->GetNameAtIndex(i), list->GetString(i));
    if (!ini.save())
        PostTextMsg(tm_AddToProtocol,
                    QStringLiteral("Soubor ") + m_fileName + QStringLiteral(" nelze zapsat"));
}

void RegisterIniToolClasses()
{
    RegisterElementClass<TIniFileTool>();
}

} // namespace pluvo
