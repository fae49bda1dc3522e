// A plug-in for the start-up tests: a shared library that announces, when
// it is loaded, that its registrations ran.

#include <cstdlib>

namespace {

struct Announce {
    Announce() { setenv("VOREM_TEST_PLUGIN_LOADED", "1", 1); }
} announce;

} // namespace
