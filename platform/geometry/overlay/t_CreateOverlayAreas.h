#pragma once

// The overlay of two area layers, or the overlaps of the areas of one
// layer among themselves. The border lines of the layers are copied, netted
// with each other and cleaned; the smallest areas of that net are the
// pieces, and each piece records which area of each layer covers it as an
// overlay element in the output layer ("OVERLAY" unless OutputName says
// otherwise).
//
// The stages run one after another from DoIt and may be run one by one:
// PrepareQTree (the netted lines and the quadtrees of the layers),
// MakeNewAreas (the pieces), MakeFinalAreas (the overlay elements).

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TAreaElement;
class TFindRectEntityInQTreeByXY;

// The reasons the overlay gives in Error.
enum OverlayError : int {
    ove_Done = 0,
    // An input layer is missing or empty (told in a message box as well).
    ove_MissingInput = 2,
    // A tool the overlay runs (line cleaning, areas from lines) is not
    // available.
    ove_NotAvailable = 6,
    // The border lines could not be netted and cleaned.
    ove_LinesFailed = 7,
    // No pieces could be built from the netted lines.
    ove_AreasFailed = 8,
};

class TCreateOverlayAreas : public TTool {
    PLUVO_CLASS(TCreateOverlayAreas, TTool)
public:
    void DoIt() override;
    void PrepareQTree();
    void MakeNewAreas();
    void MakeFinalAreas();

    // Published parameters.
    TEntity *A1_Areas() const { return m_a1Areas.get(); }
    void SetA1_Areas(TEntity *e) { m_a1Areas = e; }
    TEntity *A1_Lines() const { return m_a1Lines.get(); }
    void SetA1_Lines(TEntity *e) { m_a1Lines = e; }
    TEntity *A2_Areas() const { return m_a2Areas.get(); }
    void SetA2_Areas(TEntity *e) { m_a2Areas = e; }
    TEntity *A2_Lines() const { return m_a2Lines.get(); }
    void SetA2_Lines(TEntity *e) { m_a2Lines = e; }
    bool OneLayer() const { return m_oneLayer; }
    void SetOneLayer(bool v) { m_oneLayer = v; }
    bool CreateEmpty() const { return m_createEmpty; }
    void SetCreateEmpty(bool v) { m_createEmpty = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    // The name the output layer gets; empty reads "OVERLAY".
    QString OutputName() const { return m_outputName.isEmpty() ? QStringLiteral("OVERLAY") : m_outputName; }
    void SetOutputName(const QString &v) { m_outputName = v; }

    // Working collections, children of the tool until the next run.
    // The netted lines, made on first use.
    TPolyLineString *Lines();
    // The pieces; setting frees the ones before.
    TAreaString *Areas() const { return m_areas.get(); }
    void SetAreas(TAreaString *areas);
    TRectEntityQTree *A1QT() const { return m_a1qt.get(); }
    TRectEntityQTree *A2QT() const { return m_a2qt.get(); }

private:
    // Checks an input layer; a missing or empty one is told in a message
    // box and sets Error.
    bool inputPresent(const TEntity *layer, const QString &text);
    // The lines of a layer copied into a new line string of that name,
    // added to the entity.
    void copyLines(TEntity *layer, const QString &name, TEntity &into);
    // A new quadtree of the layer's areas, held in the field.
    void buildTree(ChildField<TRectEntityQTree> &field, const QString &name, TEntity *layer);
    // The overlay element of one piece at its inside point, when the
    // piece has one.
    void coverTwoLayers(TAreaElement *piece, double x, double y, TFindRectEntityInQTreeByXY &finder,
                        TGeometryElementCollection &overlay);
    void coverOneLayer(TAreaElement *piece, double x, double y, TGeometryElementCollection &overlay);
    void progressText(const QString &text);

    WeakRef<TEntity> m_a1Areas;
    WeakRef<TEntity> m_a1Lines;
    WeakRef<TEntity> m_a2Areas;
    WeakRef<TEntity> m_a2Lines;
    bool m_oneLayer = false;
    bool m_createEmpty = false;
    QString m_comment;
    QString m_outputName;

    ChildField<TPolyLineString> m_lines;
    ChildField<TAreaString> m_areas;
    ChildField<TRectEntityQTree> m_a1qt;
    ChildField<TRectEntityQTree> m_a2qt;
    ChildField<TGeometryElementCollection> m_overlay;
};

} // namespace pluvo
