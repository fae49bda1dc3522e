#pragma once

// A layer script's map saved back into the TopoL blocks it was read from.
//
// The map remembers, from its reading, where each layer came from: the
// script's layer (its keyword, description and properties), the source's
// path and the element the source gave, and the record files of each block
// as they were read. Its save reads every layer's source again beside the
// map and compares the two by what a block holds of its objects (codes,
// vertices as the block stores them, texts); each block holding a layer
// that differs is written whole in one step through the block's file-set
// journal, by the block exports: lines with their areas, points, texts,
// each with its attribute tables, every object in the order of its layer.
// A file the exports wrote anew with the content it had (an attribute
// table whose records did not change, INFO.TXT) keeps its bytes; a block no
// layer of which changed is not touched.
//
// A layer that cannot be written back whole is not written: one read
// through a filter or with reader settings that leave objects out or change
// them, one whose block holds objects the reader passes over (arcs,
// circles, damaged records), one that is no TopoL block, one whose block
// another program changed since, one in a read-only folder. The save says
// for each which layer and why.

#include "platform/core/elements/WeakRef.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

namespace pluvo {

class TElement;
class TLayerScript;
class TModelScript;

class LayerScriptMap {
public:
    LayerScriptMap();
    ~LayerScriptMap();
    LayerScriptMap(const LayerScriptMap &) = delete;
    LayerScriptMap &operator=(const LayerScriptMap &) = delete;

    // One source of a layer of the script and what it gave.
    struct Layer {
        TLayerScript *script = nullptr; // held by the map's model script
        QString path;                   // the source as the reading opened it
        WeakRef<TElement> element;      // the layer read; none when it gave nothing
        int objectsRead = 0;            // the map objects it had when read
    };

    QString ScriptFile() const { return m_scriptFile; }
    const std::vector<Layer> &Layers() const { return m_layers; }
    // The layer as the person knows it: the script's line (KEYWORD=SOURCE),
    // the source's path behind it where the line names several.
    static QString LayerName(const Layer &layer);

    // The reading's side: the script read (kept for its layers), then each
    // source as it is read; a block's record files are noted with its
    // first layer.
    void Begin(const QString &scriptFile, std::unique_ptr<TModelScript> script);
    void AddLayer(TLayerScript &script, const QString &path, TElement *element);

    // What identifies one version of a file of a block.
    struct FileStamp {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        bool operator==(const FileStamp &) const = default;
    };
    using BlockFiles = std::map<QString, FileStamp>;
    // The record files and INFO.TXT of the block folder as they are now.
    static BlockFiles StampBlockFiles(const QString &folder);
    // As they were read (or last saved); empty for a folder not read.
    const BlockFiles &ReadBlockFiles(const QString &folder) const;
    void SetReadBlockFiles(const QString &folder, BlockFiles files);

private:
    QString m_scriptFile;
    std::unique_ptr<TModelScript> m_script;
    std::vector<Layer> m_layers;
    std::map<QString, BlockFiles> m_blockFiles;
};

struct LayerScriptSaving {
    // Whether some layer differed from its source.
    bool edited = false;
    // The block folders written.
    QStringList written;
    // One line a layer edited and not written: its name, a colon and why.
    QStringList refused;
    bool Saved() const { return refused.isEmpty(); }
};

// Writes every layer edited since its reading (or the last save) back into
// its block, as described above.
LayerScriptSaving SaveLayerScriptMap(LayerScriptMap &map);

} // namespace pluvo
