/*
 * Registers the symbology classes in groups through RegisterElementClasses, then leaves the line
 * signatures to their own function; the line-signature tests call it in SetUp, before they build
 * any library.
 */
#include "platform/display/symbology/SymbologyRegistration.h"

#include "platform/display/symbology/AreaSymbols.h"
#include "platform/display/symbology/LineSignatures.h"
#include "platform/display/symbology/PointSymbols.h"
#include "platform/display/symbology/StrokeFont.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

void RegisterDisplaySymbologyClasses()
{
    RegisterElementClasses<TTextStyle, TTextStyles, TBGIFont>();
    RegisterElementClasses<TBGIFontFile, TBGISymbol, TTopoLSymbols>();
    RegisterElementClasses<TPlosnaZnacka, TPlosneZnacky>();
    RegisterLineSignatureClasses();
}

} // namespace pluvo
