#pragma once

// The block reader: a TopoL block folder read into layer collections (PNT,
// LIN, LINSYM, ARE, TXT) with the settings of the read handed to an object
// reader made for each layer; every failure is a protocol line naming the
// folder. The extent scans answer which object kinds a block holds and
// their joint extent without making elements, for the path-extent tool.

#include "platform/exchange/topol/t_TopolAreaReaders.h"

#include <set>

namespace pluvo {

class TAreaCollection;
class TObjectRegister;
class TPathRectInfoElement;
class TPointCollection;
class TPolyLineCollection;
class TTextCollection;

class TTopoLBlokReader : public TTopoLReader {
    PLUVO_CLASS(TTopoLBlokReader, TTopoLReader)
public:
    TTopoLBlokReader();
    ~TTopoLBlokReader() override;

    // Reads the folder's "INFO.TXT" for the coordinate system and the code
    // page of the texts.
    virtual void CreateBlock(const QString &blockDirectory);

    TCodePage CodePage() const { return m_codePage; }
    bool ReadAreaAsBoundary() const { return m_readAreaAsBoundary; }
    void SetReadAreaAsBoundary(bool value) { m_readAreaAsBoundary = value; }
    TTopoLBlokInfoReader *InfoReader() const { return m_infoReader.get(); }

    // For scripts: Block names the folder (CreateBlock), Layer the layer
    // type to read ("ARE", "LIN", "PNT", "TXT", "LINSYM"; empty for the
    // whole block), and DoIt leaves what was read in Output, reachable by
    // its reference number until the script adds it somewhere.
    void SetBlock(const QString &blockDirectory) { CreateBlock(blockDirectory); }
    QString Layer() const { return m_layer; }
    void SetLayer(const QString &layer) { m_layer = layer; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

    // One layer each, as a new collection named BlockName + " " + its type;
    // none when the object reader cannot be made (a protocol line says so).
    // A reading error is a protocol line too; the collection then holds
    // what was read before it.
    TPointCollection *ReadPoints();
    TPolyLineCollection *ReadLines();
    TPointCollection *ReadLineSymbols();
    TAreaCollection *ReadAreas();
    TTextCollection *ReadTexts();
    // ReadAreas over an area reader the caller set up (from memory, for
    // fuzzing).
    TAreaCollection *ReadAreasOf(TTopolAreaReader &reader);
    // An entity "BLOK: " + BlockName holding the area, line, point and text
    // collections in this order (areas only when read-areas is set).
    TRectEntity *ReadBlock();

    // Extent scans of the block folder at the element's Path: each sets the
    // element's flag of its kind and extends its rectangle by the objects
    // it counts; true when it counted one.
    bool ReadPointsExtInfo(TPathRectInfoElement *pathEl);
    bool ReadLinesExtInfo(TPathRectInfoElement *pathEl);
    bool ReadAreasExtInfo(TPathRectInfoElement *pathEl);
    bool ReadTextsExtInfo(TPathRectInfoElement *pathEl);
    // Resets the element and runs the four scans; true when any counted
    // an object.
    bool ReadBlockExts(TPathRectInfoElement *pathEl);

    // Hands an object reader the kind filter and rectangle limits (shared),
    // the minimum size, the condition, the new-object event and the colour
    // and style where their replacement is on.
    void PassSettings(TTopoLReader &reader);
    void NameCollection(TRectEntity *collection, const QString &type) const;
    // True without limits or geometry; a point must lie inside the limits
    // (bounds included), a line or area overlap or touch them.
    bool OKInRectLimits(const TElement *element) const;
    // Area record `index` into the collection, its father first (with the
    // enclave's hole); none when it is no area, cannot be assembled or is
    // rejected. An area read before is taken from the block register.
    TTopolAreaElement *ReadAreaRecord(TRectEntity *collection, int index);
    // The record files the layers have read and keep for the next ones.
    topol::LoadedFiles &KeptFiles() { return m_loadedFiles; }

private:
    ChildField<TTopoLBlokInfoReader> m_infoReader;
    // The area reader of the running ReadAreas.
    TTopolAreaReader *m_areaReader = nullptr;
    // The block's area register once found (asked for every area record).
    RememberedRef<TObjectRegister> m_areaRegister;
    // The area records whose father step runs: a father chain leading back
    // to one of them is damage, not recursion.
    std::set<int> m_areasInProgress;
    TCodePage m_codePage = cpIBM;
    // The block's line and coordinate files, which the line, line-symbol
    // and area layers all read, kept once read (see LoadedFiles) until the
    // next CreateBlock or the reader's end.
    topol::LoadedFiles m_loadedFiles{topol::kFileLin, topol::kFileCrd};
    QString m_layer;
    bool m_readAreaAsBoundary = false;
    bool m_readAreas = true;
};

// Fills the TPathRectInfoElement given as Input: a ".BLK" folder by the
// block reader's extent scans; any other path is a raster, marked R.
class TGetTopolPathExts : public TTool {
    PLUVO_CLASS(TGetTopolPathExts, TTool)
public:
    void DoIt() override;
};

} // namespace pluvo
