#pragma once

// The base of the TopoL exports and the attribute records of exported
// objects. The block files take the geometry (the block writers); one
// dBASE table per object type and kind beside them takes a record per
// object, made by the exporter of that table (TExportDBFClass, a child of
// the export tool named like "P0012"): values given by field name, the
// fields of the source object's record as the transfer script of the
// control folder says, properties of the object, and the standard fields
// (CISLO, DRUH, DISP_BARVA, DISP_ZNAC, X, Y, DELKA, PLOCHA) last.
//
// The boundary-line tools collect the TopoL lines whose polylines border
// the exported areas: each border part's owning line, each line once, in
// the order of the areas and their border parts.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <functional>
#include <memory>

namespace pluvo {

class TBlockRegister;
class TTopoLElement;
class TTopolBlockRegister;
class TTopolDBFTable;

class TExportElements : public TTool {
    PLUVO_CLASS(TExportElements, TTool)
public:
    // The property names to export, for descendants and scripts.
    TPropertyList *ExpProps() { return m_expProps.getOrCreate(*this, QStringLiteral("ExpProps")); }
    void SetNextPropName(const QString &name);
    void SetDelimiter(const QString &delimiter) { ExpProps()->SetDelimiter(delimiter); }

private:
    ChildField<TPropertyList> m_expProps;
};

class TExportDBFClass : public TTool {
    PLUVO_CLASS(TExportDBFClass, TTool)
public:
    TExportDBFClass();
    ~TExportDBFClass() override;

    QString ExpBlockName() const { return m_block; }
    void SetExpBlockName(const QString &v) { m_block = v; }
    QString ControlDir() const { return m_controlDir; }
    void SetControlDir(const QString &v) { m_controlDir = v; }
    QString ObjectType() const { return m_objectType; }
    void SetObjectType(const QString &v) { m_objectType = v.left(1); }
    qint16 Druh() const { return m_druh; }
    void SetDruh(qint16 v) { m_druh = v; }
    TEntity *DynamicProps() const { return m_dynamicProps.get(); }
    void SetDynamicProps(TEntity *v) { m_dynamicProps = v; }
    bool CreateFromSource() const { return m_createFromSource; }
    void SetCreateFromSource(bool v) { m_createFromSource = v; }
    bool PlochyVHa() const { return m_plochyVHa; }
    void SetPlochyVHa(bool v) { m_plochyVHa = v; }
    bool BothSources() const { return m_bothSources; }
    void SetBothSources(bool v) { m_bothSources = v; }
    int RoundArea() const { return m_roundArea; }
    void SetRoundArea(int v) { m_roundArea = v; }
    // The table file: block folder, type letter, kind in four digits, ".DBF".
    QString DBFName() const;

    // Writes the record of Input. While an export of many objects runs
    // (SetWriteInBlocks), the records go to the table a block at a time;
    // switching it off writes the last block.
    void DoIt() override;
    void SetWriteInBlocks(bool on);
    // Writes what is held and closes the table: a save of the block puts
    // it in place next, and the next record appends to the file; when the
    // save is not kept the next record makes the table anew.
    void CloseTable(bool kept);
    virtual void WriteStandardFields(TTopoLElement *element);

private:
    // A new empty table file from the control folder's definition or the
    // source object's table; false when neither gives one.
    bool createTargetTable(TTopoLElement *element, const QString &path);
    // The table file (DBFName) and the transfer script of the kind, made
    // anew only when the folders, the type or the kind differ from the
    // last time: an export asks for them at every record.
    struct KindFileNames {
        // What the names were made of.
        struct Of {
            QString block;
            QString controlDir;
            QString objectType;
            qint16 druh = 0;
            bool operator==(const Of &) const = default;
        };
        Of of;
        bool made = false;
        QString table;
        QString transferScript;
    };
    const KindFileNames &kindFileNames() const;

    QString m_block;
    QString m_controlDir;
    QString m_objectType;
    qint16 m_druh = 0;
    WeakRef<TEntity> m_dynamicProps;
    bool m_createFromSource = false;
    bool m_plochyVHa = false;
    bool m_bothSources = false;
    int m_roundArea = 0;
    std::unique_ptr<TTopolDBFTable> m_table;
    bool m_writeInBlocks = false;
    // The table's name (DBFName when it was taken) and the file written:
    // the same, or beside it within a save of the block.
    QString m_tableName;
    QString m_tableFile;
    mutable KindFileNames m_kindFileNames;
};

class TExportTopolElements : public TExportElements {
    PLUVO_CLASS(TExportTopolElements, TExportElements)
public:
    QString BlockName() const { return m_blockName; }
    void SetBlockName(const QString &v) { m_blockName = v; }
    QString ControlDir() const { return m_controlDir; }
    void SetControlDir(const QString &v) { m_controlDir = v; }
    bool ExportDBF() const { return m_exportDBF; }
    void SetExportDBF(bool v) { m_exportDBF = v; }
    bool CreateFromSource() const { return m_createFromSource; }
    void SetCreateFromSource(bool v) { m_createFromSource = v; }
    int JedenDruh() const { return m_jedenDruh; }
    void SetJedenDruh(int v) { m_jedenDruh = v; }
    bool RegisterObject() const { return m_registerObject; }
    void SetRegisterObject(bool v) { m_registerObject = v; }
    TDynamicProperties *DynamicProps() { return m_dynamicProps.getOrCreate(*this); }
    void SetDynamicProps(TDynamicProperties *v) { m_dynamicProps.replace(*this, v); }
    bool PlochyVHa() const { return m_plochyVHa; }
    void SetPlochyVHa(bool v) { m_plochyVHa = v; }
    int RoundArea() const { return m_roundArea; }
    void SetRoundArea(int v) { m_roundArea = v; }
    bool BothSources() const { return m_bothSources; }
    void SetBothSources(bool v) { m_bothSources = v; }
    // Called before an area or point is exported; may fill the values.
    using ExportObjectEvent = std::function<void(TElement *, TDynamicProperties *&)>;
    void SetOnExportObject(ExportObjectEvent event) { m_onExportObject = std::move(event); }

    // The block register of BlockName, made on first use.
    TTopolBlockRegister *Register();

    // The attribute record of the object, and its registration.
    virtual void ExportObject(TTopoLElement *element);
    // The export of a whole input writes its attribute records in blocks:
    // WriteInBlocks switches that on for the objects that follow,
    // WriteHeldRecords writes the last blocks and switches it off again (a
    // table that cannot be written is reported). Objects exported one by
    // one are in their table at once.
    void WriteInBlocks() { m_writeInBlocks = true; }
    void WriteHeldRecords();
    // Runs the writing passes of an export as one save of the block: the
    // block files and attribute tables they write are put in place together
    // at the end, or, when a file cannot be written (a full disk), not at
    // all: the block stays as it was and a message says why. Within a save
    // of the same block already running the passes are part of it. False
    // when the block was not saved.
    bool SaveBlock(const std::function<void()> &passes);
    // Whether the running save of the block failed: the passes stop.
    bool SaveFailed() const;
    virtual void UseExportDBFClass(TTopoLElement *element);
    virtual void DoBeforeExport(TTopoLElement *element);

private:
    QString m_blockName;
    QString m_controlDir;
    bool m_exportDBF = false;
    bool m_writeInBlocks = false;
    bool m_createFromSource = false;
    int m_jedenDruh = 0;
    bool m_registerObject = false;
    ChildField<TDynamicProperties> m_dynamicProps;
    bool m_plochyVHa = false;
    int m_roundArea = 0;
    bool m_bothSources = false;
    ExportObjectEvent m_onExportObject;
    WeakRef<TTopolBlockRegister> m_register;
    // The name of the attribute table's exporter of the last object's type
    // and kind.
    QString m_exporterName;
    QChar m_exporterLetter;
    int m_exporterKind = 0;
};

// The name of an exported block: folder, name and ".BLK".
class TExpBlockName : public TNameElement {
    PLUVO_CLASS(TExpBlockName, TNameElement)
public:
    QString BlockDir() const { return m_blockDir; }
    void SetBlockDir(const QString &v) { m_blockDir = v; }
    QString BlockName() const { return m_blockName; }
    void SetBlockName(const QString &v) { m_blockName = v; }
    QString FullBlockName() const;

private:
    QString m_blockDir;
    QString m_blockName;
};

class TExtractAnyLines : public TTool {
    PLUVO_CLASS(TExtractAnyLines, TTool)
public:
    // A new empty line collection when unset; it goes to whoever takes it.
    TEntity *Lines();
    void SetLines(TEntity *lines) { m_lines = lines; }
    // Adds the line unless Lines holds it already.
    virtual void AddExtractedLine(TElement *line);

private:
    WeakRef<TEntity> m_lines;
};

class TExtractAnyLinesForArea : public TExtractAnyLines {
    PLUVO_CLASS(TExtractAnyLinesForArea, TExtractAnyLines)
};

// The TopoL lines owning the border parts of the TopoL area in Input.
class TExtractBoundaryLinesForArea : public TExtractAnyLinesForArea {
    PLUVO_CLASS(TExtractBoundaryLinesForArea, TExtractAnyLinesForArea)
public:
    void DoIt() override;
};

// The same for every TopoL area of the Input entity; Output := Lines.
class TExtractLinesForAreas : public TExtractAnyLines {
    PLUVO_CLASS(TExtractLinesForAreas, TExtractAnyLines)
public:
    void DoIt() override;
    virtual void ExtractLinesForArea(TElement *area);
};

} // namespace pluvo
