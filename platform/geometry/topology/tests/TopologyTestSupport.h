#pragma once

// Shared pieces of the line network tests: the classes registered once, a
// layer of lines made from point lists, and the network built over it by
// the same steps the area builder runs.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_SpaceRect.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/t_TopologySteps.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace pluvo::test {

inline void registerTopologyClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterCoreClasses();
    InitGeometryModule();
    InitTopologyModule();
}

// A layer owning its lines.
class LineLayer {
public:
    LineLayer() : m_layer(std::make_unique<TPolyLineString>()) {}
    TPolyLineString *get() const { return m_layer.get(); }
    TPolyLineElement *add(std::initializer_list<TDoubleCoord> points)
    {
        return add(std::vector<TDoubleCoord>(points));
    }
    TPolyLineElement *add(const std::vector<TDoubleCoord> &points)
    {
        auto *line = new TPolyLineElement;
        for (const TDoubleCoord &p : points)
            line->AddXY(p.X, p.Y);
        line->RecalculateRect();
        m_layer->AddAndUpdateRect(line);
        return line;
    }

private:
    std::unique_ptr<TPolyLineString> m_layer;
};

// The network over a layer: the line-end cell tree with its nodes,
// connected; the reader that holds the tree lives as long as this.
// endsByReference: the leaves keep the line ends by reference.
class Network {
public:
    explicit Network(TEntity *lines, bool removeDangling = false, bool pseudoNodes = false,
                     bool joinDifferent = false, bool endsByReference = false)
    {
        m_reader.SetEndsByReference(endsByReference);
        m_reader.SetInput(lines);
        m_reader.DoIt();
        TPutNodesIntoQTree put;
        put.SetInput(tree());
        put.DoIt();
        TNodesConector connect;
        connect.SetDeletePseudoNodes(pseudoNodes);
        connect.SetJoinDifferentLines(joinDifferent);
        connect.SetInput(tree());
        connect.DoIt();
        if (removeDangling) {
            TRemoveSingleLinesInQTree remove;
            remove.SetInput(tree());
            remove.DoIt();
        }
    }
    TSpaceLineBegEndCell *tree() const { return m_reader.Tree(); }
    // Every node of every leaf, leaf by leaf.
    std::vector<TNode *> nodes() const { return nodesOf(tree()); }
    static std::vector<TNode *> nodesOf(const TSpaceRect *tree)
    {
        std::vector<TNode *> all;
        collect(tree, all);
        return all;
    }
    TNode *nodeAt(double x, double y) const
    {
        for (TNode *n : nodes())
            if (std::abs(n->NodeX() - x) < 1e-3 && std::abs(n->NodeY() - y) < 1e-3)
                return n;
        return nullptr;
    }

private:
    static void collect(const TSpaceRect *cell, std::vector<TNode *> &all)
    {
        if (!cell)
            return;
        if (!cell->Last()) {
            for (int k = 0; k < 4; ++k)
                collect(cell->Child(k), all);
            return;
        }
        if (TOwnerEntity *nodes = LeafNodes(static_cast<const TSpaceLineBegEndCell *>(cell)))
            for (TElement *e : nodes->Children())
                if (auto *n = dynamic_cast<TNode *>(e))
                    all.push_back(n);
    }

    TReadLinesIntoQTree m_reader;
};

class TopologyTest : public ::testing::Test {
protected:
    void SetUp() override { registerTopologyClasses(); }
    port::ScriptedHost host;
};

} // namespace pluvo::test
