#pragma once

// The common base of the tools that build a map model from imported GIS
// data. A script sets the layer lines (kind=path, wildcards expanded in
// Directory), the target layers and the transfer lists and runs the tool:
// the lines become a model script, the layers are read into a rectangle
// entity (one child per layer, named "ARE", "LIN", "PNT" or "TXT" after
// what it holds) and the model step copies what was read into the target
// layers, renaming or copying attributes by the transfer lists. Builders of
// particular models replace the model step.
//
// A transfer list holds entries NAME=TARGET: the element's property TARGET
// gets the text of its property NAME. An entry named "DYNAMIC" (or "@A")
// copies the property TARGET (or A) into the element's own attached list
// under the name TARGET. Per-group lists (children named by a group
// number) replace the general list of their kind for the elements of that
// group; an element of a group without a list is copied as it is.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/display/scripts/e_LayerScript.h"
#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

class TCreateModelFromLayer : public TTool {
    PLUVO_CLASS(TCreateModelFromLayer, TTool)
public:
    TCreateModelFromLayer();
    ~TCreateModelFromLayer() override;

    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &v) { m_directory = v; }
    TStringListElement *DataModel() const { return m_dataModel.get(); }
    void SetDataModel(TStringListElement *v) { m_dataModel = v; }

    TEntity *LinesLayer() const { return m_linesLayer.get(); }
    void SetLinesLayer(TEntity *v) { m_linesLayer = v; }
    TEntity *AreasLayer() const { return m_areasLayer.get(); }
    void SetAreasLayer(TEntity *v) { m_areasLayer = v; }
    TEntity *PointsLayer() const { return m_pointsLayer.get(); }
    void SetPointsLayer(TEntity *v) { m_pointsLayer = v; }
    TEntity *TextsLayer() const { return m_textsLayer.get(); }
    void SetTextsLayer(TEntity *v) { m_textsLayer = v; }

    // The lists, made (and named) on first reading, so that a script reads
    // the property and fills the list.
    TStringListElement *TransferModel();
    TStringListElement *AreaTransferModel();
    TStringListElement *LineTransferModel();
    TStringListElement *PointTransferModel();
    TEntity *AreaGroupTransferModel();
    TEntity *LineGroupTransferModel();
    TEntity *PointGroupTransferModel();
    void SetTransferModel(TStringListElement *v) { m_transfer.replace(*this, v); }
    void SetAreaTransferModel(TStringListElement *v) { m_areaTransfer.replace(*this, v); }
    void SetLineTransferModel(TStringListElement *v) { m_lineTransfer.replace(*this, v); }
    void SetPointTransferModel(TStringListElement *v) { m_pointTransfer.replace(*this, v); }
    void SetAreaGroupTransferModel(TEntity *v);
    void SetLineGroupTransferModel(TEntity *v);
    void SetPointGroupTransferModel(TEntity *v);
    // True when the list is missing or has no items; never makes it.
    bool NoTransferModel() const;
    bool NoAreaTransferModel() const;
    bool NoLineTransferModel() const;
    bool NoPointTransferModel() const;
    bool NoAreaGroupTransferModel() const;
    bool NoLineGroupTransferModel() const;
    bool NoPointGroupTransferModel() const;

    bool UseRectFilter() const { return m_useRectFilter; }
    void SetUseRectFilter(bool v) { m_useRectFilter = v; }
    double FilterMinX() const { return m_filterMinX; }
    void SetFilterMinX(double v) { m_filterMinX = v; }
    double FilterMinY() const { return m_filterMinY; }
    void SetFilterMinY(double v) { m_filterMinY = v; }
    double FilterMaxX() const { return m_filterMaxX; }
    void SetFilterMaxX(double v) { m_filterMaxX = v; }
    double FilterMaxY() const { return m_filterMaxY; }
    void SetFilterMaxY(double v) { m_filterMaxY = v; }
    bool FreeRegisterIfPossible() const { return m_freeRegister; }
    void SetFreeRegisterIfPossible(bool v) { m_freeRegister = v; }
    // The error collection "Errors" (lists of elements the builders could
    // not place), made on first use.
    TOwnerEntity *Errs();

    // What was read (held by the tool); none before the first reading.
    TRectEntity *Data() const { return m_data.get(); }
    // Hands over layers read elsewhere in place of reading (the entity
    // becomes the tool's child, the one held before is freed).
    void SetData(TRectEntity *data) { m_data.replace(*this, data); }
    TModelScript *ModelScript() const { return m_modelScript.get(); }
    void SetModelScript(TModelScript *script) { m_modelScript.replace(*this, script); }

    // Layer lines into a model script, reading, then the model step; Error
    // is 1 while a step runs and 0 after a step that completed.
    void DoIt() override;
    virtual void CreateModelScript();
    virtual void ReadData();
    // The base step copies the first layer of each kind into its target
    // layer with the lists of that kind; completed, it leaves Error 0.
    virtual void CreateModel();

    // Copies the children of `from` into `to` with the transfer lists (see
    // the top of this file). The elements are shared, not moved.
    void CreateSimpleModel(TEntity *from, TEntity *to, bool noTransfer, TStringListElement *transfer,
                           bool noGroupTransfer, TEntity *groupTransfer);
    // An attribute read as a whole number: its text, or a number with a
    // fraction cut off; 0 when it is no number.
    static int WholeNumberOf(const QString &text);
    // The child of `lists` named `value` (letter case aside) when it is a
    // transfer list; none otherwise.
    static TStringListElement *GetGroupTransferModel(TEntity *lists, const QString &value);

protected:
public:
    static void addToLayerOf(TEntity *layer, TElement *element);

protected:
    // The first child of Data named `kind` (letter case aside) when it is an
    // entity whose first child is of the class; that child, else none.
    TEntity *readLayer(const QString &kind, const ClassInfo &collectionClass) const;
    template <typename T> T *readLayerOf(const QString &kind) const
    {
        return static_cast<T *>(readLayer(kind, T::staticClass()));
    }
    // Data is missing or holds nothing.
    bool noData() const;
    // A protocol line and a message box, each prefixed by Comment.
    void postProtocol(const QString &text) const;
    void showCommentMessage(const QString &text) const;
    // Adds the element to the layer, widening the layer's box when it is a
    // rectangle entity.
    static void addToLayer(TEntity *layer, TElement *element) { addToLayerOf(layer, element); }
    // After adding many at once: the layer's box recomputed.
    static void resetLayerRect(TEntity *layer);
    // The read lines into LinesLayer: all at once without line transfer
    // entries, else one by one with the entries applied, each line once;
    // without the layer a message names it.
    void copyLines(TEntity *lines);
    // Gives pending messages their turn.
    static void processMessages();
    // Progress of a walk over `count` elements: a maximum when there are
    // more than 50, then the index and a turn for messages every 50.
    void startWalkProgress(int count);
    void walkProgress(int index);

private:
    void releaseRegister();

    QString m_comment;
    QString m_directory;
    WeakRef<TStringListElement> m_dataModel;
    WeakRef<TEntity> m_linesLayer, m_areasLayer, m_pointsLayer, m_textsLayer;
    ChildField<TStringListElement> m_transfer, m_areaTransfer, m_lineTransfer, m_pointTransfer;
    ChildField<TOwnerEntity> m_areaGroupTransfer, m_lineGroupTransfer, m_pointGroupTransfer;
    bool m_useRectFilter = false;
    double m_filterMinX = 0, m_filterMinY = 0, m_filterMaxX = 0, m_filterMaxY = 0;
    bool m_freeRegister = false;
    ChildField<TOwnerEntity> m_errs;
    ChildField<TModelScript> m_modelScript;
    ChildField<TRectEntity> m_data;
};

// Applies one transfer list to an element (the base rule of the builders):
// "DYNAMIC" and "@A" entries into the element's attached list, any other
// entry NAME=TARGET sets TARGET from NAME.
void ApplyTransferList(TElement *element, TStringListElement *list);

} // namespace pluvo
