/*
 * Entry points that do no work. The three loads return a value-initialised KyrTransferResult and
 * leave the caller's unique_ptr as it was. SetShowFDotNaZal() stores nothing and
 * ShowBackupQuestion() does not change its argument. The two yes-or-no functions answer false
 * whatever was called before, so call order has no effect.
 */
#include "forest/xml/transfer/LoadKyrIntoQob.h"

namespace pluvo {

KyrTransferResult LoadKyrIntoQob(TLesniCelek &, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &,
                                 const KyrTransferOutput &, const KyrFillSettings &)
{
    return {};
}

KyrTransferResult LoadKyrIntoQobLite(TLesniCelek &, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &,
                                     const KyrTransferOutput &, const KyrFillSettings &)
{
    return {};
}

KyrTransferResult LoadKyrOrgLevelsIntoQob(TLesniCelek &, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &,
                                          const KyrTransferOutput &, const KyrFillSettings &)
{
    return {};
}

void LoadOrgLevelsForOddeleni(TOddeleni &, const KyrTransferOutput &, const KyrFillSettings &) {}

bool OpenQobSourceForEvlOverlay(TLesniCelek &, const KyrTransferOutput &)
{
    return false;
}

void SetShowFDotNaZal(ShowFDotNaZal) {}
void ShowBackupQuestion(TFDotNaZal &) {}
bool KyrTransferRunning()
{
    return false;
}

} // namespace pluvo
