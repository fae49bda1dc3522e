// The cases of the cadastre's entries of the menu "LHP": the imports in
// "Katastr", the inventories in "Soupisy", the synchronisation forms in
// "Synchronizace"; and of the map windows' tool group "Katastr"
// (Nastroje/Katastr.qex): the cadastral-area editor clicked inside a parcel
// writes a new cadastral area, the batch entries open their dialogs, and
// the main ones run on the project's parcel model after the exchange-file
// import above: parcel groups formed with their geometry, the check's
// errors drawn and listed, the balancing recomputing the groups' areas, a
// finder fitting the window to the first small parcel it found. On the
// second project the import and the inventories take the layers of the
// roles that the editors' tools (the cases of "Editory", run before these)
// had the project choose.

#include "app/shell/tests/entries/EntryCases.h"
#include "app/shell/tests/entries/ToolDialogCases.h"

#include "app/shell/checks/ErrorListWindow.h"
#include "app/shell/checks/MapChecks.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/testing/MapInputDriver.h"
#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "gis/models/cadastre/t_ParcelGroupBalancing.h"
#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/ui/t_KUPDialog.h"
#include "platform/display/e_Page.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/t_FormTool.h"
#include "platform/port/excel/Workbook.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using vorem::shell::entries::EntryCase;
using vorem::shell::entries::EntryRun;

// The file dialog was offered with the caption.
bool katastrFileOffered(const EntryRun &run, const QString &caption)
{
    for (const auto &call : run.host->calls)
        if (call.kind == QLatin1String("file") && call.caption == caption)
            return true;
    return false;
}

pluvo::TEntity *katastrDataLayer(const EntryRun &run, const QString &sampleLayer)
{
    auto *data = pluvo::ElementAs<pluvo::TEntity>(
        pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    return data ? pluvo::ElementAs<pluvo::TEntity>(data->FindElementName(run.layer(sampleLayer))) : nullptr;
}

// An import whose file dialog is cancelled: offered, nothing said.
EntryCase katastrCancelledImport(const char *caption, const char *dialog)
{
    const QString title = QString::fromUtf8(dialog);
    return {QStringLiteral("LHP/Katastr\\") + QString::fromUtf8(caption),
            [](EntryRun &run) { run.host->chosenFiles.clear(); },
            [title](EntryRun &run) { return katastrFileOffered(run, title) && run.host->messages().isEmpty(); }};
}

// What a run inventory's workbook (its path) and the run's messages hold.
using KatastrWorkbookCheck = std::function<void(EntryRun &, const QString &)>;

// An inventory's settings dialog: shown with its title, then "Storno" (or
// "Spustit" when a workbook is named, which is then found under the
// project's folder and checked).
EntryCase katastrInventory(const char *caption, const char *title, const char *workbook,
                           KatastrWorkbookCheck check = {})
{
    auto seen = std::make_shared<QString>();
    const QString book = workbook ? QString::fromUtf8(workbook) : QString();
    return {QStringLiteral("LHP/Soupisy\\") + QString::fromUtf8(caption),
            [seen, book](EntryRun &) {
                seen->clear();
                // The dialog opens when the entry's script runs: looked for
                // until it is there.
                auto *timer = new QTimer(QCoreApplication::instance());
                timer->setInterval(20);
                QObject::connect(timer, &QTimer::timeout, timer, [seen, book, timer] {
                    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                    if (!dialog || dialog->objectName() != QLatin1String("SoupisDialog"))
                        return;
                    timer->stop();
                    timer->deleteLater();
                    *seen = dialog->windowTitle();
                    dialog->findChild<QPushButton *>(book.isEmpty() ? QStringLiteral("b_Storno")
                                                                     : QStringLiteral("b_Spustit"))
                        ->click();
                });
                timer->start();
            },
            [seen, book, check, title = QString::fromUtf8(title)](EntryRun &run) {
                EXPECT_EQ(*seen, title);
                if (!book.isEmpty()) {
                    // Saved in the project's data folder, under the project.
                    QStringList found;
                    for (QDirIterator it(run.folder, {book}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                        found << it.next();
                    EXPECT_EQ(found.size(), 1) << book.toStdString();
                    if (check && found.size() == 1)
                        check(run, found[0]);
                    for (const QString &path : found)
                        QFile::remove(path);
                }
                return *seen == title;
            }};
}

// A synchronisation tool's form, answered by closing it.
EntryCase katastrSync(const char *caption)
{
    auto shown = std::make_shared<bool>(false);
    return {QStringLiteral("LHP/Synchronizace\\") + QString::fromUtf8(caption),
            [shown](EntryRun &) {
                *shown = false;
                pluvo::TPLUVOForm::SetModalAnswerer([shown](pluvo::TPLUVOForm &f) {
                    *shown = f.ClassName().startsWith(QLatin1String("TSynchronize_"));
                    return 2; // Storno closes the shown form
                });
            },
            [shown](EntryRun &) {
                pluvo::TPLUVOForm::SetModalAnswerer(nullptr);
                return *shown;
            }};
}


// ------------------------------------------------------- tool group Katastr

pluvo::Tgis_ParcelModel *katastrModel(const EntryRun &run)
{
    auto *data = pluvo::ElementAs<pluvo::TEntity>(
        pluvo::World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    return data ? pluvo::ElementAs<pluvo::Tgis_ParcelModel>(data->FindElementName(run.layer(QStringLiteral("ModelParcel"))))
                : nullptr;
}

std::vector<pluvo::Tgis_ParcelaCast *> katastrParts(const EntryRun &run)
{
    std::vector<pluvo::Tgis_ParcelaCast *> parts;
    if (pluvo::TEntity *layer = katastrDataLayer(run, QStringLiteral("ParcelyCasti")))
        for (pluvo::TElement *e : layer->Children())
            if (auto *part = pluvo::ElementAs<pluvo::Tgis_ParcelaCast>(e))
                parts.push_back(part);
    return parts;
}

// What a case does with the parameter dialog before OK.
using KatastrRows = std::function<void(pluvo::TToolParametersDialog_Form &)>;

void katastrNewLayer(pluvo::TToolParametersDialog_Form &form, const QString &property)
{
    if (auto *box = qobject_cast<QComboBox *>(form.Editor(property)))
        box->setCurrentIndex(box->findText(QStringLiteral("(nová vrstva)")));
}

void katastrChoose(pluvo::TToolParametersDialog_Form &form, const QString &property, const QString &layer)
{
    if (auto *box = qobject_cast<QComboBox *>(form.Editor(property)))
        box->setCurrentIndex(box->findText(layer));
}

void katastrTick(pluvo::TToolParametersDialog_Form &form, const QString &property)
{
    if (auto *check = qobject_cast<QCheckBox *>(form.Editor(property)))
        check->setChecked(true);
}

void katastrType(pluvo::TToolParametersDialog_Form &form, const QString &property, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(form.Editor(property)))
        edit->setText(text);
}

// A batch entry run for real: its dialog filled by `rows` and confirmed
// (other dialogs and questions closed), then `done` checks the work.
EntryCase katastrRun(const QString &tool, KatastrRows rows, std::function<void(EntryRun &)> before,
                     std::function<bool(EntryRun &)> done)
{
    auto shown = std::make_shared<bool>(false);
    return {QStringLiteral("Katastr/") + tool,
            [shown, rows, before](EntryRun &run) {
                *shown = false;
                if (before)
                    before(run);
                pluvo::TPLUVOForm::SetModalAnswerer([shown, rows](pluvo::TPLUVOForm &f) {
                    auto *form = dynamic_cast<pluvo::TToolParametersDialog_Form *>(&f);
                    if (!form)
                        return int(pluvo::mrCancel);
                    *shown = true;
                    if (rows)
                        rows(*form);
                    return int(pluvo::mrOk);
                });
            },
            [shown, done](EntryRun &run) {
                pluvo::TPLUVOForm::SetModalAnswerer(nullptr);
                EXPECT_TRUE(*shown);
                return *shown && done(run);
            }};
}

// The findings the last run put into the window's error list.
int katastrListed(const EntryRun &run)
{
    pluvo::TMapCheckSession *session = pluvo::TMapCheckSession::Of(run.map, false);
    return session ? int(session->Items().size()) : 0;
}

// The parcel groups with an area in the layer a run of the group tools
// made ("(nová vrstva)" of the row "Vrstva ploch skupin parcel").
int katastrGroupsWithArea(const EntryRun &run)
{
    int withArea = 0;
    if (pluvo::TEntity *groups = katastrDataLayer(run, QStringLiteral("Vrstva ploch skupin parcel")))
        for (pluvo::TElement *e : groups->Children())
            if (auto *group = pluvo::ElementAs<pluvo::Tgis_SkupinaParcel>(e); group && group->Geometry())
                ++withArea;
    return withArea;
}

// Parcel groups from the parcel parts, into two new layers: every part
// of a cadastral area is in a group, and the imported parcels (bounded by
// shared lines) give their groups an area.
bool katastrGroupsFormed(EntryRun &run)
{
    EXPECT_TRUE(run.messageShown(QStringLiteral("Operace se podařila")))
        << run.host->messages().join(u'|').toStdString();
    int parts = 0;
    for (pluvo::Tgis_ParcelaCast *part : katastrParts(run))
        if (part->Katastr() && part->Katastr()->Cislo() > 0) {
            ++parts;
            EXPECT_TRUE(part->SkupinaParcel()) << part->GetName().toStdString();
        }
    EXPECT_GE(parts, 6) << "the sample's two parts and the four imported";
    pluvo::TEntity *borders = katastrDataLayer(run, QStringLiteral("Vrstva hranic skupin parcel"));
    const int withArea = katastrGroupsWithArea(run);
    EXPECT_GT(withArea, 0);
    return borders && borders->GetCount() > 0 && withArea > 0;
}

// The groups' geometry built again in the layers the groups were made in,
// after the question whether to replace what they have.
bool katastrGeometryRebuilt(EntryRun &run)
{
    bool asked = false;
    for (const auto &call : run.host->calls)
        asked = asked || (call.kind == QLatin1String("ask") && call.text.startsWith(QStringLiteral("Skupiny parcel už")));
    EXPECT_TRUE(asked);
    EXPECT_TRUE(run.messageShown(QStringLiteral("Operace se podařila (patrně)")))
        << run.host->messages().join(u'|').toStdString();
    const int withArea = katastrGroupsWithArea(run);
    EXPECT_GT(withArea, 0);
    return asked && withArea > 0;
}

// The check's errors drawn over the map and listed; the check run again
// lists the same errors once.
bool katastrCheckListed(EntryRun &run)
{
    pluvo::TMapCheckSession *session = pluvo::TMapCheckSession::Of(run.map, false);
    EXPECT_TRUE(session);
    const int listed = katastrListed(run);
    if (!session || listed == 0 || session->DrawnErrors()->GetCount() == 0 ||
        !run.shown<vorem::shell::ErrorListWindow>())
        return false;
    pluvo::TPLUVOForm::SetModalAnswerer([](pluvo::TPLUVOForm &f) {
        return dynamic_cast<pluvo::TToolParametersDialog_Form *>(&f) ? int(pluvo::mrOk) : int(pluvo::mrCancel);
    });
    run.action->trigger();
    run.pump();
    pluvo::TPLUVOForm::SetModalAnswerer(nullptr);
    EXPECT_EQ(katastrListed(run), listed);
    return katastrListed(run) == listed;
}

// The balancing with the groups' areas recomputed from their parcels and
// the parts they hold (those in the forest): each group takes that sum,
// and its areas' fixed areas add up to it (no group in "Post Error").
bool katastrBalanced(EntryRun &run)
{
    pluvo::Tgis_ParcelModel *model = katastrModel(run);
    EXPECT_TRUE(model);
    int groups = 0;
    for (pluvo::TElement *k : model ? model->Children() : std::vector<pluvo::TElement *>()) {
        auto *area = pluvo::ElementAs<pluvo::Tgis_Katastr>(k);
        if (!area || !area->SkupinyParcel())
            continue;
        for (pluvo::TElement *e : area->SkupinyParcel()->Children()) {
            auto *group = pluvo::ElementAs<pluvo::Tgis_SkupinaParcel>(e);
            if (!group)
                continue;
            double sum = 0;
            if (group->Parcely())
                for (pluvo::TElement *p : group->Parcely()->Children())
                    if (auto *parcel = pluvo::ElementAs<pluvo::Tgis_Parcela>(p))
                        sum += parcel->Vymera();
            if (group->ParCasti())
                for (pluvo::TElement *p : group->ParCasti()->Children())
                    if (auto *part = pluvo::ElementAs<pluvo::Tgis_ParcelaCast>(p); part && part->ParZar())
                        sum += part->Vymera();
            if (sum <= 0)
                continue;
            ++groups;
            EXPECT_NEAR(group->Vymera(), pluvo::RoundToDigit(sum, -4), 1e-9) << group->GetName().toStdString();
            EXPECT_EQ(int(group->KVAL_P()), 1) << group->GetName().toStdString();
        }
    }
    EXPECT_GT(groups, 0);
    auto *tool = dynamic_cast<pluvo::TToolWithDialog *>(run.tool);
    auto *balancing = tool ? dynamic_cast<pluvo::TVyrovnani_SKP_ARES *>(tool->BatchTool()) : nullptr;
    EXPECT_TRUE(balancing);
    return groups > 0 && balancing && balancing->SKPPostError()->GetCount() == 0;
}

// The finder of small separate regions with the smallest forest area
// raised to 10 ha: the imported parcels of a hectare are found, listed,
// and the window shows the first of them from close by; a second run
// lists only what it finds itself.
bool katastrFinderZoomed(EntryRun &run)
{
    pluvo::TMapCheckSession *session = pluvo::TMapCheckSession::Of(run.map, false);
    if (!session || session->Items().empty())
        return false;
    pluvo::TErrorGeometryElement *first = session->Items().front().element.get();
    EXPECT_TRUE(first);
    if (!first)
        return false;
    const pluvo::TDoubleRect view = run.map->Projection()->GetModelView();
    const double x = (first->MinX() + first->MaxX()) / 2, y = (first->MinY() + first->MaxY()) / 2;
    EXPECT_LT(view.MaxX - view.MinX, 400.0) << "fitted to a parcel of 100 m";
    if (!(view.MinX < x && x < view.MaxX && view.MinY < y && y < view.MaxY && view.MaxX - view.MinX < 400.0))
        return false;
    // Run again with the usual 50 m²: nothing is that small, the parcels
    // are back in the forest and the list of the first run is gone.
    pluvo::TPLUVOForm::SetModalAnswerer([](pluvo::TPLUVOForm &f) {
        auto *form = dynamic_cast<pluvo::TToolParametersDialog_Form *>(&f);
        if (!form)
            return int(pluvo::mrCancel);
        katastrType(*form, QStringLiteral("MinArea"), QStringLiteral("50"));
        return int(pluvo::mrOk);
    });
    run.action->trigger();
    run.pump();
    pluvo::TPLUVOForm::SetModalAnswerer(nullptr);
    EXPECT_TRUE(run.messageShown(QStringLiteral("Malé odloučené části parcel: nic nenalezeno.")));
    EXPECT_EQ(katastrListed(run), 0);
    for (pluvo::Tgis_ParcelaCast *part : katastrParts(run))
        EXPECT_TRUE(part->ParZar()) << part->GetName().toStdString();
    return katastrListed(run) == 0;
}

// The cadastral-area editor: a click inside the sample's southern parcel
// part (the area its lines make there) opens the dialog as a new area;
// OK with a code and a name writes the cadastral area with that area.
EntryCase katastrAreaEditor()
{
    auto caption = std::make_shared<QString>();
    auto at = std::make_shared<pluvo::TDoubleCoord>();
    return {QStringLiteral("Katastr/EditorKatastru"),
            [caption, at](EntryRun &run) {
                caption->clear();
                pluvo::Tgis_ParcelaCast *south = nullptr;
                for (pluvo::Tgis_ParcelaCast *part : katastrParts(run))
                    if (part->Geometry() && (!south || part->MinY() < south->MinY()))
                        south = part;
                if (!south)
                    return;
                *at = {(south->MinX() + south->MaxX()) / 2, (south->MinY() + south->MaxY()) / 2};
                // The editor forms its areas in the view it starts in.
                run.map->Projection()->SetModelView(
                    pluvo::TDoubleRect{south->MinX() - 20, south->MinY() - 20, south->MaxX() + 20, south->MaxY() + 20});
                run.map->DoIt();
                run.pump();
            },
            [caption, at](EntryRun &run) {
                if (!vorem::shell::entries::ActiveOn(QStringLiteral("EditorKatastru"),
                              {{QStringLiteral("LinesLevel"), QStringLiteral("ParcelyCastiLinie")},
                               {QStringLiteral("OldAreasLevel"), QStringLiteral("ModelParcel")}})(run))
                    return false;
                pluvo::TPLUVOForm::SetModalAnswerer([caption](pluvo::TPLUVOForm &f) {
                    auto *form = dynamic_cast<vorem::shell::TKUPDialog_Form *>(&f);
                    if (!form)
                        return int(pluvo::mrCancel);
                    *caption = f.Caption();
                    form->ed_KU->setText(QStringLiteral("799999"));
                    form->ed_Nazev->setText(QStringLiteral("Zkušební"));
                    return int(pluvo::mrOk);
                });
                run.input->click(run.input->pixelOf(at->X, at->Y));
                run.pump();
                pluvo::TPLUVOForm::SetModalAnswerer(nullptr);
                EXPECT_EQ(*caption, QStringLiteral("Nové katastrální území"));
                pluvo::Tgis_ParcelModel *model = katastrModel(run);
                auto *written = model ? pluvo::ElementAs<pluvo::Tgis_Katastr>(model->FindElementName(QStringLiteral("799999")))
                                      : nullptr;
                EXPECT_TRUE(written);
                return written && written->Nazev() == QStringLiteral("Zkušební") && written->Geometry() &&
                       written->PointIsInside(at->X, at->Y) && written->IsHitByXY(at->X, at->Y, 0);
            }};
}

// The inventory by parcel: every parcel's units of forest (column I) once
// each and in the plan's order, compartment by number, then sub-compartment.
void katastrUnitsInOrder(EntryRun &, const QString &path)
{
    const std::unique_ptr<excel::Workbook> book = excel::Workbook::open(path);
    excel::Sheet *sheet = book->sheetAt(0);
    int listed = 0;
    for (int r = 1; r <= sheet->lastRow(); ++r) {
        const QStringList units = sheet->text(r, 9).split(u',', Qt::SkipEmptyParts);
        if (sheet->kind(r, 1) == excel::CellKind::Empty || units.isEmpty())
            continue;
        QStringList ordered = units;
        std::stable_sort(ordered.begin(), ordered.end(), [](const QString &a, const QString &b) {
            const int ca = a.section(u' ', 0, 0).toInt(), cb = b.section(u' ', 0, 0).toInt();
            return ca != cb ? ca < cb : a.section(u' ', 1).compare(b.section(u' ', 1), Qt::CaseInsensitive) < 0;
        });
        ordered.removeDuplicates();
        EXPECT_EQ(units, ordered) << "row " << r;
        listed += units.size() > 1;
    }
    EXPECT_GT(listed, 0) << "no parcel carries two units";
}

// The typology inventory: each "SUMA" row holds its total under "PLOCHA"
// and nothing under "CHS", "PCHS" or "%"; the end names the workbook.
void katastrTypologyTotals(EntryRun &run, const QString &path)
{
    const std::unique_ptr<excel::Workbook> book = excel::Workbook::open(path);
    excel::Sheet *sheet = book->sheetAt(0);
    EXPECT_EQ(sheet->text(2, 4), QStringLiteral("PLOCHA"));
    int totals = 0;
    for (int r = 1; r <= sheet->lastRow(); ++r) {
        if (sheet->text(r, 1) != u"SUMA")
            continue;
        ++totals;
        for (int c : {2, 3, 5})
            EXPECT_EQ(sheet->kind(r, c), excel::CellKind::Empty) << "row " << r << " column " << c;
        EXPECT_EQ(sheet->kind(r, 4), excel::CellKind::Number) << "row " << r;
        EXPECT_GT(sheet->number(r, 4), 0) << "row " << r;
    }
    EXPECT_EQ(totals, 2);
    const QString said = QStringLiteral("Soupis typologie je zapsán do sešitu\n");
    const QStringList boxes = run.host->messages().filter(said);
    ASSERT_EQ(boxes.size(), 1) << run.host->messages().join(u'|').toStdString();
    EXPECT_EQ(QFileInfo(QDir::fromNativeSeparators(boxes[0].mid(said.size()))).canonicalFilePath(),
              QFileInfo(path).canonicalFilePath());
}

} // namespace

VOREM_ENTRY_CASES(Katastr)
{
    auto file = std::make_shared<QString>();
    auto before = std::make_shared<int>(0);
    return {
        // Four parcels of about a hectare inside the northern parcel part:
        // drawn in the project's parts layer.
        {QStringLiteral("LHP/Katastr\\Import výměnného formátu (&VFK)…"),
         [file, before](EntryRun &run) {
             *file = QDir(run.folder).filePath(QStringLiteral("obec.vfk"));
             pluvo::cadastretest::WriteExchangeFile(*file, pluvo::cadastretest::InsideSampleNorthPart());
             run.host->chosenFiles = {*file};
             pluvo::TEntity *parts = katastrDataLayer(run, QStringLiteral("ParcelyCasti"));
             *before = parts ? parts->GetCount() : -1;
         },
         [file, before](EntryRun &run) {
             pluvo::TEntity *parts = katastrDataLayer(run, QStringLiteral("ParcelyCasti"));
             EXPECT_TRUE(run.host->messages().isEmpty()) << run.host->messages().join(u'|').toStdString();
             QFile::remove(*file);
             return katastrFileOffered(run, QStringLiteral("Import výměnného formátu katastru")) && parts &&
                    parts->GetCount() == *before + 4;
         }},
        katastrCancelledImport("Import digitální katastrální mapy (&DKM)…", "Import digitální katastrální mapy"),
        katastrCancelledImport("Import katastrální mapy V&GI…", "Import katastrální mapy VGI"),
        katastrCancelledImport("Import parcel z výkresu D&GN…", "Import parcel z výkresu DGN"),
        katastrInventory("Soupis parcel podle &parcel…", "Soupis parcel podle parcel – nastavení",
                         "Soupis parcel podle parcel.xlsx", katastrUnitsInOrder),
        katastrInventory("Soupis parcel podle &skupin parcel…", "Soupis parcel podle skupin parcel – nastavení",
                         nullptr),
        katastrInventory("Soupis parcel podle &oddělení…", "Soupis parcel podle oddělení – nastavení", nullptr),
        katastrInventory("Soupis převodů &kultur…", "Soupis převodů kultur – nastavení", nullptr),
        katastrInventory("Soupis &typologie…", "Soupis typologie – nastavení", "Typologie.xlsx",
                         katastrTypologyTotals),
        katastrSync("Model &parcel s tabulkou…"),
        katastrSync("Mapa &lesa s tabulkou…"),
        katastrSync("&Vlastníci s tabulkou…"),
        // The tool group, after the import above filled the parcel model.
        katastrAreaEditor(),
        katastrRun(QStringLiteral("SkupinyZParcel"),
                   [](pluvo::TToolParametersDialog_Form &form) {
                       katastrNewLayer(form, QStringLiteral("ARE_SKP"));
                       katastrNewLayer(form, QStringLiteral("LIN_SKP"));
                   },
                   {}, katastrGroupsFormed),
        katastrRun(QStringLiteral("GeometrieSkupin"),
                   [](pluvo::TToolParametersDialog_Form &form) {
                       katastrChoose(form, QStringLiteral("ARE_SKP"), QStringLiteral("Vrstva ploch skupin parcel"));
                       katastrChoose(form, QStringLiteral("LIN_SKP"), QStringLiteral("Vrstva hranic skupin parcel"));
                   },
                   {}, katastrGeometryRebuilt),
        katastrRun(QStringLiteral("KontrolaSkupin"), {}, {}, katastrCheckListed),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/PodezreleSkupiny"),
                                              {{QStringLiteral("Input"), QStringLiteral("ModelParcel")}}),
        katastrRun(QStringLiteral("VyrovnaniPloch"),
                   [](pluvo::TToolParametersDialog_Form &form) {
                       katastrTick(form, QStringLiteral("Reset_KVALP_Vymera"));
                   },
                   {}, katastrBalanced),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/VyrovnaniSkupin"),
                                              {{QStringLiteral("Input"), QStringLiteral("ModelParcel")}}),
        katastrRun(QStringLiteral("OdloucenePlochy"),
                   [](pluvo::TToolParametersDialog_Form &form) {
                       katastrType(form, QStringLiteral("MinArea"), QStringLiteral("100000"));
                   },
                   {}, katastrFinderZoomed),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/VicePloch"),
                                              {{QStringLiteral("Input"), QStringLiteral("ParcelyCasti")}}),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/PresnostLinii"),
                                              {{QStringLiteral("Areas"), QStringLiteral("ParcelyCasti")},
                                               {QStringLiteral("Lines"), QStringLiteral("ParcelyCastiLinie")}}),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/OdstraneniParcel"),
                                              {{QStringLiteral("AreasEntity"), QStringLiteral("ParcelyCasti")}}),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/PrevodModelu"),
                                              {{QStringLiteral("ParcelModel"), QStringLiteral("ModelParcel")}}),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/SpojeniModelu")),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/DuplikaceModelu")),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/CisteniModelu"),
                                              {{QStringLiteral("PARAreas"), QStringLiteral("ParcelyCasti")}}),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/PrecislovaniSkupin"),
                                              {{QStringLiteral("ParcelModel"), QStringLiteral("ModelParcel")}}),
        vorem::shell::entries::ToolDialogCase(QStringLiteral("Katastr/BarvySkupin"),
                                              {{QStringLiteral("ParcelModel"), QStringLiteral("ModelParcel")}}),
    };
}
