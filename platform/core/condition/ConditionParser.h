#pragma once

// The compiler of the condition language: the text of a condition or an
// expression becomes an operator tree. The text divides at its operator of
// the loosest level, the last one of that level (operators associate to the
// left); both sides divide the same way, and a text without an operator is a
// single operand. Each bracket's text is scanned once, so the compiler takes
// time in proportion to the text.
//
// Precedence, loosest first: AND and OR together; the six comparisons;
// MATCH, CONTAINSTEXT, STARTSTEXT, ENDSTEXT, IS, MOD, DIV; binary + and -;
// * and /. Unary forms (NOT, -, functions) take their whole remaining text.
//
// Errors are raised as SyntaxExcept with a Czech message and the 1-based
// character position in the text given to the compiler. Brackets, signs and
// NOT nested deeper than kMaxConditionNesting, and trees deeper than
// kMaxConditionTreeDepth, are such errors too: the evaluation and the freeing
// of a tree recurse over it.

#include "platform/core/condition/ConditionOperators.h"
#include "platform/core/elements/PluvoErrors.h"

namespace pluvo {

class TEntity;

// Brackets, signs and NOT inside one another, as the program compiler allows.
inline constexpr int kMaxConditionNesting = 150;
// Operators inside one another, counted along the deepest path of the tree
// (a chain of N operators of one level is N deep).
inline constexpr int kMaxConditionTreeDepth = 1000;

class SyntaxExcept : public EPluvoError {
public:
    SyntaxExcept(const QString &message, int pos) : EPluvoError(message), m_pos(pos) {}
    static SyntaxExcept CreatePos(const QString &message, int pos) { return SyntaxExcept(message, pos); }
    int Pos() const { return m_pos; }
    void SetPos(int pos) { m_pos = pos; }

private:
    int m_pos;
};

// The keyword table: the code (from 1) of a word of the language, letter
// case ignored; 0 for any other word.
int ConditionKeywordCode(const QString &word);

// Compiles Command into an operator tree left in Output. The tree is the
// caller's: freeing the creator leaves it alone. Vars and LocalVars are
// entities of script variables (not owned); a bare word naming one of them
// reads the variable's value at the time of evaluation.
class TExpressionCreator : public TTool {
    PLUVO_CLASS(TExpressionCreator, TTool)
public:
    QString Command() const { return m_command; }
    void SetCommand(const QString &command) { m_command = command; }
    TEntity *Vars() const { return m_vars; }
    void SetVars(TEntity *vars) { m_vars = vars; }
    TEntity *LocalVars() const { return m_localVars; }
    void SetLocalVars(TEntity *vars) { m_localVars = vars; }

    // An empty Command clears Output; otherwise the compiled tree with a new
    // parameter table shared by all its nodes.
    void DoIt() override;
    // Compiles a text into a new tree; raises SyntaxExcept.
    virtual TOperator *CreateExpression(const QString &text);

protected:
    // The script's variables; not owned.
    WeakRef<TEntity> m_vars;
    WeakRef<TEntity> m_localVars;

private:
    QString m_command;
};

// As TExpressionCreator, with the tree under a TCondition named
// "Condition"; an empty Command gives a condition without operand, false
// for every element.
class TCondCreator : public TExpressionCreator {
    PLUVO_CLASS(TCondCreator, TExpressionCreator)
public:
    void DoIt() override;
};

// Compiles a condition without variables; the caller owns the tree.
// SyntaxExcept reaches the caller.
TCondition *CreateConditionFromText(const QString &text);
// True without a condition; otherwise the element is tested.
bool IsConditionTrue(TElement *element, TCondition *condition);

// The condition module registers none of its classes: operator trees are
// built only by the parser, and code creates the creators directly. Names
// them as left out of the registry.
void RegisterConditionClasses();

} // namespace pluvo
