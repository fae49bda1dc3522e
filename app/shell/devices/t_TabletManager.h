#pragma once

// The tablet manager: a frame on a map window with the tablet's switch and
// a menu for its settings, its calibration and showing the calibration
// points. It owns the tablet, turns each tablet position into a map
// position through the affine transformation fitted to the calibration
// points (a point clicked on the map, then the same point taken with the
// tablet), shows the position as a small XOR cross on the map, and turns
// button presses into external-device events (tm_ExternalDeviceDown) for
// the window's tools, with the map point and the button's action. The
// calibration points live in "TrTable.ott" in the user's configuration
// folder, written beside and renamed over, so a failed save keeps the old
// calibration.

#include "platform/core/elements/ChildField.h"
#include "platform/exchange/devices/e_Tablet.h"
#include "platform/forms/ui/t_ControlTool.h"
#include "platform/layout/rasters/e_Transformation.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QTextEdit;
class QToolButton;

namespace vorem::shell {

PLUVO_ENUM(TtmfStatus, tmfsNIL, tmfsEditTransformation)
PLUVO_ENUM(TTrEditStatus, tresNIL, tresWaitingForMouse, tresWaitingForTablet)

class TTabletManagerFrame;

// The settings dialog: the configuration file, the move tolerance, the
// action of each button, the two delays, and the test with its log.
class TTabletDialog_Form : public QDialog {
public:
    explicit TTabletDialog_Form(TTabletManagerFrame *tool);
    QLineEdit *ed_ConfigFile;
    QSpinBox *ed_MoveTolerance;
    QSpinBox *ed[4];
    QLabel *actionLabel[4];
    QLineEdit *ed_CharDelay, *ed_ExtraDelay;
    QLabel *l_X, *l_Y, *l_Button, *l_Text;
    QTextEdit *Memo;
};

// The list of calibration points with its buttons; the button pressed is
// the dialog's result.
class TTransformationTableDialog_Form : public QDialog {
public:
    enum Result { Nova = 1, Storno = 2, DalsiBody = 4, Pouzit = 6 };
    explicit TTransformationTableDialog_Form(TTabletManagerFrame *tool);
    QListWidget *LB;
    // Refills the list from the tool's table, keeping the selected line.
    void Fill();

private:
    TTabletManagerFrame *m_tool;
    bool m_filling = false;
};

class TTabletManagerFrame : public TPluvoFrame {
    PLUVO_CLASS(TTabletManagerFrame, TPluvoFrame)
public:
    TTabletManagerFrame();
    ~TTabletManagerFrame() override;

    // Published.
    QString ConfigFile() const { return m_configFile; }
    void SetConfigFile(const QString &file) { m_configFile = file; }
    int MoveTolerance() const { return m_moveTolerance; }
    void SetMoveTolerance(int v) { m_moveTolerance = v; }
    quint32 CharDelayTime() const { return m_charDelayTime; }
    void SetCharDelayTime(quint32 v) { m_charDelayTime = v; }
    quint16 ExtraDelayTime() const { return m_extraDelayTime; }
    void SetExtraDelayTime(quint16 v) { m_extraDelayTime = v; }
    QString BActionsString() const;
    void SetBActionsString(const QString &text);
    QString TransformationTableFile() const { return m_tableFileCaption; }
    void SetTransformationTableFile(const QString &text) { m_tableFileCaption = text; }
    bool Test() const { return m_test; }
    void SetTest(bool on);
    void SetAction_Run(bool);
    void SetAction_Transform(bool);
    void SetAction_Settings(bool);
    void SetAction_ShowTrafo(bool);

    // Extended.
    TtmfStatus tmfStatus() const { return m_tmfStatus; }
    TTrEditStatus TrEditStatus() const { return m_trEditStatus; }
    void SetTrEditStatus(TTrEditStatus status);
    pluvo::TTablet *Tablet();
    pluvo::TTransformation_Afinni2D *Transformation();
    pluvo::TTransformationTable *TransformationTable();
    bool CursorVisible() const { return m_cursorVisible; }
    int LastButton() const { return m_lastButton; }
    TTabletDialog_Form *Dialog() const { return m_dialog; }
    int Action(int button) const { return button >= 1 && button <= 4 ? m_actions[size_t(button - 1)] : 0; }
    static QString ActionText(int action);
    QPoint LastCross() const { return {m_lastX, m_lastY}; }

    // The calibration file: "TrTable.ott" in the user's configuration folder.
    static QString TableFilePath();
    // Reads the calibration file into a new table; an empty table when it
    // is missing or unreadable.
    void LoadTable();
    bool SaveTable();

    void CreateFrame() override;
    void RegisterCursors() override;
    void On_Activate() override;
    void EndFlashTool() override;
    void On_tm_Review(pluvo::TPluvoMessage *&message, bool &handled) override;
    void On_tm_MouseDown(pluvo::TPluvoMouseEvent *event, bool &handled) override;
    void TabletProcedure(double aX, double aY, int Button, bool ButtonChanged);
    void TabletProcessError(pluvo::TSerialPort *sender, int place, quint32 code, const QString &text);

    // Runs a modal dialog: by the answerer when tests set one, else exec.
    static int RunModal(QDialog &dialog);
    static void SetModalAnswerer(std::function<int(QDialog &)> answerer);

    // Frame widgets (with a desktop).
    QAction *RunAction() const { return m_runAction; }
    QAction *TransformationAction() const { return m_transformAction; }
    QAction *ShowTrafoAction() const { return m_showAction; }
    QWidget *Panel() const { return m_panel; }

private:
    void clampDelays();
    void showTransformationDialog();
    void statusText();
    QImage *picture() const;
    void repaint();
    void xorCross(int x, int y);
    void blackCross(int x, int y);
    void pointName(int x, int y, const QString &name);
    void showPoints();
    void setPanel(bool on);

    QString m_configFile;
    int m_moveTolerance = 1;
    quint32 m_charDelayTime = 50;
    quint16 m_extraDelayTime = 50;
    QString m_tableFileCaption = QStringLiteral("TrTable.ott");
    bool m_test = false;
    TtmfStatus m_tmfStatus = tmfsNIL;
    TTrEditStatus m_trEditStatus = tresNIL;
    bool m_cursorVisible = false;
    int m_lastButton = 0;
    int m_lastX = 0, m_lastY = 0;
    double m_ftx = 0, m_fty = 0;
    // The last mouse point of the calibration (page pixels).
    int m_mouseX = 0, m_mouseY = 0;
    std::array<int, 4> m_actions{1, 2, 3, 4};
    pluvo::ChildField<pluvo::TTablet> m_tablet;
    pluvo::ChildField<pluvo::TTransformation_Afinni2D> m_transformation;
    QPointer<TTabletDialog_Form> m_dialog;
    QPointer<QWidget> m_panel;
    QPointer<QAction> m_runAction, m_settingsAction, m_transformAction, m_showAction;
};

void RegisterTabletManagerClasses();

} // namespace vorem::shell
