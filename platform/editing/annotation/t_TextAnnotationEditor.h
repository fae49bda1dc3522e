#pragma once

// The map-window editor of text annotations: one annotation layer and the
// same-named layers of auxiliary projects. Hovering picks the text under
// the cursor, a drag moves it (its attached text with it), Ctrl+click
// toggles its visibility, Ctrl+Alt+click its alternative text, Alt+click
// its alternative style, Shift+click lets the anchor ends of its leader
// lines be dragged, and a right click opens the editor's dialog with the
// operations rotate, attach and detach areas, copy, delete and attach to
// or detach from a text of a linked layer. After every change the text's
// rectangle and leader lines follow the builder's rules, the model is
// marked changed and the touched part of the map is redrawn.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/editing/editors/t_GraphicEditor.h"

#include <QList>

#include <vector>

namespace pluvo {

class TAnnotationAbscissa;
class TBGIFont;
class TBGIText;
class TGeometry;
class TGeometryTextAnnotation;
class TRectEntity;
class TRectEntityQTree;

class TGeometryTextAnnotationEditor : public TGraphicEditor {
    PLUVO_CLASS(TGeometryTextAnnotationEditor, TGraphicEditor)
public:
    // Setting a path finds its level at once.
    QString LevelName() const { return m_levelName; }
    void SetLevelName(const QString &name);
    QString AuxProjectsName() const { return m_auxProjectsName; }
    void SetAuxProjectsName(const QString &name) { m_auxProjectsName = name; }
    QString AuxLevelName() const { return m_auxLevelName; }
    void SetAuxLevelName(const QString &name) { m_auxLevelName = name; }
    bool ByText() const { return m_byText; }
    void SetByText(bool on) { m_byText = on; }
    QString ByTextLevelName() const { return m_byTextLevelName; }
    void SetByTextLevelName(const QString &name);
    QString AuxByTextLevelName() const { return m_auxByTextLevelName; }
    void SetAuxByTextLevelName(const QString &name) { m_auxByTextLevelName = name; }
    int PixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(int pixels) { m_pixelTolerance = pixels; }
    bool NoGeometry() const { return m_noGeometry; }
    void SetNoGeometry(bool on) { m_noGeometry = on; }
    // Lists of integers; setting one parses it anew.
    QString Styles() const { return m_styles; }
    void SetStyles(const QString &list);
    QString AltStyles() const { return m_altStyles; }
    void SetAltStyles(const QString &list);
    bool Link() const { return m_link; }
    void SetLink(bool on) { m_link = on; }
    QString LinkLevelName() const { return m_linkLevelName; }
    void SetLinkLevelName(const QString &name);
    QString AuxLinkLevelName() const { return m_auxLinkLevelName; }
    void SetAuxLinkLevelName(const QString &name) { m_auxLinkLevelName = name; }
    double LinkDistance() const { return m_linkDistance; }
    void SetLinkDistance(double d) { m_linkDistance = d; }

    TEntity *Level() const { return m_level.get(); }
    TEntity *ByTextLevel() const { return m_byTextLevel.get(); }
    TEntity *LinkToLevel() const { return m_linkToLevel.get(); }
    TEntity *AuxProjects() const { return m_auxProjects.get(); }
    TRectEntityQTree *LevelQT() const { return m_levelQT.get(); }
    TRectEntityQTree *ByTextLevelQT() const { return m_byTextLevelQT.get(); }
    const QList<int> &StylesList() const { return m_stylesList; }
    const QList<int> &StylesList1() const { return m_stylesList1; }
    double X() const { return m_x; }
    double Y() const { return m_y; }
    bool DragBusy() const { return m_dragBusy; }
    // The selected annotation (the editor's Input) and its attached text.
    TGeometryTextAnnotation *Selected() const;
    TGeometryTextAnnotation *LinkGTA() const { return m_linkGTA.get(); }
    TElement *AddingElement() const { return m_addingElement.get(); }
    // The areas offered in the attach or detach state (not owned).
    std::vector<TElement *> QAdd() const;
    bool Disconect() const { return m_disconnect; }
    TAnnotationAbscissa *DragFous() const { return m_dragFous.get(); }
    // The stroke font on the editor's device and its text record.
    TBGIFont *BGIF();
    TBGIText *TextInfo();
    // The area of the map to redraw.
    TRectEntity *R();

    virtual void PrepareQTree();
    // The rectangle and reference point of the text as drawn at its
    // reference point.
    void CHeckRectangle(TGeometryTextAnnotation &annotation);
    void CheckFousy(TGeometryTextAnnotation &annotation);
    // Draws the annotation (and its attached text when visible) in copy
    // mode with the colour (0x00BBGGRR).
    void ReDraw(TGeometryTextAnnotation *annotation, int color);
    // The alternative style of the selected text, by position in the two
    // style lists.
    void SetAlternateStyle();
    // The dialog's operations on the selected text.
    bool PrepareAdding();
    void FinishAdding();
    void CreateCopy();
    void LinkTo();
    // Another annotation of the layer holds the text's anchor.
    bool IsNextCopy(TGeometryTextAnnotation *annotation) const;
    // The project an annotation of an auxiliary project belongs to; none
    // for one of the editor's own layer.
    TEntity *FindProjectEntity(TElement *element) const;

    void RegisterCursors() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled) override;
    void On_Activate() override;
    void XORDraw() override;

private:
    // What lies under the pointer (m_x, m_y) in the choosing statuses: the
    // text to take, the area to add, the leader end to drag; the cursor
    // says which.
    void findUnder();
    void gatherLevel(TEntity *level, TEntity &work);
    void fillTree(ChildField<TRectEntityQTree> &field, TEntity *level, const QString &auxLevel, const QString &caption,
                  const QString &name);
    void draw(TGeometryTextAnnotation *annotation, bool xorMode, int color);
    void drawAnnotation(TGeometryTextAnnotation &annotation, bool xorMode, int color);
    void eraseXor();
    void showXor();
    void updateR(TGeometryTextAnnotation *annotation);
    // Takes the annotation out of every owner and puts it into its layer
    // and the quadtree at its place.
    void reindex(TGeometryTextAnnotation *annotation, TEntity *layer);
    TEntity *layerOf(TGeometryTextAnnotation *annotation) const;
    void modelChanged(TElement *element);
    void review();
    // The dialog run on the right click; false when the mouse-up ends.
    bool runDialog(TGeometryTextAnnotation *annotation);
    // Takes the element out of the annotation leaving no lost anchor.
    static void takeAnchorOut(TGeometryTextAnnotation &annotation, TElement *anchor);
    TGeometryTextAnnotation *copyOf(TGeometryTextAnnotation &source, TElement *anchor, TEntity *layer);
    void clearAdding();

    QString m_levelName, m_auxProjectsName, m_auxLevelName, m_byTextLevelName, m_auxByTextLevelName;
    QString m_styles, m_altStyles, m_linkLevelName, m_auxLinkLevelName, m_byTextPropertyName;
    bool m_byText = false, m_noGeometry = false, m_link = false;
    int m_pixelTolerance = 0;
    double m_linkDistance = 0;
    QList<int> m_stylesList, m_stylesList1;
    WeakRef<TEntity> m_level, m_byTextLevel, m_linkToLevel, m_auxProjects;
    ChildField<TRectEntityQTree> m_levelQT, m_byTextLevelQT;
    ChildField<TBGIFont> m_bgif;
    ChildField<TBGIText> m_textInfo;
    ChildField<TRectEntity> m_r;
    std::vector<WeakRef<TElement>> m_qAdd;
    WeakRef<TElement> m_addingElement;
    WeakRef<TAnnotationAbscissa> m_dragFous;
    WeakRef<TGeometryTextAnnotation> m_linkGTA;
    double m_x = 0, m_y = 0, m_oldAngle = 0;
    bool m_dragBusy = false, m_disconnect = false;
    // The XOR picture of the selected text is on the screen.
    bool m_xorShown = false;
};

} // namespace pluvo
