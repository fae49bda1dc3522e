// The inventories' settings dialog on the sample's data as the open
// project's "DATA", driven from inside its modal run on Qt's offscreen
// platform: each kind opens its dialog with the project's layers listed and
// the likeliest chosen, "Storno" runs nothing, "Spustit" runs the parcel
// inventory into its own workbook, read back by openpyxl. With
// VOREM_SCREENSHOT_DIR set (a run under xvfb-run) the dialog of the
// inventory by parcel is saved there as a picture while it is shown.

#include "platform/port/excel/tests/ExcelTestSupport.h"

#include "app/sample/SampleMapModels.h"
#include "gis/models/cadastre/t_KatastrImport.h"
#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "app/sample/SampleProject.h"
#include "app/shell/tools/tests/ToolsTestSupport.h"
#include "gis/models/reports/ReportWorkbooks.h"
#include "gis/models/reports/ui/ReportsUiRegistration.h"
#include "gis/models/reports/ui/t_SoupisDialog.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QJsonObject>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <string_view>

using namespace pluvo;

namespace {

[[maybe_unused]] ::testing::Environment *const soupisApplication =
    ::testing::AddGlobalTestEnvironment(new test::WidgetApplicationEnvironment);

class SoupisDialogTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        vorem::sample::RegisterSampleClasses();
        vorem::sample::RegisterSampleMapModelClasses();
        RegisterReportsUiClasses();
        ForgetSessionWorkbooks();
        const QString folder = m_dir.filePath(QStringLiteral("vzor"));
        QString reason;
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(vorem::sample::WriteSampleProject(folder, &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleBlocks(folder, m_dir.path(), &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleMapModels(folder, &reason)) << reason.toStdString();
        auto *data = ElementAs<TEntity>(LoadModelFile(vorem::sample::DataFileName(folder)));
        ASSERT_NE(data, nullptr);
        data->SetName(QStringLiteral("DATA"));
        world->ObjectModel()->AddElement(data);
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
    }
    void TearDown() override
    {
        QDir::setCurrent(m_previous);
        SetProgramFolder(QString());
        ForgetSessionWorkbooks();
        WorldTest::TearDown();
    }
    // Runs the dialog of the kind; `inside` is handed the dialog while it
    // is shown and presses one of its buttons.
    void runDialog(const QString &druh, const std::function<void(QDialog &)> &inside)
    {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            shown = true;
            inside(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        TSoupisDialog tool;
        tool.SetDruh(druh);
        tool.SetNoProgress(true);
        tool.DoIt();
        EXPECT_TRUE(shown);
    }
    // Runs the kind's dialog by "Spustit" and reads back the sheet of the
    // workbook it saved: its cells, none when the workbook is missing (a
    // failure) or openpyxl is (the test is skipped). `said` are the
    // messages the run shows.
    QJsonObject runAndReadSheet(const char *druh, const char *book, const char *sheet,
                                const QStringList &said = {})
    {
        runDialog(QString::fromLatin1(druh), [](QDialog &dialog) {
            dialog.findChild<QPushButton *>(QStringLiteral("b_Spustit"))->click();
        });
        pump();
        EXPECT_EQ(host.messages(), said);
        const QString path = QDir(m_dir.path()).filePath(QString::fromUtf8(book));
        EXPECT_TRUE(QFileInfo::exists(path)) << book;
        QString missing;
        const QJsonObject json = ::excel::test::ReadBackWithOpenpyxl(path, &missing);
        if (!missing.isEmpty()) {
            [&] { GTEST_SKIP() << "python3-openpyxl is not installed: " << missing.toStdString(); }();
            return {};
        }
        return json.value(QStringLiteral("sheets"))
            .toObject()
            .value(QString::fromUtf8(sheet))
            .toObject()
            .value(QStringLiteral("cells"))
            .toObject();
    }
    static QString chosen(QDialog &dialog, const char *name)
    {
        auto *combo = dialog.findChild<QComboBox *>(QString::fromLatin1(name));
        return combo ? combo->currentText() : QStringLiteral("(chybí)");
    }

    QTemporaryDir m_dir;
    QString m_previous;
};

// Every kind: its caption, the layers it reads with the sample's layers
// chosen; "Storno" writes no workbook.
TEST_F(SoupisDialogTest, EachKindOpensItsDialogWithTheSamplesLayersChosen)
{
    const struct {
        const char *druh;
        const char *title;
        const char *parcelLines; // nullptr: the kind reads no parcel lines
        const char *typeAreas;   // nullptr: the kind reads no typology
    } kinds[] = {
        {"Parcely", "Soupis parcel podle parcel – nastavení", "ParcelyCastiLinie", nullptr},
        {"Skupiny", "Soupis parcel podle skupin parcel – nastavení", "ParcelyCastiLinie", nullptr},
        {"Oddeleni", "Soupis parcel podle oddělení – nastavení", "ParcelyCastiLinie", nullptr},
        {"Kultury", "Soupis převodů kultur – nastavení", "ParcelyCastiLinie", nullptr},
        {"Typologie", "Soupis typologie – nastavení", nullptr, "TypyLesa"},
    };
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.druh);
        runDialog(QString::fromLatin1(k.druh), [&](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(k.title));
            if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR");
                !folder.isEmpty() && k.druh == std::string_view("Parcely"))
                dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/vorem_soupis_dialog_xvfb.png"));
            EXPECT_EQ(chosen(dialog, "c_DETAreas"), QStringLiteral("SkupinyPlochy"));
            EXPECT_EQ(chosen(dialog, "c_DETLines"), QStringLiteral("SkupinyLinie"));
            if (k.parcelLines)
                EXPECT_EQ(chosen(dialog, "c_PARLines"), QString::fromLatin1(k.parcelLines));
            else
                EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("c_PARLines")), nullptr);
            if (k.typeAreas) {
                EXPECT_EQ(chosen(dialog, "c_AreTYP"), QString::fromLatin1(k.typeAreas));
                EXPECT_EQ(chosen(dialog, "c_LinTYP"), QStringLiteral("TypyLesaLinie"));
            }
            dialog.findChild<QPushButton *>(QStringLiteral("b_Storno"))->click();
        });
        EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());
    }
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(u'|').toStdString();
}

// "Spustit" runs the inventory by parcel on the project's models and the
// layers chosen: its own workbook, the sample's cadastral area listed.
TEST_F(SoupisDialogTest, SettingsListTheProjectsLayersAndRunTheInventory)
{
    const QJsonObject cells = runAndReadSheet("Parcely", "Soupis parcel podle parcel.xlsx", "Soupis parcel");
    if (IsSkipped())
        return;
    bool area = false;
    for (auto it = cells.begin(); it != cells.end(); ++it)
        area |= it.value().toVariant().toString().contains(QStringLiteral("600001"));
    EXPECT_TRUE(area) << "the sample's cadastral area";
}

// A cadastral file of four parcels (one a building parcel, one with a
// subdivision) imported over the sample's northern parcel: the inventory by
// parcel names them, the building parcel as "st. 4", with areas to four
// places and each unit of forest once; the inventory by compartment lists
// them under the stands they lie in, beside the sample's parcel below them.
TEST_F(SoupisDialogTest, ImportedParcelsAreListedByParcelAndByCompartment)
{
    const QString file = m_dir.filePath(QStringLiteral("obec.vfk"));
    const cadastretest::GeneratedExchangeFile made =
        cadastretest::WriteExchangeFile(file, cadastretest::InsideSampleNorthPart());
    ASSERT_EQ(made.parcels.size(), 4u);
    TKatastrImport import;
    import.SetNoProgress(true);
    import.SetFileName(file);
    import.DoIt();
    pump();
    ASSERT_EQ(import.Error(), 0) << host.messages().join(u'|').toStdString();
    // The imported parcels as "number/subdivision".
    QSet<QString> ids;
    for (const cadastretest::GeneratedParcel &p : made.parcels)
        ids.insert(p.id);
    QStringList imported;
    auto *model = ElementAs<Tgis_ParcelModel>(FindModelInProjectData(Tgis_ParcelModel::staticClass()));
    ASSERT_NE(model, nullptr);
    for (TElement *a : model->Children())
        if (auto *area = ElementAs<Tgis_Katastr>(a); area && area->Parcely())
            for (TElement *p : area->Parcely()->Children())
                if (auto *parcel = ElementAs<Tgis_Parcela>(p); parcel && parcel->FirstPart() &&
                                                             ids.contains(parcel->FirstPart()->aID()))
                    imported << parcel->NumberText() + u'/' + QString::number(parcel->PARPOD());
    imported.sort();
    ASSERT_EQ(imported.size(), 4);
    EXPECT_TRUE(imported.contains(QStringLiteral("st. 4/0"))) << imported.join(u' ').toStdString();

    const auto text = [](const QJsonValue &v) { return v.isDouble() ? QString::number(v.toDouble()) : v.toString(); };
    const struct {
        const char *druh;
        const char *book;
        char number, subdivision; // the columns of the parcel's number and subdivision
    } kinds[] = {{"Parcely", "Soupis parcel podle parcel.xlsx", 'A', 'B'},
                 {"Oddeleni", "Soupis parcel podle oddělení.xlsx", 'G', 'H'}};
    for (const auto &k : kinds) {
        SCOPED_TRACE(k.druh);
        const QJsonObject cells = runAndReadSheet(k.druh, k.book, "Soupis parcel");
        if (IsSkipped())
            return;
        ASSERT_FALSE(cells.isEmpty());
        QStringList listed;
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QString name = it.key();
            // The parcel numbers: numbers, or texts of building parcels.
            if (name.front() == QLatin1Char(k.number) &&
                (it.value().isDouble() || it.value().toString().startsWith(QStringLiteral("st. ")))) {
                const QString sub = QLatin1Char(k.subdivision) + name.mid(1);
                listed << text(it.value()) + u'/' + text(cells.value(sub));
            }
            // Hectares to four places; no unit of forest named twice.
            if (it.value().isDouble()) {
                const double v = it.value().toDouble();
                EXPECT_EQ(std::round(v * 10000) / 10000, v) << name.toStdString();
            } else if (name.front() == u'I' && k.druh == std::string_view("Parcely")) {
                const QStringList units = it.value().toString().remove(u'\n').split(u',');
                EXPECT_EQ(QSet<QString>(units.begin(), units.end()).size(), units.size())
                    << name.toStdString() << " " << it.value().toString().toStdString();
            }
        }
        for (const QString &parcel : std::as_const(imported))
            EXPECT_TRUE(listed.contains(parcel)) << parcel.toStdString() << " in " << listed.join(u' ').toStdString();
        EXPECT_FALSE(listed.filter(QStringLiteral("-")).size()) << listed.join(u' ').toStdString();
    }
}

// The typology inventory run from its dialog titles its sheet with the
// inventory's name, not the placeholder of an untitled one, and ends
// naming the workbook it wrote.
TEST_F(SoupisDialogTest, TheTypologySheetIsTitledByItsInventory)
{
    const QJsonObject cells = runAndReadSheet(
        "Typologie", "Typologie.xlsx", "Typologie",
        {QStringLiteral("Soupis typologie je zapsán do sešitu\n") +
         QDir::toNativeSeparators(QDir::current().filePath(QStringLiteral("Typologie.xlsx")))});
    if (IsSkipped())
        return;
    EXPECT_EQ(cells.value(QStringLiteral("A1")).toString(), QStringLiteral("Soupis typologie"));
}

TEST_F(SoupisDialogTest, AnUnknownKindIsOneCzechMessage)
{
    TSoupisDialog tool;
    tool.SetDruh(QStringLiteral("Lesy"));
    tool.DoIt();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Neznámý druh soupisu \"Lesy\".")});
}

} // namespace
