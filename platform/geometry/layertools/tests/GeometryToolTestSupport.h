#pragma once

// Shared pieces of the tests of batch geometry tools: a world with the
// geometry classes and the model classes, layers freed at the end, and a
// tool run from a tool model as a start script builds it.

#include "platform/core/testing/WorldFixture.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <QString>

#include <set>
#include <utility>
#include <vector>

namespace pluvo {
class TTool;
}

namespace pluvo::test {

class GeometryToolTest : public WorldTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An element kept alive by the test, freed at its end.
    template <typename T> T *keep(T *element)
    {
        owned.push_back(element);
        return element;
    }
    // A layer (a rect entity) of that name, freed at the end.
    TRectEntity *newLayer(const char *name);

    // A one-tool sequence built from a tool model of the class with the
    // property values given as texts, its Input set, run once; answers the
    // tool (owned by the technology, freed with the world).
    TTool *runFromModel(const char *className, std::vector<std::pair<const char *, QString>> properties,
                        TElement *input = nullptr);

    std::vector<TElement *> owned;
};

// An element's reference number as a text, as scripts pass elements.
QString refText(const TElement *element);

// The names of the elements of an entity (none for none).
using Names = std::set<QString>;
Names namesIn(const TEntity *entity);

} // namespace pluvo::test
