#pragma once

// The layers a project chose for the roles its tools name ("@LinieSkupin"
// in a tool model stands for the layer of the stand-group lines): kept in
// a small settings file beside the project file, the project file's name
// with the extension ".ZRV", section "Vrstvy", one line "role=path" (the
// role without its "@", the layer's path from the world, for example
// "ObjectModel.DATA.SkupinyLinie", in double quotes, so that a blank at
// either end of a layer's name is kept; a file without the quotes reads as
// before). The file is replaced whole, through a
// file written beside it and renamed, so it is never half written.

#include <QMap>
#include <QString>

namespace vorem::shell {

// A file kept beside the project file: its name with the extension
// (".ZRV"); empty for an empty name.
QString BesideProjectFile(const QString &projectFile, const QString &extension);
// The roles file of a project file ("Vzor.ZPR" → "Vzor.ZRV"); empty for
// an empty name.
QString LayerRolesFileName(const QString &projectFile);
// The chosen layers of the project file, by role; empty when there is no
// roles file.
QMap<QString, QString> ReadLayerRoles(const QString &projectFile);
// Writes the roles file of the project file anew with these choices.
// False, with the reason and the old file kept, when it cannot be written.
bool WriteLayerRoles(const QString &projectFile, const QMap<QString, QString> &paths, QString *reason = nullptr);

} // namespace vorem::shell
