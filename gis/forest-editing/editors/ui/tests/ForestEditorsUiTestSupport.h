#pragma once

// The fixture of the editors' window tests: a widget application for the
// whole run and the windows installed as the forms of their tools and
// dialogs.

#include "gis/forest-editing/editors/tests/ForestEditorsTestSupport.h"
#include "gis/forest-editing/editors/ui/ForestEditorsUiRegistration.h"
#include "platform/display/Colors.h"

#include <QApplication>

namespace pluvo::test {

class ForestEditorsWindowTest : public ForestEditorsTest {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_forest_editors_ui";
        static char *argv[] = {name, nullptr};
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        ForestEditorsTest::SetUp();
        InitForestEditorsUiModule();
        // The program's palette as the display module starts it: without
        // it every colour code is black and a drawn colour cannot be told
        // from the outline or an empty picture.
        ResetGlobalPalette();
    }
};

} // namespace pluvo::test
