#pragma once

// TExportGPKGFile: writes map layers into one GeoPackage file in the
// national grid (EPSG:5514), coordinates as they are. Each layer becomes a
// table of its name, of its map objects and of the plain geometries it
// holds (lines drawn without an object): areas as multipolygons with their holes, lines as
// multilinestrings (a line of several parts one part per line part),
// points; a layer holding several kinds gives a table per kind ("_plochy",
// "_linie", "_body" after the name), an empty layer none (a protocol line
// says so). Fields keep their full names and types: without a transfer
// model they are the codes the objects' class publishes (Cislo, Druh,
// Barva, Znacka of the exchange formats' map objects, as whole numbers) and
// the objects' attached properties (whole numbers, reals with every digit,
// Booleans, texts in UTF-8); with one, each item maps a
// source ("RecNo", "G_" and a property of the geometry, or a property of
// the object) to a field whose type its values decide. Objects read from a
// GeoPackage give their table's columns (TGPKGProperties) in the table's
// order and kinds, a column NULL in every row included: whole numbers of
// 64 bits to the last digit, dates and times as dates. An empty value is
// written as NULL.
//
// The file is written beside the target under a work name and put in its
// place only when whole, so a failed or killed export leaves the old file;
// a failure is one Czech message naming the cause.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_ListElements.h"

#include <set>
#include <vector>

namespace pluvo {

namespace gpkg {
class Writer;
}

class TExportGPKGFile : public TTool {
    PLUVO_CLASS(TExportGPKGFile, TTool)
public:
    TExportGPKGFile();
    ~TExportGPKGFile() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    // The first layer to export; setting it starts the list anew.
    TEntity *Layer() const { return m_layers.empty() ? nullptr : m_layers.front().get(); }
    void SetLayer(TEntity *layer);
    // Appends a layer to the list.
    void SetNextLayer(TEntity *layer);
    int LayerCount() const { return int(m_layers.size()); }
    // The table name of the first layer; its element name when empty.
    QString LayerName() const { return m_layerName; }
    void SetLayerName(const QString &v) { m_layerName = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    TStringListElement *TransferModel();
    // Features written by the last run.
    int FeatureCount() const { return m_featureCount; }
    // The last run's failure; empty after a whole export.
    QString ErrorText() const { return m_errorText; }

    void DoIt() override;

    // Writes the layers' tables into a file another export writes (beside
    // its own tables), named apart from the names in `taken` (lower case;
    // the names written are added); false with the message shown.
    bool WriteLayers(gpkg::Writer &writer, std::set<QString> &taken);

private:
    struct Table;
    // The tables the layers give, with their fields; the protocol line for
    // an empty layer.
    std::vector<Table> plan(std::set<QString> &taken);
    bool writeTables(gpkg::Writer &writer, std::vector<Table> &tables, int &done);
    void refuse(const QString &why);

    QString m_fileName;
    std::vector<WeakRef<TEntity>> m_layers;
    QString m_layerName;
    QString m_comment;
    ChildField<TStringListElement> m_transferModel;
    int m_featureCount = 0;
    QString m_errorText;
};

} // namespace pluvo
