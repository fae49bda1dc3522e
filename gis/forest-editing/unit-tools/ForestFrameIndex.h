#pragma once

// ForestFrameIndex: the frame unit of a forest model under a point, with
// the answer TForestModelSelector gives (the first frame in model order
// whose searched enclosing units' boxes, own box and geometry hold the
// point; the frame of the previous look-up while it still holds the point;
// the reference unit the frame was found through), but read from a grid of
// the frames' boxes made once instead of walking the model for every
// point. For a run that asks for many points while the frames' geometry
// stays as it is (the units above them may gain geometry: their boxes are
// read as they are at each look-up).
//
// A model the grid cannot answer for exactly (a reference unit inside
// another, a frame with no reference unit above it, a branch the selector
// gives up on) is searched by the selector instead. The index holds the
// units by plain pointers: it lives within one run of a tool, during which
// no message turn frees them.

#include "gis/models/forest/t_ForestModelSelector.h"

#include <vector>

namespace pluvo {

class ForestFrameIndex {
public:
    ForestFrameIndex(Tgis_ForestModel &model, const ClassInfo *frameClass, const ClassInfo *referenceClass);

    // Looks the point up; Frame and ReferenceFrame then read the answer.
    void Find(double x, double y);
    Tgis_ForestUnit *Frame() const;
    Tgis_ForestUnit *ReferenceFrame() const;
    // The grid answers (false: the selector does).
    bool Indexed() const { return m_indexed; }

private:
    struct Entry {
        Tgis_ForestUnit *frame = nullptr;
        Tgis_ForestUnit *reference = nullptr;
        // The enclosing units the selector tests by box: m_boxTests from
        // firstTest, testCount of them.
        int firstTest = 0;
        int testCount = 0;
    };

    void collect(Tgis_ItemsForestUnit &unit, int referenceDepth);
    void buildGrid();
    bool hits(const Entry &entry, double x, double y) const;
    bool cellOf(double x, double y, int &cx, int &cy) const;

    const ClassInfo *m_frameClass;
    const ClassInfo *m_referenceClass;
    bool m_indexed = true;
    TForestModelSelector m_selector;

    std::vector<Entry> m_entries;
    std::vector<Tgis_ForestUnit *> m_boxTests;
    // The path of units the walk that collects the frames is in, those
    // tested by box.
    std::vector<Tgis_ForestUnit *> m_path;
    Tgis_ForestUnit *m_reference = nullptr;

    // The grid: each cell lists the entries whose box reaches it, in model
    // order (m_cellEntries from m_cellStart[cell] to m_cellStart[cell + 1]);
    // a box reaching over too many cells is listed in m_everywhere.
    double m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0, m_cell = 1;
    int m_nx = 0, m_ny = 0;
    std::vector<int> m_cellStart;
    std::vector<int> m_cellEntries;
    std::vector<int> m_everywhere;

    // The entry of the last answer, -1 without one.
    int m_last = -1;
};

} // namespace pluvo
