#pragma once

// Codes of platform messages. A handler of a code is named on_ and the
// constant's name. Codes not listed are not used.

namespace pluvo {

enum : int {
    tm_StartTask = 0,
    tm_EndTask = 1,
    tm_QuitTask = 2,
    tm_Done = 3,
    tm_ToolSelected = 4,
    tm_TaskSelected = 5,
    tm_ExternalTaskSelected = 6,
    tm_ElementSelected = 7,
    tm_AddToProtocol = 8,
    tm_BreakInterpret = 9,
    tm_StartProgress = 10,
    tm_Progress = 11,
    tm_MaxProgress = 12,
    tm_EndProgress = 13,
    tm_ProgressText = 14,
    tm_EndOfPrint = 18,
    tm_EndOfDDEScript = 21,
    tm_SetDDEResult = 22,
    tm_CMDLNextLine = 23,
    tm_Open = 24,
    tm_SaveAs = 25,
    tm_ExplorerSave = 26, // explorer: save the element given as data (no handler name)
    tm_ExplorerLoad = 27, // explorer: load into the element given as data (no handler name)
    tm_EditStep = 28,     // a geometry editor made an edit step (no handler name)
    tm_ModelChanged = 29,
    tm_ZeroActivity = 30, // a tool's activity dropped to zero (no handler name)
    tm_Help = 31,
    tm_About = 32,
    tm_AddView = 33,
    tm_Review = 34,
    tm_ReviewByElement = 35,
    tm_BreakAndReview = 36,
    tm_Explore = 39,
    tm_ExploreOwners = 40,
    tm_Print = 43,
    tm_ShowText = 47,
    tm_NewScale = 48,
    tm_ShowAll = 49,
    tm_Resize = 50,
    tm_RePaint = 52,
    tm_QuickView = 53,
    tm_Show = 54,
    tm_Hide = 55,
    tm_ProjectionChanged = 56,
    tm_ChangeThematic = 57,
    tm_LengthChanged = 58,
    tm_AreaChanged = 59,
    tm_EditElement = 63,
    tm_DivideGeometry = 64,
    tm_Keydown = 66,
    tm_MouseDown = 67,
    tm_MouseUp = 68,
    tm_MouseMove = 69,
    tm_MouseWheelUp = 70,
    tm_MouseWheelDown = 71,
    tm_StartDrag = 72,
    tm_DragOver = 73,
    tm_DragDrop = 74,
    tm_DragEnd = 75,
    tm_PropertyEditorNotice = 76, // the object property editor to itself (no handler name)
    tm_DropFile = 77,
    tm_Cursor = 78,
    tm_ExternalDeviceDown = 80,
    tm_ExternalDeviceMove = 82,
    tm_QEX = 88,
    tm_DebugFirst = 89, // 89 to 93: notices of debugging twins of script programs
    tm_DebugLast = 93,
    tm_NewProject = 98,
    tm_OpenProject = 99,
    tm_SaveProject = 100,
    tm_SaveProjectAs = 101,
    tm_ArchiveProjectAs = 102,
    tm_ImportBlk = 103,
    tm_SelectDataDirectory = 106,
    tm_SetOptions = 107,
    tm_SetUpProject = 108,
    tm_Run = 113,
    tm_Intro = 114,
    tm_Import = 115,
    tm_Export = 116,
    tm_Editor = 117,
    tm_ProjectManager = 118,
    tm_MapServiceSetting = 119, // text: a map-service setting such as "WMS_PNG=1" (no handler name)
    tm_SetPalette = 122,
    tm_ExploreMapSheets = 153, // explore the map sheets (no handler name)
    tm_FitToPage = 200,
    tm_PrintScaleChanged = 201,
    tm_PrintOverlapChanged = 202,
    tm_CenterPage = 203,
    tm_RasterLines = 204,
};

// The window message that carries a queued platform message: the
// application range start plus 100, with 123 as its first parameter.
constexpr unsigned WM_PLUVOMESSAGE = 0x8064;
constexpr unsigned PLUVOMESSAGE_WPARAM = 123;

} // namespace pluvo
