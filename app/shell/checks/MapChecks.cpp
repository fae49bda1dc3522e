/*
 * Runs the chosen checks over the layers of a map window and turns their findings into one list of
 * faults to step through, skip or repair. The tools at the end find their window among their
 * owners and work on the TMapCheckSession that lives in it as a child. A run clears the one
 * before, puts its checks under one run entity, groups their error elements into items, draws
 * these and selects the first. Checks, repairs and dialogs let messages run, so the session is
 * held weakly across them and tested before it is touched again.
 */
#include "app/shell/checks/MapChecks.h"

#include "app/shell/MenuBar.h"
#include "app/shell/checks/ErrorListWindow.h"
#include "app/shell/checks/MapChecksDialog.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/core/KnownErrorsFile.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/t_GraphicForm.h"
#include "gis/forest-editing/checks/LineEndJoin.h"
#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "gis/forest-editing/checks/t_AreaExistsCheck.h"
#include "gis/forest-editing/checks/t_AreaOverlayCheck.h"
#include "gis/forest-editing/checks/t_CheckTool.h"
#include "gis/forest-editing/checks/t_Check_QOB_KYR.h"
#include "gis/forest-editing/checks/t_CodePageChecks.h"
#include "gis/forest-editing/checks/t_KindChecks.h"
#include "gis/forest-editing/checks/t_LineApproachChecks.h"
#include "gis/forest-editing/checks/t_LineAreaChecks.h"
#include "gis/forest-editing/checks/t_ParcelDuplicationCheck.h"
#include "gis/forest-editing/checks/t_PulsluPairsCheck.h"
#include "gis/forest-editing/checks/t_RepairSRF.h"
#include "gis/forest-editing/checks/t_SolveErrors.h"
#include "gis/forest-editing/checks/t_SpatialChecks.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/world/ModelChanged.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/world/e_World.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/port/ui/Host.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TMapCheckSession, TOwnerEntity, "MapChecks")

namespace {

// The kinds in the dialog's order; the error code of each is its index + 1.
enum Kind : int {
    // These values index MapCheckKinds() and the on, values and own vectors of a choice, so a new
    // kind needs its row at the same place in that table. kApproaching, for instance, is 5: its
    // errors carry code 6, and kindOfCode(6) gives 5 back.
    kMissing,
    kOverlay,
    kShortSegments,
    kSharpAngles,
    kLostLines,
    kApproaching,
    kKinds,
    kCodePage,
    kHalfLoops,
    kParcelsTwice,
    kDescription,
    kKindCount
};

// The error codes of the lists of a hatched-area repair follow the checks'.
constexpr int kAreaListCode = 100;

const QString kSessionName = QStringLiteral("Kontroly");

// Gives the entity whose children are the map's layers. The world's object model is asked for
// "DATA" first, and the window's own input stands in only when that finds nothing. Null when
// neither is there, which Layers turns into an empty list.
TEntity *dataOf(TGraphicForm *window)
{
    TWorld *world = World();
    TObjectModel *model = world ? world->ObjectModel() : nullptr;
    if (auto *data = model ? ElementAs<TEntity>(model->FindElementName(QStringLiteral("DATA"))) : nullptr)
        return data;
    return window ? ElementAs<TEntity>(window->Input()) : nullptr;
}

// An object that holds a geometry gives that one; any other element counts only if it is a
// geometry itself. The result may be null, and callers have to test it.
TGeometry *geometryOf(TElement *element)
{
    if (auto *object = dynamic_cast<TGeometryElement *>(element))
        return object->Geometry();
    return dynamic_cast<TGeometry *>(element);
}

// How a listed area is named in the error list: by its own name, else (a
// hatched or felling area has none) by its symbol and its area in m².
QString areaListName(TElement *element, TGeometry *geometry)
{
    const QString name = element->GetName().trimmed();
    if (!name.isEmpty())
        return name;
    QStringList parts;
    if (auto *unit = dynamic_cast<Tgis_ForestUnit *>(element))
        parts << QStringLiteral("značka %1").arg(unit->Znacka());
    // The absolute value drops a sign the area may carry. An unnamed unit with symbol 12 and an
    // area of -850.4 reads "značka 12, 850 m²".
    if (auto *area = dynamic_cast<TAreaElement *>(geometry))
        parts << QStringLiteral("%1 m²").arg(QLocale(QLocale::Czech).toString(std::abs(area->GetArea()), 'f', 0));
    return parts.join(QStringLiteral(", "));
}

// Whether one of the layer's first objects has a geometry the test takes.
template <typename Test> bool layerHolds(TEntity *layer, Test &&test)
{
    // No more than the first 50 objects are looked at, which bounds the cost on a large layer. A
    // fitting object at index 50 or later does not count.
    const int count = std::min(layer->GetCount(), 50);
    for (int i = 0; i < count; ++i)
        if (TGeometry *geometry = geometryOf(layer->Get(i)); geometry && test(geometry))
            return true;
    return false;
}

bool isLine(TGeometry *g)
{
    return dynamic_cast<TPolyLineElement *>(g) != nullptr;
}

bool isArea(TGeometry *g)
{
    return dynamic_cast<TAreaElement *>(g) || dynamic_cast<TPolyLineAreaElement *>(g);
}

TEntity *firstLayer(const std::vector<TEntity *> &layers, bool (*test)(TGeometry *))
{
    for (TEntity *layer : layers)
        if (layerHolds(layer, test))
            return layer;
    return nullptr;
}

// The layer a check of its own layer reads by default: the first layer
// whose first objects are of its kind.
TEntity *ownLayerByDefault(int kind, const std::vector<TEntity *> &layers)
{
    // Tests the element itself where layerHolds tests its geometry: texts, points and parcel parts
    // are told apart by the class of the element.
    const auto firstHolding = [&layers](auto &&test) -> TEntity * {
        for (TEntity *layer : layers) {
            const int count = std::min(layer->GetCount(), 50);
            for (int i = 0; i < count; ++i)
                if (test(layer->Get(i)))
                    return layer;
        }
        return nullptr;
    };
    switch (kind) {
    case kCodePage:
        return firstHolding([](TElement *e) { return dynamic_cast<TTopolTextElement *>(e) != nullptr; });
    case kHalfLoops:
        return firstHolding([](TElement *e) { return dynamic_cast<TTopolPointElement *>(e) != nullptr; });
    case kParcelsTwice:
        return firstHolding([](TElement *e) { return dynamic_cast<Tgis_ParcelaCast *>(e) != nullptr; });
    case kDescription:
        // Here the layer itself is what is looked for, a forest model standing among the layers,
        // so its contents are not examined.
        for (TEntity *layer : layers)
            if (dynamic_cast<Tgis_ForestModel *>(layer))
                return layer;
        return nullptr;
    default:
        return nullptr;
    }
}

// Null both when the choice has no entry for the kind and when the entry holds no layer; Run
// reports either case in the same words.
TEntity *ownLayerOf(const MapCheckChoice &choice, int kind)
{
    return size_t(kind) < choice.own.size() ? choice.own[size_t(kind)].get() : nullptr;
}

// Makes the check without an owner; Run puts it into the run entity, directly or inside the tool
// that goes through a layer. The kinds named in checksEachElement get no layer here, since that
// tool's input supplies it. Null for kDescription, whose check runDescriptionCheck makes itself.
TCheckTool *makeCheck(int kind, const MapCheckChoice &choice, double value)
{
    TEntity *lines = choice.lines.get();
    TEntity *areas = choice.areas.get();
    switch (kind) {
    case kMissing: {
        auto *check = new TCHeckAreaExists;
        check->SetLines(lines);
        check->SetAreas(areas);
        return check;
    }
    case kOverlay: {
        auto *check = new TCheck_ARE_Overlay;
        check->SetAreas(areas);
        return check;
    }
    case kShortSegments: {
        auto *check = new TCheckPolyDistance;
        check->SetMinValue(value);
        // The upper bound is far beyond the length of any real segment, so only the smallest
        // length from the dialog decides.
        check->SetMaxValue(1e12);
        return check;
    }
    case kSharpAngles: {
        // The dialog asks for degrees; the check measures radians, a
        // straight continuation being pi.
        auto *check = new TCheckPolyAngle;
        // The default of 5° becomes 5 * pi / 180 = 0.0873. The upper bound of 4.0 lies above pi,
        // so even a straight continuation stays within it.
        check->SetMinValue(value * std::numbers::pi / 180.0);
        check->SetMaxValue(4.0);
        return check;
    }
    case kLostLines: {
        auto *check = new TCheck_ARE_LIN_LostLines;
        check->SetLines(lines);
        check->SetAreas(areas);
        return check;
    }
    case kApproaching: {
        auto *check = new TCheck_LIN_Approaching;
        check->SetLines(lines);
        check->SetTolerance(value);
        return check;
    }
    case kKinds: {
        auto *check = new TCheck_Druhy;
        check->SetLayer(lines);
        if (TTopolDruhy *kinds = FindTopolDruhy())
            check->SetDruhy(kinds->L());
        return check;
    }
    case kCodePage: {
        auto *check = new TCheckTextCodePage;
        // Values travel through the choice as doubles. Rounding, not cutting, makes 1249.9999 the
        // code page 1250.
        check->SetCodePage(int(std::lround(value)));
        return check;
    }
    case kHalfLoops: {
        // The two places a pair ties are the same stand group of the map's
        // forest model.
        auto *check = new TCheck_PULSLU_Pairs;
        check->SetComment(MapCheckKinds()[kHalfLoops].caption);
        check->SetPoints(ownLayerOf(choice, kind));
        check->SetPulsluGroup(int(std::lround(value)));
        check->SetCheckForest(true);
        return check;
    }
    case kParcelsTwice: {
        auto *check = new TCHeckPARDuplication;
        check->SetARE_PAR(ownLayerOf(choice, kind));
        return check;
    }
    default:
        return nullptr;
    }
}

// Checks of one element at a time run over a layer: the line layer, or the
// check's own.
bool checksEachElement(int kind)
{
    // A kind listed here is wrapped by Run in TCheckAndCreateErrorElements. Adding one means that
    // layerCheckedElementByElement must also give the right layer for it and that makeCheck need
    // not.
    return kind == kShortSegments || kind == kSharpAngles || kind == kCodePage;
}

TEntity *layerCheckedElementByElement(const MapCheckChoice &choice, int kind)
{
    return kind == kCodePage ? ownLayerOf(choice, kind) : choice.lines.get();
}

int kindOfCode(int code)
{
    // The inverse of the kind + 1 that Run sets. Valid codes are 1 to 11; zero, negative and
    // higher codes give -1, which callers read as not being one of the dialog's checks.
    return code >= 1 && code <= kKindCount ? code - 1 : -1;
}

// The unit of what a check measures and the factor from its value to it.
std::pair<QString, double> measuredUnit(int kind)
{
    // An empty unit does more than leave out the text: it tells ShownErrorText that the check
    // measures nothing, so that a leading number is not taken for a measured value.
    switch (kind) {
    case kShortSegments:
    case kApproaching:
        return {QStringLiteral("m"), 1};
    case kSharpAngles:
        return {QStringLiteral("°"), 180 / std::numbers::pi};
    default:
        return {QString(), 1};
    }
}

// The code and the measured distance of an error of two close places
// ("BB 4.32…"), as the check wrote it: "BB" and "BL" lie at a vertex of
// the error's line, "LB" at the foot on the error's line of another
// line's vertex.
std::pair<QString, double> closePlacesAsWritten(const QString &name)
{
    // "BB 4.32" gives "BB" and 4.32. A second word that is no number gives distance 0. Any other
    // text, such as one beginning with "LL", gives an empty code, and such errors are then
    // compared by their whole name.
    static const QRegularExpression code(QStringLiteral("^(BB|BL|LB)\\s+(\\S+)"));
    const QRegularExpressionMatch m = code.match(name.trimmed());
    if (!m.hasMatch())
        return {QString(), 0};
    return {m.captured(1), m.captured(2).toDouble()};
}

// What the fault grouping compares of an error, read once.
struct FaultPlace {
    QString name;
    // The code as written, and as seen from either side ("LB" is "BL").
    QString written, code;
    // Stays 0 for an error without a code; samePlaces then compares names and does not use it.
    double distance = 0;
    double x = 0, y = 0;
    // Not owned, and compared by address only: the same pointer means the same line.
    const TGeometry *geometry = nullptr;
};

FaultPlace placeOf(const TErrorGeometryElement &error)
{
    FaultPlace place;
    place.name = error.GetName().trimmed();
    std::tie(place.written, place.distance) = closePlacesAsWritten(place.name);
    // A vertex 0.25 from another line's segment is "BL 0.25" seen from its own line and "LB 0.25"
    // seen from the other. One common code lets samePlaces match the two, while the written code
    // still tells the vertex from the foot.
    place.code = place.written == QStringLiteral("LB") ? QStringLiteral("BL") : place.written;
    place.x = error.ErrX();
    place.y = error.ErrY();
    place.geometry = error.Geometry();
    return place;
}

bool samePlaces(const FaultPlace &a, const FaultPlace &b)
{
    // Two line ends 0.30 apart give "BB 0.30" at (10, 0) and "BB 0.30" at (10.3, 0). Code and
    // distance agree, and the places lie 0.30 apart, no farther than the distance itself, so they
    // are one fault. The 1e-6 takes up rounding.
    const double apart = std::hypot(a.x - b.x, a.y - b.y);
    // Two close places: the same code and distance, found at either place.
    if (!a.code.isEmpty() || !b.code.isEmpty())
        return a.code == b.code && std::abs(a.distance - b.distance) <= 1e-6 && apart <= a.distance + 1e-6;
    // Without a code both the text and the place have to agree, the place to a millimetre.
    return a.name == b.name && apart <= 1e-3;
}

// Whether two errors of close places lie at one vertex of one line: that
// vertex near another line's vertex and near its segment is one fault.
bool atOneVertex(const FaultPlace &a, const FaultPlace &b)
{
    const auto atVertex = [](const QString &code) { return code == QStringLiteral("BB") || code == QStringLiteral("BL"); };
    // Coordinates are compared exactly, since both errors stand at a vertex of the same line; a
    // tolerance would merge two vertices lying close together. The distances may differ, as the
    // vertex can be 0.40 from another vertex and 0.25 from its segment.
    return atVertex(a.written) && atVertex(b.written) && a.geometry && a.geometry == b.geometry && a.x == b.x &&
           a.y == b.y;
}

} // namespace

const std::vector<MapCheckKind> &MapCheckKinds()
{
    // Built once and handed out by reference, so references to the rows stay valid. The first text
    // of a row goes into the keys of the known errors kept with a project: changing it makes the
    // keys kept earlier match no more, while the caption after it may be reworded freely.
    static const std::vector<MapCheckKind> kinds = {
        {QStringLiteral("ChybejiciPlochy"), QStringLiteral("Chybějící plochy (linie uzavírají plochu bez objektu)"),
         QString(), 0, true, true, true},
        {QStringLiteral("PrekryvyPloch"), QStringLiteral("Překryvy ploch"), QString(), 0, false, true, true},
        {QStringLiteral("KratkeUseky"), QStringLiteral("Krátké úseky linií"), QStringLiteral("nejmenší délka (m):"),
         0.5, true, false, true},
        {QStringLiteral("OstreUhly"), QStringLiteral("Ostré úhly ve vrcholech linií"),
         QStringLiteral("nejmenší úhel (°):"), 5, true, false, false},
        {QStringLiteral("HraniceMimoLinie"), QStringLiteral("Hranice ploch, které nejsou ve vrstvě linií"), QString(),
         0, true, true, false},
        {QStringLiteral("PriblizeniLinii"), QStringLiteral("Linie blízko sebe bez spojení"),
         QStringLiteral("tolerance (m):"), 0.5, true, false, false},
        {QStringLiteral("DruhyBarvyZnacky"), QStringLiteral("Druh, barva a značka linií podle druhů TopoLu"), QString(),
         0, true, false, false},
        {QStringLiteral("KodoveStrankyTextu"), QStringLiteral("Kódová stránka textů"),
         QStringLiteral("kódová stránka (0, 1, 852, 1250):"), 1250, false, false, false, QStringLiteral("vrstva textů:"),
         0, 1250},
        {QStringLiteral("DvojicePulsmycek"), QStringLiteral("Dvojice půlsmyček (pořadí, natočení, stejná skupina)"),
         QStringLiteral("druh bodů půlsmyček:"), 0, false, false, false, QStringLiteral("vrstva bodů:"), 0, 32767},
        {QStringLiteral("DuplicitaParcel"), QStringLiteral("Parcely zapsané dvakrát (části v různých skupinách)"),
         QString(), 0, false, false, false, QStringLiteral("vrstva částí parcel:")},
        {QStringLiteral("PopisProtiMape"), QStringLiteral("Popisná data LHP proti mapě (vrstva ploch je DET)"),
         QStringLiteral("tolerance výměr (ha):"), 0.01, false, true, false, QStringLiteral("model LHC:"), 4, 1000,
         true},
    };
    return kinds;
}

// The open project's file; empty without a project (the known errors then
// stay with the window's session only).
QString knownErrorsProject()
{
    auto *tool = World() ? dynamic_cast<TMainTool *>(World()->MainToolIfAny()) : nullptr;
    return tool && tool->Project() ? tool->ProjectFileName() : QString();
}

// Goes through the numbers of the text from left to right, copies what lies between them and
// rewrites each number by what stands before it. Only the shown text changes: KnownErrorKey and
// the fault grouping read the element's own name.
QString ShownErrorText(const QString &text, const QString &unit, double factor)
{
    static const QRegularExpression number(QStringLiteral("-?\\d+(?:\\.\\d+)?(?:[eE][-+]?\\d+)?"));
    // A number is the measured value only if nothing, "Hodnota:" or a place code stands before it.
    // The whole text in front is matched, so a number later in the text cannot pass for one.
    static const QRegularExpression measured(QStringLiteral("^(?:|Hodnota:\\s*|(?:BB|BL|LB)\\s+)$"));
    static const QRegularExpression area(QStringLiteral("Are:\\s*$"));
    QString shown;
    qsizetype from = 0;
    bool first = true;
    for (auto it = number.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        shown += text.mid(from, m.capturedStart() - from);
        const QString digits = m.captured();
        // A check that measures nothing has no value (a bare number there
        // is a designation, "9A1").
        const bool value = !unit.isEmpty() && first && measured.match(text.left(m.capturedStart())).hasMatch();
        first = false;
        if (value) {
            // With the unit "m" and factor 1, "BB 0.31847" becomes "BB 0.32 m". An angle is stored
            // in radians: 0.0698 times 180 / pi is shown as "4.00°", its sign set without a space.
            shown += QString::number(digits.toDouble() * factor, 'f', 2);
            if (!unit.isEmpty())
                shown += (unit == QStringLiteral("°") ? QString() : QStringLiteral(" ")) + unit;
        } else if (digits.contains(QLatin1Char('.')) || digits.contains(QLatin1Char('e')) ||
                   digits.contains(QLatin1Char('E'))) {
            // A decimal number that is not the measured value is only shortened to two places.
            // Whole numbers are copied as they stand, so that a designation or a count does not
            // gain decimals.
            shown += QString::number(digits.toDouble(), 'f', 2);
        } else {
            shown += digits;
        }
        // "Are: 12.3456" is shown as "Are: 12.35 m²", whatever unit the check itself measures in.
        if (!value && area.match(text.left(m.capturedStart())).hasMatch())
            shown += QStringLiteral(" m²");
        from = m.capturedEnd();
    }
    return shown + text.mid(from);
}

QString MapErrorItem::Text() const
{
    // The element is held weakly: once it has gone, the line says so in place of its text. An
    // error with an empty name shows the check alone, without a colon after it.
    TErrorGeometryElement *error = element.get();
    const QString name =
        error ? ShownErrorText(error->GetName().trimmed(), unit, factor) : QStringLiteral("(opravena)");
    return (skipped ? QStringLiteral("SKIP-") : QString()) + check + (name.isEmpty() ? QString() : QStringLiteral(": ") + name);
}

// Applies the rule for one pair only. Errors at one vertex with different distances, or linked
// through a third error, can share a group in FaultGroups while this gives false.
bool SameFault(const TErrorGeometryElement &a, const TErrorGeometryElement &b)
{
    return samePlaces(placeOf(a), placeOf(b));
}

// Returns groups of indexes into the errors given. Each index stands in exactly one group, and the
// groups follow the order in which their first errors came, so the list does not depend on the
// sorting below. No errors give no groups.
std::vector<std::vector<size_t>> FaultGroups(const std::vector<TErrorGeometryElement *> &errors)
{
    std::vector<FaultPlace> places;
    places.reserve(errors.size());
    // Starts at the tolerance samePlaces allows errors without a code and grows to the longest
    // distance read, so that no pair that could be linked is passed over.
    double reach = 1e-3;
    for (const TErrorGeometryElement *error : errors) {
        places.push_back(placeOf(*error));
        reach = std::max(reach, places.back().distance + 1e-6);
    }
    // Errors linked by either rule are one fault, however long the chain.
    // Linked errors lie no farther apart than the longest distance
    // measured: only those are compared, in the order of their places.
    std::vector<size_t> root(errors.size());
    for (size_t i = 0; i < root.size(); ++i)
        root[i] = i;
    const auto find = [&root](size_t i) {
        // Follows the links to the root of the group and shortens the path on the way by pointing
        // each visited entry at its grandparent.
        while (root[i] != i)
            i = root[i] = root[root[i]];
        return i;
    };
    std::vector<size_t> byX(errors.size());
    for (size_t i = 0; i < byX.size(); ++i)
        byX[i] = i;
    std::sort(byX.begin(), byX.end(), [&places](size_t a, size_t b) { return places[a].x < places[b].x; });
    // In the order of x the inner loop may stop at the first error beyond reach, as the later ones
    // lie farther still. With a reach of 0.5 and x at 10.0, 10.3 and 11.0, only the first two are
    // compared.
    for (size_t m = 0; m < byX.size(); ++m)
        for (size_t n = m + 1; n < byX.size() && places[byX[n]].x - places[byX[m]].x <= reach; ++n) {
            const size_t i = std::min(byX[m], byX[n]), j = std::max(byX[m], byX[n]);
            if (std::abs(places[i].y - places[j].y) <= reach && find(i) != find(j) &&
                (samePlaces(places[i], places[j]) || atOneVertex(places[i], places[j])))
                root[find(j)] = find(i);
        }
    std::vector<std::vector<size_t>> groups;
    // Indexed by the root of a group; -1 means that no error of that group has been met yet.
    std::vector<int> groupOf(errors.size(), -1);
    for (size_t i = 0; i < errors.size(); ++i) {
        int &group = groupOf[find(i)];
        if (group < 0) {
            group = int(groups.size());
            groups.emplace_back();
        }
        groups[size_t(group)].push_back(i);
    }
    // The error shown first: the nearest approach, found at the vertex
    // that comes close rather than at the foot on the other line.
    for (std::vector<size_t> &group : groups)
        std::stable_sort(group.begin(), group.end(), [&places](size_t a, size_t b) {
            // Take "BB 0.40" and "BL 0.25" at one vertex and "LB 0.25" from the other line. All
            // three are linked, and the order becomes BL 0.25, LB 0.25, BB 0.40: the first is
            // shown, the others become its twins.
            if (places[a].distance != places[b].distance)
                return places[a].distance < places[b].distance;
            return places[a].written != QStringLiteral("LB") && places[b].written == QStringLiteral("LB");
        });
    return groups;
}

// Takes a bare name or a dotted path, of which only the last part counts: "DATA.Linie" looks for
// "Linie", in any case of letters. The first match wins; an empty name or a path ending in a dot
// gives null.
TEntity *LayerNamed(const std::vector<TEntity *> &layers, const QString &pathOrName)
{
    const QString name = pathOrName.section(QLatin1Char('.'), -1).trimmed();
    if (name.isEmpty())
        return nullptr;
    for (TEntity *layer : layers)
        if (layer->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return layer;
    return nullptr;
}

// ----------------------------------------------------------- TMapCheckSession

TMapCheckSession::~TMapCheckSession() = default;

TMapCheckSession *TMapCheckSession::Of(TGraphicForm *window, bool create)
{
    if (!window)
        return nullptr;
    // A session is found by its class among the window's children, not by its name. As long as
    // sessions are made only here, a window has at most one.
    for (TElement *child : window->Children())
        if (auto *session = dynamic_cast<TMapCheckSession *>(child))
            return session;
    if (!create)
        return nullptr;
    auto *session = new TMapCheckSession;
    session->SetName(kSessionName);
    session->m_window = window;
    // From here the window owns the session, while the session points back to it only weakly.
    window->AddElement(session);
    return session;
}

TGraphicForm *TMapCheckSession::Window() const
{
    return m_window.get();
}

void TMapCheckSession::beforeFree()
{
    // The session goes with its window: the window's envelope lets go of
    // the drawn errors itself.
    m_listChanged = {};
    // Deleted later, not at once: the session may be freed while a button handler of this very
    // list is still running a repair further up the stack.
    if (QWidget *list = m_listWindow.data())
        list->deleteLater();
    TOwnerEntity::beforeFree();
}

std::vector<TEntity *> TMapCheckSession::Layers() const
{
    std::vector<TEntity *> layers;
    TEntity *data = dataOf(Window());
    if (!data)
        return layers;
    // Objects lying directly in the data may be entities too; a child that is a geometry element
    // is therefore no layer.
    for (TElement *child : data->Children())
        if (auto *layer = dynamic_cast<TEntity *>(child); layer && !dynamic_cast<TGeometryElement *>(child))
            layers.push_back(layer);
    return layers;
}

MapCheckChoice TMapCheckSession::StartChoice(const QString &linesLayer, const QString &areasLayer) const
{
    // Once a run has been made, its choice wins over the names given, as long as its line or its
    // area layer still exists. The names only serve a session without such a choice.
    if (m_choice.lines || m_choice.areas)
        return m_choice;
    const std::vector<TEntity *> layers = Layers();
    MapCheckChoice choice;
    TEntity *lines = LayerNamed(layers, linesLayer);
    TEntity *areas = LayerNamed(layers, areasLayer);
    choice.lines = lines ? lines : firstLayer(layers, isLine);
    choice.areas = areas ? areas : firstLayer(layers, isArea);
    // Each of the three vectors gets one entry for each kind, null layers included, so that a kind
    // can be used as the index into all of them.
    for (int kind = 0; kind < int(MapCheckKinds().size()); ++kind) {
        choice.on.push_back(MapCheckKinds()[size_t(kind)].on);
        choice.values.push_back(MapCheckKinds()[size_t(kind)].value);
        choice.own.emplace_back(ownLayerByDefault(kind, layers));
    }
    return choice;
}

TErrorElementCollection *TMapCheckSession::KnownErrors()
{
    return m_known.getOrCreate(*this, QStringLiteral("Známé chyby"));
}

TEntity *TMapCheckSession::runEntity()
{
    // Made on the first use after clearRun. It holds the checks and the lists of the run, so
    // replacing it drops them together.
    return m_run.getOrCreate(*this, QStringLiteral("Běh"));
}

void TMapCheckSession::clearRun()
{
    // The drawn errors leave the window's picture first, then the checks
    // go with their error elements; the known errors stay with the session.
    if (TRectEntity *drawn = m_drawn.get()) {
        if (TGraphicForm *window = Window())
            if (TRectEntity *envelope = window->Envelope(); envelope && envelope->IndexOf(drawn) >= 0)
                envelope->RemoveElement(drawn);
        // Emptied from the end, and before the entity itself is dropped, because the errors in it
        // belong to the checks and are only shown here.
        while (drawn->GetCount() > 0)
            drawn->RemoveElementIndex(drawn->GetCount() - 1);
        m_drawn.replace(*this, nullptr);
    }
    // The items point into the run that goes here, so they and the current index are reset with
    // it.
    m_run.replace(*this, nullptr);
    m_items.clear();
    m_current = -1;
}

int TMapCheckSession::Run(const MapCheckChoice &choice)
{
    clearRun();
    // Kept beyond the run: Repair takes the line layer and the tolerances from it, and StartChoice
    // offers it the next time.
    m_choice = choice;
    const WeakRef<TMapCheckSession> self(this);
    TEntity *run = runEntity();
    const std::vector<MapCheckKind> &kinds = MapCheckKinds();
    for (int kind = 0; kind < int(kinds.size()); ++kind) {
        // A choice may have shorter vectors than there are kinds: a kind without an entry is off,
        // and one without a value gets the default from the table.
        if (size_t(kind) >= choice.on.size() || !choice.on[size_t(kind)])
            continue;
        const MapCheckKind &about = kinds[size_t(kind)];
        // A check that lacks its layer is reported and passed over; the others still run.
        if ((about.lines && !choice.lines) || (about.areas && !choice.areas)) {
            port::showMessage(QStringLiteral("Kontrola „%1“ potřebuje vrstvu %2.")
                                  .arg(about.caption, about.lines && !choice.lines ? QStringLiteral("linií")
                                                                                   : QStringLiteral("ploch")));
            continue;
        }
        // The caption ends in a colon for the dialog. Cutting the last character turns "vrstva
        // textů:" into words that fit the sentence.
        if (!about.layerCaption.isEmpty() && !ownLayerOf(choice, kind)) {
            port::showMessage(QStringLiteral("Kontrola „%1“ potřebuje zvolit %2")
                                  .arg(about.caption, about.layerCaption.chopped(1)) +
                              QLatin1Char('.'));
            continue;
        }
        // This check does not go through makeCheck: its findings come as a tree of groups, which
        // are made into error lists within the run.
        if (kind == kDescription) {
            runDescriptionCheck(choice, size_t(kind) < choice.values.size() ? choice.values[size_t(kind)] : about.value);
            if (!self)
                return 0;
            continue;
        }
        if (kind == kKinds && !FindTopolDruhy()) {
            port::showMessage(QStringLiteral("Kontrola druhů potřebuje druhy TopoLu ze souboru znacky.dbf."));
            continue;
        }
        const double value = size_t(kind) < choice.values.size() ? choice.values[size_t(kind)] : about.value;
        TCheckTool *check = makeCheck(kind, choice, value);
        if (!check)
            continue;
        check->SetName(about.name);
        check->SetErrorCode(kind + 1);
        check->SetCreateErrorElements(true);
        check->SetFullCheck(true);
        // The errors skipped earlier in this session are handed to the check, and collectItems
        // later reads those it met again from its skipped errors.
        check->SetKnownErrors(KnownErrors());
        if (checksEachElement(kind)) {
            // This tool, not the check, becomes the child of the run entity, so collectItems has
            // to look inside it for the check. Input and known errors must be set before DoIt.
            auto *each = new TCheckAndCreateErrorElements;
            each->SetName(about.name);
            each->SetComment(about.caption);
            run->AddElement(each);
            each->AddTool(check);
            each->SetKnownErrors(KnownErrors());
            each->SetInput(layerCheckedElementByElement(choice, kind));
            each->DoIt();
            // The tool hangs under the session's run, so it may be touched after DoIt only while
            // the session still lives.
            if (self)
                each->EndProgress();
        } else {
            run->AddElement(check);
            check->DoIt();
            // The check stays for the list; its progress ends with its run.
            if (self)
                check->EndProgress();
        }
        // The checks let the message loop run: the window, and this session
        // with it, may be gone.
        if (!self)
            return 0;
    }
    // The order counts. The items must exist before the kept errors can be marked, the marks must
    // be set before drawing, which leaves skipped items out, and the list is refilled last so that
    // it takes over the current item.
    collectItems();
    skipKeptKnownErrors();
    showErrors();
    if (!m_items.empty())
        Select(0);
    changed();
    return ErrorCount();
}

QString TMapCheckSession::KnownErrorKey(const MapErrorItem &item)
{
    TErrorGeometryElement *error = item.element.get();
    if (!error)
        return QString();
    // The check by its class (its caption may be worded anew), the error's
    // text and where it lies, to the centimetre: the same failure found by
    // a later session on the data read again gives the same key.
    const int kind = kindOfCode(error->ErrorCode());
    const QString check = kind >= 0 ? MapCheckKinds()[size_t(kind)].name : item.check;
    const auto at = [](double v) { return QString::number(v, 'f', 2); };
    // The parts are the check, the text, the rectangle and the place, for example
    // "PriblizeniLinii|BB 0.30|10.00;0.00;20.00;0.00|10.00;0.00". Only the coordinates are
    // rounded; the text must agree to the last character. Changing this form cuts the link to the
    // keys already kept.
    return QStringList{check,
                       error->GetName().trimmed(),
                       at(error->MinX()) + u';' + at(error->MinY()) + u';' + at(error->MaxX()) + u';' + at(error->MaxY()),
                       at(error->ErrX()) + u';' + at(error->ErrY())}
        .join(u'|');
}

// Marks the faults that an earlier session skipped, by comparing keys. Without a project or
// without kept keys the items stay as the run found them.
void TMapCheckSession::skipKeptKnownErrors()
{
    const QString project = knownErrorsProject();
    if (project.isEmpty())
        return;
    const QStringList kept = vorem::shell::ReadKnownErrors(project);
    if (kept.isEmpty())
        return;
    for (MapErrorItem &item : m_items)
        if (TErrorGeometryElement *error = item.element.get();
            error && !item.skipped && kept.contains(KnownErrorKey(item))) {
            // Added to the session's own known errors as well, so that its next run passes it to
            // the checks.
            KnownErrors()->AddElement(error);
            item.skipped = true;
        }
}

void TMapCheckSession::collectItems()
{
    m_items.clear();
    TEntity *run = m_run.get();
    if (!run)
        return;
    std::vector<TCheckTool *> checks;
    for (TElement *child : run->Children()) {
        // A check stands in the run either directly or inside the tool that goes through a layer.
        // Both kinds are gathered first, so that their errors are read in one way below.
        if (auto *check = dynamic_cast<TCheckTool *>(child))
            checks.push_back(check);
        else if (auto *each = dynamic_cast<TCheckAndCreateErrorElements *>(child))
            for (int t = 0; t < each->ToolCount(); ++t)
                if (auto *inner = dynamic_cast<TCheckTool *>(each->GetTool(t)))
                    checks.push_back(inner);
    }
    const std::vector<MapCheckKind> &kinds = MapCheckKinds();
    for (TCheckTool *check : checks) {
        const int kind = kindOfCode(check->ErrorCode());
        const QString caption = kind >= 0 ? kinds[size_t(kind)].caption : check->GetName();
        const auto [unit, factor] = measuredUnit(kind);
        // One line per fault: a check that meets a fault from both of its
        // places (two ends close to each other, each seen from the other's
        // line), or a vertex near another line both at its vertex and at
        // its segment, lists it once.
        std::vector<TErrorGeometryElement *> found;
        std::vector<bool> skippedOnes;
        // Open errors are read first, then the skipped ones. skippedOnes runs parallel to found
        // and keeps, for each error, which of the two lists it came from.
        for (bool skipped : {false, true})
            if (TErrorElementCollection *errors = skipped ? check->SkippedErrorsIfAny() : check->ErrorsIfAny())
                for (TElement *e : errors->Children())
                    if (auto *error = dynamic_cast<TErrorGeometryElement *>(e)) {
                        found.push_back(error);
                        skippedOnes.push_back(skipped);
                    }
        for (const std::vector<size_t> &group : FaultGroups(found)) {
            // The item starts as skipped and stays so only if all errors of its group are: one
            // open error among them keeps the fault open. The first of the group is shown, the
            // rest are kept as twins for Skip and Repair.
            MapErrorItem item{caption, WeakRef<TErrorGeometryElement>(found[group[0]]), true, unit, factor};
            for (size_t i : group) {
                item.skipped = item.skipped && skippedOnes[i];
                if (i != group[0])
                    item.twins.emplace_back(found[i]);
            }
            m_items.push_back(std::move(item));
        }
    }
    // The lists of a hatched-area repair.
    for (TElement *child : run->Children())
        if (auto *list = dynamic_cast<TErrorElementCollection *>(child))
            for (TElement *e : list->Children())
                if (auto *error = dynamic_cast<TErrorGeometryElement *>(e))
                    m_items.push_back({list->GetName(), WeakRef<TErrorGeometryElement>(error), false});
}

void TMapCheckSession::showErrors()
{
    // The entity for the drawn errors is emptied and filled anew, so this may be called after any
    // change of the items. Twins are not drawn, since they mark the same fault as the error shown.
    TRectEntity *drawn = DrawnErrors();
    while (drawn->GetCount() > 0)
        drawn->RemoveElementIndex(drawn->GetCount() - 1);
    for (const MapErrorItem &item : m_items)
        if (TErrorGeometryElement *error = item.element.get(); error && !item.skipped && error->Geometry())
            drawn->AddAndUpdateRect(error);
    TGraphicForm *window = Window();
    TRectEntity *envelope = window ? window->Envelope() : nullptr;
    // Added only when it is not there yet: a second call must not put the same entity into the
    // envelope twice.
    if (envelope && envelope->IndexOf(drawn) < 0)
        envelope->AddElement(drawn);
    redraw();
}

void TMapCheckSession::redraw()
{
    if (TGraphicForm *window = Window())
        window->PostMsg(tm_BreakAndReview, window, nullptr, false);
}

void TMapCheckSession::changed()
{
    // There is no callback until the list window has been opened for the first time.
    if (m_listChanged)
        m_listChanged();
}

int TMapCheckSession::ErrorCount() const
{
    // Counts faults, not error elements: one with two twins is one. Of five items with two skipped
    // this gives 3, and SkippedCount the other 2.
    return int(std::count_if(m_items.begin(), m_items.end(), [](const MapErrorItem &i) { return !i.skipped; }));
}

int TMapCheckSession::SkippedCount() const
{
    return int(m_items.size()) - ErrorCount();
}

void TMapCheckSession::Select(int index)
{
    if (index < 0 || size_t(index) >= m_items.size())
        return;
    // Set before the tests below, so that the session and the list agree on the current line even
    // when its error has gone and the map cannot be moved.
    m_current = index;
    TErrorGeometryElement *error = m_items[size_t(index)].element.get();
    TGraphicForm *window = Window();
    if (!error || !window || !error->IsValid())
        return;
    // The place of the error in the middle with 20 m around it; an error
    // without a place: its element with room around it (at least 10 m, or
    // a fifth of its size).
    TRectEntity box;
    // A zero in either coordinate is taken to mean that the error has no place of its own.
    if (error->ErrX() != 0 && error->ErrY() != 0) {
        constexpr double around = 20.0;
        box.SetByDoubleRect(
            {error->ErrX() - around, error->ErrY() - around, error->ErrX() + around, error->ErrY() + around});
    } else {
        // An element 60 m wide and 30 m high gets max(10, 12, 6) = 12 m on each side; one of 5 m
        // gets the 10 m.
        const double margin =
            std::max({10.0, (error->MaxX() - error->MinX()) / 5, (error->MaxY() - error->MinY()) / 5});
        box.SetByDoubleRect(
            {error->MinX() - margin, error->MinY() - margin, error->MaxX() + margin, error->MaxY() + margin});
    }
    window->SetElementForProjection(&box);
}

// Gives false and changes nothing for an index outside the list, an item already skipped or an
// error that has gone. This also covers a list without a current row, which passes -1.
bool TMapCheckSession::Skip(int index)
{
    if (index < 0 || size_t(index) >= m_items.size() || m_items[size_t(index)].skipped)
        return false;
    TErrorGeometryElement *error = m_items[size_t(index)].element.get();
    if (!error)
        return false;
    MapErrorItem &item = m_items[size_t(index)];
    item.skipped = true;
    // The fault's twins go with it.
    std::vector<TErrorGeometryElement *> known{error};
    for (const WeakRef<TErrorGeometryElement> &twin : item.twins)
        if (TErrorGeometryElement *other = twin.get())
            known.push_back(other);
    for (TErrorGeometryElement *e : known)
        KnownErrors()->AddElement(e);
    // Kept with the project for the next session's runs.
    if (const QString project = knownErrorsProject(); !project.isEmpty()) {
        // The file is read again and added to, so that the keys already kept there are written
        // back along with the new ones.
        QStringList kept = vorem::shell::ReadKnownErrors(project);
        const int before = int(kept.size());
        // Each twin gets a key of its own, since a later run may show another error of the group
        // first. The copy of the item with the twin put in is only there to compute that key.
        for (TErrorGeometryElement *e : known) {
            MapErrorItem one = item;
            one.element = e;
            if (const QString key = KnownErrorKey(one); !key.isEmpty() && !kept.contains(key))
                kept << key;
        }
        QString reason;
        // Written only if a key was added. When writing fails, the reason is shown, but the fault
        // stays skipped in this session.
        if (kept.size() != before && !vorem::shell::WriteKnownErrors(project, kept, &reason))
            port::showMessage(QStringLiteral("Známá chyba nebyla uložena k projektu: ") + reason);
    }
    // No longer drawn; the list keeps its place.
    for (TErrorGeometryElement *e : known)
        if (TRectEntity *drawn = m_drawn.get(); drawn && drawn->IndexOf(e) >= 0)
            drawn->RemoveElement(e);
    redraw();
    changed();
    return true;
}

namespace {

// What the automatic repair of a line's error does: the repair tool, run
// on the line; an empty text when the line changed.
QString repairLine(TErrorGeometryElement &error, TPolyLineElement &line, TEntity *lines, double tolerance,
                   TEntity &run)
{
    // The number of vertices before the repair is kept because it is what success is measured by
    // below.
    const int before = line.CoordsCount();
    const WeakRef<TPolyLineElement> held(&line);
    // A line without extent is handed to its repair through the error element; the other two
    // repairs get the line itself.
    if (before <= 1 || line.Length() <= 0) {
        auto *repair = new TSolveZeroLine;
        run.AddElement(repair);
        repair->SetKillErrorElements(true);
        repair->SetInput(&error);
        repair->DoIt();
    } else if (before > 2) {
        auto *repair = new TSolveCriticalLinePointDistances;
        run.AddElement(repair);
        repair->SetTolerance(tolerance);
        repair->SetKillErrorElements(true);
        repair->SetInput(&line);
        repair->DoIt();
    } else {
        // A short line of two vertices: its end nodes become one.
        auto *repair = new TSolveShortLine;
        run.AddElement(repair);
        repair->SetLines(lines);
        repair->SetInput(&line);
        repair->DoIt();
    }
    // The line counts as changed when it has gone, has another number of vertices or has shrunk to
    // no length, as a line of two vertices does when its ends become one. A line of five vertices
    // that still has five gives the message.
    if (!held || held->CoordsCount() != before || held->Length() <= 0)
        return QString();
    return QStringLiteral("Linii se nepodařilo opravit automaticky: opravte ji editorem linií.");
}

// The repair of lines close without a join: of the fault's places, the
// line end nearest another line is joined onto it; an empty text when it
// was.
QString joinCloseEnd(const MapErrorItem &item, TEntity *lines, double tolerance)
{
    if (!lines)
        return QStringLiteral("Kontrola neběžela na vrstvě linií.");
    // The error shown and its twins may lie on different lines, so each is tried as the end to be
    // moved.
    std::vector<TErrorGeometryElement *> places{item.element.get()};
    for (const WeakRef<TErrorGeometryElement> &twin : item.twins)
        places.push_back(twin.get());
    TPolyLineElement *best = nullptr;
    int bestEnd = -1;
    double bestDistance = 0;
    QString why;
    for (TErrorGeometryElement *place : places) {
        auto *line = place ? dynamic_cast<TPolyLineElement *>(place->Geometry()) : nullptr;
        if (!line)
            continue;
        if (place->GetName().trimmed().startsWith(QStringLiteral("LL"))) {
            // The reason is kept, but the search goes on: another place of the fault may still
            // have an end that can be joined.
            why = QStringLiteral("Linie se kříží: křížení nelze opravit automaticky, opravte je editorem linií.");
            continue;
        }
        // "BB" and "BL" lie at the vertex that comes close.
        const QString code = closePlacesAsWritten(place->GetName()).first;
        // "LB" marks a foot on a segment, where this line has no vertex to move.
        if (code != QStringLiteral("BB") && code != QStringLiteral("BL"))
            continue;
        int vertex = -1;
        // The error's place is compared exactly with the vertices. If the line was edited since
        // the run and no vertex lies there any more, this place is passed over.
        for (int i = 0; i < line->GetCoordsCount() && vertex < 0; ++i)
            if (line->GetX(i) == place->ErrX() && line->GetY(i) == place->ErrY())
                vertex = i;
        if (vertex < 0)
            continue;
        const LineEndJoin join = NearestJoin(*lines, *line, vertex, tolerance);
        if (!join.why.isEmpty()) {
            // The first reason is kept and is told only if no place at all can be joined.
            if (why.isEmpty())
                why = join.why;
            continue;
        }
        const double distance = std::hypot(join.x - line->GetX(vertex), join.y - line->GetY(vertex));
        // With one end 0.31 and another 0.12 from its join, the second is taken. Nothing is joined
        // until all places have been compared.
        if (!best || distance < bestDistance) {
            best = line;
            bestEnd = vertex;
            bestDistance = distance;
        }
    }
    if (!best)
        return why.isEmpty() ? QStringLiteral("Chybu nelze opravit automaticky: opravte ji editorem linií.") : why;
    // The answer of the join itself is passed on, so the caller sees an empty text only if the
    // join reports no reason against it.
    return JoinLineEnd(*lines, *best, bestEnd, tolerance).why;
}

} // namespace

// Picks the repair by the error's code and returns why it failed, or an empty text. After a
// success the item leaves the list and the next one becomes current. The checks are not run again,
// so the other items stay as the run found them.
QString TMapCheckSession::Repair(int index)
{
    if (index < 0 || size_t(index) >= m_items.size())
        return QStringLiteral("V seznamu není vybrána žádná chyba.");
    const WeakRef<TErrorGeometryElement> error = m_items[size_t(index)].element;
    if (!error)
        return QStringLiteral("Chyba už je opravena.");
    const int kind = kindOfCode(error->ErrorCode());
    TEntity *run = runEntity();
    // The repairs let the messages run: the session may go with its window.
    const WeakRef<TMapCheckSession> self(this);
    QString why;
    if (kind == kShortSegments) {
        auto *line = dynamic_cast<TPolyLineElement *>(error->Geometry());
        // The tolerance the run worked with, not a new one, so that the repair judges the line by
        // the value that reported it.
        const double tolerance = size_t(kShortSegments) < m_choice.values.size()
                                     ? m_choice.values[kShortSegments]
                                     : MapCheckKinds()[kShortSegments].value;
        why = line ? repairLine(*error, *line, m_choice.lines.get(), tolerance, *run)
                   : QStringLiteral("Chyba neleží na linii.");
    } else if (kind == kApproaching) {
        const double tolerance = size_t(kApproaching) < m_choice.values.size() ? m_choice.values[kApproaching]
                                                                                : MapCheckKinds()[kApproaching].value;
        why = joinCloseEnd(m_items[size_t(index)], m_choice.lines.get(), tolerance);
    } else if (kind == kKinds) {
        // The kind of the line's object from its colour and symbol.
        TTopolDruhy *kinds = FindTopolDruhy();
        // The repair takes a collection as its input, so the error is put alone into one.
        auto *one = new TRectEntity;
        run->AddElement(one);
        one->AddElement(error.get());
        auto *repair = new TSolveDruhBarvaZnacka;
        run->AddElement(repair);
        repair->SetDruhy(kinds ? kinds->L() : nullptr);
        repair->SetLayer(m_choice.lines.get());
        repair->SetInput(one);
        repair->DoIt();
        repair->EndProgress();
        // An error element that is still there tells that the repair found no single answer.
        if (error)
            why = QStringLiteral("Druh nelze určit z barvy a značky jednoznačně: zadejte jej v dialogu linie.");
    } else {
        why = QStringLiteral("Chybu „%1“ nelze opravit automaticky: opravte ji editorem.")
                  .arg(m_items[size_t(index)].check);
    }
    // After a failure the item stays in the list. The other two tests cover what the messages may
    // have done meanwhile: the session has gone, or its list has become shorter than the index.
    if (!why.isEmpty() || !self || size_t(index) >= m_items.size())
        return why;
    // The error is repaired: its element goes, wherever it was held, and
    // so do its twins, the same fault met from its other places.
    for (const WeakRef<TErrorGeometryElement> &twin : m_items[size_t(index)].twins)
        if (TErrorGeometryElement *left = twin.get())
            delete left;
    // The repair tools may have freed the element already; the weak reference is then null and
    // there is nothing left to delete.
    if (TErrorGeometryElement *left = error.get())
        delete left;
    m_items.erase(m_items.begin() + index);
    // The repaired line's layer changed: so did the project.
    MarkModelChanged(m_choice.lines.get());
    // The index now names the item that followed. Of three items, repairing the last (index 2)
    // makes min(2, 1) = 1 current, and repairing the first leaves 0.
    m_current = m_items.empty() ? -1 : std::min(index, int(m_items.size()) - 1);
    showErrors();
    changed();
    // Comes after the list was refilled with the new current row; the refill does not move the
    // map, so this does.
    if (m_current >= 0)
        Select(m_current);
    return QString();
}

// Shows lists made outside the checks as if they were a run, in place of the run before. With no
// lists it just clears what was shown.
void TMapCheckSession::ShowAreaLists(const std::vector<std::pair<QString, TEntity *>> &lists)
{
    clearRun();
    addAreaLists(lists, QString());
    collectItems();
    showErrors();
    if (!m_items.empty())
        Select(0);
    changed();
}

void TMapCheckSession::runDescriptionCheck(const MapCheckChoice &choice, double tolerance)
{
    const QString caption = MapCheckKinds()[kDescription].caption;
    if (choice.folder.isEmpty()) {
        port::showMessage(QStringLiteral("Kontrola „%1“ potřebuje složku popisných dat LHP.").arg(caption));
        return;
    }
    auto *check = new TCHeck_QOB_KYR;
    check->SetName(MapCheckKinds()[kDescription].name);
    // Added to the run before it works, so that it is dropped with the run like the other checks.
    runEntity()->AddElement(check);
    const WeakRef<TCHeck_QOB_KYR> held(check);
    check->SetDETLayer(choice.areas.get());
    check->SetForestModel(dynamic_cast<Tgis_ForestModel *>(ownLayerOf(choice, kDescription)));
    check->SetQOBDirectory(choice.folder);
    check->Set_Vymera(true);
    check->Set_Plocha(true);
    check->Set_KVAL_P(true);
    check->Set_Tolerance(tolerance);
    // What has no place on the map is read in the protocol.
    check->SetProtocol(true);
    check->DoIt();
    // The check goes with the session when the window is closed; Run tests the session itself
    // after this returns.
    if (!held)
        return;
    check->EndProgress();
    // Its groups of findings as lists of the run, each finding on the map
    // element it concerns.
    std::vector<std::pair<QString, TEntity *>> lists;
    // Children of the output that are no entities hold no findings and are passed over; without an
    // output the run gets no lists from this check.
    if (auto *tree = dynamic_cast<TEntity *>(check->Output()))
        for (TElement *group : tree->Children())
            if (auto *list = dynamic_cast<TEntity *>(group))
                lists.emplace_back(list->GetName().trimmed(), list);
    addAreaLists(lists, caption + QStringLiteral(": "));
}

void TMapCheckSession::addAreaLists(const std::vector<std::pair<QString, TEntity *>> &lists, const QString &prefix)
{
    TEntity *run = runEntity();
    int code = kAreaListCode;
    for (const auto &[name, list] : lists) {
        auto *errors = new TErrorElementCollection;
        errors->SetName(prefix + name);
        run->AddElement(errors);
        // Counted before the test for null, so that a code depends only on the list's position:
        // the first gets 101, the second 102, even if the first is null. A null list leaves an
        // empty collection, which gives no lines.
        ++code;
        if (!list)
            continue;
        // A new error element is made for each geometry, so the elements of the lists stay where
        // they are.
        const auto addError = [errors, code](TGeometry *geometry, const QString &name) {
            auto *error = new TErrorGeometryElement;
            error->SetName(name);
            error->SetErrorCode(code);
            error->SetGeometry(geometry);
            errors->AddAndUpdateRect(error);
        };
        for (TElement *area : list->Children()) {
            if (TGeometry *geometry = geometryOf(area)) {
                addError(geometry, areaListName(area, geometry));
                continue;
            }
            // A finding that holds what it is about (a parcel with the
            // parts whose areas do not add up): those, under its name.
            auto *holder = dynamic_cast<TEntity *>(area);
            // Only one level is opened. An element that has neither a geometry nor parts with one
            // is left out of the list.
            if (holder && !dynamic_cast<TGeometryElement *>(area))
                for (TElement *held : holder->Children())
                    if (TGeometry *geometry = geometryOf(held))
                        addError(geometry, area->GetName());
        }
    }
}

// --------------------------------------------------------------- the tools

namespace {

// Tells the user itself when the tool stands outside a map window, so callers only have to return
// on null.
TGraphicForm *windowOf(TTool *tool)
{
    TGraphicForm *window = dynamic_cast<TGraphicForm *>(tool->FindClassInOwners(TGraphicForm::staticClass()));
    if (!window)
        port::showMessage(QStringLiteral("Kontroly a opravy mapy se spouštějí z mapového okna."));
    return window;
}

QWidget *dialogParent(TGraphicForm *window)
{
    TGraphic_Form *form = window ? window->GraphicForm() : nullptr;
    return form ? form->ExtendedWindow() : nullptr;
}

} // namespace

PLUVO_DEFINE_CLASS(TMapCheckRun, TTool, "MapChecks")

void TMapCheckRun::declareProperties(PropertyTable<TMapCheckRun> &t)
{
    t.add("LinesLayer", &Self::LinesLayer, &Self::SetLinesLayer);
    t.add("AreasLayer", &Self::AreasLayer, &Self::SetAreasLayer);
}

void TMapCheckRun::DoIt()
{
    const WeakRef<TGraphicForm> window(windowOf(this));
    if (!window)
        return;
    // Held weakly because the dialog and the run both let messages through, and closing the map
    // window takes the session away.
    const WeakRef<TMapCheckSession> session(TMapCheckSession::Of(window.get(), true));
    MapCheckChoice choice;
    {
        // The block ends the dialog before the checks start; only its choice is carried over.
        vorem::shell::MapChecksDialog dialog(session->Layers(), session->StartChoice(m_linesLayer, m_areasLayer),
                                             dialogParent(window.get()));
        if (!vorem::shell::AskModal(dialog) || !session)
            return;
        choice = dialog.Choice();
    }
    session->Run(choice);
    if (session)
        vorem::shell::ErrorListWindow::Show(*session);
}

PLUVO_DEFINE_CLASS_NOPROPS(TMapErrorList, TTool, "MapChecks")

void TMapErrorList::DoIt()
{
    TGraphicForm *window = windowOf(this);
    if (!window)
        return;
    TMapCheckSession *session = TMapCheckSession::Of(window, false);
    // A list window already open is brought forward even when it is empty. Without one, an empty
    // session has nothing to show. The session is only looked up above, so asking for the list
    // does not create one.
    if (!session || (!session->ListWindow() && session->Items().empty())) {
        port::showMessage(QStringLiteral("Seznam chyb je prázdný: spusťte nejdříve kontrolu mapy."));
        return;
    }
    vorem::shell::ErrorListWindow::Show(*session);
}

PLUVO_DEFINE_CLASS_NOPROPS(TMapErrorRepair, TTool, "MapChecks")

void TMapErrorRepair::DoIt()
{
    TGraphicForm *window = windowOf(this);
    if (!window)
        return;
    TMapCheckSession *session = TMapCheckSession::Of(window, false);
    if (!session || session->Current() < 0) {
        port::showMessage(QStringLiteral("V seznamu chyb není vybrána žádná chyba."));
        return;
    }
    // Works on the item last selected, by the list or by a run, so it does not need the list
    // window to be open.
    const QString why = session->Repair(session->Current());
    if (!why.isEmpty())
        port::showMessage(why);
}

PLUVO_DEFINE_CLASS(TMapHatchRepair, TTool, "MapChecks")

void TMapHatchRepair::declareProperties(PropertyTable<TMapHatchRepair> &t)
{
    t.add("HatchLayer", &Self::HatchLayer, &Self::SetHatchLayer);
    t.add("AreasLayer", &Self::AreasLayer, &Self::SetAreasLayer);
}

void TMapHatchRepair::DoIt()
{
    const WeakRef<TGraphicForm> window(windowOf(this));
    if (!window)
        return;
    const WeakRef<TMapCheckSession> session(TMapCheckSession::Of(window.get(), true));
    // These are plain pointers, used only to fill the dialog. What was chosen is taken over
    // weakly, as the layers may change while the dialog is open.
    const std::vector<TEntity *> layers = session->Layers();
    WeakRef<TEntity> hatched;
    WeakRef<TEntity> areas;
    {
        vorem::shell::HatchRepairDialog dialog(layers, LayerNamed(layers, m_hatchLayer),
                                               LayerNamed(layers, m_areasLayer), dialogParent(window.get()));
        if (!vorem::shell::AskModal(dialog) || !session)
            return;
        hatched = dialog.Hatched();
        areas = dialog.Areas();
    }
    TEntity *layer = hatched.get();
    // The first object decides for the whole layer, by its exact class name. An empty layer and
    // one that has gone fail the same test.
    TElement *first = layer && layer->GetCount() > 0 ? layer->Get(0) : nullptr;
    if (!first || !(first->ClassName() == QLatin1String("TSRFPlocha") || first->ClassName() == QLatin1String("TTEZPlocha"))) {
        port::showMessage(QStringLiteral("Vrstva „%1“ nemá šrafované ani těžební plochy.")
                              .arg(layer ? layer->GetName() : QString()));
        return;
    }
    // The lists shown before go with the repair that made them.
    session->ShowAreaLists({});
    // Goes from the end, since freeing an element moves the later ones down by one.
    for (int i = GetCount() - 1; i >= 0; --i)
        if (dynamic_cast<TRepairSRF *>(Get(i)))
            FreeElementIndex(i);
    auto *repair = new TRepairSRF;
    repair->SetName(QStringLiteral("OpravaSrafovanychPloch"));
    // The repair stays a child of this tool after its work, because the lists shown below come
    // from it; the next start frees it.
    AddElement(repair);
    const WeakRef<TRepairSRF> held(repair);
    repair->SetDETLines(areas.get());
    repair->SetInput(layer);
    repair->DoIt();
    // The hatched layer was rebuilt: the project is changed.
    if (hatched)
        MarkModelChanged(hatched.get());
    // Both are needed from here: the repair for its lists and the session to show them. Either may
    // have gone while the repair ran.
    if (!held || !session)
        return;
    repair->EndProgress();
    // The order of the pairs sets the order in the list and the codes: Err1 gets 101, Err3 102,
    // Err2 103 and Err4 104.
    session->ShowAreaLists({{QStringLiteral("Malé plochy"), repair->Err1()},
                            {QStringLiteral("Malé neplochy"), repair->Err3()},
                            {QStringLiteral("Ztracené plochy"), repair->Err2()},
                            {QStringLiteral("Velké neplochy"), repair->Err4()}});
    if (session)
        vorem::shell::ErrorListWindow::Show(*session);
}

} // namespace pluvo
