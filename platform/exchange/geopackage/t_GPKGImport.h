#pragma once

// TGPKGImport: reads the layers of a GeoPackage file into map objects.
// Polygons become areas with their holes (a multipolygon of several parts a
// multi-area), linestrings lines (several parts a multi-line), points
// points (a multipoint one object per point); every object carries the
// feature's fields as attached properties under their full names (whole
// numbers, a 64-bit one beyond 32 bits as the text of its digits, reals,
// Booleans, dates and times as ISO texts, texts; a NULL field is left out)
// in a list that also knows the table's columns (TGPKGProperties). Z and M
// values are dropped, curves made into lines, and coordinates of another
// system (a phone's EPSG:4326) transformed into the national grid
// (EPSG:5514), each with one protocol line per layer; a layer whose system
// is undefined keeps its coordinates as they are (S-JTSK numbers), with a
// protocol line. A row without geometry is listed by its fid, a feature
// whose geometry cannot be read is a protocol line of its own with its
// fid and values. A file that is no GeoPackage, or cannot be read to its
// end, is one Czech message, and nothing of it is imported.
//
// With AsTopol the objects are TopoL map objects instead (areas, lines,
// points, fields attached the same way), so that the builders of map
// models that take the objects of a kind read them: the kind is the
// feature's whole-number field "Druh" (as the layer export writes TopoL
// objects), else the Druh set here; the number, colour and symbol codes
// come from the fields "Cislo", "Barva" and "Znacka" when they hold whole
// numbers that fit the codes, the number otherwise counting the objects
// read, colour and symbol 0; a number in such a field that does not fit
// its code is said in the protocol.

#include "platform/core/tools/t_Tool.h"

#include <QByteArray>
#include <QStringList>

namespace pluvo {

class TGeometryElementCollection;

class TGPKGImport : public TTool {
    PLUVO_CLASS(TGPKGImport, TTool)
public:
    TGPKGImport();
    ~TGPKGImport() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    // The layer DoIt reads; every layer with geometry when empty.
    QString LayerName() const { return m_layerName; }
    void SetLayerName(const QString &v) { m_layerName = v; }
    // The file's layers with geometry, comma-separated.
    QString LayerNames();
    // TopoL map objects in place of plain ones, and their kind when a
    // feature has no whole-number "Druh" field.
    bool AsTopol() const { return m_asTopol; }
    void SetAsTopol(bool v) { m_asTopol = v; }
    int Druh() const { return m_druh; }
    void SetDruh(int v) { m_druh = v; }
    // Objects read by the last run.
    int FeatureCount() const { return m_featureCount; }
    // The last run's failure; empty after a whole import.
    QString ErrorText() const { return m_errorText; }

    // Takes the file's content as read from the named file (the fuzz
    // harness): it is read from memory.
    void LoadData(const QString &name, const QByteArray &content);

    // The file's layers with geometry; empty with ErrorText (the message
    // shown) when the file is no GeoPackage.
    QStringList ListLayers();
    // The layer's objects into a new collection named by the layer (the
    // caller owns it); none with ErrorText when the file or the layer
    // cannot be read.
    TGeometryElementCollection *ReadLayer(const QString &layer);

    // Every chosen layer's objects into the output (a new collection when
    // none is set).
    void DoIt() override;

private:
    // What one layer gave: its objects and its protocol lines, handed over
    // only when every layer read is whole.
    struct LayerRead;

    // The open dataset; none (with the message given) when it fails.
    void *open();
    void refuse(const QString &why);
    // The layer's objects; false with the message given when the layer
    // cannot be read to its end.
    bool readLayer(void *dataset, const QString &layer, LayerRead &read);

    QString m_fileName;
    QString m_layerName;
    bool m_asTopol = false;
    int m_druh = 0;
    // Content handed over whole, read through GDAL's memory files.
    QByteArray m_content;
    QString m_memoryPath;
    int m_featureCount = 0;
    QString m_errorText;
};

} // namespace pluvo
