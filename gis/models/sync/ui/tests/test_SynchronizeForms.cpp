// The synchronisation tools with their forms on Qt's offscreen platform,
// driven from inside the modal run: the tools made by name find their
// model under "DATA"; the table field lights the status panel and fills
// the column lists; the parcel form compares a table with two planted
// differences (the saved project byte for byte unchanged) and then writes
// it; the mode switches change labels, colours and what shows; the checks
// name what is missing; the forest and owners forms run their walks, the
// owners form reading names as the transliteration option says. With
// VOREM_SCREENSHOT_DIR set (a run under xvfb-run) the parcel form is saved
// there as a picture while it is shown.

#include "app/sample/SampleProject.h"
#include "app/shell/tools/tests/ToolsTestSupport.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/build/tests/SampleForestSupport.h"
#include "gis/models/parcels/build/ParcelsBuildRegistration.h"
#include "gis/models/parcels/build/t_CreateParcelModel.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "gis/models/parcels/e_Owners.h"
#include "gis/models/sync/ui/SyncUiRegistration.h"
#include "gis/models/sync/ui/t_SynchronizeTable.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/world/e_World.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/port/bde/Table.h"
#include "platform/port/codepage/CodePage.h"

#include <QFile>
#include <QGroupBox>
#include <QWidget>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A dBASE or Paradox table of the columns (name, type, size, decimals)
// with rows of texts in column order ("" leaves a value empty).
void sfWriteTable(const QString &path, const std::vector<bde::FieldDef> &fields,
                  const std::vector<std::vector<QString>> &rows, int codePage = 0)
{
    // The file format is not a parameter: the tests ask for dBASE with a path ending in ".dbf" and
    // for Paradox with one ending in ".DB".
    bde::TableSchema schema;
    schema.fields = QList<bde::FieldDef>(fields.begin(), fields.end());
    schema.codePage = codePage;
    bde::Table table;
    table.setTableName(path);
    table.setSchema(schema);
    table.createTable();
    table.open();
    for (const auto &row : rows) {
        // One append and one post enclose the values of a row, so what is set between them belongs
        // to that record.
        table.append();
        // The loop runs over the columns and indexes the row without a check: a row must have at
        // least as many texts as there are columns, with "" standing for a gap.
        for (size_t i = 0; i < fields.size(); ++i)
            if (!row[i].isEmpty())
                table.setValue(fields[i].name, row[i]);
        table.post();
    }
    // The form later opens the same path through a bde::Table of its own, so the writer is done
    // with the file before that.
    table.close();
}

// A Float column whose values are still given as texts: with size 12 and decimals 4 "2.5" keeps
// its fraction, while the default of 8 without decimals suits whole numbers such as "600001".
bde::FieldDef sfNumber(const char *name, int size = 8, int decimals = 0)
{
    return {QString::fromLatin1(name), bde::FieldType::Float, size, decimals, false};
}

bde::FieldDef sfText(const char *name, int size)
{
    return {QString::fromLatin1(name), bde::FieldType::String, size, 0, false};
}

// Picks a column by its caption, so a test does not depend on the order of the list. findText
// gives -1 for a missing column; the assertion then leaves just this helper, the list keeps its
// old choice and the calling test goes on. The helper returns void because ASSERT_GE needs that;
// the answer functions, which return an int, could not use it directly.
void sfChoose(QComboBox *list, const char *column)
{
    const int i = list->findText(QString::fromLatin1(column));
    ASSERT_GE(i, 0) << column;
    list->setCurrentIndex(i);
}

// A file that cannot be opened reads as an empty array, and two empty arrays compare equal.
// ForestSyncOnTheSample therefore also checks that its first reading is not empty.
QByteArray sfFileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The variable exists for its initialiser, which hands the environment to GoogleTest before main
// runs. GoogleTest owns the object and sets it up ahead of the first test, so widgets can be made
// in the tests.
[[maybe_unused]] ::testing::Environment *const sfApplication =
    ::testing::AddGlobalTestEnvironment(new WidgetApplicationEnvironment);

// GoogleTest makes a new fixture object for each test, so the folder, "DATA" and the models start
// afresh. A test usually plants a model under data(), writes a table into dir, installs an answer
// with answerWith and calls the tool's DoIt; the answer then works the form while DoIt is still
// running, and messages and protocol lines are compared afterwards.
class SyncForms : public ToolWindowsTest {
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown. The registrations are repeated before
        // every test, so they have to bear being called more than once in a process; tool() relies
        // on them to make the tools by class name.
        ToolWindowsTest::SetUp();
        InitGeometryModule();
        InitGisParcelsModule();
        InitGisForestModule();
        RegisterSyncUiClasses();
        // A fatal failure in SetUp keeps the test body from running, so no test writes tables into
        // a folder that was not made.
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The switch is not part of the fixture, and the owners test turns it on. Resetting it
        // here also covers a test left early by a failed assertion while it was on.
        SetBDETransLiterateSwitch(false);
        ToolWindowsTest::TearDown();
    }

    // Makes the "DATA" element on first call and returns the same one later. Called alone it gives
    // a "DATA" without any model, which is what ToolsWithoutTheirModelShowNothing needs.
    TEntity *data()
    {
        if (!m_data) {
            m_data = new TOwnerEntity;
            m_data->SetName(QStringLiteral("DATA"));
            World()->ObjectModel()->AddElement(m_data);
        }
        return m_data;
    }

    // Cadastral area 600001 "Lhota" with parcels 10, 11, 12 of one part
    // each, every parcel 1 ha with title deed 5; an owners list.
    void addParcelModel()
    {
        model = new Tgis_ParcelModel;
        owners = new Tgis_Majitele;
        data()->AddElement(model);
        data()->AddElement(owners);
        area = model->CreateKatastrCislo(600001);
        area->SetNazev(QStringLiteral("Lhota"));
        // The second area has no parcels. It gives the area list a second entry, and a run limited
        // to it finds no parcel to change.
        model->CreateKatastrCislo(600002)->SetNazev(QStringLiteral("Ves"));
        for (int n : {10, 11, 12}) {
            Tgis_Parcela *p = area->CreateParcelaCislo(n, 0, 0, nullptr);
            // These are the values the tables are compared with: an area of 2.5 or a title deed of
            // 9 in a table is a difference, 1 and 5 are none.
            p->SetVymera(1.0);
            p->SetLV(5);
            // With one part per parcel, the number of parts in the selection layer equals the
            // number of parcels addressed.
            p->CreateParCast();
        }
    }

    // Makes a tool by its registered name, as the program does without knowing the C++ type. If
    // the result is no T the cast gives null and the failure names the class. A second call makes
    // another tool, and with it another form in its initial state.
    template <typename T> T *tool(const char *className)
    {
        TElement *made = CreateElementByClassName(QString::fromLatin1(className));
        auto *t = dynamic_cast<T *>(made);
        EXPECT_NE(t, nullptr) << className;
        return keep(t);
    }

    // Builds a name in the test's folder without creating anything, so it also serves for a table
    // that must not exist.
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Returns the lines since the last call and empties the store, so a call between two runs
    // separates their lines. The lines are posted rather than written directly, hence the pump
    // before they are read.
    QStringList protocol()
    {
        pump();
        QStringList lines = desktop.protocol;
        desktop.protocol.clear();
        return lines;
    }

    // The folder and the tables in it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    TEntity *m_data = nullptr;
    // These three stay null until addParcelModel fills them; OwnersSyncOnTheSample sets owners
    // itself and leaves the other two alone.
    Tgis_ParcelModel *model = nullptr;
    Tgis_Majitele *owners = nullptr;
    Tgis_Katastr *area = nullptr;
};

// The done-when run: the generated table differs from the model in two
// values; compare-only lists exactly those and leaves the saved project as
// it was; the run unticked writes them, and the addressed parts go to the
// selection layer.
TEST_F(SyncForms, ParcelFormCompareOnlyThenWrite)
{
    addParcelModel();
    const QString table = path("parcely.dbf");
    // Parcel 10 has area 2.5 against 1 in the model and parcel 11 title deed 9 against 5. Parcel
    // 12 agrees in both and must not show up as a difference.
    sfWriteTable(table, {sfNumber("KU_KOD"), sfNumber("PARCIS"), sfNumber("PARPOD", 4), sfNumber("VYMERA", 12, 4),
                         sfNumber("LV", 6)},
                 {{"600001", "10", "0", "2.5", "5"}, {"600001", "11", "0", "1", "9"}, {"600001", "12", "0", "1", "5"}});
    auto *t = tool<TSynchronize_Table_ParcelModel>("TSynchronize_Table_ParcelModel");
    // The tool and its form refer to the layer weakly, so it stays the test's own and can be
    // counted after the run.
    TRectEntity layer;
    t->SetLayerForSelect(&layer);
    const QString saved = path("projekt.zuk");
    // The reference is saved before the tool runs. The later save goes to the same path, so the
    // file name cannot be a source of difference.
    SaveModelFile(model, saved);
    const QByteArray before = sfFileBytes(saved);
    QByteArray afterCompare;
    int answered = 0;
    // The answer must be installed before DoIt: showing the form modally holds DoIt until the
    // answer has finished. Anything that has to be seen between two runs of the same form, such as
    // the bytes after the comparison, is taken inside it.
    answerWith([&](TPLUVOForm &form) {
        ++answered;
        // A cast to a reference throws when another kind of form is shown, so the checks below
        // cannot run on the wrong one.
        auto &f = dynamic_cast<TSynchronize_Table_ParcelModel_Form &>(form);
        EXPECT_EQ(f.LightColor(), kSyncRed);
        EXPECT_FALSE(f.cb_Protokol->isChecked());
        // One entry for each of the two areas and no empty one, unlike the column lists, which
        // offer an empty choice as well.
        EXPECT_EQ(f.c_JenKU->count(), 2);
        EXPECT_EQ(f.c_JenKU->itemText(0), area->GetName() + QStringLiteral(" Lhota"));
        EXPECT_EQ(f.l_Katastr->text(), QStringLiteral("Položka čísla katastru:  (KU_KOD)..........."));
        EXPECT_EQ(TSynchronize_Table_Form::LabelColor(f.l_Katastr), kSyncRed);
        EXPECT_EQ(TSynchronize_Table_Form::LabelColor(f.l_PKDil), kSyncRed);
        EXPECT_TRUE(f.cb_PKCis0->isChecked());
        EXPECT_TRUE(f.cb_SectiVymery->isChecked());
        EXPECT_TRUE(f.cb_LogickeText->isChecked());
        EXPECT_TRUE(f.c_Aid->isHidden());
        // Setting the text is enough to open the table: the light and the lists are checked on the
        // very next lines, with no event handling in between.
        f.ed_Tabulka->setText(table);
        EXPECT_EQ(f.LightColor(), kSyncGreen);
        EXPECT_EQ(f.FieldList(), QStringList({"KU_KOD", "PARCIS", "PARPOD", "VYMERA", "LV"}));
        EXPECT_EQ(f.c_Vymera->count(), 6) << "the columns and the empty choice";
        sfChoose(f.c_Katastr, "KU_KOD");
        sfChoose(f.c_Parcis, "PARCIS");
        sfChoose(f.c_Parpod, "PARPOD");
        sfChoose(f.c_Vymera, "VYMERA");
        sfChoose(f.c_LV, "LV");
        f.cb_DoVyberu->setChecked(true);
        f.cb_Porovnat->setChecked(true);
        EXPECT_TRUE(f.cb_Protokol->isChecked()) << "compare-only switches the protocol on";
        if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty())
            f.Window()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/vorem_sync_parcel_form_xvfb.png"));
        // click() returns after the check and the whole table walk, so the model can be saved and
        // the labels read straight away.
        f.b_Hobluj->click();
        SaveModelFile(model, saved);
        afterCompare = sfFileBytes(saved);
        EXPECT_EQ(f.l_Chyba->text(), QString());
        EXPECT_EQ(f.Gauge->value(), f.Gauge->maximum());
        // Ending compare-only does not switch the protocol off again: the second run's opening
        // line is expected below too.
        f.cb_Porovnat->setChecked(false);
        f.b_Hobluj->click();
        f.b_Zavrit->click();
        return 0;
    });
    t->DoIt();
    // Both runs happened within one showing of the form.
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(t->ParcelModel(), model);
    EXPECT_EQ(afterCompare, before);
    EXPECT_DOUBLE_EQ(area->GetParcelaCislo(10, 0, -1)->Vymera(), 2.5);
    EXPECT_EQ(area->GetParcelaCislo(11, 0, -1)->LV(), 9);
    // Three rows with one part each, the unchanged parcel 12 included. The box for the selection
    // stayed ticked through both runs, yet the count is 3 and not 6.
    EXPECT_EQ(layer.GetCount(), 3);
    const QString opening = QStringLiteral("Synchronizace parcel s tabulkou: ") + table;
    // The whole list is compared, so an additional line fails the test as well. The comparing run
    // names the table's value after "DB" and the model's after "KYR", such as 2.5 against 1; the
    // writing run changes the same two values without listing them.
    const QStringList expected = {opening,
                                  QStringLiteral("START****"),
                                  QStringLiteral(" Vlastnosti: 600001,10/0"),
                                  QStringLiteral("   Vymera: P DB 2.5 KYR 1"),
                                  QStringLiteral(" Vlastnosti: 600001,11/0"),
                                  QStringLiteral("   LV: P DB 9 KYR 5"),
                                  QStringLiteral("    ****"),
                                  QStringLiteral("END ****"),
                                  QStringLiteral("konec Synchronizace parcel"),
                                  opening,
                                  QStringLiteral("START****"),
                                  QStringLiteral("    ****"),
                                  QStringLiteral("END ****"),
                                  QStringLiteral("konec Synchronizace parcel")};
    EXPECT_EQ(protocol(), expected);
}

TEST_F(SyncForms, ParcelModeSwitchesChangeLabelsColoursAndWhatShows)
{
    addParcelModel();
    auto *t = tool<TSynchronize_Table_ParcelModel>("TSynchronize_Table_ParcelModel");
    // The form is made without DoIt and is never shown. The checks therefore ask isHidden, which
    // tells whether a control was itself hidden; isVisible would be false for all of them while
    // the window is not on screen.
    TSynchronize_Table_ParcelModel_Form *f = t->ParcelForm();
    ASSERT_NE(f, nullptr);
    // Kept so that the return from the area mode can be compared with the real caption.
    const QString parcis = f->l_Parcis->text();
    // The aID mode is switched on first so that the area mode has something to undo: it must clear
    // the box, disable it and hide the column list that came with it.
    f->cb_Aid->setChecked(true);
    EXPECT_FALSE(f->c_Aid->isHidden());
    f->cb_Katastry->setChecked(true);
    EXPECT_FALSE(f->cb_Aid->isChecked());
    EXPECT_FALSE(f->cb_Aid->isEnabled());
    EXPECT_TRUE(f->c_Aid->isHidden());
    EXPECT_FALSE(f->cb_Porovnat->isEnabled());
    EXPECT_FALSE(f->cb_Skupiny->isEnabled());
    EXPECT_TRUE(f->p_Hodnoty->isHidden());
    EXPECT_TRUE(f->c_Druh->isHidden());
    EXPECT_TRUE(f->c_PKDil->isHidden());
    EXPECT_FALSE(f->cb_PKCis0->isEnabled());
    // Pairs a label with its caption in the area mode. The captions contain Czech letters and are
    // read as UTF-8.
    struct Relabel {
        QLabel *label;
        const char *text;
    } areas[] = {{f->l_Parcis, "Položka názvu katastru"},
                 {f->l_Parpod, "Položka nového čísla katastru"},
                 {f->l_PKCis, "Položka ORP"},
                 {f->l_PKPod, "Položka ORP_Nazev"},
                 {f->l_PuvKU, "Položka poznámka: ( Poznamka)..........."}};
    for (const Relabel &r : areas) {
        EXPECT_EQ(r.label->text(), QString::fromUtf8(r.text));
        // In the area mode these columns are no longer part of the address, so a label such as
        // l_Parcis, red otherwise, turns black; the column with the area number stays red.
        EXPECT_EQ(TSynchronize_Table_Form::LabelColor(r.label), kSyncBlack) << r.text;
    }
    EXPECT_EQ(TSynchronize_Table_Form::LabelColor(f->l_Katastr), kSyncRed);

    // Leaving the mode must restore caption, colour, the value panel and the use of the aID box;
    // that the box is ticked again is not expected.
    f->cb_Katastry->setChecked(false);
    EXPECT_EQ(f->l_Parcis->text(), parcis);
    EXPECT_EQ(TSynchronize_Table_Form::LabelColor(f->l_Parcis), kSyncRed);
    EXPECT_FALSE(f->p_Hodnoty->isHidden());
    EXPECT_TRUE(f->cb_Aid->isEnabled());

    f->cb_Skupiny->setChecked(true);
    EXPECT_EQ(f->l_Parcis->text(), QStringLiteral("Položka Skupiny parcel"));
    EXPECT_EQ(f->l_Druh->text(), QStringLiteral("Položka Vlastník"));
    // The two modes exclude each other from both sides, by different means: the area mode disables
    // the box for groups, the group mode hides the box for areas.
    EXPECT_TRUE(f->cb_Katastry->isHidden());
    EXPECT_TRUE(f->p_PK->isHidden());
    EXPECT_TRUE(f->c_Parpod->isHidden());
    EXPECT_TRUE(f->c_PuvKU->isHidden());
    EXPECT_FALSE(f->cb_Aid->isEnabled());
    // The panel and the caption must come back here as well, since both modes overwrite captions
    // of the same labels.
    f->cb_Skupiny->setChecked(false);
    EXPECT_FALSE(f->p_PK->isHidden());
    EXPECT_EQ(f->l_Druh->text(), QStringLiteral("Položka druhu parcely:  (PAR_SKU_KN)..."));
}

// "Hobluj!" checks before it runs: no table, a required column, the one
// area without a choice; each a message, and nothing written.
TEST_F(SyncForms, ParcelChecksRefuseTheRunWithTheirMessages)
{
    addParcelModel();
    const QString table = path("parcely.DB");
    // The title deed 77 differs from the model's 5, so a run that wrongly reached parcel 10 would
    // show.
    sfWriteTable(table, {{"KU_KOD", bde::FieldType::Integer, 0, 0, false},
                         {"PARCIS", bde::FieldType::Integer, 0, 0, false},
                         {"PARPOD", bde::FieldType::Integer, 0, 0, false},
                         {"LV", bde::FieldType::Integer, 0, 0, false}},
                 {{"600001", "10", "0", "77"}});
    auto *t = tool<TSynchronize_Table_ParcelModel>("TSynchronize_Table_ParcelModel");
    t->SetErrorsToProtocol(true);
    // "Hobluj!" is pressed five times: without a table, with a name that does not open, with a
    // table but no columns, with the one-area box ticked but no area chosen, and finally with
    // everything set. The first four give one message each, the fifth runs.
    answerWith([&](TPLUVOForm &form) {
        auto &f = dynamic_cast<TSynchronize_Table_ParcelModel_Form &>(form);
        EXPECT_TRUE(f.cb_Protokol->isChecked()) << "ErrorsToProtocol presets the box";
        f.b_Hobluj->click();
        f.ed_Tabulka->setText(table);
        EXPECT_EQ(f.LightColor(), kSyncGreen) << "a Paradox table opens as well";
        // A field naming no table closes the one before: the check refuses.
        f.ed_Tabulka->setText(path("chybi.dbf"));
        EXPECT_EQ(f.LightColor(), kSyncRed);
        EXPECT_EQ(f.Table(), nullptr);
        f.b_Hobluj->click();
        f.ed_Tabulka->setText(table);
        f.b_Hobluj->click();
        // The columns can be chosen only after the table is open again, because the lists take
        // their entries from it.
        sfChoose(f.c_Katastr, "KU_KOD");
        sfChoose(f.c_Parcis, "PARCIS");
        sfChoose(f.c_Parpod, "PARPOD");
        sfChoose(f.c_LV, "LV");
        // Ticking the box does not choose an area: the list starts without a choice, and that is
        // what the next press is refused for.
        f.cb_JenKU->setChecked(true);
        f.b_Hobluj->click();
        // Index 1 is the second area made, 600002, the one without parcels.
        f.c_JenKU->setCurrentIndex(1);
        f.b_Hobluj->click();
        EXPECT_EQ(f.OneKU(), model->GetKatastrCislo(600002));
        f.b_Zavrit->click();
        return 0;
    });
    t->DoIt();
    const QString suffix = QStringLiteral(" je povinná(jako všechno co je červeně)... znova!");
    const QString noTable = QStringLiteral("DB Tabulka není nastavena nebo nejde otevřít ... Další pokus !");
    // Comparing the complete list also fixes the order and shows that a refused run reports the
    // first thing missing and stops: with no column chosen at all, just the one for the area
    // number is named.
    EXPECT_EQ(host.messages(),
              QStringList({noTable, noTable, QStringLiteral("Položka pro č.Katastru") + suffix,
                           QStringLiteral("Musíte vybrat aspoň jeden katastr !(nebo nezaškrtávat jeden KU)")}));
    // The only run was for the other area: parcel 10 kept its title deed.
    EXPECT_EQ(area->GetParcelaCislo(10, 0, -1)->LV(), 5);
    const QStringList lines = protocol();
    // The area is appended directly to the table's path, without a separator. value(0) gives an
    // empty text when there are no lines, so the check fails instead of reading outside the list.
    EXPECT_EQ(lines.value(0), QStringLiteral("Synchronizace parcel s tabulkou: ") + table +
                                  QStringLiteral("Jen pro katastr: ") + model->GetKatastrCislo(600002)->GetName() +
                                  QStringLiteral(" Ves"));
}

// With "DATA" present but empty, none of the three tools may show its form.
TEST_F(SyncForms, ToolsWithoutTheirModelShowNothing)
{
    data();
    int shown = 0;
    answerWith([&](TPLUVOForm &) {
        ++shown;
        return 2;
    });
    auto *parcels = tool<TSynchronize_Table_ParcelModel>("TSynchronize_Table_ParcelModel");
    parcels->SetParcelModel(new Tgis_ParcelModel);
    // The preset model is not under "DATA", and the tool refers to it weakly. The pointer is
    // fetched before DoIt makes the tool forget it, so that the test can delete the model.
    Tgis_ParcelModel *stray = parcels->ParcelModel();
    parcels->DoIt();
    EXPECT_EQ(parcels->ParcelModel(), nullptr) << "DATA's answer replaces a preset model";
    delete stray;
    tool<TSynchronize_Table_ForestModel>("TSynchronize_Table_ForestModel")->DoIt();
    tool<TSynchronize_Table_Majitele>("TSynchronize_Table_Majitele")->DoIt();
    EXPECT_EQ(shown, 0);
}

TEST_F(SyncForms, ForestFormWritesPropertiesIntoStandGroups)
{
    // Unit 1, compartment 1, sub-compartment A, stand 1 with stand groups
    // 1 and 2.
    auto *forest = new Tgis_ForestModel;
    data()->AddElement(forest);
    // Both stand groups share unit, compartment, sub-compartment and stand and differ in their own
    // name alone.
    for (const char *sk : {"1", "2"})
        forest->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QString::fromLatin1(sk));
    const QString table = path("les.dbf");
    // The first row addresses stand group 1. The second names stand group 7, which the model
    // lacks, and so accounts for the one "Nenalezeno" and for the protocol line. No row addresses
    // stand group 2.
    sfWriteTable(table, {sfNumber("ODD", 4), sfText("DIL", 2), sfText("POR", 2), sfText("PSK", 4), sfText("ZASAH", 10)},
                 {{"1", "A", "1", "1", "tvarová"}, {"1", "A", "1", "7", "x"}});
    auto *t = tool<TSynchronize_Table_ForestModel>("TSynchronize_Table_ForestModel");
    answerWith([&](TPLUVOForm &form) {
        auto &f = dynamic_cast<TSynchronize_TABLE_ForestModel_Form &>(form);
        EXPECT_EQ(f.ed_Vynechat->value(), 100);
        EXPECT_EQ(f.ed_Vynechat->minimum(), 99);
        EXPECT_EQ(f.ed_Vynechat->maximum(), 10000);
        EXPECT_EQ(TSynchronize_Table_Form::LabelColor(f.l_Oddeleni), kSyncRed);
        EXPECT_EQ(TSynchronize_Table_Form::LabelColor(f.l_LHC), kSyncBlack);
        f.ed_Tabulka->setText(table);
        f.SetProtocol(true);
        sfChoose(f.c_Oddeleni, "ODD");
        // Just the compartment is chosen at this point. Three address columns are still missing,
        // but the check names the next one, "Dílec", and stops, which leaves a single message.
        f.b_Hobluj->click();
        sfChoose(f.c_Dilec, "DIL");
        sfChoose(f.c_Porost, "POR");
        sfChoose(f.c_Skupina, "PSK");
        // A free property is a pair with the same index: the name typed in ed_Vlastnost and the
        // column chosen in c_Vlastnost.
        f.ed_Vlastnost[0]->setText(QStringLiteral("Zasah"));
        sfChoose(f.c_Vlastnost[0], "ZASAH");
        f.b_Hobluj->click();
        EXPECT_EQ(f.l_Chyba->text(), QStringLiteral("Nenalezeno 1 skupin"));
        f.b_Zavrit->click();
        return 0;
    });
    t->DoIt();
    EXPECT_EQ(host.messages(),
              QStringList({QStringLiteral("Položka pro Dílec je povinná(jako všechno co je červeně)... znova!")}));
    // The lookups below take a number or name of their own level and no parent, so the unit is set
    // first and the levels are gone through from the top; && keeps that order and stops at the
    // first one not found.
    forest->SetActualLHC(forest->GetLHCCislo(1));
    forest->SetActualLS(nullptr);
    ASSERT_TRUE(forest->GetOddeleniCislo(1) && forest->GetDilecName(QStringLiteral("A")) &&
                forest->GetPorostName(QStringLiteral("1")));
    EXPECT_EQ(forest->GetSkupinaName(QStringLiteral("1"))->GetPropertyStringByName(QStringLiteral("Zasah")),
              QStringLiteral("tvarová"));
    const QStringList lines = protocol();
    // The table has no unit column and none was chosen, its label being black and thus optional;
    // the line still names unit 1 in front of compartment 1.
    EXPECT_TRUE(lines.contains(QStringLiteral(" -KYR: 1,1,A,1,7"))) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.value(lines.size() - 1), QStringLiteral("konec Synchronizace lesa"));
}

// The owners form: the names are read as the transliteration option says:
// a table in code page 852 reads "Dvořák" with it on, and the 852 bytes as
// Windows-1250 letters with it off.
TEST_F(SyncForms, OwnersFormCreatesOwnersAndReadsNamesAsTheOptionSays)
{
    addParcelModel();
    // Owner 1 exists beforehand and owner 7 does not, so the first run has one to update and one
    // to create.
    owners->CreateMajitelCislo(QStringLiteral("1"));
    const QString table = path("majitele.dbf");
    sfWriteTable(table, {sfText("VLASTNIK", 8), sfNumber("MAJ_DRUH", 3), sfText("PRIJMENI", 30)},
                 {{"1", "3", "Dvořák"}, {"7", "2", "Šťastný"}}, 852);
    // The order of the passes matters, since both work on the same owners list. The first creates
    // owner 7; the second finds both owners, reports nothing in the error label and overwrites the
    // names with the other reading.
    for (bool transliterate : {true, false}) {
        SCOPED_TRACE(transliterate);
        // The option is set before the form opens the table, so the whole reading happens under
        // it.
        SetBDETransLiterateSwitch(transliterate);
        // A new tool per pass brings a new form, which is why the creating box is expected
        // unticked in the second pass too.
        auto *t = tool<TSynchronize_Table_Majitele>("TSynchronize_Table_Majitele");
        answerWith([&](TPLUVOForm &form) {
            auto &f = dynamic_cast<TSynchronize_TABLE_Majitele_Form &>(form);
            EXPECT_TRUE(f.cb_FixMaj->isChecked());
            EXPECT_FALSE(f.cb_Vytvaret->isChecked());
            EXPECT_EQ(f.l_Cislo->text(), QStringLiteral("Položka čísla Majitele:  (VLASTNIK)..........."));
            f.ed_Tabulka->setText(table);
            f.b_Hobluj->click();
            sfChoose(f.c_Cislo, "VLASTNIK");
            sfChoose(f.c_MajDruh, "MAJ_DRUH");
            sfChoose(f.c_Prijmeni, "PRIJMENI");
            f.cb_Vytvaret->setChecked(true);
            f.b_Hobluj->click();
            EXPECT_EQ(f.l_Chyba->text(), transliterate ? QStringLiteral("Nenalezeno 0 Majitelů, 1 vytvořeno")
                                                        : QString());
            f.b_Zavrit->click();
            return 0;
        });
        t->DoIt();
        EXPECT_EQ(host.messages().value(0),
                  QStringLiteral("Položka pro č.Vlastníka je povinná(jako všechno co je červeně)... znova!"));
        // Without this the second pass would find the first one's message at index 0.
        host.clear();
        const QString dvorak = QStringLiteral("Dvořák");
        // With the option off the bytes stay and are taken for other letters. The "ř" of "Dvořák"
        // is FD in code page 852, which Windows-1250 reads as "ý"; "á" is A0, there a no-break
        // space. The expected text is computed the same way instead of being spelled out.
        const QString expected =
            transliterate ? dvorak
                          : bde::codepage::decode(bde::codepage::encode(dvorak, 852), bde::codepage::kWindows1250);
        EXPECT_EQ(owners->GetMajitelCislo(QStringLiteral("1"))->Prijmeni(), expected);
        ASSERT_NE(owners->GetMajitelCislo(QStringLiteral("7")), nullptr);
        EXPECT_EQ(owners->GetMajitelCislo(QStringLiteral("7"))->MAJ_DRUH(), 2);
    }
}

// The sample written into the test's folder with its map blocks; the
// folder of the sample, empty when it could not be written.
QString sfWriteSample(const QTemporaryDir &dir)
{
    // The sample's map classes and the builders that read its blocks.
    vorem::sample::RegisterSampleClasses();
    InitDisplayScriptsModule();
    InitForestBuildModule();
    InitParcelsBuildModule();
    const QString folder = dir.filePath(QStringLiteral("vzor"));
    // The steps run from left to right and stop at the first failure. The empty text returned then
    // is what the callers assert against before they build a model.
    if (!QDir().mkpath(folder) || !vorem::sample::WriteSampleProject(folder) ||
        !vorem::sample::WriteSampleBlocks(folder, dir.path()))
        return QString();
    // The program folder is the folder above the sample, given with a closing slash.
    SetProgramFolder(dir.path() + QLatin1Char('/'));
    return folder;
}

// The forest sync on the sample's forest map model: a generated table of
// every stand group of the sample gives each a value; a second table with
// two planted differences compared only lists exactly those two and leaves
// the saved project as it was; run unticked, the model holds its values.
TEST_F(SyncForms, ForestSyncOnTheSample)
{
    const QString folder = sfWriteSample(dir);
    ASSERT_FALSE(folder.isEmpty());
    auto *forest = new Tgis_ForestModel;
    data()->AddElement(forest);
    TRectEntity standGroups, borders;
    ASSERT_TRUE(buildtest::BuildSampleForest(folder, *forest, standGroups, borders));
    const std::vector<Tgis_PorostniSkupina *> groups = buildtest::standGroupsOf(*forest);
    // This also protects the two planted positions below: with 101 groups they are 7 and 98,
    // different from each other and inside the list.
    ASSERT_GT(groups.size(), 100u);

    // "901001/1/12/A/1/2": unit, district, compartment, sub-compartment,
    // stand, stand group.
    std::vector<std::vector<QString>> rows;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        // For "901001/1/12/A/1/2" the row becomes 901001, 12, A, 1, 2 and the value. The district,
        // path[1], is left out because the table has no column for it. The local name hides the
        // fixture's path() inside this loop.
        const QStringList path = buildtest::pathOf(groups[i]).split(QLatin1Char('/'));
        ASSERT_EQ(path.size(), 6) << buildtest::pathOf(groups[i]).toStdString();
        rows.push_back({path[0], path[2], path[3], path[4], path[5], QStringLiteral("zásah %1").arg(i % 4)});
    }
    const std::vector<bde::FieldDef> columns = {sfNumber("LHC", 8), sfNumber("ODD", 4), sfText("DIL", 2),
                                                sfText("POR", 2),   sfText("PSK", 4),   sfText("ZASAH", 12)};
    const QString first = path("les.dbf"), planted = path("les2.dbf");
    sfWriteTable(first, columns, rows);
    const std::size_t a = 7, b = groups.size() - 3;
    // The rows are changed after the first table was written, so the two files differ in these two
    // values, and rows now holds what the model must contain at the end.
    rows[a][5] = QStringLiteral("prořezávka");
    rows[b][5] = QStringLiteral("probírka");
    sfWriteTable(planted, columns, rows);
    // The address as the protocol writes it, for example "901001,12,A,1,2". The lambda reads rows
    // when called.
    auto designation = [&](std::size_t i) {
        return QStringList{rows[i][0], rows[i][1], rows[i][2], rows[i][3], rows[i][4]}.join(QLatin1Char(','));
    };

    const QString saved = path("les.zuk");
    QByteArray before, afterCompare;
    auto *t = tool<TSynchronize_Table_ForestModel>("TSynchronize_Table_ForestModel");
    answerWith([&](TPLUVOForm &form) {
        auto &f = dynamic_cast<TSynchronize_TABLE_ForestModel_Form &>(form);
        f.SetProtocol(true);
        f.ed_Tabulka->setText(first);
        sfChoose(f.c_LHC, "LHC");
        sfChoose(f.c_Oddeleni, "ODD");
        sfChoose(f.c_Dilec, "DIL");
        sfChoose(f.c_Porost, "POR");
        sfChoose(f.c_Skupina, "PSK");
        f.ed_Vlastnost[0]->setText(QStringLiteral("Zasah"));
        sfChoose(f.c_Vlastnost[0], "ZASAH");
        f.b_Hobluj->click();
        EXPECT_EQ(f.l_Chyba->text(), QString()) << "every stand group found";
        // The reference is saved after the first run, because that run itself writes the property
        // into the stand groups.
        SaveModelFile(forest, saved);
        before = sfFileBytes(saved);
        // Discards the lines of the first run, so the call after the comparison returns that run's
        // lines alone.
        protocol();
        // Changing the table refills the lists. The address columns are not chosen again: the test
        // relies on their choices being kept, as the second table has the same columns.
        f.ed_Tabulka->setText(planted);
        sfChoose(f.c_Vlastnost[0], "ZASAH");
        f.cb_JenKontrolovat->setChecked(true);
        f.b_Hobluj->click();
        SaveModelFile(forest, saved);
        afterCompare = sfFileBytes(saved);
        const QStringList lines = protocol();
        QStringList differences;
        // Takes away the opening, start, end and closing lines; whatever else a run reports would
        // remain and fail the comparison.
        for (const QString &line : lines)
            if (!line.startsWith(QLatin1String("Synchronizace")) && line != QLatin1String("START****") &&
                line != QLatin1String("END ****") && !line.startsWith(QLatin1String("konec")))
                differences << line;
        // "L" carries the model's value and "D" the table's. For position 7 that is "zásah 3", as
        // 7 % 4 is 3, against "prořezávka". The differences come in row order, so a stands before
        // b.
        EXPECT_EQ(differences,
                  QStringList({QStringLiteral(" !CHK: ") + designation(a) + QStringLiteral("  ::Zasah:: L: zásah ") +
                                   QString::number(a % 4) + QStringLiteral(" D: prořezávka"),
                               QStringLiteral(" !CHK: ") + designation(b) + QStringLiteral("  ::Zasah:: L: zásah ") +
                                   QString::number(b % 4) + QStringLiteral(" D: probírka")}));
        f.cb_JenKontrolovat->setChecked(false);
        f.b_Hobluj->click();
        f.b_Zavrit->click();
        return 0;
    });
    t->DoIt();
    // Two files that could not be read would be equal as well; this rules that out.
    EXPECT_FALSE(before.isEmpty());
    EXPECT_EQ(afterCompare, before) << "compare-only leaves the saved project as it was";
    for (std::size_t i = 0; i < groups.size(); ++i)
        EXPECT_EQ(groups[i]->GetPropertyStringByName(QStringLiteral("Zasah")), rows[i][5])
            << buildtest::pathOf(groups[i]).toStdString();
}

// The owners sync on the owners of the sample's parcel model (built from
// its parcel block): a table naming three of the four owners and one the
// list lacks gives those three their names; the protocol lists exactly the
// owner the table lacks and the number the list lacks; run again creating,
// the missing owner is made.
TEST_F(SyncForms, OwnersSyncOnTheSample)
{
    const QString folder = sfWriteSample(dir);
    ASSERT_FALSE(folder.isEmpty());
    auto *parcels = new Tgis_ParcelModel;
    // The fixture's pointer is used here without addParcelModel, which would add a parcel model
    // and an owners list of its own under "DATA".
    owners = new Tgis_Majitele;
    data()->AddElement(parcels);
    data()->AddElement(owners);
    TRectEntity areas, lines;
    TStringListElement layers;
    // Areas and lines come from the same block file, whose name is relative to the directory set
    // below.
    layers.AddNameIsValue(QStringLiteral("ARE=MAPA\\PARCELY.BLK"));
    layers.AddNameIsValue(QStringLiteral("LIN=MAPA\\PARCELY.BLK"));
    TCreateParcelModel build;
    build.SetDataModel(&layers);
    build.SetDirectory(folder);
    build.SetParcelModel(parcels);
    build.SetMajitele(owners);
    build.SetAreasLayer(&areas);
    build.SetLinesLayer(&lines);
    build.SetKatastrGroup(98);
    build.SetSkupinaParcelGroup(99);
    build.SetParcelaGroup(4);
    build.SetKatastrPropertyName(QStringLiteral("KU_KOD"));
    build.SetSkupinaParcelPropertyName(QStringLiteral("SKP"));
    build.SetParcisPropertyName(QStringLiteral("PARCELA"));
    build.SetParcisPodInOne(true);
    build.SetVlastnikPropertyName(QStringLiteral("VLASTNIK"));
    build.DoIt();
    ASSERT_EQ(build.Error(), 0);
    QStringList numbers;
    // Children that are not owners are passed over, and the numbers are sorted because their order
    // in the list does not matter here.
    for (TElement *e : owners->Children())
        if (auto *owner = ElementAs<Tgis_Majitel>(e))
            numbers << owner->Cislo();
    numbers.sort();
    ASSERT_EQ(numbers, QStringList({"105", "207", "301", "302"})) << "the sample's owners";

    const QString table = path("majitele.dbf");
    // Owner 302 is missing from the table and 999 from the list, one finding for each direction.
    // Owner 207 has an empty first name.
    sfWriteTable(table, {sfText("VLASTNIK", 8), sfText("PRIJMENI", 30), sfText("JMENO", 20)},
                 {{"105", "Novák", "Jan"}, {"207", "Obec Vzorová", ""}, {"301", "Dvořáková", "Eva"},
                  {"999", "Černý", "Petr"}});
    auto *t = tool<TSynchronize_Table_Majitele>("TSynchronize_Table_Majitele");
    QStringList firstRun;
    answerWith([&](TPLUVOForm &form) {
        auto &f = dynamic_cast<TSynchronize_TABLE_Majitele_Form &>(form);
        f.SetProtocol(true);
        f.ed_Tabulka->setText(table);
        sfChoose(f.c_Cislo, "VLASTNIK");
        sfChoose(f.c_Prijmeni, "PRIJMENI");
        sfChoose(f.c_Jmeno, "JMENO");
        f.b_Hobluj->click();
        // With creating off the unknown owner counts as not found. With it on it counts as created
        // instead, as the "0" and "1" in the preceding owners test show.
        EXPECT_EQ(f.l_Chyba->text(), QStringLiteral("Nenalezeno 1 Majitelů, 0 vytvořeno"));
        // Taken between the two presses, so the findings belong to the run without creating.
        firstRun = protocol();
        f.cb_Vytvaret->setChecked(true);
        f.b_Hobluj->click();
        f.b_Zavrit->click();
        return 0;
    });
    t->DoIt();
    QStringList findings;
    // The two prefixes differ in the case of their first letter and startsWith heeds case, so both
    // have to be written exactly as they appear.
    for (const QString &line : firstRun)
        if (line.startsWith(QStringLiteral(" chybí v DB: ")) || line.startsWith(QStringLiteral(" Chybí v KYRu: ")))
            findings << line;
    // Fatal, because the checks below index the list.
    ASSERT_EQ(findings.size(), 2) << firstRun.join('\n').toStdString();
    EXPECT_TRUE(findings[0].startsWith(QStringLiteral(" chybí v DB: ")) && findings[0].endsWith(QLatin1String("(302)")))
        << findings[0].toStdString();
    EXPECT_EQ(findings[1], QStringLiteral(" Chybí v KYRu: 999"));
    EXPECT_EQ(owners->GetMajitelCislo(QStringLiteral("105"))->Prijmeni(), QStringLiteral("Novák"));
    EXPECT_EQ(owners->GetMajitelCislo(QStringLiteral("105"))->Jmeno(), QStringLiteral("Jan"));
    EXPECT_EQ(owners->GetMajitelCislo(QStringLiteral("207"))->Prijmeni(), QStringLiteral("Obec Vzorová"));
    EXPECT_EQ(owners->GetMajitelCislo(QStringLiteral("301"))->Prijmeni(), QStringLiteral("Dvořáková"));
    EXPECT_EQ(owners->GetMajitelCislo(QStringLiteral("302"))->Prijmeni(), QString()) << "left as it was";
    // Checked before the pointer is used on the next line.
    ASSERT_NE(owners->GetMajitelCislo(QStringLiteral("999")), nullptr) << "made by the run that creates";
    EXPECT_EQ(owners->GetMajitelCislo(QStringLiteral("999"))->Prijmeni(), QStringLiteral("Černý"));
}

} // namespace
