/*
 * Enters the script module's element classes in the class registry, so that start-up needs a
 * single call. InitScriptModule hands over to RegisterScriptClasses, which names the line
 * interpreter's own classes and then calls one function per further group. The group of the
 * program compiler is listed in RegisterProgramClasses. Nothing is kept here between calls, so
 * each call goes through the whole list again.
 */
#include "platform/script/run/ScriptRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/script/line/e_ElementVar.h"
#include "platform/script/line/e_FlowInfo.h"
#include "platform/script/line/t_CommandLine.h"
#include "platform/script/line/t_CoreScriptTools.h"
#include "platform/script/tools/t_IniTools.h"
#include "platform/script/program/t_ProgramCompiler.h"

namespace pluvo {

void RegisterScriptClasses()
{
    RegisterElementClasses<TCommandLine, TElementVar>();
    // Named although it is left out, so that its absence from the registry is stated rather than
    // looking forgotten.
    LeaveUnregistered<TFlowInfo>(); // the interpreter's open blocks, made by the interpreter only
    RegisterCoreScriptToolClasses();
    RegisterIniScriptClasses();
    RegisterProgramClasses();
    RegisterFileElementClasses();
    RegisterScriptToolLibraryClasses();
    RegisterScriptRunnerClasses();
}

// The classes are template arguments, so a renamed or removed one stops the build here. A new one
// that nobody adds goes unnoticed by this function, so extend the matching group along with the
// class.
void RegisterProgramClasses()
{
    // The program tree and its run time.
    RegisterElementClasses<TQexLine, TQexBlock, TQexProc, TQexFunc, TQexProgram, TVarInfo, TParametr, TCaller,
                           TProcCaller, TAssignLine, TExprLine, TIfLine, TForLine, TWhileLine, TRepeatline,
                           TCaseLine, TProtectBlock>();
    // Expression operators.
    RegisterElementClasses<TQexOperator, TQexPtrOperator, TQexTwoPtrOperator, TQexConst, TQexUnMinus, TQexNot,
                           TQexPlus, TQexMinus, TQexKrat, TQexDeleno, TQexMod, TQexDiv, TQexAnd, TQexOr,
                           TQexCompare, TQexVetsi, TQexMensi, TQexVetsiRovno, TQexMensiRovno, TQexRovno,
                           TQexRuzne>();
    // The lexer.
    RegisterElementClass<TPreCompiler>();
    // The compilers.
    RegisterElementClasses<TCompiler, TPathCompiler, TFactorCompiler, TTermCompiler, TSimpleExpCompiler,
                           TExpressionCompiler, TCommandCompiler, TWithExprCompiler, TFuncCallerCompiler,
                           TToolCompiler, TLineCompiler, TForCompiler, TIfCompiler, TWhileCompiler,
                           TRepeatCompiler, TCaseCompiler, TTryCompiler, TBeginCompiler, TOtherCompiler,
                           TFuncDeclarationCompiler, TProgramCompiler>();
    // Variables and paths.
    RegisterElementClasses<TVariable, TNormalVariable, TCalledVariable, TPropVariable, TElementOperator,
                           TOwnerOperator, TElementByNumberOperator, TOwnerByNumberOperator>();
    // Tool calls.
    RegisterElementClasses<TToolOperator, TToolInputInfo>();
}

// Returns nothing, so a caller learns of a failed registration only if the calls below raise it
// themselves.
void InitScriptModule()
{
    RegisterScriptClasses();
}

} // namespace pluvo
