// The fuzz entry point of the owner tables: the first byte chooses the
// reader ('T': the source's owner table, found by owner kind and code;
// 'I': a table mapped by an INI file), two bytes give the length of the
// INI text that follows, the rest is a dBASE table. Both readers fill an
// owner list of three records; a table that cannot be opened or read is
// one message naming the file.

#include "forest/plan/Owners.h"
#include "forest/unit/MajiteleZTabulky.h"

#include "forest/model/ForestModelModule.h"
#include "forest/plan/PlanModule.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using pluvo::test::FuzzCheck;
    if (size < 3)
        return 0;
    static const bool registered = [] {
        pluvo::RegisterCoreClasses();
        pluvo::InitForestModelModule();
        pluvo::InitPlanModule();
        return true;
    }();
    (void)registered;
    port::ScriptedHost host;
    QTemporaryDir dir;
    const char form = char(data[0]);
    const size_t iniLength = std::min<size_t>(size_t(data[1]) | (size_t(data[2]) << 8), size - 3);
    const QString iniPath = dir.filePath(QStringLiteral("Mapovani.ini"));
    const QString tablePath = dir.filePath(QStringLiteral("MAJITELE.DBF"));
    pluvo::test::WriteFuzzInput(iniPath, data + 3, iniLength);
    pluvo::test::WriteFuzzInput(tablePath, data + 3 + iniLength, size - 3 - iniLength);

    pluvo::TmajetkyMN owners;
    for (const char *code : {"12", "0012", "M3"}) {
        auto *p = new pluvo::Tmajetky;
        p->SetTextValue(pluvo::Tmajetky::MAJ_DRUH_C, QStringLiteral("1"));
        p->SetMAJ_KOD_C(QString::fromLatin1(code));
        owners.AddElement(p);
    }
    QString error;
    std::unique_ptr<bde::Table> table = pluvo::OtevriTabulkuMajitelu(tablePath, error);
    if (!table)
        return 0;
    const qsizetype before = host.messages().size();
    if (form == 'I')
        pluvo::NactiMajetkyZTabulkyDleIni(owners, *table, tablePath, pluvo::IniFile(iniPath));
    else
        pluvo::NactiMajetkyZTabulky(owners, *table, tablePath);
    const QStringList said = host.messages().mid(before);
    for (const QString &m : said)
        FuzzCheck(m.contains(tablePath) || m.contains(iniPath), "every message names its file");
    FuzzCheck(owners.GetCount() == 3, "reading a table adds no owner");
    return 0;
}
