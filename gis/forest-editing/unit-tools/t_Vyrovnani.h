#pragma once

// TVyrovnani_ZAK_DET: a stand's official area shared out among the area
// parts of its stand groups. Walking the forest model (the Input) stand by
// stand, each stand-group part gets a fixed area in proportion to its
// drawn area, rounded, and the rounding remainder is spread over the six
// largest parts so that the fixed areas add up exactly to the stand's;
// each part also takes the fixed-area index of the stand part it lies in.
// With ByGeometry each part of the stand's geometry is shared out on its
// own. Stands without groups, and stands or stand parts whose drawn area
// is out of tolerance, are collected in OE.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

#include <vector>

namespace pluvo {

class TAreaElement;
class Tgis_Porost;

class TVyrovnani_ZAK_DET : public TTool {
    PLUVO_CLASS(TVyrovnani_ZAK_DET, TTool)
public:
    void DoIt() override;

    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    int aDigit() const { return m_digit; }
    void SetaDigit(int v) { m_digit = v; }
    bool FillVymeraByPlocha() const { return m_fillVymeraByPlocha; }
    void SetFillVymeraByPlocha(bool v) { m_fillVymeraByPlocha = v; }
    bool ByGeometry() const { return m_byGeometry; }
    void SetByGeometry(bool v) { m_byGeometry = v; }

    // What needs the user's attention, gathered over every run: made on
    // first use as the tool's child "OE" and made its Output.
    TRectEntity *OE();

    // One stand, per stand or per part of its geometry.
    void ReconcileStand(Tgis_Porost &stand);
    void ReconcileStandByGeometry(Tgis_Porost &stand);

    // Out of tolerance: drawn area (m²) against official area (ha).
    static bool OutOfTolerance(double officialHectares, double drawnSquareMetres);

private:
    int digit() const { return m_digit == 0 ? -2 : m_digit; }
    // Steps 6 to 9: proportional shares of V over the parts (drawn total T),
    // the remainder spread over the six largest.
    void share(const std::vector<TAreaElement *> &parts, double v, double t);

    QString m_comment;
    int m_digit = 0;
    bool m_fillVymeraByPlocha = false;
    bool m_byGeometry = false;
    ChildField<TRectEntity> m_oe;
};

} // namespace pluvo
