/*
 * Builds trees of elements that describe other elements, and carries values between the elements
 * they describe. Each kind of content sits in a child entity with a fixed name, which a getter
 * finds or creates and a "New..." setter appends to. A link runs in two steps: its subclass
 * decides which end is the source and which the destination, then each end's GetInstance climbs
 * the owners to the described element, and the value passes between those two. The climb works
 * only while models stay in their named entities and the described element owns its model.
 * RegisterModelClasses installs the callback through which links are run.
 */
#include "platform/core/tools/e_Models.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_InheritanceModel.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

namespace detail {
// Only the name is matched, not the class: a child of another class that holds elements counts as
// not empty, although modelChild gives null for it.
bool modelChildEmpty(const TEntity *owner, const QString &name)
{
    const TElement *child = owner->FindElementName(name);
    return !child || child->NoElements();
}
} // namespace detail

namespace {
const QString kLinks = QStringLiteral("LINKS");
const QString kProperties = QStringLiteral("PROPERTIES");
const QString kElements = QStringLiteral("ELEMENTS");
const QString kImages = QStringLiteral("IMAGES");
const QString kTools = QStringLiteral("TOOLS");

// Gives null when the named child is missing, is not an entity or is empty. The count is tested
// first because back() on an empty list is undefined. Only the last element is considered: if it
// is not a T the result is null, and earlier ones are not searched.
template <typename T> T *lastOf(const TEntity *owner, const QString &name)
{
    const TEntity *child = dynamic_cast<const TEntity *>(owner->FindElementName(name));
    if (!child || child->GetCount() == 0)
        return nullptr;
    return dynamic_cast<T *>(child->Children().back());
}
} // namespace

// ----------------------------------------------------------- TPropertyModel

PLUVO_DEFINE_CLASS(TPropertyModel, TOwnerEntity, "e_Models")

void TPropertyModel::declareProperties(PropertyTable<TPropertyModel> &t)
{
    t.add("Alias", &Self::Alias, &Self::SetAlias);
    t.add("Value", &Self::Value, &Self::SetValue);
    t.add("LinkOnly", &Self::LinkOnly, &Self::SetLinkOnly);
    t.readOnly("Links", &Self::Links);
    t.readOnly("NoLinks", &Self::NoLinks);
    t.writeOnly("NewSourceLink", &Self::SetNewSourceLink);
    t.writeOnly("NewDestinationLink", &Self::SetNewDestinationLink);
}

TOwnerEntity *TPropertyModel::Links()
{
    return detail::modelChild<TOwnerEntity>(this, kLinks);
}

bool TPropertyModel::NoLinks() const
{
    return detail::modelChildEmpty(this, kLinks);
}

// The given element becomes the source and this model the destination, so running the link brings
// a value in. SetNewDestinationLink is the mirror case and sends the value out.
void TPropertyModel::SetNewSourceLink(TElement *element)
{
    if (!element)
        return;
    TOwnerEntity *links = Links();
    // Links() is null when a child named "LINKS" has an unsuitable class. Leaving before the
    // allocation means no link is created that nobody would own.
    if (!links)
        return;
    auto *link = new TSourceModelLink;
    link->LinkTo(element);
    links->AddElement(link);
}

void TPropertyModel::SetNewDestinationLink(TElement *element)
{
    if (!element)
        return;
    TOwnerEntity *links = Links();
    if (!links)
        return;
    auto *link = new TDestinationModelLink;
    link->LinkTo(element);
    links->AddElement(link);
}

// A property model has no described element of its own, so it asks the element model above it. The
// first element model found decides the answer, even when its own GetInstance gives null; later
// owners are then not tried.
TElement *TPropertyModel::GetInstance() const
{
    // The element model whose "PROPERTIES" holds this model.
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TElement *owner = GetOwnerEntity(i))
            if (auto *model =
                    dynamic_cast<TElementModel *>(owner->FindClassInOwners(TElementModel::staticClass())))
                return model->GetInstance();
    return nullptr;
}

// --------------------------------------------------------- TModelProperties

PLUVO_DEFINE_CLASS_NOPROPS(TModelProperties, TOwnerEntity, "e_Models")

TPropertyModel *TModelProperties::PropertyModel(const QString &name)
{
    // Finds or creates, so the result is never null; SetPropertyStringByName relies on that and
    // uses it unchecked.
    if (auto *found = dynamic_cast<TPropertyModel *>(FindElementName(name)))
        return found;
    auto *model = new TPropertyModel;
    model->SetName(name);
    AddElement(model);
    return model;
}

QString TModelProperties::GetPropertyStringByName(const QString &name) const
{
    // The entity's own published properties (Name, Count ...) stay what they
    // are, so that model files and paths can still read them.
    if (classInfo().propertyIndex(name) >= 0)
        return TOwnerEntity::GetPropertyStringByName(name);
    // The cast is needed because PropertyModel adds a missing model, so even reading an unknown
    // name can enlarge this entity. The result is the text of a reference number, not the Value of
    // the model.
    return QString::number(ElementHandles::refOf(const_cast<TModelProperties *>(this)->PropertyModel(name)));
}

// If the class publishes no "Width", writing "100" to that name finds or creates the property
// model "Width" and sets its Value to "100".
void TModelProperties::SetPropertyStringByName(const QString &name, const QString &value)
{
    if (classInfo().propertyIndex(name) >= 0)
        TOwnerEntity::SetPropertyStringByName(name, value);
    else
        PropertyModel(name)->SetValue(value);
}

// ------------------------------------------------------------ TElementModel

PLUVO_DEFINE_CLASS(TElementModel, TPropertyModel, "e_Models")

void TElementModel::declareProperties(PropertyTable<TElementModel> &t)
{
    t.add("ElementClassName", &Self::ElementClassName, &Self::SetElementClassName);
    t.add("AttachToPropertyName", &Self::AttachToPropertyName, &Self::SetAttachToPropertyName);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("ImageIndex", &Self::ImageIndex, &Self::SetImageIndex);
    t.readOnly("ModelProperties", &Self::ModelProperties);
    // A second name for the same entity: "Properties" and "ModelProperties" share one getter.
    t.readOnly("Properties", &Self::ModelProperties);
    t.readOnly("ModelElements", &Self::ModelElements);
    t.readOnly("Images", &Self::Images);
    t.readOnly("NoModelProperties", &Self::NoModelProperties);
    t.readOnly("NoModelElements", &Self::NoModelElements);
    t.readOnly("NoImages", &Self::NoImages);
    t.readOnly("LastPropertyModel", &Self::LastPropertyModel);
    t.writeOnly("NewPropertyName", &Self::SetNewPropertyName);
    t.writeOnly("NewElementName", &Self::SetNewElementName);
    t.writeOnly("NewImage", &Self::SetNewImage);
}

TModelProperties *TElementModel::ModelProperties()
{
    return detail::modelChild<TModelProperties>(this, kProperties);
}

TOwnerEntity *TElementModel::ModelElements()
{
    return detail::modelChild<TOwnerEntity>(this, kElements);
}

TStringListElement *TElementModel::Images()
{
    return detail::modelChild<TStringListElement>(this, kImages);
}

bool TElementModel::NoModelProperties() const
{
    return detail::modelChildEmpty(this, kProperties);
}

bool TElementModel::NoModelElements() const
{
    return detail::modelChildEmpty(this, kElements);
}

bool TElementModel::NoImages() const
{
    return detail::modelChildEmpty(this, kImages);
}

TPropertyModel *TElementModel::LastPropertyModel() const
{
    return lastOf<TPropertyModel>(this, kProperties);
}

// Adds a new model on each call, even when the name is already present, unlike
// TModelProperties::PropertyModel. The new model goes to the end, so a script can read
// LastPropertyModel right afterwards to fill it in.
void TElementModel::SetNewPropertyName(const QString &name)
{
    if (TModelProperties *properties = ModelProperties()) {
        auto *model = new TPropertyModel;
        model->SetName(name);
        properties->AddElement(model);
    }
}

void TElementModel::SetNewElementName(const QString &name)
{
    if (TOwnerEntity *elements = ModelElements()) {
        auto *model = new TElementModel;
        model->SetName(name);
        elements->AddElement(model);
    }
}

void TElementModel::SetNewImage(const QString &image)
{
    if (TStringListElement *images = Images())
        images->AddString(image);
}

// Both name and class must match, ignoring case, because a model can have other owners too, such
// as the "ELEMENTS" entity of a parent model. A model "Save" for class "TButton" accepts an owner
// named "save" of that class and passes over other owners. With no match there is no instance, and
// links to this model then do nothing.
TElement *TElementModel::GetInstance() const
{
    const QString name = GetName();
    for (int i = 0; i < GetOwnersCount(); ++i) {
        TElement *owner = GetOwnerEntity(i);
        if (owner && owner->GetName().compare(name, Qt::CaseInsensitive) == 0 &&
            owner->ClassName().compare(m_elementClassName, Qt::CaseInsensitive) == 0)
            return owner;
    }
    return nullptr;
}

// --------------------------------------------------------------- TToolModel

PLUVO_DEFINE_CLASS(TToolModel, TElementModel, "e_Models")

void TToolModel::declareProperties(PropertyTable<TToolModel> &t)
{
    t.add("DynamicTool", &Self::DynamicTool, &Self::SetDynamicTool);
    t.add("ShortCut", &Self::ShortCut, &Self::SetShortCut);
    t.readOnly("ModelTools", &Self::ModelTools);
    t.readOnly("NoModelTools", &Self::NoModelTools);
    t.readOnly("LastTool", &Self::LastTool);
    t.writeOnly("NewToolName", &Self::SetNewToolName);
}

TOwnerEntity *TToolModel::ModelTools()
{
    return detail::modelChild<TOwnerEntity>(this, kTools);
}

bool TToolModel::NoModelTools() const
{
    return detail::modelChildEmpty(this, kTools);
}

TToolModel *TToolModel::LastTool() const
{
    return lastOf<TToolModel>(this, kTools);
}

// Creates a TToolModel rather than a TElementModel, so the nested tool can hold tools of its own
// and LastTool, which casts to TToolModel, can return it.
void TToolModel::SetNewToolName(const QString &name)
{
    if (TOwnerEntity *tools = ModelTools()) {
        auto *model = new TToolModel;
        model->SetName(name);
        tools->AddElement(model);
    }
}

// --------------------------------------------------------------- TModelLink

PLUVO_DEFINE_CLASS(TModelLink, TOwnerEntity, "e_Models")

void TModelLink::declareProperties(PropertyTable<TModelLink> &t)
{
    t.readOnly("Source", &Self::GetSource);
    t.readOnly("Destination", &Self::GetDestination);
}

// The direct owner of a link is the "LINKS" entity, so the model is looked up among the owners of
// that entity. The class asked for is the base of element and tool models, which can hold links as
// well.
TElement *TModelLink::holder() const
{
    for (int i = 0; i < GetOwnersCount(); ++i)
        if (TElement *owner = GetOwnerEntity(i))
            if (TElement *model = owner->FindClassInOwners(TPropertyModel::staticClass()))
                return model;
    return nullptr;
}

void TModelLink::LinkTo(TElement *element)
{
    // Emptying comes first because linked() reads the front element, which must be the new one.
    // With a null element the link simply ends up empty.
    FreeAll();
    if (element)
        AddElement(element);
}

void TModelLink::Link()
{
    // An end is either exactly a property model (a property end) or an
    // element model of any kind (an element end).
    auto endKind = [](const TElement *e) {
        if (!e)
            return 0;
        // The class must be identical here: element models inherit from TPropertyModel, so an
        // inheritance test would take them for property ends.
        if (&e->classInfo() == &TPropertyModel::staticClass())
            return 1;
        return e->InheritsFrom(TElementModel::staticClass()) ? 2 : 0;
    };
    TElement *source = GetSource();
    TElement *destination = GetDestination();
    const int sourceKind = endKind(source);
    const int destinationKind = endKind(destination);
    // Kind 0 covers a missing end and any other class. Past this point both ends derive from
    // TPropertyModel, which the static casts below depend on.
    if (!sourceKind || !destinationKind)
        return;
    TElement *from = static_cast<TPropertyModel *>(source)->GetInstance();
    TElement *to = static_cast<TPropertyModel *>(destination)->GetInstance();
    if (!from || !to)
        return;
    // An element end receives the source instance itself as a child. Checking IndexOf first keeps
    // a repeated run from adding it twice, and an instance is not added to itself. A destination
    // that is not an entity is left unchanged.
    if (destinationKind == 2) {
        auto *entity = dynamic_cast<TEntity *>(to);
        if (entity && entity != from && entity->IndexOf(from) < 0)
            entity->AddElement(from);
        return;
    }
    // A property end receives text. From property "Text" of one element to property "Caption" of
    // another, the string read from "Text" is written to "Caption". An element source has no
    // single value, so its reference number is written instead.
    const QString value = sourceKind == 1 ? from->GetPropertyStringByName(source->GetName())
                                          : QString::number(ElementHandles::refOf(from));
    to->SetPropertyStringByName(destination->GetName(), value);
}

PLUVO_DEFINE_CLASS_NOPROPS(TSourceModelLink, TModelLink, "e_Models")
PLUVO_DEFINE_CLASS_NOPROPS(TDestinationModelLink, TModelLink, "e_Models")

// ------------------------------------------------------------- registration

void RegisterModelClasses()
{
    RegisterElementClasses<TPropertyModel, TElementModel, TModelProperties, TSourceModelLink,
                           TDestinationModelLink, TModelItems>();
    LeaveUnregistered<TModelLink, TInheritanceModel, TInheritanceModelEntity>();
    // The callback takes a plain element, so the cast filters: anything that is not a model link
    // is ignored.
    SetModelLinkRunner([](TElement *link) {
        if (auto *l = dynamic_cast<TModelLink *>(link))
            l->Link();
    });
}

// RegisterModelClasses does not include TToolModel, so a program that uses tool models needs both
// calls.
void RegisterToolModelClasses()
{
    RegisterElementClass<TToolModel>();
}

} // namespace pluvo
