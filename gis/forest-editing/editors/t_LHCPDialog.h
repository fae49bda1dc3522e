#pragma once

// TLHCPDialog: the dialog an area editor of the forest map runs for one
// area. The typed designation (management unit, district, compartment,
// sub-compartment, stand and, with DET on, stand group) files the area
// under that unit of the forest model, creating missing levels; an existing
// unit is renamed, moved or merged into a unit of the same designation, or,
// with "only this area", just the one area moves. The unit then takes the
// attributes of the form: categories, surveyor, age class, hatch, colour,
// the parcel group found under the area and the dynamic properties.
//
// The form model TLHCPDIalog_Form holds the texts, items, check marks and
// visibility of the window's controls by control name, so scripts and tests
// drive the dialog without a window. Every entry is checked before anything
// changes: a management unit, district or compartment that is not a whole
// number stops OK with one message naming the field, and the area, the
// model and the output stay as they were.
//
// Results: 1 store, 2 cancel, 3 delete the area (the editor's business).

#include "gis/forest-editing/editors/FormControls.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_PluvoDialog.h"

#include <functional>

namespace pluvo {

class TAreaElement;
class TForestModelSelector;
class TLHCPDialog;
class TTopolAreaElement;
class TIntegerListElement;
class TParcelModelSelector;
class Tgis_ForestModel;
class Tgis_ForestUnit;
class Tgis_SkupinaParcel;
class Tgis_Taxator_Collection;

enum : int { lhcStore = 1, lhcCancel = 2, lhcDeleteArea = 3 };

// The installation's files the dialog reads or runs, relative to the
// program's folder: the cursor schemes (section PK) and the user colouring
// scripts.
inline constexpr char LHCPSchemesFile[] = "START\\PKDET.ini";
inline constexpr char LHCPGetUserScript[] = "KYR\\Etc\\DET\\Dialog\\Get_user_script.qex";
inline constexpr char LHCPSetupUserScript[] = "KYR\\Etc\\DET\\Dialog\\Setup_user_script.qex";

// The controls (FormControls) are named as in the window.
class TLHCPDIalog_Form : public TPLUVOForm, public FormControls {
    PLUVO_CLASS(TLHCPDIalog_Form, TPLUVOForm)
public:
    TLHCPDIalog_Form();

    // The integer in "ed_MezBezlesi"; 100 for any other text.
    int MezBezlesi() const;
    // One grid row per name (column 0 the name); none hides the grid.
    void SetDynamicProps(const QStringList &names);
    QStringList DynamicPropNames() const;
    // Column 1 of the row named so; empty without one.
    QString GetDynamicProp(const QString &name) const;
    // Writes column 1 of the row named so; nothing without one.
    void SetDynamicProp(const QString &name, const QString &value);

    // The row names of the grid and the grid's current row (-1: none).
    int SGRow() const { return m_sgRow; }
    void SetSGRow(int row) { m_sgRow = row; }

    Tgis_ForestModel *FModel() const { return m_model; }
    void SetFModel(Tgis_ForestModel *model) { m_model = model; }
    Tgis_Taxator_Collection *Taxators() const { return m_taxators; }
    void SetTaxators(Tgis_Taxator_Collection *c) { m_taxators = c; }
    bool NewObject() const { return m_newObject; }
    void SetNewObject(bool on) { m_newObject = on; }
    // The window showing the model reads it again (a window overrides).
    virtual void ModelChanged() {}
    // The last colour code an IFER computation gave (0 before the first).
    int IferColor() const { return m_iferColor; }
    // The swatch "p_Color" (RGB, red in the lowest byte).
    int SwatchRgb() const { return m_swatchRgb; }
    void SetSwatchRgb(int rgb) { m_swatchRgb = rgb; }
    // The preview area changed colour or hatch (the window redraws it).
    virtual void PreviewChanged() {}
    void SetIferColor(int code) { m_iferColor = code; }
    TLHCPDialog *Dialog() const;

    // What a stand group is drawn with: the age class and the hatch, the
    // IFER and user colouring boxes and the preview area's colour and
    // hatch (the colouring scripts set those).
    struct Look {
        QString vs, srafa;
        bool ifer = false, user = false;
        int barva = 0, znacka = 0;
        bool operator==(const Look &) const = default;
    };
    Look LookNow() const;
    // Whether the person or a script changed the look since the form was
    // shown (its pick lists and colouring filled).
    bool LookChanged() const { return !(LookNow() == m_shownLook); }
    // Shown modally: the pick lists are filled first (FormShow).
    int ShowModal() override;
    // The modal run once the form is prepared (a window shows itself).
    virtual int RunShown() { return TPLUVOForm::ShowModal(); }

    // --- Behaviour while shown. The window calls these from its events;
    // scripts and tests call them directly. bySender: the person changed
    // the control (the lower levels' texts are cleared too).
    void FormShow();
    void ed_LHCClick(bool bySender = true);
    void ed_LSClick(bool bySender = true);
    void ed_OddeleniClick(bool bySender = true);
    void ed_DilecClick(bool bySender = true);
    void ed_PorostClick(bool bySender = true);
    // The stand-group designation changed: user script, IFER or the
    // age-class and non-forest rule.
    void ed_SkupinaChange();
    // ed_VS or ed_LVS changed: the preview follows.
    void ed_VSChange();
    // Categories: a code chosen in "ed_NewKAT" is appended to "ed_KATS"
    // unless already among its codes; a change of "ed_KATS" puts its first
    // code into "ed_KAT" and turns it red when a code is not offered;
    // a code chosen in "ed_KAT" moves to the front.
    void ed_NewKATClick();
    void ed_KATSChange();
    void ed_KATDropDown();
    void ed_KATClick();
    bool KATSRed() const { return m_katsRed; }
    void combo_PKChange();
    void l_UserClick();
    // A key pressed in a control; Enter (13) moves the focus by the scheme.
    void Control_KeyPress(const QString &control, int key);
    // Moves the focus to the control after `control` in the scheme (the
    // first one without a name); false when it did not move.
    bool MoveKurzor(const QString &control = QString());
    // The control that has the focus; the window mirrors it.
    QString FocusedControl() const { return m_focused; }
    virtual void SetFocusedControl(const QString &control) { m_focused = control; }
    // The controls that take Tab, in order.
    QStringList TabOrder() const { return m_tabOrder; }
    // The scheme: every windowed control loses its tab stop, then the
    // scheme's controls ("SG_" + name: the grid) take it in the scheme's
    // order. A scheme without names leaves no tab stop.
    void ApplyCursorScheme(const QStringList &scheme);
    // The form's windowed controls in creation order.
    static const QStringList &WindowedControls();
    // Whether a control shows: itself and the panel holding it.
    bool ShowsControl(const QString &control) const;
    // The forest model's management unit, district, compartment,
    // sub-compartment and stand of the five combos, looked up (never
    // created) from their texts.
    void LookUpTypedChain();

private:
    void fillNext(const char *control, Tgis_ForestUnit *unit);
    // The change of the hierarchy combo of a level (0 the management unit
    // … 3 the sub-compartment): the next combo lists the children of the
    // level's current unit.
    void chainClick(int level, bool bySender);
    void clearCombo(const char *control, bool items, bool text);

    QList<QPair<QString, QString>> m_grid;
    QStringList m_tabOrder;
    QString m_focused;
    int m_sgRow = -1;
    int m_iferColor = 0;
    int m_swatchRgb = 0;
    bool m_katsGuard = false;
    bool m_katsRed = false;
    WeakRef<Tgis_ForestModel> m_model;
    WeakRef<Tgis_Taxator_Collection> m_taxators;
    bool m_newObject = false;
    Look m_shownLook;
};

class TLHCPDialog : public TPluvoDialog {
    PLUVO_CLASS(TLHCPDialog, TPluvoDialog)
public:
    void CreateForm() override;
    void DoIt() override;
    TLHCPDIalog_Form *LHCForm();

    bool DET() const { return m_det; }
    void SetDET(bool on) { m_det = on; }
    TElement *Frame() const { return m_frame; }
    void SetFrame(TElement *frame) { m_frame = frame; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    QString NewObjectText() const { return m_newObjectText; }
    void SetNewObjectText(const QString &v) { m_newObjectText = v; }
    QString OldObjectText() const { return m_oldObjectText; }
    void SetOldObjectText(const QString &v) { m_oldObjectText = v; }
    QString KATSList() const { return m_katsList; }
    void SetKATSList(const QString &v) { m_katsList = v; }
    QString DynamicProps() const { return m_dynamicProps; }
    void SetDynamicProps(const QString &v) { m_dynamicProps = v; }
    int MezBezlesi() const { return m_mezBezlesi; }
    void SetMezBezlesi(int v) { m_mezBezlesi = v; }
    int ZAKColor() const { return m_zakColor; }
    void SetZAKColor(int v) { m_zakColor = v; }
    // Comma lists of integers kept in the child lists "COLORS",
    // "IFER_COLORS" and "IFER_SRAFY"; setting replaces the list.
    QString ColorList() const;
    void SetColorList(const QString &list);
    QString Ifer_ColorList() const;
    void SetIfer_ColorList(const QString &list);
    QString Ifer_SrafaList() const;
    void SetIfer_SrafaList(const QString &list);
    QString Ifer_PorostList() const { return m_iferPorostList; }
    void SetIfer_PorostList(const QString &v) { m_iferPorostList = v; }
    bool Ifer() const { return m_ifer; }
    void SetIfer(bool on) { m_ifer = on; }
    bool User() const { return m_user; }
    void SetUser(bool on) { m_user = on; }
    QString UserScript() const { return m_userScript; }
    void SetUserScript(const QString &v) { m_userScript = v; }
    QString UserText() const { return m_userText; }
    // Also the caption of "l_User".
    void SetUserText(const QString &v);
    // The colour code stored on a stand group: with User the last colour a
    // script set (EdBarva), with Ifer the last IFER colour, else the item
    // of "COLORS" at the age class (0 beyond the list).
    int Color() const;
    // Reads 0; writing colours the preview area.
    int EdBarva() const { return 0; }
    void SetEdBarva(int v);
    int EdSrafa() const;
    void SetEdSrafa(int v);
    int EdVs() const;
    void SetEdVs(int v);
    QString Porost() const;
    QString Skupina() const;
    QString CursorMovingName() const { return m_cursorMovingName; }
    // In stand-group mode a new name loads its scheme from the section PK
    // of START\PKDET.ini.
    void SetCursorMovingName(const QString &v);
    QString CursorMoving() const { return m_cursorMoving; }
    void SetCursorMoving(const QString &v) { m_cursorMoving = v; }
    QString txLHC() const { return m_tx[0]; }
    void SettxLHC(const QString &v) { m_tx[0] = v; }
    QString txLS() const { return m_tx[1]; }
    void SettxLS(const QString &v) { m_tx[1] = v; }
    QString txOddeleni() const { return m_tx[2]; }
    void SettxOddeleni(const QString &v) { m_tx[2] = v; }
    QString txDilec() const { return m_tx[3]; }
    void SettxDilec(const QString &v) { m_tx[3] = v; }
    QString txPorost() const { return m_tx[4]; }
    void SettxPorost(const QString &v) { m_tx[4] = v; }
    QString txTaxator() const { return m_tx[5]; }
    void SettxTaxator(const QString &v) { m_tx[5] = v; }
    QString txTaxPro() const { return m_tx[6]; }
    void SettxTaxPro(const QString &v) { m_tx[6] = v; }

    // Reads and sets the check box "cb_AreaOnly".
    bool ChangeAreaOnly();
    void SetChangeAreaOnly(bool on);
    TIntegerListElement *Colors();
    TIntegerListElement *Ifer_Colors();
    TIntegerListElement *Ifer_Srafy();
    TForestModelSelector *FMSelector();
    TParcelModelSelector *PMSelector();
    // The surveyors among the children of the project's "DATA"; none
    // without them.
    Tgis_Taxator_Collection *Taxators() const;

    // The actions of the form and of user scripts: the IFER scheme, the
    // user's colouring script, the preview redrawn (true only).
    void IferChange();
    void UserChange();
    void SetShowColor(bool on);
    // The installation's script posted to the main tool (run request)
    // with this dialog as sender; a relative name is the program folder's.
    void PostScript(const QString &script);
    // The preview area: Barva the colour, Znacka the hatch.
    TTopolAreaElement *ARE();
    void SetARE(TTopolAreaElement *area);
    // The preview map frame drawing ARE over the colour swatch; made with
    // the form by the factory the desktop installs (none without one). The
    // dialog owns it: setting another frees the one held before.
    TTool *GFrame() const { return m_gframe.get(); }
    void SetGFrame(TTool *frame);
    using PreviewFrameFactory = std::function<TTool *(TLHCPDialog &dialog)>;
    static void SetPreviewFrameFactory(PreviewFrameFactory factory);
    // The preview frame draws ARE again after a change of colour or hatch.
    void RedrawPreview();

    // The last message a refused OK showed (empty when none was refused).
    QString RefusalMessage() const { return m_refusal; }

    // "Color" by name is the dialog's colour code, not the form tool's
    // window colour the base publishes under the same name.
    QString GetPropertyStringByName(const QString &name) const override;
    qint64 GetPropertyLongIntByName(const QString &name) const override;
    int GetPropertyIntByName(const QString &name) const override;

private:
    struct Entries;
    void setIferChange(bool);
    void setUserChange(bool);
    void prepareForm(TLHCPDIalog_Form &form, TAreaElement *area, Tgis_ForestUnit *unit);
    // The entries of the form read and checked; false (with the message
    // shown) when one is refused.
    bool readEntries(TLHCPDIalog_Form &form, Entries &entries);
    // The area filed under the unit of the typed designation, which takes
    // the form's attributes. Its colour and hatch only when it is new (a
    // new area, a unit made for it) or `lookChanged`: an existing unit
    // keeps the look it is drawn with.
    Tgis_ForestUnit *fileGroup(const Entries &e, TAreaElement *area, Tgis_ForestUnit *unit, bool lookChanged);
    Tgis_ForestUnit *fileStand(const Entries &e, TAreaElement *area, Tgis_ForestUnit *unit, bool lookChanged);
    void assignSurveyor(const Entries &e, Tgis_ForestUnit *unit);
    // A new unit outside the hierarchy holding the area, kept as the
    // dialog's child until the caller places it or the next one is made.
    template <class Unit> Unit *newOutside(TAreaElement *area);

    ChildField<TIntegerListElement> m_colors;
    ChildField<TIntegerListElement> m_iferColors;
    ChildField<TIntegerListElement> m_iferSrafy;
    ChildField<TForestModelSelector> m_fmSelector;
    ChildField<TParcelModelSelector> m_pmSelector;
    ChildField<Tgis_ForestUnit> m_created;
    ChildField<TTopolAreaElement> m_are;
    ChildField<TTool> m_gframe;
    WeakRef<TElement> m_frame;
    WeakRef<Tgis_SkupinaParcel> m_parcelGroup;
    QString m_comment;
    QString m_newObjectText;
    QString m_oldObjectText;
    QString m_katsList;
    QString m_dynamicProps;
    QString m_iferPorostList;
    QString m_userScript;
    QString m_userText;
    QString m_cursorMovingName;
    QString m_cursorMoving;
    QString m_tx[7];
    QString m_refusal;
    int m_mezBezlesi = 100;
    int m_zakColor = 0;
    bool m_det = false;
    bool m_ifer = false;
    bool m_user = false;
};

} // namespace pluvo
