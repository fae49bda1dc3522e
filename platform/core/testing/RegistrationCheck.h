#pragma once

// The check that every element class a test program defines is accounted
// for: registered by its module's registration step or named there as left
// out of the registry, never both. A test program that links a library whole
// (used or not) sees every class of it, also one nothing refers to yet.

#include <QStringList>

#include <functional>

namespace pluvo::test {

// One line for each defined class that is neither registered nor listed as
// left out, or both; empty when every class is accounted for.
QStringList UnaccountedClasses();

// The whole check of a module's registration step, in a test program that
// links the module whole: after `step` (run once the steps below it ran)
// every class is accounted for, and running `step` again numbers nothing
// twice.
void ExpectRegistrationStepComplete(const std::function<void()> &step);

} // namespace pluvo::test
