#pragma once

// The core script tools: small tools that give scripts the basic operations
// on the object model by class name (create an element or a tool, add an
// element, run a tool, free elements, find children and owners). A call
// creates the tool, sets its Input to the element the call is made on,
// fills its parameters by position or by name, runs DoIt and takes Output.
// A tool whose requirement on Input is not met does nothing.

#include "platform/core/tools/t_Tool.h"
#include "platform/core/elements/WeakRef.h"

namespace pluvo {

// Creates an element of the class NameOfClass named ElementName as a child
// of the entity Input.
class TCreateElement : public TTool {
    PLUVO_CLASS(TCreateElement, TTool)
public:
    QString NameOfClass() const { return m_nameOfClass; }
    void SetNameOfClass(const QString &v) { m_nameOfClass = v; }
    QString ElementName() const { return m_elementName; }
    void SetElementName(const QString &v) { m_elementName = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

protected:
    // A new element of NameOfClass named ElementName; none for a class that
    // is not registered.
    TElement *createNamed() const;

private:
    QString m_nameOfClass;
    QString m_elementName;
};

// As TCreateElement, but the new element is not added anywhere.
class TCreate : public TCreateElement {
    PLUVO_CLASS(TCreate, TCreateElement)
public:
    void DoIt() override;
};

// Creates the tool class NameOfTool named ElementName among the tools of
// the technology Input.
class TCreateTool : public TTool {
    PLUVO_CLASS(TCreateTool, TTool)
public:
    QString NameOfTool() const { return m_nameOfTool; }
    void SetNameOfTool(const QString &v) { m_nameOfTool = v; }
    QString ElementName() const { return m_elementName; }
    void SetElementName(const QString &v) { m_elementName = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_nameOfTool;
    QString m_elementName;
};

// Runs the tool Input; Output is that tool's Output.
class TDoIt : public TTool {
    PLUVO_CLASS(TDoIt, TTool)
public:
    void DoIt() override;
};

// Frees Input (taken out of every container that lists it first).
class TFree : public TTool {
    PLUVO_CLASS(TFree, TTool)
public:
    void DoIt() override;
};

// Frees the children of the entity Input.
class TFreeAll : public TTool {
    PLUVO_CLASS(TFreeAll, TTool)
public:
    void DoIt() override;
};

// Adds ElementToAdd to the entity Input.
class TAddElement : public TTool {
    PLUVO_CLASS(TAddElement, TTool)
public:
    TElement *ElementToAdd() const { return m_elementToAdd.get(); }
    void SetElementToAdd(TElement *e) { m_elementToAdd = e; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    WeakRef<TElement> m_elementToAdd;
};

// The first owner of Input of the class OwnerClass.
class TFindOwnerByClass : public TTool {
    PLUVO_CLASS(TFindOwnerByClass, TTool)
public:
    QString OwnerClass() const { return m_ownerClass; }
    void SetOwnerClass(const QString &v) { m_ownerClass = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_ownerClass;
};

// The first owner of Input named exactly OwnerName.
class TFindOwnerByName : public TTool {
    PLUVO_CLASS(TFindOwnerByName, TTool)
public:
    QString OwnerName() const { return m_ownerName; }
    void SetOwnerName(const QString &v) { m_ownerName = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_ownerName;
};

// The child of the entity Input named ElementName.
class TFindElementByName : public TTool {
    PLUVO_CLASS(TFindElementByName, TTool)
public:
    QString ElementName() const { return m_elementName; }
    void SetElementName(const QString &v) { m_elementName = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_elementName;
};

// The first child of the entity Input of the class ClassOfElement.
class TFindElementByClass : public TTool {
    PLUVO_CLASS(TFindElementByClass, TTool)
public:
    QString ClassOfElement() const { return m_classOfElement; }
    void SetClassOfElement(const QString &v) { m_classOfElement = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_classOfElement;
};

// The first child of the entity Input whose property PropertyName reads
// PropertyValue; with one of the two given, the entity's one-text search.
class TFindElementByProperty : public TTool {
    PLUVO_CLASS(TFindElementByProperty, TTool)
public:
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &v) { m_propertyName = v; }
    QString PropertyValue() const { return m_propertyValue; }
    void SetPropertyValue(const QString &v) { m_propertyValue = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_propertyName;
    QString m_propertyValue;
};

// Enters the twelve tools into the registry, in their order.
void RegisterCoreScriptToolClasses();

} // namespace pluvo
