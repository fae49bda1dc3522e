/*
 * Wraps a list of name=value items and answers questions about a current item name, and rebuilds a
 * table index from fields named in such a list. The list normally comes from one section of an INI
 * file; without it the queries answer false or an empty text. Index fields are the values of
 * specially named items, so their order in the list is the order of the index's fields.
 */
#include "forest/codelists/LesniStringList.h"

#include "forest/codelists/ForestTexts.h"
#include "platform/core/condition/ConditionNameIndex.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_IniFileTool.h"
#include "platform/port/bde/Database.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TLesniStringListElement, TOwnerEntity, "LesniStringList")

void TLesniStringListElement::declareProperties(PropertyTable<TLesniStringListElement> &t)
{
    t.add("StringListElement", &Self::StringListElement, &Self::SetStringListElement).stored(false);
    t.add("AktualniPolozka", &Self::AktualniPolozka, &Self::SetAktualniPolozka);
    t.readOnly("AktualniJeVSeznamu", &Self::AktualniJeVSeznamu);
    t.readOnly("AktualniJeVSeznamuAMaAno", &Self::AktualniJeVSeznamuAMaAno);
}

TStringListElement *TLesniStringListElement::StringListElement() const
{
    return m_list.get();
}

void TLesniStringListElement::SetStringListElement(TStringListElement *list)
{
    m_list.exchange(*this, list);
}

bool TLesniStringListElement::AktualniJeVSeznamu() const
{
    const TStringListElement *list = StringListElement();
    return list && list->FindElementName(m_current) != nullptr;
}

bool TLesniStringListElement::AktualniJeVSeznamuAMaAno() const
{
    // The stored name is changed although the method is const, so AktualniPolozka answers the
    // upper-cased name from here on. The loop needs this, as it compares with upper-cased item
    // names exactly.
    m_current = m_current.toUpper();
    const TStringListElement *list = StringListElement();
    if (!list)
        return false;
    // An item of the right name with another value doesn't end the loop: with A=NE followed by
    // A=ANO the answer is true.
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetUpperName(i) == m_current && list->GetString(i) == QLatin1String("ANO"))
            return true;
    return false;
}

// Names may repeat, and each match counts: for A=1, B=2, a=3, the name "a" and the separator ","
// give "1,3".
QString TLesniStringListElement::StringVybranych(const QString &NameDleNehozSeVybira,
                                                 const QString &oddelovac) const
{
    const TStringListElement *list = StringListElement();
    if (!list)
        return QString();
    const QString wanted = forest::TrimText(NameDleNehozSeVybira.toUpper());
    QStringList values;
    for (int i = 0; i < list->GetCount(); ++i)
        if (forest::TrimText(list->GetUpperName(i)) == wanted)
            values.append(list->GetString(i));
    return values.join(oddelovac);
}

TLesniStringListElement *CreateIniSectionList(const QString &fileName, const QString &section)
{
    auto *element = new TLesniStringListElement;
    TIniFileTool ini;
    ini.SetFileName(fileName);
    ini.SetSection(section);
    // The element is returned in both cases, so a caller that needs the values must check
    // StringListElement() for null.
    if (TStringListElement *values = ini.GetValues())
        element->SetStringListElement(values);
    else
        port::showMessage(QStringLiteral("Chybí soubor \"") + fileName +
                          QStringLiteral("\" nebo v něm sekce \"") + section + QStringLiteral("\"."));
    return element;
}

QStringList IndexFieldsFromList(const TStringListElement *list)
{
    QStringList fields;
    if (list)
        for (int i = 0; i < list->GetCount(); ++i)
            if (forest::StripBlanks(list->GetNameAtIndex(i)).toLower().contains(QStringLiteral("index:")))
                fields.append(list->GetString(i));
    return fields;
}

bool RebuildIndexFromList(bde::Table &table, const TStringListElement *list, const QString &indexName)
{
    const QStringList fields = IndexFieldsFromList(list);
    const QString fieldList = fields.join(QLatin1Char(';'));
    const bde::Database files; // the table's own path names it
    const QString path = table.filePath();
    // The table is closed before its index is replaced. Both failure exits below return without
    // opening it again, so after false the caller can't count on an open table.
    table.close();
    try {
        files.deleteIndex(path, indexName);
    } catch (const bde::BdeError &) {
        // there was none to replace
    }
    try {
        bde::IndexDef index;
        index.name = indexName;
        index.fields = fields;
        files.addIndex(path, index);
    } catch (const std::exception &) {
        port::showMessage(QStringLiteral("V tabulce ") + table.tableName() +
                          QStringLiteral(" nelze vytvořit index \"") + fieldList + QLatin1Char('"'));
        return false;
    }
    try {
        // The index is chosen before opening, so a failure to use it is reported together with a
        // failure to open.
        table.setIndexName(indexName);
        table.open();
    } catch (const std::exception &) {
        port::showMessage(QStringLiteral("Tabulku ") + table.tableName() + QStringLiteral(" s indexem \"") +
                          fieldList + QStringLiteral("\" nelze otevřít."));
        return false;
    }
    return true;
}

} // namespace pluvo
