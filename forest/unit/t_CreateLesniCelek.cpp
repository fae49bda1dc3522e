#include "forest/unit/t_CreateLesniCelek.h"

#include "forest/unit/e_LesniCelek.h"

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
    SetOutput(nullptr);
    auto *unit = new TLesniCelek;
    TWorld *world = World();
    TEntity *model = world ? world->ObjectModel() : nullptr;
    if (model)
        model->AddElement(unit);
    unit->NajdiTypDatLHP(false, m_directory, false, m_rw, true, true);
    if (unit->GetTypDatLHP() == NeniLHP) {
        port::showMessage(QStringLiteral("V adresáři \"\" nejsou data LHP"));
        if (model)
            model->FreeElement(unit);
        else
            delete unit;
        return;
    }
    unit->nactiPrvniOddeleni();
    RozvinoutMZDPriExportu = true;
    SetOutput(unit);
}

} // namespace pluvo
