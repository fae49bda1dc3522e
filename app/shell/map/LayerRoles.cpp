#include "app/shell/map/LayerRoles.h"

#include "app/shell/core/LayerRolesFile.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/EditorTools.h"
#include "platform/core/world/e_World.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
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
#include <vector>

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

// A name as names are compared: letter case and accents aside.
QString plainName(const QString &name)
{
    QString plain;
    for (const QChar c : name.normalized(QString::NormalizationForm_D))
        if (!c.isMark())
            plain += c.toCaseFolded();
    return plain;
}

// How many letters two plain names share at their start.
int sharedStart(const QString &a, const QString &b)
{
    int n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

// The words of a name, plain: parted by what is not a letter or a digit and
// where a small letter is followed by a capital ("LiniePorostu", "POROSTY.BLK
// LIN", "Linie hranic porostních skupin").
QStringList nameWords(const QString &name)
{
    QStringList words;
    QString word;
    for (int i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (!c.isLetterOrNumber() || (c.isUpper() && i > 0 && name[i - 1].isLower())) {
            if (!word.isEmpty())
                words << plainName(word);
            word.clear();
        }
        if (c.isLetterOrNumber())
            word += c;
    }
    if (!word.isEmpty())
        words << plainName(word);
    return words;
}

// What a layer or an object holds, by geometry.
enum class Holds { Nothing, Lines, Areas, Points, Texts, Rasters, Other };

Holds holdsOfKindWord(const QString &word)
{
    static const QMap<QString, Holds> words{{QStringLiteral("linie"), Holds::Lines},
                                            {QStringLiteral("plochy"), Holds::Areas},
                                            {QStringLiteral("body"), Holds::Points},
                                            {QStringLiteral("texty"), Holds::Texts},
                                            {QStringLiteral("rastry"), Holds::Rasters}};
    return words.value(word.trimmed().toLower(), Holds::Other);
}

// Whether the element's class or one it comes from has one of the names.
bool ofClassNamed(const TElement *element, const QStringList &names)
{
    for (const ClassInfo *c = element ? &element->classInfo() : nullptr; c; c = c->parent)
        if (names.contains(c->name, Qt::CaseInsensitive))
            return true;
    return false;
}

// The kind of an object: by its geometry (its own, when it is one).
Holds objectHolds(const TElement *object)
{
    const TElement *geometry = object;
    if (auto *o = dynamic_cast<const TGeometryElement *>(object))
        geometry = o->Geometry();
    if (dynamic_cast<const TAreaElement *>(geometry))
        return Holds::Areas;
    if (dynamic_cast<const TPolyLineElement *>(geometry))
        return Holds::Lines;
    if (dynamic_cast<const TTextElement *>(geometry))
        return Holds::Texts;
    if (dynamic_cast<const TPointElement *>(geometry))
        return Holds::Points;
    if (ofClassNamed(object, {QStringLiteral("TRaster")}))
        return Holds::Rasters;
    return Holds::Other;
}

// A layer's first objects, enough to tell what it holds.
std::vector<const TElement *> firstObjects(const TElement *layer)
{
    constexpr std::size_t kObjectsLooked = 64;
    std::vector<const TElement *> objects;
    if (auto *entity = dynamic_cast<const TEntity *>(layer))
        for (const TElement *object : entity->Children()) {
            if (objects.size() == kObjectsLooked)
                break;
            objects.push_back(object);
        }
    return objects;
}

// What a layer holds: by the class of its collection, else by its first
// object of a known kind; nothing for an empty one.
Holds layerHolds(const TElement *layer)
{
    if (dynamic_cast<const TPolyLineCollection *>(layer))
        return Holds::Lines;
    if (dynamic_cast<const TAreaCollection *>(layer))
        return Holds::Areas;
    if (dynamic_cast<const TTextCollection *>(layer))
        return Holds::Texts;
    if (dynamic_cast<const TPointCollection *>(layer))
        return Holds::Points;
    if (ofClassNamed(layer, {QStringLiteral("TRasterCollection")}))
        return Holds::Rasters;
    const std::vector<const TElement *> objects = firstObjects(layer);
    if (objects.empty())
        return Holds::Nothing;
    for (const TElement *object : objects)
        if (const Holds kind = objectHolds(object); kind != Holds::Other)
            return kind;
    return Holds::Other;
}

// Whether the layer, or one of its first objects, is of the classes.
bool layerOfClasses(const TElement *layer, const QStringList &classes)
{
    if (classes.isEmpty() || !layer)
        return false;
    if (ofClassNamed(layer, classes))
        return true;
    const std::vector<const TElement *> objects = firstObjects(layer);
    return std::any_of(objects.begin(), objects.end(),
                       [&classes](const TElement *object) { return ofClassNamed(object, classes); });
}

// How sure it is that the layer plays the role by what it holds: 2 it
// holds objects of the role's classes, 1 of its kinds, 0 nothing tells
// (an empty layer, a role that says nothing of what it holds), -1 it
// holds something else.
int contentLikeness(const LayerRole &role, const TElement *layer)
{
    if (role.classes.isEmpty() && role.kinds.isEmpty())
        return 0;
    if (layerOfClasses(layer, role.classes))
        return 2;
    const Holds holds = layerHolds(layer);
    if (holds == Holds::Nothing)
        return 0;
    for (const QString &kind : role.kinds)
        if (holdsOfKindWord(kind) == holds)
            return 1;
    return -1;
}

// How like the role's the layer's name is: 3 the suggested name, 2 a
// start shared with it (four letters at least, or the whole of a shorter
// suggestion), 1 a word sharing its start (four letters) with a word of
// the suggestion or of the description, 0 nothing; `letters` counts the
// letters shared, to tell equals apart. A layer of a layer script is named
// after its file: its folders do not count.
int nameLikeness(const LayerRole &role, QString caption, int &letters)
{
    letters = 0;
    const int slash = std::max(caption.lastIndexOf(QLatin1Char('/')), caption.lastIndexOf(QLatin1Char('\\')));
    caption = caption.mid(slash + 1);
    const QString name = plainName(caption), suggested = plainName(role.suggested);
    if (!suggested.isEmpty() && name == suggested) {
        letters = int(name.size()) * 4;
        return 3;
    }
    const int start = suggested.isEmpty() ? 0 : sharedStart(name, suggested);
    const QStringList theirs = nameWords(role.suggested) + nameWords(role.description);
    int wordLetters = 0;
    for (const QString &word : nameWords(caption)) {
        int best = 0;
        for (const QString &other : theirs)
            if (const int shared = sharedStart(word, other);
                shared >= 4 || (shared == word.size() && word == other))
                best = std::max(best, shared);
        wordLetters += best;
    }
    const bool startShared = start >= std::min<int>(4, int(suggested.size())) && start > 0;
    letters = (startShared ? start : 0) + wordLetters;
    return startShared ? 2 : wordLetters > 0 ? 1 : 0;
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
    // Enter takes the layers offered.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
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

QString LikeliestLayer(const LayerRole &role, const QList<QPair<QString, QString>> &layers,
                       const QStringList &taken)
{
    QString best;
    int bestScore = 0, bestLetters = 0;
    for (const auto &[caption, path] : layers) {
        const int content = contentLikeness(role, elementAtPath(path));
        int letters = 0;
        const int name = nameLikeness(role, caption, letters);
        // Another kind of objects, another role's layer, or an empty layer
        // whose name says nothing: not this role's.
        if (content < 0 || (taken.contains(path) && name < 3) || (content == 0 && name == 0))
            continue;
        const int score = content + name;
        if (score > bestScore || (score == bestScore && letters > bestLetters)) {
            best = caption;
            bestScore = score;
            bestLetters = letters;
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
    // Each role offered first its likeliest layer of this project
    // (LikeliestLayer) that no other role has, names or is offered.
    QList<LayerRole> roles = asked;
    QStringList taken = chosen.values();
    for (const QString &name : InstalledRoleLayerNames())
        for (const auto &[caption, path] : layers)
            if (caption.compare(name, Qt::CaseInsensitive) == 0)
                taken << path;
    // A class of objects only one installed role declares (the stand
    // groups', the parcel parts') marks the layers holding them as that
    // role's: no other role is offered them.
    const QList<LayerRole> installed = InstalledLayerRoles();
    QMap<QString, int> declared;
    for (const LayerRole &role : installed)
        for (const QString &name : role.classes)
            ++declared[name.toLower()];
    for (LayerRole &role : roles) {
        QStringList notThis = taken;
        for (const LayerRole &other : installed) {
            if (other.role.compare(role.role, Qt::CaseInsensitive) == 0)
                continue;
            QStringList marking;
            for (const QString &name : other.classes)
                if (declared.value(name.toLower()) == 1 && !role.classes.contains(name, Qt::CaseInsensitive))
                    marking << name;
            if (marking.isEmpty())
                continue;
            for (const auto &[caption, path] : layers) {
                const TElement *layer = elementAtPath(path);
                if (layerOfClasses(layer, marking) && !layerOfClasses(layer, role.classes))
                    notThis << path;
            }
        }
        role.suggested = LikeliestLayer(role, layers, notThis);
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
