#pragma once

// Two checks of a line layer's topology: places where two lines come
// closer than a tolerance without being joined (vertex near vertex "BB",
// vertex near segment "BL"/"LB", crossing segments "LL"), and nodes where
// two neighbouring lines leave at too sharp an angle.

#include "gis/forest-editing/checks/t_SpatialChecks.h"

namespace pluvo {

class TPolyLineElement;

class TCheck_LIN_Approaching : public TCheckSpaceEntity {
    PLUVO_CLASS(TCheck_LIN_Approaching, TCheckSpaceEntity)
public:
    void DoIt() override;
    QString GetErrorMsg() override { return m_failureText; }
    // The pairwise test of two lines; failures lie on the first.
    void Process(TPolyLineElement *line1, TPolyLineElement *line2);
    // The older test by vertex snapping.
    void DoIt_();

    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    TElement *Lines() const { return m_lines.get(); }
    void SetLines(TElement *v) { m_lines = v; }
    bool Old() const { return m_old; }
    void SetOld(bool v) { m_old = v; }
    bool Ends() const { return m_ends; }
    void SetEnds(bool v) { m_ends = v; }
    bool ENdsNeighborhood() const { return m_endsNeighborhood; }
    void SetENdsNeighborhood(bool v) { m_endsNeighborhood = v; }
    TElement *ErrLines() const { return m_errLines.get(); }
    void SetErrLines(TElement *v) { m_errLines = v; }
    TElement *RefLines() const { return m_refLines.get(); }
    void SetRefLines(TElement *v) { m_refLines = v; }
    bool TwoLayers() const { return m_twoLayers; }
    void SetTwoLayers(bool v) { m_twoLayers = v; }
    bool SilentMode() const { return m_silentMode; }
    void SetSilentMode(bool v) { m_silentMode = v; }
    bool SkipSamePoints() const { return m_skipSamePoints; }
    void SetSkipSamePoints(bool v) { m_skipSamePoints = v; }

private:
    // The map object at the index of Lines and its line, read anew after a
    // turn of the message loop (progress at every 50th); false at the end
    // of the layer.
    bool lineObjectAt(int index, TGeometryElement *&object, TPolyLineElement *&line);
    // A failure at the place with the text; true when Process goes on.
    bool failAt(double x, double y, const QString &text);

    double m_tolerance = 0.0;
    QString m_comment;
    WeakRef<TElement> m_lines;
    bool m_old = false;
    bool m_ends = false;
    bool m_endsNeighborhood = false;
    WeakRef<TElement> m_errLines;
    WeakRef<TElement> m_refLines;
    bool m_twoLayers = false;
    bool m_silentMode = false;
    bool m_skipSamePoints = false;
    QString m_failureText;
};

class TCheck_LIN_NodeAngles : public TCheckSpaceEntitySingleValue {
    PLUVO_CLASS(TCheck_LIN_NodeAngles, TCheckSpaceEntitySingleValue)
public:
    void DoIt() override;

    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    TElement *Lines() const { return m_lines.get(); }
    void SetLines(TElement *v) { m_lines = v; }

private:
    QString m_comment;
    WeakRef<TElement> m_lines;
    ChildField<TOwnerEntity> m_nodes;
};

} // namespace pluvo
