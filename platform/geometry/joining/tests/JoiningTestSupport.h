#pragma once

// Shared pieces of the line-joining tests: registration, segment lists
// built from lines, and the pieces of a joined layer.

#include "platform/geometry/joining/e_LinesAbscEntity.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace pluvo::test {

void registerJoiningClasses();

class JoiningTest : public ::testing::Test {
protected:
    void SetUp() override { registerJoiningClasses(); }
};

class JoiningWorldTest : public GeometryWorldTest {
protected:
    void SetUp() override
    {
        GeometryWorldTest::SetUp();
        registerJoiningClasses();
    }
};

// A segment list of the new line's segments followed by those of the old
// lines, each line in vertex order.
std::unique_ptr<TLinesAbscEntity> makeList(TPolyLineElement *newLine,
                                           std::initializer_list<TPolyLineElement *> old);

// A new line of new vertices at the points, its box computed.
TPolyLineElement *lineOf(const std::vector<TDoubleCoord> &points);

// The polylines of an entity, in order.
std::vector<TPolyLineElement *> linesOf(const TEntity &entity);

// The vertices of each polyline of the entity, the lines sorted by their
// vertices.
std::vector<std::vector<TDoubleCoord>> sortedPieces(const TEntity &entity);

// How many piece ends meet at each end point of the lines.
std::map<std::pair<double, double>, int> endDegrees(const std::vector<TPolyLineElement *> &lines);

} // namespace pluvo::test
