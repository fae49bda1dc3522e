/*
 * Decides whether a map object passes by comparing a whole number from one of its properties with
 * the list kept for its object type. Every access to a list goes through listOf, which maps the
 * type letter to a slot and gives null for any other letter. CreateFiltrFromProps builds a
 * complete filter from a layer's properties, and OKDruh then only reads it.
 */
#include "platform/exchange/topol/e_FiltrDruhuObjektu.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/topol/TopolRecords.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TFiltrDruhuObjektu, TOwnerElement, "e_FiltrDruhuObjektu")

void TFiltrDruhuObjektu::declareProperties(PropertyTable<TFiltrDruhuObjektu> &t)
{
    t.add("Exclude", &Self::Exclude, &Self::SetExclude);
    t.add("PropName", &Self::PropName, &Self::SetPropName);
    t.readOnly("ProBod", &Self::ProBod);
    t.readOnly("ProLin", &Self::ProLin);
    t.readOnly("ProPlo", &Self::ProPlo);
    t.readOnly("ProTxt", &Self::ProTxt);
}

TFiltrDruhuObjektu::~TFiltrDruhuObjektu()
{
    for (OwnedElement<TIntegerListElement> &list : m_lists)
        list.release(*this);
}

const OwnedElement<TIntegerListElement> *TFiltrDruhuObjektu::listOf(char objekt) const
{
    switch (objekt) {
    case topol::kTypePoint:
        return &m_lists[0];
    case topol::kTypeLine:
        return &m_lists[1];
    case topol::kTypeArea:
        return &m_lists[2];
    case topol::kTypeText:
        return &m_lists[3];
    default:
        return nullptr;
    }
}

OwnedElement<TIntegerListElement> *TFiltrDruhuObjektu::listOf(char objekt)
{
    // as_const picks the const overload; without it this function would call itself without end.
    return const_cast<OwnedElement<TIntegerListElement> *>(std::as_const(*this).listOf(objekt));
}

void TFiltrDruhuObjektu::SetFiltr(char objekt, TIntegerListElement *druhy)
{
    OwnedElement<TIntegerListElement> *field = listOf(objekt);
    // On this early return the list is not taken over, so it still belongs to the caller.
    if (!druhy || !field)
        return;
    field->hold(*this, druhy);
}

void TFiltrDruhuObjektu::SetFiltrByArray(char objekt, const std::vector<qint32> &druhy)
{
    // Checked before the list is made, since SetFiltr would not take it for an unknown type. An
    // empty vector still stores an empty list, which without Exclude rejects every number, whereas
    // a missing list lets every number pass.
    if (!listOf(objekt))
        return;
    auto *list = new TIntegerListElement;
    for (qint32 druh : druhy)
        list->AddInteger(druh);
    SetFiltr(objekt, list);
}

TIntegerListElement *TFiltrDruhuObjektu::GetFiltr(char objekt) const
{
    const OwnedElement<TIntegerListElement> *field = listOf(objekt);
    return field ? field->get() : nullptr;
}

void TFiltrDruhuObjektu::AddFilter(char, qint32) {}

bool TFiltrDruhuObjektu::OKDruh(char objekt, const TElement *topObjekt) const
{
    const TIntegerListElement *list = GetFiltr(objekt);
    if (!topObjekt)
        return m_exclude;
    // A registered map object falls back on its attribute record here.
    const QString text = topObjekt->GetPropertyStringByName(m_propName).trimmed();
    bool ok = false;
    const qint32 druh = text.toInt(&ok);
    // Comes before the test for a missing list, so an object without a number is judged by Exclude
    // even when its type has no list. With 3 and 5 listed and no Exclude, " 5 " passes, while 7,
    // "5.0" and an empty text do not.
    if (!ok)
        return m_exclude;
    if (!list)
        return true;
    for (int i = 0; i < list->GetCount(); ++i) {
        if (list->GetInteger(i) == druh)
            return !m_exclude;
    }
    return m_exclude;
}

TFiltrDruhuObjektu *TFiltrDruhuObjektu::CreateFiltrFromProps(const QString &aType, const TStringListElement *aProps)
{
    if (!aProps)
        return nullptr;
    for (int i = 0; i < aProps->GetCount(); ++i) {
        const QString name = aProps->GetNameAtIndex(i);
        if (!name.startsWith(QLatin1Char('!')) && !name.startsWith(QLatin1Char('-')))
            continue;
        TStringElement text;
        text.SetValue(aProps->GetString(i));
        TIntegerListElement *numbers = text.CreateIntegerList();
        // The first marked entry decides alone: when it gives no numbers, later entries are not
        // tried.
        if (!numbers)
            return nullptr;
        const QString type = aType.toUpper();
        char objekt = topol::kTypeOther;
        if (type == QLatin1String("ARE"))
            objekt = topol::kTypeArea;
        else if (type == QLatin1String("PNT"))
            objekt = topol::kTypePoint;
        else if (type == QLatin1String("LIN"))
            objekt = topol::kTypeLine;
        else if (type == QLatin1String("TXT"))
            objekt = topol::kTypeText;
        auto *filter = new TFiltrDruhuObjektu;
        // A layer type other than the four has no slot, so its numbers are freed here; the filter
        // is still returned and passes any whole number.
        if (filter->listOf(objekt))
            filter->SetFiltr(objekt, numbers);
        else
            delete numbers;
        // An entry named "-druh" gives the property name "DRUH" and Exclude set.
        filter->SetPropName(name.mid(1).toUpper());
        filter->SetExclude(name.startsWith(QLatin1Char('-')));
        return filter;
    }
    return nullptr;
}

} // namespace pluvo
