/*
 * Makes the fixture classes usable from condition texts: their property tables tie a published
 * name to a getter and a setter, and the registration function hands the classes to the element
 * registry after the core classes. Tests call that registration first, then build stands with
 * NewStand.
 */
#include "ConditionFixtures.h"

#include "platform/core/condition/ConditionOperators.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/values/e_TypeElements.h"

namespace pluvo::test {

PLUVO_DEFINE_CLASS(TStandElement, TOwnerElement, "test")

void TStandElement::declareProperties(PropertyTable<TStandElement> &t)
{
    t.add("DR_ZKR", &Self::DR_ZKR, &Self::SetDR_ZKR);
    t.add("VEK", &Self::VEK, &Self::SetVEK);
    t.add("ZAKM", &Self::ZAKM, &Self::SetZAKM);
    t.add("Flag", &Self::Flag, &Self::SetFlag);
    t.add("Letter", &Self::Letter, &Self::SetLetter);
    t.add("Link", &Self::Link, &Self::SetLink);
    t.add("Big", &Self::Big, &Self::SetBig);
    t.add("ODD", &Self::ODD, &Self::SetODD);
}

PLUVO_DEFINE_CLASS_NOPROPS(TStandGroup, TOwnerEntity, "test")

PLUVO_DEFINE_CLASS(TPlainStand, TNameElement, "test")

void TPlainStand::declareProperties(PropertyTable<TPlainStand> &t)
{
    t.add("VEK", &Self::VEK, &Self::SetVEK);
}

// The caller owns the new stand; properties other than these three keep their defaults, such as
// ZAKM 0 and a null link.
TStandElement *NewStand(const QString &name, const QString &drZkr, int vek)
{
    auto *s = new TStandElement;
    s->SetName(name);
    s->SetDR_ZKR(drZkr);
    s->SetVEK(vek);
    return s;
}

void registerConditionTestClasses()
{
    RegisterCoreClasses();
    RegisterElementClasses<TStandElement, TStandGroup, TPlainStand>();
}

} // namespace pluvo::test
