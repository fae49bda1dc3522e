// The cases of the cadastre's entries of the menu "LHP": the imports in
// "Katastr", the inventories in "Soupisy", the synchronisation forms in
// "Synchronizace".

#include "app/shell/tests/entries/EntryCases.h"

#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/t_FormTool.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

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

// An inventory's settings dialog: shown with its title, then "Storno" (or
// "Spustit" when a workbook is named, which is then found under the
// project's folder).
EntryCase katastrInventory(const char *caption, const char *title, const char *workbook)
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
            [seen, book, title = QString::fromUtf8(title)](EntryRun &run) {
                EXPECT_EQ(*seen, title);
                if (!book.isEmpty()) {
                    // Saved in the project's data folder, under the project.
                    QStringList found;
                    for (QDirIterator it(run.folder, {book}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
                        found << it.next();
                    EXPECT_EQ(found.size(), 1) << book.toStdString();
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
                         "Soupis parcel podle parcel.xlsx"),
        katastrInventory("Soupis parcel podle &skupin parcel…", "Soupis parcel podle skupin parcel – nastavení",
                         nullptr),
        katastrInventory("Soupis parcel podle &oddělení…", "Soupis parcel podle oddělení – nastavení", nullptr),
        katastrInventory("Soupis převodů &kultur…", "Soupis převodů kultur – nastavení", nullptr),
        katastrInventory("Soupis &typologie…", "Soupis typologie – nastavení", nullptr),
        katastrSync("Model &parcel s tabulkou…"),
        katastrSync("Mapa &lesa s tabulkou…"),
        katastrSync("&Vlastníci s tabulkou…"),
    };
}
