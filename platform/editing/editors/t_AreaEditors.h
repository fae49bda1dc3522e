#pragma once

// The area-forming editors: a click inside a closed ring of lines forms
// the area the lines make there, a click inside an existing area chooses
// it, and the area goes to the editor's dialog. TPolyLineAreaEditor works
// inside the frame element under the click (and its neighbours);
// TPolyLineAreaEditorNoFrame forms on activation every area the lines of
// one layer make in the visible part of the map.

#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include <utility>
#include <vector>

namespace pluvo {

class TRectEntity;

// What both editors share: the click's point, the chosen area and its
// drawing.
class TAreaFormingEditor : public TGraphicEditor {
    PLUVO_CLASS(TAreaFormingEditor, TGraphicEditor)
public:
    double X() const { return m_x; }
    double Y() const { return m_y; }
    TAreaElement *Area() const { return m_area.get(); }
    void SetArea(TAreaElement *area);
    void RegisterCursors() override;

protected:
    // An area as a plain area copy, hatched, in XOR.
    void DrawArea(TAreaElement *area, Qt::BrushStyle hatch);
    void StartColor();
    bool ClickPoint(TPluvoMouseEvent *event);
    // The area containing the click's point below `where`; none outside
    // every area.
    TAreaElement *PickArea(TElement *where) const;
    // A review of the extent (freed with the message when asked) to the
    // owners and a model change to the main tool; answers whether the
    // editor still exists after the window messages ran.
    bool AnnounceChange(TElement *extent, bool killExtent);

    double m_x = 0, m_y = 0;

private:
    ChildField<TAreaElement> m_area;
};

class TPolyLineAreaEditor : public TAreaFormingEditor {
    PLUVO_CLASS(TPolyLineAreaEditor, TAreaFormingEditor)
public:
    // Ready for clicks from the start: it prepares nothing on activation
    // (a status left preparing would ignore every click and refuse every
    // deactivation).
    TPolyLineAreaEditor() { SetEditorStatus(gesEdit); }
    QString CopyLinesLevels() const { return m_copyLinesLevels; }
    void SetCopyLinesLevels(const QString &names) { m_copyLinesLevels = names; }
    QString WorkingLinesLevels() const { return m_workingLinesLevels; }
    void SetWorkingLinesLevels(const QString &names) { m_workingLinesLevels = names; }
    QString LevelName() const { return m_levelName; }
    void SetLevelName(const QString &name) { m_levelName = name; }
    QString NeighbourhoodWorkingLinesLevels() const { return m_nWorking; }
    void SetNeighbourhoodWorkingLinesLevels(const QString &names) { m_nWorking = names; }
    QString NeighbourhoodCopyLinesLevels() const { return m_nCopy; }
    void SetNeighbourhoodCopyLinesLevels(const QString &names) { m_nCopy = names; }
    TTool *NeighbourhoodTool() const { return m_neighbourhoodTool.get(); }
    void SetNeighbourhoodTool(TTool *tool) { ExchangeFieldTool(m_neighbourhoodTool, tool); }
    TEntity *Frame() const { return m_frame.get(); }

    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void XORDraw() override;

private:
    // The frame's lines of the named child layers go into `lines`, as
    // copies or themselves.
    void collectLines(TEntity *frame, const QString &names, bool copy, TEntity *lines);

    QString m_copyLinesLevels;
    QString m_workingLinesLevels;
    QString m_levelName;
    WeakRef<TEntity> m_frame;
    QString m_nWorking;
    QString m_nCopy;
    ChildField<TTool> m_neighbourhoodTool;
};

class TPolyLineAreaEditorNoFrame : public TAreaFormingEditor {
    PLUVO_CLASS(TPolyLineAreaEditorNoFrame, TAreaFormingEditor)
public:
    QString NewAreasLevel() const { return m_newAreasLevel; }
    void SetNewAreasLevel(const QString &level);
    QString OldAreasLevel() const { return m_oldAreasLevel; }
    void SetOldAreasLevel(const QString &level);
    QString LinesLevel() const { return m_linesLevel; }
    void SetLinesLevel(const QString &level);
    QString FrameAreasLevel() const { return m_frameAreasLevel; }
    void SetFrameAreasLevel(const QString &level);
    bool KillGeometryOnly() const { return m_killGeometryOnly; }
    void SetKillGeometryOnly(bool on) { m_killGeometryOnly = on; }
    TEntity *NewAreas() const { return m_newAreas.get(); }
    TEntity *OldAreas() const { return m_oldAreas.get(); }
    void SetOldAreas(TEntity *areas) { m_oldAreas = areas; }
    TEntity *Lines() const { return m_lines.get(); }
    void SetLines(TEntity *lines) { m_lines = lines; }
    TEntity *FrameAreas() const { return m_frameAreas.get(); }
    TGeometryElement *GArea() const { return m_gArea.get(); }

    void PrepareAreas();
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_Activate() override;
    void XORDraw() override;

private:
    void setGArea(TGeometryElement *element);
    // The areas removed by "delete the area" leave the other map objects
    // of the layers beside the areas layer that draw them (stands whose
    // fill is their stand group's area), each the way the object clicked
    // loses it, so that the map no longer draws them; `memory` remembers
    // them. Answers whether there were any, and their extent in `box`.
    struct RemovedArea;
    bool takeFromObjectsBeside(const std::vector<TElement *> &removed, TEntity *oldAreas, RemovedArea &memory,
                               TDoubleRect &box);
    // What a deletion took off the map comes back when the same element
    // (its class and name, under the same containers) is stored with a new
    // area where the removed one lay: the objects beside draw the new area
    // as they drew the old one, the area gets back its reference point and
    // the element its own colour and symbol codes (a stand group its stand
    // draws is not drawn itself).
    void putBackObjectsBeside(TGeometryElement *stored, TAreaElement *area);

    // A map object beside that lost a removed area: taken out of its layer
    // and held by the editor without geometry, or still in its layer
    // without that part or without geometry.
    struct TakenOff {
        WeakRef<TGeometryElement> object;
        WeakRef<TEntity> layer;
        bool kept = false;
    };
    struct RemovedArea {
        // The element that held the area, and the containers that held it
        // (its unit's place in its model), but for the layers and tools.
        const ClassInfo *kind = nullptr;
        QString name;
        std::vector<WeakRef<TElement>> containers;
        // A point inside the area, and its reference point.
        double insideX = 0, insideY = 0;
        double refX = 0, refY = 0;
        // The colour and symbol codes the element was drawn with itself
        // ("Barva", "Znacka", as the area renderers read them), those it
        // has.
        std::vector<std::pair<QString, QString>> codes;
        std::vector<TakenOff> drawing;
    };
    std::vector<RemovedArea> m_removed;
    // The objects taken out of their layers, held until they are put back.
    ChildField<TEntity> m_takenOff;

    QString m_newAreasLevel;
    QString m_oldAreasLevel;
    ChildField<TEntity> m_newAreas;
    WeakRef<TEntity> m_oldAreas;
    ChildField<TGeometryElement> m_gArea;
    QString m_linesLevel;
    WeakRef<TEntity> m_lines;
    bool m_killGeometryOnly = false;
    QString m_frameAreasLevel;
    WeakRef<TEntity> m_frameAreas;
};

} // namespace pluvo
