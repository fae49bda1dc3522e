#include "ConditionFixtures.h"

#include "platform/core/condition/ConditionOperators.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/values/e_TypeElements.h"

namespace pluvo::test {

PLUVO_DEFINE_CLASS(TStandElement, TOwnerElement, "test")

void TStandElement::declareProperties(PropertyTable<TStandElement> &t)
{
    t.add("DR_ZKR", &TStandElement::DR_ZKR, &TStandElement::SetDR_ZKR);
    t.add("VEK", &TStandElement::VEK, &TStandElement::SetVEK);
    t.add("ZAKM", &TStandElement::ZAKM, &TStandElement::SetZAKM);
    t.add("Flag", &TStandElement::Flag, &TStandElement::SetFlag);
    t.add("Letter", &TStandElement::Letter, &TStandElement::SetLetter);
    t.add("Link", &TStandElement::Link, &TStandElement::SetLink);
    t.add("Big", &TStandElement::Big, &TStandElement::SetBig);
    t.add("ODD", &TStandElement::ODD, &TStandElement::SetODD);
}

PLUVO_DEFINE_CLASS_NOPROPS(TStandGroup, TOwnerEntity, "test")

PLUVO_DEFINE_CLASS(TPlainStand, TNameElement, "test")

void TPlainStand::declareProperties(PropertyTable<TPlainStand> &t)
{
    t.add("VEK", &TPlainStand::VEK, &TPlainStand::SetVEK);
}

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
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterCoreClasses();
    RegisterTypeElementClasses();
    RegisterConditionClasses();
    RegisterElementClass<TStandElement>();
    RegisterElementClass<TStandGroup>();
    RegisterElementClass<TPlainStand>();
}

} // namespace pluvo::test
