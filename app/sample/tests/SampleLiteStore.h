#pragma once

// The sample plan written into a new SQLite store, for the tests that work
// on an SQLite plan: the store (its PHS folder beside its folder, made by
// the store's own generator), the program's SQLite code lists when the
// program folder has none, the header and every compartment of the plan.

#include "app/sample/SamplePlan.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <exception>
#include <functional>

namespace vorem::sample::test {

// False with the reason when the store cannot be written. `change` may
// change each compartment before it is written.
inline bool WriteSampleLiteStore(const QString &store, const QString &programFolder, QString *reason,
                                 const std::function<void(pluvo::TOddeleni &)> &change = {})
{
    const QString codeLists = QDir(programFolder).absoluteFilePath(QStringLiteral("CiselLITE/ciselniky.s3db"));
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    try {
        if (!QFileInfo::exists(codeLists))
            pluvo::TFOVR98VCL::createCodeLists(codeLists);
        pluvo::TFOVR98VCL::createStore(store, kSampleLhcKod);
        pluvo::TFOVR98VCL module(store, codeLists);
        pluvo::UlozLHC_DBVCL(*BuildSamplePlanHeader(), module);
        for (const auto &odd : BuildSamplePlan()) {
            if (change)
                change(*odd);
            if (!pluvo::UlozOddeleni_DBVCL(*odd, module, pluvo::BezBarvy1))
                return fail(QStringLiteral("Oddělení %1 vzorového plánu nelze zapsat").arg(odd->ODD()));
        }
    } catch (const pluvo::LiteStoreError &e) {
        return fail(QStringLiteral("Vzorový plán nelze zapsat: ") + e.message());
    } catch (const std::exception &e) {
        return fail(QStringLiteral("Vzorový plán nelze zapsat: ") + QString::fromLocal8Bit(e.what()));
    }
    return true;
}

} // namespace vorem::sample::test
