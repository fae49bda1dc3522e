/*
 * Moves a list of vertices sideways by a fixed distance, as a free function and as a tool. The
 * function slides a window of three vertices along the line and places each new corner in polar
 * form around the middle one. The tool gathers the vertices from its input's children, calls the
 * function once and wraps the points in new elements.
 */
#include "platform/display/lines/Paralel.h"

#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TParalel, TTool, "Paralel")

void TParalel::declareProperties(PropertyTable<TParalel> &t)
{
    t.field("Rozestup", &Self::Rozestup);
    t.field("Vpravo", &Self::Vpravo);
    t.field("ProcRozs", &Self::ProcRozs);
}

namespace {

double dir(TDoubleCoord from, TDoubleCoord to)
{
    return GetVectorAngle(to.X - from.X, to.Y - from.Y);
}

} // namespace

std::vector<TDoubleCoord> OffsetPolyline(const TDoubleCoord *vertices, int count, double R, bool Vpravo,
                                         double ProcRozs)
{
    std::vector<TDoubleCoord> out;
    const double p = std::clamp(ProcRozs, 0.0, 99.0);
    // A vertex repeating the one before it makes a segment without a
    // direction to offset: it is passed over.
    std::vector<TDoubleCoord> v;
    v.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        if (v.empty() || !(vertices[i] == v.back()))
            v.push_back(vertices[i]);
    count = int(v.size());
    if (count < 2)
        return out;
    out.reserve(size_t(count));
    // s mirrors the angles below to the chosen side. For a line from (0, 0) to (10, 0) with R = 2
    // on the right, the start becomes (0, -2), Y counted upwards.
    const double s = Vpravo ? 1 : -1;
    TDoubleCoord A = v[0], B = v[1];
    out.push_back(OffsetPointPolar(A, dir(B, A) + s * kPi / 2, R));
    for (int i = 2; i < count; ++i) {
        const TDoubleCoord C = v[i];
        const double phi = dir(B, A);
        const double alpha = ComputeVertexAngle(A, B, C);
        const bool inner = IsRightOfLine(A, B, C) == Vpravo;
        if (inner) {
            // With a right angle at B the offset lines cross at R / sin 45°, about 1.414 R from B.
            // As the line folds back on itself the sine nears zero, so the plain perpendicular is
            // used instead.
            if (alpha >= 0.000001)
                out.push_back(OffsetPointPolar(B, phi + s * alpha / 2, R / std::sin(alpha / 2)));
            else
                out.push_back(OffsetPointPolar(B, phi + s * kPi / 2, R));
        } else if (p == 0) {
            if (alpha == 0)
                out.push_back(OffsetPointPolar(B, phi + s * kPi / 2, R));
            else
                out.push_back(OffsetPointPolar(B, phi + s * (kTwoPi - alpha) / 2,
                                               R / std::cos((kTwoPi - alpha) / 2 - kPi / 2)));
        } else if (R * p / 100 <= 2 * R * std::sin((kPi - alpha) / 2)) {
            // An arc of points at the distance around the vertex.
            const int n = int((kPi - alpha) / (2 * ComputeArcCos(1 - p / 100))) + 2;
            // Each step stays below 2 acos(1 - p/100), which keeps the gap between chord and arc
            // within p percent of R. For p = 10 and a quarter turn that limit is 51.7°, so n is 3
            // and the steps are 45°.
            for (int k = 1; k <= n; ++k)
                out.push_back(
                    OffsetPointPolar(B, phi + s * kPi / 2 + (k - 1) * s * (kPi - alpha) / (n - 1), R));
        } else {
            out.push_back(OffsetPointPolar(B, phi + s * alpha / 2, R));
        }
        A = B;
        B = C;
    }
    out.push_back(OffsetPointPolar(B, dir(A, B) - s * kPi / 2, R));
    return out;
}

void TParalel::Setup(bool InitVpravo, double PresnostVProcRozest, double InitRozestup)
{
    Vpravo = InitVpravo;
    ProcRozs = PresnostVProcRozest;
    Rozestup = InitRozestup;
}

void TParalel::DoIt()
{
    ProcRozs = std::clamp(ProcRozs, 0.0, 99.0);
    auto *output = new TRectEntity;
    // The output is set before the input is checked, so an input that is no entity still gives a
    // new, empty output.
    SetOutput(output);
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input)
        return;
    std::vector<TDoubleCoord> vertices;
    for (TElement *e : input->Children())
        if (auto *c = dynamic_cast<TCoordinate *>(e))
            vertices.push_back({c->GetX(), c->GetY()});
    // Without vertices this is -1, and Index ends at -1 as well.
    MaxIndex = int(vertices.size()) - 1;
    Index = 0;
    for (const TDoubleCoord &p :
         OffsetPolyline(vertices.data(), int(vertices.size()), Rozestup, Vpravo, ProcRozs))
        output->AddElement(new T2DCoordinate(p.X, p.Y));
    Index = MaxIndex;
}

} // namespace pluvo
