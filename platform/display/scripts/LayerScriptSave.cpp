#include "platform/display/scripts/LayerScriptSave.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/Real48.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/export/t_ExportLHC.h"
#include "platform/exchange/export/t_ExportTopolElements.h"
#include "platform/exchange/topol/TopolBlockFiles.h"
#include "platform/exchange/topol/TopolBlockSave.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/t_TopolWriters.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

namespace pluvo {

using namespace topol;

namespace {

bool isBlockPath(const QString &path)
{
    return PathExtension(path).toUpper() == QLatin1String(".BLK") && QFileInfo(DiskPath(path)).isDir();
}

// The files of a block whose change by another program the save must not
// write over: the record files and the settings. The attribute tables and
// their indexes are left out: the program itself writes into them (a value
// edited in an object's dialog, an index rebuilt by a look-up).
bool isStampedBlockFile(const QString &name)
{
    static const QStringList names{QLatin1String(kFileCrd), QLatin1String(kFileLin), QLatin1String(kFileAre),
                                   QLatin1String(kFilePnt), QLatin1String(kFileTbx), QLatin1String(kFileTtx),
                                   QLatin1String(kFileInfo)};
    return names.contains(name, Qt::CaseInsensitive);
}

// The map objects of a layer.
int objectCount(const TElement *layer)
{
    const auto *entity = dynamic_cast<const TEntity *>(layer);
    if (!entity)
        return 0;
    return int(std::count_if(entity->Children().begin(), entity->Children().end(),
                             [](const TElement *e) { return dynamic_cast<const TGeometryElement *>(e) != nullptr; }));
}

} // namespace

// ---------------------------------------------------------------- the map

LayerScriptMap::LayerScriptMap() = default;
LayerScriptMap::~LayerScriptMap() = default;

void LayerScriptMap::Begin(const QString &scriptFile, std::unique_ptr<TModelScript> script)
{
    m_scriptFile = scriptFile;
    m_script = std::move(script);
    m_layers.clear();
    m_blockFiles.clear();
}

void LayerScriptMap::AddLayer(TLayerScript &script, const QString &path, TElement *element)
{
    m_layers.push_back({&script, path, WeakRef<TElement>(element), objectCount(element)});
    if (element && isBlockPath(path) && !m_blockFiles.count(BlockFolderKey(path)))
        m_blockFiles[BlockFolderKey(path)] = StampBlockFiles(path);
}

QString LayerScriptMap::LayerName(const Layer &layer)
{
    if (!layer.script)
        return layer.path;
    const QString description = layer.script->Description();
    QString name = layer.script->GetName() + QLatin1Char('=') + description;
    // A line naming several sources says which one.
    if (description.contains(QLatin1Char('*')) || description.startsWith(QLatin1Char('+')))
        name += QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(layer.path));
    return name;
}

LayerScriptMap::BlockFiles LayerScriptMap::StampBlockFiles(const QString &folder)
{
    BlockFiles files;
    const QDir dir(DiskPath(folder));
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (!isStampedBlockFile(name))
            continue;
        struct stat st {};
        if (::stat(QFile::encodeName(dir.filePath(name)).constData(), &st) != 0)
            continue;
        files[name.toUpper()] = {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                                 quint64(st.st_ino)};
    }
    return files;
}

const LayerScriptMap::BlockFiles &LayerScriptMap::ReadBlockFiles(const QString &folder) const
{
    static const BlockFiles none;
    const auto it = m_blockFiles.find(BlockFolderKey(folder));
    return it == m_blockFiles.end() ? none : it->second;
}

void LayerScriptMap::SetReadBlockFiles(const QString &folder, BlockFiles files)
{
    m_blockFiles[BlockFolderKey(folder)] = std::move(files);
}

// ---------------------------------------------------------------- comparing

namespace {

// What a block holds of a layer's objects, in their order, as one digest:
// the codes of each object and its geometry with every coordinate and
// measure as the block's 6-byte reals keep it (a vertex moved by a
// fraction below their precision is no change). Object numbers, and what
// follows from them (neighbour lines, the areas beside a line, an
// enclave's father), are left out: a save gives them anew.
class LayerDigest {
public:
    void Add(const TElement *layer)
    {
        const auto *entity = dynamic_cast<const TEntity *>(layer);
        if (!entity)
            return;
        for (const TElement *child : entity->Children())
            if (const auto *object = dynamic_cast<const TGeometryElement *>(child))
                addObject(*object);
    }
    QByteArray Result() const { return m_hash.result(); }

private:
    void number(double value)
    {
        double stored = 0;
        if (!RoundToReal48(value, stored))
            stored = value;
        m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(&stored), sizeof stored));
    }
    void whole(qint64 value) { m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(&value), sizeof value)); }
    void text(const QString &value)
    {
        whole(value.size());
        m_hash.addData(QByteArrayView(reinterpret_cast<const char *>(value.constData()), value.size() * 2));
    }
    void vertices(const std::vector<std::pair<double, double>> &xy)
    {
        whole(qint64(xy.size()));
        for (const auto &[x, y] : xy) {
            number(x);
            number(y);
        }
    }
    static std::vector<std::pair<double, double>> storedVertices(const TPolyElement &poly)
    {
        std::vector<std::pair<double, double>> xy;
        poly.WalkVertices([&xy](double x, double y) {
            double sx = x, sy = y;
            RoundToReal48(x, sx);
            RoundToReal48(y, sy);
            xy.emplace_back(sx, sy);
            return true;
        });
        return xy;
    }
    // A ring the same whichever vertex it starts at and whichever way it
    // runs: the boundary walk of a block's area starts at a line of its
    // choice.
    static std::vector<std::pair<double, double>> ring(const TPolyElement &area)
    {
        std::vector<std::pair<double, double>> xy = storedVertices(area);
        xy.erase(std::unique(xy.begin(), xy.end()), xy.end());
        if (xy.size() > 1 && xy.front() == xy.back())
            xy.pop_back();
        if (xy.empty())
            return xy;
        auto normal = [](std::vector<std::pair<double, double>> v) {
            std::rotate(v.begin(), std::min_element(v.begin(), v.end()), v.end());
            return v;
        };
        std::vector<std::pair<double, double>> forward = normal(xy);
        std::reverse(xy.begin(), xy.end());
        std::vector<std::pair<double, double>> backward = normal(std::move(xy));
        return std::min(forward, backward);
    }
    void addObject(const TGeometryElement &object)
    {
        text(object.ClassName());
        if (const auto *topol = dynamic_cast<const TTopoLElement *>(&object)) {
            whole(topol->Druh());
            whole(topol->Barva());
            whole(topol->Znacka());
            whole(topol->Symbol());
            whole(topol->Presnost());
            whole(topol->Vyber());
        }
        if (const auto *label = dynamic_cast<const TTopolTextElement *>(&object)) {
            text(label->Text());
            if (const TCoordinate *start = label->StartPoint()) {
                number(start->GetX());
                number(start->GetY());
            }
            number(label->Height());
            number(label->WidthCoef());
            number(label->Direction());
            number(label->Distance());
            number(label->Slope());
            whole(label->TextAtrib());
            whole(label->TextMode());
            whole(label->TopolFont());
            return;
        }
        const TGeometry *geometry = object.Geometry();
        if (!geometry) {
            whole(-1);
            return;
        }
        if (const auto *area = dynamic_cast<const TAreaElement *>(geometry)) {
            vertices(ring(*area));
            std::vector<std::vector<std::pair<double, double>>> holes;
            area->ForEachHole([&holes](const TAreaElement *hole) { holes.push_back(ring(*hole)); });
            std::sort(holes.begin(), holes.end());
            whole(qint64(holes.size()));
            for (const auto &hole : holes)
                vertices(hole);
            return;
        }
        if (const auto *poly = dynamic_cast<const TPolyElement *>(geometry)) {
            vertices(storedVertices(*poly));
            // The symbol's point and angle, which a line record carries.
            number(poly->AbsRefX());
            number(poly->AbsRefY());
            number(geometry->Angle());
            return;
        }
        number(geometry->GetX());
        number(geometry->GetY());
        number(geometry->Angle());
    }

    QCryptographicHash m_hash{QCryptographicHash::Sha1};
};

QByteArray digestOf(const TElement *layer)
{
    LayerDigest digest;
    digest.Add(layer);
    return digest.Result();
}

bool blankRecord(const char *bytes, int size)
{
    return std::all_of(bytes, bytes + size, [](char c) { return c == 0; }) ||
           std::all_of(bytes, bytes + size, [](char c) { return c == char(0xFF); });
}

// The objects the block's file of the layer's kind holds: the records that
// are neither deleted nor blank (all areas that are areas).
int objectsInBlock(const QString &folder, const QString &kind)
{
    auto count = [&folder](const char *file, int size, int first, auto &&isObject) {
        const std::optional<RecordFile> records = RecordFile::Load(BlockFilePath(folder, file), size);
        int n = 0;
        for (int i = first; records && i < records->Count(); ++i)
            if (!blankRecord(records->Record(i), size) && isObject(records->Record(i)))
                ++n;
        return n;
    };
    if (kind == QLatin1String("LIN"))
        return count(kFileLin, TLin::kSize, 1, [](const char *r) { return !DecodeLin(r).Deleted(); });
    if (kind == QLatin1String("ARE"))
        return count(kFileAre, TPlocha::kSize, 1, [](const char *r) { return DecodePlocha(r).IsValidArea(); });
    if (kind == QLatin1String("PNT"))
        return count(kFilePnt, TBod::kSize, 1, [](const char *r) { return !DecodeBod(r).Deleted(); });
    if (kind == QLatin1String("TXT"))
        return count(kFileTbx, TNapis::kSize, 0, [](const char *r) { return !DecodeNapis(r).Deleted(); });
    return 0;
}

// The reader's settings a layer script may give that leave objects out of
// the layer or change what is read of them.
bool changesTheReading(const QString &property)
{
    static const QStringList names{QStringLiteral("FiltrDruhu"), QStringLiteral("RectLimits"),
                                   QStringLiteral("MinSize"),    QStringLiteral("Condition"),
                                   QStringLiteral("Barva"),      QStringLiteral("Znacka"),
                                   QStringLiteral("WCS"),        QStringLiteral("ReadAreaAsBoundary"),
                                   QStringLiteral("BlockName"),  QStringLiteral("Layer")};
    return names.contains(property, Qt::CaseInsensitive);
}

// Why the layer script's properties keep the layer from holding its block's
// objects as they are; empty when they do not.
QString readingNotWhole(const TLayerScript &script)
{
    TPropertyList *properties = script.GetProperties();
    for (int i = 0; properties && i < properties->GetCount(); ++i) {
        const auto *item = ElementAs<TStringElement>(properties->Get(i));
        if (!item)
            continue;
        const QString name = item->GetName();
        const QString line = name + QLatin1Char('=') + item->Value();
        if (name.startsWith(QLatin1Char('!')) || name.startsWith(QLatin1Char('-')))
            return QStringLiteral("je načtena jen s filtrem %1").arg(line);
        if (name.startsWith(QLatin1Char('@')) && changesTheReading(name.mid(1)))
            return QStringLiteral("je načtena s nastavením čtení %1").arg(line);
    }
    return QString();
}

// One layer of a block, compared with its source read again.
struct LayerState {
    const LayerScriptMap::Layer *layer = nullptr;
    QString kind;
    bool edited = false;
    // Why it does not hold its block's objects as they are; empty when it
    // does.
    QString notWhole;
};

struct BlockPlan {
    QString folder;    // as the layers' reading named it
    std::vector<LayerState> layers;
    bool areasInBlock = false;
    // Without a line layer: whether every line of the block bounds an area
    // (the areas' lines are then all of them).
    bool allLinesBoundAreas = false;
    int linesInBlock = 0;

    bool edits(const QString &kind) const
    {
        return std::any_of(layers.begin(), layers.end(), [&](const LayerState &s) { return s.kind == kind && s.edited; });
    }
    bool has(const QString &kind) const
    {
        return std::any_of(layers.begin(), layers.end(), [&](const LayerState &s) { return s.kind == kind; });
    }
    // The first layer of the kind that holds its objects whole; none when
    // no layer of the kind does.
    TEntity *whole(const QString &kind) const
    {
        for (const LayerState &s : layers)
            if (s.kind == kind && s.notWhole.isEmpty())
                if (auto *entity = dynamic_cast<TEntity *>(s.layer->element.get()))
                    return entity;
        return nullptr;
    }
    QString whyNot(const QString &kind) const
    {
        for (const LayerState &s : layers)
            if (s.kind == kind && !s.notWhole.isEmpty())
                return QStringLiteral("vrstva %1 %2").arg(LayerScriptMap::LayerName(*s.layer), s.notWhole);
        return QString();
    }
};

// The TopoL lines bounding the areas of the layer, in the order met.
std::unique_ptr<TEntity> boundaryLines(TEntity *areas)
{
    TExtractLinesForAreas extract;
    extract.SetInput(areas);
    extract.DoIt();
    return std::unique_ptr<TEntity>(extract.Lines());
}

// Reads the block's layers again beside the map's, with a register of
// their own, and compares each with the map's layer.
void compareWithBlock(BlockPlan &plan)
{
    const PrivateRegisterScope ownObjects;
    std::vector<std::unique_ptr<TElement>> read;
    TModelByScriptCreator creator;
    TEntity *readAreas = nullptr;
    for (LayerState &state : plan.layers) {
        const LayerScriptMap::Layer &layer = *state.layer;
        TElement *again = creator.CreateLayerElement(state.kind, layer.path, layer.script->GetProperties());
        read.emplace_back(again);
        state.edited = digestOf(layer.element.get()) != digestOf(again);
        if (state.notWhole.isEmpty() && layer.objectsRead < objectCount(again))
            state.notWhole = QStringLiteral("byla načtena jen zčásti (%1 z %2 objektů bloku)")
                                 .arg(layer.objectsRead)
                                 .arg(objectCount(again));
        if (state.notWhole.isEmpty()) {
            const int inBlock = objectsInBlock(plan.folder, state.kind);
            const int inLayer = objectCount(again);
            if (inLayer < inBlock)
                state.notWhole = QStringLiteral("nemá %1 z %2 objektů bloku (oblouky, kružnice nebo poškozené záznamy "
                                                "program nenačítá)")
                                     .arg(inBlock - inLayer)
                                     .arg(inBlock);
        }
        if (state.kind == QLatin1String("ARE") && !readAreas)
            readAreas = dynamic_cast<TEntity *>(again);
    }
    plan.areasInBlock = objectsInBlock(plan.folder, QStringLiteral("ARE")) > 0;
    plan.linesInBlock = objectsInBlock(plan.folder, QStringLiteral("LIN"));
    if (readAreas && !plan.has(QStringLiteral("LIN"))) {
        const std::unique_ptr<TEntity> bounding = boundaryLines(readAreas);
        plan.allLinesBoundAreas = objectCount(bounding.get()) == plan.linesInBlock;
    }
    // The layers read again go before the register that holds their
    // objects with them.
    read.clear();
}

// Why the edited layers of the block cannot be written; empty when they
// can.
QString whyNotWritten(const BlockPlan &plan, const LayerScriptMap &map)
{
    if (map.ReadBlockFiles(plan.folder) != LayerScriptMap::StampBlockFiles(plan.folder))
        return QStringLiteral("soubory bloku od načtení mapy změnil jiný program");
    if (ReadBlockInfo(DiskPath(plan.folder)).CoordinateSystem != kWcsJtsk)
        return QStringLiteral("blok je v souřadnicovém systému Gauss-Krüger a program zapisuje bloky jen v S-JTSK");
    if (::access(QFile::encodeName(DiskPath(plan.folder)).constData(), W_OK) != 0)
        return QStringLiteral("do složky bloku nelze zapisovat");
    if (plan.edits(QStringLiteral("LINSYM")))
        return QStringLiteral("liniové symboly se do bloku nezapisují");
    const bool lines = plan.edits(QStringLiteral("LIN")) || plan.edits(QStringLiteral("ARE"));
    if (lines) {
        const bool withAreas = plan.areasInBlock || plan.has(QStringLiteral("ARE"));
        if (withAreas && !plan.whole(QStringLiteral("ARE")))
            return plan.has(QStringLiteral("ARE"))
                       ? plan.whyNot(QStringLiteral("ARE"))
                       : QStringLiteral("linie bloku ohraničují jeho plochy a mapa plochy bloku nenačetla (vrstva ARE "
                                        "bloku ve skriptu chybí)");
        if (!plan.whole(QStringLiteral("LIN"))) {
            if (plan.has(QStringLiteral("LIN")))
                return plan.whyNot(QStringLiteral("LIN"));
            if (!plan.allLinesBoundAreas)
                return QStringLiteral("blok má linie, které neohraničují žádnou plochu, a mapa je nenačetla (vrstva "
                                      "LIN bloku ve skriptu chybí)");
        }
    }
    for (const char *kind : {"PNT", "TXT"})
        if (plan.edits(QLatin1String(kind)) && !plan.whole(QLatin1String(kind)))
            return plan.whyNot(QLatin1String(kind));
    return QString();
}

// ---------------------------------------------------------------- writing

// The code page of the block's texts as INFO.TXT names it.
QString codePageNumber(TCodePage page)
{
    switch (page) {
    case TCodePage::cpLatin2: return QStringLiteral("852");
    case TCodePage::cpKamenickych: return QStringLiteral("867");
    case TCodePage::cpWindows: return QStringLiteral("1250");
    case TCodePage::cpIBM: break;
    }
    return QStringLiteral("437");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two dBASE tables of the same fields and records, whatever date their
// headers carry and whether an end mark follows the records.
bool sameTable(const QByteArray &a, const QByteArray &b)
{
    if (a.size() < 32 || b.size() < 32)
        return false;
    auto u16 = [](const QByteArray &t, int at) { return int(quint8(t[at])) | int(quint8(t[at + 1])) << 8; };
    auto u32 = [](const QByteArray &t, int at) {
        return qint64(quint8(t[at])) | qint64(quint8(t[at + 1])) << 8 | qint64(quint8(t[at + 2])) << 16 |
               qint64(quint8(t[at + 3])) << 24;
    };
    const int header = u16(a, 8), length = u16(a, 10);
    const qint64 count = u32(a, 4);
    if (header != u16(b, 8) || length != u16(b, 10) || count != u32(b, 4) || a[0] != b[0])
        return false;
    const qint64 end = header + count * length;
    if (a.size() < end || b.size() < end)
        return false;
    return a.mid(4, end - 4) == b.mid(4, end - 4);
}

// A file the exports wrote anew with the content it had keeps its bytes:
// equal bytes, an attribute table of the same records (and the index beside
// it with it), INFO.TXT of the same settings.
void keepUnchangedFiles(bde::FileSetJournal &files)
{
    const QDir dir(files.Folder());
    const QStringList removed = files.RemovedTargets();
    for (const QString &name : files.WrittenTargets()) {
        const QString target = dir.filePath(name);
        if (!QFileInfo::exists(target))
            continue;
        const QByteArray before = fileBytes(target), after = fileBytes(files.Staged(target));
        bool same = before == after;
        if (!same && name.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive))
            same = sameTable(before, after);
        if (!same && name.compare(QLatin1String(kFileInfo), Qt::CaseInsensitive) == 0) {
            const TBlockInfo was = ParseBlockInfo(before), is = ParseBlockInfo(after);
            same = was.CoordinateSystem == is.CoordinateSystem && was.CodePage == is.CodePage;
        }
        if (!same)
            continue;
        files.Keep(target);
        if (name.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive)) {
            const QString index = QFileInfo(name).completeBaseName() + QStringLiteral(".IND");
            for (const QString &gone : removed)
                if (gone.compare(index, Qt::CaseInsensitive) == 0)
                    files.Keep(dir.filePath(gone));
        }
    }
}

// The attribute tables of a type letter that the save did not write anew:
// kinds no object of the block has any more. They go, with their indexes.
void removeTablesNotWritten(bde::FileSetJournal &files, QChar letter)
{
    const QDir dir(files.Folder());
    const QStringList written = files.WrittenTargets();
    for (const QString &name : dir.entryList({QString(letter) + QStringLiteral("????.DBF")}, QDir::Files)) {
        if (written.contains(name, Qt::CaseInsensitive))
            continue;
        files.Remove(dir.filePath(name));
        const QString index = QFileInfo(name).completeBaseName() + QStringLiteral(".IND");
        if (QFileInfo::exists(dir.filePath(index)))
            files.Remove(dir.filePath(index));
    }
}

bool writeHeader(const QString &folder, const char *file, QString *error)
{
    return WriteBlockFile(BlockFilePath(folder, file), HeaderRecord(file), error);
}

// Writes the edited kinds of the block; false with the cause when the block
// stays as it was.
bool writeBlock(const BlockPlan &plan, TEntity *lines, QString &error)
{
    const QString &block = plan.folder;
    // The exports register what they write in a register of their own: the
    // map's objects are registered anew once the block stands.
    const PrivateRegisterScope exportsOwnRegister;
    BlockSave save(block);
    QString failure;
    auto header = [&](const char *file) {
        if (!writeHeader(block, file, &failure) && !save.Failed())
            save.Fail(failure);
    };
    const bool linesEdited = plan.edits(QStringLiteral("LIN")) || plan.edits(QStringLiteral("ARE"));
    if (linesEdited) {
        TEntity *areas = plan.whole(QStringLiteral("ARE"));
        const bool withAreas = areas && !areas->Children().empty();
        if (withAreas) {
            TExportLHCLinesAndAreas areasExport;
            areasExport.SetAllInOriginal(true);
            areasExport.SetDBFromSource(true);
            areasExport.SetLinesEntity(lines);
            areasExport.SetAreasEntity(areas);
            areasExport.SetBlockName(block);
            areasExport.DoIt();
        } else {
            if (lines && !lines->Children().empty()) {
                TExportLHCLines linesExport;
                linesExport.SetAllInOriginal(true);
                linesExport.SetCreateTopology(true);
                linesExport.SetDBFromSource(true);
                linesExport.SetLinesEntity(lines);
                linesExport.SetBlockName(block);
                linesExport.DoIt();
            } else {
                header(kFileLin);
                header(kFileCrd);
            }
            if (plan.areasInBlock || areas)
                header(kFileAre);
        }
        removeTablesNotWritten(save.Files(), QLatin1Char('L'));
        removeTablesNotWritten(save.Files(), QLatin1Char('P'));
    }
    if (plan.edits(QStringLiteral("PNT"))) {
        TEntity *points = plan.whole(QStringLiteral("PNT"));
        if (points && !points->Children().empty()) {
            TExportLHCPoints pointsExport;
            pointsExport.SetPointsEntity(points);
            pointsExport.SetDBFromSource(true);
            pointsExport.SetBlockName(block);
            pointsExport.DoIt();
        } else {
            header(kFilePnt);
        }
        removeTablesNotWritten(save.Files(), QLatin1Char('B'));
    }
    if (plan.edits(QStringLiteral("TXT"))) {
        TEntity *texts = plan.whole(QStringLiteral("TXT"));
        if (texts && !texts->Children().empty()) {
            TExportLHCTexts textsExport;
            textsExport.SetInput(texts);
            textsExport.SetCodePageStr(codePageNumber(ReadBlockInfo(DiskPath(block)).CodePage));
            textsExport.SetBlockName(block);
            textsExport.DoIt();
        } else {
            TTopolTextWriter writer;
            writer.CreateBlockWCS(block, nullptr);
            writer.WriteText(nullptr);
        }
    }
    if (!save.Failed())
        keepUnchangedFiles(save.Files());
    if (save.Commit())
        return true;
    error = save.Error();
    return false;
}

// The map's objects of the block registered under the numbers the block
// now gives them, in a block register that takes the place of the one of
// the reading: each reaches its attribute record by its new number.
void registerAnew(const BlockPlan &plan, TEntity *lines)
{
    std::vector<TTopoLElement *> objects;
    std::set<TTopoLElement *> seen;
    auto take = [&](TEntity *layer, bool renumber) {
        for (TElement *child : layer ? layer->Children() : std::vector<TElement *>())
            if (auto *object = dynamic_cast<TTopoLElement *>(child); object && seen.insert(object).second) {
                // Lines and points are written under their identifiers.
                if (renumber)
                    object->SetCislo(object->GetID());
                objects.push_back(object);
            }
    };
    const bool linesWritten = plan.edits(QStringLiteral("LIN")) || plan.edits(QStringLiteral("ARE"));
    take(lines, linesWritten);
    for (const LayerState &state : plan.layers)
        take(dynamic_cast<TEntity *>(state.layer->element.get()),
             (state.kind == QLatin1String("LIN") && linesWritten) ||
                 (state.kind == QLatin1String("PNT") && plan.edits(QStringLiteral("PNT"))));
    TRegister *world = ObjectModelRegister(true);
    if (!world)
        return;
    std::unique_ptr<TElement> old;
    if (TBlockRegister *was = world->GetBlockRegister(plan.folder)) {
        world->RemoveElement(was);
        if (was->NoOwners())
            old.reset(was);
    }
    TBlockRegister *fresh = world->GetAndCreateBlockRegister(plan.folder, QStringLiteral("TTopolBlockRegister"));
    for (TTopoLElement *object : objects)
        if (fresh)
            fresh->RegisterObject(object);
    // The old register goes after the new one holds the objects: those only
    // it held (an area layer's lines) stay.
    old.reset();
}

} // namespace

LayerScriptSaving SaveLayerScriptMap(LayerScriptMap &map)
{
    LayerScriptSaving result;
    // The layers by block, in the order of the script; every other source
    // alone.
    std::vector<BlockPlan> blocks;
    std::vector<const LayerScriptMap::Layer *> others;
    for (const LayerScriptMap::Layer &layer : map.Layers()) {
        if (!layer.element || !layer.script || !dynamic_cast<TEntity *>(layer.element.get()))
            continue;
        const QString kind = layer.script->GetName();
        if (kind == QLatin1String("KYR") || kind == QLatin1String("RAS") || kind == QLatin1String("ELEMENT") ||
            kind == QLatin1String("TAB") || kind == QLatin1String("FILE"))
            continue;
        if (!isBlockPath(layer.path)) {
            others.push_back(&layer);
            continue;
        }
        auto plan = std::find_if(blocks.begin(), blocks.end(),
                                 [&](const BlockPlan &p) { return BlockFolderKey(p.folder) == BlockFolderKey(layer.path); });
        if (plan == blocks.end()) {
            blocks.push_back({});
            plan = blocks.end() - 1;
            plan->folder = DiskPath(layer.path);
        }
        plan->layers.push_back({&layer, kind, false, readingNotWhole(*layer.script)});
    }
    // A source that is no block: an edit of it is said, never written.
    for (const LayerScriptMap::Layer *layer : others) {
        const PrivateRegisterScope ownObjects;
        TModelByScriptCreator creator;
        std::unique_ptr<TElement> again(
            creator.CreateLayerElement(layer->script->GetName(), layer->path, layer->script->GetProperties()));
        if (digestOf(layer->element.get()) == digestOf(again.get()))
            continue;
        result.edited = true;
        result.refused << QStringLiteral("%1: zdroj vrstvy není blok TopoLu, program ho nezapisuje")
                              .arg(LayerScriptMap::LayerName(*layer));
    }
    for (BlockPlan &plan : blocks) {
        compareWithBlock(plan);
        if (std::none_of(plan.layers.begin(), plan.layers.end(), [](const LayerState &s) { return s.edited; }))
            continue;
        result.edited = true;
        auto refuse = [&](const QString &why) {
            for (const LayerState &state : plan.layers) {
                if (!state.edited)
                    continue;
                // A layer's own reason does not name it twice.
                const QString name = LayerScriptMap::LayerName(*state.layer);
                QString own = why;
                if (own.startsWith(QStringLiteral("vrstva %1 ").arg(name)))
                    own = QStringLiteral("vrstva ") + own.mid(8 + name.size());
                result.refused << QStringLiteral("%1: %2").arg(name, own);
            }
        };
        if (const QString why = whyNotWritten(plan, map); !why.isEmpty()) {
            refuse(why);
            continue;
        }
        // The lines of the block: a line layer's, else those bounding the
        // areas (then every line of the block).
        std::unique_ptr<TEntity> bounding;
        TEntity *lines = plan.whole(QStringLiteral("LIN"));
        TEntity *areas = plan.whole(QStringLiteral("ARE"));
        if (!lines && areas) {
            bounding = boundaryLines(areas);
            lines = bounding.get();
        } else if (lines && areas && (plan.edits(QStringLiteral("LIN")) || plan.edits(QStringLiteral("ARE")))) {
            // Every line an area is bordered by goes into the block with it:
            // an area whose line left the line layer would not read back.
            const std::unique_ptr<TEntity> needed = boundaryLines(areas);
            const std::vector<TElement *> &have = lines->Children();
            const std::set<TElement *> written(have.begin(), have.end());
            if (std::any_of(needed->Children().begin(), needed->Children().end(),
                            [&](TElement *line) { return !written.count(line); })) {
                refuse(QStringLiteral("plochy bloku ohraničují linie, které z vrstvy LIN bloku zmizely; plochy by se ze "
                                      "zapsaného bloku nenačetly"));
                continue;
            }
        }
        QString error;
        const bool written = writeBlock(plan, lines, error);
        if (written) {
            registerAnew(plan, lines);
            map.SetReadBlockFiles(plan.folder, LayerScriptMap::StampBlockFiles(plan.folder));
            result.written << plan.folder;
        } else {
            refuse(QStringLiteral("blok nebyl uložen, zůstává, jak byl: %1").arg(error));
        }
    }
    return result;
}

} // namespace pluvo
