#pragma once

// The fixture of the XML core's tests: a world with a scripted host (which
// answers and records the message boxes), the core's classes registered,
// and a scratch folder.

#include "platform/core/testing/WorldFixture.h"
#include "platform/port/codepage/CodePage.h"
#include "xml/core/XmlCoreModule.h"
#include "xml/core/e_XMLNodes.h"
#include "xml/core/t_XMLLoader.h"

#include <QTemporaryDir>

#include <memory>

namespace xmltest {

class XmlCoreTest : public pluvo::test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        pluvo::InitXmlCoreModule();
        ASSERT_TRUE(dir.isValid());
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // The text as Windows-1250 bytes in a file of the scratch folder.
    QString writeFile(const QString &name, const QString &text) const
    {
        const QString p = path(name);
        QFile f(p);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(bde::codepage::encode(text, bde::codepage::kWindows1250));
        return p;
    }

    // The tree TXMLLoad reads from the file; the caller owns it.
    std::unique_ptr<pluvo::TXML_FileElement> load(const QString &file, int *error = nullptr)
    {
        pluvo::TXMLLoad loader;
        loader.SetFileName(file);
        loader.DoIt();
        if (error)
            *error = loader.Error();
        return std::unique_ptr<pluvo::TXML_FileElement>(
            pluvo::ElementAs<pluvo::TXML_FileElement>(loader.TakeOutput()));
    }

    QStringList messages() const { return host.messages(); }

    QTemporaryDir dir;
};

} // namespace xmltest
