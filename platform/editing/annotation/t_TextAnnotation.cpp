/*
 * Keeps a layer of text annotations in step with the elements they describe, and turns such a
 * layer into plain text and line elements. The free functions find an annotation by what it holds,
 * measure its text with the font and place its leader lines. A build first repairs an existing
 * layer, stray anchors before lost ones, then adds missing annotations, and last removes those
 * without anchors and recomputes the rest. The conversion measures a visible text in the same way
 * and writes a text element, plus a polyline for each leader. Both run pending messages on the way
 * and recheck weak references afterwards.
 */
#include "platform/editing/annotation/t_TextAnnotation.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/ui/Host.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateTextAnnotation, TBGIFTool, "t_TextAnnotation")
PLUVO_DEFINE_CLASS(TCreateTextsAndLinesFromTextAnnotation, TBGIFTool, "t_TextAnnotation")

namespace {

// Whether the segment p1–p2 meets the segment q1–q2 (touching counts).
bool annSegmentsMeet(TDoubleCoord p1, TDoubleCoord p2, TDoubleCoord q1, TDoubleCoord q2)
{
    // The sign tells on which side of the line o–a the point b lies; zero means exactly on the
    // line.
    auto cross = [](TDoubleCoord o, TDoubleCoord a, TDoubleCoord b) {
        return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
    };
    auto within = [](TDoubleCoord a, TDoubleCoord b, TDoubleCoord p) {
        return std::min(a.X, b.X) <= p.X && p.X <= std::max(a.X, b.X) && std::min(a.Y, b.Y) <= p.Y &&
               p.Y <= std::max(a.Y, b.Y);
    };
    const double d1 = cross(q1, q2, p1), d2 = cross(q1, q2, p2);
    const double d3 = cross(p1, p2, q1), d4 = cross(p1, p2, q2);
    // A true crossing: each segment has its ends on opposite sides of the other. For (0,0)–(4,0)
    // and (2,-1)–(2,3) the values are d1 = 8, d2 = -8, d3 = -4, d4 = 12, so they meet.
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // An end lying exactly on the other line counts only inside that segment's extent; this covers
    // touching ends and overlapping segments of one line.
    return (d1 == 0 && within(q1, q2, p1)) || (d2 == 0 && within(q1, q2, p2)) || (d3 == 0 && within(p1, p2, q1)) ||
           (d4 == 0 && within(p1, p2, q2));
}

// An attached text is a child of the annotation that holds it; the first such child is used, and
// null means there is none.
TGeometryTextAnnotation *annAttachedChild(const TGeometryTextAnnotation &annotation)
{
    for (TElement *e : annotation.Children())
        if (auto *child = ElementAs<TGeometryTextAnnotation>(e))
            return child;
    return nullptr;
}

TGeometryTextAnnotation *annOwner(const TGeometryTextAnnotation &annotation)
{
    return static_cast<TGeometryTextAnnotation *>(annotation.FindOwnerClass(TGeometryTextAnnotation::staticClass()));
}

bool annIsLeader(const TElement *e)
{
    return e && e->Is<TAnnotationAbscissa>();
}

// Whether `list` holds `e` as a child: read from the element's owners
// where it keeps them, not by a search through a layer of thousands (a
// rerun asks this for every annotation and every area).
bool annListHolds(const TEntity &list, const TElement *e)
{
    if (!e)
        return false;
    return e->KeepsOwnersList() ? e->IsMyOwner(&list) : list.IndexOf(e) >= 0;
}

} // namespace

TGeometryTextAnnotation *HoldingAnnotation(TElement *element, const TEntity &layer)
{
    // Breadth-first over the owners: the nearest annotation of the layer.
    std::vector<TElement *> level{element};
    // The search starts with the element itself, so an annotation of the layer is its own holder.
    // The limit of 16 levels ends the search even if owners lead round in a ring.
    for (int depth = 0; element && depth < 16 && !level.empty(); ++depth) {
        std::vector<TElement *> next;
        for (TElement *e : level) {
            auto *annotation = ElementAs<TGeometryTextAnnotation>(e);
            if (annotation && annListHolds(layer, annotation))
                return annotation;
            for (int k = 0; k < e->GetOwnersCount(); ++k)
                if (TElement *owner = e->GetOwnerEntity(k))
                    next.push_back(owner);
        }
        level.swap(next);
    }
    return nullptr;
}

// Fills the record from the annotation, lets the font work out the layout and returns the
// rectangle covered. The record must be filled before the font takes it. It stays filled
// afterwards, and convert() relies on that when it reads the start point, colour and attributes.
TDoubleRect AnnotationTextRect(TBGIFont &font, TBGIText &record, TGeometryTextAnnotation &annotation)
{
    const int style = FillAnnotationTextRecord(annotation, record);
    font.SetTextInfo(&record);
    font.NastavInfoPodleDruhu(style);
    font.CalculateOpsanyObdelnik();
    return record.GetRect()->DoubleRect();
}

// The number a text starts with, after leading blanks: "  12a7" skips two blanks, builds 1, then 1
// * 10 + 2 = 12, and stops at the letter. A text that starts with anything else, such as "a12" or
// "-5", gives 0, as does an empty one.
int LeadingNumber(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    int value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = value * 10 + (text[i].unicode() - '0');
    return value;
}

// Adds, moves or removes the leader line of each anchor. A leader has no link to its anchor: it
// belongs to the anchor that directly follows it among the children, so that order must be kept
// wherever children are added.
void CheckLeaderLines(TGeometryTextAnnotation &annotation)
{
    const std::vector<TGeometry *> anchors = annotation.Anchors();
    TGeometryTextAnnotation *linked = annAttachedChild(annotation);
    const bool linkedShown = linked && linked->Visible();
    double cx = annotation.CenterX();
    const double cy = annotation.CenterY();
    // With a visible attached text the leaders end midway between the two centres: centres at 100
    // and 80 give 100 - (100 - 80) / 2 = 90. The frame below then also starts at the attached
    // text's left edge.
    if (linkedShown)
        cx -= (cx - linked->CenterX()) / 2;
    const double left = (linkedShown ? linked->MinX() : annotation.MinX()) - 5;
    const double bottom = annotation.MinY() - 5;
    const double right = annotation.MaxX() + 2;
    const double top = annotation.MaxY() + 2;
    const TDoubleCoord corners[4] = {{left, bottom}, {right, bottom}, {right, top}, {left, top}};
    const TDoubleCoord centre{cx, cy};
    for (TGeometry *anchor : anchors) {
        // Looked up anew for each anchor, since inserting or freeing a leader shifts the positions
        // after it.
        const int i = annotation.IndexOf(anchor);
        auto *leader = i > 0 ? ElementAs<TAnnotationAbscissa>(annotation.Get(i - 1)) : nullptr;
        // An existing leader keeps its start point; the anchor's reference point serves only a new
        // one.
        const TDoubleCoord from =
            leader ? TDoubleCoord{leader->X1(), leader->Y1()} : TDoubleCoord{anchor->AbsRefX(), anchor->AbsRefY()};
        // A leader is needed only if its start lies outside the widened frame. For a text over X 0
        // to 10 and Y 0 to 4 the frame is X -5 to 12 and Y -5 to 6: from (20, 2) the line to the
        // centre (5, 2) crosses the right edge, from (8, 2) it crosses none.
        bool crosses = false;
        for (int k = 0; k < 4 && !crosses; ++k)
            crosses = annSegmentsMeet(from, centre, corners[k], corners[(k + 1) % 4]);
        const bool wanted = !annotation.NoFous() && !anchor->IsHitByXY(cx, cy, 2.0) && crosses;
        if (!wanted) {
            if (leader)
                annotation.FreeElement(leader);
            continue;
        }
        if (!leader) {
            leader = new TAnnotationAbscissa;
            // Takes the anchor's position and pushes the anchor one place on, so the next run
            // finds this leader at i - 1.
            annotation.InsertElement(i, leader);
        }
        leader->SetX1(from.X);
        leader->SetY1(from.Y);
        leader->SetX2(cx);
        leader->SetY2(cy);
        leader->ResetAndUpdate();
    }
}

// ------------------------------------------------------ TCreateTextAnnotation

void TCreateTextAnnotation::declareProperties(PropertyTable<TCreateTextAnnotation> &t)
{
    t.field("ElementClassName", &Self::ElementClassName);
    t.field("GProperty", &Self::GProperty);
    t.field("PropertyName", &Self::PropertyName);
    t.field("AltPropertyName", &Self::AltPropertyName);
    t.field("Style", &Self::Style);
    t.field("AltStyle", &Self::AltStyle);
    t.field("Style1", &Self::Style1);
    t.field("AltStyle1", &Self::AltStyle1);
    t.field("CheckStyle1", &Self::CheckStyle1);
    t.field("CHeckValue", &Self::CHeckValue);
    t.field("NoGeometry", &Self::NoGeometry);
    t.add("LinkToCollection", &Self::LinkToCollection, &Self::SetLinkToCollection).stored(false);
    t.field("LinkDistance", &Self::LinkDistance);
    t.field("ByText", &Self::ByText);
}

// Finds the annotation of the link layer that already holds this element, directly or through its
// owners; null when linking is off or there is no such layer.
TGeometryTextAnnotation *TCreateTextAnnotation::linkedHolder(TElement *element) const
{
    TGeometryElementCollection *layer = m_linkTo.get();
    return m_link && layer ? HoldingAnnotation(element, *layer) : nullptr;
}

// Unlike linkedHolder(), this starts above the annotation, and the owner found must belong to the
// link layer itself.
TGeometryTextAnnotation *TCreateTextAnnotation::attachedTo(TGeometryTextAnnotation &annotation) const
{
    TGeometryTextAnnotation *owner = annOwner(annotation);
    TGeometryElementCollection *layer = m_linkTo.get();
    return m_link && owner && layer && annListHolds(*layer, owner) ? owner : nullptr;
}

// Measures the text, shifts its reference point if asked, and stores the rectangle. An attached
// text moves left by its full width, so it ends at the given point; a centred one moves by half
// its size. With a text of 20 by 4 at (100, 50), attached gives (80, 50) and centred (90, 48).
void TCreateTextAnnotation::placeText(TGeometryTextAnnotation &annotation, bool attached, bool centre)
{
    // Without a device nothing is measured, and the annotation keeps the rectangle and reference
    // point it has.
    if (!Device())
        return;
    TDoubleRect r = AnnotationTextRect(*BGIF(), *TextInfo(), annotation);
    const double width = r.MaxX - r.MinX;
    const double height = r.MaxY - r.MinY;
    if (attached || centre) {
        annotation.SetAbsRefX(annotation.AbsRefX() - (attached ? width : width / 2));
        if (!attached)
            annotation.SetAbsRefY(annotation.AbsRefY() - height / 2);
        // Measured again, because the first rectangle belongs to the unshifted reference point.
        r = AnnotationTextRect(*BGIF(), *TextInfo(), annotation);
    }
    // Read before the rectangle is set and written back after it, so the reference point stays
    // where it was placed.
    const double x = annotation.AbsRefX();
    const double y = annotation.AbsRefY();
    annotation.SetByDoubleRect(r);
    annotation.SetAbsRefX(x);
    annotation.SetAbsRefY(y);
}

void TCreateTextAnnotation::createAnnotation(TGeometryAnnotationCollection &output, TElement *element,
                                             TGeometry *geometry)
{
    // With NoGeometry the element itself is the anchor, otherwise one of its geometries. A null
    // anchor ends at the test below, so further down geometry can be null only with NoGeometry.
    TElement *anchor = NoGeometry ? element : static_cast<TElement *>(geometry);
    auto *anchorRect = dynamic_cast<TRectEntity *>(anchor);
    if (!anchorRect)
        return;
    if (NoGeometry && !anchorRect->IsValid())
        return;
    // An anchor that already has an annotation in this output is left alone; this is what makes a
    // rerun add only the missing ones.
    for (int k = 0; k < anchor->GetOwnersCount(); ++k) {
        auto *owner = ElementAs<TGeometryTextAnnotation>(anchor->GetOwnerEntity(k));
        if (owner && annListHolds(output, owner))
            return;
    }
    auto *annotation = new TGeometryTextAnnotation;
    annotation->SetVisible(!NewIsInvisible);
    output.AddElement(annotation);
    annotation->AddElement(anchor);
    annotation->SetByDoubleRect(anchorRect->GetRect()->DoubleRect());

    TGeometryTextAnnotation *holder = linkedHolder(anchor);
    // When the link layer is the output itself, the search finds the annotation just made, which
    // must not become its own holder.
    if (holder == annotation)
        holder = nullptr;
    // The new annotation becomes a child of the holder besides its place in the output. It draws
    // no leaders of its own and follows the holder's visibility, unless new texts are to be
    // invisible.
    if (holder) {
        annotation->SetNoFous(true);
        if (!NewIsInvisible)
            annotation->SetVisible(holder->Visible());
        if (holder->IndexOf(annotation) < 0)
            holder->AddElement(annotation);
        // The holder's anchors are shared, skipping those already present, so both texts refer to
        // the same geometries.
        for (TGeometry *g : holder->Anchors())
            if (annotation->IndexOf(g) < 0) {
                annotation->AddElement(g);
                annotation->UpdateRect(g);
            }
    }
    if (NoGeometry) {
        const double x = geometry ? geometry->AbsRefX() : anchorRect->CenterX();
        const double y = geometry ? geometry->AbsRefY() : anchorRect->CenterY();
        annotation->SetAbsRefX(x);
        annotation->SetAbsRefY(y);
        annotation->SetStyle(Style);
    } else {
        annotation->SetAbsRefX(geometry->AbsRefX());
        annotation->SetAbsRefY(geometry->AbsRefY());
        // With CHeckValue 100, a text "120/3" has the leading number 120 and takes Style1, while
        // "99" leaves the style unchanged.
        if (CheckStyle1 && LeadingNumber(annotation->Text()) >= CHeckValue)
            annotation->SetStyle(Style1);
    }
    if (holder) {
        annotation->SetAbsRefX(holder->AbsRefX() - LinkDistance);
        annotation->SetAbsRefY(holder->AbsRefY());
    }
    placeText(*annotation, holder != nullptr, holder == nullptr);
}

// Brings the style, position and rectangle of an existing annotation up to date. The style is
// worked out anew; of the old one only the choice between normal and alternative survives. An
// annotation with AltStyle1 whose number has fallen below CHeckValue therefore goes back to
// AltStyle.
void TCreateTextAnnotation::CheckStyleAndRect(TGeometryTextAnnotation &annotation)
{
    TGeometryTextAnnotation *holder = nullptr;
    if (!NoGeometry) {
        holder = attachedTo(annotation);
        const int s = annotation.Style();
        const bool alternative = s == AltStyle || (CheckStyle1 && s == AltStyle1);
        annotation.SetStyle(alternative ? AltStyle : 0);
        if (CheckStyle1 && LeadingNumber(annotation.Text()) >= CHeckValue)
            annotation.SetStyle(alternative ? AltStyle1 : Style1);
    }
    if (holder) {
        // Starts again from the holder each time, so the shift by the text's width in placeText()
        // does not add up over reruns: holder at 100, LinkDistance 3 and width 20 always give 77.
        annotation.SetAbsRefX(holder->AbsRefX() - LinkDistance);
        annotation.SetAbsRefY(holder->AbsRefY());
    }
    // A free text is not centred here; otherwise each rerun would move it by another half of its
    // size.
    placeText(annotation, holder != nullptr, false);
}

void TCreateTextAnnotation::ReleaseHeldOutput()
{
    // (Freed when nothing else holds it: it is then no longer the Output.)
    if (TGeometryAnnotationCollection *held = m_held.get()) {
        // The reference is dropped before the layer is freed, so it is not left pointing at it.
        m_held.forget();
        FreeElement(held);
    }
}

// Returns the annotation layer to fill, making one if there is no output, or null if the output is
// of another class. A layer that is already there keeps its annotations.
TGeometryAnnotationCollection *TCreateTextAnnotation::ProvideOutput()
{
    if (!Output())
        SetOutput(new TGeometryAnnotationCollection);
    auto *output = dynamic_cast<TGeometryAnnotationCollection *>(Output());
    if (!output)
        return nullptr;
    if (IndexOf(output) < 0)
        AddElement(output);
    if (m_held.get() != output)
        m_held.hold(*this, output);
    return output;
}

void TCreateTextAnnotation::DoIt()
{
    TEntity *input = AnnotationInput();
    if (!input)
        return;
    // Must come before the build: a layer nothing else holds goes away and is built anew, while
    // one still set as the output is updated in place.
    ReleaseHeldOutput();
    BuildAnnotations(input);
}

// The order of the steps matters: strays are detached first, lost anchors then get a chance to
// find a geometry, missing annotations are added next, and only after that is an annotation
// without anchors removed.
void TCreateTextAnnotation::BuildAnnotations(TEntity *input)
{
    const WeakRef<TCreateTextAnnotation> self(this);
    const WeakRef<TEntity> walked(input);
    TGeometryAnnotationCollection *output = ProvideOutput();
    if (!output)
        return;
    const WeakRef<TGeometryAnnotationCollection> layer(output);
    // Linking is on only when the link collection is an annotation layer; another kind of
    // collection is ignored.
    m_link = dynamic_cast<TGeometryAnnotationCollection *>(m_linkTo.get()) != nullptr;
    output->SetElementClassName(ElementClassName);
    output->SetGProperty(GProperty);
    output->SetPropertyName(PropertyName);
    output->SetAltPropertyName(AltPropertyName);
    output->SetStyle(Style);
    output->SetNoGeometry(NoGeometry);
    output->SetByText(ByText);
    const ClassInfo *elementClass = output->ElementClass();

    // The indexed walks below call this at the start of each turn and give up the whole build when
    // it is false, since the input or the output may be gone by then.
    auto pump = [&](int i) { return ProgressStep(i, walked) && layer; };

    // Anchors whose element left the input become lost anchors.
    StartProgress(Comment(), 0, output->GetCount() - 1);
    SetProgressText(QStringLiteral("kotvení divných textů ..."));
    for (int i = 0; i < output->GetCount(); ++i) {
        if (!pump(i))
            return;
        auto *annotation = ElementAs<TGeometryTextAnnotation>(output->Get(i));
        if (!annotation || NoGeometry)
            continue;
        // Collected first and removed afterwards, so the walk over the anchors is not disturbed.
        // When elementClass is null, each anchor counts as a stray.
        std::vector<TGeometry *> strays;
        for (TGeometry *g : annotation->Anchors()) {
            TElement *owner = elementClass ? AnchorElementOfClass(*g, *elementClass) : nullptr;
            if (!owner || !annListHolds(*input, owner))
                strays.push_back(g);
        }
        for (TGeometry *g : strays) {
            annotation->RemoveElement(g);
            // Removing only detaches the geometry; one that no owner holds any longer has to be
            // deleted here.
            if (g->NoOwners())
                delete g;
        }
    }

    // Lost anchors: re-anchored through one quadtree over the input.
    SetProgressText(QStringLiteral("Hledání ztracených kotev..."));
    auto *lostList = new TQuickEntity;
    m_lostAnchors.replace(*this, lostList);
    for (TElement *e : output->Children())
        if (auto *annotation = ElementAs<TGeometryTextAnnotation>(e))
            for (TElement *child : annotation->Children())
                if (child->Is<TAnnotationLostAnchor>())
                    lostList->AddElement(child);
    if (lostList->GetCount() > 0) {
        SetMaxProgress(lostList->GetCount() - 1);
        SetProgress(lostList->GetCount() - 1);
        SetProgressText(QStringLiteral("Kotvení textů..."));
        ProcessPendingMessages();
        if (!self || !walked || !layer)
            return;
        auto *tree = new TRectEntityQTree;
        tree->SetName(QStringLiteral("AQT"));
        AddElement(tree);
        // The tree is a child of this tool and could go while messages are handled, so the loop
        // below tests it along with the rest.
        const WeakRef<TRectEntityQTree> aqt(tree);
        {
            TAddEntityToQTree fill;
            fill.SetNoProgress(true);
            fill.SetInput(input);
            fill.SetOutput(tree);
            fill.DoIt();
        }
        TFindRectEntityInQTreeByXY finder;
        finder.SetInput(tree);
        // Backwards, because a handled lost anchor is taken out of the list during the walk.
        for (int i = lostList->GetCount() - 1; i >= 0; --i) {
            if (!pump(i) || !aqt)
                return;
            auto *lost = ElementAs<TAnnotationLostAnchor>(lostList->Get(i));
            auto *annotation =
                lost ? static_cast<TGeometryTextAnnotation *>(lost->FindOwnerClass(TGeometryTextAnnotation::staticClass()))
                     : nullptr;
            if (!annotation)
                continue;
            finder.SetX(lost->X());
            finder.SetY(lost->Y());
            finder.SetTolerance(0);
            // Clears the previous hit, so a search that finds nothing is not mistaken for a
            // success.
            finder.SetOutput(nullptr);
            finder.DoIt();
            TElement *hit = finder.Output();
            TGeometry *geometry = nullptr;
            if (hit) {
                auto *element = dynamic_cast<TGeometryElement *>(hit);
                // A hit without geometry of its own leaves the lost anchor in place, to be tried
                // again by a later run.
                if (!element)
                    continue;
                if (TGeometry *g = element->Geometry())
                    geometry = g->GetSimpleGeometryByXY(lost->X(), lost->Y(), 0);
            }
            if (geometry) {
                // The leader goes in directly before its geometry, as CheckLeaderLines() expects.
                // Only its start is set here; the last step gives it an end or removes it.
                if (lost->Fous()) {
                    auto *leader = new TAnnotationAbscissa;
                    leader->SetX1(lost->X());
                    leader->SetY1(lost->Y());
                    annotation->AddElement(leader);
                }
                annotation->AddElement(geometry);
            } else if (TGeometryTextAnnotation *holder = m_link ? attachedTo(*annotation) : nullptr) {
                const std::vector<TGeometry *> theirs = holder->Anchors();
                if (!theirs.empty())
                    annotation->AddElement(theirs.front());
            }
            // Taken off the list before the annotation frees it. This also happens when no new
            // anchor was found; the annotation is then removed in the last step unless it has
            // gained another anchor.
            lostList->RemoveElement(lost);
            annotation->FreeElement(lost);
        }
        FreeElement(tree);
    }

    // Every element of the class gets its annotation.
    SetProgress(0);
    SetMaxProgress(input->GetCount() - 1);
    SetProgressText(QStringLiteral("Kontrola a doplnění textů..."));
    ProcessPendingMessages();
    if (!self || !walked || !layer)
        return;
    for (int i = 0; i < input->GetCount(); ++i) {
        if (!pump(i))
            return;
        auto *element = dynamic_cast<TGeometryElement *>(input->Get(i));
        // The class must match exactly; elements of derived classes get no annotation.
        if (!element || !elementClass || &element->classInfo() != elementClass)
            continue;
        TGeometry *geometry = element->Geometry();
        if (!geometry) {
            if (NoGeometry)
                createAnnotation(*output, element, nullptr);
            continue;
        }
        // Each area gets its own annotation. With NoGeometry the anchor is the element both times,
        // so the second area finds the annotation made for the first and adds nothing.
        if (auto *multi = dynamic_cast<TMultiAreaElement *>(geometry)) {
            for (TElement *part : multi->Children())
                if (auto *area = ElementAs<TGeometry>(part))
                    createAnnotation(*output, element, area);
        } else {
            createAnnotation(*output, element, geometry);
        }
    }

    // Rectangles, styles and leader lines of every annotation.
    SetProgressText(QStringLiteral("Kontrola rektů a fousů..."));
    // Backwards, because annotations without anchors are freed on the way.
    for (int i = output->GetCount() - 1; i >= 0; --i) {
        if (!pump(i))
            return;
        // Messages handled in pump() may have shortened the output below this position.
        if (i >= output->GetCount())
            continue;
        auto *annotation = ElementAs<TGeometryTextAnnotation>(output->Get(i));
        if (!annotation)
            continue;
        // Leaders, lost anchors and attached annotations are not anchors; an annotation with
        // nothing else among its children describes nothing and is removed.
        const bool anchored = std::any_of(annotation->Children().begin(), annotation->Children().end(), [](TElement *c) {
            return !annIsLeader(c) && !c->Is<TAnnotationLostAnchor>() && !c->Is<TGeometryTextAnnotation>();
        });
        if (!anchored) {
            output->FreeElement(annotation);
            continue;
        }
        CheckStyleAndRect(*annotation);
        if (!NoGeometry) {
            CheckLeaderLines(*annotation);
            // The holder's leaders end midway to this text, which has just been placed, so they
            // are worked out again.
            if (TGeometryTextAnnotation *holder = attachedTo(*annotation))
                CheckLeaderLines(*holder);
        }
    }
    output->ResetAndUpdate();
    EndProgress();
}

// ------------------------------------- TCreateTextsAndLinesFromTextAnnotation

void TCreateTextsAndLinesFromTextAnnotation::declareProperties(
    PropertyTable<TCreateTextsAndLinesFromTextAnnotation> &t)
{
    t.readOnly("Texts", &Self::Texts);
    t.readOnly("Lines", &Self::Lines);
    t.field("LineGroup", &Self::LineGroup);
    t.field("LineColor", &Self::LineColor);
    t.field("LineSymbol", &Self::LineSymbol);
}

// Made on first use and then kept by the tool. The texts also become the tool's output, while the
// lines are reached only through Lines().
TGeometryElementCollection *TCreateTextsAndLinesFromTextAnnotation::Texts()
{
    if (!m_texts.get()) {
        auto *texts = new TTextCollection;
        texts->SetName(QStringLiteral("T"));
        m_texts.replace(*this, texts);
        SetOutput(texts);
    }
    return m_texts.get();
}

TGeometryElementCollection *TCreateTextsAndLinesFromTextAnnotation::Lines()
{
    if (!m_lines.get()) {
        auto *lines = new TPolyLineCollection;
        lines->SetName(QStringLiteral("L"));
        m_lines.replace(*this, lines);
    }
    return m_lines.get();
}

// Turns one annotation into a text element and, where the layer works with geometries, its leaders
// into lines. Hidden annotations are passed over without a message; a font error or a missing
// collection is written to the protocol.
void TCreateTextsAndLinesFromTextAnnotation::convert(TGeometryTextAnnotation &annotation)
{
    TBGIFont *font = BGIF();
    if (font->ChybaFontu()) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Create Annotation Text - FontError !"));
        return;
    }
    if (!annotation.Visible())
        return;
    TGeometryAnnotationCollection *collection = annotation.GACollection();
    if (!collection) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Create Annotation Text - Lost collection !"));
        return;
    }
    TBGIText *record = TextInfo();
    // An empty rectangle at the reference point, used if measuring throws, so the text is still
    // produced.
    TDoubleRect box{annotation.AbsRefX(), annotation.AbsRefY(), annotation.AbsRefX(), annotation.AbsRefY()};
    try {
        box = AnnotationTextRect(*font, *record, annotation);
    } catch (const std::exception &) {
        // The record is used as it stands.
    }
    // Taken from the record after measuring, not from the annotation, so the text starts where the
    // font laid it out.
    const double x = record->VychoziBod()->GetX();
    const double y = record->VychoziBod()->GetY();
    auto *text = new TTopolTextElement;
    auto *geometry = new TTextElement;
    geometry->SetText(annotation.Text());
    // The produced text carries the rectangle it covers when drawn.
    geometry->SetByDoubleRect(box);
    geometry->SetAbsRefX(x);
    geometry->SetAbsRefY(y);
    text->SetGeometry(geometry);
    text->SetDruh(record->Druh());
    text->SetBarva(record->Barva());
    text->SetZnacka(record->Znacka());
    text->SetTextAtrib(record->Atributy);
    TakeTextLayout(*record, *text);
    text->SetDirection(record->Smer);
    text->SetStartPoint(new T2DCoordinate(x, y));
    text->SetCodePage(record->CodePage());
    Texts()->AddAndUpdateRect(text);
    if (collection->NoGeometry())
        return;
    for (TElement *child : annotation.Children()) {
        auto *leader = ElementAs<TAnnotationAbscissa>(child);
        if (!leader)
            continue;
        auto *polyline = new TPolyLineElement;
        polyline->AddXY(leader->X1(), leader->Y1());
        polyline->AddXY(leader->X2(), leader->Y2());
        polyline->RecalculateRect();
        polyline->CalculateLabelProps();
        auto *line = new TTopolLineElement;
        line->SetGeometry(polyline);
        // The line settings are narrowed to 16 bits here, so they must lie between -32768 and
        // 32767.
        line->SetDruh(qint16(LineGroup));
        line->SetBarva(qint16(LineColor));
        line->SetZnacka(qint16(LineSymbol));
        Lines()->AddAndUpdateRect(line);
    }
}

void TCreateTextsAndLinesFromTextAnnotation::DoIt()
{
    TEntity *input = AnnotationInput();
    if (!input)
        return;
    if (input->GetCount() == 0)
        return;
    // Called for their effect: both lists exist after a run even if no annotation yields a text or
    // a line. An empty input has already returned above.
    Texts();
    Lines();
    const WeakRef<TEntity> walked(input);
    const WeakRef<TCreateTextsAndLinesFromTextAnnotation> self(this);
    StartProgress(Comment(), 0, input->GetCount() - 1);
    for (int i = 0; self && walked && i < walked->GetCount(); ++i) {
        SetProgress(i);
        ProcessPendingMessages();
        // Tested again after the messages, which may have freed the tool or the input, or removed
        // elements from it.
        if (!self || !walked || i >= walked->GetCount())
            return;
        if (auto *annotation = ElementAs<TGeometryTextAnnotation>(walked->Get(i)))
            convert(*annotation);
    }
}

} // namespace pluvo
