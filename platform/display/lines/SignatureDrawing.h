#pragma once

// Drawing line signatures along polylines. Each chain follows the line or a
// parallel to it; its link pattern runs on over the vertices: a link that
// does not fit before a corner is split there (LAMATZNACKU), drawn whole
// across it (KRESLITPOSLEDNI) or moved whole to the next segment.
// Signatures smaller than a few pixels on the page are reduced to their
// base line. Segments outside the drawing rectangle are walked for the
// pattern's phase but not drawn.

#include "platform/display/symbology/LineSignatures.h"

#include <vector>

namespace pluvo {

class TPolyElement;

// The line the chain follows: the offset of aLin by the chain's Vzdalenost
// to the given side when it is above 0 (sharp corners), else aLin.
std::vector<TDoubleCoord> VratRidiciLinii(const TRetezovaZnacka &chain, bool Vpravo,
                                          const std::vector<TDoubleCoord> &aLin);
// Decides whether the chain and each of its links are generalised.
void NastavGeneralizace(TRetezovaZnacka &chain, TDevice &aDevice);
// The chain's base line through the vertices in the colour (RGB).
void ZobrazZakladniZnacku(TRetezovaZnacka &chain, TDevice &aDevice, quint32 PuvodniBarva,
                          const std::vector<TDoubleCoord> &PLin);
// The chain along the line in the colour; with Orez, segments whose box does
// not touch Rect (widened by OchrannaZona) are walked, not drawn.
void ZobrazPodelLinie(TRetezovaZnacka &chain, TDevice &aDevice, quint32 PuvodniBarva,
                      const std::vector<TDoubleCoord> &DLin, bool Orez, const TDoubleRect &Rect);
// Every link of the list once from Vychbod, each followed by its gap.
void ZobrazCelouZnacku(const std::vector<TLinZnacka *> &links, TDevice &aDevice, TDoubleCoord Vychbod,
                       TDoubleCoord &PoslBod);
// The same from the link Znacka, then the links from index Dalsi of the
// list to its end.
void ZobrazZbytekZnacky(const std::vector<TLinZnacka *> &links, TDevice &aDevice, TDoubleCoord Vychbod,
                        TDoubleCoord &PoslBod, TLinZnacka &Znacka, int Dalsi);
// The pattern length still to come after a split of Znacka at Kde, the
// links from index Dalsi of the list on included.
double VratDelkuZbytkuZnacky(const std::vector<TLinZnacka *> &links, const TLinZnacka &Znacka, int Dalsi,
                             int Op, double Kde);
// Every chain of the signature along the line.
void ZobrazLinii(TLiniovaZnacka &signature, TDevice &aDevice, quint32 PuvodniBarva, const TDoubleRect &Rect,
                 bool Orez, const std::vector<TDoubleCoord> &DLin);
// The device's pen solid, in the colour (RGB), the width in pixels.
void SetLinePen(TDevice &device, quint32 rgb, int width);
// The vertices of a polyline.
std::vector<TDoubleCoord> PolylineVertices(const TPolyElement &line);

} // namespace pluvo
