#pragma once

// TCreateHRK: the boundary lines of sub-compartments, compartments and the
// forest derived from the source lines around the reference units (the
// stand groups), each kind with its own TopoL kind, colour and symbol,
// joined at the nodes where two lines of one kind meet, and added to the
// HRK layer unless a line of the layer lies at the same place already.
// The source lines are never changed: the tool works on copies.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TPolyLineCollection;
class TPolyLineElement;

class TCreateHRK : public TTool {
    PLUVO_CLASS(TCreateHRK, TTool)
public:
    void DoIt() override;

    // The steps of a run, in their order.
    void SelectDilec();
    void SelectOddeleni();
    void SelectForest();
    void CreateLinesCopy();
    // A new collection (a child of the tool) of copies of the TopoL lines
    // of the given one, each with a new polyline running from west to east.
    TPolyLineCollection *CopyLin(TPolyLineCollection *lines);
    void SetupLines();
    void Finish();
    // Joins the lines of the collection at the nodes where exactly two of
    // them meet with the same kind and precision.
    void JoinLines(TPolyLineCollection *lines);
    void FinishAndGoHome();
    // False when the line has a reference unit on one side only.
    bool TestLine(const TPolyLineElement *line) const;

    TEntity *Lines_HRK() const { return m_linesHrk; }
    void SetLines_HRK(TEntity *e) { m_linesHrk = e; }
    TEntity *Lines_Source() const { return m_linesSource; }
    void SetLines_Source(TEntity *e) { m_linesSource = e; }
    QString ReferenceClassName() const { return m_referenceClassName; }
    void SetReferenceClassName(const QString &name);
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    const ClassInfo *ReferenceClass() const { return m_referenceClass; }

    TPolyLineCollection *Lin_Dilec() const { return m_linDilec; }
    TPolyLineCollection *Lin_Oddeleni() const { return m_linOddeleni; }
    TPolyLineCollection *Lin_Forest() const { return m_linForest; }
    TPolyLineCollection *Lin_HRKNew() const { return m_linHrkNew; }

private:
    TPolyLineCollection *newCollection(const QString &name);

    WeakRef<TEntity> m_linesHrk;
    WeakRef<TEntity> m_linesSource;
    QString m_referenceClassName;
    const ClassInfo *m_referenceClass = nullptr;
    double m_tolerance = 0.0;
    QString m_comment;
    // The collections of the current run; those of earlier runs stay
    // children of the tool too.
    WeakRef<TPolyLineCollection> m_linDilec;
    WeakRef<TPolyLineCollection> m_linOddeleni;
    WeakRef<TPolyLineCollection> m_linForest;
    WeakRef<TPolyLineCollection> m_linHrkNew;
};

} // namespace pluvo
