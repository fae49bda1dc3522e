#pragma once

// Moving and copying the lines of one layer into another: a safe move that
// leaves lines bordering reference areas where they are, a copy that shares
// each line's geometry with the original, and a copy with geometry of its
// own.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_GECollections.h"

namespace pluvo {

class TGeometryElement;

// Moves the selected lines (Input) from SourceLayer to DestinationLayer.
// With RefAreasLayer, a line whose geometry borders an element of
// RefAreaClass held by that layer stays, and so does an element without
// geometry; both are counted in ErrorCount and reported at the end.
class TSafeTransferLinesFromTo : public TTool {
    PLUVO_CLASS(TSafeTransferLinesFromTo, TTool)
public:
    void DoIt() override;

    TEntity *SourceLayer() const { return m_sourceLayer; }
    void SetSourceLayer(TEntity *e) { m_sourceLayer = e; }
    TEntity *DestinationLayer() const { return m_destinationLayer; }
    void SetDestinationLayer(TEntity *e) { m_destinationLayer = e; }
    TEntity *RefAreasLayer() const { return m_refAreasLayer; }
    void SetRefAreasLayer(TEntity *e) { m_refAreasLayer = e; }
    QString RefAreaClassName() const { return m_refAreaClassName; }
    // An unknown class name leaves RefAreaClass empty.
    void SetRefAreaClassName(const QString &name);
    const ClassInfo *RefAreaClass() const { return m_refAreaClass; }
    int ErrorCount() const { return m_errorCount; }

private:
    // Layers and selection belong to the model, not to the tool.
    WeakRef<TEntity> m_sourceLayer;
    WeakRef<TEntity> m_destinationLayer;
    WeakRef<TEntity> m_refAreasLayer;
    QString m_refAreaClassName;
    const ClassInfo *m_refAreaClass = nullptr;
    int m_errorCount = 0;
};

// Copies every map object of Input into Output, the copy sharing the
// original's geometry. A line whose geometry already has an object in
// Output is not copied again. The copies of the last run are collected in
// NewLines unless DontSaveNewLines.
class TCopyLinesFromTo : public TTool {
    PLUVO_CLASS(TCopyLinesFromTo, TTool)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    TPolyLineCollection *NewLines() const { return m_newLines.get(); }
    void SetNewLines(TPolyLineCollection *lines) { m_newLines.exchange(*this, lines); }
    bool DontSaveNewLines() const { return m_dontSaveNewLines; }
    void SetDontSaveNewLines(bool v) { m_dontSaveNewLines = v; }

protected:
    // The source and target layers after the checks (each failed check
    // reported); false stops the run.
    bool checkLayers(TEntity *&source, TEntity *&target);
    // The message prefix and progress title: the comment, else the tool's
    // name.
    QString prefix() const;
    // The copy of one object, or none when it is not copied.
    virtual TGeometryElement *copyOf(TGeometryElement *element, TEntity *target);
    // Adds a finished copy to the target, growing a layer's box.
    static void addToTarget(TGeometryElement *copy, TEntity *target);
    void run(bool collect);

private:
    QString m_comment;
    // The collection of the last run; the earlier runs' stay children too.
    ChildField<TPolyLineCollection> m_newLines;
    bool m_dontSaveNewLines = false;
};

// As TCopyLinesFromTo, but each copy of a line gets a geometry of its own
// with new vertices, and lines already in Output are copied again. Objects
// whose geometry is no line are skipped.
class THardCopyLinesFromTo : public TCopyLinesFromTo {
    PLUVO_CLASS(THardCopyLinesFromTo, TCopyLinesFromTo)
public:
    void DoIt() override;
    QString NumberToPropertyName(int number) override;

protected:
    TGeometryElement *copyOf(TGeometryElement *element, TEntity *target) override;
};

} // namespace pluvo
