/*
 * Edits the texts of one level, and of a named level in auxiliary projects, with the mouse and a
 * dialog. Activation measures the texts and puts them in a quadtree; while selecting, mouse moves
 * and presses search it and make the text found the editor's input. From there a drag moves the
 * text, and a release can open the dialog, whose answer rewords, adds, copies, removes or starts
 * turning a text. The handlers share the last mouse point, the rectangle to be repainted and a
 * flag telling whether an XOR drawing is on screen. Such a drawing goes away when the same text is
 * drawn again, so dragging and turning draw once before and once after their change.
 */
#include "platform/editing/editors/t_TextEditor.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/editing/editors/EditorDialog.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/codepage/CzechLetters.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TSimpleTextEditor, TGraphicEditor, "t_TextEditor")

void TSimpleTextEditor::declareProperties(PropertyTable<TSimpleTextEditor> &t)
{
    t.add("LevelName", &Self::LevelName, &Self::SetLevelName);
    t.add("AuxProjectsName", &Self::AuxProjectsName, &Self::SetAuxProjectsName);
    t.add("AuxLevelName", &Self::AuxLevelName, &Self::SetAuxLevelName);
    t.add("PixelTolerance", &Self::PixelTolerance, &Self::SetPixelTolerance);
}

namespace {

// Cursor indices, in registration order.
enum : int { teCurNewText = 0, teCurEditText, teCurMovePoint, teCurSelectAreaNew };

// The dialog's answers.
enum : int { teOK = 1, teAnchor = 3, teCopy = 5, teRemove = 6 };

// Pens of the drawings: the XOR grey, black, white to wipe, pink for a copy.
constexpr int kTeXorGrey = 9474192;
constexpr int kTeBlack = 0;
constexpr int kTeWhite = 16777215;
constexpr int kTePink = 11141375;

// OkT and T30: a new text's attributes.
constexpr TTextAtrib kTeNewAttributes = TTextAtrib((1u << OkT) | (1u << T30));

// The copy's offset in both coordinates.
constexpr double kTeCopyOffset = 10;

// Keeps the start point and the geometry's absolute reference equal, which is why both are set
// here together. No box is set: a moved text has its old one until CheckRect measures it again.
void tePlaceStart(TTopolTextElement *text, double x, double y)
{
    text->SetStartPoint(new T2DCoordinate(x, y));
    if (TGeometry *g = text->Geometry()) {
        g->SetAbsRefX(x);
        g->SetAbsRefY(y);
    }
}

} // namespace

// Looks the level up at once, so storing has a target before the tree is built. PrepareQTree looks
// it up again by the stored name.
void TSimpleTextEditor::SetLevelName(const QString &name)
{
    m_levelName = name;
    m_level = FindLevel(name);
}

// The font works on the one record TextInfo() gives. Measuring, drawing and making a text each
// refill that record, so what it holds must be read before the next of these calls.
TBGIFont *TSimpleTextEditor::BGIF()
{
    return EditorStrokeFont(*this, m_bgif, TextInfo(), Device());
}

TBGIText *TSimpleTextEditor::TextInfo()
{
    return m_textInfo.getOrCreate(*this, QStringLiteral("TextInfo"));
}

TRectEntity *TSimpleTextEditor::R()
{
    return m_r.getOrCreate(*this, QStringLiteral("R"));
}

// Null both when nothing is input and when the input is an element of another kind; callers test
// for it.
TTopolTextElement *TSimpleTextEditor::Text() const
{
    return ElementAs<TTopolTextElement>(Input());
}

// ---------------------------------------------------------- activation

void TSimpleTextEditor::gatherTexts(TEntity *level, TEntity &work)
{
    if (!level)
        return;
    for (TElement *e : level->Children())
        if (auto *text = ElementAs<TTopolTextElement>(e)) {
            // Measured before it is added, because the tree files a text by its box.
            CheckRect(text);
            work.AddElement(text);
        }
}

void TSimpleTextEditor::PrepareQTree()
{
    m_level = FindLevel(m_levelName);
    // Without the main level the tree stays as it was, and the auxiliary projects are not read
    // either.
    if (!m_level)
        return;
    // A passing collection of the texts from the different levels, so that the tree can be filled
    // in one go. The texts also keep their own levels as owners, which levelOf relies on later.
    auto *work = new TRectEntity;
    AddElement(work);
    gatherTexts(m_level.get(), *work);
    if (!m_auxProjectsName.isEmpty()) {
        m_auxProjects = FindLevel(m_auxProjectsName);
        if (TEntity *projects = m_auxProjects.get())
            for (TElement *e : projects->Children())
                if (auto *project = ElementAs<TEntity>(e))
                    gatherTexts(FindLevelInEntity(project, m_auxLevelName), *work);
    }
    work->ResetAndUpdate();
    StartProgress(QStringLiteral("Příprava vrstev..."), 0, 1);
    FillQTree(*this, m_levelQT, work, QStringLiteral("LEVEL QT"));
    // The texts stay in their levels.
    while (work->GetCount() > 0)
        work->RemoveElementIndex(work->GetCount() - 1);
    FreeElement(work);
    EndProgress();
}

void TSimpleTextEditor::On_Activate()
{
    ActivateSelecting([this] { PrepareQTree(); });
}

void TSimpleTextEditor::RegisterCursors()
{
    // The order must match the teCur indices: pick() sets 0 for an empty place and 1 for a text
    // found, so NEWTEXT has to come first and EDITTEXT second.
    NewCursorname(QStringLiteral("NEWTEXT"));
    NewCursorname(QStringLiteral("EDITTEXT"));
    NewCursorname(QStringLiteral("MOVE_POINT"));
    NewCursorname(QStringLiteral("SELECTAREANEW"));
}

// ------------------------------------------------------------- drawing

void TSimpleTextEditor::CheckRect(TTopolTextElement *text)
{
    // Fills the shared record from the text, lets the font compute the described rectangle and
    // copies it into the geometry. The reference point is set last, so a text that cannot be
    // measured keeps both its old box and its old reference.
    TGeometry *geometry = text ? text->Geometry() : nullptr;
    if (!geometry)
        return;
    TBGIText *record = TextInfo();
    TopolTextToRecord(*text, *record);
    TBGIFont *font = BGIF();
    font->SetTextInfo(record);
    try {
        font->CalculateOpsanyObdelnik();
    } catch (const std::exception &) {
        // A text the font cannot measure keeps the box it had.
        return;
    }
    geometry->SetByDoubleRect(record->GetRect()->DoubleRect());
    const TCoordinate *start = text->StartPoint();
    geometry->SetAbsRefX(start->GetX());
    geometry->SetAbsRefY(start->GetY());
}

void TSimpleTextEditor::drawText(TTopolTextElement *text, bool xorMode, int color)
{
    TDevice *device = Device();
    if (!text || !device)
        return;
    TBGIFont *font = BGIF();
    // A font in error is reported to the protocol and nothing is drawn.
    if (font->ChybaFontu()) {
        PostTextMsg(tm_AddToProtocol, QStringLiteral("Annotation Text interpret - FontError !"));
        return;
    }
    try {
        TBGIText *record = TextInfo();
        TopolTextToRecord(*text, *record);
        font->SetTextInfo(record);
        font->NastavInfoPodleDruhu(text->Druh());
        font->CalculateOpsanyObdelnik();
        // In XOR mode the colour passed in is ignored: the same grey each time is what lets a
        // second drawing cancel the first.
        QPen pen(EditorColor(xorMode ? kTeXorGrey : color));
        pen.setStyle(Qt::SolidLine);
        device->SetPen(pen);
        device->SetPenMode(xorMode ? TPenMode::Xor : TPenMode::Copy);
        font->ZobrazText(false);
    } catch (const std::exception &) {
        // The text stays undrawn; editing goes on.
    }
    // Reached after a failed drawing too, so the XOR mode does not leak into what is drawn next on
    // the device.
    device->SetPenMode(TPenMode::Copy);
}

// A toggle: the first call shows the text, the next one wipes it, provided its wording, place and
// direction did not change in between. m_xorShown follows each call that has a text.
void TSimpleTextEditor::XORDraw()
{
    TTopolTextElement *text = Text();
    if (!text)
        return;
    drawText(text, true, 0);
    m_xorShown = !m_xorShown;
    PostMsgToOwners(tm_RePaint, nullptr, false);
}

void TSimpleTextEditor::eraseXor()
{
    if (m_xorShown)
        XORDraw();
    // XORDraw returns without flipping the flag when no text is input, so the flag is cleared here
    // for that case as well.
    m_xorShown = false;
}

// Draws over what is there in a plain colour. White is used to wipe a text's normal drawing before
// it is shown in XOR.
void TSimpleTextEditor::ReDraw(TTopolTextElement *text, int color)
{
    drawText(text, false, color);
    PostMsgToOwners(tm_RePaint, nullptr, false);
}

// ------------------------------------------------------ levels and store

TEntity *TSimpleTextEditor::levelOf(TTopolTextElement *text, TEntity *&project) const
{
    // Null means the main level or no level found; a project is given just for a text of an
    // auxiliary project.
    project = nullptr;
    TEntity *level = m_level.get();
    if (!text || !level)
        return nullptr;
    // The main level goes first, so a text owned by it and by an auxiliary level counts as the
    // main level's.
    if (text->IsMyOwner(level))
        return level;
    // Otherwise the text's owners are searched for one named like the main level. The project is
    // that owner's own owner which lies directly under the auxiliary projects; if there is none,
    // the level is still returned, with a null project.
    for (int i = 0; i < text->GetOwnersCount(); ++i) {
        auto *owner = dynamic_cast<TEntity *>(text->GetOwnerEntity(i));
        if (!owner || owner->GetName() != level->GetName())
            continue;
        if (TEntity *projects = m_auxProjects.get())
            for (int k = 0; k < owner->GetOwnersCount(); ++k)
                if (auto *candidate = dynamic_cast<TEntity *>(owner->GetOwnerEntity(k));
                    candidate && candidate->IsMyOwner(projects)) {
                    project = candidate;
                    break;
                }
        return owner;
    }
    return nullptr;
}

void TSimpleTextEditor::storeText(TTopolTextElement *text, TEntity *level)
{
    // Takes the text out of its owners before it is put back, so it does not end up in a level
    // twice. Callers must therefore ask levelOf first: after this line the owners it reads are
    // gone.
    RemoveElementOwners(text);
    // Has to precede the adding below, as the level and the tree take the text by its box.
    CheckRect(text);
    // A text without a known level, such as one whose owner has another name, goes to the main
    // level.
    if (!level)
        level = m_level.get();
    if (auto *rects = dynamic_cast<TRectEntity *>(level))
        rects->AddAndUpdateRect(text);
    else if (level)
        level->AddElement(text);
    if (TRectEntityQTree *tree = m_levelQT.get())
        tree->Extend(text);
}

// Builds a text at the last mouse point but puts it in no level; the caller adds and stores it.
// The record is filled first, the font then sets it up for the given kind, and the element's
// attributes are read back from the record.
TTopolTextElement *TSimpleTextEditor::newText(const QString &wording, int druh)
{
    TBGIText *record = TextInfo();
    record->SetDruh(qint16(druh));
    record->SetVychoziBod(new T2DCoordinate(m_x, m_y));
    record->Smer = 0;
    record->Atributy = kTeNewAttributes;
    // Texts hold the characters 1250 reads their bytes as: a text of code
    // page 852 the typed wording's 852 codes.
    const TCodePage codePage =
        ProgramCodePage() == int(TCodePage::cpWindows) ? TCodePage::cpWindows : TCodePage::cpLatin2;
    const QString stored = codePage == TCodePage::cpWindows ? wording : Convert1250To852(wording);
    TCodePage fontCodePage = codePage;
    // The record takes fontCodePage as it stands after this call, while the text itself keeps
    // codePage, the one its stored wording is in.
    record->SetVetaBytes(TopolTextBytes(stored, codePage, fontCodePage));
    record->SetCodePage(fontCodePage);
    TBGIFont *font = BGIF();
    font->SetTextInfo(record);
    auto *geometry = new TTextElement;
    auto *text = new TTopolTextElement;
    text->SetGeometry(geometry);
    try {
        font->NastavInfoPodleDruhu(druh);
        font->CalculateOpsanyObdelnik();
        geometry->SetByDoubleRect(record->GetRect()->DoubleRect());
    } catch (const std::exception &) {
        // If measuring fails, the text gets a box of no size at the mouse point, so it still has a
        // place. The attributes below are copied in either case.
        geometry->SetByDoubleRect(TDoubleRect{m_x, m_y, m_x, m_y});
    }
    text->SetDruh(record->Druh());
    text->SetTextAtrib(record->Atributy);
    text->SetBarva(record->Barva());
    text->SetZnacka(record->Znacka());
    text->SetTextMode(record->RezimTextu);
    text->SetDirection(record->Smer);
    text->SetTopolFont(record->Font);
    text->SetHeight(record->Vyska);
    text->SetWidthCoef(record->KoefSirky);
    text->SetSlope(record->Sklon);
    text->SetDistance(record->Rozestupy);
    text->SetCodePage(codePage);
    text->SetText(stored);
    tePlaceStart(text, m_x, m_y);
    return text;
}

TTopolTextElement *TSimpleTextEditor::CopyText(TTopolTextElement *source)
{
    if (!source)
        return nullptr;
    auto *copy = new TTopolTextElement;
    copy->SetTextAtrib(source->TextAtrib());
    copy->SetCodePage(source->CodePage());
    copy->SetTopolFont(source->TopolFont());
    copy->SetHeight(source->Height());
    copy->SetWidthCoef(source->WidthCoef());
    copy->SetDirection(source->Direction());
    copy->SetSlope(source->Slope());
    copy->SetDistance(source->Distance());
    copy->SetTextMode(source->TextMode());
    copy->SetCislo(source->Cislo());
    copy->SetDruh(source->Druh());
    copy->SetBarva(source->Barva());
    copy->SetZnacka(source->Znacka());
    // The box moves by the same offset as the start point below, so the two stay together: a box
    // from 100 to 140 becomes 110 to 150, and a start at 100 becomes 110.
    if (auto *geometry = ElementAs<TGeometry>(CopyElement(source->Geometry()))) {
        TDoubleRect box = geometry->GetRect()->DoubleRect();
        box.MinX += kTeCopyOffset;
        box.MaxX += kTeCopyOffset;
        box.MinY += kTeCopyOffset;
        box.MaxY += kTeCopyOffset;
        geometry->SetByDoubleRect(box);
        copy->SetGeometry(geometry);
    }
    const TCoordinate *start = source->StartPoint();
    tePlaceStart(copy, start->GetX() + kTeCopyOffset, start->GetY() + kTeCopyOffset);
    // The source stops being the input, so it is shown in its normal black again.
    ReDraw(source, kTeBlack);
    TEntity *project = nullptr;
    // The level is asked of the source, since the copy has no owner yet.
    TEntity *level = levelOf(source, project);
    if (auto *rects = dynamic_cast<TRectEntity *>(level))
        rects->AddAndUpdateRect(copy);
    else if (level)
        level->AddElement(copy);
    if (TRectEntityQTree *tree = m_levelQT.get())
        tree->Extend(copy);
    if (!level) {
        delete copy;
        return nullptr;
    }
    // The copy is now the text being edited, and pink sets it apart from its source.
    SetInput(copy);
    ReDraw(copy, kTePink);
    return copy;
}

// ---------------------------------------------------------------- input

void TSimpleTextEditor::pick()
{
    // While a search is still running the input stays as it is.
    if (QTFinder()->Busy())
        return;
    // The tolerance is given in pixels and converted for each search, so the reach on screen does
    // not depend on the scale of the view.
    TTopolTextElement *found =
        ElementAs<TTopolTextElement>(FindInQTree(m_levelQT.get(), m_x, m_y, PixelsToModel(m_pixelTolerance)));
    // The flag speaks of the text that was input until now. Kept for another text, it would make
    // eraseXor draw that one instead of wiping it.
    if (found != Text())
        m_xorShown = false;
    SetInput(found);
    SetCursorIndex(found ? teCurEditText : teCurNewText);
}

void TSimpleTextEditor::turnToMouse()
{
    TTopolTextElement *text = Text();
    if (!text)
        return;
    // A turn starts with the text shown in XOR. This call wipes it at the old angle and the one
    // below shows it at the new one, so the flag ends as it began.
    XORDraw();
    const TCoordinate *start = text->StartPoint();
    double distance = 0, angle = 0;
    // The direction is the angle of the line from the start point to the mouse; the distance is
    // not used.
    ComputeDistanceAndAngle(TDoubleCoord{start->GetX(), start->GetY()}, TDoubleCoord{m_x, m_y}, distance, angle);
    text->SetDirection(angle);
    XORDraw();
}

void TSimpleTextEditor::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    // Kept up to date even while the editor is inactive or in another state, since new texts are
    // placed at this point.
    ModelPointOf(event->X(), event->Y(), m_x, m_y);
    if (!Active())
        return;
    if (EditorStatus() == gesSelect)
        pick();
    else if (EditorStatus() == gesSetup)
        turnToMouse();
}

void TSimpleTextEditor::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    // The text taken is the one under the press, also when no move came
    // since the last click placed a text there.
    if (EditorStatus() == gesSelect) {
        ModelPointOf(event->X(), event->Y(), m_x, m_y);
        if (Active())
            pick();
    }
    TTopolTextElement *text = Text();
    // During a turn a press does nothing; the release ends it.
    if (!text || EditorStatus() == gesSetup)
        return;
    // Remembers the text's box, enlarged by half, before anything changes. After a move, rewording
    // or removal this is the old place that has to be repainted.
    R()->SetByDoubleRect(text->GetRect()->DoubleRect());
    R()->GetRect()->GrowbyKoef(1.5);
    if (!m_xorShown)
        XORDraw();
}

void TSimpleTextEditor::On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled)
{
    TInterfaceTool::On_tm_StartDrag(event, handled);
}

void TSimpleTextEditor::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    // Drawing posts messages, so a further drag event arriving during this one is dropped.
    if (m_dragBusy)
        return;
    m_dragBusy = true;
    double mx = 0, my = 0;
    ModelPointOf(event->X(), event->Y(), mx, my);
    if (TTopolTextElement *text = Text(); text && EditorStatus() == gesSelect) {
        XORDraw();
        const TCoordinate *start = text->StartPoint();
        // Moves the start by the mouse's step since the last event, so the text keeps its distance
        // from the pointer. With the start at (50, 50) and the mouse going from (10, 10) to (13,
        // 12), the new start is (53, 52).
        tePlaceStart(text, start->GetX() + mx - m_x, start->GetY() + my - m_y);
        XORDraw();
    }
    // Set after the move, because the step above is measured from the previous point.
    m_x = mx;
    m_y = my;
    m_dragBusy = false;
}

void TSimpleTextEditor::On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled)
{
    (void)event;
    (void)handled;
    TTopolTextElement *text = Text();
    if (!text)
        return;
    SetCursorIndex(teCurNewText);
    eraseXor();
    TEntity *project = nullptr;
    if (EditorStatus() == gesSetup) {
        SetEditorStatus(gesSelect);
        levelOf(text, project);
    } else {
        // levelOf runs before storeText takes the text out of its owners, and also fills in the
        // project for the message below.
        storeText(text, levelOf(text, project));
    }
    // R holds the box from the press. The new box is joined to it after storing has measured the
    // text, so the repaint covers the old place and the new one.
    R()->GetRect()->UpdateByRectangle(text->GetRect());
    PostToMainTool(tm_ModelChanged, project);
    PostMsgToOwners(tm_ReviewByElement, R(), false);
    ReDraw(text, kTeBlack);
    m_dragBusy = false;
}

void TSimpleTextEditor::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    // The dialog and RunMessages below let other events run, in which the editor or the text may
    // vanish; the weak references show whether they did.
    const WeakRef<TSimpleTextEditor> self(this);
    WeakRef<TTopolTextElement> text(Text());
    if (EditorStatus() == gesSetup) {
        // A turn ends.
        eraseXor();
        if (TTopolTextElement *turned = text.get()) {
            TEntity *project = nullptr;
            TEntity *level = levelOf(turned, project);
            PostToMainTool(tm_ModelChanged, project);
            PostMsgToOwners(tm_ReviewByElement, R(), false);
            storeText(turned, level);
            SetEditorStatus(gesSelect);
            ReDraw(turned, kTeBlack);
        } else {
            SetEditorStatus(gesSelect);
        }
        return;
    }
    SetEditorStatus(gesSelect);
    // Taken before the dialog: a text added by this release does not count as one that was there,
    // so Shift does not start turning it.
    const bool hadText = text.get() != nullptr;
    TPluvoDialog *dialog = Dialog();
    // A right click opens the dialog for the text under the mouse; on an empty place either button
    // opens it for a new one. With no dialog set, the release goes on to the modifier keys.
    if ((event->Button() == mbRight || !hadText) && dialog) {
        auto *styles = BGIF()->TextStyles();
        SetObjectPropertyByName(dialog, QStringLiteral("Styly"), styles);
        const bool isNew = !hadText;
        editordialog::SetBool(dialog, QStringLiteral("New"), isNew);
        // The wording of a code page 852 text is converted for the dialog, and the answer is
        // converted back below when it is stored.
        const bool latin2 = !isNew && text->CodePage() == TCodePage::cpLatin2;
        dialog->SetPropertyStringByName(QStringLiteral("Text"), isNew    ? QStringLiteral("Nový text")
                                                                : latin2 ? Convert852To1250(text->Text())
                                                                         : text->Text());
        if (!isNew)
            dialog->SetPropertyIntByName(QStringLiteral("Styl"), text->Druh());
        editordialog::PlaceAtCursor(dialog);
        editordialog::Run(dialog);
        if (!self)
            return;
        // Fetched again, as the pointer from before the run may no longer be valid.
        dialog = Dialog();
        const int result = editordialog::Result(dialog);
        const QString wording = dialog ? dialog->GetPropertyStringByName(QStringLiteral("Text")) : QString();
        const int styl = dialog ? dialog->GetPropertyIntByName(QStringLiteral("Styl")) : 0;
        // OK and unknown answers go on to the modifier keys after the switch; turning, copying and
        // removing return at once.
        switch (result) {
        case teOK: {
            TEntity *project = nullptr;
            TEntity *level = nullptr;
            TTopolTextElement *stored = text.get();
            // Also true for a text that vanished while the dialog was open: the wording then goes
            // into a new one.
            if (!stored) {
                stored = newText(wording, styl);
                AddElement(stored);
                SetInput(stored);
                level = m_level.get();
            } else {
                // Asked before storeText, which clears the owners this answer comes from.
                level = levelOf(stored, project);
                PostMsgToOwners(tm_ReviewByElement, R(), false);
                stored->SetText(stored->CodePage() == TCodePage::cpLatin2 ? Convert1250To852(wording) : wording);
                stored->SetDruh(qint16(styl));
            }
            eraseXor();
            storeText(stored, level);
            PostToMainTool(tm_ModelChanged, project);
            ReDraw(stored, kTeBlack);
            text = stored;
            break;
        }
        case teAnchor:
            if (TTopolTextElement *turned = text.get()) {
                eraseXor();
                // Wipes the normal drawing so that just the XOR one is seen while turning. In
                // gesSetup mouse moves then turn the text, and the next release stores it.
                ReDraw(turned, kTeWhite);
                XORDraw();
                SetEditorStatus(gesSetup);
            }
            return;
        case teCopy:
            if (TTopolTextElement *source = text.get()) {
                eraseXor();
                if (TTopolTextElement *copy = CopyText(source)) {
                    TEntity *project = nullptr;
                    levelOf(copy, project);
                    PostToMainTool(tm_ModelChanged, project);
                }
            }
            return;
        case teRemove:
            if (TTopolTextElement *removed = text.get()) {
                eraseXor();
                TEntity *project = nullptr;
                // The project must be read while the text still has owners, and the input let go
                // before the text is deleted.
                levelOf(removed, project);
                SetInput(nullptr);
                RemoveElementOwners(removed);
                delete removed;
                PostToMainTool(tm_ModelChanged, project);
                PostMsgToOwners(tm_ReviewByElement, R(), false);
            }
            return;
        default:
            break;
        }
    }
    const int shift = event->Shift();
    // With Ctrl the XOR drawing is wiped and nothing else is drawn.
    if (shift & ssCtrl) {
        eraseXor();
        return;
    }
    TTopolTextElement *shown = text.get();
    // Shift on an existing text starts a turn without the dialog.
    if ((shift & ssShift) && hadText && shown) {
        // Whether or not the drawing was on screen, it is off after these two calls: a hidden one
        // is shown and wiped, a shown one is just wiped.
        if (!m_xorShown)
            XORDraw();
        XORDraw();
        ReDraw(shown, kTeWhite);
        RunMessages();
        // Checked before any member is touched, since the messages just run may have removed the
        // editor or the text.
        if (!self || !text)
            return;
        SetEditorStatus(gesSetup);
        XORDraw();
        return;
    }
    eraseXor();
    // Alt leaves out this last drawing in black.
    if (!(shift & ssAlt) && shown)
        ReDraw(shown, kTeBlack);
}

} // namespace pluvo
