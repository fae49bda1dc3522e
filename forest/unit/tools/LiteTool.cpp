// vorem-lite: the SQLite plan store from the command line.
//
//   vorem-lite create SOURCE.s3db [LHC_KOD]   an empty store (and PHS/ beside)
//   vorem-lite codelists CISELNIKY.s3db        an empty code-list database
//   vorem-lite detect FOLDER                   the folder's kind and LHC_KOD
//   vorem-lite dump FOLDER [PROGRAM_FOLDER]    the unit opened and walked:
//                                              ID, VAZBA and designation per row
//
// The program folder holds CiselLITE/ciselniky.s3db; by default the folder
// of this program.

#include "forest/codelists/TypDatLHP.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/text/ProgramPaths.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace pluvo;

namespace {

QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

void dumpRows(const TObecnyLesniPrvek &e, int depth)
{
    out() << QString(depth * 2, QLatin1Char(' ')) << e.classInfo().name << " ID=" << e.RId() << " VAZBA=" << e.Vazba()
          << " " << e.Puvodni_oznaceni() << "\n";
    for (TElement *child : e.Children())
        if (auto *set = dynamic_cast<TLesniMnozina *>(child))
            for (int i = 0; i < set->GetCount(); ++i)
                if (auto *member = dynamic_cast<TObecnyLesniPrvek *>(set->Get(i)))
                    dumpRows(*member, depth + 1);
}

int usage()
{
    QTextStream(stderr) << "Usage: vorem-lite create SOURCE.s3db [LHC_KOD] | codelists FILE.s3db | detect FOLDER | "
                           "dump FOLDER [PROGRAM_FOLDER]\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2)
        return usage();
    const QString command = args[0];
    try {
        if (command == QLatin1String("create")) {
            TFOVR98VCL::createStore(args[1], args.size() > 2 ? args[2].toInt() : 0);
            return 0;
        }
        if (command == QLatin1String("codelists")) {
            TFOVR98VCL::createCodeLists(args[1]);
            return 0;
        }
    } catch (const LiteStoreError &e) {
        QTextStream(stderr) << e.message() << "\n";
        return 1;
    }
    if (command != QLatin1String("detect") && command != QLatin1String("dump"))
        return usage();
    TLesniCelek unit;
    unit.SetProgramovyAdresar(args.size() > 2 ? args[2] : QCoreApplication::applicationDirPath());
    unit.NajdiTypDatLHP(false, args[1], true, true, false, true);
    const TTypDatLHP kind = unit.GetTypDatLHP();
    out() << "kind " << TypDatLHPEnum().names.value(kind) << ", LHC_KOD " << unit.LHC()->FLHC_KOD << "\n";
    if (command == QLatin1String("detect"))
        return kind == NeniLHP ? 1 : 0;
    if (!unit.nactiSE())
        return 1;
    unit.nactiPrvniOddeleni();
    for (;;) {
        if (TOddeleni *odd = unit.AktualniOddeleni())
            dumpRows(*odd, 0);
        if (unit.KonecOddeleni())
            break;
        unit.nactiOddeleni();
    }
    out().flush();
    return 0;
}
