#pragma once

// The small frames of a map window's tool bars that watch the window: the
// projections frame (back and forward through the window's views on F8
// and Shift+F8, and the named views), the coordinate monitor (the cursor's
// model coordinates or its WGS84 position) and the scale monitor (the
// window's scale and reference scale, which it can also set). They are
// monitors of the window: they see its messages first and mark none
// handled (except the frame's own hide message), and they use the
// window's device only to read and set its view.

#include "app/shell/core/MonitorTexts.h"
#include "app/shell/core/e_ProjectionInfo.h"
#include "platform/forms/ui/t_ControlTool.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

namespace pluvo {
class TPageProjection;
}

namespace vorem::shell {

class TProjectionsFrame : public TPluvoFrame {
    PLUVO_CLASS(TProjectionsFrame, TPluvoFrame)
public:
    ~TProjectionsFrame() override;

    pluvo::TProjectionInfoModel *Projections() const { return m_projections.get(); }
    // A model whose current view has a centre is applied to the window.
    void SetProjections(pluvo::TProjectionInfoModel *model);
    void SetNext(const QString &);
    void SetPrevious(const QString &);
    void SetUserProjections(bool on);
    void SetNewNamedProjection(const QString &name);
    void SetDeleteNamedProjection(const QString &name);
    void SetShowNamedProjection(const QString &name);

    void CreateFrame() override;
    void HandleMessage(pluvo::TPluvoMessage *&message, bool &handled) override;
    void On_tm_Keydown(pluvo::TPluvoKeyEvent *event, bool &handled) override;
    virtual void on_tm_Hide(pluvo::TPluvoMessage *&message, bool &handled);
    void On_tm_ProjectionCHanged(pluvo::TPluvoMessage *&message, bool &handled);
    // The window's view from the history's current record.
    void CHangeProjection();
    void SetButtons();

    QToolButton *PreviousButton();
    QToolButton *NextButton();
    QToolButton *UserProjectionsButton();
    // The named-views window while it is open.
    QWidget *Form() const { return m_form; }
    QLineEdit *NameEdit() const { return m_edit; }
    QListWidget *NameList() const { return m_list; }
    // The named-views window's "Přidat aktuální výřez".
    void AddCurrentView();

private:
    // Sets the window's view and posts tm_BreakAndReview to the owners.
    void applyView(const pluvo::TProjectionInfo &view);
    pluvo::TPageProjection *projection() const;

    pluvo::WeakRef<pluvo::TProjectionInfoModel> m_projections;
    QPointer<QWidget> m_form;
    QPointer<QLineEdit> m_edit;
    QPointer<QListWidget> m_list;
};

class TCoordMonitorFrame : public TPluvoFrame {
    PLUVO_CLASS(TCoordMonitorFrame, TPluvoFrame)
public:
    int iX = 0, iY = 0;
    double rX = 0, rY = 0;
    bool WGS84 = false;
    bool Mod2 = false;

    void CreateFrame() override;
    void On_tm_MouseMove(pluvo::TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(pluvo::TPluvoMouseEvent *event, bool &handled) override;
    // A click on a name label toggles WGS84, on a number label Mod2; the
    // names change at once, the numbers with the next move.
    void ToggleWGS84();
    void ToggleMod2();
    QString Text(const char *labelName);

private:
    void update(pluvo::TPluvoMouseEvent *event);
    void setLabels();
};

class TScaleMonitorFrame : public TPluvoFrame {
    PLUVO_CLASS(TScaleMonitorFrame, TPluvoFrame)
public:
    void CreateFrame() override;
    void On_tm_Review(pluvo::TPluvoMessage *&message, bool &handled) override;
    QComboBox *ScaleBox();
    QComboBox *VirtualScaleBox();
    // The two check-mark buttons: the projection's property by name from
    // the box's text, then tm_BreakAndReview and tm_ProjectionChanged to
    // the owners.
    void ConfirmScale();
    void ConfirmVirtualScale();

private:
    void confirm(const char *property, QComboBox *box);
};

// The measuring tools' monitor among a map window's monitors: a label
// "l_Text" that shows the last length (58) or area (59) a measuring tool
// of the window announced, with its caption, number pattern and unit.
class TMeasureMonitorFrame : public TPluvoFrame {
    PLUVO_CLASS(TMeasureMonitorFrame, TPluvoFrame)
public:
    QString AreaText() const { return m_areaText; }
    void SetAreaText(const QString &text) { m_areaText = text; }
    QString LengthFormat() const { return m_lengthFormat; }
    void SetLengthFormat(const QString &pattern) { m_lengthFormat = pattern; }
    QString LengthText() const { return m_lengthText; }
    void SetLengthText(const QString &text) { m_lengthText = text; }
    QString AreaFormat() const { return m_areaFormat; }
    void SetAreaFormat(const QString &pattern) { m_areaFormat = pattern; }
    bool AreaInHA() const { return m_areaInHA; }
    void SetAreaInHA(bool on) { m_areaInHA = on; }
    QFrame *MeasureFrame() { return Frame(); }
    // What the label shows (kept also without a window).
    QString Caption() const { return m_caption; }

    void CreateFrame() override;
    void HandleMessage(pluvo::TPluvoMessage *&message, bool &handled) override;

private:
    void show(pluvo::TPluvoMessage *message, bool area);

    QString m_areaText;
    QString m_lengthFormat;
    QString m_lengthText;
    QString m_areaFormat;
    bool m_areaInHA = false;
    QString m_caption;
};

// An X/Y entry bar laid out as a tool window; the edits are not read.
class TTestControlTool : public TControlTool {
    PLUVO_CLASS(TTestControlTool, TControlTool)
public:
    QString Text() const { return QString(); }
    void SetText(const QString &) {}
    void CreateControl() override;
};

void RegisterViewFrameClasses();

} // namespace vorem::shell
