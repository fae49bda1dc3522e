/*
 * Lets the user pick, move, turn, restyle, copy, delete and link text annotations with the mouse.
 * Activation puts the texts of the main level and the auxiliary projects into a quad tree;
 * findUnder looks up what lies under the pointer, and the mouse and drag handlers act on it by
 * editor status: select, add, setup of an anchor end, or edit of the angle. Feedback is an XOR
 * picture tracked by m_xorShown, to be erased before the text or the status it was drawn with
 * changes. The area to repaint gathers in R and goes out through review.
 */
#include "platform/editing/annotation/t_TextAnnotationEditor.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/core/world/e_World.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/display/e_Device.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/editing/annotation/t_TextAnnotation.h"
#include "platform/editing/editors/EditorDialog.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/port/ui/Host.h"

#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace pluvo {

PLUVO_DEFINE_CLASS(TGeometryTextAnnotationEditor, TGraphicEditor, "t_TextAnnotationEditor")

void TGeometryTextAnnotationEditor::declareProperties(PropertyTable<TGeometryTextAnnotationEditor> &t)
{
    t.add("LevelName", &Self::LevelName, &Self::SetLevelName);
    t.add("AuxProjectsName", &Self::AuxProjectsName, &Self::SetAuxProjectsName);
    t.add("AuxLevelName", &Self::AuxLevelName, &Self::SetAuxLevelName);
    t.add("ByText", &Self::ByText, &Self::SetByText);
    t.add("ByTextLevelName", &Self::ByTextLevelName, &Self::SetByTextLevelName);
    t.add("AuxByTextLevelName", &Self::AuxByTextLevelName, &Self::SetAuxByTextLevelName);
    t.add("PixelTolerance", &Self::PixelTolerance, &Self::SetPixelTolerance);
    t.add("NoGeometry", &Self::NoGeometry, &Self::SetNoGeometry);
    t.add("Styles", &Self::Styles, &Self::SetStyles);
    t.add("AltStyles", &Self::AltStyles, &Self::SetAltStyles);
    t.add("Link", &Self::Link, &Self::SetLink);
    t.add("LinkLevelName", &Self::LinkLevelName, &Self::SetLinkLevelName);
    t.add("AuxLinkLevelName", &Self::AuxLinkLevelName, &Self::SetAuxLinkLevelName);
    t.add("LinkDistance", &Self::LinkDistance, &Self::SetLinkDistance);
}

namespace {

// Cursor indices, in registration order.
enum : int { taeCurNoSelect = 0, taeCurEditText, taeCurMovePoint, taeCurSelectArea };

// The dialog's results.
enum : int {
    taeOk = 1,
    taeAnchor = 3,
    taeJoinNext = 4,
    taeCopy = 5,
    taeRemove = 6,
    taeDelete = 7,
    taeLink = 8,
    taeAngle = 9,
};

// Pens (0x00BBGGRR): the XOR grey, the grey of a text picked up, the pink
// of a new or copied text and the black of the text a copy leaves.
constexpr int kTaeXorGrey = EditorRGB(144, 144, 144);
constexpr int kTaePickedGrey = EditorRGB(160, 160, 160);
constexpr int kTaePink = EditorRGB(255, 0, 170);
constexpr int kTaeBlack = EditorRGB(0, 0, 0);

// The attribute bit of value 4 (txtZmena): the editor's pen, not the style's colour.
constexpr unsigned kTaeChangeBit = 1u << txtZmena;

// The half side in pixels of the squares around anchor ends, and the pick
// distance of an anchor end.
constexpr double kTaeAnchorPixels = 5;
// A copy's offset in both coordinates.
constexpr double kTaeCopyOffset = 10;

// Splits at commas, semicolons and white space and skips parts that are no integers: "3, x; 5"
// gives 3 and 5. A skipped part leaves no gap, so the numbers after it move one position forward,
// which matters to SetAlternateStyle, where the two lists are paired by position.
QList<int> taeParseIntegers(const QString &list)
{
    QList<int> values;
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    for (const QString &part : list.split(separators, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int v = part.toInt(&ok);
        if (ok)
            values.append(v);
    }
    return values;
}

bool taeIsLeader(const TElement *e)
{
    return e && e->Is<TAnnotationAbscissa>();
}

// The first annotation among the children. The editor draws, moves and copies this one linked text
// together with the selected one through m_linkGTA.
TGeometryTextAnnotation *taeAttachedChild(const TGeometryTextAnnotation &annotation)
{
    for (TElement *e : annotation.Children())
        if (auto *child = ElementAs<TGeometryTextAnnotation>(e))
            return child;
    return nullptr;
}

TGeometryTextAnnotation *taeHolder(const TGeometryTextAnnotation &annotation)
{
    return static_cast<TGeometryTextAnnotation *>(annotation.FindOwnerClass(TGeometryTextAnnotation::staticClass()));
}

// The anchor a copy or a sibling text shares: the first anchor geometry,
// or the first child of a layer that anchors elements.
TElement *taeAnchorOf(const TGeometryTextAnnotation &annotation, bool noGeometry)
{
    // A layer without geometry anchors plain elements, which Anchors would not list, so the first
    // child stands in.
    if (noGeometry)
        return annotation.GetCount() > 0 ? annotation.Children().front() : nullptr;
    const std::vector<TGeometry *> anchors = annotation.Anchors();
    return anchors.empty() ? nullptr : anchors.front();
}

// The direction from (x0, y0) to (x, y) in radians, 0 to 2 pi.
double taeDirection(double x0, double y0, double x, double y)
{
    const double dx = x - x0, dy = y - y0;
    // A vertical direction would divide by zero. Two equal points also end here and give pi / 2.
    if (dx == 0)
        return dy >= 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
    double angle = std::atan(dy / dx);
    // The quotient is the same for opposite directions, so the left half plane is turned by half a
    // circle: from (0, 0) to (-1, 1) the arctangent is -pi/4 and the result 3 pi/4.
    if (dx < 0)
        angle += std::numbers::pi;
    return angle;
}

} // namespace

// ------------------------------------------------------------- settings

void TGeometryTextAnnotationEditor::SetLevelName(const QString &name)
{
    m_levelName = name;
    // The level is looked up once, when the name is set, so it must already exist then. The same
    // holds for the ByText and link levels below.
    m_level = FindLevel(name);
}

void TGeometryTextAnnotationEditor::SetByTextLevelName(const QString &name)
{
    m_byTextLevelName = name;
    m_byTextLevel = FindLevel(name);
}

void TGeometryTextAnnotationEditor::SetLinkLevelName(const QString &name)
{
    m_linkLevelName = name;
    m_linkToLevel = FindLevel(name);
}

void TGeometryTextAnnotationEditor::SetStyles(const QString &list)
{
    m_styles = list;
    m_stylesList = taeParseIntegers(list);
}

void TGeometryTextAnnotationEditor::SetAltStyles(const QString &list)
{
    m_altStyles = list;
    m_stylesList1 = taeParseIntegers(list);
}

TGeometryTextAnnotation *TGeometryTextAnnotationEditor::Selected() const
{
    return ElementAs<TGeometryTextAnnotation>(Input());
}

std::vector<TElement *> TGeometryTextAnnotationEditor::QAdd() const
{
    std::vector<TElement *> listed;
    // The list holds weak references; an element freed since PrepareAdding simply drops out.
    for (const WeakRef<TElement> &e : m_qAdd)
        if (e)
            listed.push_back(e.get());
    return listed;
}

TBGIFont *TGeometryTextAnnotationEditor::BGIF()
{
    return EditorStrokeFont(*this, m_bgif, TextInfo(), Device());
}

TBGIText *TGeometryTextAnnotationEditor::TextInfo()
{
    return m_textInfo.getOrCreate(*this, QStringLiteral("TextInfo"));
}

TRectEntity *TGeometryTextAnnotationEditor::R()
{
    return m_r.getOrCreate(*this, QStringLiteral("R"));
}

// ---------------------------------------------------------- activation

void TGeometryTextAnnotationEditor::RegisterCursors()
{
    // The position of each call is the cursor's index in the enum above. A cursor added in between
    // would shift the later ones, so both places must change together.
    NewCursorname(QStringLiteral("NOSELECT"));
    NewCursorname(QStringLiteral("EDITTEXT"));
    NewCursorname(QStringLiteral("MOVE_POINT"));
    NewCursorname(QStringLiteral("SELECTAREANEW"));
}

void TGeometryTextAnnotationEditor::gatherLevel(TEntity *level, TEntity &work)
{
    if (level)
        for (TElement *e : level->Children())
            work.AddElement(e);
}

void TGeometryTextAnnotationEditor::fillTree(ChildField<TRectEntityQTree> &field, TEntity *level,
                                             const QString &auxLevel, const QString &caption, const QString &name)
{
    // One temporary entity collects the elements of the main level and of the auxiliary level in
    // each project, so that a single tree covers them all. It is emptied from the end before it is
    // freed, as it only borrows its elements.
    auto *work = new TRectEntity;
    AddElement(work);
    gatherLevel(level, *work);
    if (TEntity *projects = m_auxProjects.get())
        for (TElement *e : projects->Children())
            if (auto *project = ElementAs<TEntity>(e))
                gatherLevel(FindLevelInEntity(project, auxLevel), *work);
    work->ResetAndUpdate();
    StartProgress(caption, 0, 1);
    FillQTree(*this, field, work, name);
    // The elements stay in their levels.
    while (work->GetCount() > 0)
        work->RemoveElementIndex(work->GetCount() - 1);
    FreeElement(work);
    EndProgress();
}

void TGeometryTextAnnotationEditor::PrepareQTree()
{
    if (!m_level)
        return;
    // The project list is looked up here, not in its setter, and stays empty when no name is
    // given; fillTree then uses the main level alone.
    if (!m_auxProjectsName.isEmpty())
        m_auxProjects = FindLevel(m_auxProjectsName);
    fillTree(m_levelQT, m_level.get(), m_auxLevelName, QStringLiteral("Příprava vrstev..."),
             QStringLiteral("LEVEL QT"));
    if (!m_byText)
        return;
    // Without its level the ByText mode is switched off, and PrepareAdding then offers the parts
    // of a multi-area geometry instead.
    if (!m_byTextLevel) {
        m_byText = false;
        return;
    }
    fillTree(m_byTextLevelQT, m_byTextLevel.get(), m_auxByTextLevelName, QStringLiteral("Příprava ByText..."),
             QStringLiteral("ByTextLEVEL QT"));
}

void TGeometryTextAnnotationEditor::On_Activate()
{
    SetEditorStatus(gesPrepare);
    SetHighActivity(true);
    // The trees are built on the way from inactive to active only; a repeated activation keeps
    // those it has.
    if (!Active())
        PrepareQTree();
    // Linking stays on only when its target level was found; runDialog passes this flag on to
    // enable the link button.
    m_link = m_link && m_linkToLevel;
    SetEditorStatus(gesSelect);
    // findUnder skips the search while the finder is busy, so a flag left over from before would
    // block every pick.
    QTFinder()->SetBusy(false);
    m_xorShown = false;
    TGraphicEditor::On_Activate();
    // This default applies whenever the setting is absent or is not a number.
    m_linkDistance = 2.0;
    // The object model's setting "Setup" / "Annotation" / "LinkDistance".
    TWorld *world = World();
    auto *setup = world && world->ObjectModel()
                      ? ElementAs<TEntity>(world->ObjectModel()->FindElementName(QStringLiteral("Setup")))
                      : nullptr;
    auto *annotation = setup ? ElementAs<TEntity>(setup->FindElementName(QStringLiteral("Annotation"))) : nullptr;
    if (auto *value = annotation ? ElementAs<TStringElement>(annotation->FindElementName(QStringLiteral("LinkDistance")))
                                 : nullptr) {
        // A decimal comma is accepted as well: "2,5" is read as 2.5.
        QString text = value->Value().trimmed();
        text.replace(QLatin1Char(','), QLatin1Char('.'));
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            m_linkDistance = d;
    }
    SetHighActivity(false);
}

// ------------------------------------------------------------- drawing

void TGeometryTextAnnotationEditor::CHeckRectangle(TGeometryTextAnnotation &annotation)
{
    TBGIFont *font = BGIF();
    if (!Device())
        return;
    // The reference point is put back after the rectangle is set, so that measuring a text anew
    // never moves the point it is drawn from and turned about.
    const double x = annotation.AbsRefX(), y = annotation.AbsRefY();
    TDoubleRect r;
    try {
        r = AnnotationTextRect(*font, *TextInfo(), annotation);
    } catch (const std::exception &) {
        // A text the font cannot measure keeps its rectangle.
        return;
    }
    annotation.SetByDoubleRect(r);
    annotation.SetAbsRefX(x);
    annotation.SetAbsRefY(y);
}

void TGeometryTextAnnotationEditor::CheckFousy(TGeometryTextAnnotation &annotation)
{
    CheckLeaderLines(annotation);
}

void TGeometryTextAnnotationEditor::drawAnnotation(TGeometryTextAnnotation &annotation, bool xorMode, int color)
{
    TDevice *device = Device();
    TGeometryAnnotationCollection *collection = annotation.GACollection();
    if (!collection) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Annotation Text interpret - Lost collection !"));
        return;
    }
    QPen pen(EditorColor(xorMode ? kTaeXorGrey : color));
    pen.setStyle(Qt::SolidLine);
    try {
        TBGIFont *font = BGIF();
        TBGIText *record = TextInfo();
        // The record is filled from the annotation first, then handed to the font and completed by
        // the style, and only then measured and drawn. TextInfo is shared by every text the editor
        // draws or measures, so nothing in it outlasts one call.
        const int style = FillAnnotationTextRecord(annotation, *record);
        font->SetTextInfo(record);
        font->NastavInfoPodleDruhu(style);
        font->CalculateOpsanyObdelnik();
        record->Atributy = TTextAtrib(record->Atributy & ~kTaeChangeBit);
        device->SetPen(pen);
        device->SetPenMode(xorMode ? TPenMode::Xor : TPenMode::Copy);
        font->ZobrazText(false);
    } catch (const std::exception &) {
        // The text stays undrawn; editing goes on.
    }
    if (collection->NoGeometry())
        return;
    // Set again because the text drawing above can end in an exception before it reaches its own
    // pen and mode.
    device->SetPen(pen);
    device->SetPenMode(xorMode ? TPenMode::Xor : TPenMode::Copy);
    const double half = PixelsToModel(kTaeAnchorPixels);
    for (TElement *child : annotation.Children()) {
        auto *leader = ElementAs<TAnnotationAbscissa>(child);
        if (!leader)
            continue;
        device->MoveTo(leader->X1(), leader->Y1());
        device->LineTo(leader->X2(), leader->Y2());
        // The squares around the anchor ends appear in the setup status only. An XOR picture
        // therefore has to be erased under the same status it was drawn in, or the squares would
        // stay on the screen.
        if (EditorStatus() == gesSetup) {
            SetDevicePenWidth(*device, 1);
            const double x = leader->X1(), y = leader->Y1();
            device->MoveTo(x - half, y - half);
            device->LineTo(x + half, y - half);
            device->LineTo(x + half, y + half);
            device->LineTo(x - half, y + half);
            device->LineTo(x - half, y - half);
        }
    }
}

void TGeometryTextAnnotationEditor::draw(TGeometryTextAnnotation *annotation, bool xorMode, int color)
{
    TDevice *device = Device();
    if (!annotation || !device)
        return;
    if (BGIF()->ChybaFontu()) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Annotation Text interpret - FontError !"));
        return;
    }
    drawAnnotation(*annotation, xorMode, color);
    // The linked text follows the selected one. A hidden linked text shows up in the XOR picture
    // but is not painted in a solid colour.
    if (TGeometryTextAnnotation *linked = m_linkGTA.get(); linked && linked != annotation &&
                                                           (xorMode || linked->Visible()))
        drawAnnotation(*linked, xorMode, color);
    // The device is left in copy mode, so that later drawing is not combined with the picture by
    // XOR.
    device->SetPenMode(TPenMode::Copy);
}

void TGeometryTextAnnotationEditor::XORDraw()
{
    TGeometryTextAnnotation *annotation = Selected();
    if (!annotation)
        return;
    // Drawing the same picture twice in XOR mode restores the pixels below, so one call both shows
    // and erases and the flag flips each time. This works only while the text, its angle and its
    // leader lines are the same in both calls.
    draw(annotation, true, 0);
    m_xorShown = !m_xorShown;
    PostMsgToOwners(tm_RePaint, nullptr, false);
}

void TGeometryTextAnnotationEditor::eraseXor()
{
    if (m_xorShown)
        XORDraw();
    // XORDraw returns without flipping the flag when nothing is selected, so it is cleared here in
    // any case.
    m_xorShown = false;
}

void TGeometryTextAnnotationEditor::showXor()
{
    if (!m_xorShown)
        XORDraw();
}

void TGeometryTextAnnotationEditor::ReDraw(TGeometryTextAnnotation *annotation, int color)
{
    draw(annotation, false, color);
    PostMsgToOwners(tm_RePaint, nullptr, false);
}

void TGeometryTextAnnotationEditor::updateR(TGeometryTextAnnotation *annotation)
{
    if (!annotation)
        return;
    TRectEntity *r = R();
    // R takes in the text and its leader lines. Callers run this before and after a change, so
    // that the old place is repainted along with the new one.
    r->UpdateRect(annotation);
    for (TElement *child : annotation->Children())
        if (auto *leader = ElementAs<TAnnotationAbscissa>(child))
            r->UpdateRect(leader);
}

// ------------------------------------------------------ layers and store

TEntity *TGeometryTextAnnotationEditor::layerOf(TGeometryTextAnnotation *annotation) const
{
    return annotation ? annotation->GACollection() : nullptr;
}

TEntity *TGeometryTextAnnotationEditor::FindProjectEntity(TElement *element) const
{
    TEntity *level = m_level.get();
    // An element directly in the main level belongs to no auxiliary project, so the answer is
    // none. modelChanged passes that on as a null project.
    if (!element || !level || element->IsMyOwner(level))
        return nullptr;
    TEntity *projects = m_auxProjects.get();
    for (int i = 0; i < element->GetOwnersCount(); ++i) {
        // Only an owner named like the main level counts as the element's level, and the first
        // such owner decides the result.
        auto *owner = dynamic_cast<TEntity *>(element->GetOwnerEntity(i));
        if (!owner || owner->GetName() != level->GetName())
            continue;
        if (!projects)
            return nullptr;
        // The nearest owner at any depth that is a project of the list.
        std::vector<TElement *> ring{owner};
        // Climbs the owners one generation at a time, so the nearest project is met first. The
        // limit of 16 generations ends the climb even when owners form a ring.
        for (int depth = 0; depth < 16 && !ring.empty(); ++depth) {
            std::vector<TElement *> next;
            for (TElement *e : ring) {
                if (auto *entity = dynamic_cast<TEntity *>(e); entity && entity->IsMyOwner(projects))
                    return entity;
                for (int k = 0; k < e->GetOwnersCount(); ++k)
                    next.push_back(e->GetOwnerEntity(k));
            }
            ring.swap(next);
        }
        return nullptr;
    }
    return nullptr;
}

void TGeometryTextAnnotationEditor::reindex(TGeometryTextAnnotation *annotation, TEntity *layer)
{
    // Layer and holder are both found through the owners, so they are read before
    // RemoveElementOwners cuts those links. With no layer given or found, the text goes to the
    // main level.
    if (!annotation)
        return;
    if (!layer)
        layer = layerOf(annotation);
    if (!layer)
        layer = m_level.get();
    // An attached text stays in the text it is attached to.
    TGeometryTextAnnotation *holder = taeHolder(*annotation);
    RemoveElementOwners(annotation);
    if (auto *rects = dynamic_cast<TRectEntity *>(layer))
        rects->AddAndUpdateRect(annotation);
    else if (layer)
        layer->AddElement(annotation);
    if (holder)
        holder->AddElement(annotation);
    // Hover searches this tree, so a text whose rectangle changed has to be entered again to be
    // found at its new place.
    if (TRectEntityQTree *tree = m_levelQT.get())
        tree->Extend(annotation);
}

void TGeometryTextAnnotationEditor::modelChanged(TElement *element)
{
    PostToMainTool(tm_ModelChanged, FindProjectEntity(element));
}

void TGeometryTextAnnotationEditor::review()
{
    PostMsgToOwners(tm_ReviewByElement, R(), false);
    // The redraw wipes the XOR picture.
    m_xorShown = false;
}

// ---------------------------------------------------------------- input

void TGeometryTextAnnotationEditor::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    // The position is kept even while the editor is inactive; it is the point from which the next
    // drag step is measured.
    ModelPointOf(event->X(), event->Y(), m_x, m_y);
    if (!Active())
        return;
    TGeometryTextAnnotation *selected = Selected();
    if (EditorStatus() == gesEdit) {
        if (selected) {
            // The picture has to go with the old angle and come back with the new one. Only the
            // angle changes here; the rectangle and the leader lines wait for the mouse release.
            eraseXor();
            selected->SetAngle(taeDirection(selected->AbsRefX(), selected->AbsRefY(), m_x, m_y));
            showXor();
        }
        return;
    }
    findUnder();
}

void TGeometryTextAnnotationEditor::findUnder()
{
    TGeometryTextAnnotation *selected = Selected();
    switch (EditorStatus()) {
    case gesSelect: {
        if (QTFinder()->Busy())
            return;
        auto *found = ElementAs<TGeometryTextAnnotation>(
            FindInQTree(m_levelQT.get(), m_x, m_y, PixelsToModel(m_pixelTolerance)));
        // The flag describes the picture of the previous text. Left set, it would make the next
        // eraseXor draw the new text instead of erasing it.
        if (found != selected)
            m_xorShown = false;
        SetInput(found);
        m_linkGTA = found ? taeAttachedChild(*found) : nullptr;
        SetCursorIndex(found ? taeCurEditText : taeCurNoSelect);
        break;
    }
    case gesAdd: {
        // An area once found stays chosen while the pointer is inside it, so overlapping
        // candidates do not alternate under a moving mouse.
        if (TElement *adding = m_addingElement.get()) {
            if (auto *rect = dynamic_cast<TRectEntity *>(adding); rect && rect->IsHitByXY(m_x, m_y, 0)) {
                SetCursorIndex(taeCurSelectArea);
                return;
            }
        }
        m_addingElement = nullptr;
        SetCursorIndex(taeCurEditText);
        // Detaching always works on the list from PrepareAdding, and so does attaching without
        // ByText. The first listed element under the pointer wins.
        if (m_disconnect || !m_byText) {
            for (TElement *candidate : QAdd())
                if (auto *rect = dynamic_cast<TRectEntity *>(candidate); rect && rect->IsHitByXY(m_x, m_y, 0)) {
                    m_addingElement = candidate;
                    SetCursorIndex(taeCurSelectArea);
                    break;
                }
        } else if (selected) {
            // In ByText mode any element of that level can be the source. The simple part under
            // the pointer is taken, not the whole geometry, so one part of a multi-area can be
            // attached by itself.
            auto *element = dynamic_cast<TGeometryElement *>(FindInQTree(m_byTextLevelQT.get(), m_x, m_y, 0));
            TGeometry *geometry = element && element->Geometry()
                                      ? element->Geometry()->GetSimpleGeometryByXY(m_x, m_y, 0)
                                      : nullptr;
            // The part must not be attached yet, and the element's property must equal the
            // selected text exactly; this keeps areas with another label out.
            if (geometry && selected->IndexOf(geometry) < 0 &&
                element->GetPropertyStringByName(m_byTextPropertyName) == selected->Text()) {
                m_addingElement = geometry;
                SetCursorIndex(taeCurSelectArea);
            }
        }
        break;
    }
    case gesSetup: {
        m_dragFous = nullptr;
        if (selected) {
            const double reach = PixelsToModel(kTaeAnchorPixels);
            for (TElement *child : selected->Children()) {
                auto *leader = ElementAs<TAnnotationAbscissa>(child);
                if (!leader)
                    continue;
                const double dx = std::abs(leader->X1() - m_x), dy = std::abs(leader->Y1() - m_y);
                // The pick area is a circle: with a reach of 5, offsets of 4 and 4 pass both
                // single tests but lie about 5.66 away and are refused.
                if (dx <= reach && dy <= reach && std::hypot(dx, dy) <= reach) {
                    m_dragFous = leader;
                    break;
                }
            }
        }
        SetCursorIndex(m_dragFous ? taeCurMovePoint : taeCurEditText);
        break;
    }
    default:
        break;
    }
}

void TGeometryTextAnnotationEditor::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    // The click acts on what lies under the press (a text, an area to add,
    // a leader's end), also when no move came since the last click there.
    ModelPointOf(event->X(), event->Y(), m_x, m_y);
    if (Active() && EditorStatus() != gesEdit)
        findUnder();
    TGeometryTextAnnotation *selected = Selected();
    if (!selected || EditorStatus() == gesEdit)
        return;
    TRectEntity *r = R();
    // Each press starts the repaint area afresh from the selected text. Everything that changes
    // until the matching review is added to it with updateR.
    r->SetByDoubleRect(selected->GetRect()->DoubleRect());
    updateR(selected);
    if (!m_noGeometry) {
        for (TElement *child : selected->Children())
            if (auto *linked = ElementAs<TGeometryTextAnnotation>(child)) {
                updateR(linked);
                m_linkGTA = linked;
            }
        // When the selected text is itself attached to another, the holder is repainted too, since
        // its leader lines may change with the operation.
        if (TGeometryTextAnnotation *holder = taeHolder(*selected))
            updateR(holder);
    }
    eraseXor();
    // The solid grey marks the text as picked up; the XOR picture then goes on top of it and can
    // be removed without touching the grey.
    draw(selected, false, kTaePickedGrey);
    showXor();
}

void TGeometryTextAnnotationEditor::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    // A dialog or a posted message can free the editor or the text, so both are held weakly and
    // tested again after such calls.
    const WeakRef<TGeometryTextAnnotationEditor> self(this);
    WeakRef<TGeometryTextAnnotation> selected(Selected());
    if (!selected)
        return;
    eraseXor();
    switch (EditorStatus()) {
    case gesAdd:
        // Any button but the left one gives up the adding and leaves the anchors as they are.
        if (event->Button() != mbLeft) {
            clearAdding();
        } else {
            FinishAdding();
            if (!self)
                return;
            // Selected is asked again because detaching an area makes the new copy the input.
            modelChanged(Selected());
        }
        updateR(Selected());
        review();
        SetEditorStatus(gesSelect);
        return;
    case gesEdit:
        // The right button cancels the turn. Restoring the angle is enough, as nothing else was
        // changed during the move. The event is turned into a left one so that whoever handles it
        // next does not take it for a right click.
        if (event->Button() == mbRight) {
            selected->SetAngle(m_oldAngle);
            event->SetButton(mbLeft);
        } else {
            // The order matters: leader lines run to the centre of the text, so the new rectangle
            // has to be there before they are checked, and the tree entry comes last.
            CHeckRectangle(*selected);
            CheckFousy(*selected);
            reindex(selected.get(), nullptr);
            modelChanged(selected.get());
        }
        SetEditorStatus(gesSelect);
        updateR(selected.get());
        review();
        return;
    default:
        break;
    }
    SetEditorStatus(gesSelect);
    showXor();
    if (event->Button() == mbRight && Dialog()) {
        // False means that the chosen operation is complete or has started a new status, so
        // nothing further may be done with this click. True goes on to the common ending below.
        if (!runDialog(selected.get()) || !self)
            return;
    }
    TGeometryTextAnnotation *annotation = selected.get();
    if (!annotation)
        return;
    // Without geometry the modifier keys have no function; the click just repaints.
    if (m_noGeometry) {
        review();
        return;
    }
    const int shift = event->Shift();
    // Ctrl is tested first, so Ctrl with Alt switches between the two texts and never reaches the
    // style change of Alt alone further down.
    if (shift & ssCtrl) {
        eraseXor();
        if (shift & ssAlt) {
            updateR(annotation);
            annotation->SetAltText(!annotation->AltText());
            CHeckRectangle(*annotation);
            CheckFousy(*annotation);
            updateR(annotation);
            // Hover finds the text where its new rectangle lies.
            reindex(annotation, nullptr);
        } else {
            annotation->SetVisible(!annotation->Visible());
        }
        modelChanged(annotation);
        review();
        return;
    }
    if (shift & ssShift) {
        // The picture is erased under the old status and drawn again under the new one, because
        // only the setup status adds the squares.
        eraseXor();
        SetEditorStatus(gesSetup);
        showXor();
        return;
    }
    if (shift & ssAlt) {
        eraseXor();
        SetAlternateStyle();
        modelChanged(annotation);
        return;
    }
    review();
}

bool TGeometryTextAnnotationEditor::runDialog(TGeometryTextAnnotation *annotation)
{
    const WeakRef<TGeometryTextAnnotationEditor> self(this);
    WeakRef<TGeometryTextAnnotation> text(annotation);
    TPluvoDialog *dialog = Dialog();
    editordialog::SetBool(dialog, QStringLiteral("IsVisible"), annotation->Visible());
    editordialog::SetBool(dialog, QStringLiteral("Fous"), !annotation->NoFous());
    // NoGeometry goes before CanBeLinked because in this editor's dialog both switch the link
    // button and the later one decides.
    editordialog::SetBool(dialog, QStringLiteral("NoGeometry"), m_noGeometry);
    // Deleting is offered only while another text of the layer shares the anchor, so the dialog
    // cannot remove the last label of an area.
    editordialog::SetBool(dialog, QStringLiteral("CanBeDeleted"), IsNextCopy(annotation));
    editordialog::SetBool(dialog, QStringLiteral("CanBeLinked"), m_link);
    editordialog::SetBool(dialog, QStringLiteral("Link"), !annotation->Linked());
    editordialog::SetBool(dialog, QStringLiteral("ZeroAngle"), annotation->Angle() == 0);
    editordialog::PlaceAtCursor(dialog);
    editordialog::Run(dialog);
    if (!self || !text)
        return false;
    dialog = Dialog();
    annotation = text.get();
    switch (editordialog::Result(dialog)) {
    case taeOk: {
        const bool visible = editordialog::Bool(dialog, QStringLiteral("IsVisible"), annotation->Visible());
        annotation->SetVisible(visible);
        // The linked text takes over the visibility, so the pair is shown and hidden together.
        if (TGeometryTextAnnotation *linked = m_linkGTA.get())
            linked->SetVisible(visible);
        const bool noFous = !editordialog::Bool(dialog, QStringLiteral("Fous"), !annotation->NoFous());
        // The dialog speaks of having leader lines, the annotation of not having them, hence the
        // negations. Only a real change rebuilds the lines and repaints.
        if (noFous != annotation->NoFous()) {
            eraseXor();
            annotation->SetNoFous(noFous);
            CheckFousy(*annotation);
            updateR(annotation);
            review();
        }
        // The box works one way: ticked, it turns a slanted text to zero; cleared, it leaves the
        // angle alone.
        if (editordialog::Bool(dialog, QStringLiteral("ZeroAngle")) && annotation->Angle() != 0) {
            eraseXor();
            // Called while the old angle still holds, so that the place the slanted text leaves is
            // repainted too.
            updateR(annotation);
            annotation->SetAngle(0);
            CHeckRectangle(*annotation);
            CheckFousy(*annotation);
            updateR(annotation);
            review();
            reindex(annotation, nullptr);
        }
        modelChanged(annotation);
        return true;
    }
    case taeAnchor:
        eraseXor();
        SetEditorStatus(gesSetup);
        showXor();
        // The work continues with the next press and drag, so the caller must not run its ending,
        // which would repaint over the picture just shown.
        return false;
    case taeJoinNext:
        m_disconnect = false;
        if (!PrepareAdding() && !m_byText) {
            port::showMessage(QStringLiteral("Není co přidávat!!!"));
            return true;
        }
        // The next mouse release in this status ends the operation through FinishAdding or
        // clearAdding.
        SetEditorStatus(gesAdd);
        return false;
    case taeCopy:
        eraseXor();
        CreateCopy();
        if (self)
            modelChanged(Selected());
        return false;
    case taeRemove:
        m_disconnect = true;
        if (!PrepareAdding()) {
            port::showMessage(QStringLiteral("Není co odpojit, zbyla jen jedna plocha!!!"));
            return true;
        }
        SetEditorStatus(gesAdd);
        return false;
    case taeDelete: {
        eraseXor();
        // The project is found through the owners and the repaint area through the rectangle, so
        // both are taken before the text is cut loose and deleted. Input and linked text are
        // emptied first, so nothing refers to it any more.
        TEntity *project = FindProjectEntity(annotation);
        updateR(annotation);
        SetInput(nullptr);
        m_linkGTA = nullptr;
        RemoveElementOwners(annotation);
        delete annotation;
        review();
        PostToMainTool(tm_ModelChanged, project);
        return false;
    }
    case taeLink:
        eraseXor();
        LinkTo();
        return true;
    case taeAngle:
        // Kept for the right click that cancels the turn in On_tm_MouseUp.
        m_oldAngle = annotation->Angle();
        SetEditorStatus(gesEdit);
        return false;
    default:
        return true;
    }
}

// --------------------------------------------------------------- dragging

void TGeometryTextAnnotationEditor::On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled)
{
    TGraphicEditor::On_tm_StartDrag(event, handled);
}

void TGeometryTextAnnotationEditor::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    TGeometryTextAnnotation *selected = Selected();
    // Drawing and leader-line checks inside a step can bring in another drag event; the flag makes
    // such a nested call return at once.
    if (m_dragBusy || !selected)
        return;
    m_dragBusy = true;
    double mx = 0, my = 0;
    ModelPointOf(event->X(), event->Y(), mx, my);
    bool moved = true;
    if (EditorStatus() == gesSelect) {
        eraseXor();
        // Moves by the difference to the last point, not to an absolute place: from (100, 50) to
        // (103, 48) the text goes by (3, -2), and (103, 48) is the base of the next step. The text
        // thus keeps its distance to the pointer.
        selected->Move(mx - m_x, my - m_y);
        if (TGeometryTextAnnotation *linked = m_linkGTA.get(); linked && linked != selected)
            linked->Move(mx - m_x, my - m_y);
        if (!m_noGeometry)
            CheckFousy(*selected);
        showXor();
    } else if (EditorStatus() == gesSetup) {
        TAnnotationAbscissa *leader = m_dragFous.get();
        moved = leader != nullptr;
        if (leader) {
            eraseXor();
            // A leader line stands just before its anchor among the children, so the area it
            // starts from is the next child.
            const int at = selected->IndexOf(leader);
            auto *area = at >= 0 && at + 1 < selected->GetCount() ? ElementAs<TGeometry>(selected->Get(at + 1)) : nullptr;
            // The anchor end may not leave its area; a step outside is ignored and the line keeps
            // its last place. The area's reference point moves along, because the check takes the
            // start of a leader line from there.
            if (area && area->IsHitByXY(mx, my, 0)) {
                leader->SetX1(mx);
                leader->SetY1(my);
                area->SetAbsRefX(mx);
                area->SetAbsRefY(my);
                // The check may take that leader line away: the weak
                // reference then clears and the drag moves nothing more.
                CheckFousy(*selected);
            }
            showXor();
        }
    }
    // With no leader line held the base point stays where the press left it.
    if (moved) {
        m_x = mx;
        m_y = my;
    }
    m_dragBusy = false;
}

void TGeometryTextAnnotationEditor::On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled)
{
    (void)event;
    (void)handled;
    TGeometryTextAnnotation *selected = Selected();
    if (!selected)
        return;
    SetCursorIndex(taeCurNoSelect);
    if (EditorStatus() == gesSetup) {
        // Erased before the status changes, while the squares still belong to the picture.
        eraseXor();
        SetEditorStatus(gesSelect);
        m_dragBusy = false;
        updateR(selected);
    } else {
        // Dragging an attached text by itself marks it as detached, and the holder's leader lines
        // are checked for the new situation.
        if (TGeometryTextAnnotation *holder = taeHolder(*selected)) {
            selected->SetUnLink(true);
            CheckFousy(*holder);
            updateR(holder);
        }
        eraseXor();
        // The linked text moved along during the drag, so both need a new entry in the tree.
        reindex(selected, nullptr);
        if (TGeometryTextAnnotation *linked = m_linkGTA.get(); linked && linked != selected)
            reindex(linked, nullptr);
        updateR(selected);
    }
    showXor();
    modelChanged(selected);
    review();
    m_dragBusy = false;
}

// ----------------------------------------------------------- operations

void TGeometryTextAnnotationEditor::SetAlternateStyle()
{
    TGeometryTextAnnotation *selected = Selected();
    if (!selected || m_noGeometry)
        return;
    // A style of 0 means that the layer's style applies, so that one is looked up in the lists.
    int s = selected->Style();
    if (s == 0)
        if (TGeometryAnnotationCollection *collection = selected->GACollection())
            s = collection->Style();
    if (m_stylesList.isEmpty() || m_stylesList1.isEmpty())
        return;
    int style = s;
    // The lists are pairs by position and the switch works both ways: with Styles "3,5" and
    // AltStyles "13,15", style 5 becomes 15 and 15 becomes 5. A number found in both lists counts
    // as one of Styles. Without a partner in a shorter list the style stays, and a style in
    // neither list ends the method.
    if (const qsizetype i = m_stylesList.indexOf(s); i >= 0) {
        if (i < m_stylesList1.size())
            style = m_stylesList1[i];
    } else if (const qsizetype j = m_stylesList1.indexOf(s); j >= 0) {
        if (j < m_stylesList.size())
            style = m_stylesList[j];
    } else {
        return;
    }
    if (style != s) {
        // Both the old and the new extent go into the repaint area, since another style can change
        // the size of the text.
        updateR(selected);
        selected->SetStyle(style);
        CHeckRectangle(*selected);
        CheckFousy(*selected);
        updateR(selected);
        reindex(selected, nullptr);
    }
    review();
}

void TGeometryTextAnnotationEditor::clearAdding()
{
    m_addingElement = nullptr;
    m_qAdd.clear();
}

bool TGeometryTextAnnotationEditor::PrepareAdding()
{
    clearAdding();
    TGeometryTextAnnotation *selected = Selected();
    if (!selected)
        return false;
    if (m_disconnect) {
        // Leader lines, lost anchors and attached texts are children too, but only the remaining
        // ones are anchors that can be detached.
        for (TElement *child : selected->Children())
            if (!taeIsLeader(child) && !child->Is<TAnnotationLostAnchor>() && !child->Is<TGeometryTextAnnotation>())
                m_qAdd.emplace_back(child);
        // The last anchor cannot be detached.
        if (m_qAdd.size() < 2)
            m_qAdd.clear();
        return !m_qAdd.empty();
    }
    TGeometryAnnotationCollection *collection = selected->GACollection();
    if (m_byText) {
        // Which property has to match is decided by the layer of the selected text; findUnder
        // compares it with the text under the pointer.
        m_byTextPropertyName = collection ? collection->PropertyName() : QString();
        return true;
    }
    const std::vector<TGeometry *> anchors = selected->Anchors();
    const ClassInfo *labelled = collection ? collection->ElementClass() : nullptr;
    if (!labelled || anchors.empty())
        return false;
    // A part of a multi-area geometry is owned through the multi-area.
    auto *element = dynamic_cast<TGeometryElement *>(anchors.front()->FindClassInOwners(*labelled));
    // Only the other parts of the same multi-area can be attached in this mode. An element with a
    // simple geometry has none, so there is nothing to offer.
    auto *multi = element ? dynamic_cast<TMultiAreaElement *>(element->Geometry()) : nullptr;
    if (!multi)
        return false;
    for (TElement *part : multi->Children())
        if (ElementAs<TGeometry>(part) && selected->IndexOf(part) < 0)
            m_qAdd.emplace_back(part);
    return !m_qAdd.empty();
}

void TGeometryTextAnnotationEditor::takeAnchorOut(TGeometryTextAnnotation &annotation, TElement *anchor)
{
    // The flag is raised just for the removal and then returned to its earlier value, so a text
    // that already had it set keeps it.
    const bool noAnchor = annotation.NoAnchor();
    annotation.SetNoAnchor(true);
    annotation.RemoveElement(anchor);
    annotation.SetNoAnchor(noAnchor);
}

TGeometryTextAnnotation *TGeometryTextAnnotationEditor::copyOf(TGeometryTextAnnotation &source, TElement *anchor,
                                                                TEntity *layer)
{
    auto *copy = ElementAs<TGeometryTextAnnotation>(CopyElement(&source));
    if (!copy)
        return nullptr;
    if (auto *rects = dynamic_cast<TRectEntity *>(layer))
        rects->AddElement(copy);
    else if (layer)
        layer->AddElement(copy);
    else {
        // A copy that no layer takes has no owner to free it, so it is deleted here.
        delete copy;
        return nullptr;
    }
    // The anchor is shared, not duplicated: the same element becomes a child of both texts.
    // IsNextCopy relies on this to recognise copies.
    if (anchor)
        copy->AddElement(anchor);
    return copy;
}

void TGeometryTextAnnotationEditor::FinishAdding()
{
    TGeometryTextAnnotation *selected = Selected();
    TElement *adding = m_addingElement.get();
    if (!selected || !adding) {
        clearAdding();
        return;
    }
    if (m_disconnect) {
        takeAnchorOut(*selected, adding);
        ReDraw(selected, kTaeBlack);
        if (TGeometryTextAnnotation *copy = copyOf(*selected, adding, layerOf(selected))) {
            // The new text starts at the reference point of the area it was made for; its
            // rectangle is measured after that.
            if (auto *area = dynamic_cast<TRectEntity *>(adding)) {
                copy->SetAbsRefX(area->AbsRefX());
                copy->SetAbsRefY(area->AbsRefY());
            }
            CHeckRectangle(*copy);
            if (TRectEntityQTree *tree = m_levelQT.get())
                tree->Extend(copy);
            // The copy becomes the selected text, so the calls after FinishAdding repaint and
            // report the copy and no longer the source.
            SetInput(copy);
            m_linkGTA = nullptr;
            ReDraw(copy, kTaePink);
        }
    } else {
        TEntity *layer = layerOf(selected);
        // An area that already has a label in this layer is taken from that label first, so
        // attaching moves it instead of giving it two texts. The other text goes into the repaint
        // area because it loses an anchor.
        if (TGeometryTextAnnotation *other = layer ? HoldingAnnotation(adding, *layer) : nullptr;
            other && other != selected) {
            updateR(other);
            takeAnchorOut(*other, adding);
        }
        selected->AddElement(adding);
        CheckFousy(*selected);
    }
    clearAdding();
}

void TGeometryTextAnnotationEditor::CreateCopy()
{
    TGeometryTextAnnotation *selected = Selected();
    if (!selected)
        return;
    ReDraw(selected, kTaeBlack);
    TGeometryTextAnnotation *copy = copyOf(*selected, taeAnchorOf(*selected, m_noGeometry), layerOf(selected));
    if (!copy)
        return;
    // The offset keeps the copy from covering its source: a reference point at (100, 200) goes to
    // (110, 210).
    copy->Move(kTaeCopyOffset, kTaeCopyOffset);
    if (TRectEntityQTree *tree = m_levelQT.get())
        tree->Extend(copy);
    // Remembered before the field is emptied; the linked text of the source is needed below for
    // the second copy.
    TGeometryTextAnnotation *linked = m_linkGTA.get();
    SetInput(copy);
    m_linkGTA = nullptr;
    if (linked) {
        if (TGeometryTextAnnotation *linkedCopy =
                copyOf(*linked, taeAnchorOf(*linked, m_noGeometry), layerOf(linked))) {
            linkedCopy->Move(kTaeCopyOffset, kTaeCopyOffset);
            if (TRectEntityQTree *tree = m_levelQT.get())
                tree->Extend(linkedCopy);
            // The copied pair is joined like the original one, so that the two texts go on being
            // edited together.
            copy->AddElement(linkedCopy);
            m_linkGTA = linkedCopy;
        }
    }
    ReDraw(copy, kTaePink);
}

void TGeometryTextAnnotationEditor::LinkTo()
{
    TGeometryTextAnnotation *selected = Selected();
    if (!selected)
        return;
    const std::vector<TGeometry *> anchors = selected->Anchors();
    if (anchors.empty())
        return;
    TGeometry *g = anchors.front();
    TEntity *linkLayer = m_linkToLevel.get();
    // A text from an auxiliary project is linked inside that project only. If the project lacks
    // the link level, there is no target, even when the main link level has one.
    if (TEntity *project = FindProjectEntity(selected))
        linkLayer = FindLevelInEntity(project, m_auxLinkLevelName);
    TGeometryTextAnnotation *target = linkLayer ? HoldingAnnotation(g, *linkLayer) : nullptr;
    // When the link level is the text's own layer, the search can return the text itself, which
    // must not be attached to itself.
    if (target == selected)
        target = nullptr;
    // For a text already linked the same command detaches. It stays where it is, and a target that
    // is found has its leader lines checked again.
    if (selected->Linked()) {
        updateR(selected);
        selected->SetUnLink(true);
        if (target) {
            updateR(target);
            CheckFousy(*target);
            updateR(target);
            review();
        }
        return;
    }
    if (!target)
        return;
    updateR(selected);
    updateR(target);
    // The reference point goes to the left of the target's by the text's width and the link
    // distance, at the same height: for a target at 100, a width of 30 and a distance of 2 it
    // lands at 68. Move takes a shift, so the text's own reference point is subtracted.
    const double width = selected->MaxX() - selected->MinX();
    selected->Move(target->AbsRefX() - width - m_linkDistance - selected->AbsRefX(),
                   target->AbsRefY() - selected->AbsRefY());
    reindex(selected, nullptr);
    if (target->IndexOf(selected) < 0)
        target->AddElement(selected);
    // An attached text has no leader line of its own. The flag is set before the checks, so that
    // CheckFousy on the selected text takes an existing line away.
    selected->SetNoFous(true);
    CheckFousy(*target);
    CheckFousy(*selected);
    updateR(target);
    updateR(m_linkGTA.get());
    updateR(selected);
    review();
}

bool TGeometryTextAnnotationEditor::IsNextCopy(TGeometryTextAnnotation *annotation) const
{
    if (!annotation || annotation->GetCount() == 0)
        return false;
    // Copies share their first anchor, so it is enough to look through that anchor's owners for
    // another annotation.
    TElement *anchor = taeAnchorOf(*annotation, m_noGeometry);
    TEntity *layer = layerOf(annotation);
    if (!anchor || !layer)
        return false;
    for (int i = 0; i < anchor->GetOwnersCount(); ++i) {
        auto *other = ElementAs<TGeometryTextAnnotation>(anchor->GetOwnerEntity(i));
        // The other text has to be in the same layer; a label of the same area in another layer,
        // such as the link level, does not make this one a copy.
        if (other && other != annotation && layer->IndexOf(other) >= 0)
            return true;
    }
    return false;
}

} // namespace pluvo
