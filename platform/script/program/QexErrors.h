#pragma once

// The numbered errors of script programs. The compiler and the run time
// report every failure as an exception carrying a number; the text comes
// from one of two fixed tables, one for compile errors and one for run-time
// errors.
//
// - TLangError: a run-time error raised by the expression operators. A
//   protected block (TRY) and the program's own handler do not catch it; it
//   leaves the run to whoever started it.
// - TRunTimeError: every other run-time error; TRY swallows it, and the
//   program shows it and ends normally.
// - TCompilerError: a compile error with the line (from 0) and the column
//   (from 1) where the compiler found it.

#include "platform/core/elements/PluvoErrors.h"

namespace pluvo {

// The slots of each table; slots without a text are empty.
constexpr int kLangErrorSlots = 25;

// Compile errors that are raised by number.
enum CompileErrorNumber : int {
    ce_Expected = 1,           // "Očekávám " + what was expected
    ce_NotAllowedHere = 2,     // "Zde nesmí být "
    ce_Syntax = 3,             // "Chyba v syntaxi"
    ce_CalledVariable = 4,     // "Není povoleno použití proměnné volané odkazem"
    ce_TooManyVariables = 5,   // "Příliš mnoho proměnných"
    ce_NotOrdinal = 6,         // "Není ordinální typ"
    ce_TypeNotAllowed = 7,     // "Nepovolený typ"
    ce_TypeMismatch = 8,       // "Typová neshoda"
    ce_NotElementPointer = 9,  // "Nedává ukazatel na prvek"
    ce_UnknownType = 10,       // "Neznámý typ"
    ce_VariableExists = 11,    // "Proměnná již existuje"
    ce_PropertyGiven = 12,     // "Properta již byla zadána"
    ce_UnknownTool = 13,       // "Neznámý nástroj"
    ce_NoProperty = 14,        // "Properta neexistuje"
    ce_UnknownIdentifier = 15, // "Neznámý identifikátor"
    ce_OpenString = 16,        // "Neuzavřený řetězec"
    ce_UnexpectedEnd = 17,     // "Neočekávaný konec souboru"
    ce_TooManyParameters = 18, // "Příliš mnoho parametrů"
    ce_DividerCollision = 19,  // "Kolize mezi NameDivider a OwnerDivider"
    ce_CharNotAllowed = 20,    // "Tento znak není povolen: " + the character
    ce_IdentifierUsed = 21,    // "Identifikátor byl již použit"
    ce_NestedTooDeeply = 22,   // "Příliš hluboké vnoření"
};

// Run-time errors.
enum RunTimeErrorNumber : int {
    re_NotEvaluable = 1,     // "Nevyčíslitelný výraz"
    re_NotExpressible = 2,   // "Nevyjádřitelná proměnná"
    re_TypeMismatch = 3,     // "Typová neshoda"
    re_NotElement = 4,       // "Objekt není TElement"
    re_BadPropertyName = 5,  // "Špatné jméno property"
    re_NoSuchElement = 6,    // "Prvek neexistuje"
    re_CannotAssign = 7,     // "Přiřazení nelze provést"
    re_InputNotElement = 8,  // "Input musí být prvek nikoliv hodnota"
    re_NoTool = 9,           // "Není zadaný žádný nástroj"
    re_NotBoolean = 10,      // "Není boolean"
    re_NotOrdinal = 11,      // "Není ordinární typ"
    re_Internal = 12,        // "Vnitřní chyba"
    re_BadCaseType = 13,     // "Špatný typ pro case"
    re_NotEntity = 14,       // "Objekt není TEntity"
    re_BadPropertyType = 15, // "Nepoužitelný typ property"
    re_NestedTooDeeply = 16, // "Příliš hluboké vnoření volání"
};

// The table texts; an empty text for an empty slot or a number outside
// 1 to 25.
QString CompileErrorText(int number);
QString RunTimeErrorText(int number);

class TLangError : public EPluvoError {
public:
    // CreateError: the run-time table's text of the number, Line -1.
    static TLangError CreateError(int number) { return TLangError(number); }
    explicit TLangError(int number);

    int ErrorNumber() const { return m_errorNumber; }
    int Line() const { return m_line; }
    void SetLine(int line) { m_line = line; }

protected:
    TLangError(int number, const QString &text) : EPluvoError(text), m_errorNumber(number) {}

private:
    int m_errorNumber = 0;
    int m_line = -1;
};

class TRunTimeError : public TLangError {
public:
    static TRunTimeError CreateError(int number) { return TRunTimeError(number); }
    explicit TRunTimeError(int number) : TLangError(number) {}
};

class TCompilerError : public TLangError {
public:
    // CreatePos: the compile table's text of the number followed by the
    // added text.
    static TCompilerError CreatePos(int number, int line, int position, const QString &added = QString())
    {
        return TCompilerError(number, line, position, added);
    }
    TCompilerError(int number, int line, int position, const QString &added = QString());

    // The compiler's own line (from 0) and column (from 1); the inherited
    // Line stays -1.
    int Line() const { return m_line; }
    int Position() const { return m_position; }

private:
    int m_line = 0;
    int m_position = 0;
};

} // namespace pluvo
