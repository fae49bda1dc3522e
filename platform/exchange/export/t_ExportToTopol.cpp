/*
 * Writes lines, areas and points from a tool's Input into the TopoL block named by BlockName, and
 * does nothing when that name is empty. Lines and areas pass first through a preparing tool, which
 * leaves its results on the elements themselves: numbers, line connections and the number of the
 * enclosing area. The exporting tools then read those results back, so all numbering must be
 * finished before the first record is written. Line records name the areas at their sides and area
 * records name a line, which ties the two numberings together. Points need no preparation and are
 * numbered as they are written. One variant of the area export replaces the last step for an
 * object with values gathered from areas covering it.
 */
#include "platform/exchange/export/t_ExportToTopol.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/t_TopolWriters.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

#include <algorithm>

namespace pluvo {

// The points class is registered without properties of its own, so it has no declareProperties
// here, while each of the other five needs one.
PLUVO_DEFINE_CLASS(TPrepareExportLinesToTopol, TTool, "t_ExportToTopol")
PLUVO_DEFINE_CLASS(TExportLinesToTopol, TExportTopolElements, "t_ExportToTopol")
PLUVO_DEFINE_CLASS(TPrepareExportAreasToTopol, TTool, "t_ExportToTopol")
PLUVO_DEFINE_CLASS(TExportAreasToTopol, TExportTopolElements, "t_ExportToTopol")
PLUVO_DEFINE_CLASS(TExportAreasToTopolPropsFromAreaQTree, TExportAreasToTopol, "t_ExportToTopol")
PLUVO_DEFINE_CLASS_NOPROPS(TExportPointsToTopol, TExportTopolElements, "t_ExportToTopol")

void TPrepareExportLinesToTopol::declareProperties(PropertyTable<TPrepareExportLinesToTopol> &t)
{
    t.add("NoTopology", &Self::NoTopology, &Self::SetNoTopology);
}

void TExportLinesToTopol::declareProperties(PropertyTable<TExportLinesToTopol> &t)
{
    t.add("NoTopology", &Self::NoTopology, &Self::SetNoTopology);
}

void TPrepareExportAreasToTopol::declareProperties(PropertyTable<TPrepareExportAreasToTopol> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines);
    t.add("Druh", &Self::Druh, &Self::SetDruh);
}

void TExportAreasToTopol::declareProperties(PropertyTable<TExportAreasToTopol> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines);
    t.add("DruhLinii", &Self::DruhLinii, &Self::SetDruhLinii);
    t.add("DBFLinii", &Self::DBFLinii, &Self::SetDBFLinii);
    t.add("DruhPloch", &Self::DruhPloch, &Self::SetDruhPloch);
    t.add("AreaExportComment", &Self::AreaExportComment, &Self::SetAreaExportComment);
    t.add("LinesExportComment", &Self::LinesExportComment, &Self::SetLinesExportComment);
}

void TExportAreasToTopolPropsFromAreaQTree::declareProperties(
    PropertyTable<TExportAreasToTopolPropsFromAreaQTree> &t)
{
    t.add("AreaQTree", &Self::AreaQTree, &Self::SetAreaQTree);
}

namespace {

// Handlers may run in the middle of an export, which is why the export loops walk a copy of the
// child list. The copy holds plain pointers, so the elements themselves must outlive the loop.
// Without a world this does nothing.
void exportToTopolPumpMessages()
{
    if (TWorld *world = World())
        world->ProcessMessages();
}

// The hourglass for the length of an export, taken down whatever happens.
class ExportBusyCursor {
public:
    ExportBusyCursor() { port::host().setBusy(true); }
    ~ExportBusyCursor() { port::host().setBusy(false); }
    // A copy's destructor would end the busy state while the export is still running.
    ExportBusyCursor(const ExportBusyCursor &) = delete;
    ExportBusyCursor &operator=(const ExportBusyCursor &) = delete;
};

// The cast relies on FindOwnerClass answering an object of the class asked for. Null geometry and
// geometry without such an owner both give null.
TTopolLineElement *topolLineOf(const TElement *geometry)
{
    if (!geometry)
        return nullptr;
    return static_cast<TTopolLineElement *>(geometry->FindOwnerClass(TTopolLineElement::staticClass()));
}

// The connection a branch gives: the number of its line and whether that
// line starts at the node.
void exportToTopolConnect(topol::TKohoZaco &target, const TNodeBranch *branch)
{
    if (!branch)
        return;
    // A neighbour that belongs to no line element is recorded as -1, the same number as "no
    // connection". A neighbour with number 7 that starts at this node gives Koho 7 and Zaruku
    // true. With no branch at all the target keeps what it held.
    const TTopolLineElement *owner = topolLineOf(branch->Line());
    target.Koho = owner ? owner->GetID() : -1;
    target.Zaruku = branch->LineBegin();
}

// One geometry can have several owners: a line between two areas is owned by both borders and by
// its line element. The visit cannot stop the walk, so a caller wanting only the first match has
// to ignore the later ones itself.
template <typename Visit> void forEachOwner(const TElement *element, Visit &&visit)
{
    for (int i = 0; i < element->GetOwnersCount(); ++i)
        if (TElement *owner = element->GetOwnerEntity(i))
            visit(owner);
}

} // namespace

// ---------------------------------------------------------------- lines

void TPrepareExportLinesToTopol::DoIt()
{
    auto *input = ElementAs<TEntity>(Input());
    if (!input)
        return;
    std::vector<TTopolLineElement *> lines;
    m_topolNo = 0;
    for (TElement *child : input->Children())
        if (auto *line = ElementAs<TTopolLineElement>(child)) {
            // Numbers start at 1 and have no gaps, since other children of the input are not
            // counted.
            line->SetID(++m_topolNo);
            lines.push_back(line);
        }
    // The numbers are final before any connection reads them.
    for (TTopolLineElement *line : lines) {
        // Every connection is overwritten here, so nothing from an earlier run with topology stays
        // on the line.
        if (m_noTopology) {
            topol::TDrziSe none;
            for (topol::TKohoZaco *c : {&none.Levou.Rukou, &none.Levou.Nohou, &none.Pravou.Rukou, &none.Pravou.Nohou})
                *c = {-1, false};
            line->SetDrziSe(none);
        } else {
            FillLineConnections(line);
        }
    }
    SetOutput(input);
}

// Finds the node at each end of the line and records the line's neighbours there by number. It
// reads the IDs of other lines, so it may run only after DoIt has numbered them all.
void TPrepareExportLinesToTopol::FillLineConnections(TTopolLineElement *line)
{
    auto *poly = ElementAs<TPolyLineElement>(line->Geometry());
    if (!poly)
        return;
    // Starts from the line's present record: an end without a node, or a side without a neighbour,
    // keeps its earlier value.
    topol::TDrziSe d = line->DrziSe();
    TNodeBranch *branch = nullptr;
    if (TNode *node = FindNodeOfLineEnd(poly, true, &branch)) {
        // Neighbours are taken around the node, so left and right change places between the two
        // ends: Levou gets the right branch at the begin and the left one at the end. Changing
        // only one of the two pairs would mix up the sides.
        exportToTopolConnect(d.Levou.Rukou, node->GetNextBranchRight(branch));
        exportToTopolConnect(d.Pravou.Rukou, node->GetNextBranchLeft(branch));
    }
    branch = nullptr;
    if (TNode *node = FindNodeOfLineEnd(poly, false, &branch)) {
        exportToTopolConnect(d.Levou.Nohou, node->GetNextBranchLeft(branch));
        exportToTopolConnect(d.Pravou.Nohou, node->GetNextBranchRight(branch));
    }
    line->SetDrziSe(d);
}

void TExportLinesToTopol::DoIt()
{
    auto *input = ElementAs<TEntity>(Input());
    if (!input || BlockName().isEmpty())
        return;
    {
        TPrepareExportLinesToTopol prepare;
        prepare.SetNoTopology(m_noTopology);
        prepare.SetInput(input);
        prepare.DoIt();
    }
    // The preparing tool is already gone here; its numbers and connections live on in the line
    // elements.
    const std::vector<TElement *> elements(input->Children());
    StartProgress(QStringLiteral("Export linií do ") + BlockName(), 0, int(elements.size()));
    WriteInBlocks();
    SaveBlock([&] {
        TJTSK wcs;
        TTopolLinWriter writer;
        writer.CreateAll(BlockName(), &wcs, true);
        writer.SetNoTopology(m_noTopology);
        // A positive JedenDruh sets one value on the writer for the whole export; with zero or
        // less the writer is left as it is.
        if (JedenDruh() > 0)
            writer.SetDruh(qint16(JedenDruh()));
        for (size_t i = 0; i < elements.size() && !SaveFailed(); ++i) {
            SetProgress(int(i));
            exportToTopolPumpMessages();
            if (auto *line = ElementAs<TTopolLineElement>(elements[i])) {
                writer.WriteLin2(line);
                ExportObject(line);
            }
        }
        SetProgressText(QStringLiteral("Konec exportu ..."));
        exportToTopolPumpMessages();
    });
    // Reached after a failed save too, as a failure only ends the loop and does not leave the
    // method.
    WriteHeldRecords();
    EndProgress();
}

// ---------------------------------------------------------------- areas

TEntity *TPrepareExportAreasToTopol::GetLines()
{
    // Lines set from outside are used as they are; otherwise they are extracted once and kept for
    // later calls. The extracted entity is not freed here: TExportAreasToTopol::DoIt takes it
    // over.
    if (!m_lines) {
        TExtractLinesForAreas extract;
        extract.SetInput(Input());
        extract.DoIt();
        m_lines = extract.Lines();
    }
    return m_lines.get();
}

// Collects the areas lying in the father's holes by spreading from border to border over shared
// lines. Only outer borders are followed, never the holes of an area found. If A has a hole with B
// in it and B has a hole with C in it, A finds B, and C is found when B is the father.
void TPrepareExportAreasToTopol::collectEnclaves(TTopolAreaElement *father, std::vector<TTopolAreaElement *> &found)
{
    // Not checked for null: DoIt calls this only for areas whose geometry it has already tested.
    auto *geometry = ElementAs<TAreaElement>(father->Geometry());
    std::vector<const TPolyLineAreaElement *> pending;
    geometry->ForEachHole([&](TAreaElement *hole) {
        if (auto *border = ElementAs<TPolyLineAreaElement>(hole))
            pending.push_back(border);
    });
    // Every area reachable from the holes through shared lines without
    // passing through the father.
    while (!pending.empty()) {
        const TPolyLineAreaElement *border = pending.back();
        pending.pop_back();
        for (TElement *part : border->Children()) {
            if (!part || !part->Is<TPolyLineElement>())
                continue;
            forEachOwner(part, [&](TElement *owner) {
                auto *ownerBorder = ElementAs<TPolyLineAreaElement>(owner);
                if (!ownerBorder || ownerBorder->IsHole())
                    return;
                auto *area = static_cast<TTopolAreaElement *>(
                    ownerBorder->FindOwnerClass(TTopolAreaElement::staticClass()));
                // Each area enters the list once, which is what ends the loop when neighbours
                // refer back to each other. Leaving out the father keeps the search from escaping
                // through its outer border.
                if (!area || area == father || std::find(found.begin(), found.end(), area) != found.end())
                    return;
                found.push_back(area);
                pending.push_back(ownerBorder);
            });
        }
    }
}

void TPrepareExportAreasToTopol::DoIt()
{
    auto *input = ElementAs<TEntity>(Input());
    if (!input || !GetLines())
        return;
    std::vector<TTopolAreaElement *> areas;
    for (TElement *child : input->Children())
        if (auto *area = ElementAs<TTopolAreaElement>(child)) {
            // The reset is a pass of its own: an enclave may stand later in the input than its
            // father, and resetting it in the numbering loop would wipe the father number just
            // given.
            area->SetID(-1);
            area->SetPaterNo(-1);
            area->SetHasChildren(false);
            areas.push_back(area);
        }
    m_topolNo = 0;
    for (TTopolAreaElement *area : areas) {
        auto *geometry = ElementAs<TAreaElement>(area->Geometry());
        // The ID test skips an area that occurs twice in the input, so it keeps its first number.
        // Holes and areas without geometry stay at -1 and use up no number.
        if (!geometry || geometry->IsHole() || area->GetID() >= 0)
            continue;
        ++m_topolNo;
        area->SetCislo(m_topolNo);
        area->SetID(m_topolNo);
        if (m_druh > 0)
            area->SetDruh(qint16(m_druh));
        bool hasHole = false;
        geometry->ForEachHole([&](TAreaElement *) { hasHole = true; });
        if (!hasHole)
            continue;
        area->SetHasChildren(true);
        std::vector<TTopolAreaElement *> enclaves;
        // With A numbered 1, B 2 and C 3, each lying in a hole of the one before, B gets father 1
        // and C father 2. An area in no hole keeps -1.
        collectEnclaves(area, enclaves);
        for (TTopolAreaElement *enclave : enclaves)
            enclave->SetPaterNo(m_topolNo);
    }
    SetOutput(input);
}

void TExportAreasToTopol::DoIt()
{
    auto *input = ElementAs<TEntity>(Input());
    if (!input || BlockName().isEmpty())
        return;
    ExportBusyCursor busy;
    // Must be noted before the preparation fills m_lines, as it decides who owns the lines.
    const bool linesGiven = m_lines != nullptr;
    StartProgress(GetName(), 0, 0);
    WriteInBlocks();
    SetProgressText(QStringLiteral("příprava ploch..."));
    exportToTopolPumpMessages();
    {
        TPrepareExportAreasToTopol prepare;
        prepare.SetInput(input);
        prepare.SetLines(m_lines.get());
        prepare.SetDruh(m_druhPloch);
        prepare.DoIt();
        m_lines = prepare.GetLines();
    }
    // Lines extracted for this run are freed when the method ends; lines given by the caller are
    // left alone.
    std::unique_ptr<TEntity> extracted(linesGiven ? nullptr : m_lines.get());
    if (m_lines) {
        SetProgressText(QStringLiteral("příprava linií..."));
        exportToTopolPumpMessages();
        // Both numberings must be complete before either export starts: ExportLines reads area
        // numbers and ExportAreas reads line numbers.
        TPrepareExportLinesToTopol numbering;
        numbering.SetInput(m_lines.get());
        numbering.DoIt();
        SaveBlock([this] {
            ExportLines();
            if (!SaveFailed())
                ExportAreas();
        });
    }
    // The member must not go on pointing at lines about to be freed. Once it is empty, the next
    // run extracts afresh instead of taking these as given.
    if (extracted)
        m_lines = nullptr;
    WriteHeldRecords();
    EndProgress();
}

// Answers the number of the input area on one side of the line, or -1 if there is none;
// ExportLines asks with true for the left and false for the right. A line between areas 3 and 5
// gives one number for each side, while a line on the outer rim gives -1 for one of them.
int TExportAreasToTopol::areaOfLine(TTopolLineElement *line, bool begin) const
{
    const TElement *geometry = line->Geometry();
    auto *input = ElementAs<TEntity>(Input());
    int number = -1;
    if (!geometry || !input)
        return number;
    forEachOwner(geometry, [&](TElement *owner) {
        auto *border = ElementAs<TPolyLineAreaElement>(owner);
        // The first area found wins; later owners are passed over once a number is set.
        if (number >= 0 || !border || !border->HasLine(static_cast<const TPolyElement *>(geometry), begin))
            return;
        // A hole's line borders the area that has the hole.
        const TAreaElement *outer = border->IsHole() ? border->HoleOwnerArea() : border;
        auto *area = outer ? static_cast<TTopolAreaElement *>(outer->FindOwnerClass(TTopolAreaElement::staticClass()))
                           : nullptr;
        // Lines may also border areas that are not being exported, whose numbers would mean
        // nothing in this block.
        if (area && input->IndexOf(area) >= 0)
            number = area->GetID();
    });
    return number;
}

void TExportAreasToTopol::ExportLines()
{
    TJTSK wcs;
    TTopolLinWriter writer;
    writer.CreateAll(BlockName(), &wcs, true);
    if (m_druhLinii > 0)
        writer.SetDruh(m_druhLinii);
    SetProgressText(QStringLiteral("Export linií..."));
    const std::vector<TElement *> lines(m_lines->Children());
    SetMaxProgress(int(lines.size()) - 1);
    for (size_t i = 0; i < lines.size() && !SaveFailed(); ++i) {
        if (i % 50 == 0) {
            SetProgress(int(i));
            exportToTopolPumpMessages();
        }
        auto *line = ElementAs<TTopolLineElement>(lines[i]);
        if (!line)
            continue;
        // The sides are looked up from the area numbers set during preparation, so this must not
        // run before it.
        const int left = areaOfLine(line, true);
        const int right = areaOfLine(line, false);
        DoBeforeExport(line);
        writer.WriteLinCisla(line, left, right);
        if (m_dbfLinii) {
            const int druh = JedenDruh();
            const bool dbf = ExportDBF();
            // ExportObject works from these shared settings, so they are switched for the line and
            // put back at once; otherwise ExportAreas would write the areas with the settings of
            // the lines.
            SetJedenDruh(m_druhLinii);
            SetExportDBF(true);
            ExportObject(line);
            SetJedenDruh(druh);
            SetExportDBF(dbf);
        }
    }
    SetProgressText(QStringLiteral("OK."));
}

void TExportAreasToTopol::ExportAreas()
{
    TJTSK wcs;
    TTopolAreaWriter writer;
    writer.CreateAll(BlockName(), &wcs, true);
    SetProgressText(QStringLiteral("Export ploch..."));
    const std::vector<TElement *> elements(ElementAs<TEntity>(Input())->Children());
    SetMaxProgress(int(elements.size()) - 1);
    for (size_t i = 0; i < elements.size() && !SaveFailed(); ++i) {
        if (i % 50 == 0) {
            SetProgress(int(i));
            exportToTopolPumpMessages();
        }
        auto *area = ElementAs<TTopolAreaElement>(elements[i]);
        auto *geometry = area ? ElementAs<TAreaElement>(area->Geometry()) : nullptr;
        if (!geometry || geometry->IsHole())
            continue;
        DoBeforeExport(area);
        // Stays -1 if the border is empty or its first part belongs to no line of m_lines, because
        // only those lines were numbered and written for this block.
        int firstLine = -1;
        if (geometry->GetCount() > 0)
            if (TTopolLineElement *line = topolLineOf(geometry->Get(0)))
                if (m_lines && m_lines->IndexOf(line) >= 0)
                    firstLine = line->GetID();
        writer.WriteArea(area, firstLine);
        ExportObject(area);
    }
    SetProgressText(QStringLiteral("OK"));
}

// ---------------------------------------------------------------- values from covering areas

void TExportAreasToTopolPropsFromAreaQTree::transferValues(TElement *area, int druh, TEntity *values)
{
    QString folder = ControlDir();
    if (!folder.isEmpty() && !folder.endsWith(u'\\') && !folder.endsWith(u'/'))
        folder += QLatin1Char('\\');
    // The number is padded to four digits and the whole path is put in upper case: 12 gives
    // "P0012.TDS" and 12345 gives "P12345.TDS". If the file does not exist, no values are
    // transferred and no error is raised.
    const QString script = DiskPath((folder + QStringLiteral("P%1.TDS").arg(druh, 4, 10, QLatin1Char('0'))).toUpper());
    if (!QFileInfo::exists(script))
        return;
    TMovedItemContainer *items = m_transferScript.getOrCreate(*this, QStringLiteral("TransferScript"));
    // The script is read again only when its name changes, so a run of elements with the same Druh
    // reads it once.
    if (items->FileName() != script)
        items->ReadItems(script);
    for (int i = 0; i < items->GetCount(); ++i) {
        const QString source = items->GetSourceItem(i);
        // Skips entries marked with a star and those naming a property the covering area does not
        // have, so the target gets no entry at all rather than an empty one.
        if (source.startsWith(u'*') || !area->HasPropertyByName(source))
            continue;
        auto *value = new TStringElement;
        value->SetName(items->GetTargetItem(i));
        value->SetValue(area->GetPropertyStringByName(source));
        values->AddElement(value);
    }
}

// Takes the place of the inherited step without calling it, so without a tree nothing is done for
// the element. The values collected depend on the element's own Druh, not on that of the areas
// covering it.
void TExportAreasToTopolPropsFromAreaQTree::ExportObject(TTopoLElement *element)
{
    TRectEntityQTree *tree = m_areaQTree.get();
    if (!tree || !element)
        return;
    const int druh = element->Druh();
    TDynamicProperties *values = DynamicProps();
    // Values of the element before must go first, or they would be written to this one wherever no
    // area covers it.
    values->FreeAll();
    if (TGeometry *geometry = element->Geometry()) {
        // One point stands for the whole element: an area that overlaps it but does not contain
        // this point contributes nothing.
        const double x = geometry->GetX();
        const double y = geometry->GetY();
        TQTreeWalker walker;
        for (TElement *found = walker.GetFirstElementForRectangle(tree, x, y, x, y, 0); found;
             found = walker.GetNextElement()) {
            // Whatever else the tree holds is passed over.
            auto *area = ElementAs<TTopolAreaElement>(found);
            // The tree is asked with a rectangle shrunk to the point and may answer areas that
            // only come near it, so the shape itself is tested as well. If several areas contain
            // the point, the values of all of them are added.
            auto *shape = area ? ElementAs<TAreaElement>(area->Geometry()) : nullptr;
            if (shape && shape->XYIsInside(x, y))
                transferValues(area, druh, values);
        }
    }
    if (ExportDBF()) {
        UseExportDBFClass(element);
        if (RegisterObject())
            if (TTopolBlockRegister *reg = Register())
                reg->RegisterObject(element);
        return;
    }
    // If two covering areas supplied the same name, the later value overwrites the earlier. The
    // cast holds because the list was emptied above and only transferValues has filled it since.
    for (TElement *value : values->Children())
        if (value && !value->GetName().isEmpty())
            element->SetPropertyStringByName(value->GetName().toUpper(), static_cast<TStringElement *>(value)->Value());
}

// ---------------------------------------------------------------- points

void TExportPointsToTopol::DoIt()
{
    if (!ElementAs<TEntity>(Input()) || BlockName().isEmpty())
        return;
    ExportBusyCursor busy;
    SaveBlock([this] { ExportPoints(); });
}

// Runs inside the save block opened by DoIt, and numbers each point just before writing it.
void TExportPointsToTopol::ExportPoints()
{
    auto *input = ElementAs<TEntity>(Input());
    if (!input)
        return;
    TJTSK wcs;
    TTopolPointWriter writer;
    writer.CreateAll(BlockName(), &wcs, true);
    const std::vector<TElement *> elements(input->Children());
    StartProgress(QStringLiteral("Export bodu do ") + BlockName(), 0, int(elements.size()));
    WriteInBlocks();
    for (size_t i = 0; i < elements.size() && !SaveFailed(); ++i) {
        SetProgress(int(i));
        exportToTopolPumpMessages();
        auto *point = ElementAs<TTopolPointElement>(elements[i]);
        // Skipped elements still use up a number: a point, a line and a point give the points 1
        // and 3.
        if (!point)
            continue;
        // Its place in the input: other elements leave gaps.
        point->SetID(int(i) + 1);
        DoBeforeExport(point);
        writer.WritePoint(point);
        ExportObject(point);
    }
    WriteHeldRecords();
    EndProgress();
}

} // namespace pluvo
