// A plan written to an exchange file by Qt's XML writer, imported into a
// generation-98 store and an SQLite store: the store then holds the plan it
// was written from. The description data's cases, and the failures that
// must leave the store as it was.

#include "forest/xml/import/t_LHC_XMLLoader.h"
#include "forest/xml/import/tests/PlanFileWriter.h"
#include "forest/xml/import/tests/ImportedValues.h"

#include "forest/xml/core/tests/XmlTreeDump.h"
#include "forest/xml/export/ExchangeSchema.h"

#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestWalk.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/e_LesniCelek.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using gen98::testing::StoreFolder;
using gen98::testing::dump;
using xmlimport::testing::writePlanFile;

// Holds all five characters that XML has named references for, and Czech letters with a dash
// beyond ASCII, so a single value tests both escaping and encoding.
const QString kText = QStringLiteral("Les & <louka> \"U Tří 'dubů'\" – žluťoučký kůň");

// The plan of two compartments, with texts that need escaping.
struct Plan {
    TLHC lhc;
    std::vector<std::unique_ptr<TOddeleni>> compartments;
    Plan()
    {
        lhc.SetPropertyStringByName(QStringLiteral("LHC_KOD"), QStringLiteral("123456"));
        lhc.SetPropertyStringByName(QStringLiteral("LHC_NAZ"), QStringLiteral("Hůrky & <Dvůr>"));
        for (int n : {3, 7})
            compartments.push_back(gen98::testing::makeCompartment(n));
        // The casts and the Get(0) calls rely on makeCompartment() giving a sub-compartment with a
        // stand and a group. The text is set in the first compartment alone, at two levels.
        auto *dil = static_cast<TDilec *>(compartments[0]->DilecMN()->Get(0));
        TPorost *stand = static_cast<TPorost *>(dil->PorostMN()->Get(0));
        stand->SetPropertyStringByName(QStringLiteral("POR_TEXT"), kText);
        static_cast<TPorostniSkupina *>(stand->PorostniSkupinaMN()->Get(0))
            ->SetPropertyStringByName(QStringLiteral("PSK_TEXT"), kText);
    }
    // The pointers belong to the Plan and are good only as long as it lives.
    std::vector<const TOddeleni *> list() const
    {
        std::vector<const TOddeleni *> out;
        for (const auto &c : compartments)
            out.push_back(c.get());
        return out;
    }
};

// The dump of a compartment as the document carries it: special statuses
// have no place in the document, and the document carries
// the exchange forms of the forest type, site and selection values (filled
// by the model from their fallbacks where the plan has none), so those are
// left out of the comparison. So are the values the store keeps under names
// of its own (any name with a small letter, "Plocha", "MZDi"): the
// document's attributes are code names, so those do not travel.
QString documentDump(const QString &text)
{
    // A value runs to the next " NAME=" or to the end of the line, so values with spaces are
    // matched whole. " LT=1A X=2" becomes " LT=~ X=2": the name stays, and a value missing on one
    // side still shows as a difference.
    static const QRegularExpression exchangeForms(
        QStringLiteral("(?<= )(LVS|LT|SLT|PLT|VYB_STR|[A-Za-z_0-9]*[a-z][A-Za-z_0-9]*)=.*?(?= [A-Za-z_0-9]+=|$)"));
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("TZvlSt:")))
            kept << QString(line).replace(exchangeForms, QStringLiteral("\\1=~"));
    return kept.join(QLatin1Char('\n'));
}

// What the import makes of a compartment of the plan.
QString expectedDump(const TOddeleni &original, const std::function<QString(const TOddeleni &)> &dumpOf = {})
{
    // The adjustment is made on a copy, so the plan keeps the values the file was written from.
    auto odd = original.KopieOddeleni();
    xmlimport::testing::AsAfterExchangeImport(*odd);
    // Without a dump function the generation-98 dump is used; the SQLite test passes its own, so
    // both sides of a comparison are dumped in the same way.
    return documentDump(dumpOf ? dumpOf(*odd) : dump(*odd));
}

// The file carries volumes without bark, as the program's export writes
// them, and names the exchange DTD as a delivered file does.
bool writePlan(const QString &path, const Plan &plan)
{
    ScopedSwitch<bool> withoutBark(BezKury, true);
    xmlimport::testing::PlanFile options;
    // The schema test writes its DTD under this name beside the plan file, where xmllint looks for
    // it when asked to validate by the document's own DTD.
    options.dtdName = QStringLiteral("DATAISLH.dtd");
    return writePlanFile(path, plan.lhc, plan.list(), options);
}

// Every file below a folder with its bytes.
std::map<QString, QByteArray> filesBelow(const QString &folder)
{
    std::map<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // The key is the path below the folder with its leading slash, such as "/plan.xml", so
        // snapshots can be compared and entries erased by name. A file that cannot be opened is
        // left out.
        if (f.open(QIODevice::ReadOnly))
            out[path.mid(folder.size())] = f.readAll();
    }
    return out;
}

// Gives each test a new generation-98 store and a program folder that belongs to it. The program
// folder is a setting of the whole process, so it is saved first and put back in TearDown().
class ImportIntoGen98 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store.valid());
        store.create();
        savedProgram = ProgramFolder();
        SetProgramFolder(store.program());
        // The plan file lies in the store's root, so a snapshot of the root includes it.
        file = store.root() + QStringLiteral("/plan.xml");
    }
    void TearDown() override { SetProgramFolder(savedProgram); }

    // Prepares, reads and finishes; the loader's completion.
    bool import(const QString &path)
    {
        TLHC_XMLLoader loader;
        loader.SetPripravLesniCelekZAdresare(store.source());
        // No unit means that preparing failed or was refused. Reading is then not started, and the
        // protocol keeps its earlier content.
        if (!loader.LesniCelek())
            return false;
        loader.SetFileName(path);
        loader.DoIt();
        // The loader ends with this method, so its lines are copied out for the test to look at.
        protocol = loader.ProtocolLines();
        // Finishing comes before the result is asked for, so a failure while finishing counts as
        // well.
        loader.SetUkonciLesniCelek(true);
        return loader.Completed();
    }

    // Stands in for the person at the screen: a test queues the answers beforehand and afterwards
    // reads what was asked and told.
    port::ScriptedHost host;
    StoreFolder store;
    QString savedProgram;
    QString file;
    QStringList protocol;
};

TEST_F(ImportIntoGen98, TheStoreHoldsThePlanTheFileWasWrittenFrom)
{
    Plan plan;
    ASSERT_TRUE(writePlan(file, plan));
    // Noted after the file is written and before the import, so that the two checks below concern
    // the import alone.
    const TTypDatLHP kindBefore = GlobalTypDatLHP();
    const bool barkBefore = BezKury;
    ASSERT_TRUE(import(file)) << host.messages().join('\n').toStdString();
    EXPECT_TRUE(protocol.isEmpty()) << protocol.join('\n').toStdString();
    EXPECT_EQ(GlobalTypDatLHP(), kindBefore) << "the program-wide switches are put back";
    EXPECT_EQ(BezKury, barkBefore);

    // The store is opened anew and read with its own readers, so what is compared has really been
    // written and is not left over in the loader.
    auto m = store.open();
    TLHC header;
    NactiLHC_DB98(header, *m);
    EXPECT_EQ(header.GetPropertyStringByName(QStringLiteral("LHC_NAZ")), QStringLiteral("Hůrky & <Dvůr>"));
    const auto read = gen98::testing::readAll(*m);
    // Must hold before the loop: it indexes the plan's compartments by the position of those read.
    // The pairs also rely on both lists having the same order.
    ASSERT_EQ(read.size(), 2u);
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(documentDump(dump(*read[i])).toStdString(), expectedDump(*plan.compartments[i]).toStdString())
            << "compartment " << i;
    // The comparison above would also pass if the dump left this text out on both sides; this
    // shows that it is there.
    EXPECT_TRUE(dump(*read[0]).contains(kText));
}

// The plan file, escaped texts and Czech letters included, is valid against
// the DTD and the XSD the program generates for the exchange document.
TEST_F(ImportIntoGen98, ThePlanFileIsValidAgainstTheGeneratedSchemas)
{
    Plan plan;
    ASSERT_TRUE(writePlan(file, plan));
    const QString folder = QFileInfo(file).path();
    const QString dtd = folder + QStringLiteral("/DATAISLH.dtd");
    const QString xsd = folder + QStringLiteral("/DATAISLH.xsd");
    // Written into the plan's folder: the DTD is found through the name in the document, while the
    // XSD is passed to xmllint by its path.
    xml::WriteExchangeSchemas(dtd, xsd);
    const QString text = QString::fromUtf8(xmltest::ReadBytes(file));
    // The raw file is searched, not a parsed tree, so this proves that the characters were escaped
    // and that the Czech letters are stored as UTF-8.
    for (const QString &piece : {QStringLiteral("&amp;"), QStringLiteral("&lt;"), QStringLiteral("&quot;"),
                                 QStringLiteral("Hůrky"), QStringLiteral("žluťoučký")})
        EXPECT_TRUE(text.contains(piece)) << piece.toStdString();
    const std::pair<const char *, QStringList> checks[] = {
        {"DTD", {QStringLiteral("--noout"), QStringLiteral("--valid"), file}},
        {"XSD", {QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, file}},
    };
    for (const auto &[schema, arguments] : checks) {
        QString output;
        // xmllint ends with 0 when the document is valid; otherwise its output becomes part of the
        // failure message.
        EXPECT_EQ(xmltest::RunXmllint(arguments, &output), 0) << schema << "\n" << output.toStdString();
    }
}

TEST_F(ImportIntoGen98, AStoreWithCompartmentsIsEmptiedOnlyWhenThePersonAgrees)
{
    Plan first;
    ASSERT_TRUE(writePlan(file, first));
    // The first import fills the store; without compartments in it there would be nothing to ask
    // about.
    ASSERT_TRUE(import(file));
    const auto before = filesBelow(store.root() + QStringLiteral("/zdroj"));
    // Drops what the first import recorded, so that the single call expected below belongs to the
    // second one.
    host.clear();
    host.answers.push_back(port::MsgButton::No);
    TLHC_XMLLoader loader;
    loader.SetPripravLesniCelekZAdresare(store.source());
    EXPECT_EQ(loader.LesniCelek(), nullptr);
    // Exactly one question, checked before calls[0] is read. The 2 in its text is the number of
    // compartments in the plan.
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_TRUE(host.calls[0].text.endsWith(QStringLiteral("Data obsahují 2 různých oddělení.\nVymazat všechna data "
                                                           "ze zdroje ?")))
        << host.calls[0].text.toStdString();
    // Reading and finishing are called even after the refusal: without a unit they must leave the
    // store's files alone.
    loader.SetFileName(file);
    loader.DoIt();
    loader.SetUkonciLesniCelek(true);
    EXPECT_EQ(filesBelow(store.root() + QStringLiteral("/zdroj")), before);
}

TEST_F(ImportIntoGen98, AFileCutShortLeavesTheStoreAsItWas)
{
    Plan plan;
    ASSERT_TRUE(writePlan(file, plan));
    // Puts a plan into the store, so there is something to lose when the second import fails.
    ASSERT_TRUE(import(file));
    const auto before = filesBelow(store.root());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    const QString cut = store.root() + QStringLiteral("/cut.xml");
    QFile c(cut);
    ASSERT_TRUE(c.open(QIODevice::WriteOnly));
    // Two thirds of the file: the start tags are there but the outer end tags are gone, so the
    // tokenizer must fail by the end of the data at the latest.
    c.write(whole.left(whole.size() * 2 / 3));
    c.close();
    host.clear();
    // The person agrees to the emptying, which is the hard case: the old plan has to be there
    // again after the failure.
    host.answers.push_back(port::MsgButton::Yes);
    EXPECT_FALSE(import(cut));
    const QStringList messages = host.messages();
    ASSERT_FALSE(messages.isEmpty());
    // The opening words that ImportTokenizer::fail() puts before its messages, with the path of
    // the cut file and a line.
    EXPECT_TRUE(messages.join('\n').contains(QStringLiteral("Soubor ") + cut + QStringLiteral(", řádek ")))
        << messages.join('\n').toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("zdroj zůstal beze změny"))) << messages.last().toStdString();
    auto after = filesBelow(store.root());
    // The cut file was made after the first snapshot and would otherwise count as a difference.
    after.erase(QStringLiteral("/cut.xml"));
    // A copy, because the snapshot is const and entries have to be taken out of both maps.
    auto expected = before;
    expected.erase(QStringLiteral("/cut.xml"));
    // The detection records the folder in joq.ini each time.
    for (auto *files : {&after, &expected})
        for (auto it = files->begin(); it != files->end();)
            it = it->first.endsWith(QStringLiteral("joq.ini"), Qt::CaseInsensitive) ? files->erase(it) : std::next(it);
    EXPECT_EQ(after, expected);
}

TEST_F(ImportIntoGen98, NoCompartmentInTheFileWritesNone)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A plan header without a single compartment is a complete import, not a failure. The store is
    // new, so no answer is queued.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAISLH><LHC LHC_KOD=\"123456\" LHC_NAZ=\"Bez\"/></DATAISLH>");
    f.close();
    ASSERT_TRUE(import(file)) << host.messages().join('\n').toStdString();
    auto m = store.open();
    EXPECT_TRUE(gen98::testing::readAll(*m).empty());
}

TEST(ImportIntoLite, TheStoreHoldsThePlanTheFileWasWrittenFrom)
{
    port::ScriptedHost host;
    lite::testing::LiteFolder folder;
    ASSERT_TRUE(folder.valid());
    const QString savedProgram = ProgramFolder();
    // Steps up from the folder that holds the code lists to the one above it.
    SetProgramFolder(QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."));
    Plan plan;
    const QString file = folder.root() + QStringLiteral("/plan.xml");
    ASSERT_TRUE(writePlan(file, plan));
    {
        // The loader has a block of its own, so it is gone before the store is opened again for
        // checking.
        TLHC_XMLLoader loader;
        loader.SetPripravLesniCelekZAdresare(QFileInfo(folder.source()).path());
        ASSERT_NE(loader.LesniCelek(), nullptr) << host.messages().join('\n').toStdString();
        loader.SetFileName(file);
        loader.DoIt();
        EXPECT_TRUE(loader.Completed());
        loader.SetUkonciLesniCelek(true);
    }
    SetProgramFolder(savedProgram);
    // The store's reader gives species rows in the order of their shares:
    // the lines are compared as a set.
    auto sorted = [](const QString &text) {
        QStringList lines = text.split(QLatin1Char('\n'));
        lines.sort();
        return lines.join(QLatin1Char('\n')).toStdString();
    };
    auto m = folder.open();
    ASSERT_TRUE(m);
    std::vector<QString> read;
    // A compartment that cannot be read is not added, so it shows in the count checked below and
    // not as a null in the comparison.
    for (m->FD_Odd_First(); !m->FD_Odd_Eof(); m->FD_Odd_Next())
        if (auto odd = NactiOddeleni_DBVCL(*m, BezBarvy1))
            read.push_back(documentDump(lite::testing::liteDump(*odd, false)));
    ASSERT_EQ(read.size(), 2u) << host.messages().join('\n').toStdString();
    // Both sides go through liteDump() with the same argument and through the same sorting, so
    // what differs is the data.
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(sorted(read[i]), sorted(expectedDump(*plan.compartments[i], [](const TOddeleni &odd) {
                      return lite::testing::liteDump(odd, false);
                  })))
            << "compartment " << i;
}

// ---------------------------------------------------------------- the cases of the description data

struct Loaded {
    port::ScriptedHost host;
    TLesniCelek unit;
    Tgis_ForestModel model;
    // Declared after the unit and the model it is given pointers to, so it is destroyed before
    // them.
    TLHC_XMLLoader loader;
    QTemporaryDir dir;
    explicit Loaded(const QByteArray &body, bool withUnit = true)
    {
        const QString path = dir.filePath(QStringLiteral("p.xml"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><DATAISLH>" + body + "</DATAISLH>");
        f.close();
        // Without a unit the loader fills the map model alone, which is enough for the tests that
        // look only there.
        if (withUnit)
            loader.SetLesniCelek(&unit);
        loader.SetLHCModel(&model);
        loader.SetFileName(path);
        loader.DoIt();
    }
};

TEST(DescriptionCases, ADigitSubCompartmentMakesStandsNameSubCompartments)
{
    // Sub-compartment "1" has stand b and "C" has stand d. The digit switches the naming over, so
    // B and D come from the stands, while C is still made under its own letter.
    Loaded l("<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"><DIL DIL=\"1\"><POR POR=\"b\"/></DIL><DIL DIL=\"C\"><POR POR=\"d\"/>"
             "</DIL></ODD></LHC>",
             false);
    EXPECT_TRUE(l.loader.DilecBYPorost());
    Tgis_Oddeleni *odd = l.model.GetOddeleniCislo(1);
    ASSERT_NE(odd, nullptr);
    l.model.SetActualOddeleni(odd);
    EXPECT_NE(l.model.GetDilecName(QStringLiteral("B")), nullptr);
    EXPECT_NE(l.model.GetDilecName(QStringLiteral("C")), nullptr);
    Tgis_Dilec *d = l.model.GetDilecName(QStringLiteral("D"));
    ASSERT_NE(d, nullptr) << "a letter sub-compartment after the digit one still names by stand";
    // The stand is looked up within the current sub-compartment, so D is made the current one
    // first.
    l.model.SetActualDilec(d);
    EXPECT_NE(l.model.GetPorostName(QStringLiteral("d")), nullptr);
}

TEST(DescriptionCases, AStandWithoutItsAttributeIsA)
{
    // The stand element has no attributes at all, so the name "a" looked for below cannot come
    // from the file.
    Loaded l("<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"><DIL DIL=\"A\"><POR/></DIL></ODD></LHC>", false);
    ASSERT_NE(l.model.ActualDilec(), nullptr);
    EXPECT_NE(l.model.GetPorostName(QStringLiteral("a")), nullptr);
}

TEST(DescriptionCases, OtherAreasAndAfforestationRows)
{
    // The afforestation row has an area of 0 and a share of 30, and the storey carries 2.5. The OP
    // element stands after the group, directly in the stand.
    Loaded l("<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"><DIL DIL=\"A\"><POR POR=\"1\"><PSK PSK=\"1\">"
             "<ETZ ETAZ=\"1\" ZAL_P_QOB=\"2.5\"><ZAL ZAL_DR=\"SM\" ZAL_P=\"0\" ZAL_DR_P=\"30\"/></ETZ></PSK>"
             "<OP OP=\"4\"/></POR></DIL></ODD></LHC>");
    ASSERT_TRUE(l.loader.Completed()) << l.host.messages().join('\n').toStdString();
    TOddeleni *odd = l.unit.AktualniOddeleni();
    ASSERT_NE(odd, nullptr);
    TPorost *stand = l.unit.LHC()->PorostVzdy();
    ASSERT_EQ(stand->OstatniMN()->GetCount(), 1);
    auto *other = static_cast<TOstatni *>(stand->OstatniMN()->Get(0));
    EXPECT_EQ(other->GetPropertyStringByName(QStringLiteral("OST")), QStringLiteral("4"));
    TEtaz *storey = l.unit.LHC()->EtazVzdy();
    ASSERT_EQ(storey->ZalesneniMN()->GetCount(), 1);
    // The row's own area is 0, so it comes from the storey's: 2.5 * 30 / 100 = 0.75.
    EXPECT_DOUBLE_EQ(static_cast<TZalesneni *>(storey->ZalesneniMN()->Get(0))->FZAL_P, 0.75);
}

// Damage rows go under the species read last, named by their kind ("0"
// without one) with the extent from its tens of percent; a kind repeated
// under one species is not made twice.
TEST(DescriptionCases, DamageRowsUnderTheirSpecies)
{
    // For SM, kind 3 with 2 gives 3/20 and the empty kind with 7 gives 0/70; the second kind 3
    // with its 9 is dropped and does not change the first. For BK, 12 with 10 gives 12/100.
    Loaded l("<LHC LHC_KOD=\"5\"><ODD ODD=\"1\"><DIL DIL=\"A\"><POR POR=\"1\"><PSK PSK=\"1\"><ETZ ETAZ=\"1\">"
             "<DRV DR_ZKR=\"SM\"><POS POSKOZ_D=\"3\" POSKOZ_R=\"2\"/><POS POSKOZ_D=\"\" POSKOZ_R=\"7\"/>"
             "<POS POSKOZ_D=\"3\" POSKOZ_R=\"9\"/></DRV>"
             "<DRV DR_ZKR=\"BK\"><POS POSKOZ_D=\"12\" POSKOZ_R=\"10\"/></DRV>"
             "</ETZ></PSK></POR></DIL></ODD></LHC>");
    ASSERT_TRUE(l.loader.Completed()) << l.host.messages().join('\n').toStdString();
    // The number is the position of the species in the storey, in file order: 0 is SM and 1 is BK.
    const std::pair<int, QStringList> cases[] = {
        {0, {QStringLiteral("3/20"), QStringLiteral("0/70")}},
        {1, {QStringLiteral("12/100")}},
    };
    TEtaz *storey = l.unit.LHC()->EtazVzdy();
    // Guards the Get(index) calls below, which take both species for granted.
    ASSERT_EQ(storey->DrevinaMN()->GetCount(), 2);
    for (const auto &[index, expected] : cases) {
        auto *species = static_cast<TDrevina *>(storey->DrevinaMN()->Get(index));
        QStringList rows;
        for (int i = 0; i < species->PoskozeniMN()->GetCount(); ++i) {
            auto *damage = static_cast<TPoskozeni *>(species->PoskozeniMN()->Get(i));
            rows << QStringLiteral("%1/%2").arg(damage->FPOSKOZ_D).arg(damage->FPOSKOZ_R);
            EXPECT_EQ(damage->GetName(), species->PoskozeniMN()->PredponaName() + QLatin1Char(' ') +
                                             QString::number(damage->FPOSKOZ_D));
        }
        EXPECT_EQ(rows, expected) << index;
    }
}

TEST(DescriptionCases, TheYearOfTheMapUnitFromTheStartOfThePlan)
{
    // A full date and a bare year both give 2015. Text that is neither gives 0, even though it
    // contains a year.
    const std::pair<const char *, int> cases[] = {{"1.1.2015", 2015}, {"2015", 2015}, {"leden 2015", 0}};
    for (const auto &[od, year] : cases) {
        Loaded l(QByteArray("<LHC LHC_KOD=\"5\" LHP_OD=\"") + od + "\" LHC_NAZ=\"Hůrky\" LHP_TAX=\"Novák\"/>", false);
        // The map unit is found by the number in LHC_KOD. Name and taxator are checked for each
        // case, so a start that cannot be read must not cost the other attributes.
        Tgis_LHC *lhc = l.model.GetLHCCislo(5);
        ASSERT_NE(lhc, nullptr);
        EXPECT_EQ(lhc->ROK(), year) << od;
        EXPECT_EQ(lhc->Nazev(), QStringLiteral("Hůrky"));
        EXPECT_EQ(lhc->LHC_TAX(), QStringLiteral("Novák"));
    }
}

} // namespace
} // namespace pluvo
