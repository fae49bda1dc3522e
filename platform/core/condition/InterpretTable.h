#pragma once

// Interpretation tables turn an element into a text result. A simple table
// looks a property value up among key and value pairs; a full table walks
// rows of a condition and a result and answers with the first row whose
// condition holds for the element.

#include "platform/core/condition/ConditionNameIndex.h"
#include "platform/core/tools/t_Tool.h"

#include <memory>

namespace pluvo {

class TCondition;
class TOperator;

// One row: "condition, result". A result that begins with a digit is kept as
// it is; any other result is an expression computed for the element.
class TITItem : public TOwnerElement {
    PLUVO_CLASS(TITItem, TOwnerElement)
public:
    TITItem();
    ~TITItem() override;

    QString Text() const { return StoredName(); }
    // Parses the row (cut at its first comma) and takes it as the item's
    // name; a row without a comma changes nothing. A condition or
    // expression that does not compile raises SyntaxExcept.
    void SetText(const QString &row);
    QString Result() const { return m_result; }
    void SetResult(const QString &v) { m_result = v; }
    TCondition *Condition() const { return m_condition.get(); }
    TOperator *Expression() const { return m_expression.get(); }

private:
    QString m_result;
    std::unique_ptr<TCondition> m_condition;
    std::unique_ptr<TOperator> m_expression;
};

// Looks the Input's value of PropertyName up among its children, text
// values named by their keys; ElseValue when there is no such key.
class TSimpleInterpretTable : public TResultTool {
    PLUVO_CLASS(TSimpleInterpretTable, TResultTool)
public:
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &v) { m_propertyName = v; }
    // "key,value": adds the value named by the key; a text without a comma
    // adds nothing.
    void SetNextItem(const QString &text);
    QString ElseValue() const { return m_elseValue; }
    void SetElseValue(const QString &v) { m_elseValue = v; }

    void DoIt() override;

private:
    QString m_propertyName;
    QString m_elseValue;
    ChildNameIndex m_keys;
};

// Rows in order; the first row whose condition holds for the Input gives
// the Result, ElseValue when none does.
class TInterpretTable : public TResultTool {
    PLUVO_CLASS(TInterpretTable, TResultTool)
public:
    QString FileName() const { return m_fileName; }
    // Adds one row per line of the file, in file order; a missing file adds
    // nothing. A row that does not compile stops the loading with the
    // parser's error.
    void SetFileName(const QString &fileName);
    void SetNextItem(const QString &row);
    QString ElseValue() const { return m_elseValue; }
    void SetElseValue(const QString &v) { m_elseValue = v; }

    void DoIt() override;

private:
    QString m_fileName;
    QString m_elseValue;
};

// Registers TITItem, TSimpleInterpretTable and TInterpretTable.
void RegisterInterpretTableClasses();

} // namespace pluvo
