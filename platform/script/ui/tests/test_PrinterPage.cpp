#include "platform/script/tools/MainToolServices.h"
#include "platform/script/ui/PrinterPage.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;

TEST(PrinterPage, PageOfTheDefaultPrinterThroughAFile)
{
    int argc = 1;
    char name[] = "test_script_ui";
    char *argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QTemporaryDir dir;
    InstallDesktopPrinterPage();
    const std::optional<QSizeF> page = CurrentPrinterPage(dir.filePath(QStringLiteral("0.prn")));
    SetPrinterPageSource({});
    ASSERT_TRUE(page.has_value());
    // A printable area of some paper between A5 and A3.
    EXPECT_GT(page->width(), 100);
    EXPECT_LT(page->width(), 420);
    EXPECT_GT(page->height(), 100);
    EXPECT_LT(page->height(), 420);
    // Nothing was written into the program's folder.
    EXPECT_FALSE(QDir(QCoreApplication::applicationDirPath()).exists(QStringLiteral("0.prn")));
}
