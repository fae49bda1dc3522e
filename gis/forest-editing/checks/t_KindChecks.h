#pragma once

// The TopoL kind, colour and symbol of the map's objects against the
// catalogue of kinds: the check reports objects whose kind is unknown or
// whose colour or symbol differ from the kind's; the repair sets the kind
// of an object from its colour and symbol where exactly one kind has both.

#include "gis/forest-editing/checks/t_SolveErrors.h"
#include "gis/forest-editing/checks/t_SpatialChecks.h"

namespace pluvo {

class TTopolDruh;
class TTopolDruhCollection;

class TCheck_Druhy : public TCheckSpaceEntity {
    PLUVO_CLASS(TCheck_Druhy, TCheckSpaceEntity)
public:
    void DoIt() override;
    QString GetErrorMsg() override { return m_failureText; }

    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    TElement *Layer() const { return m_layer.get(); }
    void SetLayer(TElement *v) { m_layer = v; }
    TElement *Druhy() const { return m_druhy.get(); }
    void SetDruhy(TElement *v) { m_druhy = v; }
    QString ZnackaPropertyName() const { return m_znackaName; }
    void SetZnackaPropertyName(const QString &v) { m_znackaName = v; }
    QString BarvaPropertyName() const { return m_barvaName; }
    void SetBarvaPropertyName(const QString &v) { m_barvaName = v; }
    QString DruhPropertyName() const { return m_druhName; }
    void SetDruhPropertyName(const QString &v) { m_druhName = v; }

private:
    QString m_comment;
    WeakRef<TElement> m_layer;
    WeakRef<TElement> m_druhy;
    QString m_failureText;
    QString m_znackaName;
    QString m_barvaName;
    QString m_druhName;
};

class TSolveDruhBarvaZnacka : public TSolveErrors {
    PLUVO_CLASS(TSolveDruhBarvaZnacka, TSolveErrors)
public:
    void DoIt() override;
    // The kind of the error element's map object from its colour and
    // symbol; true when it was set (the error element is then freed).
    bool SolveOneError(TErrorGeometryElement *error);

    TElement *Druhy() const { return m_druhy.get(); }
    void SetDruhy(TElement *v) { m_druhy = v; }
    TElement *Layer() const { return m_layer.get(); }
    void SetLayer(TElement *v) { m_layer = v; }
    bool ByDruh() const { return m_byDruh; }
    void SetByDruh(bool v) { m_byDruh = v; }
    bool KillErrorElements() const { return m_killErrorElements; }
    void SetKillErrorElements(bool v) { m_killErrorElements = v; }

private:
    WeakRef<TElement> m_druhy;
    WeakRef<TElement> m_layer;
    bool m_byDruh = false;
    bool m_killErrorElements = false;
};

} // namespace pluvo
