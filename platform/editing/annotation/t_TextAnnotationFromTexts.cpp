/*
 * Turns loose map texts into annotations attached to areas whose property string equals the text,
 * ignoring case. DoIt sorts the drawn texts and lines into two working collections, fills
 * quadtrees over the layer, the linked annotations and the lines, and hands a Placing record to
 * placeTexts. There annotationFromText takes a placed text out of m_txt, so whatever that
 * collection still holds is the work left for the last pass. Lines used as leaders gather in
 * Placing::sl, which keeps a line from serving two texts and later decides what goes into m_nsl.
 * The trees must be filled before placeTexts and are dropped after it; BuildAnnotations comes
 * last.
 */
#include "platform/editing/annotation/t_TextAnnotationFromTexts.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/codepage/CzechLetters.h"
#include "platform/port/ui/Host.h"

#include <cmath>
#include <unordered_set>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateTextAnnotationFromTextsAndLines, TCreateTextAnnotation, "t_TextAnnotationFromTexts")

void TCreateTextAnnotationFromTextsAndLines::declareProperties(
    PropertyTable<TCreateTextAnnotationFromTextsAndLines> &t)
{
    t.add("Texts", &Self::Texts, &Self::SetTexts).stored(false);
    t.field("LinSnapDistance", &Self::LinSnapDistance);
    t.field("LinkTolerance", &Self::LinkTolerance);
    t.field("NoFous", &Self::NoFous);
    t.field("FreeFous", &Self::FreeFous);
}

namespace {

// Two strings match when both are empty or equal ignoring case.
bool tfaMatch(const QString &a, const QString &b)
{
    // A null QString equals an empty one here, and stringOf gives a null string for a null
    // element. An empty text would therefore match "no element", so callers test the element as
    // well.
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A TopoL text's wording as the layer's properties hold it.
QString tfaTextString(const TTopolTextElement &text)
{
    // Only Latin 2 texts are converted. Matching and property lookups compare against this form,
    // not against the raw Text().
    return text.CodePage() == TCodePage::cpLatin2 ? Convert852To1250(text.Text()) : text.Text();
}

double tfaDistance(TDoubleCoord a, TDoubleCoord b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// The distance from c to the straight line through a and b.
double tfaLineDistance(TDoubleCoord a, TDoubleCoord b, TDoubleCoord c)
{
    // The cross product of the two directions divided by the length of a-b. With a (0,0), b (10,0)
    // and c (4,3) it is 30 / 10 = 3. The line has no ends here: c (25,3) gives 3 too, which is why
    // bestLeader adds the distance to b.
    const double length = tfaDistance(a, b);
    // Coinciding points define no line and would divide by zero, so the distance to the point
    // itself stands in.
    if (length == 0)
        return tfaDistance(a, c);
    return std::abs((b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X)) / length;
}

TPolyElement *tfaPolyOf(TElement *line)
{
    // Null comes back for an element that is no geometry element, has no geometry, or whose
    // geometry is no polyline. dynamic_cast passes null through, so callers need just one test.
    auto *g = dynamic_cast<TGeometryElement *>(line);
    return g ? dynamic_cast<TPolyElement *>(g->Geometry()) : nullptr;
}

// The element directly in `layer` that is `element` or owns it at any
// depth, nearest first.
TElement *tfaOwnerIn(TElement *element, const TEntity &layer)
{
    // A breadth-first climb: each ring holds the owners of the ring before, which makes the first
    // hit the nearest one. An owner reached by two paths is simply looked at twice.
    std::vector<TElement *> ring{element};
    // The element itself is ring 0, so at most 15 levels of owners are examined. The limit also
    // ends the climb if owners form a cycle. A null element never enters the loop.
    for (int depth = 0; element && depth < 16 && !ring.empty(); ++depth) {
        std::vector<TElement *> next;
        for (TElement *e : ring) {
            if (layer.IndexOf(e) >= 0)
                return e;
            for (int k = 0; k < e->GetOwnersCount(); ++k)
                if (TElement *owner = e->GetOwnerEntity(k))
                    next.push_back(owner);
        }
        ring.swap(next);
    }
    return nullptr;
}

// Every vertex of the polylines inside a geometry.
void tfaEachVertex(TElement *e, const std::function<void(double, double)> &visit)
{
    if (auto *poly = dynamic_cast<TPolyElement *>(e)) {
        for (int i = 0; i < poly->GetCoordsCount(); ++i)
            visit(poly->GetX(i), poly->GetY(i));
        // A polyline ends the recursion: its vertices are visited by index and its children, if it
        // has some, are not walked as well.
        return;
    }
    if (auto *entity = dynamic_cast<TEntity *>(e))
        for (TElement *child : entity->Children())
            tfaEachVertex(child, visit);
}

} // namespace

// What one run carries through the passes: the resolved settings, the set of used lines and a
// point finder reused for the lookups.
struct TCreateTextAnnotationFromTextsAndLines::Placing {
    TEntity *input = nullptr;
    TGeometryAnnotationCollection *output = nullptr;
    // DoIt overwrites both distances from the tool's properties before placeTexts reads them; the
    // values here equal its fallbacks.
    double snapDistance = 30;
    double linkTolerance = 2;
    bool link = false;
    // Lines already made into leaders, known by pointer identity. freeEnds refuses them, and DoIt
    // sends the lines of m_lin missing here to m_nsl.
    std::unordered_set<TElement *> sl;
    TFindRectEntityInQTreeByXY finder;

    // The element of the tree at a point, with no tolerance. A missing tree counts as nothing
    // found, so callers can ask without checking which trees were filled.
    TElement *at(TRectEntityQTree *tree, double x, double y)
    {
        if (!tree)
            return nullptr;
        finder.SetInput(tree);
        finder.SetX(x);
        finder.SetY(y);
        finder.SetTolerance(0);
        // Cleared before each search so that the hit of an earlier point cannot be taken for this
        // one's.
        finder.SetOutput(nullptr);
        finder.DoIt();
        return finder.Output();
    }
};

// Makes the annotation for a text, puts it into the output and strikes the text off m_txt. Leader
// and anchor are left to the caller. Output() has to be an entity by now, since it is used without
// a test.
TGeometryTextAnnotation *TCreateTextAnnotationFromTextsAndLines::annotationFromText(TTopolTextElement *text)
{
    auto *output = dynamic_cast<TEntity *>(Output());
    auto *annotation = new TGeometryTextAnnotation;
    output->AddElement(annotation);
    const TCoordinate *start = text->StartPoint();
    const double x = start ? start->GetX() : 0, y = start ? start->GetY() : 0;
    const double width = text->Geometry() ? text->Geometry()->MaxX() - text->Geometry()->MinX() : 0;
    // The rectangle grows from the start point, with only its width taken from the text's box. A
    // start at (100,50), a box from 100 to 140 and height 8 give (100,50) to (140,58). Without a
    // start point it begins at 0,0.
    annotation->SetByDoubleRect({x, y, x + width, y + text->Height()});
    annotation->SetAbsRefX(x);
    annotation->SetAbsRefY(y);
    annotation->SetStyle(text->Druh());
    annotation->SetVisible(true);
    annotation->SetAngle(text->Direction());
    // The passes walk copies of the child list, so this removal does not shift their indices.
    if (TGeometryElementCollection *txt = m_txt.get())
        txt->RemoveElement(text);
    return annotation;
}

// Three passes over shared state, in this order: the first and third work on texts still in m_txt,
// the second on annotations already in the output. A text placed by an earlier pass is thus out of
// reach of the third.
void TCreateTextAnnotationFromTextsAndLines::placeTexts(Placing &run)
{
    const double d = run.snapDistance;
    TRectEntityQTree *levelQT = m_levelQT.get();
    // The lines near a point: their boxes within the search distance; the
    // point is near them when a vertex of one lies within it.
    auto nearLines = [&](TDoubleCoord c, bool &snapped) {
        std::vector<TElement *> lines;
        snapped = false;
        TRectEntityQTree *tree = m_linQT.get();
        // With NoFous set DoIt does not fill the line tree; no tree means no candidates and no
        // snap.
        if (!tree)
            return lines;
        TQTreeWalker walker;
        for (TElement *e = walker.GetFirstElementForRectangle(tree, c.X - d, c.Y - d, c.X + d, c.Y + d, 0); e;
             e = walker.GetNextElement()) {
            TPolyElement *poly = tfaPolyOf(e);
            // A line the walker hands out again is skipped, so each is listed once.
            if (!poly || std::find(lines.begin(), lines.end(), e) != lines.end())
                continue;
            // Listed on its box alone, while `snapped` needs a real vertex. With d = 30, a line
            // from (-100,0) to (100,0) through c (0,0) is listed but does not snap; a vertex of
            // another line within 30 lets both through as candidates.
            lines.push_back(e);
            for (int i = 0; i < poly->GetCoordsCount() && !snapped; ++i)
                snapped = tfaDistance({poly->GetX(i), poly->GetY(i)}, c) <= d;
        }
        return lines;
    };
    // Sorts the two end vertices by distance from c: a gets the far one, b the near one, and on a
    // tie the first vertex counts as far. Needs at least one vertex, which freeEnds ensures by
    // asking for two.
    auto ends = [](TPolyElement *poly, TDoubleCoord c, TDoubleCoord &a, TDoubleCoord &b) {
        const int n = poly->GetCoordsCount();
        const TDoubleCoord first{poly->GetX(0), poly->GetY(0)}, last{poly->GetX(n - 1), poly->GetY(n - 1)};
        const bool firstFar = tfaDistance(first, c) >= tfaDistance(last, c);
        a = firstFar ? first : last;
        b = firstFar ? last : first;
    };
    // The far end A and the near end B of a line not used yet.
    auto freeEnds = [&](TElement *line, TDoubleCoord c, TDoubleCoord &a, TDoubleCoord &b) {
        TPolyElement *poly = tfaPolyOf(line);
        if (run.sl.count(line) || !poly || poly->GetCoordsCount() < 2)
            return false;
        ends(poly, c, a, b);
        return true;
    };
    auto stringOf = [&](TElement *element) {
        return element ? element->GetPropertyStringByName(PropertyName) : QString();
    };
    // Annotations are anchored to the simple geometry under the point rather than to the whole
    // element. The result can be null, so callers test it before use.
    auto simpleAt = [](TElement *element, double x, double y) -> TGeometry * {
        auto *g = dynamic_cast<TGeometryElement *>(element);
        return g && g->Geometry() ? g->Geometry()->GetSimpleGeometryByXY(x, y, 0) : nullptr;
    };
    // Has to be called before the anchor is added: the second pass recognises an anchor that
    // already has a leader by the abscissa directly in front of it.
    auto addLeader = [](TGeometryTextAnnotation *annotation, TDoubleCoord a, TDoubleCoord b) {
        auto *leader = new TAnnotationAbscissa;
        leader->SetX1(a.X);
        leader->SetY1(a.Y);
        leader->SetX2(b.X);
        leader->SetY2(b.Y);
        leader->ResetAndUpdate();
        annotation->AddElement(leader);
    };

    // The best drawn line from a text's centre c to an area of its string
    // s: among the lines not used yet with a vertex near c, the far end A
    // (or a quarter or half of the line beyond it, or at last the near
    // end) on such an area, the least distance from c to the line through
    // A and B plus the distance from c to B.
    struct Leader {
        TElement *area = nullptr, *line = nullptr;
        TGeometry *anchor = nullptr;
        TDoubleCoord a{}, b{};
    };
    auto bestLeader = [&](TDoubleCoord c, const QString &s) {
        Leader found;
        bool snapped = false;
        const std::vector<TElement *> candidates = nearLines(c, snapped);
        if (!snapped)
            return found;
        // Also the ceiling for a score: with d = 30, a line scoring 300 or more is not taken.
        double best = 10 * d;
        for (TElement *line : candidates) {
            TDoubleCoord a{}, b{};
            if (!freeEnds(line, c, a, b))
                continue;
            TElement *s0 = run.at(levelQT, a.X, a.Y);
            if (!s0) {
                // Covers a line that stops short of its area. From B (0,0) to A (100,0) it tries
                // (125,0), then (150,0). The first element hit ends the search whatever its
                // string, and the point found becomes the leader's end.
                for (double part : {0.25, 0.5}) {
                    const TDoubleCoord beyond{a.X + (a.X - b.X) * part, a.Y + (a.Y - b.Y) * part};
                    if ((s0 = run.at(levelQT, beyond.X, beyond.Y))) {
                        a = beyond;
                        break;
                    }
                }
            }
            // Nothing at or beyond the far end: the line may have been drawn with its area end
            // towards the text, so the ends change roles.
            if (!s0) {
                std::swap(a, b);
                s0 = run.at(levelQT, a.X, a.Y);
            }
            if (!dynamic_cast<TGeometryElement *>(s0) || !tfaMatch(stringOf(s0), s))
                continue;
            // With c (0,3), A (100,0) and B (4,0) the score is 3 + 5 = 8. Had the ends been
            // swapped, B would be (100,0) and the score about 103, so swapped lines tend to lose
            // to lines starting at the text.
            const double score = tfaLineDistance(a, b, c) + tfaDistance(c, b);
            if (score < best) {
                best = score;
                found = {s0, line, nullptr, a, b};
            }
        }
        // An area without a simple geometry at A leaves the anchor null. The caller then treats
        // the text as having no leader, and the line stays free.
        found.anchor = found.area ? simpleAt(found.area, found.a.X, found.a.Y) : nullptr;
        return found;
    };

    // First pass: the attachment, a drawn line ending on the text, the
    // area under the text, any drawn line.
    TGeometryElementCollection *txt = m_txt.get();
    // A copy, because placing a text removes it from the collection being walked.
    const std::vector<TElement *> texts(txt->Children());
    SetMaxProgress(int(texts.size()) - 1);
    for (int i = int(texts.size()) - 1; i >= 0; --i) {
        auto *text = ElementAs<TTopolTextElement>(texts[size_t(i)]);
        SetProgress(i);
        if (!text || !text->Geometry())
            continue;
        const TGeometry *box = text->Geometry();
        const TDoubleCoord c{box->CenterX(), box->CenterY()};
        const QString s = tfaTextString(*text);
        if (run.link) {
            // Looks for a linked text just right of this one, at the height of its centre: with a
            // tolerance of 2 and a right edge at 140 the point is x = 144.
            auto *k = ElementAs<TGeometryTextAnnotation>(
                run.at(m_linkQT.get(), box->MaxX() + 2 * run.linkTolerance, c.Y));
            const double dx = k ? std::abs(k->MinX() - box->MaxX()) : 0, dy = k ? std::abs(k->MinY() - box->MinY()) : 0;
            // The linked text must begin where this one ends, on the same base. The hypot makes
            // the limit a circle: with tolerance 2, offsets of 1.5 and 1.5 pass singly but give
            // 2.12 together and fail.
            if (k && dx <= run.linkTolerance && dy <= run.linkTolerance && std::hypot(dx, dy) <= run.linkTolerance) {
                const std::vector<TGeometry *> theirs = k->Anchors();
                // Only the first anchor is traced back to its element in the input layer, and that
                // element's string decides for the whole attachment.
                TElement *element = theirs.empty() ? nullptr : tfaOwnerIn(theirs.front(), *run.input);
                if (element && tfaMatch(stringOf(element), s)) {
                    TGeometryTextAnnotation *annotation = annotationFromText(text);
                    annotation->SetNoFous(true);
                    // The new annotation becomes a child of the linked one while staying in the
                    // output, and takes over all its anchors.
                    k->AddElement(annotation);
                    for (TGeometry *g : theirs)
                        annotation->AddElement(g);
                    continue;
                }
            }
        }
        // A text lying on an area of its own string.
        TGeometry *under = nullptr;
        if (TElement *p = run.at(levelQT, c.X, c.Y); p && tfaMatch(stringOf(p), s))
            under = simpleAt(p, c.X, c.Y);
        // Searched even when a matching area lies under the text, because the test below may
        // prefer the line.
        const Leader leader = NoFous ? Leader{} : bestLeader(c, s);
        // A line whose near end lies inside the text's rectangle leads the
        // text to the line's area even when the text lies on another area
        // of its string: a moved label sitting on a neighbouring area of the
        // same number is still the label of the area its line comes from.
        const bool lineEndsOnText = leader.anchor && box->MinX() <= leader.b.X && leader.b.X <= box->MaxX() &&
                                    box->MinY() <= leader.b.Y && leader.b.Y <= box->MaxY();
        if (under && !lineEndsOnText) {
            annotationFromText(text)->AddElement(under);
            continue;
        }
        if (leader.anchor) {
            TGeometryTextAnnotation *annotation = annotationFromText(text);
            addLeader(annotation, leader.a, leader.b);
            annotation->AddElement(leader.anchor);
            // Marked at once, so the texts still to come in this pass cannot take the same line.
            run.sl.insert(leader.line);
        } else if (under) {
            annotationFromText(text)->AddElement(under);
        }
    }

    // Second pass: leftover lines offered to the placed texts; a line
    // claimed twice goes to the text nearer its text end.
    if (!NoFous && int(run.sl.size()) < m_lin->GetCount()) {
        struct Claim {
            TElement *line;
            TGeometryTextAnnotation *annotation;
            TElement *area;
            TDoubleCoord a, b;
            bool alive;
        };
        // Claims are gathered from all annotations before one is carried out; otherwise the order
        // of the output would decide who gets a contested line.
        std::vector<Claim> claims;
        for (TElement *e : std::vector<TElement *>(run.output->Children())) {
            auto *annotation = ElementAs<TGeometryTextAnnotation>(e);
            if (!annotation)
                continue;
            const QString s = annotation->Text();
            TElement *own = annotation->TextElement();
            const TDoubleCoord c{annotation->CenterX(), annotation->CenterY()};
            bool snapped = false;
            const std::vector<TElement *> candidates = nearLines(c, snapped);
            if (!snapped)
                continue;
            for (TElement *line : candidates) {
                TDoubleCoord a{}, b{};
                if (!freeEnds(line, c, a, b))
                    continue;
                // Stricter than the first pass: the far end itself must lie on the area, with no
                // extension and no swapping of ends.
                TElement *s0 = run.at(levelQT, a.X, a.Y);
                // Without FreeFous the line must lead to the annotation's own element; with it,
                // any element of the same string will do.
                if (!dynamic_cast<TGeometryElement *>(s0) || !(FreeFous || s0 == own) || !tfaMatch(stringOf(s0), s))
                    continue;
                const double distance = tfaDistance(c, b);
                auto held = std::find_if(claims.begin(), claims.end(),
                                         [&](const Claim &k) { return k.alive && k.line == line; });
                if (held != claims.end()) {
                    const TDoubleCoord theirs{held->annotation->CenterX(), held->annotation->CenterY()};
                    // Each text is measured to the line end nearer to itself. A holder at 15 loses
                    // to a newcomer at 12, and an equal distance also goes to the newcomer.
                    if (distance > tfaDistance(theirs, held->b))
                        continue;
                    // Marked dead rather than erased. `held` must not be used after the push_back
                    // below, which may move the claims.
                    held->alive = false;
                }
                claims.push_back({line, annotation, s0, a, b, true});
            }
        }
        for (const Claim &claim : claims) {
            if (!claim.alive)
                continue;
            TGeometry *z = simpleAt(claim.area, claim.a.X, claim.a.Y);
            if (!z)
                continue;
            if (const int at = claim.annotation->IndexOf(z); at >= 0) {
                // This anchor already has its leader, so the claim is dropped and the line stays
                // unused.
                if (at > 0 && ElementAs<TAnnotationAbscissa>(claim.annotation->Get(at - 1)))
                    continue;
                const bool noAnchor = claim.annotation->NoAnchor();
                claim.annotation->SetNoAnchor(true);
                // The anchor is taken out and added again behind the new leader, keeping the
                // leader-before-anchor order. NoAnchor is raised for the removal alone and then
                // gets its former value back.
                claim.annotation->RemoveElement(z);
                claim.annotation->SetNoAnchor(noAnchor);
            }
            addLeader(claim.annotation, claim.a, claim.b);
            claim.annotation->AddElement(z);
            run.sl.insert(claim.line);
        }
    }

    // Third pass: the nearest vertex of an area of the same text, an area
    // without a text of the layer first.
    const std::vector<TElement *> left(txt->Children());
    SetProgress(0);
    SetMaxProgress(int(left.size()) - 1);
    for (int i = int(left.size()) - 1; i >= 0; --i) {
        auto *text = ElementAs<TTopolTextElement>(left[size_t(i)]);
        SetProgress(int(left.size()) - 1 - i);
        if (!text || !text->Geometry() || !levelQT)
            continue;
        const TGeometry *box = text->Geometry();
        const TDoubleCoord c{box->CenterX(), box->CenterY()};
        const QString s = tfaTextString(*text);
        // Vertices 1000 or farther from the text's centre do not count. The tree search reaches
        // only 2 * d around the text's box, but an area found there is measured by all its
        // vertices, also those outside.
        double best = 1000;
        TGeometry *freeOne = nullptr, *takenOne = nullptr;
        std::vector<TElement *> met;
        TQTreeWalker walker;
        for (TElement *e = walker.GetFirstElementForRectangle(levelQT, box->MinX() - 2 * d, box->MinY() - 2 * d,
                                                              box->MaxX() + 2 * d, box->MaxY() + 2 * d, 0);
             e; e = walker.GetNextElement()) {
            auto *element = dynamic_cast<TGeometryElement *>(e);
            if (!element || !element->Geometry() || std::find(met.begin(), met.end(), e) != met.end() ||
                !tfaMatch(stringOf(e), s))
                continue;
            met.push_back(e);
            std::vector<TGeometry *> areas;
            // A multi-area is taken apart so that the text is anchored to one part, and whether an
            // area already has a text is asked part by part.
            if (auto *multi = dynamic_cast<TMultiAreaElement *>(element->Geometry())) {
                for (TElement *part : multi->Children())
                    if (auto *g = ElementAs<TGeometry>(part))
                        areas.push_back(g);
            } else {
                areas.push_back(element->Geometry());
            }
            for (TGeometry *area : areas)
                tfaEachVertex(area, [&](double x, double y) {
                    const double distance = tfaDistance({x, y}, c);
                    if (distance >= best)
                        return;
                    best = distance;
                    if (HoldingAnnotation(area, *run.output))
                        takenOne = area;
                    else
                        freeOne = area;
                });
        }
        if (TGeometry *winner = freeOne ? freeOne : takenOne) {
            TGeometryTextAnnotation *annotation = annotationFromText(text);
            annotation->SetNoFous(true);
            annotation->AddElement(winner);
        }
    }
}

// Checks its inputs, collects texts and lines, fills the trees, places the texts and then lets the
// inherited builder finish. A missing input ends the run silently; missing texts or a missing
// device show a message.
void TCreateTextAnnotationFromTextsAndLines::DoIt()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    if (!input)
        return;
    TEntity *texts = m_texts.get();
    if (!texts || texts->GetCount() == 0) {
        port::showMessage(QStringLiteral("Create Annotation: No Texts!"));
        return;
    }
    if (!Device()) {
        port::showMessage(QStringLiteral("Create Annotation: No Device!"));
        return;
    }
    // Pumping messages can destroy this tool or the input, so both are watched through weak
    // references and tested afterwards, before members are touched again.
    const WeakRef<TCreateTextAnnotationFromTextsAndLines> self(this);
    const WeakRef<TEntity> walked(input);
    ReleaseHeldOutput();
    TGeometryAnnotationCollection *output = ProvideOutput();
    if (!output)
        return;
    Placing run;
    run.input = input;
    run.output = output;
    auto *linked = dynamic_cast<TGeometryAnnotationCollection *>(LinkToCollection());
    // An empty linked collection counts as none: no link tree is filled and the attachment rule is
    // skipped.
    run.link = linked && linked->GetCount() > 0;
    output->SetElementClassName(ElementClassName);
    output->SetPropertyName(PropertyName);
    output->SetAltPropertyName(AltPropertyName);
    output->SetStyle(Style);
    output->SetNoGeometry(NoGeometry);
    output->SetByText(ByText);

    StartProgress(Comment(), 0, 0);
    auto *txt = new TGeometryElementCollection;
    txt->SetName(QStringLiteral("TXT"));
    m_txt.replace(*this, txt);
    auto *lin = new TGeometryElementCollection;
    lin->SetName(QStringLiteral("LIN"));
    m_lin.replace(*this, lin);
    SetProgressText(QStringLiteral("Selekce a kontrola textů..."));
    ProcessPendingMessages();
    if (!self || !walked)
        return;
    const std::vector<TElement *> drawn(texts->Children());
    for (TElement *e : drawn) {
        if (auto *text = ElementAs<TTopolTextElement>(e)) {
            const int druh = text->Druh();
            auto *geometry = dynamic_cast<TTextElement *>(text->Geometry());
            // Texts of other styles, or without a text geometry, are left out of TXT altogether,
            // so they do not show up among the unplaced ones.
            if (!geometry || (druh != Style && druh != AltStyle && druh != Style1 && druh != AltStyle1))
                continue;
            try {
                // The order matters: LoadTextInfo fills the record and hands it to the font, the
                // font works out the rectangle, and the lines below read it from the same record.
                // A text that throws on the way is skipped.
                LoadTextInfo(text);
                BGIF()->CalculateOpsanyObdelnik();
            } catch (const std::exception &) {
                continue;
            }
            // The passes search and compare by this box, so it is refreshed before any text is
            // placed.
            geometry->SetByDoubleRect(TextInfo()->GetRect()->DoubleRect());
            if (const TCoordinate *start = text->StartPoint()) {
                geometry->SetAbsRefX(start->GetX());
                geometry->SetAbsRefY(start->GetY());
            }
            txt->AddElement(text);
        } else if (ElementAs<TTopolLineElement>(e)) {
            lin->AddElement(e);
        }
    }

    SetProgressText(QStringLiteral("Příprava hyperprostoru..."));
    // Filled only now because the line tree is built from `lin`, which the loop above has just
    // completed.
    FillQTree(*this, m_levelQT, input, QStringLiteral("LEVEL QT"));
    if (run.link)
        FillQTree(*this, m_linkQT, linked, QStringLiteral("LINK QT"));
    if (!NoFous)
        FillQTree(*this, m_linQT, lin, QStringLiteral("Lin QT"));

    SetProgressText(QStringLiteral("Anna a Lýza textů ..."));
    // Values under 1 count as unset: 0.5 becomes 30, while 1 is used as it is.
    run.snapDistance = LinSnapDistance < 1 ? 30 : LinSnapDistance;
    run.linkTolerance = LinkTolerance < 1 ? 2 : LinkTolerance;
    placeTexts(run);
    if (!self)
        return;
    auto *nsl = new TOwnerEntity;
    nsl->SetName(QStringLiteral("NSL"));
    m_nsl.replace(*this, nsl);
    // Has to run while m_lin still holds the lines, so before it is dropped below. m_txt is kept,
    // as its remaining texts are part of the result.
    for (TElement *line : lin->Children())
        if (!run.sl.count(line))
            nsl->AddElement(line);

    EndProgress();
    m_lin.replace(*this, nullptr);
    m_levelQT.replace(*this, nullptr);
    m_linkQT.replace(*this, nullptr);
    m_linQT.replace(*this, nullptr);
    // Set before the builder runs, which then makes annotations for the elements that got no text.
    NewIsInvisible = true;
    BuildAnnotations(input);
}

} // namespace pluvo
