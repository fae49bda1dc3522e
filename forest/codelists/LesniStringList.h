#pragma once

// The key=value lines of one section of an INI file as an element: the
// column maps of the unit's imports and exports. Also the rebuilding of a
// table index from such a list.

#include "platform/core/elements/ChildField.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/port/bde/Table.h"

namespace pluvo {

class TLesniStringListElement : public TOwnerEntity {
    PLUVO_CLASS(TLesniStringListElement, TOwnerEntity)
public:
    // The lines; setting a list makes it this element's child (the list held
    // before is freed).
    TStringListElement *StringListElement() const;
    void SetStringListElement(TStringListElement *list);
    QString AktualniPolozka() const { return m_current; }
    void SetAktualniPolozka(const QString &key) { m_current = key; }
    // The list has an item named AktualniPolozka (letter case ignored).
    bool AktualniJeVSeznamu() const;
    // Upper-cases and keeps AktualniPolozka, then: an item of that name
    // (upper-cased) has exactly the value "ANO".
    bool AktualniJeVSeznamuAMaAno() const;
    // The values of every item whose name, upper-cased and trimmed, is the
    // given name upper-cased and trimmed, in list order, joined.
    QString StringVybranych(const QString &NameDleNehozSeVybira, const QString &oddelovac) const;

private:
    ChildField<TStringListElement> m_list;
    mutable QString m_current;
};

// A new element (the caller owns it) holding the section's keys with their
// values. A missing file, or a section that is missing or empty, leaves it
// without a list and is reported.
TLesniStringListElement *CreateIniSectionList(const QString &fileName, const QString &section);

// The fields an index over the list's entries takes: the values of the
// items whose name, without blanks and lower-cased, contains "index:", in
// list order.
QStringList IndexFieldsFromList(const TStringListElement *list);

// Rebuilds an index of a table over the fields the list names: the values of
// the items whose name, without blanks and lower-cased, contains "index:", in
// list order. The table is closed, the index replaced, made current and the
// table opened again; a failure is reported and answers false.
bool RebuildIndexFromList(bde::Table &table, const TStringListElement *list, const QString &indexName);

} // namespace pluvo
