#pragma once

// The node editor: the topology editor of a line layer. On activation it
// finds where line ends meet (nodes) and indexes nodes and lines, all as
// plain records of its own (TNodeNetwork): no element is made for a node,
// a node is known by its number. The user selects nodes (with the line ends at them)
// and inner vertices, by click or by rectangle, picks the selection up with
// a click, carries it (snapping to the lines of a snap layer) and puts it
// down with a second click. Ctrl over a segment inserts a vertex, Ctrl over
// an inner vertex deletes it. Every changed line gets its box and label
// values again, and every area it borders its box and label point.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/editing/editors/NodeNetwork.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_SnapTool.h"

#include <vector>

namespace pluvo {

class TBooleanTool;
class TNode;
class TPolyLineElement;
class TRectEntity;

// What lies under the mouse.
enum TNodeEditor_SelStatus : quint8 { ness_None = 0, ness_Node, ness_Line, ness_Point, ness_Insert };

class TNodeEditor : public TGraphicEditor {
    PLUVO_CLASS(TNodeEditor, TGraphicEditor)
public:
    // One run of consecutive selected vertices of a line as the rubber band
    // of a move draws it: its fixed neighbours and the moving vertices.
    struct ChunkPoint {
        double x = 0, y = 0;
        bool moving = false;
    };
    using Chunk = std::vector<ChunkPoint>;

    QString LevelName() const { return m_levelName; }
    void SetLevelName(const QString &name) { m_levelName = name; }
    QString Level1Name() const { return m_level1Name; }
    void SetLevel1Name(const QString &name) { m_level1Name = name; }
    int PixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(int pixels) { m_pixelTolerance = pixels; }
    TPointLineSnapTool *SnapTool() const { return m_snapTool.get(); }
    void SetSnapTool(TPointLineSnapTool *tool) { ExchangeFieldTool(m_snapTool, tool); }
    QString SnapLevelName() const { return m_snapLevelName; }
    void SetSnapLevelName(const QString &name) { m_snapLevelName = name; }
    QString AuxProjectsName() const { return m_auxProjectsName; }
    void SetAuxProjectsName(const QString &name) { m_auxProjectsName = name; }
    // A check a line must pass to be edited; referenced, not owned.
    TBooleanTool *AllowEditTool() const { return m_allowEditTool.get(); }
    void SetAllowEditTool(TBooleanTool *tool) { m_allowEditTool = tool; }
    QString VarningText() const { return m_varningText; }
    void SetVarningText(const QString &text) { m_varningText = text; }

    TEntity *Level() const { return m_level.get(); }
    TEntity *Level1() const { return m_level1.get(); }
    TEntity *AuxProjects() const { return m_auxProjects.get(); }
    // The lines and nodes found on activation; empty while inactive and
    // when the layers have no line ends.
    const TNodeNetwork &Network() const { return m_net; }
    int NodeCount() const { return m_net.nodeCount(); }
    TRectEntityQTree *SnapQT() const { return m_snapQT.get(); }
    // The extent of the last change, old and new positions.
    TRectEntity *R();
    bool DragBusy() const { return m_dragBusy; }
    double X() const { return m_x; }
    double Y() const { return m_y; }
    double DX() const { return m_dx; }
    double DY() const { return m_dy; }
    TNodeEditor_SelStatus SelStatus() const { return m_selStatus; }
    // The node under the mouse (its number), -1 for none.
    int SelN() const { return m_selN; }
    TPolyLineElement *SelL() const;
    int SelP() const { return m_selP; }
    bool IsSelect() const { return m_isSelect; }
    const std::vector<Chunk> &TrainingNode() const { return m_chunks; }

    virtual void PrepareQTree();
    virtual void PrepareSnapQTree();

    bool CheckLine(TPolyLineElement *line);
    bool CheckNode(int node);
    // The node with the ends of its lines.
    void SelectNode(int node);
    // A vertex of a line of the network; nothing for another line.
    void SelectLinePoint(TPolyLineElement *line, int index);
    bool IsSelectedNode(int node) const;
    bool IsSelectedLine(const TPolyLineElement *line) const;
    bool IsSelectedLinePoint(const TPolyLineElement *line, int index) const;
    void ClearSelect();
    // The selected nodes; the selected vertex indices of a line, ascending.
    std::vector<int> SelectedNodes() const { return m_selNodes; }
    std::vector<int> SelectedPointsOf(const TPolyLineElement *line) const;

    void CHangeSelectCursor();
    void CHangeSetupCursor();
    void PrepareTrainingNode();
    void StoreNode();

    void RegisterCursors() override;
    void On_tm_Keydown(TPluvoKeyEvent *event, bool &handled) override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_Review(TPluvoMessage *&message, bool &handled) override;
    void On_Activate() override;
    void On_DeActivate() override;
    void XORDraw() override;

    // The polyline an element of the edited layers stands for, or none.
    static TPolyLineElement *LineOf(TElement *element);

private:
    // The pointer's model place of the event and the Shift and Ctrl it
    // came with.
    void takePointer(TPluvoMouseEvent *event);
    struct LinePoints {
        int line; // its number in the network
        std::vector<int> indices; // ascending, no repeats
    };
    // Adds the polylines of the layer; answers whether some may repeat.
    bool collectLines(TEntity *layer, std::vector<TPolyLineElement *> &lines);
    // Frees the network and forgets everything that names its nodes and
    // lines by number.
    void freeNetwork();
    void selectLinePoint(int line, int index);
    void drawShiftRect();
    void selectInRectangle();
    // A Ctrl click's vertex deletion or insertion, the line's box, label
    // values and areas brought up to date.
    void editVertex();
    void postChange(TElement *extent);
    LinePoints *pointsOf(int line);
    const LinePoints *pointsOf(const TPolyLineElement *line) const;

    QRect m_shR;
    bool m_dragging = false;
    bool m_dragEnded = false;
    bool m_dragBusy = false;
    ChildField<TRectEntity> m_r;
    double m_x = 0, m_y = 0, m_dx = 0, m_dy = 0, m_rX = 0, m_rY = 0;
    int m_setupCI = 0;
    int m_pixelTolerance = 0;
    QString m_levelName, m_level1Name, m_snapLevelName, m_auxProjectsName, m_varningText;
    WeakRef<TEntity> m_level, m_level1, m_auxProjects;
    TNodeNetwork m_net;
    ChildField<TRectEntityQTree> m_snapQT;
    ChildField<TPointLineSnapTool> m_snapTool;
    WeakRef<TBooleanTool> m_allowEditTool;
    // Node and line numbers in m_net.
    std::vector<int> m_selNodes;
    std::vector<LinePoints> m_selPoints;
    std::vector<Chunk> m_chunks;
    int m_selP = -1;
    int m_selN = -1;
    int m_selL = -1;
    TNodeEditor_SelStatus m_selStatus = ness_None;
    bool m_selShift = false, m_selSel = false, m_isSelect = false, m_selCtrl = false;
    double m_xIns = 0, m_yIns = 0;
};

// Makes a stretch of a border line coincide with a stretch of a border in
// another layer: the user picks a point of the first border, its match on
// the second, a second point of the first border and its match; the first
// line's stretch between its points is replaced by a copy of the second
// line's stretch, nodes at the picked places move with the line ends
// there, and the bordering areas get their boxes and label points anew.
class TLineBorderZip : public TGraphicEditor {
    PLUVO_CLASS(TLineBorderZip, TGraphicEditor)
public:
    int PixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(int pixels) { m_pixelTolerance = pixels; }
    QString AuxProjectsName() const { return m_auxProjectsName; }
    void SetAuxProjectsName(const QString &name) { m_auxProjectsName = name; }
    QString LevelName() const { return m_levelName; }
    void SetLevelName(const QString &name) { m_levelName = name; }
    QString LevelpName() const { return m_levelpName; }
    void SetLevelpName(const QString &name) { m_levelpName = name; }
    QString Level1Name() const { return m_level1Name; }
    void SetLevel1Name(const QString &name) { m_level1Name = name; }
    QString Level1pName() const { return m_level1pName; }
    void SetLevel1pName(const QString &name) { m_level1pName = name; }
    bool OnlyLevel() const { return m_onlyLevel; }
    void SetOnlyLevel(bool on) { m_onlyLevel = on; }

    TRectEntityQTree *NodeQT() const { return m_nodeQT.get(); }
    TRectEntityQTree *LineQT() const { return m_lineQT.get(); }
    TRectEntityQTree *Node1QT() const { return m_node1QT.get(); }
    TRectEntityQTree *Line1QT() const { return m_line1QT.get(); }
    // The pick step, 1 to 5.
    int SelStatus() const { return m_step; }
    TNodeEditor_SelStatus SelEStatus() const { return m_selEStatus; }
    TPolyLineElement *L1() const { return m_l1.get(); }
    TPolyLineElement *L2() const { return m_l2.get(); }
    TRectEntity *R();

    virtual void PrepareQTree();
    void CHangeSelectCursor();
    void ClearSelect();
    void ZipIt();

    void RegisterCursors() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_Review(TPluvoMessage *&message, bool &handled) override;
    void On_Activate() override;
    void On_DeActivate() override;
    void XORDraw() override;

private:
    bool searchNode(TRectEntityQTree *tree);
    bool searchVertex(TRectEntityQTree *tree);
    // Step 3 or 4: the second point of a border must lie on the line of its
    // first point.
    int secondPick(TRectEntityQTree *nodeTree, TRectEntityQTree *lineTree, TNode *firstNode,
                   TPolyLineElement *firstLine, int firstIndex, int nodeCursor, int pointCursor);
    void freeQuadtrees();
    void drawLabel(int numeral, double x, double y);

    int m_pixelTolerance = 0;
    QString m_auxProjectsName, m_levelName, m_levelpName, m_level1Name, m_level1pName;
    bool m_onlyLevel = false;
    WeakRef<TEntity> m_auxProjects;
    ChildField<TOwnerEntity> m_nodes, m_nodes1;
    ChildField<TRectEntityQTree> m_nodeQT, m_lineQT, m_node1QT, m_line1QT;
    // The quadtrees of the first and the second border, fixed by the first pick.
    WeakRef<TRectEntityQTree> m_selNQT, m_selLQT, m_selNQT1, m_selLQT1;
    int m_step = 1;
    TNodeEditor_SelStatus m_selEStatus = ness_None;
    int m_selP = -1;
    WeakRef<TNode> m_selN;
    WeakRef<TPolyLineElement> m_selL;
    double m_x = 0, m_y = 0;
    ChildField<TRectEntity> m_r;
    int m_p11 = -1, m_p21 = -1, m_p12 = -1, m_p22 = -1;
    WeakRef<TNode> m_n11, m_n21, m_n12, m_n22;
    WeakRef<TPolyLineElement> m_l1, m_l2;
};

} // namespace pluvo
