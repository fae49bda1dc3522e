#include "platform/script/program/QexErrors.h"

namespace pluvo {

namespace {

// The compile-error table. Texts 1, 2 and 20 end with a blank: the caller
// adds what was expected, or the character.
const char *const kCompileErrors[kLangErrorSlots] = {
    "Očekávám ",
    "Zde nesmí být ",
    "Chyba v syntaxi",
    "Není povoleno použití proměnné volané odkazem",
    "Příliš mnoho proměnných",
    "Není ordinální typ",
    "Nepovolený typ",
    "Typová neshoda",
    "Nedává ukazatel na prvek",
    "Neznámý typ",
    "Proměnná již existuje",
    "Properta již byla zadána",
    "Neznámý nástroj",
    "Properta neexistuje",
    "Neznámý identifikátor",
    "Neuzavřený řetězec",
    "Neočekávaný konec souboru",
    "Příliš mnoho parametrů",
    "Kolize mezi NameDivider a OwnerDivider",
    "Tento znak není povolen: ",
    "Identifikátor byl již použit",
    // A program nested deeper than the compiler follows (parentheses,
    // statements, one long chain of operators).
    "Příliš hluboké vnoření",
    "",
    "",
    "",
};

const char *const kRunTimeErrors[kLangErrorSlots] = {
    "Nevyčíslitelný výraz",
    "Nevyjádřitelná proměnná",
    "Typová neshoda",
    "Objekt není TElement",
    "Špatné jméno property",
    "Prvek neexistuje",
    "Přiřazení nelze provést",
    "Input musí být prvek nikoliv hodnota",
    "Není zadaný žádný nástroj",
    "Není boolean",
    "Není ordinární typ",
    "Vnitřní chyba",
    "Špatný typ pro case",
    "Objekt není TEntity",
    "Nepoužitelný typ property",
    // Routines calling each other deeper than the thread's stack allows.
    "Příliš hluboké vnoření volání",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
};

QString tableText(const char *const (&table)[kLangErrorSlots], int number)
{
    if (number < 1 || number > kLangErrorSlots)
        return QString();
    return QString::fromUtf8(table[number - 1]);
}

} // namespace

QString CompileErrorText(int number)
{
    return tableText(kCompileErrors, number);
}

QString RunTimeErrorText(int number)
{
    return tableText(kRunTimeErrors, number);
}

TLangError::TLangError(int number) : TLangError(number, RunTimeErrorText(number)) {}

TCompilerError::TCompilerError(int number, int line, int position, const QString &added)
    : TLangError(number, CompileErrorText(number) + added), m_line(line), m_position(position)
{}

} // namespace pluvo
