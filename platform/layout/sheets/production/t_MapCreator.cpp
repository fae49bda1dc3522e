/*
 * Produces a map sheet and looks after the folder indexes that speed up finding its data. The
 * creator packs its settings into named string elements and runs a filler made for that one run.
 * The filler has the template built, centres the target view, lets the views' scripts resolve file
 * names, then reads graphics and runs the command file. Index lists are loaded once per folder and
 * kept in the filler. Messages are processed between steps and may free the filler or the sheet,
 * so both are held weakly and tested again before further use.
 */
#include "platform/layout/sheets/production/t_MapCreator.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"
#include "platform/layout/sheets/production/t_MSCInterpret.h"
#include "platform/layout/sheets/production/t_MSTemplateGenerator.h"
#include "platform/layout/views/e_View.h"
#include "platform/port/ui/Host.h"
#include "platform/script/files/FolderEntries.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <cmath>
#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TMapSheetFiller, TTool, "t_MapCreator")

void TMapSheetFiller::declareProperties(PropertyTable<TMapSheetFiller> &t)
{
    t.add("FillGraphics", &Self::FillGraphics, &Self::SetFillGraphics);
    t.add("NoMIND", &Self::NoMIND, &Self::SetNoMIND);
    t.add("ActualDataDir", &Self::ActualDataDir, &Self::SetActualDataDir);
    t.readOnly("MINDs", &Self::MINDs);
}

PLUVO_DEFINE_CLASS(TMapCreator, TTool, "t_MapCreator")

void TMapCreator::declareProperties(PropertyTable<TMapCreator> &t)
{
    // The map space is the tool's Input under another name, so it is not stored as a property of
    // its own.
    t.add("MapSpace", &Self::MapSpace, &Self::SetMapSpace).stored(false);
    t.add("DataDirectory", &Self::DataDirectory, &Self::SetDataDirectory);
    t.add("TemplateName", &Self::TemplateName, &Self::SetTemplateName);
    t.add("FillGraphics", &Self::FillGraphics, &Self::SetFillGraphics);
    t.add("NoMIND", &Self::NoMIND, &Self::SetNoMIND);
}

namespace {

// These names are shared by the writer, the checker and the cache lookup. Renaming one would make
// existing index files fail the check or yield no list.
const QString kMindRoot = QStringLiteral("MIND");
const QString kMindProp = QStringLiteral("PROP");
const QString kMindList = QStringLiteral("Seznam");

QString mindIndexPath(const QString &folder)
{
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return DiskPath(path + QLatin1String(kDataFolderIndexFile));
}

// The sum an index of the folder written now carries.
double mindCurrentSum(const QString &folder)
{
    // Writing and checking both take the sum from here. A change to the formula would make
    // existing indexes count as outdated.
    return DirectoryCheckSum(folder) + 1;
}

// The view of that name among the layout's children (letter case
// ignored); none when it is no view.
TView *mindViewByName(TDesktop *sheet, const QString &name)
{
    return ElementAs<TView>(sheet->FindElementName(name));
}

bool mindYes(const QString &question)
{
    // Any answer other than Yes counts as a refusal.
    return port::host().ask(question, QString(), int(port::MsgButton::Yes) | int(port::MsgButton::No)) == port::MsgButton::Yes;
}

} // namespace

void MapSheetViews(TDesktop *sheet, std::vector<WeakRef<TView>> &views)
{
    // Appends without clearing, which the recursion depends on; a caller reusing a vector must
    // empty it first. The references are weak because views can disappear while messages run.
    for (TElement *child : sheet->Children()) {
        if (auto *view = ElementAs<TView>(child))
            views.emplace_back(view);
        else if (auto *nested = ElementAs<TDesktop>(child))
            MapSheetViews(nested, views);
    }
}

// ------------------------------------------------------------ the index

DataFolderIndexState CheckDataFolderIndexRoot(TElement *root, const QString &folder)
{
    auto *index = ElementAs<TEntity>(root);
    if (!index)
        return DataFolderIndexState::Missing;
    auto *prop = ElementAs<TPathRectInfoElement>(index->FindElementName(kMindProp));
    if (!prop)
        return DataFolderIndexState::Faulty;
    // The folder is compared as upper-case text, not as a resolved path: "d:\maps" matches a
    // stored "D:\MAPS", but "d:\maps\" does not.
    if (prop->Path() != folder.toUpper())
        return DataFolderIndexState::WrongPath;
    // The sums are floating-point numbers, so a small tolerance replaces an exact comparison.
    if (std::abs(prop->CheckSum() - mindCurrentSum(folder)) > 1e-7)
        return DataFolderIndexState::Outdated;
    return DataFolderIndexState::Current;
}

DataFolderIndexState CheckDataFolderIndex(const QString &folder)
{
    const QString file = mindIndexPath(folder);
    if (!QFileInfo::exists(file))
        return DataFolderIndexState::Missing;
    // The loaded tree is only needed for the check and is freed on return; nothing enters a
    // filler's cache.
    std::unique_ptr<TElement> root(LoadModelFile(file));
    if (!root)
        return DataFolderIndexState::Unreadable;
    return CheckDataFolderIndexRoot(root.get(), folder);
}

bool WriteDataFolderIndex(const QString &folder)
{
    const QString disk = DiskPath(folder);
    if (!QFileInfo(disk).isDir())
        return false;
    auto root = std::make_unique<TOwnerEntity>();
    root->SetName(kMindRoot);
    // Both parts are handed to the root by AddElement, so releasing the root frees the whole tree
    // on each way out.
    auto *prop = new TPathRectInfoElement;
    prop->SetName(kMindProp);
    prop->SetPath(folder.toUpper());
    prop->SetCheckSum(mindCurrentSum(folder));
    root->AddElement(prop);
    auto *list = new TOwnerEntity;
    list->SetName(kMindList);
    root->AddElement(list);
    // Every file and folder below, grouped by the upper-case extension
    // (a TopoL block is a folder named "….BLK").
    QStringList found;
    QDirIterator entries(disk, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        // Linked folders are left out of the list and the iterator does not descend into them;
        // links to plain files stay in.
        if (entry.isSymLink() && entry.isDir())
            continue;
        // An index file is never listed, neither this folder's own nor one lying in a subfolder.
        if (entry.fileName().compare(QLatin1String(kDataFolderIndexFile), Qt::CaseInsensitive) == 0)
            continue;
        found << entry.filePath();
    }
    // Directory order depends on the file system; sorting gives the groups and their entries a
    // repeatable order.
    found.sort(Qt::CaseInsensitive);
    for (const QString &path : found) {
        // Only the part after the last dot counts, so "a.tar.gz" goes to group "GZ". The group is
        // made when its first file turns up.
        const QString suffix = QFileInfo(path).suffix().toUpper();
        auto *group = ElementAs<TEntity>(list->FindElementName(suffix));
        if (!group) {
            auto *made = new TOwnerEntity;
            made->SetName(suffix);
            list->AddElement(made);
            group = made;
        }
        group->AddElement(TPathElement::CreateAll(path.toUpper(), path));
    }
    try {
        // The saver reports failure by an exception, which is turned into the plain result here.
        SaveModelFile(root.get(), mindIndexPath(folder));
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// ------------------------------------------------------------ the filler

TMapSheetFiller::TMapSheetFiller() = default;

void TMapSheetFiller::SetInput(TElement *input)
{
    // A null input lands here too and clears the map space.
    if (!input || ElementAs<TMapSpace>(input)) {
        m_mapSpace.replace(*this, ElementAs<TMapSpace>(input));
        return;
    }
    if (auto *text = ElementAs<TStringElement>(input)) {
        // Handing in the same element again must not free it, hence the test against text itself.
        // The loop stops right after freeing, because the list it walks has just changed.
        for (TElement *child : Children())
            if (child != text && ElementAs<TStringElement>(child) &&
                child->GetName().compare(text->GetName(), Qt::CaseInsensitive) == 0) {
                FreeElement(child);
                break;
            }
        // Guards against adding an element that is already a child.
        if (IndexOf(text) < 0)
            AddElement(text);
    }
}

QString TMapSheetFiller::stringInput(const QString &name) const
{
    // Names are compared without letter case, as in SetInput. A missing input reads as an empty
    // string, the same as one set to empty.
    for (TElement *child : Children())
        if (auto *text = ElementAs<TStringElement>(child);
            text && text->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return text->Value();
    return {};
}

TEntity *TMapSheetFiller::MINDs()
{
    // The cache belongs to the filler. TMapCreator makes a new filler for each run, so there
    // indexes are loaded afresh for each production.
    if (!m_minds.get()) {
        auto *cache = new TOwnerEntity;
        cache->SetName(QStringLiteral("MINDs"));
        m_minds.replace(*this, cache);
    }
    return m_minds.get();
}

void TMapSheetFiller::DoIt()
{
    const WeakRef<TMapSheetFiller> self(this);
    StartProgress(QStringLiteral("Tvorba mapy ..."), 0, 100);
    SetProgressText(QStringLiteral("Zpracování šablony"));
    ProcessPendingMessages();
    // Processing messages may have freed this tool; no member may be touched before this test.
    if (!self)
        return;
    m_templateName = stringInput(QStringLiteral("TEMPLATE"));
    std::unique_ptr<TDesktop> made;
    if (!m_templateName.isEmpty() && QFileInfo::exists(DiskPath(m_templateName))) {
        TMSTemplateGenerator generator;
        generator.SetTemplateFileName(m_templateName);
        generator.DoIt();
        TElement *output = generator.Output();
        // If the output is no TDesktop, the pointer stays empty and the element is deleted by
        // hand, since the generator leaves its output to its caller.
        made.reset(ElementAs<TDesktop>(output));
        if (!made)
            delete output;
    }
    if (!made) {
        EndProgress();
        return;
    }
    // The sheet is ours until it is handed out; messages may run below,
    // and whatever they free is not freed again here.
    const WeakRef<TDesktop> sheet(made.get());
    // Call after each step that can process messages. If the sheet was freed meanwhile, the owning
    // pointer lets go to avoid a second free; if only the filler is gone, the sheet is still owned
    // and freed on return.
    const auto gone = [&] {
        if (!sheet)
            (void)made.release();
        return !self || !sheet;
    };
    if (TMapSpace *space = m_mapSpace.get()) {
        made->SetMapSpace(space);
        placeTargetView(made.get());
    }
    SetProgressText(QStringLiteral("Hledání souborů ..."));
    ProcessPendingMessages();
    if (gone())
        return;
    const QString dataDirectory = stringInput(QStringLiteral("DATADIR"));
    std::vector<WeakRef<TView>> views;
    MapSheetViews(made.get(), views);
    // Each search can ask questions or run scripts, so both the view and the filler are tested
    // again before every call.
    for (const WeakRef<TView> &view : views)
        if (view && self)
            searchFiles(view.get(), dataDirectory);
    if (gone())
        return;
    if (m_fillGraphics) {
        SetProgressText(QStringLiteral("čtení dat ..."));
        ProcessPendingMessages();
        if (gone())
            return;
        // Collected again because scripts run during the search may have added or removed views.
        views.clear();
        MapSheetViews(made.get(), views);
        // Views marked ReadAfter are passed over here.
        for (const WeakRef<TView> &view : views)
            if (TView *v = view.get(); v && !v->ReadAfter())
                v->ReadGraphics();
        // The command file lies beside the template under the same base name: for "Sheets/A10.TXT"
        // it is "Sheets/A10.M3C" if that exists, otherwise "Sheets/A10.MSC".
        const QFileInfo file(m_templateName);
        const QString base = file.path() + QLatin1Char('/') + file.completeBaseName();
        QString commands = base + QStringLiteral(".M3C");
        if (!QFileInfo::exists(DiskPath(commands)))
            commands = base + QStringLiteral(".MSC");
        TMSCInterpret interpret;
        interpret.SetName(DiskPath(commands));
        interpret.SetInput(made.get());
        interpret.DoIt();
        // Command lines can run tools, so the sheet is tested once more before it is handed out.
        if (gone())
            return;
    }
    // Ownership ends here; from now on the caller must free the sheet.
    SetOutput(made.release());
    EndProgress();
}

void TMapSheetFiller::placeTargetView(TDesktop *sheet)
{
    // Must be set: the only call is made after the map space has been tested, and it is used below
    // without a check.
    TMapSpace *space = m_mapSpace.get();
    TView *view = nullptr;
    if (ElementAs<TSMO_10>(space))
        view = mindViewByName(sheet, QStringLiteral("SMO10"));
    else if (ElementAs<TSMO_5>(space))
        view = mindViewByName(sheet, QStringLiteral("SMO5"));
    // MAIN serves other kinds of map space and also a sheet that lacks the view of its kind. If
    // that is missing as well, a message is shown and production goes on with no view centred.
    if (!view)
        view = mindViewByName(sheet, QStringLiteral("MAIN"));
    if (!view) {
        port::showMessage(QStringLiteral("Pro ") + space->GetName() + QStringLiteral(" nebyl nalezen cílový pohled"));
        return;
    }
    view->Projection()->SetCenter_X(space->CenterX());
    view->Projection()->SetCenter_Y(space->CenterY());
    // A scale given by the template wins. With a map space of 10000, a view at 0 becomes 10000,
    // while a view at 5000 keeps its own.
    if (space->Scale() > 0 && view->Scale() == 0)
        view->SetScale(space->Scale());
}

void TMapSheetFiller::searchFiles(TView *view, const QString &dataDirectory)
{
    // A folder set on the view takes precedence over the one given for the production.
    const QString folder = view->DataDirectory().isEmpty() ? dataDirectory : view->DataDirectory();
    const WeakRef<TView> held(view);
    // Either switch, the filler's or the view's, turns the index off; the script then gets a null
    // list, as it does when no usable index is found.
    TEntity *list = m_noMind || view->NoMIND() ? nullptr : FolderIndexList(folder);
    // The index questions and scripts let messages run.
    if (TView *v = held.get())
        v->ModelScript()->FillWildNames(folder, list);
}

void TMapSheetFiller::writeIndex(const QString &folder, const char *script)
{
    // Set before the script is started, because the script reads the folder from this property.
    m_actualDataDir = folder;
    const QString name = QString::fromLatin1(script);
    TWorld *world = World();
    TTechnology *main = world ? world->MainToolIfAny() : nullptr;
    if (main && QFileInfo::exists(DiskPath(ExpandProgramPath(name)))) {
        // The main tool runs the script to its end while the messages are
        // processed; the script reads ActualDataDir from its sender.
        PostTextMsg(tm_Run, name, main);
        ProcessPendingMessages();
        // The script may have freed the filler, so nothing here is touched afterwards and the
        // callers test their weak reference.
        return;
    }
    // The result is not passed on; the callers learn of a failure by looking for the file or
    // loading it.
    WriteDataFolderIndex(folder);
}

TEntity *TMapSheetFiller::FolderIndexList(const QString &folder)
{
    // A cached index is not checked against the disk again, so files added to the folder later go
    // unnoticed for the life of this cache.
    if (auto *entry = ElementAs<TEntity>(MINDs()->FindElementName(folder)))
        if (auto *index = ElementAs<TEntity>(entry->FindElementName(kMindRoot)))
            return ElementAs<TEntity>(index->FindElementName(kMindList));
    const WeakRef<TMapSheetFiller> self(this);
    const QString file = mindIndexPath(folder);
    const QString prefix = QStringLiteral("Složka ") + folder + QLatin1Char(' ');
    if (!QFileInfo::exists(file)) {
        // The question lets messages run, so the filler is tested before its members are used
        // again.
        if (!mindYes(prefix + QStringLiteral("nemá ještě úžasný super index - vytvořit?")) || !self)
            return nullptr;
        writeIndex(folder, kIndexCreateScript);
        // Writing may have failed, or the script may have produced nothing; the folder is then
        // searched without a list.
        if (!self || !QFileInfo::exists(file))
            return nullptr;
    }
    std::unique_ptr<TElement> root(LoadModelFile(file));
    const DataFolderIndexState state = CheckDataFolderIndexRoot(root.get(), folder);
    if (state != DataFolderIndexState::Current && state != DataFolderIndexState::Missing) {
        // The rejected tree is dropped before the file is rewritten; the new content is loaded
        // below.
        root.reset();
        if (state == DataFolderIndexState::Outdated) {
            writeIndex(folder, kIndexReindexScript);
        } else {
            const QString reason = state == DataFolderIndexState::WrongPath
                                       ? QStringLiteral(" Chybný index - Nesouhlasí cesta")
                                       : QStringLiteral(" Chybný index");
            if (!mindYes(prefix + reason + QStringLiteral(" - vytvořit nový?")) || !self)
                return nullptr;
            writeIndex(folder, kIndexCreateScript);
        }
        if (!self)
            return nullptr;
        // The reloaded tree is not put through the state check a second time; only its type is
        // tested.
        root.reset(LoadModelFile(file));
    }
    auto *index = ElementAs<TEntity>(root.get());
    if (!index)
        return nullptr;
    // An entry can already exist here without a usable root, since the early lookup needs both. It
    // is reused, so a folder keeps a single entry.
    auto *entry = ElementAs<TEntity>(MINDs()->FindElementName(folder));
    if (!entry) {
        auto *made = new TOwnerEntity;
        made->SetName(folder);
        MINDs()->AddElement(made);
        entry = made;
    }
    // Emptying first leaves one index per entry. The index pointer stays valid after the release,
    // because the entry now owns the same tree.
    entry->FreeAll();
    entry->AddElement(root.release());
    // Null when the index holds no list; callers treat that like having no index.
    return ElementAs<TEntity>(index->FindElementName(kMindList));
}

// ------------------------------------------------------------ the creator

TMapCreator::TMapCreator() = default;

TMapSpace *TMapCreator::MapSpace() const
{
    // Null when the input is unset or is some other kind of element.
    return ElementAs<TMapSpace>(Input());
}

void TMapCreator::SetMapSpace(TMapSpace *space)
{
    SetInput(space);
}

void TMapCreator::DoIt()
{
    auto filler = std::make_unique<TMapSheetFiller>();
    filler->SetInput(MapSpace());
    // The names must match those the filler reads in its DoIt. Each string element passes to the
    // filler as a child.
    filler->SetInput(TStringElement::CreateAll(QStringLiteral("TEMPLATE"), m_templateName));
    filler->SetInput(TStringElement::CreateAll(QStringLiteral("DATADIR"), m_dataDirectory));
    filler->SetFillGraphics(m_fillGraphics);
    filler->SetNoMIND(m_noMind);
    const WeakRef<TMapCreator> self(this);
    filler->DoIt();
    // The run processes messages that may free this creator, so it is tested before taking the
    // sheet. The sheet is not the filler's property and survives its release.
    if (self)
        SetOutput(filler->Output());
}

} // namespace pluvo
