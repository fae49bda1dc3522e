#pragma once

// A pop-up menu at a screen position, for tools that offer a few commands
// where the person clicked. The menu itself is drawn by a shower the
// desktop installs (a widget library); without one nothing is shown, so
// tools and tests below the widgets need none.

#include <QPoint>
#include <QString>

#include <functional>
#include <vector>

namespace pluvo {

struct PopUpMenuItem {
    QString caption;
    // Runs when the item is clicked; an item without one does nothing.
    std::function<void()> onClick;
};

// Shows the items as a menu at the screen position and returns at once;
// the menu belongs to the application and goes when it closes.
using PopUpMenuShower = std::function<void(QPoint screen, const std::vector<PopUpMenuItem> &items)>;

// Installs the shower (none: removes it).
void SetPopUpMenuShower(PopUpMenuShower shower);
// Shows the items through the installed shower; false without one.
bool ShowPopUpMenu(QPoint screen, const std::vector<PopUpMenuItem> &items);

} // namespace pluvo
