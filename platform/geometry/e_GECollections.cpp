/*
 * Gives geometry collections their property tables and their behaviour as containers of elements.
 * A plain collection lets its base class look at a message first, then adds the element carried by
 * a tm_DivideGeometry message that was left unhandled. A complicated collection nests collections
 * of its own type, found or created by name, and holds one object of dynamic properties that is
 * created on request.
 */
#include "platform/geometry/e_GECollections.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/GeometryKinds.h"
#include "platform/geometry/e_Properties.h"

namespace pluvo {

// ----------------------------------------------- TGeometryElementCollection

PLUVO_DEFINE_CLASS(TGeometryElementCollection, TRectEntity, "e_GECollections")

void TGeometryElementCollection::declareProperties(PropertyTable<TGeometryElementCollection> &t)
{
    t.add("Color", &TGeometryElementCollection::Color, &TGeometryElementCollection::SetColor);
    t.add("UseColor", &TGeometryElementCollection::UseColor, &TGeometryElementCollection::SetUseColor);
    t.add("Symbol", &TGeometryElementCollection::Symbol, &TGeometryElementCollection::SetSymbol);
    t.add("UseSymbol", &TGeometryElementCollection::UseSymbol, &TGeometryElementCollection::SetUseSymbol);
}

void TGeometryElementCollection::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    // Cleared before the base call so that a value left by the caller cannot block the test below.
    // The base gets the pointer by reference and may change it, which is why message is tested for
    // null afterwards.
    handled = false;
    TRectEntity::HandleMessage(message, handled);
    if (!handled && message && message->Message() == tm_DivideGeometry)
        on_tm_DivideGeometry(message, handled);
}

// A null message or one without data adds nothing. The flag is left unnamed and unchanged, so the
// caller still sees handled as false after the element was added.
void TGeometryElementCollection::on_tm_DivideGeometry(TPluvoMessage *&message, bool &)
{
    if (TElement *object = message ? message->Data() : nullptr)
        AddElement(object);
}

PLUVO_DEFINE_CLASS_NOPROPS(TPointCollection, TGeometryElementCollection, "e_GECollections")
PLUVO_DEFINE_CLASS_NOPROPS(TPolyLineCollection, TGeometryElementCollection, "e_GECollections")
PLUVO_DEFINE_CLASS_NOPROPS(TTextCollection, TGeometryElementCollection, "e_GECollections")
PLUVO_DEFINE_CLASS_NOPROPS(TAreaCollection, TGeometryElementCollection, "e_GECollections")

// ------------------------------------------------- TComplicatedGECollection

PLUVO_DEFINE_CLASS(TComplicatedGECollection, TRectEntity, "e_GECollections")

void TComplicatedGECollection::declareProperties(PropertyTable<TComplicatedGECollection> &t)
{
    // Marked StoredMode::Never, unlike the entries below, which take the default options.
    t.add("Properties", &TComplicatedGECollection::Properties, &TComplicatedGECollection::SetProperties,
          {tkUnknown, StoredMode::Never});
    t.add("Color", &TComplicatedGECollection::Color, &TComplicatedGECollection::SetColor);
    t.add("UseColor", &TComplicatedGECollection::UseColor, &TComplicatedGECollection::SetUseColor);
    t.add("Symbol", &TComplicatedGECollection::Symbol, &TComplicatedGECollection::SetSymbol);
    t.add("UseSymbol", &TComplicatedGECollection::UseSymbol, &TComplicatedGECollection::SetUseSymbol);
    t.add("Text", &TComplicatedGECollection::Text, &TComplicatedGECollection::SetText);
    t.add("Visible", &TComplicatedGECollection::Visible, &TComplicatedGECollection::SetVisible);
    t.add("Enabled", &TComplicatedGECollection::Enabled, &TComplicatedGECollection::SetEnabled);
    t.add("ObjectType", &TComplicatedGECollection::ObjectType, &TComplicatedGECollection::SetObjectType);
}

TDynamicProperties *TComplicatedGECollection::Properties() const
{
    return HeldChild(*this, m_properties);
}

void TComplicatedGECollection::SetProperties(TDynamicProperties *properties)
{
    // The result is dropped: the call is made for what HeldChild does with m_properties before the
    // exchange works on that field.
    Properties();
    ExchangeFieldElement(*this, m_properties, properties);
}

// Creates the object only when none is held, so repeated calls keep the existing one and its
// contents.
void TComplicatedGECollection::CHeckProperties()
{
    if (!Properties())
        SetProperties(new TDynamicProperties);
}

// Finds or creates: the first GetLayer("roads") adds a layer of that name with object type "R",
// and the next call returns the same layer. An empty name gives null, so the result needs a check.
TComplicatedGECollection *TComplicatedGECollection::GetLayer(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    if (TElement *child = FindElementName(name)) {
        if (auto *layer = dynamic_cast<TComplicatedGECollection *>(child))
            return layer;
        // An element of another type that has the name is given up for the new layer; pointers to
        // it must not be used after this call.
        FreeElement(child);
    }
    auto *layer = new TComplicatedGECollection;
    layer->SetName(name);
    layer->SetObjectType(name.left(1).toUpper());
    // Name and object type are set before the layer is added, so it is complete when it joins the
    // collection.
    AddElement(layer);
    return layer;
}

} // namespace pluvo
