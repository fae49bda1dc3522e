/*
 * Fills the class registry with the script tools, grouped by topic, and with the runner tools and
 * dialogs. A script line names a tool by its class, as TShowMessage('...') does, so a class has to
 * be entered here before scripts can make it. A class that must stay out is named as left out
 * rather than omitted, because the registration test fails for a class of the library that is
 * neither. The two functions share nothing but the registry they write to.
 */
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/script/run/BackgroundThread.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/script/tools/e_FieldDefElement.h"
#include "platform/script/run/t_BackgroundTools.h"
#include "platform/script/tools/t_ElementTools.h"
#include "platform/script/tools/t_FileTools.h"
#include "platform/script/tools/t_GeometryTools.h"
#include "platform/script/tools/t_NumberTools.h"
#include "platform/script/tools/t_ProgramTools.h"
#include "platform/script/tools/t_QobToSQLite.h"
#include "platform/script/run/t_ScriptRunner.h"
#include "platform/script/tools/t_TableTools.h"
#include "platform/script/tools/t_TextTools.h"

namespace pluvo {

// A new tool class needs its own line here and the include of its header above, since the class is
// passed as a template argument. Forgetting the line still compiles; the test
// EveryClassIsRegisteredOrListedAsLeftOut then reports the class by name.
void RegisterScriptToolLibraryClasses()
{
    // Elements and properties.
    RegisterElementClass<TFindOrCreateElement>();
    RegisterElementClass<TFindClassInOwnersWithOwner>();
    RegisterElementClass<TIsMyOwner>();
    RegisterElementClass<TGetPropertyStringByName>();
    RegisterElementClass<TSetPropertyStringByName>();
    RegisterElementClass<TCreateElementCopy>();
    RegisterElementClass<TMoveElement>();
    RegisterElementClass<TInc>();
    RegisterElementClass<TSumProperty>();
    RegisterElementClass<TAverageProperty>();
    RegisterElementClass<TSumVectors>();
    // Texts.
    RegisterElementClass<TCat>();
    RegisterElementClass<TUpperCase>();
    RegisterElementClass<TStringCopy>();
    RegisterElementClass<TStringToDelimiter>();
    RegisterElementClass<TStringReplace>();
    RegisterElementClass<TStringTranslate>();
    RegisterElementClass<TStringToInteger>();
    RegisterElementClass<TConvertCodePage>();
    RegisterElementClass<THashString>();
    // Numbers, angles and dates.
    RegisterElementClass<TRoundTo>();
    RegisterElementClass<TAngle22PI>();
    RegisterElementClass<TDistance>();
    RegisterElementClass<T_Angle>();
    RegisterElementClass<TCompareValue>();
    RegisterElementClass<TCompareDateTime>();
    RegisterElementClass<TNow>();
    RegisterElementClass<TPaletteColorToRGB>();
    // Files and programs.
    RegisterElementClass<TDeleteFile>();
    RegisterElementClass<TCopyFile>();
    RegisterElementClass<TRenameFile>();
    RegisterElementClass<TFileExists>();
    RegisterElementClass<TDirectoryExists>();
    RegisterElementClass<TExtractFilePath>();
    RegisterElementClass<TExtractFileName>();
    RegisterElementClass<TGetAbsoluteFilePath>();
    RegisterElementClass<TGetRelativeFilePath>();
    RegisterElementClass<TForceDirectories>();
    RegisterElementClass<TCopyDirectory>();
    RegisterElementClass<TRunProcess>();
    RegisterElementClass<THTMLHelp>();
    RegisterElementClass<TWGet>();
    RegisterElementClass<TQobToSQLite>();
    RegisterElementClass<TCreateTable>();
    RegisterElementClass<TDBTableDefinitionFromFile>();
    // The field definitions the table tools make are registered for scripts
    // by the module of the dBASE exchange, with the rest of its classes.
    LeaveUnregistered<TFieldDefElement>();
    RegisterElementClass<TPrinterInfo>();
    // Geometry and coordinates.
    RegisterElementClass<TGetSimpleGeometryByXY>();
    RegisterElementClass<TGetAreaElement>();
    RegisterElementClass<TLineAngleAtXY>();
    RegisterElementClass<TLineSwapDirection>();
    RegisterElementClass<TWGS84toJTSK>();
    RegisterElementClass<TJTSKtoWGS84>();
    RegisterElementClass<TWGS84toGK>();
    RegisterElementClass<TGKtoWGS84>();
}

// These are the tools that reach beyond the calling line: to a script file, to the host's dialogs
// or to a worker thread. TFree_Thread and TTool_Thread are not listed, being plain helpers with
// static functions and no element classes.
void RegisterScriptRunnerClasses()
{
    RegisterElementClass<TScriptTool>();
    RegisterElementClass<TForEachDoScript>();
    RegisterElementClass<TShowMessage>();
    RegisterElementClass<TSelectFileDialog>();
    RegisterElementClass<TFree_>();
    RegisterElementClass<TQEX_>();
    // The thread code names its own classes as left out, so this list need not know them.
    BackgroundThread::LeaveClassesUnregistered();
}

} // namespace pluvo
