#include "app/shell/map/LayerRoles.h"

#include "app/shell/core/LayerRolesFile.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/EditorTools.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

namespace vorem::shell {

using namespace pluvo;

namespace {

const QString kDataPath = QStringLiteral("ObjectModel.DATA.");

LayerRoleQuestion &question()
{
    static LayerRoleQuestion q;
    return q;
}

// The choices of a window without a project.
QMap<QString, QString> &sessionRoles()
{
    static QMap<QString, QString> roles;
    return roles;
}

// The open project's file; empty without a project.
QString projectFile()
{
    auto *tool = World() ? dynamic_cast<TMainTool *>(World()->MainToolIfAny()) : nullptr;
    return tool && tool->Project() ? tool->ProjectFileName() : QString();
}

TEntity *projectData()
{
    TObjectModel *model = World() ? World()->ObjectModel() : nullptr;
    return model ? dynamic_cast<TEntity *>(model->FindElementName(QStringLiteral("DATA"))) : nullptr;
}

const QString kFindByName = QStringLiteral("FINDELEMENTBYNAME(");

// The steps of a path: its parts between dots, a dot inside the brackets
// of a step ("FINDELEMENTBYNAME(C:/MAPA/POROSTY.BLK ARE)") kept.
QStringList pathSteps(const QString &path)
{
    QStringList steps;
    QString step;
    int depth = 0;
    for (const QChar c : path) {
        if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char('.') && depth == 0) {
            steps << step;
            step.clear();
            continue;
        }
        step += c;
    }
    steps << step;
    return steps;
}

// A layer's path from the world. A name that is no plain word (a layer of
// a layer script is named after its block's path: dots, slashes, blanks)
// is searched by name, a step the tools' command lines read as well.
QString layerPath(const QString &name)
{
    static const QRegularExpression word(QStringLiteral("^\\w+$"), QRegularExpression::UseUnicodePropertiesOption);
    return kDataPath + (word.match(name).hasMatch() ? name : kFindByName + name + QLatin1Char(')'));
}

// The element a path from the world names ("ObjectModel.DATA.Linie",
// "WORLD." in front allowed, a step "FINDELEMENTBYNAME(name)" searches by
// name); none when a step is missing.
TElement *elementAtPath(const QString &path)
{
    TWorld *world = World();
    if (!world || path.isEmpty())
        return nullptr;
    TElement *at = nullptr;
    for (QString step : pathSteps(path)) {
        if (step.startsWith(kFindByName, Qt::CaseInsensitive) && step.endsWith(QLatin1Char(')')))
            step = step.mid(kFindByName.size(), step.size() - kFindByName.size() - 1).trimmed();
        if (!at && step.compare(QLatin1String("WORLD"), Qt::CaseInsensitive) == 0)
            continue;
        if (!at && step.compare(QLatin1String("ObjectModel"), Qt::CaseInsensitive) == 0) {
            at = world->ObjectModel();
            continue;
        }
        auto *entity = dynamic_cast<TEntity *>(at);
        at = entity ? entity->FindElementName(step) : nullptr;
        if (!at)
            return nullptr;
    }
    return at;
}

// How many letters two names share at their start, letter case aside.
int sharedStart(const QString &a, const QString &b)
{
    int n = 0;
    while (n < a.size() && n < b.size() && a[n].toCaseFolded() == b[n].toCaseFolded())
        ++n;
    return n;
}

// "Volba vrstev": one drop-down list of the project's layers per role.
bool askInDialog(const QList<LayerRole> &roles, const QList<QPair<QString, QString>> &layers,
                 QMap<QString, QString> &chosen)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Volba vrstev"));
    auto *layout = new QVBoxLayout(&dialog);
    // Where the choice is kept: beside the project file, or, for a map
    // without a project file (a layer script's), until the program ends.
    const QString rolesFile = LayerRolesFileName(projectFile());
    auto *intro = new QLabel(
        QStringLiteral("Vyberte vrstvy, se kterými nástroj pracuje.\n") +
            (rolesFile.isEmpty() ? QStringLiteral("Mapa nemá soubor projektu: volba platí, dokud program neukončíte.")
                                 : QStringLiteral("Volba se uloží k projektu do souboru %1.")
                                       .arg(QFileInfo(rolesFile).fileName())),
        &dialog);
    intro->setObjectName(QStringLiteral("Intro"));
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    layout->addLayout(form);
    QList<QComboBox *> lists;
    for (const LayerRole &role : roles) {
        auto *list = new QComboBox(&dialog);
        list->setObjectName(QStringLiteral("Vrstva_") + role.role);
        for (const auto &[caption, path] : layers)
            list->addItem(caption, path);
        const QString current = chosen.value(role.role);
        int index = current.isEmpty() ? -1 : list->findData(current);
        if (index < 0 && !role.suggested.isEmpty())
            index = list->findText(role.suggested);
        list->setCurrentIndex(index);
        form->addRow(role.description.isEmpty() ? role.role : role.description, list);
        lists << list;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Storno"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    for (int i = 0; i < roles.size(); ++i)
        if (const QString path = lists[i]->currentData().toString(); !path.isEmpty())
            chosen.insert(roles[i].role, path);
    return true;
}

} // namespace

QList<QPair<QString, QString>> ProjectLayers()
{
    QList<QPair<QString, QString>> layers;
    if (TEntity *data = projectData())
        for (TElement *layer : data->Children())
            if (dynamic_cast<TEntity *>(layer) && !layer->GetName().isEmpty())
                layers.append({layer->GetName(), layerPath(layer->GetName())});
    return layers;
}

QMap<QString, QString> LayerRolePaths()
{
    const QString file = projectFile();
    return file.isEmpty() ? sessionRoles() : ReadLayerRoles(file);
}

QString LayerRolePath(const QString &role)
{
    const QString path = LayerRolePaths().value(role);
    return elementAtPath(path) ? path : QString();
}

bool SetLayerRolePaths(const QMap<QString, QString> &paths)
{
    const QString file = projectFile();
    if (file.isEmpty()) {
        sessionRoles().insert(paths);
        return true;
    }
    QMap<QString, QString> all = ReadLayerRoles(file);
    all.insert(paths);
    QString reason;
    if (WriteLayerRoles(file, all, &reason))
        return true;
    port::showMessage(QStringLiteral("Volbu vrstev nelze uložit: ") + reason);
    return false;
}

void ForgetSessionLayerRoles()
{
    sessionRoles().clear();
}

QStringList RolesOfValue(const QString &value)
{
    QStringList roles;
    if (!value.trimmed().startsWith(QLatin1Char('@')))
        return roles;
    for (const QString &part : value.split(QLatin1Char(',')))
        if (const QString p = part.trimmed(); p.startsWith(QLatin1Char('@')) && p.size() > 1)
            roles << p.mid(1);
    return roles;
}

QString ResolveRoleValue(const QString &value, QStringList *missing)
{
    if (!value.trimmed().startsWith(QLatin1Char('@')))
        return value;
    QStringList paths, notChosen;
    for (const QString &part : value.split(QLatin1Char(','))) {
        const QString p = part.trimmed();
        if (!p.startsWith(QLatin1Char('@'))) {
            if (!p.isEmpty())
                paths << p;
            continue;
        }
        const QString path = LayerRolePath(p.mid(1));
        if (path.isEmpty())
            notChosen << p.mid(1);
        else
            paths << path;
    }
    if (missing)
        *missing = notChosen;
    return notChosen.isEmpty() ? paths.join(QLatin1Char(',')) : QString();
}

QString LikeliestLayer(const QString &suggested, const QList<QPair<QString, QString>> &layers,
                       const QStringList &taken)
{
    if (suggested.isEmpty())
        return QString();
    for (const auto &[caption, path] : layers)
        if (caption.compare(suggested, Qt::CaseInsensitive) == 0)
            return caption;
    // A renamed layer keeps the start of its name ("SkupinyPlochy" became
    // "SkupinyLes"): the longest shared start wins, at least a word's
    // first letters, and of equals the first listed. A layer another role
    // has or is offered ("SkupinyLinie", the lines of the same groups) is
    // not this role's.
    const int atLeast = std::min<int>(4, int(suggested.size()));
    QString best;
    int bestShared = atLeast - 1;
    for (const auto &[caption, path] : layers) {
        const int shared = sharedStart(caption, suggested);
        if (shared > bestShared && !taken.contains(path)) {
            best = caption;
            bestShared = shared;
        }
    }
    return best;
}

bool AskLayerRoles(const QList<LayerRole> &asked)
{
    if (asked.isEmpty())
        return true;
    const QList<QPair<QString, QString>> layers = ProjectLayers();
    if (layers.isEmpty()) {
        port::showMessage(QStringLiteral("Projekt nemá žádné vrstvy, nástroj nemá s čím pracovat."));
        return false;
    }
    QMap<QString, QString> chosen = LayerRolePaths();
    // Each role offered first the layer of its name, else the likeliest
    // one of this project (a layer renamed keeps the start of its name)
    // that no other role has, names or is offered.
    QList<LayerRole> roles = asked;
    QStringList taken = chosen.values();
    for (const QString &name : InstalledRoleLayerNames())
        for (const auto &[caption, path] : layers)
            if (caption.compare(name, Qt::CaseInsensitive) == 0)
                taken << path;
    for (LayerRole &role : roles) {
        role.suggested = LikeliestLayer(role.suggested, layers, taken);
        for (const auto &[caption, path] : layers)
            if (caption == role.suggested)
                taken << path;
    }
    const bool answered = question() ? question()(roles, layers, chosen) : askInDialog(roles, layers, chosen);
    if (!answered)
        return false;
    QMap<QString, QString> kept;
    for (const LayerRole &role : roles) {
        if (!elementAtPath(chosen.value(role.role)))
            return false;
        kept.insert(role.role, chosen.value(role.role));
    }
    return SetLayerRolePaths(kept);
}

void SetLayerRoleQuestion(LayerRoleQuestion q)
{
    question() = std::move(q);
}

} // namespace vorem::shell
