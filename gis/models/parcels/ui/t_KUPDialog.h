#pragma once

// The cadastral-area dialog: gives a map area the meaning of a cadastral
// area of the parcel model, or edits one: its code, second code, name, ORP
// and region, and the owner of the whole area. "&OK" writes back, "&Storno"
// and "Z&rušit plochu" (result 3) change nothing; what to do with the area
// then is the caller's choice. The editor hands the area geometry as Input
// and the edited cadastral area as Output (none for a new one).

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/forms/ui/t_DialogTools.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <optional>
#include <vector>

namespace pluvo {
class TAreaElement;
} // namespace pluvo

namespace vorem::shell {

// Result of "Z&rušit plochu".
inline constexpr int mrDropArea = 3;

// The hint of the area-only box, shared with the parcel dialog.
QString AreaOnlyHint();
// A whole number typed into a field: 0 for an empty text, none for a
// text that is no whole number.
std::optional<int> NumberOfText(const QString &text);
// Hectares of an area geometry (square metres / 10000) as "0.####".
QString HectaresText(double squareMetres);

// The owners (forest managers) of the list as combo entries, by number
// (identifier); the text typed in the combo survives.
void FillOwnerCombo(QComboBox &combo, const pluvo::TEntity *list);

// What the two parcel dialogs share: the frame the editor passes, the
// caption's parts, the colour given to the element written, and the form
// made once (a plain form without a desktop that shows widgets).
class TParcelAreaDialog : public TPluvoDialog {
    PLUVO_CLASS(TParcelAreaDialog, TPluvoDialog)
public:
    TElement *Frame() const { return m_frame.get(); }
    void SetFrame(TElement *v) { m_frame = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    QString NewObjectText() const { return m_newText; }
    void SetNewObjectText(const QString &v) { m_newText = v; }
    QString OldObjectText() const { return m_oldText; }
    void SetOldObjectText(const QString &v) { m_oldText = v; }
    int Color() const { return m_color; }
    void SetColor(int v) { m_color = v; }
    bool IsNewObject() const { return !Output(); }
    // NewObjectText or OldObjectText, then Comment.
    QString CaptionText() const { return (IsNewObject() ? m_newText : m_oldText) + m_comment; }

protected:
    template <typename Form> void createDialogForm()
    {
        if (!DesktopWidgetsAvailable()) {
            SetForm(new pluvo::TPLUVOForm);
            return;
        }
        auto *form = new Form;
        form->SetIsPossibleToClose(false);
        SetForm(form);
    }
    // The owners list under "DATA", sorted by number; none without one.
    static pluvo::Tgis_Majitele *sortedOwnersOfProject();

private:
    pluvo::WeakRef<TElement> m_frame;
    QString m_comment, m_newText, m_oldText;
    int m_color = 0;
};

class TKUPDialog_Form : public TPluvoDialog_Form {
    PLUVO_CLASS(TKUPDialog_Form, TPluvoDialog_Form)
public:
    TKUPDialog_Form();

    // Both combos refilled with every cadastral area (codes, names with
    // "?" for none), sorted; the typed texts survive.
    void SetPModel(pluvo::Tgis_ParcelModel *model);
    pluvo::Tgis_ParcelModel *PModel() const { return m_model.get(); }
    // The owners list, sorted by number: the owner combo lists them.
    void SetMajitele(pluvo::Tgis_Majitele *owners);
    pluvo::Tgis_Majitele *Majitele() const { return m_owners.get(); }
    bool NewObject() const { return m_newObject; }
    void SetNewObject(bool on) { m_newObject = on; }
    // Makes the area the model's current one and shows its values.
    void SetForKU(pluvo::Tgis_Katastr *area);
    // Choosing in a combo shows that area unless it is the current one.
    void c_KUClick();
    void c_NazevClick();
    // "&OK" is taken only when every number field holds a number (or
    // nothing); otherwise a Czech message names the field.
    void SetModalResult(int result) override;

    QLabel *l_Plocha = nullptr;
    QLabel *l_Pocet = nullptr;
    QLabel *l_Celkem = nullptr;
    QComboBox *c_KU = nullptr;
    QLineEdit *ed_KU = nullptr;
    QComboBox *c_Nazev = nullptr;
    QLineEdit *ed_Nazev = nullptr;
    QLineEdit *ed_Cislo2 = nullptr;
    QLineEdit *ed_ORP = nullptr;
    QLineEdit *ed_ORPNazev = nullptr;
    QLineEdit *ed_Kraj = nullptr;
    QLineEdit *ed_KrajNazev = nullptr;
    QComboBox *c_Vlastnik = nullptr;
    QCheckBox *cb_CeleKU = nullptr;
    QLabel *l_Majitel = nullptr;
    QCheckBox *cb_AreaOnly = nullptr;
    QPushButton *b_ZrusitPlochu = nullptr;

private:
    void fillCombos();
    void showOwner();
    // The area an entry of the combo holds, shown unless it is current.
    void showChosenArea(const QComboBox &combo);
    pluvo::Tgis_Katastr *areaOfCode(int code) const;

    pluvo::WeakRef<pluvo::Tgis_ParcelModel> m_model;
    pluvo::WeakRef<pluvo::Tgis_Majitele> m_owners;
    bool m_newObject = false;
    // Blocks the combos' handlers while an area is being shown.
    bool KUSetting = false;
};

class TKUPDialog : public TParcelAreaDialog {
    PLUVO_CLASS(TKUPDialog, TParcelAreaDialog)
public:
    void CreateForm() override { createDialogForm<TKUPDialog_Form>(); }
    TKUPDialog_Form *KUPForm();
    // The parcel model under the project's "DATA", given to the form.
    void FindPModel();
    // The owners list under "DATA", sorted by number, given to the form.
    void SetMajitele();
    // Prepares the form, shows it and writes back on "&OK". Without a
    // parcel model the person is told so and nothing is shown or written.
    void DoIt() override;

    pluvo::Tgis_ParcelModel *PModel() const { return m_model.get(); }
    bool ChangeAreaOnly() const;

private:
    TKUPDialog_Form *formProp() const { return const_cast<TKUPDialog *>(this)->KUPForm(); }
    void writeBack(TKUPDialog_Form &form);

    pluvo::WeakRef<pluvo::Tgis_ParcelModel> m_model;
};

// The parcel model and the owners list under the project's "DATA"; none
// when there is none.
pluvo::Tgis_ParcelModel *ParcelModelOfProject();
pluvo::Tgis_Majitele *OwnersOfProject();

} // namespace vorem::shell
