/*
 * Holds one process-wide pointer to the dialogs in use, with a cancelling set as fallback, and
 * runs the entry loop for a unit's number pair.
 */
#include "forest/stores/central/CentralDialogs.h"

#include "forest/stores/central/CentralUnits.h"

#include "platform/port/ui/Host.h"

namespace pluvo::central {

namespace {
CentralDialogs defaultDialogs;
CentralDialogs *installedDialogs = nullptr;
} // namespace

bool CentralDialogs::seznamLHC(TFU_DTB_LES &form, int &row)
{
    return vyberLHC(form.QuLHC(), row);
}

CentralDialogs &centralDialogs()
{
    return installedDialogs ? *installedDialogs : defaultDialogs;
}

void setCentralDialogs(CentralDialogs *dialogs)
{
    installedDialogs = dialogs;
}

// Refused entries stay in the members, so the next round offers them again; an empty one is
// refused too. After a cancel they may still hold unusable text, so read them only when vybrano is
// true.
bool TFVybLHCID::ShowModal()
{
    vybrano = false;
    for (;;) {
        QString kod = ELHC_KOD, id = ELHC_KOD_ID;
        if (!centralDialogs().zadejLHC(kod, id))
            return false;
        ELHC_KOD = kod.trimmed();
        ELHC_KOD_ID = id.trimmed();
        bool ok1 = false, ok2 = false;
        ELHC_KOD.toLongLong(&ok1);
        ELHC_KOD_ID.toLongLong(&ok2);
        if (ok1 && ok2) {
            vybrano = true;
            return true;
        }
        port::showMessage(QStringLiteral("Zadání není v pořádku."));
    }
}

} // namespace pluvo::central
