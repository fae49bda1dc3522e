#pragma once

// The forms of the map-to-plan transfer as the logic sees them: the options
// form TFSPPolNactKYR (71 option check boxes in six columns, the
// organisation level, two property names, the information memo) and the
// choice of the nature-protection source TFSpNactKyrOchrPrir. The models
// hold the controls' values and places; the desktop shows them with Qt
// widgets (ui/), tests set the values and press the buttons.

#include "forest/unit/NacteniZKyru.h"
#include "forest/views/StringGridMuj.h"
#include "platform/core/values/e_ListElements.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace pluvo {

// The place of a control on a form, in pixels.
struct FormPlace {
    QString name;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The columns of the options form, left to right.
enum class TransferOptionColumn { Porost, PorostniSkupina, Bezlesi, JinyPozemek, Ostatni, Tabulky };
inline constexpr int kTransferOptionColumns = 6;

// What the form shows for one option.
struct TransferOptionText {
    const char *checkBox; // the check box's name
    const char *caption;  // without the option number
    TransferOptionColumn column;
    const char *explanation;
};
const TransferOptionText &TransferOptionTextOf(SPozadovaneNacteniZKyru option);

class TFSPPolNactKYR {
public:
    // The default heights of the controls the places are computed with.
    static constexpr int kCheckBoxHeight = 17;
    static constexpr int kEditHeight = 21;
    static constexpr int kComboHeight = 21;

    // Builds the controls and fills them from the options (FormCreate).
    explicit TFSPPolNactKYR(TPozadovaneNacteniZKyru1 &options);
    ~TFSPPolNactKYR();
    TFSPPolNactKYR(const TFSPPolNactKYR &) = delete;
    TFSPPolNactKYR &operator=(const TFSPPolNactKYR &) = delete;

    void PozadovaneNacteniZKyruDoChecku();
    void ZCheckuDoPozadovaneNacteniZKyru();
    void MemoDoChecku();
    void FormShow();
    // Every close packs the ticks and texts back into the options.
    void FormClose();
    void OKBtnClick();
    void CancelBtnClick();
    void ButZapVseClick();
    void ButVypVseClick();

    // The option check boxes in creation order.
    const std::vector<std::unique_ptr<TCheckBoxNactKYR>> &CheckBoxes() const { return m_boxes; }
    TCheckBoxNactKYR *CheckBox(SPozadovaneNacteniZKyru option) const;
    TStringListElement &Memo1() const { return *m_memo; }

    // The places of the run-time controls (check boxes, the combo box and
    // the two edits) in creation order, and of the form's own controls.
    const std::vector<FormPlace> &RunTimePlaces() const { return m_places; }
    static const std::vector<FormPlace> &DesignPlaces();
    const FormPlace *PlaceOf(const QString &name) const;
    // The column of every run-time control, beside RunTimePlaces.
    const std::vector<TransferOptionColumn> &RunTimeColumns() const { return m_columns; }
    static QString ColumnHeading(TransferOptionColumn column);
    static QString ColumnHeadingName(TransferOptionColumn column);

    // CmbOrgUr: its items and its (editable) text.
    static QStringList CmbOrgUrItems();
    QString CmbOrgUr = QStringLiteral("2 - revír");
    // The organisation level the combo text begins with (1 to 3); 0 when
    // it begins with no such digit.
    int OrgUroven() const;
    QString Ed1BLABLABLAdoBZL_DRUH;
    QString PoznamkaDoBZL_VYUZ;

    // True when the form was closed with the OK button.
    bool odpoved = false;
    bool closed() const { return m_closed; }

private:
    TPozadovaneNacteniZKyru1 &m_options;
    std::vector<std::unique_ptr<TCheckBoxNactKYR>> m_boxes;
    std::unique_ptr<TStringListElement> m_memo;
    std::vector<FormPlace> m_places;
    std::vector<TransferOptionColumn> m_columns;
    bool m_closed = false;
};

// The nature-protection source loaded onto the forest map.
PLUVO_ENUM(TCoNacistzOchrPrir, nacistEVL, nacistPO, NacistCHKO, NacistUSESNazev, NacistUsesKOD_UPK,
           NacistUsesKOD_UPKdoZvlSt, NacistZCHU, nenacitatNic)

struct NatureProtectionRadio {
    const char *name;
    int left;
    int top;
    int width;
    const char *caption;
    TCoNacistzOchrPrir value;
};

class TFSpNactKyrOchrPrir {
public:
    static const std::vector<NatureProtectionRadio> &RadioButtons();
    // The radio button chosen, -1 for none (as the form opens).
    int selected = -1;
    void Button1Click() { m_closed = true; }
    bool closed() const { return m_closed; }
    // The chosen value; none chosen means nothing is loaded.
    TCoNacistzOchrPrir Choice() const;

private:
    bool m_closed = false;
};

// How the forms are shown. The desktop installs windows; tests script the
// answers; without either the options form is closed with "Storno" and no
// source is chosen, so a run without a person transfers nothing.
class TransferForms {
public:
    virtual ~TransferForms() = default;
    // Shows the options form modally; it returns closed.
    virtual void showOptions(TFSPPolNactKYR &form) { form.CancelBtnClick(); }
    virtual void showNatureProtection(TFSpNactKyrOchrPrir &form) { form.Button1Click(); }
};
TransferForms &transferForms();
// Installs the forms (not owned); nullptr restores the default.
void setTransferForms(TransferForms *forms);

// The transfer's options step: reads the program-wide options from the
// options file, shows the options form, writes the options back whatever
// the answer, and answers whether to transfer. A chosen organisation-level
// transfer with a combo text that names no level is refused with a message
// before anything runs. The form is handed out either way and must live
// until the transfer has ended (the fill reads the level and the property
// names from it).
bool ShowTransferOptions(const QString &optionsFile, std::unique_ptr<TFSPPolNactKYR> &form);

// The nature-protection choice: the form shown modally, its value read
// whichever way it was closed.
TCoNacistzOchrPrir ChooseNatureProtection();

} // namespace pluvo
