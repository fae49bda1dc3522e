/*
 * Opens a unit on a folder for a script and publishes it as the tool's Output. DoIt detects the
 * kind of plan data, loads the first compartment, then fills the plan-level code lists. Output and
 * the global MZD flag are set only once all of that is done.
 */
#include "forest/unit/t_CreateLesniCelek.h"

#include "forest/unit/e_LesniCelek.h"

#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/PlanLists.h"

#include "platform/core/tools/PositionalParameters.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

bool RozvinoutMZDPriExportu = false;

PLUVO_DEFINE_CLASS(TCreateLesniCelek, TTool, "t_CreateLesniCelek")

void TCreateLesniCelek::declareProperties(PropertyTable<TCreateLesniCelek> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("RW", &Self::RW, &Self::SetRW);
}

QString TCreateLesniCelek::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"Directory", "RW"});
}

void TCreateLesniCelek::DoIt()
{
    // Cleared first, so a run that finds no plan data leaves no unit from an earlier run in
    // Output.
    SetOutput(nullptr);
    auto *unit = new TLesniCelek;
    TWorld *world = World();
    TEntity *model = world ? world->ObjectModel() : nullptr;
    if (model)
        model->AddElement(unit);
    unit->NajdiTypDatLHP(false, m_directory, false, m_rw, true, true);
    // The unit may already belong to the object model here, so it is freed through the model; the
    // direct delete is only for a run without one.
    if (unit->GetTypDatLHP() == NeniLHP) {
        port::showMessage(QStringLiteral("V adresáři \"\" nejsou data LHP"));
        if (model)
            model->FreeElement(unit);
        else
            delete unit;
        return;
    }
    unit->nactiPrvniOddeleni();
    // The plan-level code lists: the model files of the PHS folder, then the
    // tables of a generation-98 store; the MZD list is refilled by the
    // export from each compartment it writes.
    TCiselPluvo *pluvo = unit->CiselPluvo();
    pluvo->nactiSeZZuku(unit->PHSNazev(), false);
    // Only a qob98 unit has these tables read, on top of the PHS lists loaded just before.
    if (unit->GetTypDatLHP() == qob98)
        if (TOvr98 *ovr = unit->LOvr98())
            NactiCiselPluvo_DB98(*pluvo, *ovr);
    if (TMZDHospSoubMN *mzd = pluvo->MZDHospSoubMN())
        mzd->FreeAll();
    RozvinoutMZDPriExportu = true;
    SetOutput(unit);
}

} // namespace pluvo
