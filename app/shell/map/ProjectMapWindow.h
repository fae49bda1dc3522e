#pragma once

// The map window of the open project: a map window showing the object
// model's "DATA", with the monitors of its views in a tool bar of their
// own — back and forward through the window's views (F8, Shift+F8) kept in
// the project's view history, the cursor's coordinates and the scale.

#include "app/shell/WindowPlacement.h"
#include "platform/core/tools/t_Technology.h"

#include <QList>
#include <QString>

namespace pluvo {
struct LayerScriptSaving;
class TElement;
class TGraphicForm;
class TInterpretScript;
class TMainTool;
class TProjectionInfoModel;

// The window's monitor group: a technology whose tools see the window's
// messages first. What its monitors post to their owners (a redraw after a
// step through the views, a new scale) goes on to the window.
class TMonitorTechnology : public TTechnology {
    PLUVO_CLASS(TMonitorTechnology, TTechnology)
public:
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
};

} // namespace pluvo

namespace vorem::shell {

class Desktop;
class TPluvoFrame;

// The tool group "MONITORS" of the window with the projections frame (on
// the view history given; none keeps the frame without history), the
// coordinate monitor and the scale monitor, each on the window's device;
// their frames go into the window's tool bar "tb_Monitors" when it has a
// form. Returns the group.
pluvo::TTechnology *AddViewMonitors(pluvo::TGraphicForm *window, pluvo::TProjectionInfoModel *history);

// The map manager frame of the project's maps (the object model's "MAPS")
// in the window's monitor bar: its drop-down list shows another map in the
// window, its button opens the thematic maps window. None without maps or
// without the thematic editors' classes.
TPluvoFrame *AddMapManager(pluvo::TGraphicForm *window, pluvo::TTechnology *monitors, pluvo::TElement *maps);

// The map-spaces frame (sheet grids over the map, the sheets under the
// cursor) among the window's monitors, its button in the monitor bar. None
// without the frame's class.
TPluvoFrame *AddMapSpacesFrame(pluvo::TGraphicForm *window, pluvo::TTechnology *monitors);

// The installation's additions to the window's interpret script: each
// script "*.qex" of the folder "Interpretace" beside the program runs, in
// name order, with the script as its input (SELF.Input), and binds its
// renderers there (the map checks' error elements, for one). Nothing for
// a window drawn without a script.
void RunInterpretAdditions(pluvo::TGraphicForm *window);

// The measure monitor (the length or area the measuring tools announce,
// "Délka 12.34 m", "Plocha 0.1234 ha") among the window's monitors, its
// frame in the monitor bar. None without the monitor's class.
TPluvoFrame *AddMeasureMonitor(pluvo::TGraphicForm *window, pluvo::TTechnology *monitors);

// Opens a map window among the main tool's tools on the object model's
// "DATA", drawn by the script given (taken; none keeps the universal
// renderer's own) at the reference scale, with the view monitors on the
// model's view history. Its title is "Mapa – " and the name of what it
// shows (`shown`; empty: the open project's name; "Mapa" alone without
// either). The window is shown and its first drawing asked for. None when
// the model holds no "DATA" (the script is then freed).
pluvo::TGraphicForm *OpenProjectMapWindow(pluvo::TMainTool &mainTool, pluvo::TInterpretScript *script,
                                          double virtualScale, const QString &shown = QString());

// Opens the sample project of the folder (its project file "Vzor.ZPR") as
// the main tool's project and its map in a map window, as any project's
// (OpenOpenProjectMap). None when the folder holds no sample project or its
// map data could not be read.
pluvo::TGraphicForm *OpenSampleProject(pluvo::TMainTool &mainTool, const QString &folder);

// Opens the map window of the project open in the main tool at the
// reference scale, drawn with the program's project look: the symbology of
// ProjectSymbologyFolder and the passes of the sample's interpret script
// (areas, rasters, lines, point symbols, then labels), every other class
// the map shows drawn with its class's renderer. The sample (a project file
// named "Vzor") gets the sample's roles of the installed tools it has not
// chosen. None without a project or without its data.
pluvo::TGraphicForm *OpenProjectMap(pluvo::TMainTool &mainTool, double virtualScale);

// The folder of the symbology a project's map is drawn with: the project's
// own folder when it holds the symbology (its hatch file "Srafy.txt"), else
// the folder of the option ServiceDirectory when that holds it, else the
// sample's folder beside the program, whose symbology is the
// installation's; empty when none holds it.
QString ProjectSymbologyFolder(pluvo::TMainTool &mainTool);
// Makes that folder's palette (PALETA.TXT, when there is one) and
// symbology the program's, for the map windows of the open project.
void UseProjectSymbology(pluvo::TMainTool &mainTool);
// The same rule for the map of a layer script: the symbology of the
// script's own folder when it holds it, else the option ServiceDirectory's,
// else the sample's becomes the program's, with the palette of the
// script's own folder when it holds one (else that folder's).
void UseLayerScriptMapSymbology(pluvo::TMainTool &mainTool, const QString &scriptFile);

// The message of a save of a layer script's map that left edited layers
// unwritten: each layer and why, the blocks written, and where the rest can
// be kept; empty when every edit was written.
QString LayerScriptSaveText(const QString &scriptFile, const pluvo::LayerScriptSaving &saving);

// Opens the map project of a layer script file (its layers read from the
// blocks and shapefiles it names below its own folder) as the object
// model's "DATA" in a map window drawn with the default interpret script
// at the reference scale, its title naming the script file. The map's
// symbology is found by UseLayerScriptMapSymbology. The map is not the open project's
// data: a save does not write it into the project's data file; without a
// project a save writes its edited layers back into their blocks
// (SaveLayerScriptMap). None when the file cannot be read.
pluvo::TGraphicForm *OpenLayerScriptProject(pluvo::TMainTool &mainTool, const QString &scriptFile,
                                            double virtualScale);

// The map window of the project open in the main tool, however the project
// was opened (at the start, by the menu, under another name): OpenProjectMap
// at the sample's reference scale.
pluvo::TGraphicForm *OpenOpenProjectMap(pluvo::TMainTool &mainTool);

// The project map windows open now (those OpenProjectMapWindow opened and
// that still have their form), the oldest first.
QList<pluvo::TGraphicForm *> ProjectMapWindows();

// Closes the project map windows without their question (the main tool has
// asked about the project's changes before); false when one stays open.
bool CloseProjectMapWindows();

// Shows the map of the open project: the first project map window open,
// raised and switched to the maps' current map, else a new one.
void ShowOpenProjectMap(pluvo::TMainTool &mainTool);

// Makes the desktop's project map windows these: a project opened from the
// desktop closes the old project's windows and shows its own map.
void InstallProjectMapWindows(Desktop &desktop, pluvo::TMainTool &mainTool);

// The program's first map window: the layer script's map when one is
// given, else the last project when the option AutoOpenLastProject asks for
// it and its file is there, else the project opened at the start, else the
// sample project of the folder.
pluvo::TGraphicForm *OpenStartMap(pluvo::TMainTool &mainTool, const QString &layerScript,
                                  const QString &sampleFolder);

} // namespace vorem::shell
