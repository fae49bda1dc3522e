#pragma once

// Tools: every operation a person or a script runs is a tool. A tool takes
// an element as Input, leaves its result in Output, keeps a list of
// parameter elements, carries a status set, reports progress and protocol
// lines through platform messages, and can be set up from its tool model.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/elements/e_PluvoMessage.h"

namespace pluvo {

class TTool;
class TToolModel;

// Status flags of a tool, as bit numbers from the lowest.
enum TToolStatusFlag : int {
    st_FOCUSED = 0,
    st_BUSY = 1,
    st_BREAK = 2,
    st_BREAK_AND_DOIT = 3,
    st_DIE = 4,
    st_Progress = 5,
    st_NoProgress = 6,
    st_IDLE = 7,
    st_ZeroActivity = 8,
    st_HighActivity = 9,
};

// The status set: one bit per flag.
class TToolStatus {
public:
    bool has(TToolStatusFlag f) const { return (m_bits >> int(f)) & 1u; }
    void set(TToolStatusFlag f, bool on = true)
    {
        m_bits = on ? (m_bits | (1u << int(f))) : (m_bits & ~(1u << int(f)));
    }
    void clear(TToolStatusFlag f) { set(f, false); }
    bool empty() const { return m_bits == 0; }
    quint32 bits() const { return m_bits; }

private:
    quint32 m_bits = 0;
};

// A platform message with a process name and a progress range and value.
class TProgressMessage : public TPluvoMessage {
    PLUVO_CLASS(TProgressMessage, TPluvoMessage)
public:
    QString ProcessName() const { return m_processName; }
    void SetProcessName(const QString &s) { m_processName = s; }
    int MinProgress() const { return m_min; }
    void SetMinProgress(int v) { m_min = v; }
    int MaxProgress() const { return m_max; }
    void SetMaxProgress(int v) { m_max = v; }
    int Progress() const { return m_progress; }
    void SetProgress(int v) { m_progress = v; }

private:
    QString m_processName;
    int m_min = 0;
    int m_max = 0;
    int m_progress = 0;
};

// A tool's parameter list; named parameters are aliases.
class TParameters : public TOwnerEntity {
    PLUVO_CLASS(TParameters, TOwnerEntity)
};

// Registered; no behaviour of its own.
class TToolProperties : public TOwnerElement {
    PLUVO_CLASS(TToolProperties, TOwnerElement)
};

class TTool : public TOwnerEntity {
    PLUVO_CLASS(TTool, TOwnerEntity)
public:
    TTool() = default;
    // An open progress is ended first.
    ~TTool() override;

    // Running.
    virtual void DoIt();
    virtual void SetInput(TElement *input) { m_input = input; }
    virtual void SetOutput(TElement *output) { m_output = output; }
    TElement *Input() const { return m_input; }
    virtual TElement *Output() const { return m_output; }
    virtual bool IsPossibleToQuit() { return true; }
    // The property a positional argument of a command stands for; empty
    // when there is none.
    virtual QString NumberToPropertyName(int number);
    QString GetPropertyNumber(int number);
    void SetPropertyNumber(int number, const QString &value);

    // Status.
    TToolStatus &Status() { return m_status; }
    const TToolStatus &Status() const { return m_status; }
    bool Busy() const { return m_status.has(st_BUSY); }
    void SetBusy(bool on) { m_status.set(st_BUSY, on); }
    bool Idle() const { return m_status.has(st_IDLE); }
    void SetIdle(bool on) { m_status.set(st_IDLE, on); }
    bool ZeroActivity() const { return m_status.has(st_ZeroActivity); }
    void SetZeroActivity(bool on) { m_status.set(st_ZeroActivity, on); }
    bool HighActivity() const { return m_status.has(st_HighActivity); }
    // Clearing it while ZeroActivity is set posts message 30 to the main tool.
    void SetHighActivity(bool on);
    bool InProgress() const { return m_status.has(st_Progress); }
    // Setting it opens one level when none is open; clearing it closes
    // every level, posting nothing.
    void SetInProgress(bool on);
    bool BreakWork() const { return m_status.has(st_BREAK) || m_status.has(st_BREAK_AND_DOIT); }
    virtual void SetBreakWork(bool on);
    bool NoProgress() const { return m_status.has(st_NoProgress); }
    void SetNoProgress(bool on) { m_status.set(st_NoProgress, on); }
    bool DynamicTool() const { return m_dynamicTool; }
    void SetDynamicTool(bool on) { m_dynamicTool = on; }
    int Error() const { return m_error; }
    void SetError(int e) { m_error = e; }
    bool Client() const { return m_client; }
    void SetClient(bool on) { m_client = on; }
    int MuteFileEvents() const { return m_muteFileEvents; }
    void SetMuteFileEvents(int v) { m_muteFileEvents = v; }

    // Activity.
    virtual bool ReadyForZeroActivity();
    virtual void EndZeroActivity();

    // Parameters.
    virtual TParameters *GetParameters();
    virtual void SetParameters(TParameters *parameters);
    TParameters *ParametersIfAny() const { return m_parameters.get(); }
    bool NoParameters() const { return !m_parameters || m_parameters->GetCount() == 0; }
    void AddParameter(TElement *parameter);
    void AddNamedParameter(TElement *parameter);
    void FreeParameter(TElement *parameter);
    void FreeParameters();
    TElement *GetParameter(int index);
    void PutParameter(int index, TElement *element);
    virtual TElement *GetNameParameter(const QString &name);
    virtual void SetNameParameter(const QString &name, TElement *element);
    void SetNextParameter(TElement *parameter) { AddNamedParameter(parameter); }

    // Progress, reported to the main tool's progress monitor. Opened only
    // on the main thread and unless NoProgress is set; the writes and the
    // end do nothing while no progress is open. A progress started while
    // one of the same tool is open (a save inside an opening) nests in it:
    // each start is a process of its own and each end closes the one
    // started last, so the outer progress stays open until its own end.
    void StartProgress(const QString &processName, int minProgress, int maxProgress);
    void SetProgress(int value);
    void SetMaxProgress(int value);
    void SetProgressText(const QString &text);
    void EndProgress();

    // Model-driven set-up. The model is the first child of class
    // TToolModel; it stays where it was (the system register) as well.
    TToolModel *SelfModel() const;
    void SetSelfModel(TToolModel *model);
    virtual void CreateSelfByModel();
    virtual void CreateDynamicPart() {}
    virtual void DestroyDynamicPart() {}
    virtual void UpdateModel();

    // Messages.
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    virtual void on_tm_StartTask(TPluvoMessage *&message, bool &handled);
    virtual void on_tm_EndTask(TPluvoMessage *&message, bool &handled);
    virtual void on_tm_QuitTask(TPluvoMessage *&message, bool &handled);
    virtual void on_tm_Done(TPluvoMessage *&message, bool &handled);

protected:
    // Posts a progress message of the code with this tool as sender.
    void postProgress(int code, int value);

    TToolStatus m_status;
    // The progresses open, nested; st_Progress is set while any is.
    int m_progressDepth = 0;
    ChildField<TParameters> m_parameters;
    // Input and Output are elements the tool works on, not its own.
    WeakRef<TElement> m_input;
    WeakRef<TElement> m_output;
    int m_error = 0;
    bool m_dynamicTool = false;
    bool m_client = false;
    int m_muteFileEvents = 0;
};

// A tool that answers a text Result.
class TResultTool : public TTool {
    PLUVO_CLASS(TResultTool, TTool)
public:
    QString Result() const { return m_result; }
    void SetResult(const QString &r) { m_result = r; }

protected:
    QString m_result;
};

// A tool that answers a Boolean Result.
class TBooleanTool : public TTool {
    PLUVO_CLASS(TBooleanTool, TTool)
public:
    bool Result() const { return m_result; }
    void SetResult(bool r) { m_result = r; }

protected:
    bool m_result = false;
};

// Creates the tool by class name, sets its Input, runs DoIt and frees it;
// false when the tool could not be created.
bool RunToolByClassName(const QString &className, TElement *input);

// Tools apply their model's links through this runner (the model module
// installs its link operation); without one, links are skipped.
using ModelLinkRunner = void (*)(TElement *link);
void SetModelLinkRunner(ModelLinkRunner runner);

// Registers TProgressMessage, TToolProperties, TTool, TResultTool,
// TBooleanTool, TTechnology, TSeqTechnology and TSelectTechnology.
void RegisterToolClasses();

} // namespace pluvo
