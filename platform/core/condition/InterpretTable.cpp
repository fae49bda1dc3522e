/*
 * Builds lookup tables from text rows and runs them as tools that leave a text in m_result. Rows
 * are cut at their first comma; TITItem compiles its condition, and where needed its result
 * expression, when the row is set, so DoIt only evaluates. Both tables start from ElseValue and
 * overwrite it on a match. The simple table finds a child by key through m_keys, whereas the full
 * table tries its children in order, so the order of adding decides which row wins.
 */
#include "platform/core/condition/InterpretTable.h"

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/condition/e_TextModel.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_TypeElements.h"

#include <QFileInfo>

namespace pluvo {

namespace {

// Cuts a text at its first comma into two parts trimmed of blanks; false
// when there is no comma.
bool splitAtComma(const QString &text, QString &left, QString &right)
{
    // Later commas stay in the right part: "a, b, c" gives "a" and "b, c". A result may therefore
    // contain commas, but a condition may not.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    left = TrimSpaces(text.left(comma));
    right = TrimSpaces(text.mid(comma + 1));
    return true;
}

} // namespace

// ------------------------------------------------------------------ TITItem

PLUVO_DEFINE_CLASS(TITItem, TOwnerElement, "InterpretTable")

void TITItem::declareProperties(PropertyTable<TITItem> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("Result", &Self::Result, &Self::SetResult);
}

TITItem::TITItem() = default;
TITItem::~TITItem() = default;

void TITItem::SetText(const QString &row)
{
    QString condition;
    QString result;
    if (!splitAtComma(row, condition, result))
        return;
    // The old condition goes before the new one is parsed. If parsing raises, the item has no
    // condition and TInterpretTable::DoIt passes over it.
    m_condition.reset();
    TCondCreator conditionCreator;
    conditionCreator.SetCommand(condition);
    conditionCreator.DoIt();
    m_condition.reset(static_cast<TCondition *>(conditionCreator.Output()));

    // Only the first character decides: "5 km" is kept as text, while "-5" and an empty result go
    // to the expression parser.
    if (!result.isEmpty() && result.at(0) >= QLatin1Char('0') && result.at(0) <= QLatin1Char('9')) {
        m_result = result;
        // A literal result replaces an expression of an earlier row text.
        m_expression.reset();
    } else {
        // m_result keeps its earlier text here, which does no harm in the table because an
        // expression takes precedence over it.
        TExpressionCreator expressionCreator;
        expressionCreator.SetCommand(result);
        expressionCreator.DoIt();
        m_expression.reset(static_cast<TOperator *>(expressionCreator.Output()));
    }
    // Set last, so Text() shows the new row only once both parts have compiled.
    SetName(row);
}

// ---------------------------------------------------- TSimpleInterpretTable

PLUVO_DEFINE_CLASS(TSimpleInterpretTable, TResultTool, "InterpretTable")

void TSimpleInterpretTable::declareProperties(PropertyTable<TSimpleInterpretTable> &t)
{
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
    t.writeOnly("NextItem", &Self::SetNextItem);
    t.add("ElseValue", &Self::ElseValue, &Self::SetElseValue);
}

void TSimpleInterpretTable::SetNextItem(const QString &text)
{
    QString key;
    QString value;
    if (!splitAtComma(text, key, value))
        return;
    TStringElement *item = TStringElement::CreateAll(key, value);
    AddElement(item);
    m_keys.Added(this, item);
}

void TSimpleInterpretTable::DoIt()
{
    TTool::DoIt();
    if (m_propertyName.isEmpty())
        return;
    // Set before the lookup, so a missing input or an unknown key leaves ElseValue standing. With
    // an empty property name this line is not reached.
    m_result = m_elseValue;
    if (!Input())
        return;
    const QString key = Input()->GetPropertyStringByName(m_propertyName);
    if (auto *value = dynamic_cast<TTypeElement *>(m_keys.Find(this, key)))
        m_result = value->GetAsString();
}

// ---------------------------------------------------------- TInterpretTable

PLUVO_DEFINE_CLASS(TInterpretTable, TResultTool, "InterpretTable")

void TInterpretTable::declareProperties(PropertyTable<TInterpretTable> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.writeOnly("NextItem", &Self::SetNextItem);
    t.add("ElseValue", &Self::ElseValue, &Self::SetElseValue);
}

void TInterpretTable::SetFileName(const QString &fileName)
{
    m_fileName = fileName;
    QStringList lines;
    // The name is already stored at this point, even if no file can be read. Rows are appended to
    // those present, so setting a second file extends the table.
    if (!QFileInfo(DiskPath(fileName)).isFile() || !ReadTextLines(fileName, lines))
        return;
    for (const QString &line : lines)
        SetNextItem(line);
}

void TInterpretTable::SetNextItem(const QString &row)
{
    // The unique_ptr frees the item if SetText raises; ownership is given up only in the call to
    // AddElement. A row without a comma still adds an item, one with no condition that DoIt skips.
    auto item = std::make_unique<TITItem>();
    item->SetText(row);
    AddElement(item.release());
}

void TInterpretTable::DoIt()
{
    TTool::DoIt();
    m_result = m_elseValue;
    TElement *input = Input();
    for (TElement *child : Children()) {
        auto *item = dynamic_cast<TITItem *>(child);
        if (!item || !item->Condition() || !IsConditionTrue(input, item->Condition()))
            continue;
        if (TOperator *expression = item->Expression()) {
            // The input fills slot 0 of the expression's parameter table. The lend object lives
            // until the end of this block, so it spans the run, the reading of the output and the
            // clean-up.
            TShortList::Lend lend(*expression->GetParamsTable(), 0, input);
            expression->DoIt();
            // The text is copied out before CleanData runs. An output that is not a typed value
            // leaves ElseValue in place, although the row matched.
            if (auto *value = dynamic_cast<TTypeElement *>(expression->Output()))
                m_result = value->GetAsString();
            expression->CleanData();
        } else {
            m_result = item->Result();
        }
        // The first true condition ends the search, whatever its result was; later rows are not
        // evaluated.
        return;
    }
}

void RegisterInterpretTableClasses()
{
    RegisterElementClasses<TITItem, TSimpleInterpretTable, TInterpretTable>();
}

} // namespace pluvo
