#pragma once

// The common ground of the TopoL block readers: the manipulator carries the
// settings of a read (coordinate system, kind filter, rectangle limits,
// minimum size, condition, block folder); the record reader moves through
// the fixed-size records of one block file with progress reporting; the
// object reader binds it to one file of a block folder. The info reader
// answers the settings of a block's "INFO.TXT".
//
// A record file is read whole when the reader is made: blocks are read
// record after record, and one read of the file is far cheaper than one per
// record.

#include "platform/core/condition/ConditionOperators.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/RememberedRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/exchange/topol/TopolBlockFiles.h"
#include "platform/exchange/topol/e_FiltrDruhuObjektu.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace pluvo {

class TStringListElement;

// A record read through a reader without a file, or beyond its end. The
// block reader turns it into a protocol line.
class ETopolReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The coordinate system of that number in the world's library; none when
// the world has no library.
TWCS *TopolWcsById(int id);

class TTopolManipulator : public TTool {
    PLUVO_CLASS(TTopolManipulator, TTool)
public:
    TFiltrDruhuObjektu *FiltrDruhu() const { return m_filtrDruhu.get(); }
    // The filter held before is released (freed unless another reader holds
    // it too); the new one becomes a child.
    void SetFiltrDruhu(TFiltrDruhuObjektu *filter) { m_filtrDruhu.replace(*this, filter); }
    TRectEntity *RectLimits() const { return m_rectLimits.get(); }
    void SetRectLimits(TRectEntity *limits) { m_rectLimits.replace(*this, limits); }
    double MinSize() const { return m_minSize; }
    void SetMinSize(double value) { m_minSize = value; }
    QString Condition() const { return m_condition; }
    // A new text is compiled at its first use.
    void SetCondition(const QString &text);
    virtual TWCS *GetWCS() const { return m_wcs.get(); }
    virtual void SetWCS(TWCS *wcs) { m_wcs = wcs; }
    QString BlockName() const { return m_blockName; }
    void SetBlockName(const QString &name) { m_blockName = name; }
    // Posts the text to the main tool as a protocol line and lets the
    // pending messages run.
    void SetProtocol(const QString &text);

    // Whether a record's bounding rectangle (PH.Y, PH.X, LD.Y, LD.X)
    // overlaps or touches the limits; true without limits.
    bool OKRectLimits(double phY, double phX, double ldY, double ldX) const;
    bool OKRectLimits(const topol::TObdelnik &r) const
    {
        return OKRectLimits(r.PH.Y, r.PH.X, r.LD.Y, r.LD.X);
    }
    // A record rectangle in internal coordinates. The corners are sorted,
    // so that a block of either coordinate system compares right.
    TDoubleRect GetLimitRect(double phY, double phX, double ldY, double ldX) const;
    TDoubleRect GetRect(const topol::TObdelnik &r) const { return GetLimitRect(r.PH.Y, r.PH.X, r.LD.Y, r.LD.X); }
    // A vertex of the block in internal coordinates, and back.
    void SourToICS(const topol::TSour &sour, double &x, double &y) const;
    void ICSToSour(topol::TSour &sour, double x, double y) const;

    // For each entry named "@" and a property of this reader, the property
    // is set from the entry's text; other entries are left alone.
    void SetProps(const TStringListElement *props);
    // True without a kind filter, else the filter's answer.
    bool OKFiltr(char objekt, const TElement *topObjekt) const;
    // True without a condition. The condition is compiled once; a text that
    // does not compile, or fails on an element, is reported once
    // ("Condition processing Error") and rejects every object from then on.
    bool OKCondition(TElement *element);
    // The next read compiles the condition anew (and reports a failure
    // again).
    void ResetCondition();

private:
    ChildField<TFiltrDruhuObjektu> m_filtrDruhu;
    ChildField<TRectEntity> m_rectLimits;
    double m_minSize = 0;
    QString m_condition;
    // Asked for every vertex and object read: the address is kept while no
    // numbered element is freed.
    RememberedRef<TWCS> m_wcs;
    QString m_blockName;
    std::unique_ptr<TCondition> m_compiled;
    bool m_conditionCompiled = false;
    bool m_conditionFailed = false;
};

class TTopoLReader : public TTopolManipulator {
    PLUVO_CLASS(TTopoLReader, TTopolManipulator)
public:
    // Colour and style that replace the file's values; setting either
    // switches its replacement on.
    qint16 Barva() const { return m_barva; }
    void SetBarva(qint16 value)
    {
        m_barva = value;
        m_replaceBarva = true;
    }
    qint16 Znacka() const { return m_znacka; }
    void SetZnacka(qint16 value)
    {
        m_znacka = value;
        m_replaceZnacka = true;
    }
    bool ReplacesBarva() const { return m_replaceBarva; }
    bool ReplacesZnacka() const { return m_replaceZnacka; }
    // Kept for the layer scripts that set it; files are always read whole.
    bool UseMemory() const { return m_useMemory; }
    void SetUseMemory(bool value) { m_useMemory = value; }
    // Called with every object a reader finished.
    using ObjectEvent = std::function<void(TElement *)>;
    void SetOnNewObject(ObjectEvent event) { m_onNewObject = std::move(event); }
    const ObjectEvent &OnNewObject() const { return m_onNewObject; }

    // Number of records in the file; 0 without a file.
    virtual int GetSize() const { return m_file ? m_file->Count() : 0; }
    int Size() const { return GetSize(); }
    // Reads the file at the reader's path; without it the reader has none.
    virtual void OpenStream();
    // Takes the file's content from memory instead (fuzzing and tests).
    void OpenBytes(const QByteArray &bytes)
    {
        m_file = topol::RecordFile(bytes, m_recordSize);
        m_position = 0;
    }
    virtual char ObjectTypeLetter() const { return topol::kTypeNone; }
    // The block register of BlockName in the object model's register (both
    // made when missing), found on first use and kept; none without a
    // world.
    virtual TTopolBlockRegister *GetRegister();
    TTopolBlockRegister *Register() { return GetRegister(); }
    virtual void SeekTo(int index);

    bool HasStream() const { return m_file.has_value(); }
    // Bytes after the file's last whole record (a file cut inside one).
    int TrailingBytes() const { return m_file ? m_file->TrailingBytes() : 0; }
    // The records from `first` on made of nothing but bytes 00 or nothing
    // but bytes FF: a damaged or overwritten part of the file, no object
    // and no deleted one.
    std::vector<int> BlankRecords(int first) const;
    QString FilePath() const { return m_filePath; }
    int RecordSize() const { return m_recordSize; }
    // The index of the record the next ReadIt reads.
    int Position() const { return m_position; }
    // The bytes of the record at the position, which moves on by one;
    // progress is reported every gauge step. Raises ETopolReadError without
    // a file or past its end.
    const char *ReadIt();

    // Progress over the file's records: every Size/40 records, at least 50.
    void StartGauge();
    void EndGauge();
    int GaugeStep() const { return m_gaugeStep; }
    // Reading the next record reports progress (and pumps messages).
    bool NextReadReportsProgress() const { return m_gaugeStep > 0 && (m_position + 1) % m_gaugeStep == 0; }

protected:
    int m_recordSize = 1;
    QString m_filePath;
    std::optional<topol::RecordFile> m_file;
    int m_position = 0;
    int m_gaugeStep = 0;

private:
    qint16 m_barva = 0;
    qint16 m_znacka = 0;
    bool m_replaceBarva = false;
    bool m_replaceZnacka = false;
    bool m_useMemory = false;
    ObjectEvent m_onNewObject;
    RememberedRef<TTopolBlockRegister> m_register;
};

// A reader of one file of a block folder.
class TTopoLObjectReader : public TTopoLReader {
    PLUVO_CLASS(TTopoLObjectReader, TTopoLReader)
public:
    // Sets the reader up for the folder: the coordinate system, the record
    // size and the file's path, then reads the file (a missing one leaves
    // the reader without a file).
    virtual void CreateBlockWCS(const QString &blockDirectory, TWCS *wcs);
    // Calls OnNewObject with the element.
    virtual void DoNewObject(TElement *element);
    // Reads records from memory instead of a block folder (fuzzing and
    // tests).
    virtual void UseBytes(const QByteArray &bytes)
    {
        SetRecordSize();
        OpenBytes(bytes);
    }

protected:
    virtual void SetRecordSize() { m_recordSize = 1; }
    virtual const char *GetFileName() const { return ""; }
};

// The settings of a block's "INFO.TXT"; every question reads the file anew.
class TTopoLBlokInfoReader : public TTopolManipulator {
    PLUVO_CLASS(TTopoLBlokInfoReader, TTopolManipulator)
public:
    void CreateBlock(const QString &blockDirectory) { SetBlockName(blockDirectory); }

    // S-JTSK or Gauss-Krüger of the world's library, by SOURADNYSYSTEM.
    TWCS *GetWCS() const override;
    int CoordinateSystem() const { return topol::ReadBlockInfo(BlockName()).CoordinateSystem; }
    // The block rectangle in internal coordinates; all four 0 without one.
    void ReadRectangle(double &xMin, double &yMin, double &xMax, double &yMax) const;
    TCodePage GetCodePage() const { return topol::ReadBlockInfo(BlockName()).CodePage; }

    static void ReadBlockRectangle(const QString &blockDirectory, double &xMin, double &yMin, double &xMax,
                                   double &yMax);
    // True for a block without a rectangle; otherwise whether the region
    // overlaps or touches it.
    static bool BlockOverlapsRect(const QString &blockDirectory, const TRectEntity *region);
};

} // namespace pluvo
