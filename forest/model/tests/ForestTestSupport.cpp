#include "ForestTestSupport.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "platform/core/startup/CoreRegistration.h"

namespace pluvo::test {

void EnsureForestClasses()
{
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
}

TOddeleniMN *CompartmentsNumbered(const std::vector<int> &numbers)
{
    auto *set = new TOddeleniMN;
    for (int n : numbers) {
        auto *compartment = new TOddeleni;
        set->AddElement(compartment);
        compartment->SetODD(n);
    }
    return set;
}

TPorostMN *StandsWithHos(const std::vector<QString> &values)
{
    auto *set = new TPorostMN;
    int i = 0;
    for (const QString &v : values) {
        auto *stand = new TPorost;
        set->AddElement(stand);
        stand->SetPOR(QStringLiteral("p%1").arg(i++));
        stand->FHOS = v;
    }
    return set;
}

QStringList Designations(const TLesniMnozina &set)
{
    QStringList out;
    const int skip = set.PredponaName().size() + 1;
    for (TElement *e : set.Children())
        out << e->GetName().mid(skip);
    return out;
}

} // namespace pluvo::test
