#pragma once

// The state forest enterprise's export panel. The enterprise takes a
// unit's map as blocks per forest district (revír); the block scripts
// ("KYR\LCR\…", installed with the program) do the work. This panel runs
// them block by block or for a whole district, and publishes what they
// read: the source folder, the target folders, the district number and the
// unit's number at the enterprise.
//
// TExportLCRDialog is a form tool; its form TExportLCRDialog_Form holds a
// small tool window of Qt widgets. Without an application that shows
// widgets the tool has a plain form, and its published values read as
// 0, empty or false.

#include "platform/core/elements/WeakRef.h"
#include "platform/forms/t_FormTool.h"

#include <QPointer>

class QAbstractButton;
class QCheckBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QStatusBar;

namespace pluvo {

class TExportLCRDialog;
class Tgis_ForestModel;

class TExportLCRDialog_Form : public TPLUVOForm {
    PLUVO_CLASS(TExportLCRDialog_Form, TPLUVOForm)
public:
    // Builds the window (a QApplication must exist).
    TExportLCRDialog_Form();
    // Frees the window and its controls.
    ~TExportLCRDialog_Form() override;

    QDialog *Window() const { return m_window; }
    bool Visible() const override;
    void SetVisible(bool on) override;
    QString Caption() const override;
    void SetCaption(const QString &caption) override;

    // The district number as two digits: the text of ed_Cislo with a "0"
    // in front when it has one character.
    QString DistrictDigits() const;
    // ed_LCR with a trailing "\" + the two digits + "\".
    void UpdateRevirPath();
    // The leading digits of the last part of ed_Revir become ed_Cislo.
    void TakeDistrictNumberFromFolder();
    // Captions that follow cb_AllInOne.
    void UpdateAllInOneCaptions();
    // Paints every block button's caption black and the named one red.
    void MarkActiveButton(const QString &key);
    // The caption colour of a block button as an RGB value (red in the
    // lowest byte); -1 for a key that names none.
    int CaptionColor(const QString &key) const;

    // The unit's districts, found on first use; none until then.
    TEntity *Districts() const { return m_districts; }
    void SetDistricts(TEntity *districts) { m_districts = districts; }

    // The controls, named as the scripts know them.
    QLabel *Label1 = nullptr;
    QLineEdit *ed_Revir = nullptr;
    QPushButton *SpeedButton1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *ed_LCR = nullptr;
    QPushButton *SpeedButton2 = nullptr;
    QLabel *Label3 = nullptr;
    QSpinBox *ed_Cislo = nullptr;
    QLabel *Label4 = nullptr;
    QSpinBox *ed_LHC = nullptr;
    QLabel *l_LCRRevirPath = nullptr;
    QPushButton *b_CtiRevir = nullptr;
    QCheckBox *cb_AllInOne = nullptr;
    QGroupBox *GroupBox1 = nullptr;
    QPushButton *b_REV = nullptr;
    QPushButton *b_ODD = nullptr;
    QPushButton *b_DIL = nullptr;
    QPushButton *b_PSK = nullptr;
    QPushButton *b_BZL = nullptr;
    QPushButton *b_JP = nullptr;
    QPushButton *b_OP = nullptr;
    QPushButton *b_HOP = nullptr;
    QPushButton *b_CelejRevir = nullptr;
    QGroupBox *GroupBox2 = nullptr;
    QPushButton *b_ZRO = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *b_VODKOM = nullptr;
    QStatusBar *StatusBar = nullptr;

private:
    void build();
    // The tool the form serves, when it is the export panel.
    TExportLCRDialog *lcrTool() const;
    QAbstractButton *blockButton(const QString &key) const;
    void chooseFolder(QLineEdit *edit);

    QPointer<QDialog> m_window;
    WeakRef<TEntity> m_districts;
};

class TExportLCRDialog : public TFormTool {
    PLUVO_CLASS(TExportLCRDialog, TFormTool)
public:
    // The panel's own form when widgets can be shown, else a plain one.
    void CreateForm() override;
    // The panel's form with its window; none without one.
    TExportLCRDialog_Form *LCRForm() const;

    QString SourceDataDirectory() const;
    QString BlockName() const { return m_blockName; }
    void SetBlockName(const QString &name) { m_blockName = name; }
    QString FullBlockName() const;
    QString LHCBlockName() const;
    int CisloReviru() const;
    int CisloLHCLCR() const;
    QString Condition() const;
    bool AllInOne() const;
    QString Text() const;
    void SetText(const QString &text);
    void SetActiveButton(const QString &key);

    // The actions of the buttons. A block is one of "REV", "ODD", "DIL",
    // "PSK", "BZL", "JP", "OP", "HOP".
    void ReadDistrict();
    void ExportBlock(const QString &block);
    void ExportWholeDistrict();
    void ExportBoundaries() { exportUnitWide(false); }
    void ExportWatersAndRoads() { exportUnitWide(true); }

private:
    // The forest model among the children of the object model's "DATA".
    Tgis_ForestModel *forestModel() const;
    // Makes the unit current and hands it the enterprise's number; answers
    // the district list, or none after saying so.
    TEntity *prepareUnit();
    // The district list without preparing the unit or a message.
    TEntity *findDistricts();
    // Runs "KYR\LCR\<name>.qex" by the run request; false when the tool
    // did not outlive the script.
    bool runScript(const QString &name);
    void exportUnitWide(bool watersAndRoads);

    QString m_blockName;
};

// Enters the panel's classes into the class registry.
void InitXmlExportUiModule();

} // namespace pluvo
