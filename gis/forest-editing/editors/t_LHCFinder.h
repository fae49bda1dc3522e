#pragma once

// The unit finder: a forest unit found on the map by its designation, the
// map window fitted to it ("Najdi") or the unit only highlighted
// ("Zvýrazni"); while the finder is open the unit under the mouse shows in
// its labels. TLHCFinderFrame is the tool (its button TLHCFinder_Frame),
// TLHCFinder_Form the finder window's model: the combo boxes filled from
// the forest model level by level and the find itself.
//
// A designation typed as text that is no number (management unit,
// district, compartment) finds nothing: the lists stay empty and the view
// is left as it was.

#include "gis/forest-editing/editors/FormControls.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_FormTool.h"
#include "platform/forms/t_InterfaceTool.h"

#include <functional>

namespace pluvo {

class TForestModelSelector;
class TParcelModelSelector;
class Tgis_ForestModel;
class Tgis_ForestUnit;
class Tgis_ParcelModel;

class TLHCFinder_Form : public TPLUVOForm, public FormControls {
    PLUVO_CLASS(TLHCFinder_Form, TPLUVOForm)
public:
    TLHCFinder_Form();

    // Setting a model refills its page's first box.
    Tgis_ForestModel *ForestModel() const { return m_forestModel; }
    void SetForestModel(Tgis_ForestModel *model);
    Tgis_ParcelModel *ParcelModel() const { return m_parcelModel; }
    void SetParcelModel(Tgis_ParcelModel *model);
    bool Sraf() const { return m_sraf; }
    bool NazevSetting() const { return m_nazevSetting; }

    // Choice handlers of the page "LHC"; byUser: the person picked the item
    // (the texts of the levels below are cleared too).
    void ed_LHCClick(bool byUser = true);
    void ed_LSClick(bool byUser = true);
    void ed_OddeleniClick(bool byUser = true);
    void ed_DilecClick(bool byUser = true);
    void ed_PorostClick();
    // "Najdi": fits the map window to the unit, then highlights it.
    void BitBtn1Click();
    // "Zvýrazni": highlights it, the view kept.
    void BitBtn3Click();
    // The unit the texts of the boxes designate, the deepest found; none.
    Tgis_ForestUnit *FindTarget();
    // Choice handlers of the page "Parcely": the cadastral area by number
    // or by name (kept in step), its parcel groups and parcels, the
    // parcels of the chosen group.
    void ed_KUClick(bool byUser = true);
    void ed_KUNazevClick();
    void ed_SkParcClick(bool byUser = true);
    void ed_ParcelaSKClick();
    // "Najdi" and "Zvýrazni" of the page "Parcely".
    void BitBtn2Click();
    void BitBtn4Click();
    // The parcel, else the parcel group, else the cadastral area the texts
    // designate; none.
    TElement *FindParcelTarget();
    void PageControl1Change(bool parcelsPage);
    void cb_ZAKClick();
    // The close box: the tool is told to close the finder (tm_Hide).
    bool FormCloseQuery();
    // The tool changed the controls (opening, the labels under the mouse);
    // a window shows them again.
    virtual void ControlsChanged() {}

private:
    // Fits the map window to the target (unless only highlighting), then
    // highlights it.
    void showTarget(TElement *target, bool parcels);
    // The model's current unit at the depth of a box's list.
    void fillFrom(const char *control, TElement *unit);
    void empty(const char *control, bool clearText = true);

    WeakRef<Tgis_ForestModel> m_forestModel;
    WeakRef<Tgis_ParcelModel> m_parcelModel;
    bool m_sraf = false;
    bool m_nazevSetting = false;
};

// The tool bar button: a toggle.
class TLHCFinder_Frame : public TPluvo_Frame {
    PLUVO_CLASS(TLHCFinder_Frame, TPluvo_Frame)
public:
    bool Down() const { return m_down; }
    void SetDown(bool on) { m_down = on; }
    // The button's click: the tool's "Active" follows the button.
    void ButClick();

private:
    bool m_down = false;
};

class TLHCFinderFrame : public TInterfaceTool {
    PLUVO_CLASS(TLHCFinderFrame, TInterfaceTool)
public:
    ~TLHCFinderFrame() override;

    // "Active" by name: true while the finder window exists; setting it
    // opens or closes the window. (The interface tool's own "Active", its
    // busy state, is not what scripts mean here.)
    bool FinderActive() const { return m_form.get() != nullptr; }
    void SetFinderActive(bool on);
    int FormLeft() const { return m_formLeft; }
    void SetFormLeft(int v) { m_formLeft = v; }
    int FormTop() const { return m_formTop; }
    void SetFormTop(int v) { m_formTop = v; }
    bool FindByZAK() const { return m_findByZAK; }
    void SetFindByZAK(bool on);
    bool PAR() const { return m_par; }
    void SetPAR(bool on) { m_par = on; }

    TLHCFinder_Frame *LFFrame();
    TLHCFinder_Form *Form() const { return m_form; }
    TForestModelSelector *FMSelector();
    TParcelModelSelector *PMSelector();

    QString GetPropertyStringByName(const QString &name) const override;
    void SetPropertyStringByName(const QString &name, const QString &value) override;
    bool GetPropertyBooleanByName(const QString &name) const override;
    void SetPropertyBooleanByName(const QString &name, bool value) override;
    int GetPropertyIntByName(const QString &name) const override;
    void SetPropertyIntByName(const QString &name, int value) override;

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    // Chosen by its button on a map window's bar (the bar's button stands
    // for the frame's own toggle): the finder's window opens as well.
    void On_Activate() override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    // The labels of the unit under a model point (the mouse, converted).
    void TrackPoint(double x, double y);

    // Makes the finder's window; without one (no widgets) the form model
    // alone is made.
    using FormFactory = std::function<TLHCFinder_Form *()>;
    static void SetFormFactory(FormFactory factory);

private:
    ChildField<TLHCFinder_Frame> m_frame;
    ChildField<TLHCFinder_Form> m_form;
    ChildField<TForestModelSelector> m_fmSelector;
    ChildField<TParcelModelSelector> m_pmSelector;
    int m_formLeft = 0;
    int m_formTop = 0;
    bool m_findByZAK = false;
    bool m_par = false;
    // The unit the hover labels show (m_labelledNone: they show "?"), so
    // a move within the same unit leaves them as they are.
    WeakRef<Tgis_ForestUnit> m_labelled;
    bool m_labelledNone = false;
    // The texts the six labels show now: only a changed one is written.
    QString m_shownTexts[6];
    bool m_labelsShown = false;
    void labelTexts(Tgis_ForestUnit *unit, QString (&texts)[6]);
    void forgetLabels();
};

} // namespace pluvo
