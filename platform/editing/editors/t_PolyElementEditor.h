#pragma once

// The vertex editor of polylines and shapes: vertices are added at the
// active end with the left button, dragged (a drag on a segment inserts a
// vertex), deleted by keys; the element is closed, reversed, deleted and
// stored, all drawn in XOR, with optional snapping of the pointer to other
// lines. TPolyLineEditor and TShapeEditor are its concrete forms.

#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/t_SnapTool.h"

#include <vector>

namespace pluvo {

class T2DCoordinate;
class TBooleanTool;
class TGeometryElement;
class TPointLineSnapTool;
class TPolyElement;
class TQuickEntity;

// Virtual-key codes the editors answer.
enum : int {
    vkBack = 8,
    vkTab = 9,
    vkShiftKey = 16,
    vkSpace = 32,
    vkDelete = 46,
    vkR = 82,
    vkF3 = 114,
};

class TPolyElementEditor : public TGraphicEditor {
    PLUVO_CLASS(TPolyElementEditor, TGraphicEditor)
public:
    TPolyElementEditor();
    // Called by the concrete editors' constructors, once their
    // CreateNewObject is reachable.
    void InitPolyElementEditor();

    double ActX() const { return m_actX; }
    double ActY() const { return m_actY; }
    void SetActXY(double x, double y) { m_actX = x, m_actY = y; }
    TPointLineSnapTool *SnapTool() const { return m_snapTool.get(); }
    void SetSnapTool(TPointLineSnapTool *tool) { ExchangeFieldTool(m_snapTool, tool); }
    int Sx() const { return m_sx; }
    int Sy() const { return m_sy; }
    int Sd() const { return m_sd; }
    TGeometryElement *GElement() const { return m_gElement.get(); }
    void SetGElement(TGeometryElement *element);
    TPolyElement *PolyElementBackUp() const { return m_backup.get(); }
    void SetPolyElementBackUp(TPolyElement *backup);
    bool FreeToChangeGeometry() const { return m_freeToChangeGeometry; }
    void SetFreeToChangeGeometry(bool on) { m_freeToChangeGeometry = on; }
    bool FreeToDelete() const { return m_freeToDelete; }
    void SetFreeToDelete(bool on) { m_freeToDelete = on; }
    TBooleanTool *AllowDeleteTool() const { return m_allowDeleteTool.get(); }
    void SetAllowDeleteTool(TBooleanTool *tool) { ExchangeFieldTool(m_allowDeleteTool, tool); }
    TBooleanTool *AllowChangeGeometryTool() const { return m_allowChangeGeometryTool.get(); }
    void SetAllowChangeGeometryTool(TBooleanTool *tool) { ExchangeFieldTool(m_allowChangeGeometryTool, tool); }
    bool AllowSwapDirection() const { return m_allowSwapDirection; }
    void SetAllowSwapDirection(bool on) { m_allowSwapDirection = on; }
    TQuickEntity *NearLines();
    bool Swap() const { return m_swap; }
    void SetSwap(bool on) { m_swap = on; }
    int ActualCrdIndex() const { return m_actualCrdIndex; }
    void SetActualCrdIndex(int index) { m_actualCrdIndex = index; }
    int MovedCrdIndex() const { return m_movedCrdIndex; }
    bool MovedBetween() const { return m_movedBetween; }
    bool HeaderAtTale() const { return m_headerAtTale; }
    void SetHeaderAtTale(bool on) { m_headerAtTale = on; }
    bool CloseEnds() const { return m_closeEnds; }
    void SetDoSwapDirection(bool on)
    {
        if (on)
            SwapDirection();
    }
    TPolyElement *PolyElement() const;
    void SetPolyElement(TPolyElement *element);
    bool Snapping() const;

    // Added operations.
    virtual void HitTest();
    virtual void StoreWithoutDialog(TElement *sender);
    virtual void SendInfo();
    virtual void DoStartDrag();
    virtual void AddCrdToActualEnd();
    // A pop-up menu at the screen position: "X=" and "Y=" with the actual
    // point (no action) and "Potvrzení", which stores the element without
    // the dialog.
    virtual void CreatePopUp(int x, int y);
    virtual bool ConfirmAndStore();
    virtual void RestoreObject();
    virtual void StoreObject();
    virtual void CheckAndStoreObject();
    virtual void DeleteObject();
    virtual void DeletePoint();
    virtual void CloseObject();
    virtual void SwapDirection();
    virtual void FindNearLines();
    virtual void NextNearLine() {}
    virtual void TestForDelete();
    virtual void TestForChangeGeometry();

    void RegisterCursors() override;
    void On_tm_Keydown(TPluvoKeyEvent *event, bool &handled) override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_ExternalDeviceDown(TPluvoExternalDeviceEvent *event, bool &handled) override;
    void On_tm_Review(TPluvoMessage *&message, bool &handled) override;
    void On_Activate() override;
    void On_DeActivate() override;
    bool IsPossibleToDeactivate() override;
    void XORDraw() override;
    void StartEditing() override;
    void CreateNewObject() override {}
    TElement *CreateObjectCopy() override;
    void ExecuteDialog() override;
    void On_tm_ElementSelected(TPluvoMessage *&message, bool &handled) override;

    // Whether (ActX, ActY) lies within twice the tolerance of the vertex.
    bool NearTo(int index) const;
    void DrawRect(double x, double y, double halfSize);
    void SnapDraw(int x, int y);

protected:
    // What a model change of the editor names as its data: the project of
    // the edited layer where the editor knows it.
    virtual TEntity *ChangedProject() const { return nullptr; }
    // A dragged vertex (the current one) has just taken its new place,
    // between the drawing erased and drawn again.
    virtual void DraggedVertexMoved() {}
    // Whether the vertex may be removed (Backspace, Delete, the dialog's
    // vertex deletion); a refusal tells the user why.
    virtual bool MayRemoveVertex(int index)
    {
        (void)index;
        return true;
    }
    // Whether a store would leave the model broken: then it tells the user
    // why, answers true, and the element stays in the editor, editing
    // going on.
    virtual bool RefuseStore() { return false; }
    // Whether a dragged vertex may snap to the line (the edited line itself
    // is never snapped to).
    virtual bool MaySnapTo(const TElement *line) const
    {
        (void)line;
        return true;
    }
    // Puts the element back into the containers it was taken from (those
    // still there that do not hold it); answers their names.
    QStringList PutBackHome(TElement *element);
    // The element's length, and the absolute value of its area (0 below
    // 1e-7).
    double ElementLength() const;
    double ElementArea() const;
    // Takes a chosen element: remembers where it was held (a store
    // without a store tool puts it back there) and makes its backup, whose
    // vertices remember the element's own vertex objects.
    void TakeBackup();
    void RememberHomes(TElement *element);
    void ForgetElement();
    // The model length of the tolerance pixels.
    double Tol(int pixels = EditPixelTolerance) const { return PixelsToModel(pixels); }
    // The squares and the close mark of the line and shape editors.
    void DrawMarkers();
    // Posts tm_RePaint to the owners.
    void RepaintOwners();
    void FreeVertex(int index);
    // The element's rectangle and label point anew.
    void RecalculateElement();
    std::vector<WeakRef<TEntity>> m_homes;

private:
    bool vertexNear(int index, double x, double y, double tol) const;
    void snapAt(double x, double y, bool setCursor);
    void abandon();

    double m_actX = 0, m_actY = 0;
    ChildField<TPointLineSnapTool> m_snapTool;
    int m_sy = 0, m_sx = 0, m_sd = 0;
    ChildField<TGeometryElement> m_gElement;
    ChildField<TPolyElement> m_backup;
    // The element's vertex objects when the backup was taken, in order.
    std::vector<WeakRef<T2DCoordinate>> m_backupVertices;
    bool m_freeToChangeGeometry = true;
    bool m_freeToDelete = true;
    ChildField<TBooleanTool> m_allowDeleteTool;
    ChildField<TBooleanTool> m_allowChangeGeometryTool;
    bool m_allowSwapDirection = false;
    ChildField<TQuickEntity> m_nearLines;
    bool m_swap = false;
    bool m_dragIsStarted = false;
    // A left press was made and no move since has run the hit test: the
    // drag asked for moves what the press was on.
    bool m_pressedForDrag = false;
    int m_actualCrdIndex = -1;
    int m_movedCrdIndex = -1;
    bool m_movedBetween = false;
    bool m_headerAtTale = false;
    bool m_closeEnds = false;

    friend class TPolyLineEditor;
    friend class TShapeEditor;
    friend class TPolyLineEditorNoFrame;
    friend class TPolyLineDivider;
    friend class TMeasureTool;
};

class TPolyLineEditor : public TPolyElementEditor {
    PLUVO_CLASS(TPolyLineEditor, TPolyElementEditor)
public:
    TPolyLineEditor();
    void XORDraw() override;
    void CreateNewObject() override;
    void On_tm_DragDrop(TPluvoMouseEvent *event, bool &handled) override;
    double Length() const;
};

class TShapeEditor : public TPolyElementEditor {
    PLUVO_CLASS(TShapeEditor, TPolyElementEditor)
public:
    TShapeEditor();
    void XORDraw() override;
    void CreateNewObject() override;
    void SendInfo() override {}
    double Length() const;
    double Area() const;
};

} // namespace pluvo
