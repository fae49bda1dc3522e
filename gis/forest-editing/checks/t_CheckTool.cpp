/*
 * Runs checks on map elements and records their failures as error elements. TCheckTool::DoIt calls
 * the virtual RunCheck on the Input and turns its answer into an Error number; a failing check
 * calls AddErrorElement, which leaves an element on the geometry unless a matching one is already
 * there. TCheckAndCreateErrorElements drives its tools over a layer and afterwards collects the
 * error collections of its checks. The two property checks share this path, one evaluating a
 * condition text, the other asking TIntegerPropertyFilter. In both, Error has to be positive
 * before AddErrorElement, as their GetErrorMsg gives no property values otherwise.
 */
#include "gis/forest-editing/checks/t_CheckTool.h"

#include "platform/core/condition/ConditionCache.h"
#include "platform/core/condition/ConditionOperators.h"
#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/port/ui/Host.h"

#include <exception>

namespace pluvo {

// ---------------------------------------------------------------- TCheckTool

PLUVO_DEFINE_CLASS(TCheckTool, TTool, "t_CheckTool")

void TCheckTool::declareProperties(PropertyTable<TCheckTool> &t)
{
    t.add("ErrorTxt", &Self::ErrorTxtProp, &Self::SetErrorTxt).stored(false);
    t.add("DontSendErrors", &Self::DontSendErrors, &Self::SetDontSendErrors);
    t.add("CheckGeometry", &Self::CheckGeometry, &Self::SetCheckGeometry);
    t.add("ErrorCode", &Self::ErrorCode, &Self::SetErrorCode);
    t.add("FullCheck", &Self::FullCheck, &Self::SetFullCheck);
    t.add("CreateErrorElements", &Self::CreateErrorElements, &Self::SetCreateErrorElements);
    t.add("KnownErrors", &Self::KnownErrors, &Self::SetKnownErrors).stored(false);
    t.readOnly("Errors", &Self::Errors);
    t.readOnly("SkippedErrors", &Self::SkippedErrors);
    t.readOnly("HasErrors", &Self::HasErrors);
    t.readOnly("HasSkippedErrors", &Self::HasSkippedErrors);
    t.readOnly("ErrorMsg", &Self::ErrorMsg);
    t.readOnly("ResultMsg", &Self::ResultMsg);
}

// The number set here replaces one that RunCheck stored on the way: TCheckPropsTool, for example,
// sets 1 for its message, and the run ends with 1000 or 0.
void TCheckTool::DoIt()
{
    SetError(RunCheck() ? 0 : GetErrorNumber());
}

// Zero in Error stands for a pass, so a check that relies on this version needs a nonzero
// ErrorCode to show a failure.
int TCheckTool::GetErrorNumber()
{
    return m_errorCode;
}

QString TCheckTool::GetErrorMsg()
{
    return QString();
}

QString TCheckTool::GetResultMsg()
{
    return QString();
}

bool TCheckTool::RunCheck()
{
    return true;
}

QString TCheckTool::GetErrorDetail()
{
    return QString();
}

QString TCheckTool::GetErrorTxt()
{
    return m_errorTxt;
}

void TCheckTool::Reset()
{
    SetError(0);
}

// The name is read from GetErrorMsg at this moment, so Input and Error must already describe the
// failure. The code is m_errorCode, the same value CHeckErrorElement compares, not the result of
// GetErrorNumber. The element has no owner until AddErrorElement puts it into Errors.
TErrorGeometryElement *TCheckTool::CreateErrorElement()
{
    auto *element = new TErrorGeometryElement;
    element->SetErrorCode(m_errorCode);
    element->SetName(GetErrorMsg());
    return element;
}

bool TCheckTool::CHeckErrorElement(TErrorGeometryElement *element, bool &skipKnown)
{
    skipKnown = false;
    if (!element || element->ErrorCode() != m_errorCode)
        return false;
    TElement *known = m_knownErrors.get();
    skipKnown = known && element->IsMyOwner(known);
    if (skipKnown)
        return true;
    // An element of the same code held neither by the known errors nor by
    // this check's own collection is another check's: a new one is made.
    return m_errors && element->IsMyOwner(m_errors.get());
}

TGeometryElement *TCheckTool::InputElement() const
{
    return ElementAs<TGeometryElement>(Input());
}

void TCheckTool::ShowCheckMessage(const QString &text)
{
    port::showMessage(text);
}

bool TCheckTool::LinesAndAreasGiven(TElement *lines, TElement *areas)
{
    auto *lineLayer = ElementAs<TEntity>(lines);
    if (!lineLayer || lineLayer->NoElements()) {
        ShowCheckMessage(GetName() + QStringLiteral(": vrstva Lines není definována nebo je prázdná!"));
        return false;
    }
    if (!areas) {
        ShowCheckMessage(GetName() + QStringLiteral(": Areas není definováno!"));
        return false;
    }
    return true;
}

TGeometryElement *TCheckTool::MakeCarrier(const QString &name)
{
    auto *carrier = new TGeometryElement;
    if (!name.isEmpty())
        carrier->SetName(name);
    // The earlier carrier goes away with this call, so a pointer to it must not be used
    // afterwards.
    m_carrier.replace(*this, carrier);
    SetInput(carrier);
    return carrier;
}

void TCheckTool::Carry(TGeometry *geometry)
{
    TGeometryElement *carrier = m_carrier.get();
    if (!carrier)
        carrier = MakeCarrier();
    if (carrier->Geometry() == geometry)
        return;
    // Only let go: the geometry under test belongs to the map.
    if (TGeometry *previous = carrier->Geometry())
        carrier->RemoveElement(previous);
    // A null geometry empties the carrier, and AddErrorElement then does nothing for it.
    carrier->SetGeometry(geometry);
}

// For the indexes 0 to 120 this turns the message loop at 0, 50 and 100. Handlers can run there,
// so a caller has to read its pointers again after the call.
void TCheckTool::StepProgress(int index)
{
    if (index % 50 != 0)
        return;
    SetProgress(index);
    ProcessPendingMessages();
}

void TCheckTool::AddErrorElement()
{
    if (!m_createErrorElements)
        return;
    TGeometryElement *input = InputElement();
    TGeometry *geometry = input ? input->Geometry() : nullptr;
    if (!geometry)
        return;
    bool found = false;
    // The owners are read first: listing a known element among the skipped
    // ones does not change the geometry's owners, but a check may.
    for (TErrorGeometryElement *element : ErrorElementsOn(geometry)) {
        bool skipKnown = false;
        if (!CHeckErrorElement(element, skipKnown))
            continue;
        // The loop does not stop at a match, since further elements on the same geometry may be
        // known errors that belong in SkippedErrors as well.
        found = true;
        // The IndexOf test keeps a repeated run from listing the same known error twice.
        if (skipKnown && SkippedErrors()->IndexOf(element) < 0)
            SkippedErrors()->AddAndUpdateRect(element);
    }
    if (found)
        return;
    TErrorGeometryElement *element = CreateErrorElement();
    element->SetGeometry(geometry);
    Errors()->AddAndUpdateRect(element);
}

TErrorElementCollection *TCheckTool::Errors()
{
    if (!m_errors) {
        m_errors.getOrCreate(*this, GetName());
        SetOutput(m_errors.get());
    }
    return m_errors.get();
}

TErrorElementCollection *TCheckTool::SkippedErrors()
{
    if (!m_skippedErrors)
        m_skippedErrors.getOrCreate(*this, QStringLiteral("SKIP-") + GetName());
    return m_skippedErrors.get();
}

// ---------------------------------------------- TCheckAndCreateErrorElements

PLUVO_DEFINE_CLASS(TCheckAndCreateErrorElements, TTechnology, "t_CheckTool")

void TCheckAndCreateErrorElements::declareProperties(PropertyTable<TCheckAndCreateErrorElements> &t)
{
    t.add("KnownErrors", &Self::KnownErrors, &Self::SetKnownErrors).stored(false);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

void TCheckAndCreateErrorElements::DoIt()
{
    auto *gathered = new TGeometryElementCollection;
    gathered->SetName(m_comment);
    m_gathered.replace(*this, gathered);
    // The fresh collection becomes the Output before the tests below, so a run without a layer or
    // tools still leaves an empty result and not the previous one.
    SetOutput(gathered);
    auto *layer = ElementAs<TEntity>(Input());
    if (!layer || layer->NoElements() || NoTools())
        return;
    StartProgress(m_comment, 0, layer->GetLastIndex());
    for (int t = 0; t < ToolCount(); ++t)
        if (auto *check = ElementAs<TCheckTool>(GetTool(t))) {
            // These settings stay on the checks after the run. With CreateErrorElements off,
            // AddErrorElement would return at once and add nothing to gather.
            check->SetFullCheck(true);
            check->SetCreateErrorElements(true);
            check->SetKnownErrors(m_knownErrors.get());
        }
    // The layer and the tools are read anew after every turn of the
    // message loop: a handler may have changed either.
    for (int i = 0;; ++i) {
        // The count is taken anew too, so the loop follows a layer that grows or shrinks, although
        // the progress range stays as it was at the start.
        layer = ElementAs<TEntity>(Input());
        if (!layer || i >= layer->GetCount())
            break;
        SetProgress(i);
        ProcessPendingMessages();
        layer = ElementAs<TEntity>(Input());
        if (!layer || i >= layer->GetCount())
            break;
        auto *element = ElementAs<TGeometryElement>(layer->Get(i));
        if (!element)
            continue;
        for (int t = 0; t < ToolCount(); ++t)
            if (TTool *tool = GetTool(t)) {
                tool->SetInput(element);
                tool->DoIt();
            }
    }
    gathered = m_gathered.get();
    // HasErrors is asked before Errors, because Errors would make an empty collection for a check
    // that found nothing. The gathering is left out if a handler has removed the result
    // collection.
    for (int t = 0; gathered && t < ToolCount(); ++t)
        if (auto *check = ElementAs<TCheckTool>(GetTool(t)); check && check->HasErrors())
            gathered->AddAndUpdateRect(check->Errors());
}

// ---------------------------------------------------- TIntegerPropertyFilter

PLUVO_DEFINE_CLASS(TIntegerPropertyFilter, TBooleanTool, "t_CheckTool")

void TIntegerPropertyFilter::declareProperties(PropertyTable<TIntegerPropertyFilter> &t)
{
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
    t.add("Exclude", &Self::Exclude, &Self::SetExclude);
    t.add("ValuesString", &Self::ValuesString, &Self::SetValuesString);
    t.writeOnly("NextValue", &Self::SetNextValue);
}

TIntegerListElement *TIntegerPropertyFilter::Values()
{
    if (!m_values) {
        TIntegerListElement *list = m_values.getOrCreate(*this);
        // Only a list made here is told to take duplicates; one passed to SetValues keeps its own
        // setting.
        list->Duplicates = true;
    }
    return m_values.get();
}

void TIntegerPropertyFilter::SetValues(TIntegerListElement *list)
{
    m_values.replace(*this, list);
}

QString TIntegerPropertyFilter::ValuesString() const
{
    QStringList parts;
    if (TIntegerListElement *list = m_values.get())
        for (int i = 0; i < list->GetCount(); ++i)
            parts << QString::number(list->GetInteger(i));
    return parts.join(QLatin1Char(','));
}

// "1, x, 7" appends 1 and 7 and passes over the middle part. Earlier values are not cleared:
// assigning "1,7" twice leaves four values, which does not change the filter's answer.
void TIntegerPropertyFilter::SetValuesString(const QString &text)
{
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const int value = TextToInt(part.trimmed(), &ok);
        if (ok)
            SetNextValue(value);
    }
}

void TIntegerPropertyFilter::SetNextValue(int v)
{
    Values()->AddInteger(v);
}

void TIntegerPropertyFilter::DoIt()
{
    // The answer for no match is set first and also holds when there is no input or no property
    // name. With the values 1 and 7, a property of 7 gives true and 3 gives false; Exclude turns
    // both round.
    SetResult(m_exclude);
    TElement *input = Input();
    if (!input || m_propertyName.isEmpty())
        return;
    m_lastValue = input->GetPropertyIntByName(m_propertyName);
    if (TIntegerListElement *list = m_values.get())
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetInteger(i) == m_lastValue) {
                SetResult(!m_exclude);
                return;
            }
}

// ----------------------------------------------------------- TCheckPropsTool

PLUVO_DEFINE_CLASS(TCheckPropsTool, TCheckTool, "t_CheckTool")

void TCheckPropsTool::declareProperties(PropertyTable<TCheckPropsTool> &t)
{
    t.add("TestCondition", &Self::TestCondition, &Self::SetTestCondition);
    t.add("MsgProp", &Self::MsgProp, &Self::SetMsgProp);
}

bool TCheckPropsTool::RunCheck()
{
    TElement *input = Input();
    if (m_testCondition.isEmpty() || !input)
        return true;
    TElement *tested = input;
    // With CheckGeometry the condition sees the element's geometry; an input that is no map object
    // is tested itself.
    if (m_checkGeometry)
        if (auto *element = ElementAs<TGeometryElement>(input))
            tested = element->Geometry();
    bool passed = false;
    try {
        // Compiled once per text for every check that uses it, not once
        // per element.
        const std::shared_ptr<TCondition> condition = CachedCondition(m_testCondition);
        passed = IsConditionTrue(tested, condition.get());
    } catch (const std::exception &e) {
        // A condition that cannot be compiled or evaluated passes nothing;
        // the person is told once per text, not once per element.
        if (!m_reported.contains(m_testCondition)) {
            m_reported.insert(m_testCondition);
            ShowCheckMessage(QStringLiteral("Podmínku kontroly nelze zpracovat:\r\n") + m_testCondition +
                             QStringLiteral("\r\n") + QString::fromUtf8(e.what()));
        }
        // Only the number is recorded for such a condition, through DoIt; no error element is left
        // on the geometry.
        return false;
    }
    // AddErrorElement asks GetErrorMsg for the name while RunCheck is still running, and that
    // returns only ": " unless Error is above zero. DoIt writes the final number afterwards.
    SetError(1);
    if (passed)
        return true;
    AddErrorElement();
    return false;
}

QString TCheckPropsTool::GetErrorMsg()
{
    QString text = QStringLiteral(": ");
    if (Error() <= 0)
        return text;
    TElement *input = Input();
    // The element's own property wins over one of the same name on its geometry, and "?" stands
    // for a name found on neither. With the names "A, B" and only A present, as 12, the message is
    // ": 12 * ?".
    auto valueOf = [input](const QString &name) -> QString {
        if (!input)
            return QStringLiteral("?");
        if (input->HasPropertyByName(name))
            return input->GetPropertyStringByName(name);
        if (auto *element = ElementAs<TGeometryElement>(input))
            if (TGeometry *g = element->Geometry(); g && g->HasPropertyByName(name))
                return g->GetPropertyStringByName(name);
        return QStringLiteral("?");
    };
    const QStringList names = m_msgProp.split(QLatin1Char(','));
    for (int i = 0; i < names.size(); ++i) {
        text += valueOf(names[i].trimmed());
        if (i + 1 < names.size())
            text += QStringLiteral(" * ");
    }
    return text;
}

// ------------------------------------------------------- TCheckPropsByFilter

PLUVO_DEFINE_CLASS(TCheckPropsByFilter, TCheckTool, "t_CheckTool")

void TCheckPropsByFilter::declareProperties(PropertyTable<TCheckPropsByFilter> &t)
{
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
    t.add("ValuesString", &Self::ValuesString, &Self::SetValuesString);
    t.add("Exclude", &Self::Exclude, &Self::SetExclude);
}

TIntegerPropertyFilter *TCheckPropsByFilter::Filter()
{
    return m_filter.getOrCreate(*this);
}

TIntegerListElement *TCheckPropsByFilter::ErrorValues()
{
    TIntegerListElement *list = m_errorValues.getOrCreate(*this);
    // The settings are applied at each call, before a value goes in, so failures of 9, 3 and 9
    // read "3,9" in GetResultMsg.
    list->Sorted = true;
    list->Duplicates = false;
    return list;
}

bool TCheckPropsByFilter::RunCheck()
{
    TElement *tested = Input();
    if (m_checkGeometry)
        if (auto *element = ElementAs<TGeometryElement>(tested))
            tested = element->Geometry();
    TIntegerPropertyFilter *filter = Filter();
    // One filter serves all elements, so its Input has to be set before DoIt, and Result and
    // LastValue are read right after it.
    filter->SetInput(tested);
    filter->DoIt();
    if (filter->Result())
        return true;
    ErrorValues()->AddInteger(filter->LastValue());
    SetError(GetErrorNumber());
    AddErrorElement();
    return false;
}

QString TCheckPropsByFilter::GetErrorMsg()
{
    TElement *input = Input();
    if (Error() <= 0 || !input)
        return QString();
    return input->GetPropertyStringByName(Filter()->PropertyName());
}

QString TCheckPropsByFilter::GetResultMsg()
{
    TIntegerListElement *list = ErrorValues();
    QStringList parts;
    for (int i = 0; i < list->GetCount(); ++i)
        parts << QString::number(list->GetInteger(i));
    return parts.join(QLatin1Char(','));
}

} // namespace pluvo
