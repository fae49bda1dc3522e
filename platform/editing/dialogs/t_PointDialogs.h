#pragma once

// The point dialogs: the attributes of a point the point editor places or
// selects. TSimplePointDialog writes a fixed kind and symbol and a colour
// chosen by a small value (an urgency level by default) into a point
// element of a configured class; TTopolPointDialog writes the TopoL
// attributes of a TopoL point with the kind chosen from the catalogue's
// point kinds, extra named properties and a live preview of a kind change
// on the map. Both run without their form when DontShowForm is set.
//
// Results: 1 store, 3 delete the point, 4 set its angle, 2 cancel.
// "&Storno" after a preview gives the point back its Druh, Barva and
// Znacka; a point whose kind is missing from the catalogue keeps its own
// code as a bare entry of the kind list; a symbol above 32767 is refused
// with a message, as for lines.

#include "platform/core/elements/ChildField.h"
#include "platform/editing/dialogs/TopolAttributeFields.h"
#include "platform/forms/t_PluvoDialog.h"

namespace pluvo {

class TIntegerListElement;
class TGeometryElement;

enum : int { pdStore = 1, pdCancel = 2, pdDelete = 3, pdAngle = 4 };

class TSimplePointDialog_Form : public TPLUVOForm {
    PLUVO_CLASS(TSimplePointDialog_Form, TPLUVOForm)
public:
    QString ValueCaption() const { return m_valueCaption; }
    void SetValueCaption(const QString &caption) { m_valueCaption = caption; }
    int Value() const { return m_value; }
    void SetValue(int v) { m_value = qBound(m_min, v, m_max); }
    int MinValue() const { return m_min; }
    int MaxValue() const { return m_max; }
    void SetBounds(int min, int max);
    bool AngleEnabled() const { return m_angleEnabled; }
    void SetAngleEnabled(bool on) { m_angleEnabled = on; }
    // The window showing the model reads it again (a window overrides).
    virtual void ModelChanged() {}

private:
    QString m_valueCaption = QStringLiteral("Naléhavost:");
    int m_value = 0;
    int m_min = 0;
    int m_max = 4;
    bool m_angleEnabled = false;
};

class TSimplePointDialog : public TPluvoDialog {
    PLUVO_CLASS(TSimplePointDialog, TPluvoDialog)
public:
    void CreateForm() override;
    TSimplePointDialog_Form *PointForm();

    int Druh() const { return m_druh; }
    void SetDruh(int v) { m_druh = v; }
    int Symbol() const { return m_symbol; }
    void SetSymbol(int v) { m_symbol = v; }
    // Item Value_ of Colors; 0 without such an item (negative values too).
    int Color() const;
    int Value_() const { return m_value; }
    void SetValue_(int v) { m_value = v; }
    int MinValue() const { return m_minValue; }
    void SetMinValue(int v);
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int v);
    QString ValueName() const { return m_valueName; }
    void SetValueName(const QString &name) { m_valueName = name; }
    QString ValueCaption() const { return m_valueCaption; }
    void SetValueCaption(const QString &caption);
    // Setting clears the colours and parses the list.
    QString ColorList() const;
    void SetColorList(const QString &list);
    QString ElementClassName() const;
    // An unregistered name leaves no class and posts a protocol line.
    void SetElementClassName(const QString &name);
    bool AllowAngleChange() const { return m_allowAngleChange; }
    void SetAllowAngleChange(bool on);
    bool AngleCHange() const { return m_angleChange; }
    void SetAngleCHange(bool on) { m_angleChange = on; }

    TIntegerListElement *Colors();
    void DoIt() override;

    // "Color" by name is the dialog's colour code, not the form tool's
    // window colour the base publishes under the same name (the property
    // table answers the first declaration of a name).
    QString GetPropertyStringByName(const QString &name) const override;
    qint64 GetPropertyLongIntByName(const QString &name) const override;
    int GetPropertyIntByName(const QString &name) const override;
    // The plain dialog's run: the form shown modally, Result kept.
    void DialogDoIt() { TPluvoDialog::DoIt(); }

protected:
    // A new element of the element class for a plain point, kept as the
    // dialog's child until the next run; none without a class.
    TGeometryElement *wrapPoint(TElement *point, const ClassInfo *elementClass);

private:
    ChildField<TIntegerListElement> m_colors;
    ChildField<TGeometryElement> m_created;
    const ClassInfo *m_elementClass = nullptr;
    int m_druh = 0;
    int m_symbol = 0;
    int m_value = 0;
    int m_minValue = 0;
    int m_maxValue = 4;
    QString m_valueName;
    QString m_valueCaption = QStringLiteral("Naléhavost:");
    bool m_allowAngleChange = false;
    bool m_angleChange = false;
};

class TTopolPointDialog_Form : public TSimplePointDialog_Form {
    PLUVO_CLASS(TTopolPointDialog_Form, TSimplePointDialog_Form)
public:
    TopolAttributeFields Topol;
};

class TTopolPointDialog : public TSimplePointDialog {
    PLUVO_CLASS(TTopolPointDialog, TSimplePointDialog)
public:
    void CreateForm() override;
    TTopolPointDialog_Form *TPForm();

    QString DruhyList() const;
    void SetDruhyList(const QString &value);
    // Appends the codes whose points get an angle.
    QString DruhyListAngle() const;
    void SetDruhyListAngle(const QString &value);
    int ActiveDruhIndex() const;
    void SetActiveDruhIndex(int index);
    // Applies a kind to the point being edited at once (live preview).
    void SetNewDruh(int code);
    QString DynamicProps() const { return m_dynamicProps; }
    void SetDynamicProps(const QString &names) { m_dynamicProps = names; }

    TIntegerListElement *Druhy();
    TIntegerListElement *DruhyAngle();
    void DoIt() override;
    // The list's change event: the kind's colour and symbol, then the
    // preview on the point.
    void KindChanged();
    // A click on the colour field: the picker beside the form.
    void ColorPanelClicked();

private:
    // Writes kind, colour and symbol into the point between two repaints.
    void applyToPoint(TElement *point, int druh, int barva, int znacka);

    ChildField<TIntegerListElement> m_druhy;
    ChildField<TIntegerListElement> m_druhyAngle;
    ChildField<TGeometryElement> m_createdTopol;
    int m_activeDruhIndex = 0;
    QString m_dynamicProps;
};

} // namespace pluvo
