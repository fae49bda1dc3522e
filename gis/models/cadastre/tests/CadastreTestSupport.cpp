/*
 * Registers the CAD and cadastre classes on top of the base suite's set-up, and puts test input
 * files into the fixture's temporary folder.
 */
#include "gis/models/cadastre/tests/CadastreTestSupport.h"

#include "gis/models/cadastre/CadastreRegistration.h"
#include "platform/exchange/cad/CadRegistration.h"

#include <QFile>

#include <gtest/gtest.h>

namespace pluvo::cadastretest {

void CadastreTest::SetUpTestSuite()
{
    BuildTest::SetUpTestSuite();
    InitCadModule();
    InitCadastreModule();
}

QString CadastreTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    // The EXPECT checks do not stop the test, so the path is returned even after a failed write.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

} // namespace pluvo::cadastretest
