#pragma once

// Arithmetic, functions, conversions and text tests of the condition
// language. Integer results are 32-bit; where a whole result would not fit
// (a sum, a difference, a product, the negation of the smallest Integer) the
// node answers the exact value as a Float instead of wrapping around, and a
// Float that does not fit an Integer gives no result when rounded or
// truncated.

#include "platform/core/condition/ConditionOperators.h"

#include <QRegularExpression>

namespace pluvo {

// A node of one operand that maps the operand's value to its own.
class TFunctionOperator : public TOnePtrOperator {
    PLUVO_CLASS(TFunctionOperator, TOnePtrOperator)
public:
    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override { return TypesFor(FirstTypes()); }

protected:
    // The value for the operand's value; false for no result.
    virtual bool Apply(const CondValue &x, CondValue &out) const = 0;
    // The result types for the operand's possible types.
    virtual TypeMask TypesFor(TypeMask operand) const = 0;
};

#define PLUVO_FUNCTION_OPERATOR(Class)                                                                       \
    class Class : public TFunctionOperator {                                                                 \
        PLUVO_CLASS(Class, TFunctionOperator)                                                                \
    protected:                                                                                               \
        bool Apply(const CondValue &x, CondValue &out) const override;                                       \
        TypeMask TypesFor(TypeMask operand) const override;                                                  \
    };

PLUVO_FUNCTION_OPERATOR(TAbsValOperator)
PLUVO_FUNCTION_OPERATOR(TRoundOperator)
PLUVO_FUNCTION_OPERATOR(TTruncOperator)
PLUVO_FUNCTION_OPERATOR(TCosOperator)
PLUVO_FUNCTION_OPERATOR(TSinOperator)
PLUVO_FUNCTION_OPERATOR(TArcTanOperator)
PLUVO_FUNCTION_OPERATOR(TExpOperator)
PLUVO_FUNCTION_OPERATOR(TFracOperator)
PLUVO_FUNCTION_OPERATOR(TLnOperator)
PLUVO_FUNCTION_OPERATOR(TOddOperator)
PLUVO_FUNCTION_OPERATOR(TSqrOperator)
PLUVO_FUNCTION_OPERATOR(TSqrtOperator)
PLUVO_FUNCTION_OPERATOR(TUnMinusOperator)
PLUVO_FUNCTION_OPERATOR(TNaBooleanOperator)
PLUVO_FUNCTION_OPERATOR(TNaCharOperator)
PLUVO_FUNCTION_OPERATOR(TNaByteOperator)
PLUVO_FUNCTION_OPERATOR(TNaFloatOperator)
PLUVO_FUNCTION_OPERATOR(TNaIntegerOperator)
#undef PLUVO_FUNCTION_OPERATOR

// TOSTRING gives a String even when its operand gives none.
class TNaStringOperator : public TOnePtrOperator {
    PLUVO_CLASS(TNaStringOperator, TOnePtrOperator)
public:
    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override;
};

#define PLUVO_BINARY_OPERATOR(Class)                                                                         \
    class Class : public TTwoPtrOperator {                                                                   \
        PLUVO_CLASS(Class, TTwoPtrOperator)                                                                  \
    public:                                                                                                  \
        TypeMask ResultTypes() const override;                                                               \
                                                                                                             \
    protected:                                                                                               \
        bool Combine(const CondValue &a, const CondValue &b, CondValue &out) override;                       \
    };

PLUVO_BINARY_OPERATOR(TPlusOperator)
PLUVO_BINARY_OPERATOR(TMinusOperator)
PLUVO_BINARY_OPERATOR(TKratOperator)
PLUVO_BINARY_OPERATOR(TDelenoOperator)
PLUVO_BINARY_OPERATOR(TModOperator)
PLUVO_BINARY_OPERATOR(TDivOperator)
#undef PLUVO_BINARY_OPERATOR

// The text tests: CONTAINSTEXT (0), STARTSTEXT (1) and ENDSTEXT (2) ignore
// letter case; MATCH (3) is a case-sensitive regular expression in
// multi-line mode. Both operands must give Strings; the second is evaluated
// only when the first does.
class TSubstrOperator : public TTwoPtrOperator {
    PLUVO_CLASS(TSubstrOperator, TTwoPtrOperator)
public:
    enum : int { fsContains = 0, fsStarts = 1, fsEnds = 2, fsMatch = 3 };
    int FindStatus() const { return m_findStatus; }
    void SetFindStatus(int status) { m_findStatus = status; }

    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override { return typeBit(ctBoolean); }

private:
    int m_findStatus = fsContains;
    // The last pattern compiled, reused while the pattern stays the same
    // (it is nearly always a constant).
    QString m_pattern;
    QRegularExpression m_regex;
    bool m_compiled = false;
};

} // namespace pluvo
