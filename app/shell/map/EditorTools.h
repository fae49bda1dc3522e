#pragma once

// The tools installed beside the program on every map window: the start
// script SysReg.Qex makes the system register's tool model "EDITOR" and
// runs one script per tool group (Nastroje/*.qex), each adding one group
// model (class TExtendedToolGroup, its Czech caption in Alias) with its
// tools. A map window builds from a copy of each group model its tool bar
// (one button per tool, the tool's Comment as the tool tip) and one
// submenu of its menu "Nástroje".
//
// Layers are roles (LayerRoles.h): in the copy each "@role" value becomes
// the layer the project chose. A value whose role is not chosen yet is
// held back (the property model marked LinkOnly, so the tool is made
// without it) until the tool is first selected: then "Volba vrstev" asks
// for the role, and the tool gets the layer. The roles' descriptions are
// the groups' property models "Role.<role>" (Value: the description,
// Alias: the layer offered first) and "Role.<role>.Obsah" (what a layer of
// the role holds: Value the geometry kinds, Alias the classes of its
// objects), by which the question offers each role its likeliest layer.

#include "app/shell/map/LayerRoles.h"

#include <QList>

namespace pluvo {
class TExtendedToolGroup;
class TGraphicForm;
class TTool;
class TToolModel;
} // namespace pluvo

namespace vorem::shell {

// The main tool's installed editor model ("EDITOR"); none without one.
pluvo::TToolModel *InstalledEditorModel();

// Builds the installed tool groups on the window, with its menu
// "Nástroje" and the question for the layers of its tools; a window that
// has them already is left as it is. Returns the groups made.
QList<pluvo::TExtendedToolGroup *> InstallEditorTools(pluvo::TGraphicForm *window);

// The roles the tool (or a tool of it) still waits for, with their
// descriptions from the installed groups.
QList<LayerRole> PendingLayerRoles(pluvo::TTool *tool);
// Every role the installed groups describe, each once, as the first group
// describing it does.
QList<LayerRole> InstalledLayerRoles();
// The layers the installed groups suggest for their roles ("SkupinyLinie",
// "SkupinyPlochy", …), each once.
QStringList InstalledRoleLayerNames();
// Gives the tool and its tools the layers of their roles, asking for the
// roles not chosen yet; false when one stays unchosen (the tool is then
// not to be selected).
bool CompleteLayerRoles(pluvo::TTool *tool);

} // namespace vorem::shell
