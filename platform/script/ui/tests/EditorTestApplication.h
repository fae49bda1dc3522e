#pragma once

// The application object of the editor's tests: made before the first test
// and freed after the last, so that what Qt's fonts hold goes with it.

namespace pluvo::test {

// Makes the application object when there is none yet.
void EnsureEditorTestApplication();

} // namespace pluvo::test
