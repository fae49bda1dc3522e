#pragma once

// The schema model of the XML writers: which elements a document may hold,
// the child elements of each in order, the attributes of each, and the
// value restrictions of an XSD schema with their check. Filled from a DTD,
// read line by line by the model itself, or from an XSD by TXSDLoad.
//
// One declaration object stands for an element wherever it is used: the
// model's list holds every declaration, and each parent's list holds its
// children again, so a value set on a child is seen through every parent.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "xml/core/XmlPattern.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace pluvo {

class TDTDModelElement;
class Txs_Attributes;
class Txs_AttributeType;
class Txs_Restriction;
class Txs_Type;

// An ordered list of declarations; a declaration may stand in several.
class TDTDElements : public TOwnerEntity {
    PLUVO_CLASS(TDTDElements, TOwnerEntity)
public:
    // "EMPTY" when the list holds nothing, else "ELEMENTS"; not settable.
    QString GetName() const override;
    void SetName(const QString &) override {}
    TDTDModelElement *Declaration(int index);
};

// The value facets of a simple type, each with its switch.
class Txs_Restriction : public TOwnerEntity {
    PLUVO_CLASS(Txs_Restriction, TOwnerEntity)
public:
    QString base() const { return m_base; }
    void Setbase(const QString &v) { m_base = v; }
    QString Pattern() const { return m_pattern; }
    // "()" becomes "(___)", so that an empty group admits the empty value.
    void SetPattern(const QString &pattern);
    bool UsePattern() const { return m_usePattern; }
    void SetUsePattern(bool v) { m_usePattern = v; }
    QString minInclusive() const { return m_minInclusive; }
    void SetminInclusive(const QString &v) { m_minInclusive = v; }
    bool UseminInclusive() const { return m_useMinInclusive; }
    void SetUseminInclusive(bool v) { m_useMinInclusive = v; }
    QString maxInclusive() const { return m_maxInclusive; }
    void SetmaxInclusive(const QString &v) { m_maxInclusive = v; }
    bool UsemaxInclusive() const { return m_useMaxInclusive; }
    void SetUsemaxInclusive(bool v) { m_useMaxInclusive = v; }
    int Length() const { return m_length; }
    void SetLength(int v) { m_length = v; }
    bool Use_Length() const { return m_useLength; }
    void SetUse_Length(bool v) { m_useLength = v; }
    int minLength() const { return m_minLength; }
    void SetminLength(int v) { m_minLength = v; }
    bool useminLength() const { return m_useMinLength; }
    void SetuseminLength(bool v) { m_useMinLength = v; }
    int maxLength() const { return m_maxLength; }
    void SetmaxLength(int v) { m_maxLength = v; }
    bool usemaxLength() const { return m_useMaxLength; }
    void SetusemaxLength(bool v) { m_useMaxLength = v; }
    // The allowed values as elements named by them, sorted; made on first use.
    TSortedEntity *Enumeration();
    void SetEnumeration(TSortedEntity *values) { m_enumeration.replace(*this, values); }
    bool useEnumeration() const { return m_useEnumeration; }
    void SetuseEnumeration(bool v) { m_useEnumeration = v; }
    // Adds a value ("___" for the empty one) and switches the facet on.
    void AddEnumeration(const QString &value);
    void SetNextEnumeration(const QString &value) { AddEnumeration(value); }

    // Whether the value passes every facet switched on; each failure adds
    // its text to `error`.
    bool Check(const QString &value, QString &error) const;

private:
    QString m_base;
    QString m_pattern;
    bool m_usePattern = false;
    QString m_minInclusive;
    bool m_useMinInclusive = false;
    QString m_maxInclusive;
    bool m_useMaxInclusive = false;
    int m_length = 0;
    bool m_useLength = false;
    int m_minLength = 0;
    bool m_useMinLength = false;
    int m_maxLength = 0;
    bool m_useMaxLength = false;
    ChildField<TSortedEntity> m_enumeration;
    bool m_useEnumeration = false;
    // The pattern compiled once, at its first check after it was set: as
    // an automaton when its syntax allows, the regular expression for the
    // rest (and for values the automaton leaves to it).
    mutable bool m_patternPrepared = false;
    mutable std::optional<xml::CompiledPattern> m_automaton;
    mutable std::optional<QRegularExpression> m_compiled;
};

// One attribute of an element: the value a writer is about to write, its
// simple type or its own restriction.
class Txs_Attribute : public TOwnerEntity {
    PLUVO_CLASS(Txs_Attribute, TOwnerEntity)
public:
    QString Value() const { return m_value; }
    void SetValue(const QString &v) { m_value = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    Txs_AttributeType *xs_AType() const;
    // Adopts the type as a child (it may stand in other places too).
    virtual void Setxs_AType(Txs_AttributeType *type);
    virtual bool IsRestriction() const;
    // The own restriction, else the type's; an own one is made when
    // neither exists.
    virtual Txs_Restriction *Restriction();
    virtual void SetRestriction(Txs_Restriction *restriction);
    // Whether the value is valid; the reasons of a refusal in `error`.
    virtual bool CheckRestriction(const QString &value, QString &error);

protected:
    Txs_Restriction *ownRestriction() const { return m_restriction.get(); }

private:
    QString m_value;
    QString m_comment;
    ChildField<Txs_AttributeType> m_type;
    ChildField<Txs_Restriction> m_restriction;
};

// A simple type; "simpleType" when anonymous.
class Txs_AttributeType : public Txs_Attribute {
    PLUVO_CLASS(Txs_AttributeType, Txs_Attribute)
public:
    Txs_AttributeType();
};

// A union of simple types: its children are the members in order.
class Txs_Union : public Txs_AttributeType {
    PLUVO_CLASS(Txs_Union, Txs_AttributeType)
public:
    Txs_Union();
    // Adds a member and makes it the current one.
    void Setxs_AType(Txs_AttributeType *type) override;
    bool IsRestriction() const override;
    // The current member's restriction; none without a member.
    Txs_Restriction *Restriction() override;
    void SetRestriction(Txs_Restriction *restriction) override;
    // The first member that accepts the value decides; when none does the
    // members' texts are joined by " or". No member: nothing is valid.
    bool CheckRestriction(const QString &value, QString &error) override;
    Txs_AttributeType *CurrentMember() const { return m_current; }

private:
    WeakRef<Txs_AttributeType> m_current;
};

class Txs_SimpleTypes : public TOwnerEntity {
    PLUVO_CLASS(Txs_SimpleTypes, TOwnerEntity)
};

// An element's attributes in declaration order.
class Txs_Attributes : public TOwnerEntity {
    PLUVO_CLASS(Txs_Attributes, TOwnerEntity)
public:
    Txs_Attribute *AddAttribute(const QString &name, const QString &value);
    // None when the child there is no attribute or the index is out of range.
    Txs_Attribute *GetAttribute(int index);
    Txs_Attribute *GetAttributeByName(const QString &name) const;
    void SetAttributeByName(const QString &name, const QString &value);
};

// One element declaration, named after the element.
class TDTDModelElement : public TOwnerEntity {
    PLUVO_CLASS(TDTDModelElement, TOwnerEntity)
public:
    // With a complex type these answer for the type.
    TDTDElements *DTDElements();
    void SetDTDElements(TDTDElements *list) { m_elements.replace(*this, list); }
    Txs_Attributes *Attributes();
    void SetAttributes(Txs_Attributes *list) { m_attributes.replace(*this, list); }
    Txs_Type *xs_Type() const;
    void Setxs_Type(Txs_Type *type);
    // No child elements: written as a self-closing tag.
    bool Empty() const;
    bool NoAttributes() const;
    void ClearAttributes();
    // The child of that name (letter case ignored); none for an empty element.
    TDTDModelElement *FindDTDElement(const QString &name) const;
    bool DTDElementExists(const QString &name) const { return FindDTDElement(name) != nullptr; }

    // The element's own lists, not its type's; none when not made yet.
    TDTDElements *OwnElementsIfAny() const { return m_elements.get(); }
    Txs_Attributes *OwnAttributesIfAny() const { return m_attributes.get(); }
    // Lets go of the declarations in its own child list without freeing
    // them, and of its type (see TDTDModel::beforeFree).
    void ReleaseShared();

private:
    const TDTDModelElement *answering() const;
    ChildField<TDTDElements> m_elements;
    ChildField<Txs_Attributes> m_attributes;
    ChildField<Txs_Type> m_type;
};

// A named complex type of an XSD: the children and attributes its
// elements share.
class Txs_Type : public TDTDModelElement {
    PLUVO_CLASS(Txs_Type, TDTDModelElement)
};

class TDTDModel : public TOwnerEntity {
    PLUVO_CLASS(TDTDModel, TOwnerEntity)
public:
    TDTDModel() = default;
    ~TDTDModel() override;

    // The DTD text read last.
    const QStringList &DTD() const { return m_dtd; }
    // Takes the text and reads its declarations.
    void SetDTD(const QStringList &lines);

    QString TemplateDTDFileName() const { return m_templateFileName; }
    // Reads the DTD file (relative names from the program's folder).
    void SetTemplateDTDFileName(const QString &name);
    QString DTDFileName() const { return m_fileName; }
    // Writes the DTD text to the file (Windows-1250, CR LF; the file is
    // replaced only once written whole).
    void SetDTDFileName(const QString &name);
    int Error() const { return m_error; }
    void SetError(int error) { m_error = error; }
    TDTDModelElement *RootElement() const { return m_root; }
    void SetRootElement(TDTDModelElement *element) { m_root = element; }
    TDTDElements *DTDElements();
    void SetDTDElements(TDTDElements *list);
    Txs_SimpleTypes *xs_SimpleTypes();
    TDTDModelElement *ActualElement() const { return m_actual; }
    void SetActualElement(TDTDModelElement *element) { m_actual = element; }

    TDTDModelElement *FindDTDElement(const QString &name);
    TDTDModelElement *GetDTDElement(const QString &name);
    Txs_AttributeType *AddSimleType(const QString &name);
    // The declaration (no complex type) of that name, letter case ignored.
    TDTDModelElement *FindDeclaration(const QString &name) const;
    // The complex type of that name, made when missing.
    Txs_Type *GetType(const QString &name);
    void LoadFromFile(const QString &name) { SetTemplateDTDFileName(name); }
    void SaveToFile(const QString &name) { SetDTDFileName(name); }
    void ProcessDTD();

protected:
    void beforeFree() override;

private:
    // Frees every declaration, also those that list each other.
    void dropDeclarations();
    void readContentModel(TDTDModelElement *element, const QString &line, qsizetype from);

    QStringList m_dtd;
    QString m_templateFileName;
    QString m_fileName;
    int m_error = 0;
    WeakRef<TDTDModelElement> m_root;
    WeakRef<TDTDModelElement> m_actual;
    ChildField<TDTDElements> m_elements;
    ChildField<Txs_SimpleTypes> m_simpleTypes;
};

} // namespace pluvo
