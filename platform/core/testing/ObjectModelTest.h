#pragma once

// The base of the object model's test fixtures: after every test the
// ownership bookkeeping of every element alive is checked (see TreeCheck.h),
// so a test that leaves a freed child listed, an owner that does not hold
// its child or a child field holding what its entity let go fails, whatever
// it checked itself.

#include <gtest/gtest.h>

namespace pluvo::test {

class ObjectModelTest : public ::testing::Test {
protected:
    // Fixtures that override TearDown call this last.
    void TearDown() override;
};

// Fails the running test with every fault the tree check finds.
void ExpectSoundTrees();

} // namespace pluvo::test
