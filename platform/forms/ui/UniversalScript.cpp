/*
 * Reads and replaces a renderer's interpret script, after dynamic_cast tells whether the renderer
 * is a universal one.
 */
#include "platform/forms/ui/UniversalScript.h"

#include "platform/display/drawing/t_UniversalInterpret.h"

namespace pluvo {

TInterpretScript *UniversalScriptOf(TInterpret *renderer)
{
    auto *universal = dynamic_cast<TUniversalInterpret *>(renderer);
    return universal ? universal->Script() : nullptr;
}

void SetUniversalScriptOf(TInterpret *renderer, TInterpretScript *script)
{
    // A null script is ignored and the renderer keeps the one it has.
    if (auto *universal = dynamic_cast<TUniversalInterpret *>(renderer); universal && script)
        universal->SetScript(script);
}

} // namespace pluvo
