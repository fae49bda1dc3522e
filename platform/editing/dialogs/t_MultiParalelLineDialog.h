#pragma once

// The dialog of the parallel-line editor: the line dialog's length,
// vertex count, snap settings and result buttons, and a pair of line kind
// lists, one for the axis and one for the side lines, kept on the same
// position so that the n-th axis kind goes with the n-th side kind; the
// precision, the offset distance and the arc step of rounded outer
// corners. The editor sets its values by name before DoIt and reads them
// back afterwards.
//
// The values are taken back for results 1, 3, 4, 5 and 6 and only when
// the kinds catalogue exists. A code of a list without a line kind in the
// catalogue is left out of that list; a list without a selected kind
// leaves its three values as they were.

#include "platform/core/elements/ChildField.h"
#include "platform/editing/dialogs/TopolAttributeFields.h"
#include "platform/editing/dialogs/t_LineDialogs.h"

namespace pluvo {

class TIntegerListElement;

class TMultiParalelLineDialog_Form : public TLineDialog_Form {
    PLUVO_CLASS(TMultiParalelLineDialog_Form, TLineDialog_Form)
public:
    // "Osová linie:" (ComboDruh) and "Satelitní linie:" (ComboDruh1); only
    // their kind lists are used.
    TopolAttributeFields Axis;
    TopolAttributeFields Sides;
    // The person picks an entry of one list: the other takes the same
    // position.
    void PickAxisKind(int index);
    void PickSideKind(int index);
    // Gives the side list the axis list's position.
    void PairSidesWithAxis();

    // "Atr.původu:" (0 to 10).
    int AtrPuv() const { return m_atrPuv; }
    void SetAtrPuv(int v) { m_atrPuv = qBound(0, v, TopolAttributeFields::kMaxAtrPuv); }
    QString DistanceText() const { return m_distanceText; }
    void SetDistanceText(const QString &text) { m_distanceText = text; }
    QString ArcStepText() const { return m_arcStepText; }
    void SetArcStepText(const QString &text) { m_arcStepText = text; }
    // "Krok oblouku": the arc-step edit and its labels are enabled exactly
    // when it is checked.
    bool ArcStepChecked() const { return m_arcStepChecked; }
    bool ArcStepEnabled() const { return m_arcStepEnabled; }
    void ClickArcStep(bool checked);

private:
    int m_atrPuv = 0;
    QString m_distanceText;
    QString m_arcStepText = QStringLiteral("5");
    bool m_arcStepChecked = true;
    bool m_arcStepEnabled = true;
};

class TMultiParalelLineDialog : public TLineDialog {
    PLUVO_CLASS(TMultiParalelLineDialog, TLineDialog)
public:
    void CreateForm() override;
    TMultiParalelLineDialog_Form *MPLForm();

    // Comma lists of the codes offered; setting one appends its integer
    // parts to the codes and refills its list from the catalogue.
    QString DruhyList() const;
    void SetDruhyList(const QString &value);
    QString Druhy1List() const;
    void SetDruhy1List(const QString &value);
    double Distance() const { return m_distance; }
    void SetDistance(double v) { m_distance = v; }
    int CentralLineGroup() const { return m_central.group; }
    void SetCentralLineGroup(int v) { m_central.group = v; }
    int CentralLineColor() const { return m_central.color; }
    void SetCentralLineColor(int v) { m_central.color = v; }
    int CentralLineSymbol() const { return m_central.symbol; }
    void SetCentralLineSymbol(int v) { m_central.symbol = v; }
    int SatelitLineGroup() const { return m_satelit.group; }
    void SetSatelitLineGroup(int v) { m_satelit.group = v; }
    int SatelitLineColor() const { return m_satelit.color; }
    void SetSatelitLineColor(int v) { m_satelit.color = v; }
    int SatelitLineSymbol() const { return m_satelit.symbol; }
    void SetSatelitLineSymbol(int v) { m_satelit.symbol = v; }
    int AtrPuv() const { return m_atrPuv; }
    void SetAtrPuv(int v) { m_atrPuv = v; }
    // Percent of the offset distance.
    double ArcStep() const { return m_arcStep; }
    void SetArcStep(double v) { m_arcStep = v; }
    bool UseArcStep() const { return m_useArcStep; }
    void SetUseArcStep(bool on) { m_useArcStep = on; }

    // The parsed codes, made on first use.
    TIntegerListElement *Druhy();
    TIntegerListElement *Druhy1();

    void DoIt() override;

private:
    struct LineKind {
        int group = 0;
        int color = 0;
        int symbol = 0;
    };
    void fillKinds(TopolAttributeFields &fields, const TIntegerListElement &codes);

    ChildField<TIntegerListElement> m_druhy;
    ChildField<TIntegerListElement> m_druhy1;
    LineKind m_central;
    LineKind m_satelit;
    double m_distance = 0;
    int m_atrPuv = 0;
    double m_arcStep = 0;
    bool m_useArcStep = false;
};

} // namespace pluvo
