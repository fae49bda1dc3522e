/*
 * Owns the one QApplication of the test program: a gtest environment registered during static
 * initialisation creates it before the tests, and its tear-down frees it while main is still
 * running, not during static destruction.
 */
#include "EditorTestApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {

namespace {

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { EnsureEditorTestApplication(); }
    void TearDown() override { application().reset(); }

    static std::unique_ptr<QApplication> &application()
    {
        static std::unique_ptr<QApplication> app;
        return app;
    }
};

[[maybe_unused]] ::testing::Environment *const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

void EnsureEditorTestApplication()
{
    // QApplication keeps references to argc and argv, hence static storage.
    static int argc = 1;
    static char name[] = "test_script_editor";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
        ApplicationEnvironment::application() = std::make_unique<QApplication>(argc, argv);
}

} // namespace pluvo::test
