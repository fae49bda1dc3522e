#pragma once

// The interpret script the map windows publish: the one of their
// universal renderer (none for a renderer of another class); a new script
// is taken only by a universal renderer.

namespace pluvo {

class TInterpret;
class TInterpretScript;

TInterpretScript *UniversalScriptOf(TInterpret *renderer);
void SetUniversalScriptOf(TInterpret *renderer, TInterpretScript *script);

} // namespace pluvo
