// Writes a picture of the table window of the data modules over a new
// organisation-level table with two rows typed and a third begun, and
// beside it (name_chooser.png) the source chooser with two remembered
// sources and the new-folder button.
//
//     vorem_source_windows_picture out.png

#include "app/shell/TabulkaForm.h"
#include "app/shell/VyhlSoub.h"

#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/sources/Zdroje.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/bde/Database.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>

// Fills an ORGUR2.DB table window and grabs it to the path given, then grabs a source chooser to a
// second picture named after the first. The table file, the two source folders and the settings
// folder all lie in one temporary folder, declared first so that it outlives everything opened on
// it. The program answers 2 for a wrong number of arguments, 1 when either picture cannot be
// saved, otherwise 0.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "použití: vorem_source_windows_picture <obrázek.png>\n";
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir dir;
    bde::Database db(dir.path());
    bde::TableSchema schema;
    schema.fields = {{QStringLiteral("KOD"), bde::FieldType::Integer, 0, 0, true},
                     {QStringLiteral("POPIS"), bde::FieldType::String, 20, 0, true}};
    db.createTable(QStringLiteral("ORGUR2.DB"), schema);
    bde::Table table(&db);
    table.setTableName(QStringLiteral("ORGUR2.DB"));
    table.open();

    vorem::shell::TTabulkaForm form(QStringLiteral("Zapiš čiselník revírů"), table,
                                    {QStringLiteral("KOD"), QStringLiteral("POPIS")});
    form.move(40, 40);
    form.show();
    const char *const typed[][2] = {{"1", "Revír Zátoň"}, {"2", "Revír Kubova Huť"}, {"3", ""}};
    int row = 0;
    for (const auto &values : typed) {
        // item() gives null for a cell without an item, so the grid must already hold this row
        // when the loop reaches it.
        form.DBGrid1->item(row, 0)->setText(QString::fromUtf8(values[0]));
        form.DBGrid1->item(row, 1)->setText(QString::fromUtf8(values[1]));
        ++row;
    }
    // The queued show, layout and paint events are handled here, before the window is grabbed.
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    if (!form.grab().save(picture)) {
        err << "Obrázek " << picture << " nelze zapsat\n";
        return 1;
    }

    pluvo::InitForestUnitModule();
    pluvo::SetUserConfigFolder(dir.filePath(QStringLiteral("config")));
    auto set = pluvo::NactiZdroje();
    for (const char *name : {"zdroj", "zdroj2020"}) {
        QDir().mkpath(dir.filePath(QString::fromLatin1(name)));
        set->zapamatuj(dir.filePath(QString::fromLatin1(name)));
    }
    // The set must be saved before the chooser is made: the choice carries only the flag
    // showRemembered, not the sources themselves.
    pluvo::UlozZdroje(*set);
    port::SourceChoice choice;
    choice.caption = QStringLiteral("Vyhledej adresář dat qobu.");
    choice.folder = dir.filePath(QStringLiteral("zdroj"));
    choice.mask = QStringLiteral("*.DB");
    choice.showRemembered = true;
    choice.newFolderButton = true;
    vorem::shell::TS_VyhlSoub1 chooser(choice);
    chooser.move(40, 40);
    chooser.show();
    for (int i = 0; i < 40; ++i)
        QApplication::processEvents();
    QString base = picture;
    // Cuts four characters, so the argument has to end in a suffix like ".png": "out.png" leads to
    // "out_chooser.png", while "out.jpeg" would give "out._chooser.png".
    base.chop(4);
    const bool saved = chooser.grab().save(base + QStringLiteral("_chooser.png"));
    pluvo::SetUserConfigFolder(QString());
    QTextStream(stdout) << "okno tabulky: " << picture << "\nřádků: " << form.DBGrid1->rowCount() << "\n";
    return saved ? 0 : 1;
}
