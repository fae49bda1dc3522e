/*
 * Lets scripts read and write INI files through T_IniFile, which remembers a path, a section, a
 * key and a default but none of the file's contents. T_IniWrite and T_IniRead take such a tool as
 * Input, set its section and key from their own and go through its Value, so it stays pointed at
 * the key used last. An empty path stands for no open file: reads then give the default or an
 * empty list, and nothing is written to disk.
 */
#include "platform/script/tools/t_IniTools.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/Host.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/tools/e_IniFileElement.h"

namespace pluvo {

// ---------------------------------------------------------------- T_IniFile

PLUVO_DEFINE_CLASS(T_IniFile, TTool, "t_IniTools")

void T_IniFile::declareProperties(PropertyTable<T_IniFile> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Section", &Self::Section, &Self::SetSection);
    t.add("Ident", &Self::Ident, &Self::SetIdent);
    t.add("DefaultValue", &Self::DefaultValue, &Self::SetDefaultValue);
    // Value and SectionElement have no field behind them; their accessors work on the file, so
    // they are marked as not stored.
    t.add("Value", &Self::Value, &Self::SetValue).stored(false);
    t.add("SectionElement", &Self::SectionElement, &Self::SetSectionElement).stored(false);
}

void T_IniFile::SetFileName(const QString &name)
{
    m_fileName = name;
    // An empty name is not expanded, because an empty m_openPath is the mark by which the other
    // methods know that no file is open.
    m_openPath = name.isEmpty() ? QString() : ExpandProgramPath(name);
}

TStringListElement *T_IniFile::SLE()
{
    // Looked up among the children each time: a script may have freed it.
    const QString name = QStringLiteral("SLE");
    // Both type and name must match; a child named "SLE" of another type is passed over.
    for (TElement *child : Children())
        if (auto *list = dynamic_cast<TStringListElement *>(child); list && list->GetName() == name)
            return list;
    auto *list = new TStringListElement;
    list->SetName(name);
    AddElement(list);
    return list;
}

QString T_IniFile::Value() const
{
    if (m_openPath.isEmpty())
        return m_defaultValue;
    return IniFile(m_openPath).ReadString(m_section, m_ident, m_defaultValue);
}

void T_IniFile::SetValue(const QString &value)
{
    // Without an open file or a section name the value is dropped without a message.
    if (!writable())
        return;
    // The file is loaded before the one key is changed, so that saving writes the other entries
    // back with it.
    IniFile ini(m_openPath);
    ini.WriteString(m_section, m_ident, value);
    if (!ini.save())
        PostTextMsg(tm_AddToProtocol,
                    QStringLiteral("Soubor ") + m_openPath + QStringLiteral(" nelze zapsat"));
}

TEntity *T_IniFile::SectionElement() const
{
    // Reading is const for the caller, yet it fills the child list and may have to create it. The
    // same list is refilled on every read, so a script that holds on to it sees its contents
    // change.
    auto *self = const_cast<T_IniFile *>(this);
    TStringListElement *list = self->SLE();
    // Emptied before the path is tested, so that with no open file the entries of an earlier read
    // do not remain.
    list->FreeAll();
    if (m_openPath.isEmpty())
        return list;
    const IniFile ini(m_openPath);
    for (const QString &ident : ini.ReadSection(m_section))
        list->AddNameString(ident, ini.ReadString(m_section, ident));
    return list;
}

void T_IniFile::SetSectionElement(TEntity *items)
{
    // The items are taken before SLE is emptied: the list given may be SLE.
    std::vector<std::pair<QString, QString>> pairs;
    // Null matches neither branch and leaves pairs empty, which clears the list and the section.
    if (auto *named = dynamic_cast<TStringListElement *>(items)) {
        for (int i = 0; i < named->GetCount(); ++i)
            pairs.emplace_back(named->GetNameAtIndex(i), named->GetString(i));
    } else if (items) {
        for (TElement *child : items->Children())
            if (child)
                pairs.emplace_back(child->GetName(), QString());
    }
    TStringListElement *list = SLE();
    list->FreeAll();
    for (const auto &[name, text] : pairs)
        list->AddNameString(name, text);
    // The list already holds the new items here, even when there is no file or section to write
    // them to.
    if (!writable())
        return;
    IniFile ini(m_openPath);
    // Erasing first removes keys that the new items lack: a section with a and b, given a and c,
    // ends with a and c. The steps share one IniFile and reach the disk with the single save.
    ini.EraseSection(m_section);
    for (const auto &[name, text] : pairs)
        ini.WriteString(m_section, name, text);
    if (!ini.save())
        port::showMessage(QStringLiteral("Ini section ") + m_section + QStringLiteral(" error!"));
}

// ---------------------------------------------------- T_IniWrite, T_IniRead

namespace {

// The T_IniFile given as input, pointed at the section and key.
T_IniFile *aimedIni(TElement *input, const QString &section, const QString &ident)
{
    // Null for any other Input; the callers then skip the file access.
    auto *ini = dynamic_cast<T_IniFile *>(input);
    if (ini) {
        ini->SetSection(section);
        ini->SetIdent(ident);
    }
    return ini;
}

} // namespace

PLUVO_DEFINE_CLASS(T_IniWrite, TTool, "t_IniTools")

void T_IniWrite::declareProperties(PropertyTable<T_IniWrite> &t)
{
    t.add("Section", &Self::Section, &Self::SetSection);
    t.add("Ident", &Self::Ident, &Self::SetIdent);
    t.add("Value", &Self::Value, &Self::SetValue);
}

QString T_IniWrite::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"Section", "Ident"}, "Value");
}

void T_IniWrite::DoIt()
{
    TTool::DoIt();
    if (T_IniFile *ini = aimedIni(Input(), m_section, m_ident))
        ini->SetValue(m_value);
}

PLUVO_DEFINE_CLASS(T_IniRead, TResultTool, "t_IniTools")

void T_IniRead::declareProperties(PropertyTable<T_IniRead> &t)
{
    t.add("Section", &Self::Section, &Self::SetSection);
    t.add("Ident", &Self::Ident, &Self::SetIdent);
    t.add("Value", &Self::Value, &Self::SetValue);
    t.add("DefaultValue", &Self::DefaultValue, &Self::SetDefaultValue);
}

QString T_IniRead::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"Section", "Ident"}, "DefaultValue");
}

void T_IniRead::DoIt()
{
    TTool::DoIt();
    if (T_IniFile *ini = aimedIni(Input(), m_section, m_ident)) {
        // Must come before Value, which falls back on the T_IniFile's own default. That tool keeps
        // the new default afterwards.
        ini->SetDefaultValue(m_defaultValue);
        m_result = ini->Value();
    }
}

void RegisterIniScriptClasses()
{
    RegisterElementClasses<TIniFileElement, T_IniFile, T_IniWrite, T_IniRead>();
}

} // namespace pluvo
