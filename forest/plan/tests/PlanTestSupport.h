#pragma once

// Shared by the tests of the plan-level code lists: the classes registered.

#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/PlanModule.h"
#include "platform/core/startup/CoreRegistration.h"

#include <ostream>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace pluvo::test {

inline void EnsurePlanClasses()
{
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
    InitPlanModule();
}

} // namespace pluvo::test
