#pragma once

// Checks of the forest map from the map window: the tool group "Kontroly"
// of the window's bars and of its menu "Nástroje" holds the tools below.
// A run of the checks chosen in the dialog "Kontrola mapy" leaves error
// elements on the map's geometry; the window draws them over the map (the
// error renderer bound by the installation's interpret script) and the
// error list steps through them. An error the person skips goes among the
// known errors of the window, which the next run lists as "SKIP-" instead
// of reporting it again (kept with the project, so later sessions list it
// so too); a repaired error is gone, so the next run lists one fewer.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace pluvo {

class TCheckTool;
class TEntity;
class TErrorElementCollection;
class TErrorGeometryElement;
class TGraphicForm;

// One check the dialog offers: the check's class, the name of its error
// collection, its caption, the parameter it takes (none when the caption is
// empty) and the layers it reads: the line and area layers of the run, or
// a layer of its own chosen beside it; a check of description data reads
// a folder too.
struct MapCheckKind {
    QString name;
    QString caption;
    QString valueCaption;
    double value = 0;
    bool lines = false;
    bool areas = false;
    bool on = false;
    QString layerCaption = {};
    int decimals = 3;
    double maxValue = 1000;
    bool folder = false;
};

// The checks of the dialog, in its order; each check's error code is its
// index + 1.
const std::vector<MapCheckKind> &MapCheckKinds();

// What a run checks: the line and area layers and, per check of
// MapCheckKinds, whether it runs and its parameter.
struct MapCheckChoice {
    WeakRef<TEntity> lines;
    WeakRef<TEntity> areas;
    std::vector<bool> on;
    std::vector<double> values;
    // Per check: its own layer (none for a check without one).
    std::vector<WeakRef<TEntity>> own;
    // The folder of the plan's description data.
    QString folder;
};

// One line of the error list: the check's caption and its error element;
// a skipped one is a known error the run found again.
struct MapErrorItem {
    QString check;
    WeakRef<TErrorGeometryElement> element;
    bool skipped = false;
    // The unit of the value the check measures ("m", "°"), empty for
    // none, and the factor from the check's value to it (radians to
    // degrees).
    QString unit = {};
    double factor = 1;
    // The same fault found again from its other place: listed once, skipped
    // with it.
    std::vector<WeakRef<TErrorGeometryElement>> twins = {};
    // The check's caption and the error: numbers to the centimetre, the
    // measured value with its unit.
    QString Text() const;
};

// An error's own text as the list shows it: each decimal number to two
// decimals; for a check that measures in a unit, the measured value (the
// text's first number when nothing but "Hodnota:" or a code of two close
// places, "BB", "BL", "LB", stands before it) times the factor, with the
// unit. An area written after "Are:" (square metres) gets "m²".
QString ShownErrorText(const QString &text, const QString &unit, double factor = 1);

// Whether two errors of one check are the same fault: two close places
// found from either of them (the same code and distance, no farther apart
// than that distance), or the same text at the same place.
bool SameFault(const TErrorGeometryElement &a, const TErrorGeometryElement &b);

// The errors of one check grouped into faults, each group one line of the
// list: the errors SameFault links, and the errors of a vertex near
// another line met at its vertex ("BB") and at its segment ("BL"), however
// they chain. Each group holds indexes into `errors`, the error the list
// shows first: the nearest approach, at the vertex that comes close rather
// than at the foot on the other line.
std::vector<std::vector<size_t>> FaultGroups(const std::vector<TErrorGeometryElement *> &errors);

// The checks of one map window: the last run's checks with their error
// collections, the known errors, the list of errors and the current one.
// It lives as an element of the window and goes with it.
class TMapCheckSession : public TOwnerEntity {
    PLUVO_CLASS(TMapCheckSession, TOwnerEntity)
public:
    ~TMapCheckSession() override;

    // The session of the window, made on first use when asked to.
    static TMapCheckSession *Of(TGraphicForm *window, bool create);
    TGraphicForm *Window() const;

    // The layers of the window's map data, as the dialogs list them.
    std::vector<TEntity *> Layers() const;
    // The choice the dialog starts with: the last run's, else the kinds'
    // defaults on the layers named (a path or a layer name; none, or one
    // the map lacks, takes the first layer of lines or of areas).
    MapCheckChoice StartChoice(const QString &linesLayer, const QString &areasLayer) const;
    // The last run's choice (empty layers before the first run).
    const MapCheckChoice &LastChoice() const { return m_choice; }

    // Frees the errors of the last run (the known ones stay) and runs the
    // checks chosen; the errors are drawn over the map and listed. Answers
    // the number of errors found (the skipped ones not counted).
    int Run(const MapCheckChoice &choice);
    // Lists of areas (a hatched-area repair's lists, the findings of a
    // batch tool), shown and listed as a run's errors are, the error
    // elements made on the areas; an entry without a geometry of its own
    // stands for the geometries it holds.
    void ShowAreaLists(const std::vector<std::pair<QString, TEntity *>> &lists);

    const std::vector<MapErrorItem> &Items() const { return m_items; }
    int ErrorCount() const;
    int SkippedCount() const;
    int Current() const { return m_current; }
    // Makes the item the current one and fits the window to its error.
    void Select(int index);

    // The error of the item goes among the known errors: it is no longer
    // drawn and is listed as "SKIP-". False when it is skipped already.
    bool Skip(int index);
    // Repairs the error of the item automatically; answers an empty text
    // when it is repaired (its error element is then gone), else why not.
    QString Repair(int index);

    TErrorElementCollection *KnownErrors();
    // What tells a known error apart in the project's known-errors file
    // (empty for an item whose error is gone).
    static QString KnownErrorKey(const MapErrorItem &item);
    // The error elements drawn over the map: those of the list not skipped.
    TRectEntity *DrawnErrors() { return m_drawn.getOrCreate(*this, QStringLiteral("Chyby")); }

    // The window of the list (none before it is first shown).
    QWidget *ListWindow() const { return m_listWindow; }
    void SetListWindow(QWidget *window) { m_listWindow = window; }
    // Called whenever the list changed.
    void SetListChanged(std::function<void()> listener) { m_listChanged = std::move(listener); }

protected:
    void beforeFree() override;

private:
    void clearRun();
    void collectItems();
    // The errors of the run the project keeps as known go among the known
    // errors, listed as "SKIP-" and not drawn.
    void skipKeptKnownErrors();
    // The description data against the map: its findings on the map become
    // lists of the run (their names after the prefix).
    void runDescriptionCheck(const MapCheckChoice &choice, double tolerance);
    void addAreaLists(const std::vector<std::pair<QString, TEntity *>> &lists, const QString &prefix);
    void showErrors();
    void redraw();
    void changed();
    TEntity *runEntity();

    WeakRef<TGraphicForm> m_window;
    ChildField<TEntity> m_run;
    ChildField<TRectEntity> m_drawn;
    ChildField<TErrorElementCollection> m_known;
    MapCheckChoice m_choice;
    std::vector<MapErrorItem> m_items;
    int m_current = -1;
    QPointer<QWidget> m_listWindow;
    std::function<void()> m_listChanged;
};

// The tools of the group. Each finds its map window by going up through
// its owners; outside one it says so and does nothing.

// "Kontrola mapy…": the dialog, the run, the error list.
class TMapCheckRun : public TTool {
    PLUVO_CLASS(TMapCheckRun, TTool)
public:
    void DoIt() override;
    // The layers the dialog first offers: paths or layer names.
    QString LinesLayer() const { return m_linesLayer; }
    void SetLinesLayer(const QString &v) { m_linesLayer = v; }
    QString AreasLayer() const { return m_areasLayer; }
    void SetAreasLayer(const QString &v) { m_areasLayer = v; }

private:
    QString m_linesLayer;
    QString m_areasLayer;
};

// "Seznam chyb": the error list of the last run shown again.
class TMapErrorList : public TTool {
    PLUVO_CLASS(TMapErrorList, TTool)
public:
    void DoIt() override;
};

// "Opravit chybu": the current error of the list repaired automatically.
class TMapErrorRepair : public TTool {
    PLUVO_CLASS(TMapErrorRepair, TTool)
public:
    void DoIt() override;
};

// "Oprava šrafovaných ploch…": a layer of hatched or felling areas rebuilt
// from its lines, its lists "Malé plochy", "Malé neplochy", "Ztracené
// plochy" and "Velké neplochy" drawn and listed.
class TMapHatchRepair : public TTool {
    PLUVO_CLASS(TMapHatchRepair, TTool)
public:
    void DoIt() override;
    QString HatchLayer() const { return m_hatchLayer; }
    void SetHatchLayer(const QString &v) { m_hatchLayer = v; }
    QString AreasLayer() const { return m_areasLayer; }
    void SetAreasLayer(const QString &v) { m_areasLayer = v; }

private:
    QString m_hatchLayer;
    QString m_areasLayer;
};

// The layer of the list whose name is the last part of the path or name
// given; none when none has it.
TEntity *LayerNamed(const std::vector<TEntity *> &layers, const QString &pathOrName);

} // namespace pluvo
