#pragma once

// A layer script file as a map project: the script read, its sources found
// below the file's own folder, the model built as a view builds its
// graphics (vector layers straight into the model), and the whole model
// drawn into a picture with the default interpret script.

#include <QString>

class QImage;

namespace pluvo {

struct TDoubleRect;
class LayerScriptMap;
class TElement;
class TRectEntity;

// The model, named "DATA"; none, with a protocol line, when the file
// cannot be read. Lines the script drops are protocol lines too. With
// `sources`, the script and where each layer came from are kept there, for
// the save of the map back into its blocks.
TRectEntity *BuildLayerScriptProject(const QString &scriptFile, LayerScriptMap *sources = nullptr);

// The script's folder holds the project's symbology: its palette
// (PALETA.TXT) is loaded when there is one, and the folder becomes the
// service directory of Srafy.txt, linzn.txt, Fonty.txt and Styly.txt.
void UseLayerScriptSymbology(const QString &scriptFile);

// The model drawn whole, with a margin of a twentieth of its size, into a
// white picture of the size, texts and symbols at the reference scale
// (none when 0); a null picture for a model without extent.
QImage RenderLayerScriptProject(TElement *model, int width, int height, double virtualScale);
// The part of the model in the rectangle drawn into the picture as a map
// window draws it: the renderers take only what touches the view.
QImage RenderLayerScriptProjectView(TElement *model, const TDoubleRect &view, int width, int height,
                                    double virtualScale);

} // namespace pluvo
