/*
 * Holds what a line or point form shows and edits about a TopoL object, with no drawing of its
 * own. FillKinds loads the kind list, PickKind reports a choice through OnKindChange, and a
 * handler can then pass the kind to ShowKind, which puts its colour and symbol into the fields.
 * The grid works separately: SetDynamicNames fixes the rows first, then ReadGrid and WriteGrid
 * move their values from and to an element by name.
 */
#include "platform/editing/dialogs/TopolAttributeFields.h"

#include "platform/core/values/e_ListElements.h"
#include "platform/display/Colors.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"

namespace pluvo {

void TopolAttributeFields::ClearKinds()
{
    m_kinds.clear();
    // The old index would point into the emptied list, and SelectedText checks only that it is not
    // negative.
    m_selected = -1;
}

int TopolAttributeFields::AddKind(const QString &text, TTopolDruh *kind)
{
    m_kinds.append({text, WeakRef<TTopolDruh>(kind)});
    return int(m_kinds.size()) - 1;
}

int TopolAttributeFields::IndexOfKind(const TTopolDruh *kind) const
{
    // A null kind matches nothing, not even a bare entry, whose reference is null as well.
    for (int i = 0; i < m_kinds.size(); ++i)
        if (kind && m_kinds[i].kind.get() == kind)
            return i;
    return -1;
}

int TopolAttributeFields::IndexOfText(const QString &text) const
{
    for (int i = 0; i < m_kinds.size(); ++i)
        if (m_kinds[i].text == text)
            return i;
    return -1;
}

void TopolAttributeFields::SelectKind(int index)
{
    m_selected = index >= 0 && index < m_kinds.size() ? index : -1;
}

QString TopolAttributeFields::SelectedText() const
{
    return m_selected >= 0 ? m_kinds[m_selected].text : QString();
}

TTopolDruh *TopolAttributeFields::KindAt(int index) const
{
    return index >= 0 && index < m_kinds.size() ? m_kinds[index].kind.get() : nullptr;
}

void TopolAttributeFields::PickKind(int index)
{
    SelectKind(index);
    if (OnKindChange)
        OnKindChange();
}

void TopolAttributeFields::SetColorText(const QString &caption)
{
    m_colorText = caption;
    const std::optional<int> code = ColorCode();
    // A caption like " 12 " gives code 12 and the colour of that code; a caption without a number
    // gives 0, while the text itself is kept as typed.
    m_colorRgb = code ? ColorCodeToColor(*code) : 0;
}

std::optional<int> TopolAttributeFields::ColorCode() const
{
    bool ok = false;
    const int code = m_colorText.trimmed().toInt(&ok);
    return ok ? std::optional<int>(code) : std::nullopt;
}

void TopolAttributeFields::ClickColorPanel()
{
    if (OnColorClick)
        OnColorClick();
}

void TopolAttributeFields::SetDynamicNames(const QStringList &names)
{
    m_names = names;
    // Values pair with names by position, so both lists must keep the same length; new names start
    // with empty values.
    m_values = QStringList(names.size(), QString());
}

QString TopolAttributeFields::GridValue(const QString &name) const
{
    const qsizetype row = m_names.indexOf(name, 0);
    return row >= 0 ? m_values[row] : QString();
}

void TopolAttributeFields::SetGridValue(const QString &name, const QString &value)
{
    if (const qsizetype row = m_names.indexOf(name, 0); row >= 0)
        m_values[row] = value;
}

void TopolAttributeFields::ReadGrid(const TElement *element)
{
    for (qsizetype row = 0; row < m_names.size(); ++row)
        m_values[row] = element->GetPropertyStringByName(m_names[row]);
}

void TopolAttributeFields::WriteGrid(TElement *element) const
{
    if (m_names.isEmpty())
        return;
    auto *withList = ElementAs<TPropertyGeometryElement>(element);
    // The list has to exist before the loop, which writes unknown names through Properties(). The
    // early return above keeps an element from getting an empty list when there are no rows.
    if (withList && withList->NoProperties())
        withList->SetProperties(new TDynamicProperties);
    for (qsizetype row = 0; row < m_names.size(); ++row) {
        // A name the element does not know yet is added to its list.
        if (withList && !element->HasPropertyByName(m_names[row]))
            withList->Properties()->SetPropertyStringByName(m_names[row], m_values[row]);
        else
            element->SetPropertyStringByName(m_names[row], m_values[row]);
    }
}

void TopolAttributeFields::FillKinds(const TTopolDruhCollection *collection, bool all, TIntegerListElement &offered)
{
    // This drops the selection too, so a caller has to select an entry again after a refill.
    ClearKinds();
    for (TTopolDruh *kind : collection->Kinds()) {
        if (!all && !offered.ValueExists(kind->KOD()))
            continue;
        AddKind(kind->ListText(), kind);
        if (all)
            offered.AddInteger(kind->KOD());
    }
}

void TopolAttributeFields::ShowKind(const TTopolDruh *kind)
{
    if (!kind)
        return;
    // The colour is fetched as text because the field works from its caption; SetColorText derives
    // the background from it.
    SetColorText(kind->GetPropertyStringByName(QStringLiteral("Barva")));
    SetZnacka(kind->Znacka());
}

QString JoinIntegerList(const TIntegerListElement *list)
{
    QStringList parts;
    if (list)
        for (int i = 0; i < list->GetCount(); ++i)
            parts << QString::number(list->GetInteger(i));
    return parts.join(QLatin1Char(','));
}

} // namespace pluvo
