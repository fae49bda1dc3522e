#pragma once

// Models: elements that describe other elements. A tool model describes a
// tool (class, name, property values, links that carry values between
// tools, the models of its own tools); an element model holds property
// models, models of sub-elements and image names. Models are ordinary
// elements: scripts build them through their write-only "New..." properties
// and model files store them.
//
// The fixed child entities ("LINKS", "PROPERTIES", "ELEMENTS", "IMAGES",
// "TOOLS") are looked up by name among the model's own elements and created
// on first access; the "No..." companions answer without creating them.

#include "platform/core/values/e_ListElements.h"

namespace pluvo {

class TElementModel;

class TPropertyModel : public TOwnerEntity {
    PLUVO_CLASS(TPropertyModel, TOwnerEntity)
public:
    QString Alias() const { return m_alias; }
    void SetAlias(const QString &v) { m_alias = v; }
    QString Value() const { return m_value; }
    void SetValue(const QString &v) { m_value = v; }
    bool LinkOnly() const { return m_linkOnly; }
    void SetLinkOnly(bool v) { m_linkOnly = v; }

    // "LINKS": the links of this model.
    TOwnerEntity *Links();
    bool NoLinks() const;
    void SetNewSourceLink(TElement *element);
    void SetNewDestinationLink(TElement *element);

    // The element this model describes (its element model's instance).
    virtual TElement *GetInstance() const;

private:
    QString m_alias;
    QString m_value;
    bool m_linkOnly = false;
};

// The property models of an element model. A property bag: reading a name
// the class does not publish gives the property model of that name (created
// when missing) as an element reference; writing sets its Value.
class TModelProperties : public TOwnerEntity {
    PLUVO_CLASS(TModelProperties, TOwnerEntity)
public:
    TPropertyModel *PropertyModel(const QString &name);
    QString GetPropertyStringByName(const QString &name) const override;
    void SetPropertyStringByName(const QString &name, const QString &value) override;
};

class TElementModel : public TPropertyModel {
    PLUVO_CLASS(TElementModel, TPropertyModel)
public:
    QString ElementClassName() const { return m_elementClassName; }
    void SetElementClassName(const QString &v) { m_elementClassName = v; }
    QString AttachToPropertyName() const { return m_attachTo; }
    void SetAttachToPropertyName(const QString &v) { m_attachTo = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    int ImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int v) { m_imageIndex = v; }

    TModelProperties *ModelProperties();
    TOwnerEntity *ModelElements();
    TStringListElement *Images();
    bool NoModelProperties() const;
    bool NoModelElements() const;
    bool NoImages() const;
    TPropertyModel *LastPropertyModel() const;
    void SetNewPropertyName(const QString &name);
    void SetNewElementName(const QString &name);
    void SetNewImage(const QString &image);

    // Among the owners, the first of the model's name and of the class it
    // names: the described element holds its model as a child.
    TElement *GetInstance() const override;

private:
    QString m_elementClassName;
    QString m_attachTo;
    QString m_comment;
    int m_imageIndex = 0;
};

class TToolModel : public TElementModel {
    PLUVO_CLASS(TToolModel, TElementModel)
public:
    bool DynamicTool() const { return m_dynamicTool; }
    void SetDynamicTool(bool v) { m_dynamicTool = v; }
    QString ShortCut() const { return m_shortCut; }
    void SetShortCut(const QString &v) { m_shortCut = v; }

    TOwnerEntity *ModelTools();
    bool NoModelTools() const;
    TToolModel *LastTool() const;
    void SetNewToolName(const QString &name);

private:
    bool m_dynamicTool = false;
    QString m_shortCut;
};

// A link carries one value between the instances of two models. It holds at
// most one element, the linked model.
class TModelLink : public TOwnerEntity {
    PLUVO_CLASS(TModelLink, TOwnerEntity)
public:
    virtual TElement *GetSource() const { return nullptr; }
    virtual TElement *GetDestination() const { return nullptr; }
    // The linked element replaces whatever the link held.
    void LinkTo(TElement *element);
    // Carries the value; does nothing when an end or an instance is missing.
    void Link();

protected:
    TElement *linked() const { return GetCount() > 0 ? Children().front() : nullptr; }
    // The model whose "LINKS" holds this link.
    TElement *holder() const;
};

// The linked element is the source; the holding model the destination.
class TSourceModelLink : public TModelLink {
    PLUVO_CLASS(TSourceModelLink, TModelLink)
public:
    TElement *GetSource() const override { return linked(); }
    TElement *GetDestination() const override { return holder(); }
};

// The holding model is the source; the linked element the destination.
class TDestinationModelLink : public TModelLink {
    PLUVO_CLASS(TDestinationModelLink, TModelLink)
public:
    TElement *GetSource() const override { return holder(); }
    TElement *GetDestination() const override { return linked(); }
};

// Registers the element models (TPropertyModel, TElementModel,
// TModelProperties, TSourceModelLink, TDestinationModelLink, TModelItems)
// and makes tools run model links. Harmless when run again.
void RegisterModelClasses();
// Registers TToolModel. Harmless when run again.
void RegisterToolModelClasses();

namespace detail {
// The child entity of that name of an owner, of class T; created and added
// on first access. None when a child of that name has another class.
template <typename T> T *modelChild(TEntity *owner, const QString &name)
{
    TElement *found = owner->FindElementName(name);
    if (found)
        return dynamic_cast<T *>(found);
    auto *child = new T;
    child->SetName(name);
    owner->AddElement(child);
    return child;
}
// True when the child of that name does not exist or holds nothing.
bool modelChildEmpty(const TEntity *owner, const QString &name);
} // namespace detail

} // namespace pluvo
