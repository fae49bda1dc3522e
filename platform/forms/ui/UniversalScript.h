#pragma once

// The interpret script the map windows publish: the one of their
// universal renderer (none for a renderer of another class); a new script
// is taken only by a universal renderer.

namespace pluvo {

// The size of the picture of a map window whose image has no size yet.
constexpr int kDefaultPictureWidth = 400;
constexpr int kDefaultPictureHeight = 300;

class TInterpret;
class TInterpretScript;

TInterpretScript *UniversalScriptOf(TInterpret *renderer);
void SetUniversalScriptOf(TInterpret *renderer, TInterpretScript *script);

} // namespace pluvo
