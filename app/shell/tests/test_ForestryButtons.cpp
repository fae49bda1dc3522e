// The forestry buttons of the main window on the offscreen platform: which
// overlays a transfer runs, the overlay listings, the nature-protection code
// tables filled into a generation-98 store, and the error table of a
// transfer shown in its window.

#include "app/shell/ForestryButtons.h"
#include "app/shell/DataEntryWindow.h"

#include "app/sample/SampleMapModels.h"
#include "app/sample/SamplePlan.h"
#include "app/sample/tests/SamplePlanOnce.h"
#include "app/sample/SampleProject.h"

#include "forest/plan/CiselPluvo.h"
#include "forest/plan/Owners.h"
#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/tests/HotoveSablony.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/NacteniZKyru.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/Zdroje.h"
#include "gis/forest-editing/checks/t_Check_QOB_KYR.h"
#include "gis/forest-editing/editors/t_LHCPDialog.h"
#include "gis/forest-editing/unit-tools/t_CreateLHCGeometry.h"
#include "gis/forest-editing/unit-tools/t_Vyrovnani.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/forest/lookup/ForestModelLookup.h"
#include "gis/models/reports/plan/PlochovkaParcely.h"
#include "gis/models/reports/plan/VlastniciParcel.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/testing/GeometryTestSupport.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/excel/tests/ExcelTestSupport.h"
#include "platform/port/ui/ScriptedHost.h"
#include "platform/script/run/ScriptRegistration.h"
#include "xml/transfer/TransferOptionsForm.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace vorem::shell {
namespace {

using O = pluvo::SPozadovaneNacteniZKyru;

// The cells of the error window's grid under a title (the grid's row 0),
// one per row; none when no column has that title.
QStringList errorWindowColumn(QWidget &window, const QString &title)
{
    // The grid is looked up by its object name, so the window must keep calling it DBGrid1. The
    // pointer belongs to the window and is valid only while the window exists, which is why the
    // cells are copied out as strings.
    auto *view = window.findChild<GridView *>(QStringLiteral("DBGrid1"));
    // A window without the grid gives one placeholder cell instead of an empty list. An empty list
    // would look the same as an error table without rows, and the tests that expect no errors
    // would pass.
    if (!view)
        return {QStringLiteral("(žádná mřížka)")};
    pluvo::TStringGridMuj &grid = view->grid();
    QStringList cells;
    // Titles are compared without regard to case. Cell takes the column first and the row second.
    // Row 0 holds the titles, so a table without records has RowCount 1 and adds nothing here.
    for (int c = 0; c < grid.ColCount(); ++c)
        if (grid.Cell(c, 0).compare(title, Qt::CaseInsensitive) == 0)
            for (int r = 1; r < grid.RowCount(); ++r)
                cells << grid.Cell(c, r);
    return cells;
}

// One piece of an overlay: the stand group covering it and the other
// layer's codes.
struct Piece {
    // Written as decimal text into the property Oddeleni of the piece's A1 element; 12 becomes
    // "12".
    int odd;
    const char *dil;
    const char *por;
    // Becomes the name of the A1 element, not one of its properties. The listings print it after
    // odd and dil, and the code tables take it as the key PSKBzlJP.
    const char *psk;
    // Goes into both N_KOD and LT, so the same piece can stand in a nature-protection overlay and
    // in a forest-type overlay.
    const char *kod;
    // Goes into N_KOD1. In the CHKO case it carries the zone as a Roman numeral; elsewhere it may
    // stay empty.
    const char *kod1 = "";
    // Goes into N_KAT. For ProtectionKind::Zchu its value decides which table gets the row: PR
    // leads to PorPR.DB, NPP to PorNPP.DB.
    const char *kat = "";
    const char *nazev = "";
    // False leaves the piece without an A2 element, as where the stand group is not covered by the
    // other layer. Such pieces must stay out of the listings and the code tables.
    bool full = true;
};

// Builds one side of an overlay piece: a named element with the given text properties. Keys are
// read as Latin-1, so they must be plain ASCII, while values arrive as QString and may hold Czech
// letters. The helper keeps no hold on the element; makeOverlay hands it to the piece.
pluvo::TPropertyGeometryElement *attributed(const QString &name, std::initializer_list<std::pair<const char *, QString>> values)
{
    auto *e = new pluvo::TPropertyGeometryElement;
    e->SetName(name);
    e->SetProperties(new pluvo::TDynamicProperties);
    for (const auto &[key, value] : values)
        e->SetPropertyStringByName(QString::fromLatin1(key), value);
    return e;
}

// Puts the collection of that name into the object model, replacing one
// there.
void makeOverlay(const QString &name, std::initializer_list<Piece> pieces)
{
    pluvo::TEntity *model = pluvo::World()->ObjectModel();
    // The old collection is freed before the new one is added, so that a lookup by name cannot
    // return the pieces of an earlier step. Several tests rely on this by calling makeOverlay
    // repeatedly with the name OVERLAY.
    if (pluvo::TElement *old = model->FindElementName(name))
        model->FreeElement(old);
    auto *overlay = new pluvo::TOwnerEntity;
    overlay->SetName(name);
    int i = 0;
    for (const Piece &p : pieces) {
        auto *piece = new pluvo::TOverlayGeometryElement;
        // The pieces are squares with side 10 set next to each other: the first spans x from 0 to
        // 10, the third from 20 to 30. They touch but do not overlap, and each has an area of 100,
        // which matches the 100.00 in the listing that
        // ProtectionIntoCodeTablesListsTwiceAndFillsTheChosenStore expects.
        const double x = 10.0 * i++;
        piece->SetGeometry(pluvo::test::makeArea({{x, 0}, {x, 10}, {x + 10, 10}, {x + 10, 0}}));
        // A1 is the stand-group side and is set on each piece, full or not. The psk text is its
        // name, the other three values are its properties.
        piece->SetA1(attributed(QString::fromUtf8(p.psk), {{"Oddeleni", QString::number(p.odd)},
                                                            {"Dilec", QString::fromUtf8(p.dil)},
                                                            {"Porost", QString::fromUtf8(p.por)}}));
        // Only a full piece gets the second side. For the others SetA2 is not called at all, which
        // is different from an A2 with empty texts.
        if (p.full)
            piece->SetA2(attributed(QStringLiteral("x"), {{"N_KOD", QString::fromUtf8(p.kod)},
                                                          {"N_KOD1", QString::fromUtf8(p.kod1)},
                                                          {"N_KAT", QString::fromUtf8(p.kat)},
                                                          {"N_NAZEV", QString::fromUtf8(p.nazev)},
                                                          {"LT", QString::fromUtf8(p.kod)}}));
        overlay->AddElement(piece);
    }
    model->AddElement(overlay);
}

// One record read back from a code table, reduced to the columns the tests compare. It exists so
// that whole tables can be checked as a vector in one expectation.
struct CodeRow {
    QString psk;
    // Number of the code within its stand group, counted from 0 in each table.
    int id;
    QString code;
    // Stays empty unless codeRows is asked for zones, so rows of the tables other than PorCHKO.DB
    // compare equal to literals with an empty last field.
    QString zone;
    // Compares all four fields; the vector comparisons in the code-table tests rest on it.
    bool operator==(const CodeRow &) const = default;
};

// GoogleTest finds this operator through the namespace of CodeRow and uses it to print rows when a
// comparison fails. The row {"2B1", 1, "12", ""} prints as 2B1/1/12/ with nothing after the last
// slash.
std::ostream &operator<<(std::ostream &os, const CodeRow &r)
{
    return os << r.psk.toStdString() << "/" << r.id << "/" << r.code.toStdString() << "/" << r.zone.toStdString();
}

// Puts real ForestryButtons on top of a substitute transfer. The script runner only notes the
// script names, so no overlay is built by a click; tests that need one place it with makeOverlay
// first. The members below are both the inputs of the substitute (mapLoaded, confirmed, chosen,
// protection) and its record (scripts, loads, optionsFiles, errorWindowRows).
class ForestryRow : public ::testing::Test {
protected:
    // The store is created once and shared by the tests of the suite, so rows written by one test
    // are still there for the next. A test may therefore not assume an untouched code table, only
    // one it has just filled itself.
    static void SetUpTestSuite()
    {
        pluvo::InitForestUnitModule();
        pluvo::test::registerGeometryClasses();
        // The folder must exist before store() is called, because store() goes through this
        // pointer.
        storeDir = new QTemporaryDir;
        pluvo::TOvr98::createStore(store());
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with the store from the disk.
        delete storeDir;
        storeDir = nullptr;
    }
    static QString store() { return storeDir->filePath(QStringLiteral("zdroj")); }

    // The world comes first, since overlays are placed in its object model, then the program
    // folder, then the widgets, and the buttons last because they take pointers to those widgets.
    void SetUp() override
    {
        pluvo::TOldMainTool::NewWithWorld();
        // A temporary program folder keeps joq.ini and NactKYR.NCL of a test away from an
        // installed program and from the other tests.
        pluvo::SetProgramFolder(program.path());
        // The three widgets have no parent, and the panel gets bare pointers to them. TearDown
        // deletes them, after the buttons.
        memo = new QPlainTextEdit;
        edit = new QLineEdit;
        gauge = new QProgressBar;
        ForestryPanel panel{memo, edit, gauge, [this](const QString &script) { scripts << script; }};
        ForestryTransfer transfer;
        // The reason is filled in whatever the result is.
        // DeclinedOptionsOrMissingMapDataTransferNothing expects it at the start of the memo line
        // once mapLoaded is false.
        transfer.checkForestData = [this](QString &reason) {
            reason = QStringLiteral("Nenalezen model DATA.");
            return mapLoaded;
        };
        // Stands in for the options form: it notes which file was offered and hands back the
        // options the test prepared. They are copied even when confirmed is false, so a declined
        // form that still led to a transfer would show in scripts and loads.
        transfer.showOptions = [this](const QString &file, pluvo::TPozadovaneNacteniZKyru1 &options, int &) {
            optionsFiles << file;
            options = chosen;
            return confirmed;
        };
        transfer.chooseProtection = [this] { return protection; };
        // Stands in for the map-to-plan transfer. It notes which variant was asked for and returns
        // two errors, so that the code after the transfer has a table to write and a window to
        // show.
        transfer.load = [this](ForestryTransfer::Load how, pluvo::TLesniCelek &,
                               std::unique_ptr<pluvo::TOznaceniPorSkupinyHlaskaChybyMN> &errors,
                               const pluvo::TPozadovaneNacteniZKyru1 &, int, ForestryWork &) {
            loads << int(how);
            errors = std::make_unique<pluvo::TOznaceniPorSkupinyHlaskaChybyMN>();
            for (const char *psk : {"1a1", "2b3"}) {
                auto *error = new pluvo::TOznaceniPorSkupinyHlaskaChyby;
                // The text is taken apart by position: "2b3" gives 2, "b" and "3". This works only
                // for a single-digit first part, which both sample texts have.
                error->FOdd = psk[0] - '0';
                error->FDil = QString(QLatin1Char(psk[1]));
                error->FPor = QString(QLatin1Char(psk[2]));
                error->FPsk = QString::fromLatin1(psk);
                error->FcisloChyby = 1;
                error->FHlaskaChyby = QStringLiteral("Skupina není v mapě");
                errors->AddElement(error);
            }
            // The returned folder is the one under which the error table is expected; the tests
            // compute the same place with TransferErrorTablePath(source.path()).
            return source.path();
        };
        row = std::make_unique<ForestryButtons>(nullptr, panel, std::move(transfer));
        // The hook receives the error window and copies the SKUPINA column. Two errors in the
        // substitute load thus end up as the two entries "1a1" and "2b3".
        row->SetErrorWindowHook([this](QWidget &window) {
            errorWindowRows << errorWindowColumn(window, QStringLiteral("SKUPINA"));
        });
    }
    void TearDown() override
    {
        // The buttons go first because their panel still points to the three widgets. The world is
        // deleted after them, and the program folder is reset so that the next test does not
        // inherit the path of a folder that is about to vanish.
        row.reset();
        delete memo;
        delete edit;
        delete gauge;
        delete pluvo::World();
        pluvo::SetProgramFolder(QString());
    }

    QStringList lines() const { return row->Work().Lines(); }

    // Reads a code table of the shared store in the table's own order, so a caller with more than
    // one row sorts before comparing. The key is trimmed to make padding irrelevant; the code is
    // compared as stored.
    static std::vector<CodeRow> codeRows(const char *table, const char *codeField, bool zone = false)
    {
        bde::Table t;
        t.setTableName(QDir(ForestryWork::PlanTablesFolder(store())).filePath(QLatin1String(table)));
        t.open();
        std::vector<CodeRow> rows;
        // The walk needs first() before eof() and next() at the end of each step. CHKO_Z_KOD is
        // asked for only when zone is set, which the tests do for PorCHKO.DB alone.
        for (t.first(); !t.eof(); t.next())
            rows.push_back({t.value(QStringLiteral("PSKBzlJP")).toString().trimmed(),
                            t.value(QStringLiteral("ID")).toInt(), t.value(QLatin1String(codeField)).toString(),
                            zone ? t.value(QStringLiteral("CHKO_Z_KOD")).toString() : QString()});
        return rows;
    }

    static QTemporaryDir *storeDir;
    // Answers questions and file choosers from the lists a test fills in and records what was
    // asked. An empty list of chosen files acts as a chooser that was left without a choice.
    port::ScriptedHost host;
    QTemporaryDir program;
    // The folder the substitute load returns; the error table of the transfer is written below it.
    QTemporaryDir source;
    QPlainTextEdit *memo = nullptr;
    QLineEdit *edit = nullptr;
    QProgressBar *gauge = nullptr;
    std::unique_ptr<ForestryButtons> row;
    QStringList scripts;
    QList<int> loads;
    QStringList optionsFiles;
    QStringList errorWindowRows;
    // Both switches start as true, so a transfer runs unless the test says otherwise. Setting one
    // of them to false shows that this condition alone stops the run.
    bool mapLoaded = true;
    bool confirmed = true;
    // Options can be added between two clicks of one test, and those set earlier stay set.
    pluvo::TPozadovaneNacteniZKyru1 chosen;
    ProtectionKind protection = ProtectionKind::None;
};

QTemporaryDir *ForestryRow::storeDir = nullptr;

// Works on OverlaysForTransfer alone, which takes options and the full flag and returns three
// booleans. It needs no world, widgets or store, hence no fixture.
TEST(ForestryOverlays, OptionsChooseTheOverlaysOfATransfer)
{
    struct Case {
        // Must not be empty, because the failure messages below print its first entry.
        std::vector<O> options;
        // True for the full entry and false for the light one. It matters for felling: the same
        // option asks for that overlay only in a full transfer.
        bool full;
        bool felling, forestType, parcel;
    };
    // The two rows with PocetCastitezbyDoPSK_TEXT differ only in full and show that the light
    // transfer drops the felling overlay. The last row joins two options and expects both of their
    // overlays, so the needs of the options add up.
    const Case cases[] = {
        {{O::PLOCHAdoPlocha0PSK, O::VYMERAdoVymeraPSK, O::PocetCastiDoPSK_TEXT1, O::LS_KODDoOrgUr}, true, false, false,
         false},
        {{O::LTdoLTPSK}, true, false, true, false},
        {{O::DalsiLTdoPSK_TEXT}, false, false, true, false},
        // The sub-region of the growth region is read from the forest-type
        // pieces, the land use of the other areas from the parcel pieces.
        {{O::LO_CASTDoLES_PODOBL}, true, false, true, false},
        {{O::KULTURAdoDRUH_POZOST}, true, false, false, true},
        {{O::OLH_IDaOLH_PR_TITDoOLHdleTab1}, false, false, false, true},
        {{O::PocetCastitezbyDoPSK_TEXT}, true, true, false, false},
        {{O::PocetCastitezbyDoPSK_TEXT}, false, false, false, false},
        {{O::SLTDoSLTOst, O::PARCISPARPODdoPRIDPOZNpor}, true, false, true, true},
    };
    for (const Case &c : cases) {
        // A fresh object per case, so an option of one case cannot ask for an overlay in the next.
        pluvo::TPozadovaneNacteniZKyru1 options;
        for (O o : c.options)
            options.nastav(o, true);
        const TransferOverlays o = OverlaysForTransfer(options, c.full);
        // The number printed on failure is the first option of the case. The two felling cases
        // print the same number and are told apart by the expected value.
        EXPECT_EQ(o.felling, c.felling) << int(c.options.front());
        EXPECT_EQ(o.forestType, c.forestType) << int(c.options.front());
        EXPECT_EQ(o.parcel, c.parcel) << int(c.options.front());
    }
}

TEST_F(ForestryRow, TransferRunsOnlyTheOverlaysItsOptionsReadAndShowsTheErrorTable)
{
    // A fatal check, because the clicks below go through the pointer that Button returns. Buttons
    // are found by their exact caption.
    ASSERT_NE(row->Button(QStringLiteral("Nacte z kyru do qobu")), nullptr);
    // Seventeen buttons shown, one kept hidden.
    const QList<QPushButton *> buttons = row->findChildren<QPushButton *>();
    EXPECT_EQ(buttons.size(), 18);
    // The row is never shown here, so isVisible would be false for each button. isVisibleTo tells
    // whether a button would appear if the row were shown, which separates the hidden button from
    // the others.
    EXPECT_EQ(std::count_if(buttons.begin(), buttons.end(), [&](QPushButton *b) { return b->isVisibleTo(row.get()); }),
              17);
    EXPECT_FALSE(row->Button(QStringLiteral("Překryv s LT a vypis od Mivoa"))->isVisibleTo(row.get()));

    // Options of areas, notes and organisation levels only: no overlay, no
    // finish script, but the transfer and its error table.
    for (O o : {O::PLOCHAdoPlocha0PSK, O::VYMERAdoVymeraPSK, O::PocetCastiDoPSK_TEXT1, O::LS_KODDoOrgUr})
        chosen.nastav(o, true);
    // click() runs the handler before it returns, so the results can be checked right after it
    // without an event loop.
    row->Button(QStringLiteral("Nacte z kyru do qobu"))->click();
    EXPECT_TRUE(scripts.isEmpty()) << scripts.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(loads, QList<int>{int(ForestryTransfer::Load::Full)});
    EXPECT_EQ(edit->text(), QStringLiteral("Export proveden"));
    // The rows have travelled the whole way: from the substitute's error set into the table file,
    // from there into the window's grid, and out through the hook.
    EXPECT_EQ(errorWindowRows, (QStringList{QStringLiteral("1a1"), QStringLiteral("2b3")}));
    EXPECT_TRUE(QFileInfo::exists(TransferErrorTablePath(source.path())));
    // The options file is the program folder's, named in joq.ini afterwards.
    EXPECT_EQ(optionsFiles, QStringList{QDir(program.path()).filePath(QStringLiteral("NactKYR.NCL"))});
    // The default is an empty text, so an entry missing from joq.ini fails the comparison instead
    // of going unnoticed.
    EXPECT_EQ(pluvo::IniFile(QDir(program.path()).filePath(QStringLiteral("joq.ini")))
                  .ReadString(QStringLiteral("DATABASE"), QStringLiteral("Soubor_Nastaveni_nacteni_z_KYRU"), QString()),
              optionsFiles.first());

    // With forest types and parcels (and felling, which the light entry
    // leaves out) both overlays run before and finish after the transfer.
    scripts.clear();
    // The four options of the first click are still set, so this run has seven. Only the three
    // added here ask for an overlay, and felling is dropped because the click goes to the light
    // entry.
    chosen.nastav(O::LTdoLTPSK, true);
    chosen.nastav(O::KULTURAdoDRUH_POZOST, true);
    chosen.nastav(O::PocetCastitezbyDoPSK_TEXT, true);
    // Only the forest-type overlay is placed. The runner does not execute the parcel script, so
    // the parcel overlay is missing, and that brings the message checked below.
    makeOverlay(QStringLiteral("OVERLAY"), {{1, "A", "1", "1A1", "2A"}});
    row->Button(QStringLiteral("Nacte z kyru do qobu LITE"))->click();
    // The order is part of the check: both start scripts before both finish scripts, and no
    // felling script among them.
    EXPECT_EQ(scripts, (QStringList{overlay_scripts::kForestTypeStart, overlay_scripts::kParcelStart,
                                    overlay_scripts::kForestTypeFinish, overlay_scripts::kParcelFinish}));
    EXPECT_EQ(loads.last(), int(ForestryTransfer::Load::Lite));
    // The parcel overlay was never built: said, and the run went on.
    EXPECT_TRUE(lines().contains(QStringLiteral(" ! Překryv nebyl vytvořen !")));
    EXPECT_EQ(lines().last(), QStringLiteral(" - KONEC"));
}

// The error window shows the error table in the data-entry grid: the
// table's column titles over its rows, read-only; without a table, the
// titles alone.
TEST_F(ForestryRow, TheErrorWindowShowsTheErrorTableInTheGrid)
{
    QTemporaryDir dir;
    pluvo::TOznaceniPorSkupinyHlaskaChybyMN errors;
    auto *error = new pluvo::TOznaceniPorSkupinyHlaskaChyby;
    // The values differ from column to column, so two swapped columns would show in the comparison
    // of the cells.
    error->FOdd = 12;
    error->FDil = QStringLiteral("C");
    error->FPor = QStringLiteral("10");
    error->FPsk = QStringLiteral("12C10");
    error->FcisloChyby = 7;
    // The text has Czech letters on purpose: it must come back unchanged from the table file, so
    // the encoding used for writing and reading has to agree.
    error->FHlaskaChyby = QStringLiteral("Bezlesí chybí v popisu porostů");
    errors.AddElement(error);
    const QString table = TransferErrorTablePath(dir.path());
    ASSERT_TRUE(errors.ulozSeDoTabulky(table));
    // Counts the hook calls. The expectations inside the hooks run only if a window is made, and a
    // fatal check there leaves just the lambda, so the final count of 2 proves that both windows
    // were reached.
    int shown = 0;
    ShowTransferErrors(table, nullptr, [&](QWidget &window) {
        ++shown;
        auto *view = window.findChild<GridView *>(QStringLiteral("DBGrid1"));
        ASSERT_NE(view, nullptr);
        pluvo::TStringGridMuj &grid = view->grid();
        QStringList titles, cells;
        // Reads row 0 for the titles and row 1 for the single record, column by column, so both
        // lists keep the order of the columns.
        for (int c = 0; c < grid.ColCount(); ++c) {
            titles << grid.Cell(c, 0);
            cells << grid.Cell(c, 1);
        }
        EXPECT_EQ(titles, (QStringList{"ODDELENI", "DILEC", "POROST", "SKUPINA", "CislChyb", "TextChyb"}));
        EXPECT_EQ(cells, (QStringList{"12", "C", "10", "12C10", "7", QStringLiteral("Bezlesí chybí v popisu porostů")}));
        // The view's model counts records without the title row, whereas RowCount of the grid
        // includes it. One error therefore means 1 here, and RowCount 1 in the second window means
        // titles alone.
        EXPECT_EQ(view->model()->rowCount(), 1);
        // Types 9 and then Return, as a user would to change a cell and accept it. The cell must
        // keep its 12 and the error object its number. The key is a variable because it is passed
        // on twice with different values.
        QChar key(u'9');
        grid.KeyPress(key);
        key = QChar(u'\r');
        grid.KeyPress(key);
        EXPECT_EQ(grid.Cell(0, 1), QStringLiteral("12"));
        EXPECT_EQ(error->FOdd, 12);
    });
    // No table was ever written under this name. The window must still open with the titles, of
    // which column 5 is the last of six.
    ShowTransferErrors(dir.filePath(QStringLiteral("chybi.DBF")), nullptr, [&](QWidget &window) {
        ++shown;
        auto *view = window.findChild<GridView *>(QStringLiteral("DBGrid1"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->grid().RowCount(), 1);
        EXPECT_EQ(view->grid().Cell(5, 0), QStringLiteral("TextChyb"));
    });
    EXPECT_EQ(shown, 2);
}

TEST_F(ForestryRow, DeclinedOptionsOrMissingMapDataTransferNothing)
{
    // This option would start the forest-type overlay in a confirmed run. With it set, the empty
    // script list shows that the form is asked before an overlay script runs.
    chosen.nastav(O::LTdoLTPSK, true);
    confirmed = false;
    row->Button(QStringLiteral("Nacte z kyru do qobu"))->click();
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_TRUE(loads.isEmpty());

    // The form would now be confirmed, so only the missing map can stop the run. The check has to
    // come before the overlays, as the script list must stay empty too.
    mapLoaded = false;
    confirmed = true;
    row->Button(QStringLiteral("Nacte z kyru do qobu"))->click();
    // The space at the end of the caption belongs to the button's text; without it the lookup by
    // exact caption would not match.
    row->Button(QStringLiteral("Načte z kyru do qobu organizační úrovně "))->click();
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_TRUE(scripts.isEmpty());
    // One line after two refused clicks: the message of the first click is replaced, not followed,
    // by that of the second.
    EXPECT_EQ(lines(), QStringList{QStringLiteral("Nenalezen model DATA. Pravděpodobně není načten projekt KYRu. "
                                                  "Otvírá se na liště - Soubor/Otevřít pojekt KYRu")});
}

TEST_F(ForestryRow, ProtectionChoiceWithoutARadioButtonDoesNothing)
{
    // An overlay is in place, so an empty memo cannot be put down to a lack of pieces to list.
    makeOverlay(QStringLiteral("OVERLAY"), {{1, "A", "1", "1A1", "12"}});
    protection = ProtectionKind::None;
    row->Button(QStringLiteral("Načte z kyru do číselníků ochranu přírody"))->click();
    row->Button(QStringLiteral("Načte z kyru do qobu ochranu přírody"))->click();
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_TRUE(lines().isEmpty());
    // Not even a folder chooser or a message may appear; the run ends as soon as no protection was
    // chosen.
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ForestryRow, ListingsShowTheFullPiecesOfTheOverlay)
{
    // The middle piece has no A2 element and must be missing from the listing, while the pieces on
    // both sides of it keep their order.
    makeOverlay(QStringLiteral("OVERLAY"), {{1, "A", "1", "1A1", "2A"},
                                            {1, "A", "1", "1A2", "", "", "", "", false},
                                            {12, "C", "2", "12C2a", "3B"}});
    row->Button(QStringLiteral("Překryv s LT a vypis můj"))->click();
    // A line is made of Oddeleni, Dilec, the name of the A1 element and the LT value: {1, "A",
    // "1", "1A1", "2A"} gives "1 A 1A1 LT: 2A". The Porost value does not appear in it.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral(" - Tvorba překryvu "), QStringLiteral("1 A 1A1 LT: 2A"),
                                    QStringLiteral("12 C 12C2a LT: 3B"), QStringLiteral(" prekryv hotov ")}));
    EXPECT_EQ(scripts, QStringList{overlay_scripts::kForestTypeStart});
    EXPECT_EQ(gauge->maximum(), 2);

    makeOverlay(QStringLiteral("OVERLAY"), {{3, "B", "1", "3B1", "1", "20", "5"}});
    // Here N_KOD is printed as org1 and N_KOD1 as org2, so "1" and "20" show up there. The "5"
    // given as N_KAT is not printed, and org3 stays empty. The memo holds only this listing, not
    // the lines of the click before.
    row->Button(QStringLiteral("Zkouška překryvu od Mivoa"))->click();
    EXPECT_EQ(lines(), (QStringList{QStringLiteral(" - Tvorba překryvu "), QStringLiteral("3 B 3B1 org1=1 org2=20 org3="),
                                    QStringLiteral(" prekryv ochr hotov "), QStringLiteral(" - Ukončování ... "),
                                    QStringLiteral(" - KONEC")}));

    // The chosen kind becomes part of the script name: CHKO leads to Prekryv_DET_CHKO_Start.qex.
    // The overlay of the previous step is listed, as the script is only noted.
    protection = ProtectionKind::CHKO;
    row->Button(QStringLiteral("Načte z kyru do qobu ochranu přírody"))->click();
    EXPECT_EQ(scripts.last(), QStringLiteral("KYR\\VOREM\\Prekryv_DET_CHKO_Start.qex"));
    // The value is N_KOD followed by N_KOD1 in quotes, hence 1"20". LHC= has nothing behind it
    // because makeOverlay sets no such property.
    EXPECT_EQ(lines().at(1), QStringLiteral(" LHC= odd=3 B 3B1 hodnota: 1\"20\""));
    // The number of pieces is told before the lines.
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("0")});

    // Work of other parts of the program says so instead of failing.
    row->Button(QStringLiteral("Sestavy"))->click();
    EXPECT_EQ(lines().first(), QStringLiteral(" - Tvorba překryvu "));
    EXPECT_EQ(lines().last(), QStringLiteral(" - KONEC"));
}

TEST_F(ForestryRow, CodeTablesGetOneRowPerStandGroupAndDistinctCode)
{
    // EVL: two pieces of 1A1 with one code give one row; 2B1's two codes
    // give IDs 0 and 1.
    makeOverlay(QStringLiteral("OVERLAY"), {{1, "A", "1", "1A1", "12", "", "EVL", "Louky"},
                                            {1, "A", "1", "1A1", "12", "", "EVL", "Louky"},
                                            {2, "B", "1", "2B1", "12", "", "EVL", "Louky"},
                                            {2, "B", "1", "2B1", "14", "", "EVL", "Bory"}});
    // Called on the work object directly, without button, listing or folder chooser, so the store
    // is passed in. The return value is fatal because the tables are read right after it.
    ASSERT_TRUE(row->Work().FillProtectionCodeTables(ProtectionKind::EVL, store()));
    auto rows = codeRows("PorEVL.DB", "EVL_KOD");
    // Sorted by stand group and then by ID, so that the comparison does not depend on the order in
    // which the rows were stored.
    std::sort(rows.begin(), rows.end(), [](const CodeRow &a, const CodeRow &b) {
        return std::tie(a.psk, a.id) < std::tie(b.psk, b.id);
    });
    // Four pieces give three rows. The ID does not follow the order of the pieces: for 2B1 the
    // code 12 comes first in the overlay, yet 14 has ID 0 and 12 has ID 1.
    EXPECT_EQ(rows, (std::vector<CodeRow>{{"1A1", 0, "12", ""}, {"2B1", 0, "14", ""}, {"2B1", 1, "12", ""}}));
    // One "vloženo" is written per row inserted, so the duplicate piece of 1A1 must not add a
    // fourth.
    EXPECT_EQ(lines().count(QStringLiteral("vloženo")), 3);

    // A second run starts from an empty table.
    makeOverlay(QStringLiteral("OVERLAY"), {{5, "A", "1", "5A1", "13"}});
    // The only row left is 5A1. Had the earlier rows survived, the vector would hold four, which
    // is why no sorting is needed here.
    ASSERT_TRUE(row->Work().FillProtectionCodeTables(ProtectionKind::EVL, store()));
    EXPECT_EQ(codeRows("PorEVL.DB", "EVL_KOD"), (std::vector<CodeRow>{{"5A1", 0, "13", ""}}));

    // CHKO zones in Roman numerals become numbers; any other stays empty.
    makeOverlay(QStringLiteral("OVERLAY"), {{1, "A", "1", "1A1", "3", "II", "CHKO", "Beskydy"},
                                            {1, "A", "2", "1A2", "3", "V", "CHKO", "Beskydy"},
                                            {1, "A", "3", "1A3", "3", "IV", "CHKO", "Beskydy"}});
    ASSERT_TRUE(row->Work().FillProtectionCodeTables(ProtectionKind::CHKO, store()));
    rows = codeRows("PorCHKO.DB", "CHKO_KOD", true);
    // Each stand group has a single row in this overlay, so the group alone fixes the order.
    std::sort(rows.begin(), rows.end(), [](const CodeRow &a, const CodeRow &b) { return a.psk < b.psk; });
    // II becomes 2 and IV becomes 4. V is outside the known zones, so its row is still written but
    // with an empty zone.
    EXPECT_EQ(rows, (std::vector<CodeRow>{{"1A1", 0, "3", "2"}, {"1A2", 0, "3", ""}, {"1A3", 0, "3", "4"}}));

    // Specially protected areas: the category picks the table; others are
    // skipped.
    makeOverlay(QStringLiteral("OVERLAY"), {{1, "A", "1", "1A1", "7", "", "PR", "Rezervace"},
                                            {1, "A", "1", "1A1", "8", "", "NPP", "Památka"},
                                            {1, "A", "1", "1A1", "9", "", "XX", "Jiné"}});
    // One stand group lies in three areas of different categories. PR and NPP go to separate
    // tables, each starting again with ID 0, and XX goes to neither.
    ASSERT_TRUE(row->Work().FillProtectionCodeTables(ProtectionKind::Zchu, store()));
    EXPECT_EQ(codeRows("PorPR.DB", "PR_KOD"), (std::vector<CodeRow>{{"1A1", 0, "7", ""}}));
    EXPECT_EQ(codeRows("PorNPP.DB", "NPP_KOD"), (std::vector<CodeRow>{{"1A1", 0, "8", ""}}));
    // The two other tables can be opened and hold no rows, so a piece of a foreign category has
    // not slipped into them.
    EXPECT_TRUE(codeRows("PorPP.DB", "PP_KOD").empty());
    EXPECT_TRUE(codeRows("PorNPR.DB", "NPR_KOD").empty());
}

TEST_F(ForestryRow, ProtectionIntoCodeTablesListsTwiceAndFillsTheChosenStore)
{
    makeOverlay(QStringLiteral("OVERLAY"), {{1, "A", "1", "1A1", "12", "", "EVL", "Louky"},
                                            {1, "A", "2", "1A2", "", "", "", "", false}});
    protection = ProtectionKind::EVL;
    // Holds a single answer. The first click uses it up, so the second click further down meets a
    // chooser without a choice.
    host.chosenFiles = {store()};
    row->Button(QStringLiteral("Načte z kyru do číselníků ochranu přírody"))->click();
    // Only the start script runs; there is no finish script for this button.
    EXPECT_EQ(scripts, QStringList{QStringLiteral("KYR\\VOREM\\Prekryv_DET_EVL_Start.qex")});
    // The piece is listed once by the overlay listing and once more, with its area, while the
    // table is filled. Then come the row that is stored and "vloženo". The second piece has no A2
    // element and appears in neither listing.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral(" - Tvorba překryvu "), QStringLiteral(" LHC= odd=1 A 1A1 hodnota: 12\"\""),
                                    QStringLiteral(" prekryv ochr hotov "),
                                    QStringLiteral("1 A 1 1A1  12 \"\" EVL Louky    100.00"),
                                    QStringLiteral("1 A 1 1A1 12 EVL Louky"), QStringLiteral("vloženo")}));
    EXPECT_EQ(codeRows("PorEVL.DB", "EVL_KOD"), (std::vector<CodeRow>{{"1A1", 0, "12", ""}}));

    // Leaving the folder chooser writes nothing.
    makeOverlay(QStringLiteral("OVERLAY"), {{2, "A", "1", "2A1", "13", "", "EVL", "Bory"}});
    // The new overlay has another stand group and another code. If this click wrote anything, the
    // comparison with the old row would fail.
    row->Button(QStringLiteral("Načte z kyru do číselníků ochranu přírody"))->click();
    EXPECT_EQ(codeRows("PorEVL.DB", "EVL_KOD"), (std::vector<CodeRow>{{"1A1", 0, "12", ""}}));
}

TEST_F(ForestryRow, EvlOverlayOfStandsKeysTheRowsByStand)
{
    // In an overlay of stands the A1 element is the stand itself, so its name "2" is the stand's
    // number and the Porost property stays empty. The row must get POROST from the name and leave
    // the stand-group key blank.
    makeOverlay(QStringLiteral("OVERLAY"), {{4, "C", "", "2", "21", "", "EVL", "Niva"},
                                            {4, "C", "", "2", "21", "", "EVL", "Niva"}});
    ASSERT_TRUE(row->Work().RefillEvlFromStandOverlay(store()));
    bde::Table t;
    t.setTableName(QDir(ForestryWork::PlanTablesFolder(store())).filePath(QStringLiteral("PorEVL.DB")));
    t.open();
    // Two equal pieces fall together into one record. The check is fatal because the fields below
    // are read from that record.
    ASSERT_EQ(t.recordCount(), 1);
    t.first();
    EXPECT_EQ(t.value(QStringLiteral("ODDELENI")).toInt(), 4);
    EXPECT_EQ(t.value(QStringLiteral("POROST")).toString(), QStringLiteral("2"));
    EXPECT_TRUE(t.value(QStringLiteral("PSKBzlJP")).toString().trimmed().isEmpty());
    EXPECT_EQ(scripts, QStringList{overlay_scripts::kEvlStandStart});
    EXPECT_EQ(lines().last(), QStringLiteral(" - KONEC"));
}

TEST_F(ForestryRow, ImportXmlOfAMissingFileSaysSo)
{
    // The sample plan with its code lists in the program folder.
    const QString sample = program.filePath(QStringLiteral("vzor"));
    QString reason;
    ASSERT_TRUE(vorem::sample::test::WriteSamplePlanCopy(sample, program.path(), &reason)) << reason.toStdString();
    const QString missing = program.filePath(QStringLiteral("neni.xml"));
    // The answers are used in this order: first the plan folder, then the XML file. The file does
    // not exist, but its path is passed on as chosen.
    host.chosenFiles = {vorem::sample::SamplePlanFolder(sample), missing};
    host.answers = {port::MsgButton::Yes};
    row->Button(QStringLiteral("Import XML"))->click();
    ASSERT_FALSE(host.messages().isEmpty());
    // Only the last message is compared, since others may come before it on the way to the file.
    EXPECT_EQ(host.messages().last(), QStringLiteral("Soubor \"") + missing + QStringLiteral("\" neexistuje!"));
}

TEST_F(ForestryRow, TheProgramsTransferTestsTheMapAndKeepsTheOptions)
{
    // A second set of buttons on the same widgets, this time with the transfer the program itself
    // uses, so the map check and the options form are the real ones.
    ForestryButtons wired(nullptr, ForestryPanel{memo, edit, gauge, [this](const QString &s) { scripts << s; }},
                            ProgramForestryTransfer());
    wired.SetProgramFolder(program.path());
    // No map in the object model: the reason and nothing else.
    wired.Button(QStringLiteral("Nacte z kyru do qobu"))->click();
    // Exactly one line, and fatal, because first() below needs a line to read.
    ASSERT_EQ(wired.Work().Lines().size(), 1);
    // Only the end of the line is fixed. The beginning is the reason given by the program's own
    // map check, which this test leaves open.
    EXPECT_TRUE(wired.Work().Lines().first().endsWith(
        QStringLiteral(" Pravděpodobně není načten projekt KYRu. Otvírá se na liště - Soubor/Otevřít pojekt KYRu")));
    // The run stops before a forest unit is built, so there is nothing to hand out.
    EXPECT_EQ(wired.Unit(), nullptr);
    EXPECT_TRUE(scripts.isEmpty());

    // The options alone: the form (closed with "Storno" without a person)
    // and the options written back into the file joq.ini names.
    wired.Button(QStringLiteral("Jen zobrazi a uloží FormNact"))->click();
    // The path is worked out after the click, when joq.ini already names the file.
    const QString file = TransferOptionsFile(program.path());
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("NactKYR.NCL"));
    EXPECT_TRUE(QFileInfo::exists(file));
}

// ------------------------------------------------------------ the sample

// Confirms the options form as it was filled from the options file, and
// chooses the nature protection the test sets.
class ConfirmingForms : public pluvo::TransferForms {
public:
    // Presses OK at once. The form carries the options read from the options file, so what
    // transfer() saved there is what the run gets.
    void showOptions(pluvo::TFSPPolNactKYR &form) override { form.OKBtnClick(); }
    void showNatureProtection(pluvo::TFSpNactKyrOchrPrir &form) override
    {
        // The choice is set before the button's handler runs, because the handler takes it from
        // the form.
        form.selected = protection;
        form.Button1Click();
    }
    // With -1 no radio button is chosen. The listings test sets 0.
    int protection = -1;
};

// Copies a folder tree so that a test can change its own copy. A failed copy is fatal only for
// this function: the test is marked as failed, but the caller goes on.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    // The filter leaves out "." and "..", and folders are listed as well as files, so empty
    // folders are carried over too.
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // Keeps the place inside the tree: DATA/PS.DB below the source lands as DATA/PS.DB below
        // the target. QFile::copy does not overwrite, so the target must not hold these files yet.
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(it.filePath()));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            ASSERT_TRUE(QFile::copy(it.filePath(), target)) << target.toStdString();
    }
}

// The sample as the generator writes it (project, blocks, plan, map
// models, overlay scripts), once for the suite; every test transfers into
// its own copy of the sample plan, with the map loaded afresh and the
// overlay scripts run by the main tool's interpreter.
class ForestryOnTheSample : public ::testing::Test {
protected:
    // The classes are registered before the first model file is written or loaded. After that the
    // templates come first, then the sample project, and then the blocks, plan, map models and
    // scripts that use the same folders. A failed step leaves this function, so later steps do not
    // run on half a sample.
    static void SetUpTestSuite()
    {
        pluvo::InitForestUnitModule();
        vorem::sample::RegisterSampleMapModelClasses();
        pluvo::RegisterScriptClasses();
        programDir = new QTemporaryDir;
        const QString program = programDir->path();
        pluvo::VytvorSablonyZdroju(program);
        // The function returns an error text, and an empty one means that the templates were
        // copied.
        ASSERT_EQ(pluvo::test::ZkopirujSablonySestav(QDir(program).filePath(QStringLiteral("sablony"))), QString());
        const QString sample = QDir(program).filePath(QStringLiteral("vzor"));
        QString reason;
        ASSERT_TRUE(vorem::sample::WriteSampleProject(sample, &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleBlocks(sample, program, &reason)) << reason.toStdString();
        // This plan is only the master copy. SetUp copies it for each test, so no transfer changes
        // it.
        ASSERT_TRUE(vorem::sample::test::WriteSamplePlanCopy(sample, program, &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleMapModels(sample, &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleOverlayScripts(program, &reason)) << reason.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete programDir;
        programDir = nullptr;
    }
    static QString program() { return programDir->path(); }
    static QString sample() { return QDir(program()).filePath(QStringLiteral("vzor")); }

    void SetUp() override
    {
        ASSERT_NE(programDir, nullptr);
        // The tool is kept because the script runner below hands it the script names.
        tool = pluvo::TOldMainTool::NewWithWorld();
        pluvo::SetProgramFolder(program());
        // Registers a pointer to a member of this fixture. TearDown takes it back before the
        // member is destroyed.
        pluvo::setTransferForms(&forms);
        // The plan with the folder of plan tables beside it.
        copyFolder(QFileInfo(vorem::sample::SamplePlanFolder(sample())).absolutePath(), work.filePath(QStringLiteral("LHP")));
        // What is copied is the folder above the plan folder, so the plan itself arrives as
        // LHP/DATA and its neighbours stay beside it.
        store = work.filePath(QStringLiteral("LHP/DATA"));
        // The map is read from the file for each test, which lets tests take stand groups out of
        // it without harm to the others.
        pluvo::TElement *data = pluvo::LoadModelFile(vorem::sample::DataFileName(sample()));
        ASSERT_NE(data, nullptr);
        pluvo::World()->ObjectModel()->AddElement(data);
        memo = std::make_unique<QPlainTextEdit>();
        edit = std::make_unique<QLineEdit>();
        gauge = std::make_unique<QProgressBar>();
        // The script is noted before it runs, so a script that fails is still in the list. Unlike
        // in ForestryRow, the overlays are really built here.
        ForestryPanel panel{memo.get(), edit.get(), gauge.get(), [this](const QString &script) {
                                scripts << script;
                                tool->SetExecuteScript(script);
                            }};
        row = std::make_unique<ForestryButtons>(nullptr, panel, ProgramForestryTransfer());
        row->SetProgramFolder(program());
        // Turns the error window into one text per row, such as 1/A/1/1, which a test can compare
        // with names taken from the map. The texts of the errors are collected apart and serve the
        // failure messages.
        row->SetErrorWindowHook([this](QWidget &window) {
            QList<QStringList> columns;
            for (const char *title : {"ODDELENI", "DILEC", "POROST", "SKUPINA"})
                columns << errorWindowColumn(window, QString::fromLatin1(title));
            // The first column sets the number of rows. value() gives an empty text where another
            // column is shorter, so a missing column shows as an empty part instead of stopping
            // the test.
            for (qsizetype r = 0; r < columns[0].size(); ++r) {
                QStringList parts;
                for (const QStringList &column : columns)
                    parts << column.value(r).trimmed();
                errorRows << parts.join(QLatin1Char('/'));
            }
            errorTexts << errorWindowColumn(window, QStringLiteral("TextChyb"));
        });
    }
    void TearDown() override
    {
        // The buttons go before the world their work refers to. The forms are unregistered while
        // they still exist, and the program folder is cleared last.
        row.reset();
        pluvo::setTransferForms(nullptr);
        delete pluvo::World();
        pluvo::SetProgramFolder(QString());
    }

    // Runs a whole transfer through the button. The options take the same way as in the program:
    // they are saved to the options file, read into the form and confirmed. It may be called more
    // than once in a test; errorRows and errorTexts then keep growing unless the test clears them.
    void transfer(std::initializer_list<O> chosen)
    {
        pluvo::TPozadovaneNacteniZKyru1 options;
        for (O o : chosen)
            options.nastav(o, true);
        ASSERT_TRUE(pluvo::SaveTransferOptions(TransferOptionsFile(program()), options));
        // The store is chosen twice, so the transfer works on the test's own copy, and the
        // question asked on the way is answered with Yes. Both lists are set anew for each run,
        // because answers are used up.
        host.chosenFiles = {store, store};
        host.answers = {port::MsgButton::Yes};
        row->Button(QStringLiteral("Nacte z kyru do qobu"))->click();
    }

    // Reads a table with pxlib instead of the program's own table layer, so an error made alike in
    // writing and reading cannot hide itself.
    static bde::paradox::testing::PxTable pxTable(const QString &folder, const QString &file)
    {
        const QString db = QDir(folder).filePath(file);
        QString px = db;
        // Replaces the last three characters: PS.DB becomes PS.PX. The index file is passed on
        // only when it exists, since not each table has one.
        px.replace(px.size() - 3, 3, QStringLiteral(".PX"));
        return bde::paradox::testing::readWithPxlib(db, QFile::exists(px) ? px : QString());
    }
    // The values of one column of a table, read by pxlib.
    static QStringList column(const bde::paradox::testing::PxTable &t, const char *name)
    {
        QStringList values;
        // An unknown column gives -1, which fails the expectation and lists the names that do
        // exist. The result is then empty, and no row is read with the wrong index.
        const int c = int(t.fieldNames.indexOf(QString::fromLatin1(name)));
        EXPECT_GE(c, 0) << name << " in " << t.fieldNames.join(QLatin1Char(',')).toStdString();
        if (c >= 0)
            for (const QList<QVariant> &row : t.rows)
                values << row.at(c).toString().trimmed();
        return values;
    }

    static QTemporaryDir *programDir;
    port::ScriptedHost host;
    ConfirmingForms forms;
    QTemporaryDir work;
    // The test's own plan folder, LHP/DATA below work. Transfers read from it and write to it.
    QString store;
    pluvo::TOldMainTool *tool = nullptr;
    std::unique_ptr<QPlainTextEdit> memo;
    std::unique_ptr<QLineEdit> edit;
    std::unique_ptr<QProgressBar> gauge;
    std::unique_ptr<ForestryButtons> row;
    QStringList scripts;
    QStringList errorRows;
    QStringList errorTexts;
};

QTemporaryDir *ForestryOnTheSample::programDir = nullptr;

TEST_F(ForestryOnTheSample, TransferFillsAreasForestTypesNotesAndLevelsIntoTheSamplePlan)
{
    // Two of these options, LTdoLTPSK and DalsiLTdoPSK_TEXT, need the forest-type overlay and none
    // needs parcels, so one pair of scripts is expected below.
    transfer({O::PLOCHAdoPlocha0PSK, O::VYMERAdoVymeraPSK, O::LTdoLTPSK, O::DalsiLTdoPSK_TEXT,
              O::PocetCastiDoPSK_TEXT1, O::LS_KODDoOrgUr});
    // The forest-type overlay was built by the sample's script and freed
    // by its finish script after the transfer.
    EXPECT_EQ(scripts, (QStringList{overlay_scripts::kForestTypeStart, overlay_scripts::kForestTypeFinish}));
    const QStringList lines = row->Work().Lines();
    EXPECT_FALSE(lines.contains(QStringLiteral(" ! Překryv nebyl vytvořen !")))
        << lines.join(QLatin1Char('\n')).toStdString() << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("OVERLAY")), nullptr);
    EXPECT_EQ(edit->text(), QStringLiteral("Export proveden"));
    // The back-up question named the folders and offered its choices.
    const auto ask = std::find_if(host.calls.begin(), host.calls.end(),
                                  [](const auto &call) { return call.kind == QLatin1String("ask"); });
    // The text of all host calls is put together only when the check fails, because the part after
    // << is evaluated just then. The check is fatal, as ask is dereferenced next.
    ASSERT_NE(ask, host.calls.end()) << [&] {
        std::string all;
        for (const auto &c : host.calls)
            all += (c.kind + QLatin1Char(':') + c.caption + QLatin1Char(':') + c.text + QLatin1Char('\n')).toStdString();
        return all;
    }();
    EXPECT_EQ(ask->caption, QStringLiteral("Dotaz na zálohování"));
    EXPECT_TRUE(ask->text.contains(QStringLiteral("Původní zdroj ponechat v \""))) << ask->text.toStdString();
    // Map and plan of the sample agree: the error table in the source's
    // "chyby" holds no rows.
    EXPECT_TRUE(QFileInfo::exists(TransferErrorTablePath(store))) << TransferErrorTablePath(store).toStdString();
    EXPECT_TRUE(errorRows.isEmpty()) << errorRows.join(QLatin1Char(',')).toStdString() << " "
                                     << errorTexts.join(QLatin1Char(',')).toStdString();

    // pxlib reads every table of the transferred store.
    int tables = 0;
    for (const QFileInfo &db : QDir(store).entryInfoList({QStringLiteral("*.DB")}, QDir::Files)) {
        SCOPED_TRACE(db.fileName().toStdString());
        // The result is not needed: reading the table to its end is the check, and the trace names
        // the table that failed.
        pxTable(store, db.fileName());
        ++tables;
    }
    // Guards the loop above, which would pass without a single table if the folder were empty.
    EXPECT_GT(tables, 5);

    const auto groups = pxTable(store, QStringLiteral("PS.DB"));
    ASSERT_FALSE(groups.rows.empty());
    // Both columns come from the same rows, so one index serves for both.
    const QStringList areas = column(groups, "PSK_P0"), types = column(groups, "LT");
    const QStringList known = vorem::sample::SampleForestTypes();
    for (int i = 0; i < areas.size(); ++i) {
        EXPECT_GT(areas.value(i).toDouble(), 0.0) << i;
        EXPECT_TRUE(known.contains(types.value(i))) << types.value(i).toStdString();
    }
    // The notes (in pieces of 80 characters) tell the parts and, where the
    // forest-type strips cut a stand group, the further forest types.
    const QString notes = column(pxTable(store, QStringLiteral("PS_POZN.DB")), "POZNAMKA").join(QString());
    // The pieces were joined without a separator, because a text cut after 80 characters goes on
    // in the middle of a word in the next record.
    EXPECT_TRUE(notes.contains(QStringLiteral("Další LT"))) << notes.left(400).toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("části"))) << notes.left(400).toStdString();
    // The organisation level chosen in the form ("2 - revír") holds the
    // map's district.
    const auto stands = pxTable(store, QStringLiteral("POROST.DB"));
    for (const QString &level : column(stands, "ORG_UROVEN2"))
        EXPECT_FALSE(level.isEmpty());
}

TEST_F(ForestryOnTheSample, StandGroupsMissingInTheMapAreListedInTheErrorWindow)
{
    // Two stand groups taken out of the loaded map.
    auto *data = pluvo::ElementAs<pluvo::TEntity>(pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_NE(data, nullptr);
    auto *layer = pluvo::ElementAs<pluvo::TEntity>(data->FindElementName(QStringLiteral("SkupinyPlochy")));
    ASSERT_NE(layer, nullptr);
    // Two groups of different compartments outside the middle rows, where
    // a road's row borrows the group's number.
    QStringList removed;
    // Compared with the compartment of each following group, so the two groups cannot come from
    // the same one.
    QString lastCompartment;
    // Loops over a copy of the list, since FreeElement takes groups out of the layer while the
    // loop is running.
    for (pluvo::TElement *e : std::vector<pluvo::TElement *>(layer->Children())) {
        auto *group = pluvo::ElementAs<pluvo::Tgis_PorostniSkupina>(e);
        // Elements that are not stand groups are passed over, as are groups of B and of the
        // compartment just used. After a group of compartment 1, for example, the others of
        // compartment 1 are skipped and the next one comes from another compartment.
        if (!group || group->Get_Dilec()->GetName() == QLatin1String("B") ||
            group->Get_Oddeleni()->GetName() == lastCompartment)
            continue;
        lastCompartment = group->Get_Oddeleni()->GetName();
        // The four names are copied before the group is freed; afterwards they could no longer be
        // read. They are joined in the form the error-window hook uses.
        removed << QStringList{group->Get_Oddeleni()->GetName(), group->Get_Dilec()->GetName(),
                               group->Get_Porost()->GetName(), group->GetName()}
                       .join(QLatin1Char('/'));
        auto *owner = pluvo::ElementAs<pluvo::TEntity>(group->GetOwnerEntity(0));
        ASSERT_NE(owner, nullptr);
        owner->FreeElement(group);
        if (removed.size() == 2)
            break;
    }
    ASSERT_EQ(removed.size(), 2);
    // An area option is enough: it asks for no overlay, and the missing groups are still noticed.
    transfer({O::PLOCHAdoPlocha0PSK});
    // Both lists are sorted, so the test checks which groups are named and not in which order.
    removed.sort();
    errorRows.sort();
    EXPECT_EQ(errorRows, removed) << errorTexts.join(QLatin1Char(',')).toStdString();

    // GDAL's dBASE reader finds the same two rows in the error table.
    QProcess ogr;
    ogr.start(QStringLiteral("ogrinfo"),
              {QStringLiteral("-ro"), QStringLiteral("-al"), TransferErrorTablePath(store)});
    // The tool may be absent on a machine, in which case the test is skipped from here on. The
    // error window has been checked by then.
    if (!ogr.waitForFinished(60000) || ogr.exitStatus() != QProcess::NormalExit || ogr.exitCode() != 0)
        GTEST_SKIP() << "ogrinfo cannot read the error table";
    // Matches the value lines of a record, for example an indented "DILEC (String) = A", and
    // captures the name and the value. The lines describing the table's fields are not indented
    // and use a colon, so they do not match.
    const QRegularExpression field(
        QStringLiteral("^\\s+(ODDELENI|DILEC|POROST|SKUPINA) \\(\\w+[^)]*\\) = ?(.*)$"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList read;
    QStringList parts;
    for (const QString &line : QString::fromUtf8(ogr.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const auto m = field.match(line);
        if (!m.hasMatch())
            continue;
        parts << m.captured(2).trimmed();
        // Four matches make one record. This relies on the file listing the fields in the order
        // ODDELENI, DILEC, POROST, SKUPINA, the same order as in the joined names.
        if (parts.size() == 4) {
            read << parts.join(QLatin1Char('/'));
            parts.clear();
        }
    }
    read.sort();
    EXPECT_EQ(read, removed);
}

// The stands built from the sample's stand-group lines against the plan
// the map-to-plan transfer wrote: each stand's drawn area is the sum of its
// groups' transferred areas (PSK_P0) to 0.01 ha; the plan's stand areas
// given to the stands as official areas are shared out over the groups
// exactly; and the plan-against-map check, areas included, agrees fully.
TEST_F(ForestryOnTheSample, StandsFromGroupLinesAgreeWithTheTransferredPlan)
{
    transfer({O::PLOCHAdoPlocha0PSK, O::PLOCHAdoPlocha0BZL});
    ASSERT_TRUE(errorRows.isEmpty()) << errorRows.join(QLatin1Char(',')).toStdString();
    // Each level's rows by ID, with the ID of the row above (VAZBA).
    struct Level {
        // Both maps are keyed by the row's ID. Following above from a stand leads to its
        // sub-compartment, and from there to its compartment.
        QHash<QString, QString> name, above;
    };
    auto level = [](const bde::paradox::testing::PxTable &t, const char *nameColumn) {
        Level l;
        const QStringList ids = column(t, "ID"), names = column(t, nameColumn), links = column(t, "VAZBA");
        for (int i = 0; i < ids.size(); ++i) {
            l.name.insert(ids.value(i), names.value(i));
            l.above.insert(ids.value(i), links.value(i));
        }
        return l;
    };
    const Level compartments = level(pxTable(store, QStringLiteral("ODDELENI.DB")), "ODD");
    const Level subCompartments = level(pxTable(store, QStringLiteral("DILEC.DB")), "DIL");
    const Level planStands = level(pxTable(store, QStringLiteral("POROST.DB")), "POR");
    // The areas of the stand groups (in a stand of non-forest land alone, of
    // its non-forest row) summed per stand, as transferred (P0) and as the
    // plan gives them.
    QHash<QString, double> transferred, planned, nonForestDrawn, nonForestPlanned;
    // The two tables have the same shape but other column names, so one loop handles both: the
    // second entry is the area written by the transfer, the third the one given by the plan.
    for (const auto &[file, drawn, given] : {std::tuple{"PS.DB", "PSK_P0", "PSK_P"},
                                             std::tuple{"BEZLESI.DB", "BZL_P0", "BZL_P"}}) {
        const auto rows = pxTable(store, QString::fromLatin1(file));
        const QStringList links = column(rows, "VAZBA"), p0 = column(rows, drawn), official = column(rows, given);
        ASSERT_FALSE(p0.isEmpty()) << file;
        const bool groups = QLatin1String(file) == QLatin1String("PS.DB");
        for (int i = 0; i < p0.size(); ++i) {
            // Climbs from the row's VAZBA to the stand, then to the sub-compartment and the
            // compartment. The names found on the way form a key such as 1/A/1, the same form that
            // standKey builds from the map.
            const QString por = links.value(i), dil = planStands.above.value(por),
                          odd = subCompartments.above.value(dil);
            const QString stand = compartments.name.value(odd) + QLatin1Char('/') + subCompartments.name.value(dil) +
                                  QLatin1Char('/') + planStands.name.value(por);
            (groups ? transferred : nonForestDrawn)[stand] += p0.value(i).toDouble();
            (groups ? planned : nonForestPlanned)[stand] += official.value(i).toDouble();
        }
    }
    // Non-forest areas are taken over only for stands without a stand group. In a stand that has
    // both, the non-forest row stays out of the sum, as only the groups' areas are compared there.
    for (auto it = nonForestDrawn.cbegin(); it != nonForestDrawn.cend(); ++it)
        if (!transferred.contains(it.key())) {
            transferred.insert(it.key(), it.value());
            planned.insert(it.key(), nonForestPlanned.value(it.key()));
        }

    auto *data = pluvo::ElementAs<pluvo::TEntity>(pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_NE(data, nullptr);
    auto *model = pluvo::ElementAs<pluvo::Tgis_ForestModel>(data->FindElementName(QStringLiteral("LHC")));
    auto *groupAreas = pluvo::ElementAs<pluvo::TEntity>(data->FindElementName(QStringLiteral("SkupinyPlochy")));
    auto *groupLines = pluvo::ElementAs<pluvo::TEntity>(data->FindElementName(QStringLiteral("SkupinyLinie")));
    ASSERT_TRUE(model && groupAreas && groupLines);
    // The two result collections are named and put into DATA before the build, which fills them.
    auto *stands = new pluvo::TAreaCollection;
    stands->SetName(QStringLiteral("Porosty_PRL"));
    data->AddElement(stands);
    auto *standLines = new pluvo::TPolyLineCollection;
    standLines->SetName(QStringLiteral("Porosty_PRL_Linie"));
    data->AddElement(standLines);
    // Takes the lines of the stand groups as input and builds stands of the class Tgis_Porost with
    // their areas and border lines. The finish prompt is switched off, as no one is there to
    // answer it.
    pluvo::TCreateLHCGeometry build;
    build.SetComment(QStringLiteral("Porosty z hranic skupin"));
    build.SetUnitClassName(QStringLiteral("Tgis_Porost"));
    build.SetWithoutFinishPrompt(true);
    build.SetLIN_DET(groupLines);
    build.SetARE_Unit(stands);
    build.SetLIN_Unit(standLines);
    build.SetForestModel(model);
    build.DoIt();
    // Work left in the message queue is done before the stands are read.
    pluvo::ProcessPendingMessages();

    // Must give the same key as the one put together from the plan tables; otherwise the lookups
    // below find nothing.
    auto standKey = [](pluvo::Tgis_Porost &stand) {
        return stand.Get_Oddeleni()->GetName() + QLatin1Char('/') + stand.Get_Dilec()->GetName() +
               QLatin1Char('/') + stand.GetName();
    };
    int compared = 0;
    for (pluvo::TElement *e : stands->Children()) {
        auto *stand = pluvo::ElementAs<pluvo::Tgis_Porost>(e);
        // Elements that are not stands or have no area geometry are passed over. The count of 108
        // after the loop makes sure that none was lost that way.
        auto *area = stand ? pluvo::ElementAs<pluvo::TAreaElement>(stand->Geometry()) : nullptr;
        if (!area)
            continue;
        const QString key = standKey(*stand);
        EXPECT_TRUE(transferred.contains(key)) << key.toStdString();
        // The map measures in square metres and the plan in hectares: 23456 m² are 2.3456 ha. The
        // extra 1e-9 keeps a difference of exactly 0.01 from failing through floating-point
        // rounding.
        EXPECT_NEAR(area->GetArea() / 10000.0, transferred.value(key), 0.01 + 1e-9) << key.toStdString();
        // Gives the stand its official area from the plan. This must happen before the
        // reconciliation below, which shares that area out over the groups.
        area->SetFixedArea(planned.value(key));
        ++compared;
    }
    EXPECT_EQ(compared, 108);

    // Works on the whole forest model and changes the areas of the stand groups in place; the loop
    // after it reads them back through Vymera.
    pluvo::TVyrovnani_ZAK_DET reconcile;
    reconcile.SetInput(model);
    reconcile.DoIt();
    pluvo::ProcessPendingMessages();
    int reconciled = 0;
    for (pluvo::TElement *e : stands->Children()) {
        auto *stand = pluvo::ElementAs<pluvo::Tgis_Porost>(e);
        auto *area = stand ? pluvo::ElementAs<pluvo::TAreaElement>(stand->Geometry()) : nullptr;
        if (!area || !stand->Items())
            continue;
        // Adds up the groups' official areas. The sum may differ from the stand's area by no more
        // than 0.005 ha, half of the last digit of a value with two decimals.
        double sum = 0;
        for (pluvo::TElement *g : stand->Items()->Children())
            if (auto *group = pluvo::ElementAs<pluvo::Tgis_PorostniSkupina>(g))
                sum += group->Vymera();
        EXPECT_NEAR(sum, planned.value(standKey(*stand)), 0.005) << standKey(*stand).toStdString();
        ++reconciled;
    }
    EXPECT_EQ(reconciled, 108);

    // Compares the plan in the store with the stand groups of the map in both directions.
    // Set_Plocha brings the areas into the comparison, and 0.01 is the difference it lets pass.
    pluvo::TCHeck_QOB_KYR check;
    check.SetNoProgress(true);
    check.SetForestModel(model);
    check.SetDETLayer(groupAreas);
    check.SetQOBDirectory(store);
    check.Set_Plocha(true);
    check.Set_Tolerance(0.01);
    check.DoIt();
    pluvo::ProcessPendingMessages();
    // Fatal, because the lists are dereferenced below and exist only after a check that got
    // through.
    ASSERT_NE(check.MissingOnMap(), nullptr) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pluvo::test::namesOf(*check.MissingOnMap()), QStringList());
    EXPECT_EQ(pluvo::test::namesOf(*check.MissingInPlan()), QStringList());
    EXPECT_EQ(pluvo::test::namesOf(*check.Mismatches()), QStringList());
    EXPECT_EQ(check.Consistency(), 100);
}

// Stand group 1A1 1 taken out of the map is named in the transfer's error
// list; filed again through the area dialog (designation typed, OK), a
// script finds it with its area and the transfer lists nothing.
TEST_F(ForestryOnTheSample, AStandGroupFiledAgainThroughTheAreaDialogLeavesTheErrorList)
{
    auto *data = pluvo::ElementAs<pluvo::TEntity>(pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_NE(data, nullptr);
    auto *model = pluvo::ElementAs<pluvo::Tgis_ForestModel>(data->FindElementName(QStringLiteral("LHC")));
    auto *layer = pluvo::ElementAs<pluvo::TRectEntity>(data->FindElementName(QStringLiteral("SkupinyPlochy")));
    ASSERT_TRUE(model && layer);
    pluvo::Tgis_PorostniSkupina *removed = nullptr;
    // A group is called "1" in many stands, so the whole path is compared: group 1, stand 1,
    // sub-compartment A, compartment 1. The parents are tested for null before their names are
    // read.
    for (pluvo::TElement *e : layer->Children())
        if (auto *g = pluvo::ElementAs<pluvo::Tgis_PorostniSkupina>(e);
            g && g->GetName() == QLatin1String("1") && g->Get_Porost() && g->Get_Porost()->GetName() == QLatin1String("1") &&
            g->Get_Dilec() && g->Get_Dilec()->GetName() == QLatin1String("A") && g->Get_Oddeleni() &&
            g->Get_Oddeleni()->GetName() == QLatin1String("1"))
            removed = g;
    ASSERT_NE(removed, nullptr);
    auto *bordered = pluvo::ElementAs<pluvo::TPolyLineAreaElement>(removed->Geometry());
    ASSERT_NE(bordered, nullptr);
    // Makes a separate area from the group's border before the group is deleted. It serves as the
    // input of the dialog later, and its size in hectares is kept for the comparison with the
    // script's result.
    pluvo::TAreaElement *ring = bordered->CreateAreaElementNoHole();
    const double drawn = ring->GetArea() / 10000.0;
    // Copied now because they can no longer be read from the group once it is deleted; the dialog
    // needs them to file the area in the same place.
    const QString lhc = removed->Get_LHC()->GetName(), ls = removed->Get_LS()->GetName();
    pluvo::Tgis_Porost *stand = removed->Get_Porost();
    // The group has two owners, the layer and the list of its stand. It is taken out of both
    // before it is deleted, so that neither keeps a pointer to it.
    layer->RemoveElement(removed);
    stand->Items()->RemoveElement(removed);
    delete removed;

    transfer({O::PLOCHAdoPlocha0PSK});
    EXPECT_EQ(errorRows, QStringList{QStringLiteral("1/A/1/1")}) << errorTexts.join(QLatin1Char(',')).toStdString();

    auto *dialog = new pluvo::TLHCPDialog;
    dialog->SetDET(true);
    pluvo::World()->ObjectModel()->AddElement(dialog);
    // Plays the person at the dialog: fills in the fields and presses the button that stores. A
    // form of another kind is cancelled. The answerer refers to local variables, so it is taken
    // back right after DoIt.
    pluvo::TPLUVOForm::SetModalAnswerer([&](pluvo::TPLUVOForm &f) {
        auto *form = dynamic_cast<pluvo::TLHCPDIalog_Form *>(&f);
        if (!form)
            return int(pluvo::lhcCancel);
        for (const auto &[name, value] : std::initializer_list<std::pair<const char *, QString>>{
                 {"ed_LHC", lhc}, {"ed_LS", ls}, {"ed_Oddeleni", QStringLiteral("1")},
                 {"ed_Dilec", QStringLiteral("A")}, {"ed_Porost", QStringLiteral("1")},
                 {"ed_Skupina", QStringLiteral("1")}})
            form->SetText(QString::fromLatin1(name), value);
        return int(pluvo::lhcStore);
    });
    // The area has to be handed over before DoIt, which opens the form and files the group.
    dialog->SetInput(ring);
    dialog->DoIt();
    pluvo::TPLUVOForm::SetModalAnswerer({});
    auto *filed = pluvo::ElementAs<pluvo::Tgis_PorostniSkupina>(dialog->Output());
    ASSERT_NE(filed, nullptr) << host.messages().join(QLatin1Char('\n')).toStdString();
    // Compares pointers: the new group must hold this very area and not a copy of it.
    ASSERT_EQ(filed->Geometry(), ring) << "the group holds the area";
    // The group is added to the layer only if it is not there yet, so it cannot be listed twice.
    if (!filed->IsMyOwner(layer))
        layer->AddAndUpdateRect(filed);
    pluvo::ProcessPendingMessages();

    // A script finds the group in the map's model with its area.
    const QString listing = work.filePath(QStringLiteral("skupina.txt"));
    const QString script = work.filePath(QStringLiteral("Skupina.qex"));
    {
        // The inner block closes the file before the script runs, so that the interpreter finds it
        // complete.
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Text));
        // Sets the designation level by level from the top down and then asks the model for the
        // current group. The three placeholders are filled in one call, so a percent sign inside a
        // value is not taken for another placeholder.
        f.write(QStringLiteral("data:TEntity = WORLD.ObjectModel.DATA\n"
                               "les:Tgis_ForestModel = data.LHC\n"
                               "les.LHC_Cislo = '%1'\nles.LS_Cislo = '%2'\nles.Oddeleni_Cislo = '1'\n"
                               "les.Dilec_Name = 'A'\nles.Porost_Name = '1'\nles.Skupina_Name = '1'\n"
                               "vypis:TStringListElement = CREATE(TStringListElement, vypis)\n"
                               "vypis.Simple = 'TRUE'\n"
                               "plocha:STRING = les.ActualSkupina.Plocha\n"
                               "vypis.NextName = {'1A1 1: ' + plocha}\n"
                               "vypis.SaveToFile = '%3'\n")
                    .arg(lhc, ls, listing)
                    .toUtf8());
    }
    tool->SetExecuteScript(script);
    pluvo::ProcessPendingMessages();
    QFile read(listing);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly | QIODevice::Text)) << host.messages().join(QLatin1Char('\n')).toStdString();
    const QString line = QString::fromUtf8(read.readAll()).trimmed();
    ASSERT_TRUE(line.startsWith(QStringLiteral("1A1 1: "))) << line.toStdString();
    // The prefix "1A1 1: " is 7 characters long, so the area starts at position 7. The tolerance
    // of 1e-4 ha is one square metre.
    EXPECT_NEAR(line.mid(7).toDouble(), drawn, 1e-4) << line.toStdString();

    // The hook appends to both lists, so the entry of the first transfer must go before the second
    // one is judged.
    errorRows.clear();
    errorTexts.clear();
    transfer({O::PLOCHAdoPlocha0PSK});
    EXPECT_TRUE(errorRows.isEmpty()) << errorRows.join(QLatin1Char(',')).toStdString();
}

TEST_F(ForestryOnTheSample, ListingsOfTheSampleOverlaysShowEveryCoveredPiece)
{
    struct Case {
        const char *button;
        const char *closing; // the listing's last line
        const char *linePart; // in every line between the first and the closing one
        // Lower limit for the position of the closing line. With 100, at least that many piece
        // lines must stand between the first and the closing one.
        int minLines;
    };
    const Case cases[] = {
        {"Zkouška překryvu od Mivoa", " prekryv ochr hotov ", " org1=1 org2=1", 100},
        {"Načte z kyru do qobu ochranu přírody", " prekryv ochr hotov ", " hodnota: CZ0530001\"\"", 5},
        {"Překryv s LT a vypis můj", " prekryv hotov ", " LT: ", 100},
        {"Překryv s PAR", " prekryv hotov ", " OLH_ID: \"OLH0", 100},
    };
    forms.protection = 0; // the sites of European importance
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        row->Button(QString::fromUtf8(c.button))->click();
        const QStringList lines = row->Work().Lines();
        // A missing closing line gives -1, which fails the check below just as a listing that is
        // too short does.
        const int closing = int(lines.indexOf(QString::fromUtf8(c.closing)));
        ASSERT_GT(closing, c.minLines) << lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(lines.first(), QStringLiteral(" - Tvorba překryvu "));
        // Starts after the heading and stops before the closing line, so lines written after the
        // listing are not examined.
        for (int i = 1; i < closing; ++i)
            EXPECT_TRUE(lines.at(i).contains(QString::fromUtf8(c.linePart))) << lines.at(i).toStdString();
    }
    // A new forest-type listing replaces the overlay before (not the last
    // element of the object model, the parcel overlay follows) by an
    // equal one.
    row->Button(QStringLiteral("Překryv s LT a vypis můj"))->click();
    const QStringList first = row->Work().Lines();
    row->Button(QStringLiteral("Překryv s LT a vypis můj"))->click();
    EXPECT_EQ(row->Work().Lines(), first);
    int overlays = 0;
    // The comparison counts as 1 or 0, so the sum is the number of elements called OVERLAY. More
    // than one would mean that a listing left its predecessor behind.
    for (pluvo::TElement *e : pluvo::World()->ObjectModel()->Children())
        overlays += e->GetName() == QLatin1String("OVERLAY");
    EXPECT_EQ(overlays, 1);
    // The listings leave their overlays for the transfer; the finish
    // scripts free them.
    ASSERT_NE(pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("OVERLAY")), nullptr);
    ASSERT_NE(pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("OverlayPAR")), nullptr);
    // The two clean-up methods are called directly, as no transfer follows here that would run
    // them.
    row->Work().UklidPrekryvDet_TYPOvelay();
    row->Work().UklidPrekryvDet_PAROvelayPAR();
    EXPECT_EQ(pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("OVERLAY")), nullptr);
    EXPECT_EQ(pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("OverlayPAR")), nullptr);
}

// The area-by-parcel report on the sample: the plan store read
// compartment by compartment, every element matched with its map stand
// group and the parcels under it, one workbook per district.
TEST_F(ForestryOnTheSample, AreaByParcelReportListsTheParcelsOfEveryStandGroup)
{
    pluvo::RegisterPlochovkaParcelyClasses();
    // The report asks for the plan store alone; the workbooks go into a folder below it.
    host.chosenFiles = {store};
    row->Button(QStringLiteral("Sestavy"))->click();
    EXPECT_EQ(scripts, (QStringList{overlay_scripts::kParcelStart, overlay_scripts::kParcelFinish}));
    const QStringList lines = row->Work().Lines();
    EXPECT_EQ(edit->text(), QStringLiteral("provedVypoctyVorem hotovo"))
        << lines.join(QLatin1Char('\n')).toStdString() << host.messages().join(QLatin1Char('\n')).toStdString();

    // The buttons keep the forest unit after the run, so the rows behind the workbooks can be
    // examined without running the report again.
    pluvo::TLesniCelek *unit = row->Unit();
    ASSERT_NE(unit, nullptr);
    auto *set = pluvo::ElementAs<pluvo::TPlochovkaParcelyVOREMmn>(
        unit->FindElementName(QStringLiteral("PlochovkaParcelyVOREMmn")));
    ASSERT_NE(set, nullptr);
    // Map and plan of the sample agree: no element lacks its counterpart.
    EXPECT_TRUE(set->Poznamky().isEmpty()) << set->Poznamky().join(QLatin1Char('\n')).toStdString();

    // Per element: its first row carries its plan area, and its parcel
    // shares add up to its map stand group's area.
    struct Element {
        // The plan area and the parcel shares are summed per key. The field elements counts how
        // many plan elements share the key, rows how many report rows they take up.
        double plan = 0, parcels = 0;
        int rows = 0, elements = 0;
        QString odd, dil, por, psk;
    };
    std::map<QString, Element> elements;
    QString previousKey;
    for (pluvo::TElement *e : set->Children()) {
        auto *r = pluvo::ElementAs<pluvo::TPlochovkaParcelyVOREM>(e);
        ASSERT_NE(r, nullptr);
        // Sorted by the key.
        EXPECT_LE(previousKey, r->OrgUrKatast());
        // Starts out empty, so the first row passes, and from then on each key is compared with
        // the one before.
        previousKey = r->OrgUrKatast();
        // A stand may hold a stand group and, say, a road of the same
        // number: both meet the one map stand group of that name and list
        // its parcels. Only an element's first row carries its area.
        const QString key = QStringList{QString::number(r->NOdd), r->NDil, r->NPor, r->NPSKBzlJpOst}.join(QLatin1Char('/'));
        Element &el = elements[key];
        el.odd = QString::number(r->NOdd);
        el.dil = r->NDil;
        el.por = r->NPor;
        el.psk = r->NPSKBzlJpOst;
        // An element's area stands in one of several columns according to the kind of land. Adding
        // them up gives the area without asking for the kind.
        const double area = r->NporPuda + r->NBzlPuda + r->NJinpPuda + r->NOstPuda;
        el.plan += area;
        // Only the first row of an element has an area, so this counts elements and not rows.
        el.elements += area != 0;
        el.parcels += r->Nvymera_PK_KN;
        ++el.rows;
        if (!r->Nparcela.isEmpty()) {
            // Shares too small to count must have been left out, so a row with a parcel number may
            // not hold one.
            EXPECT_FALSE(pluvo::JePlochaParcelyMala(r->Nvymera_PK_KN)) << key.toStdString();
        }
    }
    ASSERT_GT(elements.size(), 100u);
    const pluvo::ForestModelLookup map;
    int severalParcels = 0;
    for (const auto &[key, el] : elements) {
        SCOPED_TRACE(key.toStdString());
        QString why;
        pluvo::Tgis_PorostniSkupina *group = map.FindSkupina(el.odd, why, el.psk, el.por, el.dil);
        ASSERT_NE(group, nullptr) << why.toStdString();
        EXPECT_GT(el.plan, 0.0);
        ASSERT_GT(el.elements, 0);
        // Elements that share a key each list the parcels of the same map group. A group of 2.4 ha
        // met by a stand group and a road adds up to 4.8, and divided by 2 elements it is 2.4
        // again. The absolute value is taken because a drawn area may carry a sign.
        EXPECT_NEAR(el.parcels / el.elements, std::abs(group->GetPlocha()), 0.001);
        // More rows than elements means that at least one element lies on several parcels; without
        // such a case the sums above would prove little.
        severalParcels += el.rows > el.elements;
    }
    EXPECT_GT(severalParcels, 0);

    // One workbook per district beside the scratch copy, read back by
    // openpyxl: the rows of the set, a sum row after each cadastral area.
    QStringList books = QDir(QDir(store).filePath(QStringLiteral("vypocty")))
                            .entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    // The scratch copy must be there, and it is taken out of the list because it is not the
    // workbook of a district.
    ASSERT_TRUE(books.removeOne(QStringLiteral("zzz.xlsx"))) << books.join(QLatin1Char(',')).toStdString();
    ASSERT_FALSE(books.isEmpty());
    int dataRows = 0;
    double written = 0;
    for (const QString &book : books) {
        SCOPED_TRACE(book.toStdString());
        const QString path = QDir(store).filePath(QStringLiteral("vypocty/") + book);
        EXPECT_TRUE(lines.contains(QStringLiteral("Sešit uložen: ") + path)) << lines.join(QLatin1Char('\n')).toStdString();
        VOREM_READ_BACK(json, path);
        const QJsonObject cells =
            json[QStringLiteral("sheets")][QStringLiteral("List1")][QStringLiteral("cells")].toObject();
        double areaSum = 0;
        // Data start in row 6. The loop has no upper limit and ends at the first empty cell in
        // column A.
        for (int r = 6;; ++r) {
            const QString a = cells[QStringLiteral("A%1").arg(r)].toVariant().toString();
            if (a.isEmpty())
                break;
            const double share = cells[QStringLiteral("F%1").arg(r)].toDouble();
            // A row beginning with "Katastr:" closes a cadastral area. Its column F must equal the
            // shares added up since the last such row, after which the sum starts again from 0.
            if (a.startsWith(QStringLiteral("Katastr:"))) {
                EXPECT_NEAR(share, areaSum, 1e-9) << r;
                areaSum = 0;
                continue;
            }
            ++dataRows;
            areaSum += share;
            written += share;
        }
        // A remainder would mean that rows follow the last sum row without being totalled.
        EXPECT_NEAR(areaSum, 0.0, 1e-12) << "the last area has its sum row";
    }
    // Counted over all workbooks together: each row of the set must be written once, and the
    // shares must add up to the total of the set.
    EXPECT_EQ(dataRows, set->GetPocetPrvku());
    EXPECT_NEAR(written, set->Suma(QStringLiteral("Nvymera_PK_KN")), 1e-6);
}

TEST_F(ForestryOnTheSample, AreaByParcelReportLeftWithoutASourceWritesNothing)
{
    // An empty list leaves the question for the source without a choice.
    host.chosenFiles = {};
    row->Button(QStringLiteral("Sestavy"))->click();
    // Not even the folder for the workbooks may be created.
    EXPECT_FALSE(QFileInfo::exists(QDir(store).filePath(QStringLiteral("vypocty"))));
    EXPECT_TRUE(host.messages().contains(
        QStringLiteral("Nebyl vybrán adresář dat; sestava ploch dle parcel nebude vytvořena.")))
        << host.messages().join(QLatin1Char('\n')).toStdString();
}

// The owners list on the sample: the owners model file, the dBASE table
// and the workbook in the chosen folder, each read back.
TEST_F(ForestryOnTheSample, OwnersListWritesTheOwnersFileTableAndWorkbook)
{
    const QString out = work.filePath(QStringLiteral("vystup"));
    QDir().mkpath(out);
    // The first choice is the plan store, the second the folder for the results. Swapping them
    // would look for the plan in an empty folder.
    host.chosenFiles = {store, out};
    row->Button(QStringLiteral("Vytvor majit. v Dunovaru doplň LV, PARCIS,PARPOD,PARDIL  a vypis do sestavy"))->click();
    const QStringList lines = row->Work().Lines();
    const QString all = lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + host.messages().join(QLatin1Char('\n'));
    const QString zuk = QDir(out).filePath(QStringLiteral("majetky.zuk"));
    EXPECT_TRUE(lines.contains(QStringLiteral("provedVypoctyVrudelMajit hotovo - majety uloženy ") + zuk +
                               QLatin1Char('"')))
        << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("sestava v excelu uložena \"") + out + QLatin1Char('"')))
        << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral(" dokonceno ")));

    // The owners file loads again with the parcels and title deeds.
    std::unique_ptr<pluvo::TLesniMnozina> loaded(pluvo::TLesniMnozina::OtevriLesniMnozinuZeSouboru(zuk));
    // The cast only looks at the loaded set; loaded stays the owner and must outlive owners.
    auto *owners = dynamic_cast<pluvo::TmajetkyMN *>(loaded.get());
    ASSERT_NE(owners, nullptr) << all.toStdString();
    ASSERT_GT(owners->GetPocetPrvku(), 0);
    int withParcels = 0;
    QStringList codes, parcelLists;
    for (pluvo::TElement *e : owners->Children()) {
        auto *m = pluvo::ElementAs<pluvo::Tmajetky>(e);
        ASSERT_NE(m, nullptr);
        // Codes and parcel lists are collected in the order of the set. The table and the workbook
        // are later compared with them position by position.
        codes << m->MAJ_KOD_C();
        const QString parcels = m->TextValue(pluvo::Tmajetky::PARCIS_C);
        parcelLists << parcels;
        EXPECT_TRUE(m->TextValue(pluvo::Tmajetky::PARPOD_C).isEmpty());
        if (parcels.isEmpty())
            continue;
        ++withParcels;
        const QStringList items = parcels.split(QStringLiteral(", "));
        // The set drops duplicates, so equal sizes mean that no parcel is named twice for one
        // owner.
        EXPECT_EQ(QSet<QString>(items.begin(), items.end()).size(), items.size()) << parcels.toStdString();
        for (const QString &item : items)
            EXPECT_FALSE(item.endsWith(QStringLiteral("/0"))) << parcels.toStdString();
        EXPECT_FALSE(m->TextValue(pluvo::Tmajetky::LV_C).isEmpty());
        EXPECT_NE(m->TextValue(pluvo::Tmajetky::KU_KOD_C), QString());
    }
    EXPECT_GT(withParcels, 0);

    // Our table layer reads the table: one record per owner in set order.
    const QString dbf = QDir(out).filePath(QStringLiteral("Majitele.DBF"));
    {
        // Has its own block so that the table is closed again before the outside reader opens the
        // file.
        bde::Table table;
        table.setTableName(dbf);
        table.open();
        EXPECT_EQ(table.fieldCount(), 46);
        QStringList tableCodes, tableParcels;
        for (table.first(); !table.eof(); table.next()) {
            tableCodes << table.fieldByName(QStringLiteral("MAJ_KOD")).asString().trimmed();
            tableParcels << table.fieldByName(QStringLiteral("PARCIS")).asString().trimmed();
        }
        EXPECT_EQ(tableCodes, codes);
        QStringList cut;
        // The PARCIS field of the table holds 50 characters. The owners file has the full list, so
        // it is cut here to the same length before the comparison.
        for (const QString &p : parcelLists)
            cut << p.left(50);
        EXPECT_EQ(tableParcels, cut);
    }
    // GDAL's dBASE reader sees the fields with their widths; the fields
    // given no width are as wide as their longest value.
    QProcess ogr;
    // The summary option prints the field definitions and the number of records without the
    // records themselves.
    ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-so"), dbf});
    // GTEST_SKIP leaves the test body, so the checks below, the workbook's included, run only
    // where ogrinfo works.
    if (!ogr.waitForFinished(60000) || ogr.exitCode() != 0)
        GTEST_SKIP() << "ogrinfo cannot read the table";
    const QString info = QString::fromUtf8(ogr.readAllStandardOutput());
    for (const char *field : {"MAJ_DRUH: String (2.0)", "MAJ_KOD: String (10.0)", "KU_KOD: String (254.0)",
                              "LV: String (50.0)", "DATVYDANI: String (1.0)", "POROSTY: String (254.0)"})
        EXPECT_TRUE(info.contains(QString::fromLatin1(field))) << field << "\n" << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Feature Count: ") + QString::number(codes.size()))) << info.toStdString();

    // The workbook: one owner per row from row 2.
    VOREM_READ_BACK(json, QDir(out).filePath(QStringLiteral("Majitele.xlsx")));
    const QJsonObject cells = json[QStringLiteral("sheets")][QStringLiteral("List1")][QStringLiteral("cells")].toObject();
    // Owner i stands in row i + 2, the first one in row 2. Column F has the parcel list in full,
    // unlike the table. With 5 owners the rows end at 6, and A7 must be absent.
    for (int i = 0; i < codes.size(); ++i) {
        EXPECT_EQ(cells[QStringLiteral("A%1").arg(i + 2)].toVariant().toString(), codes[i]) << i;
        EXPECT_EQ(cells[QStringLiteral("F%1").arg(i + 2)].toVariant().toString(), parcelLists[i]) << i;
    }
    EXPECT_FALSE(cells.contains(QStringLiteral("A%1").arg(codes.size() + 2)));
}

// The filling of an owners file: the same file emptied of title deeds and
// parcels, one owner's list "0", gets them back from the map.
TEST_F(ForestryOnTheSample, FillingAnOwnersFileAddsTheTitleDeedsAndParcels)
{
    const QString out = work.filePath(QStringLiteral("vystup"));
    QDir().mkpath(out);
    host.chosenFiles = {store, out};
    // The owners list is made first, because the second report needs an owners file to fill.
    row->Button(QStringLiteral("Vytvor majit. v Dunovaru doplň LV, PARCIS,PARPOD,PARDIL  a vypis do sestavy"))->click();
    const QString zuk = QDir(out).filePath(QStringLiteral("majetky.zuk"));
    // Keeps what the first report wrote, so that the second one can be compared with it after the
    // file has been emptied.
    std::map<QString, std::pair<QString, QString>> filled; // code: title deeds, parcels
    QString zeroOwner;
    {
        // The block frees the loaded set before the report opens the same file.
        std::unique_ptr<pluvo::TLesniMnozina> loaded(pluvo::TLesniMnozina::OtevriLesniMnozinuZeSouboru(zuk));
        auto *owners = dynamic_cast<pluvo::TmajetkyMN *>(loaded.get());
        ASSERT_NE(owners, nullptr) << host.messages().join(QLatin1Char('\n')).toStdString();
        for (pluvo::TElement *e : owners->Children()) {
            auto *m = pluvo::ElementAs<pluvo::Tmajetky>(e);
            // Remembered before the three texts are overwritten below.
            filled[m->MAJ_KOD_C()] = {m->TextValue(pluvo::Tmajetky::LV_C), m->TextValue(pluvo::Tmajetky::PARCIS_C)};
            // True for the first owner that had title deeds. It gets "0" instead of an empty list,
            // to show that the filling replaces a "0" as well.
            const bool first = zeroOwner.isEmpty() && !m->TextValue(pluvo::Tmajetky::LV_C).isEmpty();
            if (first)
                zeroOwner = m->MAJ_KOD_C();
            m->SetTextValue(pluvo::Tmajetky::LV_C, first ? QStringLiteral("0") : QString());
            m->SetTextValue(pluvo::Tmajetky::PARCIS_C, QString());
            // A marker that must be gone after the filling wherever parcels were found.
            m->SetTextValue(pluvo::Tmajetky::PARPOD_C, QStringLiteral("x"));
        }
        owners->OdhlasSeZeZapisu();
        pluvo::SaveModelFile(owners, zuk);
    }
    ASSERT_FALSE(zeroOwner.isEmpty());

    // The second choice is now the owners file itself, not a folder.
    host.chosenFiles = {store, zuk};
    row->Button(QStringLiteral("LV, PARCIS,PARPOD,PARDIL do majit. v Dunovaru"))->click();
    const QStringList lines = row->Work().Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("provedVypoctyVrudelMajit hotovo - majety uloženy ") + zuk +
                               QLatin1Char('"')))
        << lines.join(QLatin1Char('\n')).toStdString() << host.messages().join(QLatin1Char('\n')).toStdString();
    std::unique_ptr<pluvo::TLesniMnozina> loaded(pluvo::TLesniMnozina::OtevriLesniMnozinuZeSouboru(zuk));
    auto *owners = dynamic_cast<pluvo::TmajetkyMN *>(loaded.get());
    ASSERT_NE(owners, nullptr);
    ASSERT_EQ(owners->GetPocetPrvku(), int(filled.size()));
    for (pluvo::TElement *e : owners->Children()) {
        auto *m = pluvo::ElementAs<pluvo::Tmajetky>(e);
        SCOPED_TRACE(m->MAJ_KOD_C().toStdString());
        // at() throws for a code that was not in the file before, so an owner invented by the
        // filling cannot pass.
        const auto &[deeds, parcels] = filled.at(m->MAJ_KOD_C());
        // An owner with parcels loses its "0" list and its PARPOD.
        EXPECT_EQ(m->TextValue(pluvo::Tmajetky::LV_C), deeds.isEmpty() && m->MAJ_KOD_C() == zeroOwner ? QStringLiteral("0") : deeds);
        EXPECT_EQ(m->TextValue(pluvo::Tmajetky::PARCIS_C), parcels);
        if (!parcels.isEmpty()) {
            EXPECT_TRUE(m->TextValue(pluvo::Tmajetky::PARPOD_C).isEmpty());
        }
    }
    // Sorted by name.
    QStringList names;
    for (pluvo::TElement *e : owners->Children())
        names << pluvo::ElementAs<pluvo::Tmajetky>(e)->FMAJ_NAZ_C;
    // The expected order is that of a plain QString comparison, which goes by character codes and
    // not by the rules of the Czech alphabet.
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
}

TEST_F(ForestryOnTheSample, OwnersReportsLeftWithoutAChoiceWriteNothing)
{
    const QString out = work.filePath(QStringLiteral("vystup"));
    QDir().mkpath(out);
    // Only the first chooser gets an answer. The second one, for the result folder, is left
    // without a choice, and the same is done below for the owners file.
    host.chosenFiles = {store};
    row->Button(QStringLiteral("Vytvor majit. v Dunovaru doplň LV, PARCIS,PARPOD,PARDIL  a vypis do sestavy"))->click();
    host.chosenFiles = {store};
    row->Button(QStringLiteral("LV, PARCIS,PARPOD,PARDIL do majit. v Dunovaru"))->click();
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
    const QStringList messages = host.messages();
    EXPECT_TRUE(messages.contains(QStringLiteral("Nebyl vybrán adresář pro výsledky; nic nebylo uloženo.")))
        << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("Nebyl vybrán soubor majetků; nic nebylo doplněno.")))
        << messages.join(QLatin1Char('\n')).toStdString();
}

// The separates on the sample: one workbook per owner of the asked range,
// its parcels with their summed areas and its stands, the list moved up
// to row 19; a range reaching past the last owner is cut there.
TEST_F(ForestryOnTheSample, SeparatesWriteOneWorkbookPerOwnerOfTheRange)
{
    const QString out = work.filePath(QStringLiteral("separaty"));
    QDir().mkpath(out);
    // The hook below refers to this variable, so a later step can change the typed numbers without
    // installing a new hook.
    std::vector<std::pair<QString, QString>> ranges = {{QStringLiteral("0"), QStringLiteral("1000")}};
    pluvo::SetShowFdotazNaDveCisla([&](pluvo::TFdotazNaDveCisla &form) {
        // Checked each time the question is asked, so both runs have to use these labels.
        EXPECT_EQ(form.Label1, QStringLiteral("Zadej pořadí majitale od kterého chceš tisknout:"));
        EXPECT_EQ(form.Label2, QStringLiteral("Zadej počet majitelů (řádků):"));
        form.Edit1 = ranges.front().first;
        form.Edit2 = ranges.front().second;
        form.ok = true;
    });
    host.chosenFiles = {store, out};
    row->Button(QStringLiteral("Separáty dle parcel pro Zidir"))->click();
    const QStringList lines = row->Work().Lines();
    const QString all = lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + host.messages().join(QLatin1Char('\n'));
    // The owners are taken from the unit the run has just built, so the workbooks are compared
    // with the data they were made from.
    pluvo::TmajetkyMN *owners = row->Unit()->CiselPluvo()->majetkyMN();
    ASSERT_NE(owners, nullptr) << all.toStdString();
    const int count = owners->GetPocetPrvku();
    ASSERT_GT(count, 0);
    QStringList books = QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
    // 1000 owners were asked for from the start, but there are as many workbooks as owners.
    EXPECT_EQ(books.size(), count) << all.toStdString();

    int withParcels = 0;
    for (pluvo::TElement *e : owners->Children()) {
        auto *m = pluvo::ElementAs<pluvo::Tmajetky>(e);
        SCOPED_TRACE(m->MAJ_KOD_C().toStdString());
        const QString book = QDir(out).filePath(m->MAJ_KOD_C().trimmed() + QStringLiteral(".xlsx"));
        ASSERT_TRUE(QFileInfo::exists(book));
        std::vector<pluvo::TElement *> parcels(m->ParcelyMN()->Children());
        const int stands = m->MajPoPorostechMN()->GetPocetPrvku();
        // Parcels and stands stand side by side from row 19 on, and the longer list decides where
        // the total goes. With 3 parcels and 5 stands n is 5: the rows are 19 to 23, the total is
        // in 24 and the note in 25.
        const int n = std::max(int(parcels.size()), stands);
        // For each owner the workbook must exist, but only the first three with parcels are read
        // back cell by cell.
        if (parcels.empty() || withParcels > 2)
            continue;
        ++withParcels;
        VOREM_READ_BACK(json, book);
        const QJsonObject cells =
            json[QStringLiteral("sheets")][QStringLiteral("List1")][QStringLiteral("cells")].toObject();
        EXPECT_EQ(cells[QStringLiteral("D7")].toVariant().toString(), m->MAJ_KOD_C());
        double sum = 0;
        for (int j = 0; j < int(parcels.size()); ++j) {
            auto *p = pluvo::ElementAs<pluvo::TParcely>(parcels[size_t(j)]);
            EXPECT_EQ(cells[QStringLiteral("B%1").arg(19 + j)].toVariant().toString(), p->FParCis) << j;
            EXPECT_NEAR(cells[QStringLiteral("F%1").arg(19 + j)].toDouble(), p->FPlocha, 1e-9) << j;
            sum += p->FPlocha;
        }
        for (int j = 0; j < stands; ++j)
            EXPECT_FALSE(cells[QStringLiteral("I%1").arg(19 + j)].toVariant().toString().isEmpty()) << j;
        EXPECT_NEAR(cells[QStringLiteral("F%1").arg(19 + n)].toDouble(), sum, 1e-9);
        EXPECT_EQ(cells[QStringLiteral("B%1").arg(19 + n)].toString(), QStringLiteral("Celkem"));
        // The note appears only for more than 3.0 ha in total. At 3.0 or less the cell is absent
        // and reads as an empty text.
        EXPECT_EQ(cells[QStringLiteral("B%1").arg(20 + n)].toString(),
                  sum > 3.0 ? QStringLiteral("Podíl melioračních a zpevňujících dřevin je závazný.") : QString());
    }
    EXPECT_GT(withParcels, 0);

    // A range starting beyond the last owner writes nothing.
    QDir(out).removeRecursively();
    // The folder is created anew, because it has to exist when it is chosen.
    QDir().mkpath(out);
    // Positions are counted from 0, so the last owner is at count - 1 and a start at count is the
    // first one beyond the end. With 12 owners that is 12.
    ranges = {{QString::number(count), QStringLiteral("3")}};
    host.chosenFiles = {store, out};
    row->Button(QStringLiteral("Separáty dle parcel pro Zidir"))->click();
    EXPECT_TRUE(QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files).isEmpty());
    // The hook refers to local variables and must not outlive the test.
    pluvo::SetShowFdotazNaDveCisla({});
}

// The two-number question's window: labels and fields as the report sets
// them, OK keeps the typed numbers, Storno answers no.
TEST(ForestryTwoNumbers, TheWindowReturnsTheTypedNumbersOnOk)
{
    // Called for its effect and not for its result: it installs the program's own window for the
    // two-number question, which ShowDotazNaDveCisla opens below.
    ProgramForestryTransfer();
    for (const bool confirm : {true, false}) {
        pluvo::TFdotazNaDveCisla form;
        form.Label1 = QStringLiteral("Zadej pořadí majitale od kterého chceš tisknout:");
        form.Label2 = QStringLiteral("Zadej počet majitelů (řádků):");
        QStringList labels;
        // The timer is set before the window opens and fires in the window's own event loop. The
        // call that opens it does not return until it is closed, so the clicks cannot be placed
        // after it.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (QLabel *label : dialog->findChildren<QLabel *>())
                labels << label->text();
            dialog->findChild<QLineEdit *>(QStringLiteral("Edit1"))->setText(QStringLiteral("3"));
            dialog->findChild<QLineEdit *>(QStringLiteral("Edit2"))->setText(QStringLiteral("12"));
            // The button is found by its caption, so the same code presses OK in the first round
            // and Storno in the second.
            for (QPushButton *button : dialog->findChildren<QPushButton *>())
                if (button->text() == (confirm ? QStringLiteral("OK") : QStringLiteral("Storno")))
                    button->click();
        });
        pluvo::ShowDotazNaDveCisla(form);
        EXPECT_EQ(labels, (QStringList{form.Label1, form.Label2}));
        // The answer is in ok alone. The typed numbers come back after Storno too, so a caller has
        // to look at ok before using them.
        EXPECT_EQ(form.ok, confirm);
        EXPECT_EQ(form.Edit1, QStringLiteral("3"));
        EXPECT_EQ(form.Edit2, QStringLiteral("12"));
    }
    pluvo::SetShowFdotazNaDveCisla({});
}

// A plan element whose map stand group is gone keeps its row without
// parcel values and is named in the memo.
TEST_F(ForestryOnTheSample, AreaByParcelReportNamesAnElementMissingInTheMap)
{
    auto *data = pluvo::ElementAs<pluvo::TEntity>(pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_NE(data, nullptr);
    auto *layer = pluvo::ElementAs<pluvo::TEntity>(data->FindElementName(QStringLiteral("SkupinyPlochy")));
    ASSERT_NE(layer, nullptr);
    // Takes the first stand group of sub-compartment A. One of B could share its number with a
    // road, and then more than one row would match further down.
    pluvo::Tgis_PorostniSkupina *gone = nullptr;
    for (pluvo::TElement *e : layer->Children())
        if (auto *group = pluvo::ElementAs<pluvo::Tgis_PorostniSkupina>(e);
            group && group->Get_Dilec()->GetName() == QLatin1String("A")) {
            gone = group;
            break;
        }
    ASSERT_NE(gone, nullptr);
    // Read before the group is freed in the next statement; the memo line and the rows are looked
    // up by these names.
    const QString odd = gone->Get_Oddeleni()->GetName(), dil = gone->Get_Dilec()->GetName(),
                  por = gone->Get_Porost()->GetName(), psk = gone->GetName();
    pluvo::ElementAs<pluvo::TEntity>(gone->GetOwnerEntity(0))->FreeElement(gone);

    host.chosenFiles = {store};
    row->Button(QStringLiteral("Sestavy"))->click();
    const QStringList lines = row->Work().Lines();
    // Only the start of the line is compared, up to the semicolon, as the text goes on after it.
    const QString named = odd + QLatin1Char(' ') + dil + QLatin1Char(' ') + por + QLatin1Char(' ') + psk +
                          QStringLiteral(": v mapě bez jednoznačné skupiny, parcely neuvedeny;");
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const QString &l) { return l.startsWith(named); });
    EXPECT_NE(line, lines.end()) << named.toStdString() << "\n" << lines.join(QLatin1Char('\n')).toStdString();
    auto *set = pluvo::ElementAs<pluvo::TPlochovkaParcelyVOREMmn>(
        row->Unit()->FindElementName(QStringLiteral("PlochovkaParcelyVOREMmn")));
    ASSERT_NE(set, nullptr);
    int rows = 0;
    for (pluvo::TElement *e : set->Children()) {
        auto *r = pluvo::ElementAs<pluvo::TPlochovkaParcelyVOREM>(e);
        // The number of the row is turned into text for the comparison, since the map gives the
        // compartment as a name.
        if (QString::number(r->NOdd) != odd || r->NDil != dil || r->NPor != por || r->NPSKBzlJpOst != psk)
            continue;
        ++rows;
        EXPECT_TRUE(r->Nparcela.isEmpty());
        EXPECT_GT(r->NporPuda, 0.0);
    }
    // Exactly one row is left: without parcels there is nothing to spread over further rows, but
    // the plan area must still be reported.
    EXPECT_EQ(rows, 1);
}

} // namespace
} // namespace vorem::shell
