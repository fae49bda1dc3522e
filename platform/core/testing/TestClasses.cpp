/*
 * Defines the core tests' element classes and publishes their properties under the names the
 * object model looks them up by. registerTestClasses enters them after the core classes they build
 * on. makeOwnerCycle forces two entities to own each other.
 */
#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"

namespace pluvo::test {

PLUVO_DEFINE_CLASS(TTestElement, TOwnerElement, "test")

void TTestElement::declareProperties(PropertyTable<TTestElement> &t)
{
    t.add("Count", &Self::Count, &Self::SetCount);
    t.add("Flag", &Self::Flag, &Self::SetFlag);
    t.add("Ratio", &Self::Ratio, &Self::SetRatio);
    t.add("Label", &Self::Label, &Self::SetLabel);
    t.add("Link", &Self::Link, &Self::SetLink);
    t.add("Tint", &Self::Tint, &Self::SetTint);
    t.add("Big", &Self::Big, &Self::SetBig);
    t.add("Letter", &Self::Letter, &Self::SetLetter);
    t.add("OnChange", &Self::OnChange, &Self::SetOnChange);
    t.readOnly("Computed", &Self::Computed);
    // StoreOptional answers false for an empty text, so Optional counts as stored only while it
    // holds something.
    t.add("Optional", &Self::Optional, &Self::SetOptional).storedWhen(&Self::StoreOptional);
    t.add("Wide", &Self::Wide, &Self::SetWide).kind(tkWString);
}

PLUVO_DEFINE_CLASS(TTestChild, TTestElement, "test")

void TTestChild::declareProperties(PropertyTable<TTestChild> &t)
{
    t.add("Extra", &Self::Extra, &Self::SetExtra);
}

PLUVO_DEFINE_CLASS_NOPROPS(TGenerousEntity, TOwnerEntity, "test")

void makeOwnerCycle(TEntity *child, TElement *owner)
{
    // The slot write needs an empty list: what the child holds comes back
    // after the owner.
    const std::vector<TElement *> held = child->Children();
    // The loop runs over a copy, so removals from the child's own list cannot disturb it.
    for (TElement *e : held)
        child->RemoveElement(e);
    child->Put(0, owner);
    // Put fills only the child's slot; the owner's side of the link is written separately here.
    owner->AddOwner(child);
    for (TElement *e : held)
        child->AddElement(e);
}

void registerTestClasses()
{
    RegisterCoreClasses();
    RegisterElementClasses<TTestElement, TTestChild, TGenerousEntity>();
}

} // namespace pluvo::test
