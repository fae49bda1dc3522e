#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"

namespace pluvo::test {

const EnumInfo &colourEnum()
{
    static const EnumInfo info{QStringLiteral("TColour"), {"clRed", "clGreen", "clBlue"}};
    return info;
}

PLUVO_DEFINE_CLASS(TTestElement, TOwnerElement, "test")

void TTestElement::declareProperties(PropertyTable<TTestElement> &t)
{
    t.add("Count", &TTestElement::Count, &TTestElement::SetCount);
    t.add("Flag", &TTestElement::Flag, &TTestElement::SetFlag);
    t.add("Ratio", &TTestElement::Ratio, &TTestElement::SetRatio);
    t.add("Label", &TTestElement::Label, &TTestElement::SetLabel);
    t.add("Link", &TTestElement::Link, &TTestElement::SetLink);
    t.add("Tint", &TTestElement::Tint, &TTestElement::SetTint,
          {tkEnumeration, StoredMode::Always, &colourEnum()});
    t.add("Big", &TTestElement::Big, &TTestElement::SetBig);
    t.add("Letter", &TTestElement::Letter, &TTestElement::SetLetter);
    t.add("OnChange", &TTestElement::OnChange, &TTestElement::SetOnChange);
    t.addReadOnly("Computed", &TTestElement::Computed);
    t.add("Optional", &TTestElement::Optional, &TTestElement::SetOptional)
        .storedWhen(&TTestElement::StoreOptional);
    t.add("Wide", &TTestElement::Wide, &TTestElement::SetWide, {tkWString});
}

PLUVO_DEFINE_CLASS(TTestChild, TTestElement, "test")

void TTestChild::declareProperties(PropertyTable<TTestChild> &t)
{
    t.add("Extra", &TTestChild::Extra, &TTestChild::SetExtra);
}

PLUVO_DEFINE_CLASS_NOPROPS(TGenerousEntity, TOwnerEntity, "test")

void registerTestClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterCoreClasses();
    RegisterElementClass<TTestElement>();
    RegisterElementClass<TTestChild>();
    RegisterElementClass<TGenerousEntity>();
}

} // namespace pluvo::test
