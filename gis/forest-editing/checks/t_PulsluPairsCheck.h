#pragma once

// The half-loop pairs of a point layer: two parts of one unit that a strip
// separates are tied by a pair of half-loop symbols facing each other, a
// first point (Presnost 10) directly followed in the layer by its second
// (Presnost 11). The check walks the layer itself: every point of the pair
// group must be a first or a second, firsts and seconds alternate, the two
// symbols of a pair face each other, and the places they tie belong
// together (the same stand group, or equal values of chosen properties of
// a reference area layer).

#include "gis/forest-editing/checks/t_SpatialChecks.h"
#include "platform/geometry/plane/PlaneGeometry.h"

namespace pluvo {

class TForestModelSelector;
class TFindRectEntityInQTreeByXY;
class TTopolPointElement;

class TCheck_PULSLU_Pairs : public TCheckSpaceEntity {
    PLUVO_CLASS(TCheck_PULSLU_Pairs, TCheckSpaceEntity)
public:
    // The kinds of failure (Error).
    static constexpr int kNotPairPoint = 1;
    static constexpr int kUnpaired = 2;
    static constexpr int kNotFacing = 3;
    static constexpr int kDifferentPlaces = 4;

    void DoIt() override;
    QString GetErrorMsg() override;

    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    int PulsluGroup() const { return m_pulsluGroup; }
    void SetPulsluGroup(int v) { m_pulsluGroup = v; }
    TElement *Points() const { return m_points.get(); }
    void SetPoints(TElement *v) { m_points = v; }
    bool CheckForest() const { return m_checkForest; }
    void SetCheckForest(bool v) { m_checkForest = v; }
    bool ByProperties() const { return m_byProperties; }
    void SetByProperties(bool v) { m_byProperties = v; }
    QString ByPropertiesComment() const { return m_byPropertiesComment; }
    void SetByPropertiesComment(const QString &v) { m_byPropertiesComment = v; }
    QString ByPropertiesList() const { return m_byPropertiesList; }
    void SetByPropertiesList(const QString &v) { m_byPropertiesList = v; }
    TElement *ByPropertiesLevel() const { return m_byPropertiesLevel.get(); }
    void SetByPropertiesLevel(TElement *v) { m_byPropertiesLevel = v; }
    QString ByPropertiesMissingComment() const { return m_byPropertiesMissingComment; }
    void SetByPropertiesMissingComment(const QString &v) { m_byPropertiesMissingComment = v; }

    // The point 2 m from the symbol's reference point in the direction of
    // its rotation plus a right angle: the place the half-loop ties.
    static TDoubleCoord ProbePoint(const TGeometryElement &point);
    // Whether the two symbols face each other: rotated roughly opposite
    // (within 45 degrees) and the second lying on the side the first turns
    // away from (within 45 degrees).
    static bool Facing(const TGeometryElement &first, const TGeometryElement &second);

private:
    // One failure of the point: it becomes the Input, Error is set and an
    // error element made.
    void failPoint(TTopolPointElement *point, int kind);
    void testPair(TTopolPointElement *first, TTopolPointElement *second);
    // The values of the listed properties of the reference area at the
    // point, each followed by a blank; none when no area lies there.
    bool valuesAt(const TDoubleCoord &at, QString &values);

    QString m_comment;
    QString m_firstValues;
    QString m_secondValues;
    int m_pulsluGroup = 0;
    WeakRef<TElement> m_points;
    bool m_checkForest = false;
    bool m_byProperties = false;
    QString m_byPropertiesComment;
    QString m_byPropertiesList;
    WeakRef<TElement> m_byPropertiesLevel;
    QString m_byPropertiesMissingComment;
    int m_failures = 0;
    QStringList m_names;
    ChildField<TForestModelSelector> m_selector;
    ChildField<TRectEntityQTree> m_bpqt;
    ChildField<TFindRectEntityInQTreeByXY> m_finder;
};

} // namespace pluvo
