#pragma once

// Layer roles: the installed tool models never name a layer by its path.
// A property model whose value begins with "@" names a role ("@LinieSkupin",
// several comma-separated for lists such as SnapLevels: "@LinieSkupin,
// @Linie"); each project chooses which of its layers plays the role. The
// choices of the open project are kept in its roles file beside the project
// file (LayerRolesFile.h), written whole; a map window without a project
// (a layer script opened with --map) keeps them for the session only.
//
// A role not chosen yet is asked for in the dialog "Volba vrstev" the first
// time a tool that needs it is selected: one drop-down list of the
// project's layers per role, under the role's Czech description.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

namespace pluvo {
class TMainTool;
}

namespace vorem::shell {

// A role as the question shows it: its name (without "@"), its Czech
// description, and the name of the layer to offer first (may be empty);
// what a layer of the role holds: the classes of its objects (or of the
// layer itself, a parcel model) and their geometry kinds ("linie",
// "plochy", "body", "texty", "rastry"), either may be empty.
struct LayerRole {
    QString role;
    QString description;
    QString suggested;
    QStringList classes = {};
    QStringList kinds = {};
};

// The layers of the open project a role may name, as (caption, path from
// the world): the elements of the object model's "DATA".
QList<QPair<QString, QString>> ProjectLayers();

// The path chosen for the role in the open project; empty when none is
// chosen or the chosen layer is not in the project's data now.
QString LayerRolePath(const QString &role);
// Every choice of the open project, by role.
QMap<QString, QString> LayerRolePaths();
// Keeps these choices (beside the others) for the open project: the roles
// file is written anew; false, with one Czech message and the file as it
// was, when it cannot be written.
bool SetLayerRolePaths(const QMap<QString, QString> &paths);
// Forgets the choices kept for the session (a window without a project);
// the tests start from none.
void ForgetSessionLayerRoles();

// The roles a property value names ("@A,@B" → A, B); none for a value
// without "@".
QStringList RolesOfValue(const QString &value);
// The value with each role replaced by its chosen path; `missing` gets the
// roles not chosen (the value is then empty).
QString ResolveRoleValue(const QString &value, QStringList *missing = nullptr);

// The layer (its caption) to offer first for the role among `layers`
// (caption, path): a layer holding objects of the role's classes before
// one holding objects of its geometry kinds, an empty layer only when its
// name is like the role's; and of those the one whose name is most like
// the role's (the name the installed tools suggest, letter case aside,
// then a shared start, then words shared with the suggestion or the
// description: "LiniePorostu" for "Linie hranic porostních skupin").
// A layer holding objects of another kind is never offered, nor one whose
// path is `taken` (another role's), unless it has the suggested name.
// Empty when no layer is like the role.
QString LikeliestLayer(const LayerRole &role, const QList<QPair<QString, QString>> &layers,
                       const QStringList &taken = {});

// Asks for the roles in "Volba vrstev" and keeps the answer; each role is
// offered its likeliest layer first, none another role has chosen, names,
// is offered or holds objects of a class only that role declares (the
// stand groups' areas are never offered for the fellings). True when
// every role was chosen; false when the person cancelled, the project has
// no layers (one Czech message) or the choice could not be kept.
bool AskLayerRoles(const QList<LayerRole> &roles);

// What answers "Volba vrstev" instead of the dialog (tests): given the
// roles and the layers offered, fills `chosen` (role → path) and answers
// true, or false for "Storno". None: the dialog.
using LayerRoleQuestion = std::function<bool(const QList<LayerRole> &roles,
                                             const QList<QPair<QString, QString>> &layers,
                                             QMap<QString, QString> &chosen)>;
void SetLayerRoleQuestion(LayerRoleQuestion question);

} // namespace vorem::shell
