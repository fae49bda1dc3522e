// The correction runner over the sample plan: a script opens a copy of the
// plan, ages compartment 1 by ten years and saves it; reopened, the plan
// holds the aged values and the protocol names each change. A run that
// fails half-way leaves the store's files byte for byte as they were, also
// when the compartment is saved afterwards.

#include "app/sample/SamplePlan.h"
#include "app/sample/tests/SamplePlanOnce.h"
#include "app/sample/SampleProject.h"

#include "forest/mensuration/ModelDreviny.h"
#include "forest/mensuration/SiteIndexCurves.h"
#include "forest/model/ForestModelModule.h"
#include "forest/model/corrections/OperaceOddeleni.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/PripravaExportu.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/t_CreateLesniCelek.h"
#include "forest/unit/t_OpravaOddeleni.h"

#include "platform/core/testing/CapturedProtocol.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/script/testing/ScriptFixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

namespace pluvo::test {
namespace {

// These tests run compartment corrections on a temporary copy of the sample plan, either from a
// script or by calling SpustOperaci directly, and compare the plan before and after. Where a
// change is expected, the plan is reopened in a new unit and its values are read through the
// hierarchy, so the comparison sees what was stored. Where no change is allowed, the plan's files
// are hashed before and after the run. The fixture registers the classes, writes the copy and sets
// the program folder before a unit is opened, and several tests close their unit in an inner block
// before they look at the plan again.
struct Druh {
    QString code;
    int age = 0;
    int height = 0, diameter = 0, siteIndex = 0, share = 0, stocking = 0;
    int table = 0, perHectare = 0, total = 0;
    double groupArea = 0.0;
};

// Every species row of the compartment by its full designation, and every
// storey's age.
struct Popis {
    // The full designation is the key, so a second row with the same designation would replace the
    // first. QMap keeps its keys sorted, which lets two snapshots be compared key by key.
    QMap<QString, Druh> rows;
    QMap<QString, int> ages;
};

// Walks from sub-compartment through stand and group down to storey and species row. All values
// are copied, so the snapshot stays usable after the unit is destroyed. A storey without species
// rows still gets its entry in ages.
Popis popisOddeleni(TOddeleni &odd)
{
    Popis out;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN()))
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->ExistujiciEtazMN())) {
                    out.ages[etaz->CeleOznaceni()] = etaz->FVEK;
                    // The braces fill Druh by position, so the values must stay in the order of
                    // its fields. Age and stocking come from the storey, the area from the group
                    // and the rest from the row itself.
                    for (TDrevina *row : ChildrenOf<TDrevina>(etaz->ExistujiciDrevinaMN()))
                        out.rows[row->CeleOznaceni()] = {row->DR_ZKR().trimmed(), etaz->FVEK,  row->FVYSKA,
                                                         row->FTLOUSTKA,          row->FBON_A, row->FZAST,
                                                         etaz->FZAKM,             row->FZAS_TAB_HA2,
                                                         row->FDR_ZAS_HA2,        row->FDR_ZAS_CEL2,
                                                         psk->Plocha()};
                }
    return out;
}

// Maps each file's path relative to the folder to the hash of its content. Comparing two such maps
// shows a changed file as a different hash and an added or removed one as a different set of keys.
QMap<QString, QByteArray> obsahSlozky(const QString &folder)
{
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            out[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    }
    return out;
}

// int() alone would cut the fraction, so the value is rounded first. A tie goes to the even
// neighbour: 12.5 gives 12 and 13.5 gives 14.
int kolo(double x)
{
    return int(RoundHalfEven(x));
}

class OpravaOddeleni : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        vorem::sample::RegisterSampleClasses();
        InitForestModelModule();
        InitForestUnitModule();
        // The curves are reached through a global accessor and outlive a single test. Without the
        // reset, coefficients loaded by an earlier test could decide what HasCurve answers here.
        forest::SiteCurves().Reset();
        ASSERT_TRUE(dir.isValid());
        QString reason;
        // A fatal failure in SetUp keeps the test body from running, so no test works on a plan
        // that was not fully written.
        ASSERT_TRUE(vorem::sample::test::WriteSamplePlanCopy(dir.filePath(QStringLiteral("vzor")), dir.path(), &reason))
            << reason.toStdString();
        plan = vorem::sample::SamplePlanFolder(dir.filePath(QStringLiteral("vzor")));
        SetProgramFolder(dir.path());
    }
    // Takes back the global settings while dir still exists, so the next test does not start with
    // the path of a deleted folder.
    void TearDown() override
    {
        SetProgramFolder(QString());
        forest::SiteCurves().Reset();
        ScriptTest::TearDown();
    }
    // Opens the plan and loads its first compartment, which the tests then get from
    // AktualniOddeleni(). The caller owns the unit, and everything reached through it is valid
    // only as long as the unit lives.
    std::unique_ptr<TLesniCelek> otevri(bool rw)
    {
        auto unit = std::make_unique<TLesniCelek>();
        unit->SetProgramovyAdresar(dir.path());
        // The fourth argument is the opposite of rw: otevri(false) passes true there.
        unit->NajdiTypDatLHP(false, plan, true, !rw, false, true);
        // ASSERT_ macros need a function returning void, so a wrong type is only recorded here and
        // the unit is returned all the same.
        EXPECT_EQ(unit->GetTypDatLHP(), qob98);
        unit->nactiPrvniOddeleni();
        return unit;
    }
    QTemporaryDir dir;
    QString plan;
};

TEST_F(OpravaOddeleni, AScriptAgesCompartmentOneSavesItAndTheReopenedPlanHoldsIt)
{
    // Declared outside the block because the unit that fills it must be gone before the script
    // opens the same plan for writing.
    Popis before;
    {
        auto unit = otevri(false);
        ASSERT_NE(unit->AktualniOddeleni(), nullptr);
        ASSERT_EQ(unit->AktualniOddeleni()->ODD(), 1);
        before = popisOddeleni(*unit->AktualniOddeleni());
    }
    ASSERT_FALSE(before.rows.isEmpty());

    pluvo::testing::CapturedProtocol protocol;
    run(QStringLiteral("celek:TEntity = TCreateLesniCelek('%1', 'TRUE')\n"
                       "oprava:TEntity = TOpravaOddeleni(celek, 'PostarsiDyn', '10', 'TRUE', 'FALSE')\n")
            .arg(plan));
    // The results are looked at only after pump(), as in the other tests that run a script.
    pump();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front().text.toStdString());
    // The two words searched for mean "did not succeed" and "could not be saved"; neither may
    // occur in the protocol.
    EXPECT_TRUE(protocol.lines.filter(QStringLiteral("nezdařila")).isEmpty()) << protocol.lines.join('\n').toStdString();
    EXPECT_TRUE(protocol.lines.filter(QStringLiteral("nepodařilo uložit")).isEmpty());
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();

    // A new unit reads the plan from its files, so the values compared below are the saved ones
    // and not those left in memory by the script.
    auto unit = otevri(false);
    ASSERT_EQ(unit->AktualniOddeleni()->ODD(), 1);
    const Popis after = popisOddeleni(*unit->AktualniOddeleni());
    // The key sets are compared first because value() answers 0 for a missing storey, which would
    // look like a wrong age instead of a lost storey.
    ASSERT_EQ(after.ages.keys(), before.ages.keys());
    for (auto it = before.ages.begin(); it != before.ages.end(); ++it)
        EXPECT_EQ(after.ages.value(it.key()), it.value() + 10) << it.key().toStdString();

    int spruces = 0, kept = 0;
    for (auto it = before.rows.begin(); it != before.rows.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        const Druh &b = it.value();
        // value() returns a copy whose life the reference extends. A row missing after the run
        // comes back as a Druh with zeros and an empty code.
        const Druh &a = after.rows.value(it.key());
        const forest::drevina m = forest::ModelSpeciesOfCode(b.code);
        // The age before the run chooses the method, although the height is computed for ten years
        // later: a row aged 25 is taken along its own curve to 35, while one aged 26 goes through
        // the site index model.
        const bool ownCurve = b.age <= 25;
        if (ownCurve && !forest::SiteCurves().HasCurve(m)) {
            // No coefficients for the species: its values stay.
            EXPECT_EQ(a.height, b.height);
            EXPECT_EQ(a.diameter, b.diameter);
            EXPECT_EQ(a.perHectare, b.perHectare);
            ++kept;
            continue;
        }
        // Only spruce is recomputed here; for other species that do not lack a needed curve, just
        // the storey age is checked.
        if (b.code != QLatin1String("SM"))
            continue;
        ++spruces;
        double h = 0.0;
        if (ownCurve) {
            h = forest::HeightAtAge(forest::drevina::sm, b.siteIndex, b.age + 10);
        } else {
            // Above 25 years the stored site index is not used. The old height at the old age
            // gives the site value, and the model then gives the height for that same value ten
            // years on.
            const double s = forest::SiteValueForHeight(b.age, 1, forest::drevina::sm, b.height);
            h = forest::HeightOfSiteIndexModel(b.age + 10, 1, forest::drevina::sm, s);
        }
        EXPECT_EQ(a.height, kolo(h));
        if (b.diameter == 0) {
            // A row without a diameter gets one from its new height: a height of 18.2 gives 18.7
            // and so 19.
            EXPECT_EQ(a.diameter, kolo(h + 0.5));
        } else if (b.height > 0) {
            // An existing diameter grows in the ratio of the heights, using the unrounded new
            // height. With diameter 20, old height 16 and new height 18.4 the result is 23; the
            // height rounded to 18 would give 22.5 and so 22. A zero old height is left out
            // because it is the divisor.
            EXPECT_EQ(a.diameter, kolo(b.diameter * h / b.height));
        }
        // The table volume is the one after the run, while share (in hundredths) and stocking (in
        // tenths) are those from before. A table volume of 400, share 50 and stocking 9 give 180
        // per hectare.
        const double perHectare = a.table * b.share / 100.0 * b.stocking / 10.0;
        EXPECT_EQ(a.perHectare, kolo(perHectare));
        // The total is computed from the unrounded volume per hectare: 180.4 on 2.5 ha gives 451,
        // where the rounded 180 would give 450.
        EXPECT_EQ(a.total, kolo(perHectare * b.groupArea));
        // A change line is required only where the rounded height differs, and then exactly once.
        if (a.height != b.height) {
            const QString line = it.key().trimmed() + QStringLiteral(": VYSKA %1 → %2").arg(b.height).arg(a.height);
            EXPECT_EQ(protocol.lines.filter(line).size(), 1) << protocol.lines.join('\n').toStdString();
        }
    }
    // Guards against a plan without spruce, for which the loop would pass without having checked a
    // single height.
    EXPECT_GT(spruces, 0);
    // However many rows lack a curve, the coefficient file is named at most once in the protocol,
    // and exactly once if at least one row was kept for that reason.
    EXPECT_LE(protocol.lines.filter(QStringLiteral("KoefBonit.txt")).size(), 1);
    if (kept > 0) {
        EXPECT_EQ(protocol.lines.filter(QStringLiteral("KoefBonit.txt")).size(), 1);
    }
}

// The function handed to SpustOperaci is called on writes and throws at the fortieth, so the run
// has to take back changes it has already made.
TEST_F(OpravaOddeleni, ARunFailingHalfWayLeavesTheStoreByteIdentical)
{
    const QMap<QString, QByteArray> before = obsahSlozky(plan);
    const OperaceOddeleni *op = NajdiOperaci(QStringLiteral("PostarsiDyn"));
    ASSERT_NE(op, nullptr);
    {
        auto unit = otevri(true);
        TOddeleni *odd = unit->AktualniOddeleni();
        ASSERT_NE(odd, nullptr);
        OtevreneArgumenty args(*op, {QStringLiteral("10")});
        int writes = 0;
        const VysledekOperace r = SpustOperaci(*odd, *op, args.argumenty(), [&](TObecnyLesniPrvek &) {
            // The test is for equality, so the error is thrown once and later calls pass. That is
            // why the count is checked below as at least 40.
            if (++writes == 40)
                throw ChybaZapisu(QStringLiteral("vložená chyba"));
        });
        ASSERT_FALSE(r.uspech);
        // Shows that the run got as far as the inserted error and did not fail earlier for another
        // reason, which would leave nothing to undo.
        ASSERT_GE(writes, 40);
        // A caller saving after the failed run writes nothing.
        EXPECT_TRUE(unit->UlozOddeleni());
    }
    // Hashed after the unit's block has ended, so anything written while the unit is closed would
    // show up too.
    EXPECT_EQ(obsahSlozky(plan), before);
}

// The keyed table the run reads is closed and deleted after its first
// writes: the next lookup fails, the run is undone and a save afterwards
// writes nothing.
TEST_F(OpravaOddeleni, ARunWhoseTableIsRemovedUnderItLeavesTheStoreByteIdentical)
{
    // The table gets a folder of its own, outside the plan, so creating and deleting it cannot
    // affect the comparison of the plan's files.
    QTemporaryDir tables;
    ASSERT_TRUE(tables.isValid());
    const bde::Database db(tables.path());
    const QMap<QString, QByteArray> before = obsahSlozky(plan);
    const OperaceOddeleni *op = NajdiOperaci(QStringLiteral("DoplnTextyPOR"));
    ASSERT_NE(op, nullptr);
    {
        auto unit = otevri(true);
        TOddeleni *odd = unit->AktualniOddeleni();
        ASSERT_NE(odd, nullptr);
        // A text for every stand of the compartment, keyed by its designations.
        bde::TableSchema schema;
        schema.fields = {bde::FieldDef{QStringLiteral("ODD"), bde::FieldType::Integer, 0},
                         bde::FieldDef{QStringLiteral("DIL"), bde::FieldType::String, 4},
                         bde::FieldDef{QStringLiteral("POR"), bde::FieldType::String, 4},
                         bde::FieldDef{QStringLiteral("POR_TEXT_string"), bde::FieldType::String, 40}};
        // The key is made of the first three fields, so ODD, DIL and POR must stay in front of the
        // text in the list above.
        schema.primaryKeyFields = 3;
        db.createTable(QStringLiteral("KVIL"), schema);
        int stands = 0;
        {
            // The block closes this table object before the run opens the same table by its path.
            bde::Table t(&db);
            t.setTableName(QStringLiteral("KVIL"));
            t.open();
            for (TDilec *dil : ChildrenOf<TDilec>(odd->ExistujiciDilecMN()))
                for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
                    t.insert();
                    t.setValue(QStringLiteral("ODD"), odd->ODD());
                    t.setValue(QStringLiteral("DIL"), dil->FDIL);
                    t.setValue(QStringLiteral("POR"), por->FPOR);
                    t.setValue(QStringLiteral("POR_TEXT_string"), QStringLiteral("nový text ") + por->FPOR);
                    t.post();
                    ++stands;
                }
        }
        // The table is removed at the second write, so at least one more stand is needed to make
        // the run look something up afterwards.
        ASSERT_GE(stands, 3);
        const QString path = db.tablePath(QStringLiteral("KVIL"));
        OtevreneArgumenty args(*op, {path});
        int writes = 0;
        const VysledekOperace r = SpustOperaci(*odd, *op, args.argumenty(), [&](TObecnyLesniPrvek &) {
            // The run's own table object is closed before its file is deleted. The text of the
            // first writes is already in the compartment by then, which gives the run something to
            // undo.
            if (++writes == 2) {
                args.argumenty().tabulka(0).close();
                db.deleteTable(QStringLiteral("KVIL"));
            }
        });
        ASSERT_FALSE(r.uspech);
        EXPECT_FALSE(QFile::exists(path));
        // The error must say that the compartment is unchanged ("beze změny") and, in the next
        // check, that the table is not open, which ties the failure to the closed table.
        EXPECT_TRUE(r.chyba.contains(QStringLiteral("beze změny"))) << r.chyba.toStdString();
        EXPECT_TRUE(r.chyba.contains(QStringLiteral("není otevřena"))) << r.chyba.toStdString();
        EXPECT_GE(writes, 2);
        EXPECT_TRUE(unit->UlozOddeleni());
    }
    EXPECT_EQ(obsahSlozky(plan), before);
}

// The collection of MZD pairs lasts one export: the first export after
// the unit was opened takes the switch, the next one finds it off.
TEST_F(OpravaOddeleni, TheMzdPairsAreCollectedByOneExportOnly)
{
    // Starts from a cleared global switch, so the true value found below can only come from
    // opening the unit in the script.
    RozvinoutMZDPriExportu = false;
    run(QStringLiteral("celek:TEntity = TCreateLesniCelek('%1', 'FALSE')\n").arg(plan));
    pump();
    ASSERT_TRUE(RozvinoutMZDPriExportu);
    const QStringList preparation{QStringLiteral("SmazZruseneStatutyOchPrir"), QStringLiteral("Dopln10kdeNeniKategorie"),
                                  QStringLiteral("smazprazdneZalesneni")};
    {
        const PripravaExportuXml first;
        EXPECT_TRUE(first.sbiraMzd());
        // With the switch on, the operation collecting the pairs is appended after the three
        // ordinary ones.
        EXPECT_EQ(first.operace(), preparation + QStringList{QStringLiteral("VyberMzdHsLTADoplndoMZDHospSoubMN")});
    }
    EXPECT_FALSE(RozvinoutMZDPriExportu);
    // Created after the switch has gone off, so it carries only the three ordinary operations.
    const PripravaExportuXml second;
    EXPECT_FALSE(second.sbiraMzd());
    EXPECT_EQ(second.operace(), preparation);

    // Every stand of the prepared compartment has a category, and nothing
    // is saved by the preparation itself.
    const QMap<QString, QByteArray> before = obsahSlozky(plan);
    auto unit = otevri(false);
    TOddeleni *odd = unit->AktualniOddeleni();
    ASSERT_NE(odd, nullptr);
    const VysledekOperace r = second.priprav(*odd);
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    for (TDilec *dil : ChildrenOf<TDilec>(odd->ExistujiciDilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            EXPECT_GT(por->Kategorie1Mn()->GetCount(), 0) << por->CeleOznaceni().toStdString();
    // Compared while the unit with the prepared compartment is still open: the categories exist in
    // memory only.
    EXPECT_EQ(obsahSlozky(plan), before);
}

TEST_F(OpravaOddeleni, AnUnknownOperationOrBadArgumentChangesNothing)
{
    const QMap<QString, QByteArray> before = obsahSlozky(plan);
    // Two different mistakes in one script: an operation name that does not exist, and "deset",
    // the word for ten, where a whole number is needed. Each must produce exactly one message, so
    // the first failure may not keep the second call from being reported.
    run(QStringLiteral("celek:TEntity = TCreateLesniCelek('%1', 'TRUE')\n"
                       "a:TEntity = TOpravaOddeleni(celek, 'NeniTakova', '', 'TRUE', 'FALSE')\n"
                       "b:TEntity = TOpravaOddeleni(celek, 'PostarsiDyn', 'deset', 'TRUE', 'TRUE')\n")
            .arg(plan));
    pump();
    EXPECT_EQ(host.messages().filter(QStringLiteral("operace \"NeniTakova\" neexistuje")).size(), 1)
        << host.messages().join('\n').toStdString();
    EXPECT_EQ(host.messages().filter(QStringLiteral("musí být celé číslo")).size(), 1);
    EXPECT_EQ(obsahSlozky(plan), before);
}

TEST_F(OpravaOddeleni, ASplitSubCompartmentLeavesNoRowOfTheOldOneInTheStore)
{
    QStringList standsBefore;
    {
        // The stands of sub-compartment A are noted from the untouched plan, and the unit is
        // closed before the script opens the plan for writing.
        auto unit = otevri(false);
        TDilec *first = ChildAt<TDilec>(unit->AktualniOddeleni()->ExistujiciDilecMN(), 0);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->DIL().trimmed(), QStringLiteral("A"));
        for (TPorost *por : ChildrenOf<TPorost>(first->ExistujiciPorostMN()))
            standsBefore << por->POR().trimmed();
    }
    ASSERT_FALSE(standsBefore.isEmpty());
    pluvo::testing::CapturedProtocol protocol;
    run(QStringLiteral("celek:TEntity = TCreateLesniCelek('%1', 'TRUE')\n"
                       "a:TEntity = TOpravaOddeleni(celek, 'doplnDilceKPorostum', '', 'TRUE', 'FALSE')\n")
            .arg(plan));
    pump();
    EXPECT_TRUE(protocol.lines.filter(QStringLiteral("nepodařilo")).isEmpty()) << protocol.lines.join('\n').toStdString();

    auto unit = otevri(false);
    TOddeleni *odd = unit->AktualniOddeleni();
    ASSERT_EQ(odd->ODD(), 1);
    QStringList designations;
    for (TDilec *dil : ChildrenOf<TDilec>(odd->ExistujiciDilecMN()))
        designations << dil->DIL().trimmed();
    // Read from the reopened plan, so a row of A left in the files would bring the old
    // sub-compartment back here.
    EXPECT_FALSE(designations.contains(QStringLiteral("A"))) << designations.join(' ').toStdString();
    for (const QString &stand : standsBefore) {
        // Each former stand must now be alone in a sub-compartment named by its upper-case
        // designation: stand b is looked up under B.
        TDilec *dil = odd->DilecJmenem(stand.toUpper());
        ASSERT_NE(dil, nullptr) << stand.toStdString() << " in " << designations.join(' ').toStdString();
        QStringList stands;
        for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
            stands << por->POR().trimmed();
        EXPECT_EQ(stands, QStringList{stand});
    }
}

TEST_F(OpravaOddeleni, AFilteredCompartmentIsNeverSaved)
{
    const QMap<QString, QByteArray> before = obsahSlozky(plan);
    pluvo::testing::CapturedProtocol protocol;
    // The two flags at the end are the same as in the runs above that do save, so it is the
    // filtering operation that keeps the compartment from being written.
    run(QStringLiteral("celek:TEntity = TCreateLesniCelek('%1', 'TRUE')\n"
                       "a:TEntity = TOpravaOddeleni(celek, 'SmazPodleHS', '999', 'TRUE', 'FALSE')\n")
            .arg(plan));
    pump();
    EXPECT_EQ(protocol.lines.filter(QStringLiteral("bylo filtrováno operací SmazPodleHS a neukládá se")).size(), 1)
        << protocol.lines.join('\n').toStdString();
    // At least one element must be reported as dropped ("vyřazeno"); otherwise unchanged files
    // would prove nothing.
    EXPECT_FALSE(protocol.lines.filter(QStringLiteral(": vyřazeno")).isEmpty());
    EXPECT_EQ(obsahSlozky(plan), before);
}

} // namespace
} // namespace pluvo::test
