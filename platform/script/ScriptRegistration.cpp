/*
 * Registers the script module's element classes with the core, in one pass per process.
 * InitScriptModule calls RegisterScriptClasses, which lets only its first call through and then
 * runs the registration functions of the single parts one after another. The classes of the
 * compiler and of the program tree are listed here, in RegisterProgramClasses; the other groups
 * are reached through functions of their own.
 */
#include "platform/script/ScriptRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/script/e_ElementVar.h"
#include "platform/script/t_CommandLine.h"
#include "platform/script/t_CoreScriptTools.h"
#include "platform/script/t_IniTools.h"
#include "platform/script/t_ProgramCompiler.h"

namespace pluvo {

void RegisterScriptClasses()
{
    // Lasts as long as the process, so later calls return at once. It is a plain flag without a
    // lock.
    static bool done = false;
    if (done)
        return;
    // Set before the work starts, so a call coming back here during registration returns instead
    // of starting over.
    done = true;
    RegisterElementClass<TCommandLine>();
    RegisterElementClass<TElementVar>();
    RegisterCoreScriptToolClasses();
    RegisterIniScriptClasses();
    RegisterProgramClasses();
    RegisterFileElementClasses();
    RegisterScriptToolLibraryClasses();
    RegisterScriptRunnerClasses();
}

// Has no guard of its own: the flag in RegisterScriptClasses is what keeps this list from running
// twice, so a direct call runs all of it again.
void RegisterProgramClasses()
{
    // The program tree and its run time.
    RegisterElementClass<TQexLine>();
    // A template call names exactly one class and cannot find those derived from it, so a new
    // class needs its own line even when its base is already listed.
    RegisterElementClass<TQexBlock>();
    RegisterElementClass<TQexProc>();
    RegisterElementClass<TQexFunc>();
    RegisterElementClass<TQexProgram>();
    RegisterElementClass<TVarInfo>();
    RegisterElementClass<TParametr>();
    RegisterElementClass<TCaller>();
    RegisterElementClass<TProcCaller>();
    RegisterElementClass<TAssignLine>();
    RegisterElementClass<TExprLine>();
    RegisterElementClass<TIfLine>();
    RegisterElementClass<TForLine>();
    RegisterElementClass<TWhileLine>();
    RegisterElementClass<TRepeatline>();
    RegisterElementClass<TCaseLine>();
    RegisterElementClass<TProtectBlock>();
    // Expression operators.
    RegisterElementClass<TQexOperator>();
    RegisterElementClass<TQexPtrOperator>();
    RegisterElementClass<TQexTwoPtrOperator>();
    RegisterElementClass<TQexConst>();
    RegisterElementClass<TQexUnMinus>();
    RegisterElementClass<TQexNot>();
    RegisterElementClass<TQexPlus>();
    RegisterElementClass<TQexMinus>();
    RegisterElementClass<TQexKrat>();
    RegisterElementClass<TQexDeleno>();
    RegisterElementClass<TQexMod>();
    RegisterElementClass<TQexDiv>();
    RegisterElementClass<TQexAnd>();
    RegisterElementClass<TQexOr>();
    RegisterElementClass<TQexCompare>();
    RegisterElementClass<TQexVetsi>();
    RegisterElementClass<TQexMensi>();
    RegisterElementClass<TQexVetsiRovno>();
    RegisterElementClass<TQexMensiRovno>();
    RegisterElementClass<TQexRovno>();
    RegisterElementClass<TQexRuzne>();
    // The lexer.
    RegisterElementClass<TPreCompiler>();
    // The compilers.
    RegisterElementClass<TCompiler>();
    // The more specialised compilers have lines of their own next to TCompiler for the same
    // reason.
    RegisterElementClass<TPathCompiler>();
    RegisterElementClass<TFactorCompiler>();
    RegisterElementClass<TTermCompiler>();
    RegisterElementClass<TSimpleExpCompiler>();
    RegisterElementClass<TExpressionCompiler>();
    RegisterElementClass<TCommandCompiler>();
    RegisterElementClass<TWithExprCompiler>();
    RegisterElementClass<TFuncCallerCompiler>();
    RegisterElementClass<TToolCompiler>();
    RegisterElementClass<TLineCompiler>();
    RegisterElementClass<TForCompiler>();
    RegisterElementClass<TIfCompiler>();
    RegisterElementClass<TWhileCompiler>();
    RegisterElementClass<TRepeatCompiler>();
    RegisterElementClass<TCaseCompiler>();
    RegisterElementClass<TTryCompiler>();
    RegisterElementClass<TBeginCompiler>();
    RegisterElementClass<TOtherCompiler>();
    RegisterElementClass<TFuncDeclarationCompiler>();
    RegisterElementClass<TProgramCompiler>();
    // Variables and paths.
    RegisterElementClass<TVariable>();
    RegisterElementClass<TNormalVariable>();
    RegisterElementClass<TCalledVariable>();
    RegisterElementClass<TPropVariable>();
    RegisterElementClass<TElementOperator>();
    RegisterElementClass<TOwnerOperator>();
    RegisterElementClass<TElementByNumberOperator>();
    RegisterElementClass<TOwnerByNumberOperator>();
    // Tool calls.
    RegisterElementClass<TToolOperator>();
    RegisterElementClass<TToolInputInfo>();
}

// May be called repeatedly, as the work behind it is done only once.
void InitScriptModule()
{
    RegisterScriptClasses();
}

} // namespace pluvo
