#pragma once

// The check framework: a check looks at one element (its Input), answers
// whether it passes, records a failure number in Error and, when asked,
// leaves an error element on the failing geometry. The error elements of a
// check are gathered in its Errors collection (named after the check);
// failures the user has accepted (error elements held by the KnownErrors
// container) are not made again but listed in SkippedErrors instead.
//
// Beside the base: the technology that runs a set of checks over every
// element of a layer, the condition check, the value-list check and the
// integer property filter it uses.

#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/tools/t_Tool.h"

#include <QSet>

namespace pluvo {

class TIntegerListElement;

class TCheckTool : public TTool {
    PLUVO_CLASS(TCheckTool, TTool)
public:
    // Runs RunCheck on the Input: Error is 0 when it passes, else
    // GetErrorNumber. Checks that walk whole layers override it.
    void DoIt() override;

    // Virtual operations, in this order.
    // The failure number; here the ErrorCode.
    virtual int GetErrorNumber();
    // The text of the current failure; empty here.
    virtual QString GetErrorMsg();
    // A summary after a run; empty here.
    virtual QString GetResultMsg();
    // The check itself: true when the Input passes.
    virtual bool RunCheck();
    virtual QString GetErrorDetail();
    virtual QString GetErrorTxt();
    virtual void Reset();
    // A new error element for the current failure (code and name set).
    virtual TErrorGeometryElement *CreateErrorElement();
    // Whether an error element already on the geometry stands for the
    // current failure; skipKnown tells that it is one of the known errors.
    virtual bool CHeckErrorElement(TErrorGeometryElement *element, bool &skipKnown);

    // Called by a check on a failure while the failing element is the
    // Input: a new error element on its geometry unless one stands for
    // this failure already (a known one is listed in SkippedErrors).
    void AddErrorElement();

    void SetErrorProp(int v) { SetError(v); }
    void SetErrorTxt(const QString &v) { m_errorTxt = v; }
    QString ErrorTxtProp() { return GetErrorTxt(); }
    int ErrorCount() const { return m_errorCount; }
    void SetErrorCount(int v) { m_errorCount = v; }
    bool DontSendErrors() const { return m_dontSendErrors; }
    void SetDontSendErrors(bool v) { m_dontSendErrors = v; }
    bool CheckGeometry() const { return m_checkGeometry; }
    void SetCheckGeometry(bool v) { m_checkGeometry = v; }
    int ErrorCode() const { return m_errorCode; }
    void SetErrorCode(int v) { m_errorCode = v; }
    bool FullCheck() const { return m_fullCheck; }
    void SetFullCheck(bool v) { m_fullCheck = v; }
    bool CreateErrorElements() const { return m_createErrorElements; }
    void SetCreateErrorElements(bool v) { m_createErrorElements = v; }
    TElement *KnownErrors() const { return m_knownErrors.get(); }
    void SetKnownErrors(TElement *v) { m_knownErrors = v; }

    // Made on first read: Errors named after the check (and its Output),
    // SkippedErrors named "SKIP-" and the check's name.
    TErrorElementCollection *Errors();
    TErrorElementCollection *SkippedErrors();
    TErrorElementCollection *ErrorsIfAny() const { return m_errors.get(); }
    TErrorElementCollection *SkippedErrorsIfAny() const { return m_skippedErrors.get(); }
    bool HasErrors() const { return m_errors && m_errors->GetCount() > 0; }
    bool HasSkippedErrors() const { return m_skippedErrors && m_skippedErrors->GetCount() > 0; }
    QString ErrorMsg() { return GetErrorMsg(); }
    QString ResultMsg() { return GetResultMsg(); }

protected:
    // The Input as a map object, or none.
    TGeometryElement *InputElement() const;
    // The modal message box of a check, through the host.
    static void ShowCheckMessage(const QString &text);
    // The preconditions of the checks of a line layer against an area
    // layer: the lines set and not empty, the areas set; otherwise one
    // message box and false.
    bool LinesAndAreasGiven(TElement *lines, TElement *areas);
    // Checks that test geometries which are no elements of a layer (border
    // lines, closed areas, area parts) carry each in a map object of their
    // own: made anew here as a child of the check and its Input.
    TGeometryElement *MakeCarrier(const QString &name = QString());
    TGeometryElement *Carrier() const { return m_carrier.get(); }
    // The geometry under test becomes the carrier's (shared: the previous
    // one is only let go, its other owners keep it).
    void Carry(TGeometry *geometry);
    // Progress and one turn of the message loop at every index divisible
    // by 50.
    void StepProgress(int index);

    QString m_errorTxt;
    int m_errorCount = 0;
    bool m_dontSendErrors = false;
    bool m_checkGeometry = false;
    int m_errorCode = 0;
    bool m_fullCheck = false;
    bool m_createErrorElements = false;
    WeakRef<TElement> m_knownErrors;
    ChildField<TErrorElementCollection> m_errors;
    ChildField<TErrorElementCollection> m_skippedErrors;
    ChildField<TGeometryElement> m_carrier;
};

// Runs its checks (its tools) over every element of the Input layer with
// error elements on, and gathers their Errors collections into the Output
// collection named Comment.
class TCheckAndCreateErrorElements : public TTechnology {
    PLUVO_CLASS(TCheckAndCreateErrorElements, TTechnology)
public:
    void DoIt() override;

    TElement *KnownErrors() const { return m_knownErrors.get(); }
    void SetKnownErrors(TElement *v) { m_knownErrors = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }

private:
    WeakRef<TElement> m_knownErrors;
    QString m_comment;
    ChildField<TGeometryElementCollection> m_gathered;
};

// Result: the Input's integer property PropertyName is one of Values
// (inverted with Exclude).
class TIntegerPropertyFilter : public TBooleanTool {
    PLUVO_CLASS(TIntegerPropertyFilter, TBooleanTool)
public:
    void DoIt() override;

    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &v) { m_propertyName = v; }
    // Made on first use; another list frees the previous one and is kept.
    TIntegerListElement *Values();
    void SetValues(TIntegerListElement *list);
    bool Exclude() const { return m_exclude; }
    void SetExclude(bool v) { m_exclude = v; }
    int LastValue() const { return m_lastValue; }
    // The values joined by ","; writing appends every integer part.
    QString ValuesString() const;
    void SetValuesString(const QString &text);
    void SetNextValue(int v);

private:
    QString m_propertyName;
    ChildField<TIntegerListElement> m_values;
    bool m_exclude = false;
    int m_lastValue = 0;
};

// A condition-language expression on the element (or its geometry). A
// condition is compiled once per text; one that does not compile or cannot
// be evaluated is reported once per text with one message, and then no
// element passes it.
class TCheckPropsTool : public TCheckTool {
    PLUVO_CLASS(TCheckPropsTool, TCheckTool)
public:
    int GetErrorNumber() override { return 1000; }
    QString GetErrorMsg() override;
    bool RunCheck() override;

    QString TestCondition() const { return m_testCondition; }
    void SetTestCondition(const QString &v) { m_testCondition = v; }
    QString MsgProp() const { return m_msgProp; }
    void SetMsgProp(const QString &v) { m_msgProp = v; }

private:
    QString m_testCondition;
    QString m_msgProp;
    // Condition texts already reported as faulty by this check.
    QSet<QString> m_reported;
};

// The element's integer property must be one of a list of values; the
// failing values are gathered in ErrorValues (ascending, each once).
class TCheckPropsByFilter : public TCheckTool {
    PLUVO_CLASS(TCheckPropsByFilter, TCheckTool)
public:
    int GetErrorNumber() override { return 1100; }
    QString GetErrorMsg() override;
    QString GetResultMsg() override;
    bool RunCheck() override;

    TIntegerPropertyFilter *Filter();
    TIntegerListElement *ErrorValues();
    QString PropertyName() { return Filter()->PropertyName(); }
    void SetPropertyName(const QString &v) { Filter()->SetPropertyName(v); }
    QString ValuesString() { return Filter()->ValuesString(); }
    void SetValuesString(const QString &v) { Filter()->SetValuesString(v); }
    bool Exclude() { return Filter()->Exclude(); }
    void SetExclude(bool v) { Filter()->SetExclude(v); }

private:
    ChildField<TIntegerPropertyFilter> m_filter;
    ChildField<TIntegerListElement> m_errorValues;
};

} // namespace pluvo
