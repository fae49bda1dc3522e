#pragma once

// The loop-symbol editor. A line of the DET layer divides stand groups;
// where it is only a drawn feature with one unit on both sides, the user
// puts a loop on it: the line moves to the SLU layer, no longer divides
// units and is drawn with the loop symbol (its Symbol) at its reference
// point, turned by the geometry's Angle plus a quarter turn. A click on a
// DET line places the loop and, confirmed in TSluckovaniDialog, moves the
// line; a click on an SLU line moves it back without a loop. In repair mode
// only SLU lines are picked and only the loop's position, angle and
// visibility change; Storno puts them back.
//
// The dialog's form model TSluckovaniDialog_Form holds the check box
// "cb_Slucka" and the buttons "b_Angle" (result 3) and "b_Position"
// (result 4) by name, so tests and scripts answer it without a window.

#include "gis/forest-editing/editors/FormControls.h"
#include "gis/forest-editing/editors/t_LoopEditorBase.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/exchange/e_TopoLElement.h"

namespace pluvo {

class TIntegerListElement;

enum : int { sluStore = 1, sluCancel = 2, sluAngle = 3, sluPosition = 4 };

class TSluckovaniDialog_Form : public TPLUVOForm, public FormControls {
    PLUVO_CLASS(TSluckovaniDialog_Form, TPLUVOForm)
public:
    TSluckovaniDialog_Form();
    // The buttons follow the check box; the dialog tells its editor, which
    // shows or hides the loop while the dialog stays open.
    void cb_SluckaClick();
    // The window shows the model again.
    virtual void ModelChanged() {}
};

class TSluckovaniDialog : public TPluvoDialog {
    PLUVO_CLASS(TSluckovaniDialog, TPluvoDialog)
public:
    void CreateForm() override;
    void DoIt() override;
    // The form is made on first need and kept with the dialog.
    void EnsureForm();
    TSluckovaniDialog_Form *SluckovaniForm() const;
    // The check box "Zobrazit slučku"; false and nothing without a form.
    bool Slucka() const;
    void SetSlucka(bool on);
};

class TSluckovani : public TLoopEditorBase {
    PLUVO_CLASS(TSluckovani, TLoopEditorBase)
public:
    bool RepairOnly() const { return m_repairOnly; }
    void SetRepairOnly(bool on) { m_repairOnly = on; }
    QString DruhyList() const { return m_druhyList; }
    void SetDruhyList(const QString &list);
    QString ErrorDruhMessage() const { return m_errorDruhMessage; }
    void SetErrorDruhMessage(const QString &text) { m_errorDruhMessage = text; }
    QString ErrorAreaBorderMessage() const { return m_errorAreaBorderMessage; }
    void SetErrorAreaBorderMessage(const QString &text) { m_errorAreaBorderMessage = text; }
    QString ErrorToolMessage() const { return m_errorToolMessage; }
    void SetErrorToolMessage(const QString &text) { m_errorToolMessage = text; }
    QString CheckAreaClassName() const { return m_checkAreaClassName; }
    void SetCheckAreaClassName(const QString &name);
    const ClassInfo *CheckAreaClass() const { return m_checkAreaClass; }
    // A test of the picked line's geometry, held as a child.
    TBooleanTool *CheckTool() const { return m_checkTool.get(); }
    void SetCheckTool(TBooleanTool *tool);

    // The line being edited: the tool's Input.
    TTopolLineElement *Line() const;
    bool DetFound() const { return m_detFound; }
    bool Error_Druh() const { return m_errorDruh; }
    bool Error_AreaBorder() const { return m_errorAreaBorder; }
    bool Error_Tool() const { return m_errorTool; }
    double OldX() const { return m_oldX; }
    double OldY() const { return m_oldY; }
    double OldAngle() const { return m_oldAngle; }
    int OldSymbol() const { return m_oldSymbol; }
    TEntity *SluLines() const { return SluLayer(); }
    TIntegerListElement *Druhy();
    // The dialog's check box when the dialog is a loop dialog, else true.
    bool IsSlucka() const;

    void RegisterCursors() override;
    void On_Activate() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_Resize(TPluvoMessage *&message, bool &handled) override;
    void XORDraw() override;
    virtual void ChangeCursor();
    virtual void ChangeAngle();
    virtual void ChangePosition();

private:
    void PrepareQTrees();
    void SetPointOnLine();
    bool CheckDruh(TElement *found);
    bool CheckAreaBorder(TElement *found);
    bool CheckForTool(TElement *found);
    void StoreLineToSlu();
    void StoreLineToDet();
    void setState(TSluckovaniStatus state, int cursor);
    // Steps of a pick: the line taken up, the dialog run and acted on.
    bool takeUp(TTopolLineElement *line);
    void runDialog();
    bool changedSincePick() const;
    void restoreOld();
    // The line leaves every holder and joins the SLU or the DET layer and
    // its quadtree; the map shows it there and the model has changed.
    void moveLine(bool toSlu);
    void reviewLine();

    QString m_druhyList;
    QString m_errorDruhMessage, m_errorAreaBorderMessage, m_errorToolMessage;
    QString m_checkAreaClassName;
    const ClassInfo *m_checkAreaClass = nullptr;
    bool m_repairOnly = false;
    ChildField<TBooleanTool> m_checkTool;
    ChildField<TIntegerListElement> m_druhy;
    WeakRef<TTopolLineElement> m_found;
    bool m_detFound = false, m_errorDruh = false, m_errorAreaBorder = false, m_errorTool = false;
    double m_oldX = 0, m_oldY = 0, m_oldAngle = 0;
    int m_oldSymbol = 0;
};

} // namespace pluvo
