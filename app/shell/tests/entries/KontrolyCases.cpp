// The tool group "Kontroly" (Nastroje/Kontroly.qex): the map check, its
// dialog answered with the project's own stand-group layers (found by
// their names in this project), runs and shows its error list; the error
// list, the repair of the current error and the hatched-area repair each
// say in one Czech line what they miss when there is nothing to work on.

#include "app/shell/tests/entries/EntryCases.h"

#include "app/shell/checks/ErrorListWindow.h"
#include "app/shell/checks/MapChecks.h"
#include "app/shell/checks/MapChecksDialog.h"
#include "app/shell/map/t_GraphicForm.h"

#include <QCheckBox>
#include <QComboBox>

namespace vorem::shell::entries {
namespace {

using pluvo::MapCheckKinds;
using pluvo::TMapCheckSession;

void selectLayer(QComboBox *box, const QString &name)
{
    box->setCurrentIndex(box->findText(name));
}

// The check dialog answered: the project's stand-group borders and areas,
// the short segments only.
void answerChecks(EntryRun &run)
{
    SetMapChecksAnswerer([&run](QDialog &dialog) {
        auto *checks = dynamic_cast<MapChecksDialog *>(&dialog);
        if (!checks)
            return false;
        selectLayer(checks->LinesBox(), run.layer(QStringLiteral("SkupinyLinie")));
        selectLayer(checks->AreasBox(), run.layer(QStringLiteral("SkupinyPlochy")));
        for (size_t i = 0; i < MapCheckKinds().size(); ++i)
            checks->CheckBox(int(i))->setChecked(MapCheckKinds()[i].name == QLatin1String("KratkeUseky"));
        return true;
    });
}

bool listShown(EntryRun &run)
{
    return run.shown<ErrorListWindow>(QStringLiteral("Chyby mapy")) != nullptr;
}

} // namespace
} // namespace vorem::shell::entries

VOREM_ENTRY_CASES(Kontroly)
{
    using namespace vorem::shell::entries;
    return {
        {QStringLiteral("Kontroly/KontrolaMapy"), answerChecks,
         [](EntryRun &run) {
             vorem::shell::SetMapChecksAnswerer({});
             TMapCheckSession *session = TMapCheckSession::Of(run.map, false);
             pluvo::TEntity *lines = session ? session->LastChoice().lines.get() : nullptr;
             return lines && lines->GetName() == run.layer(QStringLiteral("SkupinyLinie")) && listShown(run);
         }},
        {QStringLiteral("Kontroly/SeznamChyb"), {},
         [](EntryRun &run) {
             return listShown(run) || run.messageShown(QStringLiteral("Seznam chyb je prázdný"));
         }},
        {QStringLiteral("Kontroly/OpravaChyby"), {},
         [](EntryRun &run) { return run.messageShown(QStringLiteral("V seznamu chyb není vybrána")); }},
        {QStringLiteral("Kontroly/OpravaSrafovanychPloch"),
         [](EntryRun &run) {
             vorem::shell::SetMapChecksAnswerer([&run](QDialog &dialog) {
                 auto *repair = dynamic_cast<vorem::shell::HatchRepairDialog *>(&dialog);
                 if (!repair)
                     return false;
                 selectLayer(repair->HatchedBox(), run.layer(QStringLiteral("SkupinyPlochy")));
                 return true;
             });
         },
         [](EntryRun &run) {
             vorem::shell::SetMapChecksAnswerer({});
             return run.messageShown(QStringLiteral("Vrstva „") + run.layer(QStringLiteral("SkupinyPlochy")) +
                                     QStringLiteral("“ nemá šrafované ani těžební plochy."));
         }},
    };
}
