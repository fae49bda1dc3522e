/*
 * Writes each input to one reused file, loads it as an element and, if a set comes out, queries it
 * before deleting it.
 */
#include "fuzz_SouboryMnozin.h"

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/sets/SouboryMnozin.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    pluvo::test::EnsureForestClasses();
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fuzz.zuk"));
    // The path is the same for every input, so a companion file from an earlier run would still be
    // there.
    QFile::remove(pluvo::CestaSouputnika(path));
    {
        // The inner scope closes the file, flushing its buffer, before the path is read.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    pluvo::TElement *read = pluvo::NactiElementZeSouboru(path, false);
    if (auto *set = dynamic_cast<pluvo::TLesniMnozina *>(read)) {
        // Whatever was read answers the questions a program asks of a set.
        set->GetPocetPrvku();
        set->GetJmenoAktualnihoPrvku();
        set->FindElementName(QStringLiteral("ODD 1"));
        set->GetBylEditovanNeboNoveVytvorenRekurz();
        set->GetMaSmazanyRekurz();
    }
    // Also frees an element that is not a set; deleting null does nothing.
    delete read;
    return 0;
}
