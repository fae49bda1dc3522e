#pragma once

// The Qt windows of the transfer options: the options form with its 71
// check boxes in six columns and the choice of the nature-protection
// source. The desktop installs QtTransferForms as the transfer's forms; a
// window is made for each showing and keeps its form model in step as the
// person clicks.

#include "xml/transfer/TransferOptionsForm.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace pluvo {

class TransferOptionsDialog : public QDialog {
public:
    TransferOptionsDialog(TFSPPolNactKYR &form, QWidget *parent = nullptr);

    // The check box shown for an option.
    QCheckBox *checkBoxOf(SPozadovaneNacteniZKyru option) const;
    QComboBox *orgUroven() const { return m_orgUr; }
    QLineEdit *druhEdit() const { return m_druh; }
    QLineEdit *poznamkaEdit() const { return m_poznamka; }
    QPlainTextEdit *memo() const { return m_memo; }
    // Hands the texts to the form and closes it: with OK when accepted,
    // else as "Storno" (also the window's close button).
    void done(int result) override;

private:
    void showTicks();
    void showMemo();
    void widenColumnsToTheirTexts();

    TFSPPolNactKYR &m_form;
    std::vector<QCheckBox *> m_boxes; // beside the form's check boxes
    QComboBox *m_orgUr = nullptr;
    QLineEdit *m_druh = nullptr;
    QLineEdit *m_poznamka = nullptr;
    QPlainTextEdit *m_memo = nullptr;
};

class NatureProtectionDialog : public QDialog {
public:
    NatureProtectionDialog(TFSpNactKyrOchrPrir &form, QWidget *parent = nullptr);
    const std::vector<QRadioButton *> &radioButtons() const { return m_radios; }
    void done(int result) override;

private:
    TFSpNactKyrOchrPrir &m_form;
    std::vector<QRadioButton *> m_radios;
};

class QtTransferForms : public TransferForms {
public:
    void showOptions(TFSPPolNactKYR &form) override;
    void showNatureProtection(TFSpNactKyrOchrPrir &form) override;
};

struct TFDotNaZal;

// The back-up question after a transfer into a numbered folder as a window
// with the form's own captions on its buttons: closing it answers as its
// third button does.
void ShowBackupQuestionWindow(TFDotNaZal &form);

} // namespace pluvo
