/*
 * Keeps the layers, quadtrees and symbols a loop editor works with, and turns mouse moves into
 * model coordinates. Layers are found by path, so ResolveLevels has to run before BuildQTrees,
 * which indexes whatever the layer references hold at that moment. Later insertions go through
 * AddToLayer, which feeds both layer and tree so that the two stay in step.
 */
#include "gis/forest-editing/editors/t_LoopEditorBase.h"

#include "platform/geometry/spatial/t_QTreeTools.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TLoopEditorBase, TGraphicEditor, "t_LoopEditorBase")

void TLoopEditorBase::declareProperties(PropertyTable<TLoopEditorBase> &t)
{
    t.add("DetLevel", &Self::DetLevel, &Self::SetDetLevel);
    t.add("SLULevel", &Self::SLULevel, &Self::SetSLULevel);
    t.add("PixelTolerance", &Self::PixelTolerance, &Self::SetPixelTolerance);
    t.add("Slucka", &Self::Slucka, &Self::SetSlucka);
}

TLoopEditorBase::TLoopEditorBase()
{
    // Light grey.
    SetColor(12632256);
}

void TLoopEditorBase::SetDetLevel(const QString &name)
{
    // The name is kept even when no level is found, so ResolveLevels can look it up again later.
    m_detLevel = name;
    m_detLines = FindLevel(name);
}

void TLoopEditorBase::SetSLULevel(const QString &name)
{
    m_sluLevel = name;
    m_sluLayer = FindLevel(name);
}

void TLoopEditorBase::ResolveLevels()
{
    SetDetLevel(m_detLevel);
    SetSLULevel(m_sluLevel);
}

void TLoopEditorBase::BuildQTrees(bool withDet)
{
    StartProgress(QStringLiteral("Příprava vrstev..."), 0, 2);
    // With `withDet` off the previous tree stays; with it on but no DET layer, the tree is
    // replaced by none.
    if (withDet)
        m_detQT.replace(*this, DetLines() ? BuildLevelQTree(DetLines(), QStringLiteral("DET QT")) : nullptr);
    m_sluQT.replace(*this, BuildLevelQTree(SluLayer(), QStringLiteral("SLU QT")));
    EndProgress();
}

void TLoopEditorBase::LoadSymbols()
{
    if (TTopoLSymbols *symbols = ReadServiceSymbols())
        m_symbols.replace(*this, symbols);
    if (TTopoLSymbols *symbols = Symbols())
        symbols->SetDevice(Device());
}

bool TLoopEditorBase::IgnoresMouse() const
{
    return EditorStatus() == gesPrepare || (ZeroActivity() && !HighActivity());
}

bool TLoopEditorBase::TakeMouseMove(TPluvoMouseEvent *event)
{
    if (IgnoresMouse())
        return false;
    // Must precede the update of m_x and m_y, since the old drawing is erased at the old point.
    if (m_state != ssFind)
        XORDraw();
    ModelPointOf(event->X(), event->Y(), m_x, m_y);
    return true;
}

void TLoopEditorBase::AddToLayer(TElement *element, TEntity *layer, TRectEntityQTree *tree)
{
    if (auto *rect = dynamic_cast<TRectEntity *>(layer))
        rect->AddAndUpdateRect(element);
    else
        layer->AddElement(element);
    if (tree)
        tree->Extend(element);
}

} // namespace pluvo
