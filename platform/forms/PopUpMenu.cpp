/*
 * Keeps one shower for the whole program and hands menus to it; with none installed, the items are
 * dropped and the caller gets false.
 */
#include "platform/forms/PopUpMenu.h"

namespace pluvo {

namespace {
PopUpMenuShower &popUpMenuShower()
{
    // Made on first use, so installing it does not depend on the order of static initialisation.
    static PopUpMenuShower shower;
    return shower;
}
} // namespace

void SetPopUpMenuShower(PopUpMenuShower shower)
{
    popUpMenuShower() = std::move(shower);
}

bool ShowPopUpMenu(QPoint screen, const std::vector<PopUpMenuItem> &items)
{
    const PopUpMenuShower &shower = popUpMenuShower();
    if (!shower)
        return false;
    shower(screen, items);
    return true;
}

} // namespace pluvo
