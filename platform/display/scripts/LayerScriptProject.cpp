/*
 * Turns a layer script file into a model and draws such a model into an image. Building reads the
 * script, completes its names from the script's folder and lets a creator make the model,
 * optionally recording each layer's source. Both drawing functions check the extent and then share
 * one helper, which sets up a bitmap device and a renderer for a single picture. The symbology is
 * loaded by a separate call, which belongs before the drawing.
 */
#include "platform/display/scripts/LayerScriptProject.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Page.h"
#include "platform/display/scripts/LayerScriptSave.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/display/symbology/StrokeFont.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <memory>

namespace pluvo {

TRectEntity *BuildLayerScriptProject(const QString &scriptFile, LayerScriptMap *sources)
{
    std::unique_ptr<TModelScript> script(ReadLayerScriptFile(scriptFile));
    if (!script)
        return nullptr;
    const QString folder = QFileInfo(DiskPath(scriptFile)).absolutePath();
    script->FillWildNames(folder, nullptr);
    TModelByScriptCreator creator;
    creator.SetCompatibility30(true);
    creator.SetInput(script.get());
    if (sources)
        creator.SetOnLayerSource([sources](TLayerScript &layer, const QString &path, TElement *element) {
            sources->AddLayer(layer, path, element);
        });
    // The map keeps the script for its save; the reading uses it as it is.
    if (sources)
        sources->Begin(scriptFile, std::move(script));
    // Begin empties the list of layers, so it has to come before DoIt, during which the callback
    // adds them. The move leaves `script` empty, but the creator's pointer stays valid because the
    // map now owns the script.
    creator.DoIt();
    auto *model = ElementAs<TRectEntity>(creator.Output());
    if (model)
        model->SetName(QStringLiteral("DATA"));
    return model;
}

void UseLayerScriptSymbology(const QString &scriptFile)
{
    const QString folder = QFileInfo(DiskPath(scriptFile)).absolutePath();
    const QString palette = QDir(folder).filePath(QStringLiteral("PALETA.TXT"));
    // Without a palette file the palette in force stays; the service directory changes either way.
    if (QFileInfo(palette).isFile())
        LoadGlobalPalette(palette);
    SetServiceDirectory(folder);
}

namespace {

QImage renderLayerScriptModel(TElement *model, const TDoubleRect &view, bool wholeModel, int width, int height,
                              double virtualScale)
{
    // The renderer and its device live in one entity, as in a map window.
    TOwnerEntity holder;
    auto *device = new TBitmapDevice;
    holder.AddElement(device);
    device->Page()->SetColor(0xFFFFFF);
    device->SetBitmapWidth(width);
    device->SetBitmapHeight(height);
    device->Projection()->ChangeProjectionByRect(view, device->Page());
    if (virtualScale > 0)
        device->Projection()->SetVirtualScale(virtualScale);
    auto *universal = new TUniversalInterpret;
    holder.AddElement(universal);
    TUniversalTopolScriptCreator scriptCreator;
    scriptCreator.SetNoRect(wholeModel);
    scriptCreator.DoIt();
    universal->SetDevice(device);
    universal->SetScript(ElementAs<TInterpretScript>(scriptCreator.Output()));
    universal->SetInput(model);
    device->Reset();
    universal->DoIt();
    device->Close();
    if (World())
        World()->ProcessMessages();
    // The device goes with `holder` on return, so the picture is handed out as a deep copy.
    return device->Bitmap()->copy();
}

} // namespace

QImage RenderLayerScriptProject(TElement *model, int width, int height, double virtualScale)
{
    auto *rect = ElementAs<TRectEntity>(model);
    // Written as negated comparisons, these tests refuse NaN limits as well as an empty or
    // reversed extent.
    if (!rect || !(rect->MaxX() > rect->MinX()) || !(rect->MaxY() > rect->MinY()))
        return QImage();
    // An extent from 0 to 1000 gives a margin of 50 and a view from -50 to 1050.
    const double mx = (rect->MaxX() - rect->MinX()) / 20, my = (rect->MaxY() - rect->MinY()) / 20;
    return renderLayerScriptModel(model, {rect->MinX() - mx, rect->MinY() - my, rect->MaxX() + mx, rect->MaxY() + my},
                                  true, width, height, virtualScale);
}

QImage RenderLayerScriptProjectView(TElement *model, const TDoubleRect &view, int width, int height,
                                    double virtualScale)
{
    if (!ElementAs<TRectEntity>(model) || !(view.MaxX > view.MinX) || !(view.MaxY > view.MinY))
        return QImage();
    return renderLayerScriptModel(model, view, false, width, height, virtualScale);
}

} // namespace pluvo
