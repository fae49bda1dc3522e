#pragma once

// Around the TopoL import: the lists of what an import is to read (block
// folders, symbol libraries, rasters), which scripts and dialogs fill
// through published properties, and the tools that sort the layer
// collections of a block import into display layers named by type and
// block, or pick the layers of one block or one type.
//
// A layer collection of the block reader carries the texts "BlockName"
// (its block folder) and "TYPE" (PNT, LIN, ARE, TXT ...); its block part is
// the file-name part of the folder up to its first ".", empty without one.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TImportSourceNode : public TOwnerElement {
    PLUVO_CLASS(TImportSourceNode, TOwnerElement)
public:
    QString SourcePath() const { return m_sourcePath; }
    void SetSourcePath(const QString &path) { m_sourcePath = path; }

private:
    QString m_sourcePath;
};

class TImportSource : public TOwnerEntity {
    PLUVO_CLASS(TImportSource, TOwnerEntity)
public:
    // Appends a node of the path; an empty path adds nothing.
    void AddItem(const QString &path);
    TImportSourceNode *GetItem(int index) const;
};

class TTopoLImportBlocks : public TImportSource {
    PLUVO_CLASS(TTopoLImportBlocks, TImportSource)
};
class TTopoLImportLibraries : public TImportSource {
    PLUVO_CLASS(TTopoLImportLibraries, TImportSource)
};
class TTopoLImportRasters : public TImportSource {
    PLUVO_CLASS(TTopoLImportRasters, TImportSource)
};

class TTopoLImportSource : public TImportSource {
    PLUVO_CLASS(TTopoLImportSource, TImportSource)
public:
    // Each list is made on first read and held as a child; setting one
    // frees the list held before.
    TTopoLImportBlocks *Blocks() { return m_blocks.getOrCreate(*this); }
    void SetBlocks(TTopoLImportBlocks *list) { m_blocks.replace(*this, list); }
    TTopoLImportLibraries *Libraries() { return m_libraries.getOrCreate(*this); }
    void SetLibraries(TTopoLImportLibraries *list) { m_libraries.replace(*this, list); }
    TTopoLImportRasters *Rasters() { return m_rasters.getOrCreate(*this); }
    void SetRasters(TTopoLImportRasters *list) { m_rasters.replace(*this, list); }

    // Writing adds the path to its list; reading gives an empty text.
    QString NewBlock() const { return {}; }
    void SetNewBlock(const QString &path) { Blocks()->AddItem(path); }
    QString NewLibrary() const { return {}; }
    void SetNewLibrary(const QString &path) { Libraries()->AddItem(path); }
    QString NewRaster() const { return {}; }
    void SetNewRaster(const QString &path) { Rasters()->AddItem(path); }

    // No list yet, or an empty one; reading makes no list.
    bool NoBlocks() const { return !m_blocks || m_blocks->Children().empty(); }
    bool NoLibraries() const { return !m_libraries || m_libraries->Children().empty(); }
    bool NoRasters() const { return !m_rasters || m_rasters->Children().empty(); }

private:
    ChildField<TTopoLImportBlocks> m_blocks;
    ChildField<TTopoLImportLibraries> m_libraries;
    ChildField<TTopoLImportRasters> m_rasters;
};

// Output gets the layers of Input (interpret layers looked into one level
// deep) whose block part is LayerName and whose type is LayerType, an empty
// one matching any; letter case is ignored.
class TFindBlockLayer : public TTool {
    PLUVO_CLASS(TFindBlockLayer, TTool)
public:
    QString LayerType() const { return m_layerType; }
    void SetLayerType(const QString &v) { m_layerType = v; }
    QString LayerName() const { return m_layerName; }
    void SetLayerName(const QString &v) { m_layerName = v; }
    void DoIt() override;

private:
    QString m_layerType;
    QString m_layerName;
};

// Sorts the layers of Input into layers of Output named type "_" block
// part ("ARE_LES"), rasters into "RAS_RAK"; a missing layer is made.
class TBlockLayersTool : public TTool {
    PLUVO_CLASS(TBlockLayersTool, TTool)
public:
    void DoIt() override;
};

// The block part of a block folder: its file-name part up to the first
// "."; empty without one.
QString BlockPartOfFolder(const QString &blockName);

} // namespace pluvo
