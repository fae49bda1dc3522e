#pragma once

// TInsertLCRToXML: completes an exchange document for the state forest
// enterprise (LČR). Another system writes the document with descriptive
// data only; this tool copies it line by line and inserts the map pictures
// of the unit, of each compartment and of each sub-compartment behind their
// start tags, and the enterprise's layers (roads, waters, boundary lines,
// districts, categories, parcels, …) before the cartographic part. The
// layers come from block scripts run one after another: each leaves its
// layer, or an entity of layers named after the elements, in WorkEntity.
//
// Two further modes: the roads-and-waters block of a finished document is
// written anew (RepairVODKOM), and a document of layers only is written
// from scratch (Preparing).
//
// The source is checked before anything is written, and a run that stops
// leaves no output behind: the document goes to a temporary file that
// replaces the target only at the end.

#include "platform/core/elements/WeakRef.h"
#include "xml/core/t_XMLSaver.h"

#include <QFile>
#include <QStringView>

#include <functional>
#include <memory>

namespace pluvo {

class TAreaElement;
class TDTDModelElement;
class TEntity;
class TGeometry;
class TGeometryElement;
class Tgis_ForestModel;

// What a line of a source document starts, by the first tag on it.
enum LcrLineCode : int {
    kLcrOther = 0,
    kLcrLHC = 1, // "<LHC LHC_KOD=…": value the unit number
    kLcrODD = 2, // "<ODD ODD=…": value the compartment number
    kLcrDIL = 3, // "<DIL DIL=…": value the sub-compartment designation
    kLcrKBO = 4, // the first cartographic element
    kLcrCES = 5, // the roads-and-waters block begins
    kLcrVRS = 6, // the block after roads and waters
};

// Recognises a line: the three characters after its first "<" (when the
// first of them is C, D, K, L, O or V), then the first attribute name
// (capital letters and "_") after blanks and tabs, and its value between
// the next pair of double quotes. Nothing is read beyond the line: a value
// whose quotes do not close on the line reads as empty.
int GetElementAndID(QStringView line, QString &value);

// Where the copy of a repaired document stands after a line.
enum class LcrRepairState { Searching, Dropping, Copying };
// The code of a line decides how the repair goes on: the first "<CES"
// starts dropping lines, the first "<VRS" ends it with the new block
// written before that line (writeBlocks set), the first "<KBO" ends it
// without one. Answers whether the line is copied.
bool LcrRepairStep(LcrRepairState &state, int code, bool &writeBlocks);

class TInsertLCRToXML : public TXMLSaver {
    PLUVO_CLASS(TInsertLCRToXML, TXMLSaver)
public:
    TInsertLCRToXML();
    ~TInsertLCRToXML() override;

    QString SourceFileName() const { return m_sourceFileName; }
    void SetSourceFileName(const QString &v) { m_sourceFileName = v; }
    Tgis_ForestModel *ForestModel() const;
    void SetForestModel(Tgis_ForestModel *v);
    TEntity *WorkEntity() const { return m_workEntity; }
    void SetWorkEntity(TEntity *v) { m_workEntity = v; }

    QString ImportLHCScript() const { return m_scripts[0]; }
    void SetImportLHCScript(const QString &v) { m_scripts[0] = v; }
    QString ImportKOMScript() const { return m_scripts[1]; }
    void SetImportKOMScript(const QString &v) { m_scripts[1] = v; }
    QString ImportVODScript() const { return m_scripts[2]; }
    void SetImportVODScript(const QString &v) { m_scripts[2] = v; }
    QString ImportVRSScript() const { return m_scripts[3]; }
    void SetImportVRSScript(const QString &v) { m_scripts[3] = v; }
    QString ImportLSScript() const { return m_scripts[4]; }
    void SetImportLSScript(const QString &v) { m_scripts[4] = v; }
    QString ImportREVScript() const { return m_scripts[5]; }
    void SetImportREVScript(const QString &v) { m_scripts[5] = v; }
    QString ImportKATScript() const { return m_scripts[6]; }
    void SetImportKATScript(const QString &v) { m_scripts[6] = v; }
    QString ImportPARScript() const { return m_scripts[7]; }
    void SetImportPARScript(const QString &v) { m_scripts[7] = v; }
    QString ImportSKPScript() const { return m_scripts[8]; }
    void SetImportSKPScript(const QString &v) { m_scripts[8] = v; }
    QString ImportZROScript() const { return m_scripts[9]; }
    void SetImportZROScript(const QString &v) { m_scripts[9] = v; }
    QString ImportHOPScript() const { return m_scripts[10]; }
    void SetImportHOPScript(const QString &v) { m_scripts[10] = v; }

    QString GISDir() const { return m_gisDir; }
    void SetGISDir(const QString &v) { m_gisDir = v; }
    QString ORGDir() const { return m_orgDir; }
    void SetORGDir(const QString &v) { m_orgDir = v; }
    bool RepairVODKOM() const { return m_repairVODKOM; }
    void SetRepairVODKOM(bool v) { m_repairVODKOM = v; }
    bool Preparing() const { return m_preparing; }
    void SetPreparing(bool v) { m_preparing = v; }
    bool Pre_LS() const { return m_preLS; }
    void SetPre_LS(bool v) { m_preLS = v; }
    bool Pre_REV() const { return m_preREV; }
    void SetPre_REV(bool v) { m_preREV = v; }
    bool Pre_KAT() const { return m_preKAT; }
    void SetPre_KAT(bool v) { m_preKAT = v; }
    bool Pre_PAR() const { return m_prePAR; }
    void SetPre_PAR(bool v) { m_prePAR = v; }
    bool Pre_SKP() const { return m_preSKP; }
    void SetPre_SKP(bool v) { m_preSKP = v; }
    bool Pre_ZRO() const { return m_preZRO; }
    void SetPre_ZRO(bool v) { m_preZRO = v; }
    bool Pre_HOP() const { return m_preHOP; }
    void SetPre_HOP(bool v) { m_preHOP = v; }
    QString ISLH_version() const { return m_islhVersion; }
    void SetISLH_version(const QString &v) { m_islhVersion = v; }
    int LHC_KOD() const { return m_lhcKod; }
    void SetLHC_KOD(int v) { m_lhcKod = v; }
    QString LHC_NAZ() const { return m_lhcNaz; }
    void SetLHC_NAZ(const QString &v) { m_lhcNaz = v; }
    QString LHP_OD() const { return m_lhpOd; }
    void SetLHP_OD(const QString &v) { m_lhpOd = v; }
    QString LHP_DO() const { return m_lhpDo; }
    void SetLHP_DO(const QString &v) { m_lhpDo = v; }

    void DoIt() override;
    void Start() override;
    void Finish() override;
    void SaveHeader() override;
    virtual void DoInsertLCR();
    virtual void DoRepairVODKOM();
    virtual void DoPreparing();
    virtual void DoPreparingFinally();

    // The layer writers: every element of the layer whose group is the
    // given one (lines and points: 0 or below takes all) and whose geometry
    // is of the writer's kind, as the schema element `name` with its
    // picture `name` + "_OBRAZ".
    void SavePointEntity(TEntity *layer, int group, const QString &name);
    void SaveLineEntity(TEntity *layer, int group, const QString &name);
    void SaveAreaEntity(TEntity *layer, int group, const QString &name);

private:
    enum class Kind { Point, Line, Area };
    struct LayerOut {
        const char *layer; // null: WorkEntity itself is the layer
        const char *element;
        Kind kind;
        int group;
    };

    // Whether the source is an XML document that ends with the end tag of
    // its root; otherwise a message names the file and what is wrong.
    bool checkSource();
    // Start, the work, Finish; a failure of a file is a stop.
    void runBetweenStartAndFinish(const std::function<void()> &work);
    // Stops the run: the message, and nothing of the output is kept.
    void fail(const QString &message);
    void saveEntity(TEntity *layer, int group, const QString &name, Kind kind);
    // Runs a block script by the script protocol and writes the layers it
    // left in WorkEntity.
    void runBlock(const QString &script, const QString &progressText, std::initializer_list<LayerOut> layers);
    void saveKOM();
    void saveVOD();
    void saveVRS();
    void saveLCRBlocks(bool ls, bool rev, bool kat, bool par, bool skp, bool zro, bool hop);
    // Behind a unit's start tag: its picture, or the stop when the map
    // lacks the unit (`missing` names it in the message).
    void insertUnitPicture(const QString &progress, int level, TGeometryElement *unit, const QString &missing,
                           const QString &picture);
    // A unit picture (LHC_OBRAZ, ODD_OBRAZ, DIL_OBRAZ): error code 1 when
    // the schema lacks it or the geometry is no area.
    void saveUnitPicture(const QString &name, TGeometry *geometry);
    // The area geometry wrapped in the schema's MP.
    void saveMP(TGeometry *geometry);
    void writeLine(const TGeometry &line);
    void writePoint(const TGeometry &point, bool withMB);
    // Reads a line of the source (with its line end); false at the end.
    bool readSourceLine(QByteArray &line);
    void reportReadPosition();
    // The schema's declaration of that name; none when it lacks it.
    TDTDModelElement *declaration(const QString &name) const;

    QString m_sourceFileName;
    WeakRef<Tgis_ForestModel> m_forestModel;
    WeakRef<TEntity> m_workEntity;
    QString m_scripts[11];
    QString m_gisDir;
    QString m_orgDir;
    bool m_repairVODKOM = false;
    bool m_preparing = false;
    bool m_preLS = false;
    bool m_preREV = false;
    bool m_preKAT = false;
    bool m_prePAR = false;
    bool m_preSKP = false;
    bool m_preZRO = false;
    bool m_preHOP = false;
    QString m_islhVersion;
    int m_lhcKod = 0;
    QString m_lhcNaz;
    QString m_lhpOd;
    QString m_lhpDo;

    // The run's working state: the source, its size and the position last
    // reported, whether the DTD copy was written by this run, and whether
    // the run has stopped.
    std::unique_ptr<QFile> m_source;
    qint64 m_sourceSize = 0;
    qint64 m_reported = 0;
    QString m_newDTDCopy;
    bool m_failed = false;
};

// Enters the tool into the class registry.
void InitLcrXmlModule();

} // namespace pluvo
