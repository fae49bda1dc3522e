// Writes a picture of the data-entry window on stand 1A1 of the sample
// plan, with the sample's cursor rules, after a few keys: a share typed
// (blue), a typed value given up with "$" (yellow), an error mark (the red
// box with its figure) and "12a" refused in a whole-number column (the
// reason in the status line); the titles stand on two lines.
//
//     vorem_grid_picture out.png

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
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

void typeInto(vorem::shell::DataEntryWindow &window, const QString &property, int row, const QString &keys)
{
    pluvo::TStringGridMuj &grid = window.grid();
    grid.PresunNaBunku(grid.ColDleProperty(property), row);
    for (QChar key : keys)
        grid.KeyPress(key);
    window.refresh();
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "použití: vorem_grid_picture <obrázek.png>\n";
        return 2;
    }
    QTemporaryDir dir;
    const QString sample = vorem::shell::testing::PrepareSamplePlanForPicture(dir, err);
    if (sample.isEmpty())
        return 1;
    int rc = 0;
    try {
        vorem::shell::DataEntryWindow *window =
            vorem::shell::OpenSpeciesEntryWindow(vorem::sample::SamplePlanFolder(sample), QStringLiteral("1A1"),
                                                 vorem::sample::SampleCursorRulesFile(sample));
        window->move(40, 40);
        pluvo::TStringGridMuj &grid = window->grid();
        if (auto *first = dynamic_cast<pluvo::TObecnyLesniPrvek *>(grid.ElementRadku(1)))
            first->SetChyba(QStringLiteral("VYSKA"), 3);
        typeInto(*window, QStringLiteral("ZAST"), 1, QStringLiteral("45\r"));
        if (grid.RowCount() > 2) {
            typeInto(*window, QStringLiteral("ZAST"), 2, QStringLiteral("35\r"));
            typeInto(*window, QStringLiteral("ZAST"), 2, QStringLiteral("$"));
        }
        typeInto(*window, QStringLiteral("TLOUSTKA"), 1, QStringLiteral("12a"));
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
        const QString picture = QString::fromLocal8Bit(argv[1]);
        if (!window->grab().save(picture)) {
            err << "Obrázek " << picture << " nelze zapsat\n";
            rc = 1;
        } else {
            QTextStream(stdout) << "okno zadání: " << picture << "\n" << "stav: " << window->statusText() << "\n";
        }
        window->close();
    } catch (const std::exception &e) {
        err << "Okno zadání nelze otevřít: " << e.what() << "\n";
        rc = 1;
    }
    QApplication::processEvents();
    delete pluvo::World();
    return rc;
}
