/*
 * Gives scripts the basic operations on the object model as small tools that make, add, run, free
 * and find elements. A caller sets Input and the parameters, runs DoIt and reads Output;
 * NumberToPropertyName tells it which property a positional argument fills. Every DoIt here begins
 * with TTool::DoIt, and the tools that work on Input then test its kind and leave without an
 * effect of their own when it does not fit. Class names are looked up in the registry at run time,
 * so a class must be registered before a tool can make or search for it.
 */
#include "platform/script/line/t_CoreScriptTools.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/script/line/ElementFreeing.h"
#include "platform/core/tools/PositionalParameters.h"

namespace pluvo {

using script::parameterAt;

// ---------------------------------------------------------- TCreateElement

PLUVO_DEFINE_CLASS(TCreateElement, TTool, "t_CoreScriptTools")

void TCreateElement::declareProperties(PropertyTable<TCreateElement> &t)
{
    t.add("NameOfClass", &Self::NameOfClass, &Self::SetNameOfClass);
    t.add("ElementName", &Self::ElementName, &Self::SetElementName);
}

QString TCreateElement::NumberToPropertyName(int number)
{
    // The order of this list is the order of arguments in scripts: in
    // TCreateElement('TStringEntity', 'D') the first text fills NameOfClass and the second
    // ElementName. Reordering it changes the meaning of existing calls. TCreate inherits the same
    // order.
    return parameterAt(number, {"NameOfClass", "ElementName"});
}

TElement *TCreateElement::createNamed() const
{
    // Null comes back both for an unknown class and for a registered class that has no create
    // function, so callers must test the result.
    const ClassInfo *c = GetRegisteredClass(m_nameOfClass);
    TElement *element = c && c->create ? c->create() : nullptr;
    if (element)
        element->SetName(m_elementName);
    return element;
}

void TCreateElement::DoIt()
{
    TTool::DoIt();
    auto *entity = dynamic_cast<TEntity *>(Input());
    if (!entity)
        return;
    // The element already bears its name when the entity receives it. Output is set here only if
    // an element was made.
    if (TElement *element = createNamed()) {
        entity->AddElement(element);
        SetOutput(element);
    }
}

PLUVO_DEFINE_CLASS_NOPROPS(TCreate, TCreateElement, "t_CoreScriptTools")

void TCreate::DoIt()
{
    // Calls TTool::DoIt and not the parent's DoIt, which would demand an entity as Input and add
    // the element to it. Input is not looked at here.
    TTool::DoIt();
    if (TElement *element = createNamed()) {
        // Without an owner the element stays reachable by its reference
        // number until a script adds it somewhere or frees it.
        ElementHandles::refOf(element);
        SetOutput(element);
    }
}

// ------------------------------------------------------------- TCreateTool

PLUVO_DEFINE_CLASS(TCreateTool, TTool, "t_CoreScriptTools")

void TCreateTool::declareProperties(PropertyTable<TCreateTool> &t)
{
    t.add("NameOfTool", &Self::NameOfTool, &Self::SetNameOfTool);
    t.add("ElementName", &Self::ElementName, &Self::SetElementName);
}

QString TCreateTool::NumberToPropertyName(int number)
{
    return parameterAt(number, {"NameOfTool", "ElementName"});
}

void TCreateTool::DoIt()
{
    TTool::DoIt();
    auto *technology = dynamic_cast<TTechnology *>(Input());
    const ClassInfo *c = GetRegisteredClass(m_nameOfTool);
    // Everything is checked before create runs, so a refused call leaves no half-made tool behind.
    // The inheritsFrom test is also what makes the static_cast below valid: a plain element class
    // is turned away here.
    if (!technology || !c || !c->create || !c->inheritsFrom(TTool::staticClass()))
        return;
    auto *tool = static_cast<TTool *>(c->create());
    tool->SetName(m_elementName);
    technology->AddTool(tool);
    SetOutput(tool);
}

// ------------------------------------------------------ running and freeing

PLUVO_DEFINE_CLASS_NOPROPS(TDoIt, TTool, "t_CoreScriptTools")

void TDoIt::DoIt()
{
    TTool::DoIt();
    auto *tool = dynamic_cast<TTool *>(Input());
    // A TDoIt given itself would run itself for ever.
    if (!tool || tool == this)
        return;
    // The tool being run may be freed by its own work, for example a TFree whose Input is itself.
    // The weak reference then reads null and Output is not fetched from a dead object.
    WeakRef<TTool> ran = tool;
    tool->DoIt();
    if (TTool *still = ran.get())
        SetOutput(still->Output());
}

PLUVO_DEFINE_CLASS_NOPROPS(TFree, TTool, "t_CoreScriptTools")

void TFree::DoIt()
{
    TTool::DoIt();
    // Kept in a local variable because Input is cleared before the free.
    TElement *element = Input();
    if (!element)
        return;
    // Nothing of the tool is touched after the free: the tool may have been
    // given itself.
    SetInput(nullptr);
    SetOutput(nullptr);
    FreeElementEverywhere(element);
}

PLUVO_DEFINE_CLASS_NOPROPS(TFreeAll, TTool, "t_CoreScriptTools")

void TFreeAll::DoIt()
{
    TTool::DoIt();
    auto *entity = dynamic_cast<TEntity *>(Input());
    if (!entity)
        return;
    // Output may point at one of the children about to be freed, so it is dropped first. Input can
    // stay, as the entity itself is not the one being freed.
    SetOutput(nullptr);
    FreeAllChildren(entity);
}

// ------------------------------------------------------------ TAddElement

PLUVO_DEFINE_CLASS(TAddElement, TTool, "t_CoreScriptTools")

void TAddElement::declareProperties(PropertyTable<TAddElement> &t)
{
    t.add("ElementToAdd", &Self::ElementToAdd, &Self::SetElementToAdd);
}

QString TAddElement::NumberToPropertyName(int number)
{
    return parameterAt(number, {"ElementToAdd"});
}

void TAddElement::DoIt()
{
    TTool::DoIt();
    auto *entity = dynamic_cast<TEntity *>(Input());
    if (!entity)
        return;
    TElement *element = m_elementToAdd.get();
    entity->AddElement(element);
    SetOutput(element);
}

// ---------------------------------------------------------------- finding

PLUVO_DEFINE_CLASS(TFindOwnerByClass, TTool, "t_CoreScriptTools")

void TFindOwnerByClass::declareProperties(PropertyTable<TFindOwnerByClass> &t)
{
    t.add("OwnerClass", &Self::OwnerClass, &Self::SetOwnerClass);
}

QString TFindOwnerByClass::NumberToPropertyName(int number)
{
    return parameterAt(number, {"OwnerClass"});
}

void TFindOwnerByClass::DoIt()
{
    TTool::DoIt();
    const ClassInfo *c = GetRegisteredClass(m_ownerClass);
    // An unregistered class name counts like a missing Input: no search is made and this method
    // does not set Output.
    if (Input() && c)
        SetOutput(Input()->FindOwnerClass(*c));
}

PLUVO_DEFINE_CLASS(TFindOwnerByName, TTool, "t_CoreScriptTools")

void TFindOwnerByName::declareProperties(PropertyTable<TFindOwnerByName> &t)
{
    t.add("OwnerName", &Self::OwnerName, &Self::SetOwnerName);
}

QString TFindOwnerByName::NumberToPropertyName(int number)
{
    return parameterAt(number, {"OwnerName"});
}

void TFindOwnerByName::DoIt()
{
    TTool::DoIt();
    if (Input())
        SetOutput(Input()->FindOwnerName(m_ownerName));
}

PLUVO_DEFINE_CLASS(TFindElementByName, TTool, "t_CoreScriptTools")

void TFindElementByName::declareProperties(PropertyTable<TFindElementByName> &t)
{
    t.add("ElementName", &Self::ElementName, &Self::SetElementName);
}

QString TFindElementByName::NumberToPropertyName(int number)
{
    return parameterAt(number, {"ElementName"});
}

void TFindElementByName::DoIt()
{
    TTool::DoIt();
    if (auto *entity = dynamic_cast<TEntity *>(Input()))
        SetOutput(entity->FindElementName(m_elementName));
}

PLUVO_DEFINE_CLASS(TFindElementByClass, TTool, "t_CoreScriptTools")

void TFindElementByClass::declareProperties(PropertyTable<TFindElementByClass> &t)
{
    t.add("ClassOfElement", &Self::ClassOfElement, &Self::SetClassOfElement);
}

QString TFindElementByClass::NumberToPropertyName(int number)
{
    return parameterAt(number, {"ClassOfElement"});
}

void TFindElementByClass::DoIt()
{
    TTool::DoIt();
    auto *entity = dynamic_cast<TEntity *>(Input());
    const ClassInfo *c = GetRegisteredClass(m_classOfElement);
    if (entity && c)
        SetOutput(entity->FindElementClass(*c));
}

PLUVO_DEFINE_CLASS(TFindElementByProperty, TTool, "t_CoreScriptTools")

void TFindElementByProperty::declareProperties(PropertyTable<TFindElementByProperty> &t)
{
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
    t.add("PropertyValue", &Self::PropertyValue, &Self::SetPropertyValue);
}

QString TFindElementByProperty::NumberToPropertyName(int number)
{
    return parameterAt(number, {"PropertyName", "PropertyValue"});
}

void TFindElementByProperty::DoIt()
{
    TTool::DoIt();
    // Cleared before the Input test, so an Input that is no entity yields null and not the result
    // of an earlier run.
    SetOutput(nullptr);
    auto *entity = dynamic_cast<TEntity *>(Input());
    if (!entity)
        return;
    // With both texts given, the property must match the value. Otherwise the one that is filled
    // becomes the single search text: PropertyName "b" with no value searches for "b", and a value
    // "vc" with no name searches for "vc". With both empty the search text is empty.
    if (!m_propertyName.isEmpty() && !m_propertyValue.isEmpty())
        SetOutput(entity->FindElementByProperty(m_propertyName, m_propertyValue));
    else
        SetOutput(
            entity->FindElementByProperty(m_propertyValue.isEmpty() ? m_propertyName : m_propertyValue));
}

void RegisterCoreScriptToolClasses()
{
    // TCreateElement is listed ahead of TCreate, which derives from it. A new tool of this group
    // has to be added to this list for its name to be found in the registry.
    RegisterElementClasses<TCreateElement, TCreate, TCreateTool, TDoIt, TFree, TFreeAll, TAddElement,
                           TFindOwnerByClass, TFindOwnerByName, TFindElementByName, TFindElementByClass,
                           TFindElementByProperty>();
}

} // namespace pluvo
