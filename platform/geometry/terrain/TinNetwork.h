#pragma once

// TinNetwork: the greedy choice of terrain network edges over plain arrays.
//
// The rule is the one TCreate_TIN's steps follow with elements: a pair of
// vertices within Tolerance of each other in both X and Y (as the vertex
// tree's window around the first of them), not joined by a fixed edge and
// crossing no fixed edge, is a candidate, made by the first of its two
// vertices in list order that sees the other and passes; candidates of
// different heights (and near pairs of line ends) are ordinary, the others
// same-origin. Ordinary candidates are then accepted shortest first, equal
// lengths in the order they were made, as long as they cross no fixed or
// accepted edge; then the same-origin ones likewise.
//
// The cost stays near-linear because candidates are looked for in growing
// rings, and a vertex stops looking once every way out of it is closed by
// a triangle of accepted edges: a longer pair from it would cross the
// triangle's far side and could not be accepted. A pair inside a closed
// triangle's angle is likewise dropped when the far side is shown to cross
// it. Crossing tests use a grid of the edges. Only pairs that could not be
// accepted are left out, so the accepted edges are those of the full rule.

#include <functional>
#include <memory>
#include <vector>

namespace pluvo {

struct TinVertex {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    bool lineEnd = false;
};

// An edge by its ends' places in the vertex list: From is its first end
// (for a candidate, the vertex that made it).
struct TinEdge {
    int from = 0;
    int to = 0;
    bool sameOrigin = false;
};

class TinNetwork {
public:
    // Order gives each vertex its place in the answers of the vertex tree:
    // candidates of equal length made by one vertex follow it.
    TinNetwork(std::vector<TinVertex> vertices, std::vector<TinEdge> fixed, std::vector<int> order,
               double tolerance, double edgeTolerance);
    ~TinNetwork();
    TinNetwork(const TinNetwork &) = delete;
    TinNetwork &operator=(const TinNetwork &) = delete;

    // Weighs every pair in the window, no vertex stopping early and no
    // pair dropped unweighed: the plain rule at its full cost, to check
    // the near-linear run against.
    void SetWeighEveryPair(bool v);

    // Runs the choice; Turn is called now and then and stops the run by
    // answering false (Run then answers false).
    bool Run(const std::function<bool()> &turn);

    // The accepted edges in the order they were accepted.
    const std::vector<TinEdge> &Accepted() const { return m_accepted; }
    // The candidates that were weighed (the others could not be accepted).
    int OrdinaryCandidates() const { return m_ordinary; }
    int SameOriginCandidates() const { return m_sameOrigin; }
    // Counted work: vertex pairs looked at, and segment crossing tests.
    long long PairsExamined() const { return m_pairs; }
    long long CrossingTests() const { return m_crossings; }

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::vector<TinEdge> m_accepted;
    int m_ordinary = 0;
    int m_sameOrigin = 0;
    long long m_pairs = 0;
    long long m_crossings = 0;
};

} // namespace pluvo
