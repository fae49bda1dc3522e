/*
 * Gives layers their stored properties and passes on the message about cut geometry, and builds
 * the tree of named sub-layers. The simple layer classes differ only in their class, while a
 * complicated collection finds or makes its sub-layers and its property list on demand. Both are
 * children of the collection.
 */
#include "platform/geometry/shapes/e_GECollections.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/shapes/GeometryKinds.h"
#include "platform/geometry/shapes/e_Properties.h"

namespace pluvo {

// ----------------------------------------------- TGeometryElementCollection

PLUVO_DEFINE_CLASS(TGeometryElementCollection, TRectEntity, "e_GECollections")

void TGeometryElementCollection::declareProperties(PropertyTable<TGeometryElementCollection> &t)
{
    declareOverrides(t);
    // One condition serves both properties: when either is filled, both are stored, even if the
    // other is empty.
    t.add("BlockName", &Self::BlockName, &Self::SetBlockName).storedWhen(&Self::HasBlockOrigin);
    t.add("TYPE", &Self::TYPE, &Self::SetTYPE).storedWhen(&Self::HasBlockOrigin);
}

void TGeometryElementCollection::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    HandleWithDivide<TRectEntity>(*this, message, handled);
}

void TGeometryElementCollection::on_tm_DivideGeometry(TPluvoMessage *&message, bool &)
{
    TakeInDividedPiece(*this, message);
}

PLUVO_DEFINE_CLASS_NOPROPS(TPointCollection, TGeometryElementCollection, "e_GECollections")
PLUVO_DEFINE_CLASS_NOPROPS(TPolyLineCollection, TGeometryElementCollection, "e_GECollections")
PLUVO_DEFINE_CLASS_NOPROPS(TTextCollection, TGeometryElementCollection, "e_GECollections")
PLUVO_DEFINE_CLASS_NOPROPS(TAreaCollection, TGeometryElementCollection, "e_GECollections")

// ------------------------------------------------- TComplicatedGECollection

PLUVO_DEFINE_CLASS(TComplicatedGECollection, TRectEntity, "e_GECollections")

void TComplicatedGECollection::declareProperties(PropertyTable<TComplicatedGECollection> &t)
{
    // The list is already one of the children, so it is not stored a second time as a property.
    t.add("Properties", &TComplicatedGECollection::Properties, &TComplicatedGECollection::SetProperties).stored(false);
    declareOverrides(t);
    t.add("Text", &TComplicatedGECollection::Text, &TComplicatedGECollection::SetText);
    t.add("Visible", &TComplicatedGECollection::Visible, &TComplicatedGECollection::SetVisible);
    t.add("Enabled", &TComplicatedGECollection::Enabled, &TComplicatedGECollection::SetEnabled);
    t.add("ObjectType", &TComplicatedGECollection::ObjectType, &TComplicatedGECollection::SetObjectType);
}

TDynamicProperties *TComplicatedGECollection::Properties() const
{
    // The cast lets a const read remember the child it has found.
    return const_cast<ChildField<TDynamicProperties> &>(m_properties).getOrFind(*this);
}

void TComplicatedGECollection::SetProperties(TDynamicProperties *properties)
{
    m_properties.exchange(*this, properties);
}

void TComplicatedGECollection::CHeckProperties()
{
    // The read also finds a list that was added as an ordinary child, so no second one is made.
    if (!Properties())
        SetProperties(new TDynamicProperties);
}

TComplicatedGECollection *TComplicatedGECollection::GetLayer(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    if (TElement *child = FindElementName(name)) {
        if (auto *layer = dynamic_cast<TComplicatedGECollection *>(child))
            return layer;
        // The old child goes first so that the name leads to the new layer afterwards; pointers to
        // that child are invalid from here on.
        FreeElement(child);
    }
    auto *layer = new TComplicatedGECollection;
    layer->SetName(name);
    // A layer named "roads" gets the ObjectType "R". Visible and Enabled keep their initial false
    // until the caller sets them.
    layer->SetObjectType(name.left(1).toUpper());
    AddElement(layer);
    return layer;
}

} // namespace pluvo
