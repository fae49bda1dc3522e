/*
 * Declares the properties of the forest map's further elements and ties user and felling areas to
 * their stand group. An area keeps no pointer to its group: the group is found through the
 * collection that holds the area, so moving the area between collections is what changes it. Stand
 * and group name are then read through that group. Forest types measure their area from the
 * geometry.
 */
#include "gis/models/forest/build/e_ForestMapElements.h"

#include "platform/geometry/shapes/e_AreaElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(Tgis_UserAreaElement, Tgis_PorostniSkupina, "e_ForestMapElements")
PLUVO_DEFINE_CLASS(TTEZPlocha, Tgis_UserAreaElement, "e_ForestMapElements")
PLUVO_DEFINE_CLASS(TSRFPlocha, Tgis_ForestUnit, "e_ForestMapElements")
PLUVO_DEFINE_CLASS(Tgis_LT, Tgis_ForestUnit, "e_ForestMapElements")
PLUVO_DEFINE_CLASS(TTEZBod, TTopolPointElement, "e_ForestMapElements")
PLUVO_DEFINE_CLASS(TSRFBod, TTopolPointElement, "e_ForestMapElements")

void Tgis_UserAreaElement::declareProperties(PropertyTable<Tgis_UserAreaElement> &t)
{
    t.add("UserID", &Self::UserID, &Self::SetUserID);
    // Not stored, as the group follows from the collection the area sits in.
    t.add("_Skupina", &Self::_Skupina, &Self::Set_SkupinaProp).stored(false);
}

void TTEZPlocha::declareProperties(PropertyTable<TTEZPlocha> &t)
{
    t.add("Zpusob", &Self::Zpusob, &Self::SetZpusob);
    t.add("Nalehavost", &Self::Nalehavost, &Self::SetNalehavost);
}

void TSRFPlocha::declareProperties(PropertyTable<TSRFPlocha> &) {}

void Tgis_LT::declareProperties(PropertyTable<Tgis_LT> &t)
{
    // Plocha is measured from the geometry, so a written value is accepted and dropped; Vymera is
    // a value of its own that can be set.
    t.add("Plocha", &Self::Plocha, &Self::IgnorePlocha);
    t.add("Vymera", &Self::Vymera, &Self::SetVymeraProp);
    t.field("LT", &Self::m_lt);
    t.field("SLT", &Self::m_slt);
    t.field("LO_CAST", &Self::m_loCast);
    t.field("TVL", &Self::m_tvl);
    t.field("PLT", &Self::m_plt);
    t.field("PLT_Nazev", &Self::m_pltNazev);
    t.field("PCHS", &Self::m_pchs);
    t.field("Zmena", &Self::m_zmena);
    t.field("LES_OBL", &Self::m_lesObl);
    t.field("CHS", &Self::m_chs);
    t.field("Udrzba", &Self::m_udrzba);
    t.readOnly("PLT_", &Self::PLT_);
}

void TTEZBod::declareProperties(PropertyTable<TTEZBod> &t)
{
    t.add("Nalehavost", &Self::Nalehavost, &Self::SetNalehavost);
}

void TSRFBod::declareProperties(PropertyTable<TSRFBod> &t)
{
    t.add("VEK_ST", &Self::VEK_ST, &Self::SetVEK_ST);
}

// ---------------------------------------------------------------- user areas

const ClassInfo &Tgis_UserAreaElement::collectionClass() const
{
    // Overridden together with collectionOf: Get_Skupina searches by this class while Set_Skupina
    // joins what collectionOf returns, so if the two differed, a moved area would not find its
    // group.
    return Tgis_UserCollection::staticClass();
}

TEntity *Tgis_UserAreaElement::collectionOf(Tgis_PorostniSkupina &group) const
{
    return group.CheckUserAreas();
}

Tgis_PorostniSkupina *Tgis_UserAreaElement::Get_Skupina() const
{
    // The collection is found first and the group sought from there, because the area is itself a
    // Tgis_PorostniSkupina by class.
    TElement *collection = FindOwnerClass(collectionClass());
    return collection ? ElementAs<Tgis_PorostniSkupina>(collection->FindOwnerClass(Tgis_PorostniSkupina::staticClass()))
                      : nullptr;
}

void Tgis_UserAreaElement::Set_Skupina(Tgis_PorostniSkupina *group)
{
    // An area is a stand group by class too, so it could be handed itself; that changes nothing.
    if (group == this)
        return;
    auto *collection = ElementAs<TEntity>(FindOwnerClass(collectionClass()));
    // Already in this group's collection: leaving and joining again would be needless.
    if (collection && group && collection->FindOwnerClass(Tgis_PorostniSkupina::staticClass()) == group)
        return;
    if (!group) {
        if (collection)
            collection->RemoveElement(this);
        return;
    }
    // Fetched before anything is left, so without a target the area stays where it was.
    TEntity *target = collectionOf(*group);
    if (!target)
        return;
    // Joined before it leaves, so that it is never without a holder.
    target->AddElement(this);
    if (collection)
        collection->RemoveElement(this);
}

QString Tgis_UserAreaElement::GetName() const
{
    return QString::number(m_userId);
}

void Tgis_UserAreaElement::SetName(const QString &name)
{
    // Blanks around the number are allowed: " 12 " sets 12, while "12a" or an empty name leaves
    // the present UserID.
    bool ok = false;
    const int id = name.trimmed().toInt(&ok);
    if (ok)
        SetUserID(id);
}

Tgis_Porost *Tgis_UserAreaElement::Get_Porost() const
{
    const Tgis_PorostniSkupina *group = Get_Skupina();
    // An area outside any group has no stand, so callers must expect null.
    return group ? group->Get_Porost() : nullptr;
}

QString Tgis_UserAreaElement::GetSkupina() const
{
    const Tgis_PorostniSkupina *group = Get_Skupina();
    return group ? group->GetName() : QString();
}

// ---------------------------------------------------------------- felling areas

const ClassInfo &TTEZPlocha::collectionClass() const
{
    return Tgis_TezbaCollection::staticClass();
}

TEntity *TTEZPlocha::collectionOf(Tgis_PorostniSkupina &group) const
{
    return group.CheckTezby();
}

QString TTEZPlocha::GetName() const
{
    return QStringLiteral("TEZ %1:%2").arg(m_zpusob).arg(m_nalehavost);
}

// ---------------------------------------------------------------- forest types

double Tgis_LT::GetPlocha() const
{
    // A geometry that is no area, such as a line, gives 0 as well.
    auto *area = ElementAs<TAreaElement>(Geometry());
    return area ? area->GetArea() : 0.0;
}

QString Tgis_LT::PLT_() const
{
    // "12-3-4" gives "12", and a text that starts with "-" gives an empty one.
    const int dash = m_plt.indexOf(QLatin1Char('-'));
    return dash < 0 ? m_plt : m_plt.left(dash);
}

} // namespace pluvo
