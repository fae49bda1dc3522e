// Writes the sample plan into a new SQLite store, for the tests that run
// vorem on an SQLite plan:
//
//   vorem_sample_lite <store.s3db> <program folder>
//
// The store's folder and the PHS folder beside it are made by the store's
// own generator; the program folder gets the empty SQLite code lists
// (CiselLITE/ciselniky.s3db) when it has none. The sample holds no other
// land, so its first stand gets one small other-land area here, a row the
// tests can then change.

#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"
#include "app/sample/tests/SampleLiteStore.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/startup/CoreRegistration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <exception>
#include <stdexcept>
#include <utility>

using namespace pluvo;

namespace {

// The first stand of the first compartment with other land of 0.05 ha.
void addOtherLand(TOddeleni &odd)
{
    TDilec *dilec = ElementAs<TDilec>(odd.DilecMN()->Get(0));
    TPorost *porost = dilec ? ElementAs<TPorost>(dilec->PorostMN()->Get(0)) : nullptr;
    if (!porost)
        throw std::runtime_error("the sample's first compartment has no stand");
    TJinyPozemekMN *set = porost->JinyPozemekMN();
    set->SetNovyPrvek(QStringLiteral("1"));
    auto *jp = ElementAs<TJinyPozemek>(set->AktualniPrvek());
    gen98::setProp(*jp, "JP", 1);
    gen98::setProp(*jp, "Plocha", 0.05);
    gen98::setProp(*jp, "KU_KOD", 600001);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "použití: vorem_sample_lite <úložiště.s3db> <složka programu>\n";
        return 2;
    }
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
    const QString store = QFileInfo(args[1]).absoluteFilePath();
    bool first = true;
    QString reason;
    try {
        if (!vorem::sample::test::WriteSampleLiteStore(store, args[2], &reason, [&first](TOddeleni &odd) {
                if (std::exchange(first, false))
                    addOtherLand(odd);
            })) {
            err << reason << "\n";
            return 1;
        }
    } catch (const std::exception &e) {
        err << "Vzorový plán nelze zapsat: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
