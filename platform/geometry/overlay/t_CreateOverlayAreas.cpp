/*
 * Cuts the areas of two layers, or of one layer that overlaps itself, into pieces and records
 * which source areas cover each piece. PrepareQTree nets copies of the border lines into Lines and
 * builds search trees of the source areas; MakeNewAreas turns Lines into the pieces held in Areas;
 * MakeFinalAreas looks up a point inside each piece in the trees and fills the output. The stages
 * must run in this order, and they report through Error: DoIt starts the next one only while it is
 * ove_Done.
 */
#include "platform/geometry/overlay/t_CreateOverlayAreas.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/overlay/AreaInsidePoint.h"
#include "platform/geometry/overlay/StageTool.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/ui/Host.h"

#include <unordered_set>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateOverlayAreas, TTool, "t_CreateOverlayAreas")

void TCreateOverlayAreas::declareProperties(PropertyTable<TCreateOverlayAreas> &t)
{
    t.add("A1_Areas", &Self::A1_Areas, &Self::SetA1_Areas);
    t.add("A1_Lines", &Self::A1_Lines, &Self::SetA1_Lines);
    t.add("A2_Areas", &Self::A2_Areas, &Self::SetA2_Areas);
    t.add("A2_Lines", &Self::A2_Lines, &Self::SetA2_Lines);
    t.add("OneLayer", &Self::OneLayer, &Self::SetOneLayer);
    t.add("CreateEmpty", &Self::CreateEmpty, &Self::SetCreateEmpty);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("OutputName", &Self::OutputName, &Self::SetOutputName);
    // The working collections of the last run, for scripts to look into.
    t.readOnly("Lines", &Self::Lines);
    t.add("Areas", &Self::Areas, &Self::SetAreas).stored(false);
    t.readOnly("A1QT", &Self::A1QT);
    t.readOnly("A2QT", &Self::A2QT);
}

// Every piece lets the window message loop run and moves the progress on
// after this many.
static constexpr int kPiecesPerStep = 50;

void TCreateOverlayAreas::DoIt()
{
    SetError(ove_Done);
    // The name is written into the comment itself, so it heads the progress and the messages of
    // later runs too.
    if (m_comment.isEmpty())
        m_comment = GetName();
    if (!inputPresent(A1_Areas(), QStringLiteral(": A1_Areas chybí nebo je prázdná!")) ||
        !inputPresent(A1_Lines(), QStringLiteral(": A1_Lines chybí nebo je prázdná!")))
        return;
    // A single layer is compared with itself, so the A2 inputs are neither needed nor reported
    // then.
    if (!m_oneLayer && (!inputPresent(A2_Areas(), QStringLiteral(":A2_Areas chybí nebo je prázdná!")) ||
                        !inputPresent(A2_Lines(), QStringLiteral(":A2_Lines chybí nebo je prázdná!"))))
        return;

    StartProgress(m_comment, 0, 0);
    PrepareQTree();
    if (Error() == ove_Done) {
        ProcessPendingMessages();
        MakeNewAreas();
    }
    if (Error() == ove_Done) {
        ProcessPendingMessages();
        MakeFinalAreas();
    }
    // Reached after a failed stage as well, since none of the stages returns out of DoIt; the
    // progress begun above is closed either way.
    EndProgress();
}

// Reports the missing input and sets the error in one step. The callers join these checks with ||,
// so the first missing input stops the rest and the user sees one message.
bool TCreateOverlayAreas::inputPresent(const TEntity *layer, const QString &text)
{
    if (layer && !layer->NoElements())
        return true;
    SetError(ove_MissingInput);
    port::showMessage(m_comment + text, port::MsgIcon::Error);
    return false;
}

void TCreateOverlayAreas::progressText(const QString &text)
{
    SetProgressText(text);
    ProcessPendingMessages();
}

TPolyLineString *TCreateOverlayAreas::Lines()
{
    return m_lines.getOrCreate(*this, QStringLiteral("Lines"));
}

void TCreateOverlayAreas::SetAreas(TAreaString *areas)
{
    m_areas.replace(*this, areas);
}

void TCreateOverlayAreas::copyLines(TEntity *layer, const QString &name, TEntity &into)
{
    CopyLayerLines(layer, name, into);
}

// The field takes the new tree before it is filled, in place of the tree of an earlier run. The
// filler is only needed here and is freed on return.
void TCreateOverlayAreas::buildTree(ChildField<TRectEntityQTree> &field, const QString &name, TEntity *layer)
{
    auto *tree = new TRectEntityQTree;
    tree->SetName(name);
    field.replace(*this, tree);
    Owned<TAddEntityToQTree> filler(new TAddEntityToQTree);
    filler->SetOutput(tree);
    filler->SetInput(layer);
    filler->DoIt();
}

void TCreateOverlayAreas::PrepareQTree()
{
    SetError(ove_Done);
    TEntity *a1Lines = A1_Lines();
    TEntity *a2Lines = m_oneLayer ? nullptr : A2_Lines();
    // Tests only that the entities are there, without a message; whether they hold anything was
    // asked in DoIt.
    if (!a1Lines || !A1_Areas() || (!m_oneLayer && (!a2Lines || !A2_Areas()))) {
        SetError(ove_MissingInput);
        return;
    }
    // Made before any line is copied, so an unregistered class ends the stage without wasted work.
    Owned<TTool> cleaner = MakeStageTool(QStringLiteral("TClearLines"));
    if (!cleaner) {
        SetError(ove_NotAvailable);
        return;
    }

    // The layers' own lines stay as they are: the netting works on copies.
    progressText(QStringLiteral("Kopírování linií"));
    Owned<TPolyLineString> joined(new TPolyLineString);
    copyLines(a1Lines, QStringLiteral("A1L"), *joined);
    if (a2Lines)
        copyLines(a2Lines, QStringLiteral("A2L"), *joined);

    progressText(QStringLiteral("... a spojení linií"));
    RunStageTool(*cleaner, joined.get(), {{"SelfTest", true}});
    // The Output only has to exist. The lines themselves are read from joined below, which is why
    // the cleaner can be freed before they are gathered.
    const bool cleaned = cleaner->Error() == 0 && cleaner->Output();
    cleaner.reset();
    if (!cleaned) {
        SetError(ove_LinesFailed);
        return;
    }

    // The netted lines of both layers, each once, into a fresh Lines. The
    // copies and the pieces cut off them are all the joined collection
    // holds, one line string a layer: a set of the lines taken keeps each
    // once without searching Lines for every line.
    m_lines.replace(*this, nullptr);
    // The field was just emptied, so this call creates a new collection and no lines of an earlier
    // run remain in it.
    TPolyLineString *netted = Lines();
    std::unordered_set<const TElement *> taken;
    for (TElement *copies : joined->Children())
        if (auto *layerLines = dynamic_cast<TEntity *>(copies))
            for (TElement *line : layerLines->Children())
                if (line && line->Is<TPolyLineElement>() && taken.insert(line).second)
                    netted->AddElement(line);
    // Freed only after the loop above, which reads its children.
    joined.reset();

    progressText(QStringLiteral("... příprava pracovních QTree ploch A1"));
    buildTree(m_a1qt, QStringLiteral("A1 QT"), A1_Areas());
    if (!m_oneLayer) {
        progressText(QStringLiteral("... příprava pracovních QTree ploch A2"));
        buildTree(m_a2qt, QStringLiteral("A2 QT"), A2_Areas());
    }
}

void TCreateOverlayAreas::MakeNewAreas()
{
    SetError(ove_Done);
    if (!m_lines || m_lines->NoElements()) {
        SetError(ove_LinesFailed);
        return;
    }
    // Both tools are made before either runs, so Lines is not cleaned when the builder is missing.
    Owned<TTool> checker = MakeStageTool(QStringLiteral("TClearNoValidLines"));
    Owned<TTool> builder = MakeStageTool(QStringLiteral("TAreasFromClearLines"));
    if (!checker || !builder) {
        SetError(ove_NotAvailable);
        return;
    }
    Lines()->ResetAndUpdate();

    progressText(QStringLiteral("... Čištění linií"));
    RunStageTool(*checker, Lines(), {{"WithoutPrompt", true}});
    const bool checked = checker->Error() == 0;
    checker.reset();
    // Looked at again after the run: checking the lines may leave none to build areas from.
    if (!checked || !m_lines || m_lines->NoElements()) {
        SetError(ove_LinesFailed);
        return;
    }

    progressText(QStringLiteral("... Tvorba překryvných ploch"));
    // Kept under its general type beside the cast pointer, so that an output of another class, for
    // which pieces is null, is still handed on to be freed.
    TElement *made = RunStageTool(*builder, Lines());
    auto *pieces = dynamic_cast<TAreaString *>(made);
    // The field takes the pieces before the builder is freed. In the other order the pieces would
    // have no holder left and FreeStageOutput would delete them.
    SetAreas(pieces);
    FreeStageOutput(std::move(builder), made);
    if (!pieces || pieces->NoElements())
        SetError(ove_AreasFailed);
}

void TCreateOverlayAreas::MakeFinalAreas()
{
    SetError(ove_Done);
    if (!Areas() || !A1QT() || (!m_oneLayer && !A2QT())) {
        SetError(ove_AreasFailed);
        return;
    }
    progressText(m_oneLayer ? QStringLiteral("Finalizace - hledání v překryvů ve vrstvě...")
                            : QStringLiteral("Finalizace - hledání v překrývajících se vrstvách..."));
    // The loop below reports the index i, so the scale ends at the last index and not at the
    // count.
    SetMaxProgress(Areas()->GetLastIndex());

    // Each run fills a new collection, held by the field and also given out as the tool's Output.
    auto *overlay = new TGeometryElementCollection;
    overlay->SetName(OutputName());
    m_overlay.replace(*this, overlay);
    TTool::SetOutput(overlay);

    // One finder serves all pieces; its input and point are set anew for each search.
    Owned<TFindRectEntityInQTreeByXY> finder(new TFindRectEntityInQTreeByXY);
    // The pieces and the output are read anew after every turn of the
    // message loop: a handler may have freed either.
    for (int i = 0;; ++i) {
        TAreaString *pieces = Areas();
        overlay = m_overlay.get();
        // A freed collection ends the loop in the same way as the last piece does, without setting
        // an error.
        if (!pieces || !overlay || i >= pieces->GetCount())
            break;
        if (auto *piece = dynamic_cast<TAreaElement *>(pieces->Children()[size_t(i)])) {
            double x = 0;
            double y = 0;
            // A piece in which no inside point was found gets no overlay element, since nothing
            // could be looked up for it.
            if (AreaInsidePoint(*piece, x, y)) {
                if (m_oneLayer)
                    coverOneLayer(piece, x, y, *overlay);
                else
                    coverTwoLayers(piece, x, y, *finder, *overlay);
            }
        }
        // With 120 pieces the turns come after pieces 0, 50 and 100. This stands outside the cast
        // check, so the progress also moves for entries that were passed over.
        if (i % kPiecesPerStep == 0) {
            SetProgress(i);
            ProcessPendingMessages();
        }
    }
}

// Asks each tree for one area at the piece's inside point and notes the pair. If only one layer
// covers the piece, the other side stays null.
void TCreateOverlayAreas::coverTwoLayers(TAreaElement *piece, double x, double y,
                                         TFindRectEntityInQTreeByXY &finder,
                                         TGeometryElementCollection &overlay)
{
    const auto find = [&](TRectEntityQTree *tree) {
        finder.SetInput(tree);
        finder.SetX(x);
        finder.SetY(y);
        finder.SetTolerance(0.0);
        finder.DoIt();
        return finder.Output();
    };
    TElement *a1 = find(A1QT());
    TElement *a2 = find(A2QT());
    // A piece that neither layer covers, such as a gap enclosed by borders, is kept only when
    // CreateEmpty is set.
    if (!a1 && !a2 && !m_createEmpty)
        return;
    auto *element = new TOverlayGeometryElement;
    element->SetGeometry(piece);
    element->SetA1(a1);
    element->SetA2(a2);
    overlay.AddAndUpdateRect(element);
}

// Notes a piece only if at least two areas of the layer cover its point. If the walker answers P,
// Q, P, R and all are hit, P is remembered, Q creates the element with A1 = P and A2 = Q, the
// second P is skipped, and R is added as a child. A piece covered by P alone leaves no element.
void TCreateOverlayAreas::coverOneLayer(TAreaElement *piece, double x, double y,
                                        TGeometryElementCollection &overlay)
{
    TElement *first = nullptr;
    TOverlayGeometryElement *element = nullptr;
    // The walker answers an area once for every leaf that holds it: an
    // area counts once, as the first, as the second or as a child.
    TQTreeWalker walker;
    // The search takes the piece's whole box, so it also answers areas that merely lie near; the
    // hit test at the inside point decides which of them cover the piece.
    for (TElement *e = walker.GetFirstElementForRectangle(A1QT(), piece->MinX(), piece->MinY(), piece->MaxX(),
                                                          piece->MaxY(), 1.0);
         e; e = walker.GetNextElement()) {
        auto *area = dynamic_cast<TRectEntity *>(e);
        if (!area || !area->IsHitByXY(x, y, 0.0) || area == first)
            continue;
        if (!first) {
            first = area;
        } else if (!element) {
            element = new TOverlayGeometryElement;
            element->SetGeometry(piece);
            element->SetA1(first);
            element->SetA2(area);
            overlay.AddAndUpdateRect(element);
        } else if (element->IndexOf(area) < 0) {
            element->AddElement(area);
        }
    }
}

} // namespace pluvo
