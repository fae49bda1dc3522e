#pragma once

// The fixture of the cadastral import tests: the builders' world with a
// scripted host, the parcel model's and the imports' classes, and a
// temporary folder for the files a test writes.

#include "gis/models/cadastre/t_CreateParcelModelFromISKN.h"
#include "gis/models/forest/build/tests/BuildTestSupport.h"

#include <QStringList>
#include <QTemporaryDir>

namespace pluvo::cadastretest {

class CadastreTest : public buildtest::BuildTest {
protected:
    static void SetUpTestSuite();
    // The texts of the message boxes shown so far.
    QStringList messages() const { return host.messages(); }
    // Writes the bytes into the test's folder; the path.
    QString writeFile(const QString &name, const QByteArray &bytes);

    QTemporaryDir dir;
};

} // namespace pluvo::cadastretest
