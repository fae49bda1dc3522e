// The roles file beside a project file: a layer's path reads back exactly
// as it was written, and a file written by earlier versions (paths without
// quotes) reads as it always did.

#include "app/shell/core/LayerRolesFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using vorem::shell::ReadLayerRoles;
using vorem::shell::WriteLayerRoles;

// Blanks at either end of a path, quotes of both kinds, "=" and ";" in it.
TEST(LayerRolesFile, LayerPathsReadBackExactly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.filePath(QStringLiteral("Les.ZPR"));
    const QMap<QString, QString> exact = {{"A", "ObjectModel.DATA.Vrstva "},
                                          {"B", "  ObjectModel.DATA.Vrstva"},
                                          {"C", "\"ObjectModel.DATA.V\""},
                                          {"D", "'ObjectModel.DATA.V'"},
                                          {"E", "ObjectModel.DATA.a=b;c"},
                                          {"F", "ObjectModel.DATA.Žluté"}};
    ASSERT_TRUE(WriteLayerRoles(project, exact));
    EXPECT_EQ(ReadLayerRoles(project), exact);
}

// Lines without quotes lose the blanks around the path, quoted ones their
// quotes; a role without a path is no choice.
TEST(LayerRolesFile, AFileWithoutQuotesReadsAsBefore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("Les.ZRV")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Vrstvy]\r\nA=ObjectModel.DATA.Vrstva  \r\nB = \"ObjectModel.DATA.B\"\r\nC=  \r\nD=\"  \"\r\n");
    file.close();
    EXPECT_EQ(ReadLayerRoles(dir.filePath(QStringLiteral("Les.ZPR"))),
              (QMap<QString, QString>{{"A", "ObjectModel.DATA.Vrstva"}, {"B", "ObjectModel.DATA.B"}}));
}

} // namespace
