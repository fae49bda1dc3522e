#pragma once

// What the tests printing through the print dialog share: the classes the
// printing and the layouts need, an A4 portrait printer at 300 dpi without
// margins, and whether a print dialog's form is still open.

#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/t_PrintDialog.h"
#include "platform/display/print/PrintRegistration.h"
#include "platform/display/print/PrinterService.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/layout/render/LayoutRenderRegistration.h"
#include "platform/layout/views/e_View.h"

#include <QApplication>

namespace pluvo::test {

inline void SetUpA4Printing()
{
    InitDisplayScriptsModule();
    RegisterDisplayPrintClasses();
    RegisterLayoutViewsClasses();
    InitLayoutRenderModule();
    InitShellMapModule();
    TPrinterService &printer = CurrentPrinter();
    printer.SetPageSize(QPageSize(QPageSize::A4));
    printer.SetOrientation(QPageLayout::Portrait);
    printer.SetResolution(300);
    printer.SetFullPage(true);
}

// A print dialog's form still exists (its tool frees it).
inline bool PrintDialogAlive()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (dynamic_cast<TPrnDlg *>(w))
            return true;
    return false;
}

} // namespace pluvo::test
