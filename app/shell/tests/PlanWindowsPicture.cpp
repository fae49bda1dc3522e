// Writes a picture of the screen with the plan's windows on stand 1A1 of
// the sample plan, side by side, as the menu "LHP" opens them: the flat
// view narrowed to the columns of heights, and the data-entry window after
// a height was typed and stored with "Uložit" (the status line says so,
// and the flat view, read again, shows the new height).
//
//     vorem_plan_windows_picture out.png

#include "app/shell/tests/SamplePlanPictureSetup.h"
#include "app/sample/SamplePlan.h"
#include "app/sample/SampleProject.h"
#include "app/shell/DataEntryWindow.h"

#include "forest/model/ForestModelModule.h"
#include "forest/views/ForestViewsModule.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "použití: vorem_plan_windows_picture <obrázek.png>\n";
        return 2;
    }
    QTemporaryDir dir;
    const QString sample = vorem::shell::testing::PrepareSamplePlanForPicture(dir, err);
    if (sample.isEmpty())
        return 1;
    // The stand the person names in the question.
    vorem::shell::SetStandQuestion([](QString &stand) {
        stand = QStringLiteral("1A1");
        return true;
    });
    int rc = 0;
    try {
        vorem::shell::FlatViewWindow *flat = vorem::shell::OpenFlatViewWindow(QString(), QString());
        vorem::shell::DataEntryWindow *entry = vorem::shell::OpenSpeciesEntryWindow(QString(), QString(), QString());
        if (!flat || !entry)
            throw std::runtime_error("okno se neotevřelo");
        flat->move(20, 20);
        flat->resize(520, 560);
        entry->move(570, 20);
        pluvo::TStringGridMuj &grid = entry->grid();
        grid.PresunNaBunku(grid.ColDleProperty(QStringLiteral("VYSKA")), 1);
        for (QChar key : QStringLiteral("34\r")) {
            QChar k = key;
            grid.KeyPress(k);
        }
        entry->refresh();
        entry->saveButton()->click();
        flat->filter()->setText(QStringLiteral("VYSK"));
        flat->refresh();
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        const QString picture = QString::fromLocal8Bit(argv[1]);
        const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0, 0, 0, 1260, 640);
        if (!screen.save(picture)) {
            err << "Obrázek " << picture << " nelze zapsat\n";
            rc = 1;
        } else {
            QTextStream(stdout) << "okna plánu: " << picture << "\n"
                                << "stav: " << entry->statusText() << "\n"
                                << "VYSKA v plochém pohledu: " << flat->value(QStringLiteral("VYSKA")) << "\n";
        }
        entry->close();
        flat->close();
    } catch (const std::exception &e) {
        err << "Okna plánu nelze otevřít: " << e.what() << "\n";
        rc = 1;
    }
    vorem::shell::SetStandQuestion({});
    QApplication::processEvents();
    delete pluvo::World();
    return rc;
}
