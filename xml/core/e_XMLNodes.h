#pragma once

// The element tree of a loaded XML document: one TXML_NodeElement per
// element, nested as in the file, under a TXML_FileElement that stands for
// the file. The schema reader walks such trees and TXMLSave writes them.

#include "platform/core/elements/e_Entity.h"
#include "platform/core/values/e_ListElements.h"

#include <memory>

namespace pluvo {

class TXML_NodeElement : public TOwnerEntity {
    PLUVO_CLASS(TXML_NodeElement, TOwnerEntity)
public:
    TXML_NodeElement() = default;
    ~TXML_NodeElement() override;

    // The attribute list, one named entry per attribute in file order; made
    // on first access. The node owns it, but it is none of its children, so
    // the children stay the element's child elements only.
    TStringListElement *Attributes();
    TStringListElement *AttributesIfAny() const { return m_attributes.get(); }
    // Takes the list over; the list held before is freed.
    void SetAttributes(TStringListElement *list);
    bool NoAttributes() const;
    // True frees the list.
    void SetNoAttributes(bool none);
    // "name=value": appended as a new entry (see the source).
    void SetNextAttribute(const QString &text);
    // The entry of that name gets the value, or a new entry is appended.
    void PutAttribute(const QString &name, const QString &value);

    QString Text() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }

private:
    // Owned here and freed with the node; not a child (see Attributes).
    std::unique_ptr<TStringListElement> m_attributes;
    QString m_text;
};

class TXML_FileElement : public TOwnerEntity {
    PLUVO_CLASS(TXML_FileElement, TOwnerEntity)
public:
    // The XML declaration as read ('<?xml version="1.0"?>').
    QString Header() const { return m_header; }
    void SetHeader(const QString &header) { m_header = header; }
    // The first child that is a node: the document element.
    TXML_NodeElement *RootNode() const;

private:
    QString m_header;
};

} // namespace pluvo
