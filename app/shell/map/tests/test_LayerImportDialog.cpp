// The layer import dialog as a new user tries it: a double click on a
// block's lines file adds the line LIN=<block folder>, the buttons and the
// menu edit the current line, OK hands the lines over and they become a
// map project; Cancel gives the input back.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/core/t_MainTool.h"
#include "app/shell/map/LayerImportDialog.h"
#include "app/shell/map/MapRegistration.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/display/scripts/t_ModelByScript.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>
#include <memory>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

// Runs the import dialog over a temporary folder: MAPA with the block A.BLK, which is itself a
// folder, and two files beside it. The dialog is modal and blocks its caller, so each test that
// opens it schedules the code that drives it beforehand, and that code ends by clicking a button
// that closes it.
class LayerImport : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitDisplayScriptsModule();
        InitShellMapModule();
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("MAPA/A.BLK"))));
        // Each file holds five bytes, which the size label shows later. That is also too short for
        // a shapefile header, so les.shp gets the keyword ARE, the one for a header that cannot be
        // read.
        for (const char *name : {"MAPA/A.BLK/TN.LIN", "MAPA/A.BLK/TN.ARE", "MAPA/A.BLK/TN.CRD", "MAPA/les.shp", "MAPA/zprava.doc"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("12345");
        }
    }
    // Runs the tool with the dialog driven by `drive` once it shows.
    TElement *run(TLayerImportDialog &tool, const std::function<void(TF_layimpForm &)> &drive)
    {
        // Scheduled before DoIt(), which returns only when the dialog closes; the timer fires in
        // the dialog's own event loop. The callback is copied into the timer and has to close the
        // form, or DoIt() would go on waiting.
        QTimer::singleShot(0, [drive] {
            auto *form = dynamic_cast<TF_layimpForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(form);
            drive(*form);
        });
        tool.DoIt();
        // After OK this is a new list, which the tests hold in a unique_ptr. After Cancel it is
        // the tool's input, so a caller whose input is on the stack must not delete it.
        return tool.Output();
    }
    // Finds a button by its object name: BitBtn1 is OK, BitBtn2 is Cancel and BitBtn8 opens the
    // colour chooser.
    static QPushButton *button(TF_layimpForm &form, const char *name)
    {
        return form.findChild<QPushButton *>(QLatin1String(name));
    }
    static void doubleClick(TF_layimpForm &form, const QString &name)
    {
        // Exactly one item may carry the name, or the click would be ambiguous. The signal is
        // emitted directly, so no mouse position or double click interval plays a part.
        const QList<QListWidgetItem *> items = form.InFile->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << name.toStdString();
        emit form.InFile->itemDoubleClicked(items[0]);
    }
    QTemporaryDir dir;
};

TEST_F(LayerImport, DoubleClicksMakeLayerLinesAndOkMakesAProject)
{
    TLayerImportDialog tool;
    tool.SetInitialDir(dir.filePath(QStringLiteral("MAPA/A.BLK")));
    const QString block = QDir(dir.filePath(QStringLiteral("MAPA/A.BLK"))).absolutePath();
    std::unique_ptr<TElement> output(run(tool, [&](TF_layimpForm &form) {
        // The TopoL filter shows the block's member files only.
        QStringList shown;
        for (int i = 0; i < form.InFile->count(); ++i)
            shown << form.InFile->item(i)->text();
        EXPECT_EQ(shown, (QStringList{"TN.ARE", "TN.LIN"}));
        doubleClick(form, QStringLiteral("TN.LIN"));
        // The list is in the order TN.ARE, TN.LIN, so row 1 is the lines file with its five bytes.
        form.InFile->setCurrentRow(1);
        EXPECT_EQ(form.lbSize->text(), QStringLiteral("Velikost: 5 B"));
        // All files of the folder above: a shapefile and a document.
        form.SetFolder(dir.filePath(QStringLiteral("MAPA")));
        // The last filter is the one that lets all files through; the TopoL filter would hide both
        // files clicked next.
        form.InFilter->setCurrentIndex(form.InFilter->count() - 1);
        doubleClick(form, QStringLiteral("les.shp"));
        doubleClick(form, QStringLiteral("zprava.doc"));
        // A filter line below the first layer.
        form.SetCurrentRow(1);
        // The double clicks have filled rows 0 to 2 with LIN, ARE and FILE. Inserting at row 1
        // pushes ARE and FILE down to rows 2 and 3 and leaves an empty row for the filter.
        form.InsertRow();
        // The action is picked by its position, and QMenu counts separators among its actions, so
        // any change to the order of the menu needs a new index here.
        form.findChild<QMenu *>(QStringLiteral("LayMenu"))->actions()[10]->trigger(); // "@DRUH="
        form.EditCurrent([](const QString &l) { return layerline::WithValue(l, QStringLiteral("1 5")); });
        // Five rows are compared to show that the grid goes on with empty rows after the four
        // filled ones.
        EXPECT_EQ(form.Rows().mid(0, 5), (QStringList{QStringLiteral("LIN=") + block, "!DRUH=1 5",
                                                      QStringLiteral("ARE=") + dir.filePath(QStringLiteral("MAPA/les.shp")),
                                                      QStringLiteral("FILE=") + dir.filePath(QStringLiteral("MAPA/zprava.doc")),
                                                      ""}));
        button(form, "BitBtn1")->click();
    }));
    auto *lines = dynamic_cast<TStringListElement *>(output.get());
    ASSERT_TRUE(lines);
    // The empty rows of the grid are not handed over, so four lines remain. Each is split at the
    // equals sign into a name and a value, as the next two checks show for the first.
    ASSERT_EQ(lines->GetCount(), 4);
    EXPECT_EQ(lines->GetNameAtIndex(0), QStringLiteral("LIN"));
    EXPECT_EQ(lines->GetString(0), block);

    TModelScriptCreator creator;
    creator.SetInput(lines);
    creator.DoIt();
    std::unique_ptr<TModelScript> script(ElementAs<TModelScript>(creator.Output()));
    ASSERT_TRUE(script);
    // Four lines make three layers: the filter line starts no layer of its own but becomes a
    // property of the LIN layer above it, stored under its name with the leading "!".
    ASSERT_EQ(script->LayerScripts().size(), 3u);
    EXPECT_EQ(script->LayerScripts()[0]->Paths(), QStringList{block});
    EXPECT_EQ(script->LayerScripts()[0]->GetProperties()->GetStringByName(QStringLiteral("!DRUH")), QStringLiteral("1 5"));
}

// The folder under the tree's cursor lists its files however it was
// reached: set by the dialog, by a click, by the arrow keys.
TEST_F(LayerImport, TheFolderUnderTheTreesCursorListsItsFiles)
{
    const QString mapa = QDir(dir.filePath(QStringLiteral("MAPA"))).absolutePath();
    const QString block = mapa + QStringLiteral("/A.BLK");
    TLayerImportDialog tool;
    tool.SetInitialDir(mapa);
    // Set only after the last check in the callback, so the test fails if the callback did not get
    // that far.
    bool driven = false;
    std::unique_ptr<TElement> output(run(tool, [&](TF_layimpForm &form) {
        auto *folders = static_cast<QFileSystemModel *>(form.InDir->model());
        const auto files = [&form] {
            QStringList shown;
            for (int i = 0; i < form.InFile->count(); ++i)
                shown << form.InFile->item(i)->text();
            return shown;
        };
        EXPECT_EQ(form.Folder(), mapa);
        EXPECT_EQ(folders->filePath(form.InDir->currentIndex()), mapa) << "the tree opens on the folder";
        EXPECT_EQ(files(), QStringList()) << "no TopoL member in MAPA itself";

        // The arrow key down from MAPA, opened, reaches its block folder.
        const QModelIndex at = folders->index(mapa);
        form.InDir->expand(at);
        // QFileSystemModel reads folders in another thread and reports them through the event
        // loop, so the row count stays 0 until events are processed. The loop gives up after 200
        // rounds, which is at least a second of sleeping.
        for (int i = 0; i < 200 && folders->rowCount(at) == 0; ++i) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        // A single row means that the tree lists folders only: MAPA also holds les.shp and
        // zprava.doc, and they are not counted.
        ASSERT_EQ(folders->rowCount(at), 1);
        // sendEvent delivers the key at once and does not take ownership, so the event can live on
        // the stack and the folder can be checked on the next line.
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(form.InDir, &down);
        EXPECT_EQ(form.Folder(), block);
        EXPECT_EQ(files(), (QStringList{"TN.ARE", "TN.LIN"}));
        // Up again: MAPA and its (empty) list.
        QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(form.InDir, &up);
        EXPECT_EQ(form.Folder(), mapa);
        EXPECT_EQ(files(), QStringList());
        driven = true;
        button(form, "BitBtn2")->click();
    }));
    EXPECT_TRUE(driven);
}

// The size under the filter in Czech figures with its unit.
TEST_F(LayerImport, TheSizeOfTheFileUnderTheCursorReadsWithItsUnit)
{
    // Groups of three digits are parted by a no-break space, U+00A0, so 1234567 reads as 1 234
    // 567. An ordinary space in the text would fail the comparison.
    const std::pair<qint64, const char *> cases[] = {
        {0, "Velikost: 0 B"}, {5, "Velikost: 5 B"}, {1234567, "Velikost: 1\u00a0234\u00a0567 B"}};
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(TF_layimpForm::SizeText(bytes), QString::fromUtf8(text)) << bytes;
}

// "Importovat vrstvy" opens at the open project's data folder; without a
// project, or when its folder is not on the disk, at the option's.
TEST_F(LayerImport, TheImportOpensAtTheProjectsDataFolder)
{
    const QString option = QDir(dir.path()).absolutePath();
    const QString project = QDir(dir.filePath(QStringLiteral("MAPA"))).absolutePath();
    // The option points to the parent of MAPA, so the folder the dialog opens at tells whether it
    // came from the option or from the project.
    mainTool->Options()->SetDataDirectory(option);
    struct Case {
        const char *what;
        QString projectFolder; // none: no project
        QString opens;
    };
    const Case cases[] = {
        {"no project", QString(), option},
        {"a project with its folder", project, project},
        {"a project whose folder is gone", dir.filePath(QStringLiteral("neni")), option},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.projectFolder.isEmpty()) {
            mainTool->SetProject(nullptr);
        } else {
            auto *p = new TVOZIRUVEProject;
            p->SetName(QStringLiteral("Zkouska"));
            p->DataDirectory = c.projectFolder;
            mainTool->SetProject(p);
        }
        // Stays empty if no dialog shows, and that equals none of the expected folders. The
        // callback may hold a reference to it because pump() runs the dialog to its end within
        // this round.
        QString opened;
        QTimer::singleShot(0, [&opened] {
            auto *form = dynamic_cast<TF_layimpForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(form) << "the import dialog is not shown";
            opened = form->Folder();
            button(*form, "BitBtn2")->click();
        });
        mainTool->PostMsg(tm_ImportBlk, mainTool, nullptr, false);
        pump();
        EXPECT_EQ(opened, c.opens);
    }
    // The last case leaves a project set; it is taken away before the fixture is torn down.
    mainTool->SetProject(nullptr);
}

TEST_F(LayerImport, LineEditsOfTheButtonsAndTheMenu)
{
    struct Case {
        const char *what;
        std::function<QString(const QString &)> edit;
        const char *line;
        const char *after;
    };
    using namespace layerline;
    // Each edit takes a whole line and returns the new one. The second argument of ToggleFilter
    // tells the "!" button (false) from the "-" button (true); a property starting with "@" passes
    // unchanged. StarExtension drops both the folder and the plus and keeps the extension, while
    // ShortenPath keeps the plus and the last part of the path. Backslashes and forward slashes
    // both occur as separators.
    const std::vector<Case> cases{
        {"! on a keep filter", [](const QString &l) { return ToggleFilter(l, false); }, "!DRUH=1", "-DRUH=1"},
        {"! on a drop filter", [](const QString &l) { return ToggleFilter(l, false); }, "-DRUH=1", "!DRUH=1"},
        {"! on a property", [](const QString &l) { return ToggleFilter(l, false); }, "@COLOR=1", "@COLOR=1"},
        {"- on an empty name", [](const QString &l) { return ToggleFilter(l, true); }, "=1 2", "-=1 2"},
        {"@USECOLOR on true", [](const QString &l) { return ToggleSwitch(l, QStringLiteral("@USECOLOR")); }, "x=true", "@USECOLOR=FALSE"},
        {"@USECOLOR on false", [](const QString &l) { return ToggleSwitch(l, QStringLiteral("@USECOLOR")); }, "@USECOLOR=FALSE", "@USECOLOR=TRUE"},
        {"+ on", &TogglePlus, "LIN=MAPY\\A.BLK", "LIN=+MAPY\\A.BLK"},
        {"+ off", &TogglePlus, "LIN=+MAPY\\A.BLK", "LIN=MAPY\\A.BLK"},
        {"+ on an empty row", &TogglePlus, "", ""},
        {"*", &StarExtension, "LIN=+D:\\MAPY\\A.BLK", "LIN=*.BLK"},
        {"shorten keeps the plus", &ShortenPath, "LIN=+/data/MAPY/A.BLK", "LIN=+A.BLK"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.edit(QLatin1String(c.line)), QLatin1String(c.after)) << c.what;
    // A member file of a block gives the block's folder, with the keyword taken from its extension
    // in either case; any other file gives its own path. No file exists at /d/les.SHP, so its
    // header cannot be read and it becomes ARE.
    const std::vector<std::pair<const char *, const char *>> files{
        {"/d/M/A.BLK/TN.LIN", "LIN=/d/M/A.BLK"}, {"/d/M/A.BLK/tn.ttx", "TXT=/d/M/A.BLK"}, {"/d/zprava.doc", "FILE=/d/zprava.doc"},
        {"/d/M/A.BLK/TN.TTX", "TXT=/d/M/A.BLK"}, {"/d/les.SHP", "ARE=/d/les.SHP"}, {"/d/o.tif", "RAS=/d/o.tif"}};
    for (const auto &[file, line] : files)
        EXPECT_EQ(LineOfFile(QLatin1String(file)), QLatin1String(line)) << file;
}

// The header of a shapefile without records, of the shape type given.
QByteArray shapefileHeader(qint32 shapeType)
{
    // A shapefile header is 100 bytes long and mixes byte orders: the file code and the length are
    // big-endian, the version and the shape type little-endian. The length counts 16-bit words, so
    // 50 stands for the 100 bytes of the header alone, with no record after it.
    QByteArray header(100, '\0');
    // The highest byte goes first: 9994 is 0x270A and is written as 00 00 27 0A. The other writer
    // turns this round, so 1000, which is 0x03E8, becomes E8 03 00 00.
    const auto bigEndian = [&header](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    const auto littleEndian = [&header](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            header[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    bigEndian(0, 9994);
    bigEndian(24, 50);
    littleEndian(28, 1000);
    littleEndian(32, quint32(shapeType));
    return header;
}

// A shapefile's line names the kind of shapes the file holds (its layer
// reads that kind only): lines and points get LIN and PNT, polygons and a
// file whose header cannot be read ARE.
TEST_F(LayerImport, AShapefileGetsTheKeywordOfItsShapes)
{
    // Types 3, 13 and 23 are the plain, Z and M variants of lines, 1 is a point and 5 a polygon.
    // Type 0 has no shapes and the five-byte file no whole header; both fall back to ARE. One
    // extension is in capitals to show that case does not matter.
    const struct {
        const char *file;
        QByteArray content;
        const char *keyword;
    } cases[] = {
        {"linie.shp", shapefileHeader(3), "LIN"},    {"linieZ.SHP", shapefileHeader(13), "LIN"},
        {"body.shp", shapefileHeader(1), "PNT"},     {"linieM.shp", shapefileHeader(23), "LIN"},
        {"plochy.shp", shapefileHeader(5), "ARE"},   {"kratky.shp", QByteArray("12345"), "ARE"},
        {"prazdny.shp", shapefileHeader(0), "ARE"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = dir.filePath(QLatin1String(c.file));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        // Closing writes out what QFile still buffers. Without it the header might not be on the
        // disk yet when LineOfFile reads it, and a line file would come out as ARE.
        f.close();
        EXPECT_EQ(layerline::LineOfFile(path), QLatin1String(c.keyword) + QLatin1Char('=') + path);
    }
}

// "Import vrstev" that makes nothing says why and leaves the data as they
// were: OK on an empty grid, and layers that read no object (a shapefile
// of no shapes, a block that is not there).
TEST_F(LayerImport, AnImportThatMakesNothingSaysWhy)
{
    // The header is valid and names lines, so the LIN layer suits the file and the import fails
    // only because there is no record to read.
    const QString empty = dir.filePath(QStringLiteral("nic.shp"));
    QFile f(empty);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(shapefileHeader(3));
    f.close();
    // Only the beginning of each message is compared. For the two layer cases it stops after the
    // keyword, because what follows depends on the temporary folder.
    const struct {
        const char *what;
        QStringList rows;
        const char *says;
    } cases[] = {
        {"an empty grid", {}, "Nic nebylo importováno: v předpisu vpravo není žádná vrstva."},
        {"a shapefile of no lines", {QStringLiteral("LIN=") + empty},
         "Nic nebylo importováno: z vrstev LIN="},
        {"a block that is not there", {QStringLiteral("ARE=") + dir.filePath(QStringLiteral("NENI.BLK"))},
         "Nic nebylo importováno: z vrstev ARE="},
    };
    TObjectModel *model = World()->ObjectModel();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the messages of the round before, so the count of one below belongs to this import
        // alone.
        host.clear();
        const QStringList rows = c.rows;
        QTimer::singleShot(0, [rows] {
            auto *form = dynamic_cast<TF_layimpForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(form) << "the import dialog is not shown";
            form->SetRows(rows);
            button(*form, "BitBtn1")->click();
        });
        mainTool->PostMsg(tm_ImportBlk, mainTool, nullptr, false);
        pump();
        // A failed import must not leave even an empty DATA element in the object model.
        EXPECT_FALSE(model->FindElementName(QStringLiteral("DATA")));
        ASSERT_EQ(host.messages().size(), 1) << host.messages().join('\n').toStdString();
        EXPECT_TRUE(host.messages().first().startsWith(QString::fromUtf8(c.says))) << host.messages().first().toStdString();
    }
}

TEST_F(LayerImport, RowsMoveInsertDeleteAndTheColourComesFromTheChooser)
{
    TLayerImportDialog tool;
    std::unique_ptr<TElement> output(run(tool, [](TF_layimpForm &form) {
        form.SetRows({"A=1", "B=2", "C=3"});
        form.SetCurrentRow(0);
        form.MoveUp(); // nothing at the first row
        // A=1 changes places with B=2 and the cursor goes with it, so row 1 is current and
        // DeleteRow() below removes A=1, not B=2.
        form.MoveDown();
        EXPECT_EQ(form.CurrentRow(), 1);
        EXPECT_EQ(form.Rows().mid(0, 3), (QStringList{"B=2", "A=1", "C=3"}));
        form.DeleteRow();
        EXPECT_EQ(form.Rows().mid(0, 2), (QStringList{"B=2", "C=3"}));
        // The deleted row is taken out of the grid rather than emptied, so the number of rows
        // falls to 49.
        EXPECT_EQ(form.OutLayers->rowCount(), 49);
        // Stands in for the colour chooser, which would wait for a person. It is given the colour
        // in the current line, so 41 comes back as 42 and proves that the old value was passed in.
        form.chooseColour = [](int initial) -> std::optional<int> { return initial + 1; };
        form.EditCurrent([](const QString &) { return QStringLiteral("@COLOR=41"); });
        button(form, "BitBtn8")->click();
        EXPECT_EQ(form.Rows()[1], QStringLiteral("@COLOR=42"));
        // A chooser closed without a colour sets the line to 0; it does not keep 42.
        form.chooseColour = [](int) -> std::optional<int> { return std::nullopt; };
        button(form, "BitBtn8")->click();
        EXPECT_EQ(form.Rows()[1], QStringLiteral("@COLOR=0"));
        button(form, "BitBtn1")->click();
    }));
    auto *lines = dynamic_cast<TStringListElement *>(output.get());
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->GetCount(), 2);
    // The list holds names and values apart, so they are joined again to compare whole lines.
    EXPECT_EQ(lines->GetNameAtIndex(0) + QLatin1Char('=') + lines->GetString(0), QStringLiteral("B=2"));
    EXPECT_EQ(lines->GetNameAtIndex(1) + QLatin1Char('=') + lines->GetString(1), QStringLiteral("@COLOR=0"));
}

TEST_F(LayerImport, CancelGivesTheInputBackSplitAndOkOnAnEmptyGridAnEmptyList)
{
    TStringListElement input;
    input.AddString(QStringLiteral("LIN=a.blk"));
    input.AddString(QStringLiteral("@COLOR=3"));
    TLayerImportDialog tool;
    tool.SetInput(&input);
    // A plain pointer, unlike in the other tests: Cancel returns the input itself, which is on the
    // stack and must not be deleted.
    TElement *output = run(tool, [](TF_layimpForm &form) {
        EXPECT_EQ(form.Rows().mid(0, 2), (QStringList{"LIN=a.blk", "@COLOR=3"}));
        button(form, "BitBtn2")->click();
    });
    EXPECT_EQ(output, &input);
    // The line was added as the single text "@COLOR=3". Even a cancelled dialog leaves it split
    // into name and value.
    EXPECT_EQ(input.GetNameAtIndex(1), QStringLiteral("@COLOR"));
    EXPECT_EQ(input.GetString(1), QStringLiteral("3"));

    TLayerImportDialog empty;
    // OK without any line still gives a list, with a count of 0, and not a null output. This list
    // is new, so the unique_ptr frees it.
    std::unique_ptr<TElement> list(run(empty, [](TF_layimpForm &form) { button(form, "BitBtn1")->click(); }));
    ASSERT_TRUE(dynamic_cast<TStringListElement *>(list.get()));
    EXPECT_EQ(dynamic_cast<TStringListElement *>(list.get())->GetCount(), 0);
}

// tm_ImportBlk: the lines of the dialog become "DATA" of the object model;
// a second import beside it asks, and whatever the answer, no layer is
// there twice.
TEST_F(LayerImport, ImportedLayersBecomeDataAndASecondImportIsNeverDoubled)
{
    TObjectModel *model = World()->ObjectModel();
    // Runs one whole import with the given rows; an empty list stands for a dialog left by Cancel.
    // An answer to the question about existing data has to be queued in the host before the call,
    // because the question comes up while pump() runs.
    const auto importLayers = [&](const QStringList &rows) {
        QTimer::singleShot(0, [rows] {
            auto *form = dynamic_cast<TF_layimpForm *>(QApplication::activeModalWidget());
            ASSERT_TRUE(form) << "the import dialog is not shown";
            form->SetRows(rows);
            button(*form, rows.isEmpty() ? "BitBtn2" : "BitBtn1")->click();
        });
        mainTool->PostMsg(tm_ImportBlk, mainTool, nullptr, false);
        pump();
    };
    const auto dataLayers = [&] {
        QStringList names;
        if (auto *data = dynamic_cast<TEntity *>(model->FindElementName(QStringLiteral("DATA"))))
            for (TElement *layer : data->Children())
                names << layer->GetName();
        return names;
    };
    // Counts the elements named DATA themselves, since a lookup by name would not reveal a second
    // one beside the first.
    const auto dataCount = [&] {
        int count = 0;
        for (TElement *e : model->Children())
            count += e->GetName() == QLatin1String("DATA");
        return count;
    };
    // Two lines describe one layer, its class and its name, so these imports need no file on the
    // disk.
    const QStringList lesy{"ELEMENT=TOwnerEntity", "@Name=Lesy"};
    const QStringList cesty{"ELEMENT=TOwnerEntity", "@Name=Cesty"};

    importLayers(lesy);
    EXPECT_EQ(dataLayers(), QStringList{"Lesy"});
    EXPECT_TRUE(host.calls.empty()) << "nothing to ask without data";

    struct Case {
        const char *what;
        port::MsgButton answer;
        QStringList rows;
        QStringList after;
    };
    // The cases build on each other, so their order matters. Lesy is there from the first import
    // and Cesty joins it; importing Lesy again removes the old one and appends the new, giving
    // Cesty, Lesy; Cancel keeps that; Yes leaves only the imported Cesty.
    const Case cases[] = {
        {"No merges a new layer", port::MsgButton::No, cesty, {"Lesy", "Cesty"}},
        {"No replaces a layer of the same name", port::MsgButton::No, lesy, {"Cesty", "Lesy"}},
        {"Cancel keeps the data", port::MsgButton::Cancel, lesy, {"Cesty", "Lesy"}},
        {"Yes replaces the data", port::MsgButton::Yes, cesty, {"Cesty"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        host.clear();
        host.answers.push_back(c.answer);
        importLayers(c.rows);
        EXPECT_EQ(dataLayers(), c.after);
        EXPECT_EQ(dataCount(), 1);
        // One question for each import, whatever the answer. The cleared host makes sure that
        // calls from the round before are not counted.
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_TRUE(host.calls[0].text.startsWith(QStringLiteral("Projekt již obsahuje data (DATA).")));
    }

    // A cancelled dialog imports nothing and asks nothing.
    host.clear();
    importLayers({});
    EXPECT_EQ(dataLayers(), QStringList{"Cesty"});
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
} // namespace pluvo::test
