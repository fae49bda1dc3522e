/*
 * Enters the script tool classes into the element registry, with one RegisterElementClass call for
 * each class. Two functions split the work: the larger takes the tools for elements, texts,
 * numbers, files and geometry, the smaller a short group around TScriptTool. They share no data
 * and neither calls the other, so a caller that wants the whole set has to run both. Each class is
 * passed only as a template argument, so its declaration must come from one of the headers
 * included here.
 */
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/script/ScriptRegistration.h"
#include "platform/script/t_BackgroundTools.h"
#include "platform/script/t_ElementTools.h"
#include "platform/script/t_FileTools.h"
#include "platform/script/t_GeometryTools.h"
#include "platform/script/t_NumberTools.h"
#include "platform/script/t_ProgramTools.h"
#include "platform/script/t_QobToSQLite.h"
#include "platform/script/t_ScriptRunner.h"
#include "platform/script/t_TableTools.h"
#include "platform/script/t_TextTools.h"

namespace pluvo {

// The calls run from top to bottom, so the classes reach the registry in the order written, group
// by group. There is no flag for a finished run, unlike in RegisterFileElementClasses: a second
// call passes every class to RegisterElementClass again. A new tool needs its own line here, since
// nothing collects the classes by itself.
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

// Kept apart from the larger list, so these six classes can be registered at another point of
// start-up. The trailing underscores of TFree_ and TQEX_ belong to the class names.
void RegisterScriptRunnerClasses()
{
    RegisterElementClass<TScriptTool>();
    RegisterElementClass<TForEachDoScript>();
    RegisterElementClass<TShowMessage>();
    RegisterElementClass<TSelectFileDialog>();
    RegisterElementClass<TFree_>();
    RegisterElementClass<TQEX_>();
}

} // namespace pluvo
