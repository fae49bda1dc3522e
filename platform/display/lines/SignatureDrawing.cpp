/*
 * Draws a signature by repeating the links and gaps of each chain along a polyline. ZobrazLinii
 * first settles what is too small to show, then ZobrazPodelLinie either strokes the base line or
 * walks the segments one by one. From segment to segment the walk hands on a carried link and r,
 * the pattern length still to come, which keeps the rhythm over corners. The links are shared
 * objects that are turned in place, so they must be given the segment's direction before they are
 * drawn.
 */
#include "platform/display/lines/SignatureDrawing.h"

#include "platform/display/Colors.h"
#include "platform/display/lines/Paralel.h"

#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <cmath>

namespace pluvo {

namespace {

// More whole patterns than this on one segment are drawn as the base line
// of that segment: a pattern of almost no length cannot be told from it.
constexpr double kMaxPatternsPerSegment = 1e6;

// A link of the walk and the index of its successor in the chain's list.
struct Step {
    TLinZnacka *link = nullptr;
    int next = 0;
};

// A link carried past a corner, owned by the walk, and its successor.
struct Carried {
    TLinZnackaPtr link;
    int next = 0;
};

} // namespace

void ZobrazCelouZnacku(const std::vector<TLinZnacka *> &links, TDevice &aDevice, TDoubleCoord Vychbod,
                       TDoubleCoord &PoslBod)
{
    PoslBod = Vychbod;
    for (TLinZnacka *link : links) {
        // The same variable is start and end, so each link begins where the gap before it stopped.
        link->Zobraz(aDevice, PoslBod, PoslBod);
        link->PreskocMezeru(PoslBod, PoslBod);
    }
}

void ZobrazZbytekZnacky(const std::vector<TLinZnacka *> &links, TDevice &aDevice, TDoubleCoord Vychbod,
                        TDoubleCoord &PoslBod, TLinZnacka &Znacka, int Dalsi)
{
    // Znacka may be a cut piece or a copy that is not in the list, so it is drawn on its own. When
    // Dalsi equals the list's size, nothing follows it.
    Znacka.Zobraz(aDevice, Vychbod, PoslBod);
    Znacka.PreskocMezeru(PoslBod, PoslBod);
    for (size_t j = size_t(std::max(0, Dalsi)); j < links.size(); ++j) {
        links[j]->Zobraz(aDevice, PoslBod, PoslBod);
        links[j]->PreskocMezeru(PoslBod, PoslBod);
    }
}

void SetLinePen(TDevice &device, quint32 rgb, int width)
{
    // Starting from the device's current pen keeps its other attributes, such as cap and join.
    QPen pen = device.GetPen() ? *device.GetPen() : QPen();
    pen.setStyle(Qt::SolidLine);
    pen.setColor(RGBToQColor(rgb));
    device.SetPen(pen);
    SetDevicePenWidth(device, width);
}

std::vector<TDoubleCoord> PolylineVertices(const TPolyElement &line)
{
    std::vector<TDoubleCoord> v;
    v.reserve(size_t(std::max(0, line.GetCoordsCount())));
    line.WalkVertices([&v](double x, double y) {
        v.push_back({x, y});
        return true;
    });
    return v;
}

std::vector<TDoubleCoord> VratRidiciLinii(const TRetezovaZnacka &chain, bool Vpravo,
                                          const std::vector<TDoubleCoord> &aLin)
{
    if (chain.Vzdalenost > 0)
        return OffsetPolyline(aLin.data(), int(aLin.size()), chain.Vzdalenost, Vpravo, 0);
    return aLin;
}

void NastavGeneralizace(TRetezovaZnacka &chain, TDevice &aDevice)
{
    TPageProjection *projection = aDevice.Projection();
    chain.Generalizovat = !chain.ShowAll;
    bool all = true;
    for (int i = 0; i < chain.PocetZnacek(); ++i) {
        TLinZnacka *link = chain.Znacka(i);
        link->Generalizovat = !chain.ShowAll && projection->GetPageLengthHoriz1(link->Velikost) < 3;
        // One link of 3 pixels or more, or one gap of 2 or more, keeps the whole chain from
        // becoming a base line. A 2 pixel link with a 1 pixel gap allows it, with a 5 pixel gap it
        // does not. A chain without links leaves all true.
        if (!link->Generalizovat || projection->GetPageLengthHoriz1(link->Vzdalenost) >= 2)
            all = false;
    }
    if (chain.Generalizovat)
        chain.Generalizovat = all;
}

void ZobrazZakladniZnacku(TRetezovaZnacka &chain, TDevice &aDevice, quint32 PuvodniBarva,
                          const std::vector<TDoubleCoord> &PLin)
{
    int width = 1;
    // A code below 1000 whose low 16 bits are not all zero gets a line one pixel wide. Code 0 and
    // codes from 1000 up take their width from Sila, scaled to the page.
    if (!((chain.ZakladniZnacka & 0xFFFF) != 0 && chain.ZakladniZnacka < 1000))
        width = aDevice.Projection()->GetPageLengthHoriz1(aDevice.Projection()->VirtualScale() * chain.Sila /
                                                          1000);
    SetLinePen(aDevice, PuvodniBarva, width);
    if (PLin.empty())
        return;
    aDevice.MoveTo(PLin[0].X, PLin[0].Y);
    for (size_t i = 1; i < PLin.size(); ++i)
        aDevice.LineTo(PLin[i].X, PLin[i].Y);
}

double VratDelkuZbytkuZnacky(const std::vector<TLinZnacka *> &links, const TLinZnacka &Znacka, int Dalsi,
                             int Op, double Kde)
{
    double rest = 0;
    // Kde is the part already used of the link or, for a split in the gap, of the gap. A link of
    // 10 with a gap of 5 leaves 11 when split at 4, and 3 when its gap is split at 2, plus the
    // links that follow.
    if (Op & rz_ZNACKA)
        rest = ((Op & rz_CELA) ? Znacka.Velikost : Znacka.Velikost - Kde) + Znacka.Vzdalenost;
    else
        rest = (Op & rz_CELA) ? Znacka.Vzdalenost : Znacka.Vzdalenost - Kde;
    for (size_t j = size_t(std::max(0, Dalsi)); j < links.size(); ++j)
        rest += links[j]->Velikost + links[j]->Vzdalenost;
    return rest;
}

void ZobrazPodelLinie(TRetezovaZnacka &chain, TDevice &aDevice, quint32 PuvodniBarva,
                      const std::vector<TDoubleCoord> &DLin, bool Orez, const TDoubleRect &Rect)
{
    const std::vector<TDoubleCoord> L = VratRidiciLinii(chain, !chain.Vlevo, DLin);
    // The chain's own colour, unless the line is drawn in the page colour
    // (erased) or the chain keeps the line's colour.
    quint32 colour = PuvodniBarva;
    if (aDevice.Page()->Color() != PuvodniBarva) {
        // A true colour goes before the colour code, and -1 is the one code that keeps the line's
        // colour.
        if (chain.FByTrueColor)
            colour = chain.FTrueColor;
        else if (chain.Barva >= 0 || chain.Barva < -1)
            colour = ColorCodeToColor(chain.Barva);
    }
    if (chain.PocetZnacek() == 0 || chain.Generalizovat) {
        ZobrazZakladniZnacku(chain, aDevice, colour, L);
        return;
    }
    TPageProjection *projection = aDevice.Projection();
    SetLinePen(aDevice, colour,
               projection->GetPageLengthHoriz1(projection->VirtualScale() * chain.Sila / 1000));

    std::vector<TLinZnacka *> links;
    for (int i = 0; i < chain.PocetZnacek(); ++i)
        links.push_back(chain.Znacka(i));
    const bool harmonica = chain.Has(lz_HARMONIKA);
    TLinZnacka *first = nullptr, *last = nullptr;
    // In a harmonica only the second link repeats. The first is drawn once, on the first visible
    // segment, and the third, if there is one, at the end of the line.
    if (harmonica) {
        if (links.size() < 2)
            return;
        first = links[0];
        last = links.size() > 2 ? links[2] : nullptr;
        links = {links[1]};
    }
    double P = 0;
    for (const TLinZnacka *link : links)
        P += link->Velikost + link->Vzdalenost;
    // P divides the segment length below, so a pattern without length has to stop here.
    if (!(P > 0))
        return;
    const double widen = chain.OchrannaZona;
    const TDoubleRect box{Rect.MinX - widen, Rect.MinY - widen, Rect.MaxX + widen, Rect.MaxY + widen};
    // The size is made an int before the subtraction, so an empty line gives -1 and the loop does
    // not run.
    const int segments = int(L.size()) - 1;
    double r = 0;
    Carried carried;
    bool firstDrawn = false;
    bool lastVisible = false;
    double lastC = 1, lastS = 0;
    for (int i = 0; i < segments; ++i) {
        const TDoubleCoord a = L[size_t(i)], b = L[size_t(i) + 1];
        const bool visible = !Orez || (std::min(a.X, b.X) <= box.MaxX && std::max(a.X, b.X) >= box.MinX &&
                                       std::min(a.Y, b.Y) <= box.MaxY && std::max(a.Y, b.Y) >= box.MinY);
        double d = GetPointDistance(a.X, a.Y, b.X, b.Y);
        // The segment's direction as its cosine and sine (a segment of no
        // length points along +X).
        const double c = d > 0 ? (b.X - a.X) / d : 1, sn = d > 0 ? (b.Y - a.Y) / d : 0;
        lastVisible = visible;
        lastC = c;
        lastS = sn;
        TDoubleCoord Q = a;
        if (visible) {
            if (harmonica && !firstDrawn) {
                first->OtocDefiniciCS(c, sn);
                TDoubleCoord ignored;
                first->Zobraz(aDevice, Q, ignored);
                firstDrawn = true;
            }
            for (TLinZnacka *link : links)
                link->OtocDefiniciCS(c, sn);
        }
        const TLinePosition position{L.data(), int(L.size()), i};
        Step cur;
        double l = 0;
        // The rest of the pattern is longer than this segment, so the walk resumes at the carried
        // link with the full length d. cur only borrows that link; carried still owns it.
        if (carried.link && r > d) {
            carried.link->OtocDefiniciCS(c, sn);
            cur = {carried.link.get(), carried.next};
            l = d;
        } else {
            d -= r;
            const double patterns = d > 0 ? std::floor(d / P) : 0;
            if (patterns > kMaxPatternsPerSegment) {
                // The pattern is too fine to draw: the base line instead.
                if (visible) {
                    aDevice.MoveTo(a.X, a.Y);
                    aDevice.LineTo(b.X, b.Y);
                }
                // The link and r are dropped together, so the next segment starts a fresh pattern.
                carried.link.reset();
                r = 0;
                continue;
            }
            // l is what remains after the carried rest and the whole patterns. With a link of 10,
            // a gap of 10, a segment of 100 and r = 5, d is 95, four patterns fit and l is 15. The
            // walk then draws one more link and stops 5 into its gap, so r is 5 again.
            l = d - patterns * P;
            if (carried.link) {
                if (visible) {
                    carried.link->OtocDefiniciCS(c, sn);
                    ZobrazZbytekZnacky(links, aDevice, Q, Q, *carried.link, carried.next);
                }
                carried.link.reset();
            }
            if (visible)
                for (double m = 0; m < patterns; ++m)
                    ZobrazCelouZnacku(links, aDevice, Q, Q);
            cur = {links[0], 1};
        }
        // The walk over the links that fit in what is left of the segment.
        bool inGap = false;
        // Links and gaps of zero length use up nothing of l, so the number of rounds is bounded
        // rather than left to l alone.
        for (size_t guard = 0; guard < 3 * links.size() + 8; ++guard) {
            TLinZnacka *K = cur.link;
            if (K->Velikost > l)
                break;
            if (visible)
                K->Zobraz(aDevice, Q, Q);
            l -= K->Velikost;
            if (K->Vzdalenost > l) {
                inGap = true;
                break;
            }
            if (visible)
                K->PreskocMezeru(Q, Q);
            l -= K->Vzdalenost;
            // Past the end of the list only by rounding: the pattern
            // starts again.
            cur = cur.next < int(links.size()) ? Step{links[size_t(cur.next)], cur.next + 1}
                                               : Step{links[0], 1};
        }
        TLinZnacka *K = cur.link;
        TLinZnackaPtr left, right;
        int op = 0;
        Carried next;
        if (inGap) {
            op = rz_LOM | rz_MEZERA;
            // The split is made on unseen segments too, because its right part carries the phase
            // into the next segment.
            K->PrekrojZnacku(l, left, right, op, position);
            next = {std::move(right), cur.next};
        } else if (K->Has(lz_LAMATZNACKU)) {
            op = rz_LOM | rz_ZNACKA;
            K->PrekrojZnacku(l, left, right, op, position);
            next = {std::move(right), cur.next};
        } else if (K->Has(lz_KRESLITPOSLEDNI)) {
            op = rz_LOM | rz_ZNACKA;
            if (visible) {
                TDoubleCoord ignored;
                K->Zobraz(aDevice, Q, ignored);
            }
            // The link already drawn reaches past the corner, so a link of size zero stands in for
            // the rest of it. For size 10, gap 5 and l = 4 its gap is 11, the same length that r
            // gets below.
            auto gap = std::make_unique<TLinZnacka>();
            gap->NastavVelikostVm(0);
            gap->Vzdalenost = (K->Velikost - l) + K->Vzdalenost;
            gap->Mezera = {gap->Vzdalenost, 0};
            next = {std::move(gap), cur.next};
        } else {
            op = rz_CELA | rz_ZNACKA;
            // The link does not fit and may not be cut, so the end of this segment stays empty. A
            // copy is carried because the walk must own what it hands on.
            next = {K->Kopie(), cur.next};
        }
        // On the last segment a cut piece is left out unless the link has KRESLITZBYTEK.
        if (left && visible && (i < segments - 1 || K->Has(lz_KRESLITZBYTEK))) {
            left->OtocDefiniciCS(c, sn);
            TDoubleCoord ignored;
            left->Zobraz(aDevice, Q, ignored);
        }
        // This must come before the assignment to carried: K may point at the link carried holds,
        // which the assignment destroys.
        r = VratDelkuZbytkuZnacky(links, *K, cur.next, op, l);
        carried = std::move(next);
    }
    carried.link.reset();
    if (harmonica && last && lastVisible && segments > 0) {
        last->OtocDefiniciCS(lastC, lastS);
        TDoubleCoord ignored;
        last->Zobraz(aDevice, L.back(), ignored);
    }
}

void ZobrazLinii(TLiniovaZnacka &signature, TDevice &aDevice, quint32 PuvodniBarva, const TDoubleRect &Rect,
                 bool Orez, const std::vector<TDoubleCoord> &DLin)
{
    for (int i = 0; i < signature.PocetRetezu(); ++i) {
        TRetezovaZnacka *chain = signature.Retez(i);
        // ShowAll must reach the chain before NastavGeneralizace reads it. It turns off both the
        // reduction to a base line and the clipping to Rect.
        chain->ShowAll = signature.ShowAll;
        NastavGeneralizace(*chain, aDevice);
        ZobrazPodelLinie(*chain, aDevice, PuvodniBarva, DLin, Orez && !chain->ShowAll, Rect);
    }
}

} // namespace pluvo
