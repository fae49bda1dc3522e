// The flat view over the sample plan VOREM ships: the command's output for
// stand 1A1, and reads that change nothing a save would store.

#include "SamplePlanFixture.h"

#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"

#include "forest/model/ForestModelModule.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/ForestViewsModule.h"
#include "forest/views/VypisPohledu.h"
#include "forest/views/e_LHCPrezCele.h"
#include "forest/views/t_VypisPlochehoPohledu.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/elements/Reflection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

// The number of elements below an element, itself included.
int elementsBelow(TElement *e)
{
    int count = 1;
    if (auto *entity = dynamic_cast<TEntity *>(e))
        for (TElement *child : entity->Children())
            count += elementsBelow(child);
    return count;
}

// Every file below a folder with the digest of its bytes.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(path),
                         QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    return files;
}

using SamplePlanView = test::SamplePlanTest;

TEST_F(SamplePlanView, TheCommandWritesEveryReadableColumnOfTheStandAndTheCatalogue)
{
    QStringList lines;
    QString error;
    ASSERT_TRUE(VypisPlochehoPohledu(plan, QStringLiteral("1A1"), lines, error, dir.path())) << error.toStdString();
    const qsizetype blank = lines.indexOf(QString());
    ASSERT_GT(blank, 0);
    // The listed columns less the two that only add (a special status, a
    // note), with the bark-beetle year.
    EXPECT_EQ(blank, 622 - 2 + 1);
    EXPECT_EQ(lines.size() - blank - 1, 339);
    auto value = [&lines](const char *column) {
        for (const QString &line : lines)
            if (line.section(QLatin1Char('\t'), 0, 0) == QLatin1String(column))
                return line.section(QLatin1Char('\t'), 1);
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(value("ODD"), QStringLiteral("Integer\t1"));
    EXPECT_EQ(value("DIL"), QStringLiteral("UString\tA"));
    EXPECT_EQ(value("POR"), QStringLiteral("UString\t1"));
    EXPECT_TRUE(value("Jehlicnaty").startsWith(QLatin1String("Enumeration\t")));
    EXPECT_TRUE(value("POR_P").startsWith(QLatin1String("Float\t")));
    EXPECT_EQ(value("ZVL_ST_Pridej"), QStringLiteral("(none)"));
    // Real numbers as a person reads them: at most 15 significant digits
    // (a sum of shares shows 0.94, not 0.9400000000000001).
    for (const QString &line : lines.mid(0, blank)) {
        if (line.section(QLatin1Char('\t'), 1, 1) != QLatin1String("Float"))
            continue;
        QString digits = line.section(QLatin1Char('\t'), 2).section(QLatin1Char('E'), 0, 0);
        digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        while (digits.startsWith(QLatin1Char('0')))
            digits.remove(0, 1);
        EXPECT_LE(digits.size(), 15) << line.toStdString();
    }
    EXPECT_EQ(lines.last(), QStringLiteral("Oddeleni\tLHO_DO\tUString\t15\tNE"));
    // The plan's folder above its data folder gives the same.
    QStringList again;
    ASSERT_TRUE(VypisPlochehoPohledu(QFileInfo(plan).path(), QStringLiteral("1A1"), again, error, dir.path()))
        << error.toStdString();
    EXPECT_EQ(again, lines);
}

TEST_F(SamplePlanView, AStandTheUnitDoesNotHaveIsNamedInTheError)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1Z9", "Porost 1Z9 v oddělení 1 není."},
        {"99A1", "Oddělení 99 v datech LHP není."},
        {"A1", "Označení porostu \"A1\" není číslo oddělení, dílec a porost (například 1A1)."}};
    for (const auto &[stand, message] : cases) {
        QStringList lines;
        QString error;
        EXPECT_FALSE(VypisPlochehoPohledu(plan, QString::fromLatin1(stand), lines, error, dir.path()));
        EXPECT_EQ(error, QString::fromUtf8(message));
    }
    QStringList lines;
    QString error;
    EXPECT_FALSE(VypisPlochehoPohledu(dir.filePath(QStringLiteral("nic")), QStringLiteral("1A1"), lines, error, dir.path()));
    EXPECT_TRUE(error.startsWith(QStringLiteral("V adresáři"))) << error.toStdString();
}

TEST_F(SamplePlanView, TheScriptToolWritesTheSameLinesIntoItsFile)
{
    // The store's code-list tables are the program's.
    SetProgramFolder(dir.path());
    QStringList lines;
    QString error;
    ASSERT_TRUE(VypisPlochehoPohledu(plan, QStringLiteral("1B2"), lines, error)) << error.toStdString();
    TVypisPlochehoPohledu tool;
    tool.SetDirectory(plan);
    tool.SetPorost(QStringLiteral("1B2"));
    tool.SetSoubor(dir.filePath(QStringLiteral("pohled.txt")));
    tool.DoIt();
    QFile file(tool.Soubor());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // A stand the plan lacks is the tool's error, and the file stays.
    tool.SetPorost(QStringLiteral("1Z9"));
    try {
        tool.DoIt();
        ADD_FAILURE() << "no error";
    } catch (const EPluvoError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Porost 1Z9 v oddělení 1 není."));
    }
    EXPECT_TRUE(QFile::exists(tool.Soubor()));
    SetProgramFolder(QString());
}

// Reading every column of every stand of a compartment, where many levels
// are missing (other land, damage, afforestation rows ...), adds nothing:
// the compartment saved afterwards leaves the store byte for byte as it was.
TEST_F(SamplePlanView, ReadsChangeNothingASaveWouldStore)
{
    const QMap<QString, QByteArray> before = filesOf(plan);
    {
        TLesniCelek unit;
        unit.SetProgramovyAdresar(dir.path());
        unit.NajdiTypDatLHP(false, plan, true, true, false, true);
        ASSERT_EQ(unit.GetTypDatLHP(), qob98);
        QString error;
        ASSERT_TRUE(NastavRetezecNaPorost(unit, QStringLiteral("1A1"), error)) << error.toStdString();
        TOddeleni *odd = unit.LHC()->OddeleniKdyzJe();
        TLHCPrezCele view;
        view.LHCpc = unit.LHC();
        const int elements = elementsBelow(odd);
        int reads = 0;
        for (TDilec *dil : ChildrenOf<TDilec>(odd->DilecMN())) {
            odd->DilecMN()->SetAktualniPrvek(dil);
            for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN())) {
                dil->PorostMN()->SetAktualniPrvek(por);
                for (const PropInfo *p : TLHCPrezCele::staticClass().properties())
                    if (p->hasGetter()) {
                        (void)GetPropertyText(&view, *p);
                        ++reads;
                    }
            }
        }
        EXPECT_GT(reads, 5000);
        EXPECT_EQ(elementsBelow(odd), elements) << "a read added an element";
        ASSERT_TRUE(unit.UlozOddeleni()) << host.messages().join(QLatin1Char('\n')).toStdString();
    }
    EXPECT_EQ(filesOf(plan), before);
}

} // namespace
} // namespace pluvo
