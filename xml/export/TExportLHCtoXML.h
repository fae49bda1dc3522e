#pragma once

// Sources: TExportLHCtoXML.cpp holds the run, the header, the root, the
// error text, the script runs and the KLO insertion; TExportLHCtoXML_Popis.cpp
// the descriptive walk (compartments down to damage rows, land rows,
// parcel parts, plan-level lists, the graphics-only walk, the map symbol);
// TExportLHCtoXML_Mapa.cpp everything taken from the map (map attribute
// rules, angles, coordinates, pictures, layers, cartographic blocks and
// the state-enterprise blocks).
//
// TExportLHCtoXML writes one forest management unit as the plan exchange
// document: the plan data of a unit (LesniCelek) and/or the forest map
// (ForestModel), in the order and with the attributes of the schema model
// (DTD) it is given. The document and its DTD copy are written through
// temporary files that replace the targets only when complete.
//
//   e:TExportLHCtoXML = CREATE(TExportLHCtoXML, e)
//   e.DTD.TemplateDTDFileName = 'DATAISLH.dtd'
//   e.LesniCelek = unit
//   e.FileName = 'plan.xml'
//   e.DoIt = 'TRUE'

#include "xml/core/t_XMLSaver.h"

// The two sources are held by weak references, which need their classes.
#include "forest/unit/PripravaExportu.h"
#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/e_ForestModel.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"

#include <QFile>
#include <QHash>

#include <memory>
#include <optional>

namespace pluvo {

class TDTDModelElement;
class TEntity;
class TGeometry;
class TGeometryElement;
class TObecnyLesniPrvek;
class TOddeleni;
class TDilec;
class TPorost;
class TPorostniSkupina;
class TEtaz;
class TZalesneni;
class TDrevina;
class TPoskozeni;
class TKategorie1;
class TBezlesi;
class TJinyPozemek;
class TOstatni;

class TExportLHCtoXML : public TXMLSaver {
    PLUVO_CLASS(TExportLHCtoXML, TXMLSaver)
public:
    TExportLHCtoXML();
    ~TExportLHCtoXML() override;

    // ---- published values
    QString SourceFileName() const { return m_sourceFileName; }
    void SetSourceFileName(const QString &v) { m_sourceFileName = v; }
    QString ISLH_version() const { return m_islhVersion; }
    void SetISLH_version(const QString &v) { m_islhVersion = v; }
    QString xmlVersion() const { return m_xmlVersion; }
    void SetxmlVersion(const QString &v) { m_xmlVersion = v; }
    bool LHO() const { return m_lho; }
    void SetLHO(bool v) { m_lho = v; }
    TLesniCelek *LesniCelek() const;
    void SetLesniCelek(TLesniCelek *v);
    Tgis_ForestModel *ForestModel() const;
    void SetForestModel(Tgis_ForestModel *v);
    bool QOB() const { return m_qob; }
    void SetQOB(bool v) { m_qob = v; }
    bool KYR() const { return m_kyr; }
    void SetKYR(bool v) { m_kyr = v; }
    TEntity *Layers() const { return m_layers; }
    void SetLayers(TEntity *v) { m_layers = v; }
    QString KBONames() const { return m_kboNames; }
    void SetKBONames(const QString &v) { m_kboNames = v; }
    QString KLONames() const { return m_kloNames; }
    void SetKLONames(const QString &v) { m_kloNames = v; }
    QString KPONames() const { return m_kpoNames; }
    void SetKPONames(const QString &v) { m_kpoNames = v; }
    QString KTONames() const { return m_ktoNames; }
    void SetKTONames(const QString &v) { m_ktoNames = v; }
    QString KLO_ChangeGroup() const { return m_kloChangeGroup; }
    void SetKLO_ChangeGroup(const QString &v) { m_kloChangeGroup = v; }
    QString KLO_DefaultDruh() const { return m_kloDefaultDruh; }
    void SetKLO_DefaultDruh(const QString &v) { m_kloDefaultDruh = v; }
    QString KLO_DefaultBarva() const { return m_kloDefaultBarva; }
    void SetKLO_DefaultBarva(const QString &v) { m_kloDefaultBarva = v; }
    QString KLO_DefaultZnacka() const { return m_kloDefaultZnacka; }
    void SetKLO_DefaultZnacka(const QString &v) { m_kloDefaultZnacka = v; }
    bool InsertKLO() const { return m_insertKlo; }
    void SetInsertKLO(bool v) { m_insertKlo = v; }
    bool PARC() const { return m_parc; }
    void SetPARC(bool v) { m_parc = v; }
    int BZLValue() const { return m_bzlValue; }
    void SetBZLValue(int v) { m_bzlValue = v; }
    int JPValue() const { return m_jpValue; }
    void SetJPValue(int v) { m_jpValue = v; }
    int OPValue() const { return m_opValue; }
    void SetOPValue(int v) { m_opValue = v; }
    bool WGS84() const { return m_wgs84; }
    void SetWGS84(bool v) { m_wgs84 = v; }
    bool LCR() const { return m_lcr; }
    void SetLCR(bool v) { m_lcr = v; }
    int LCR_ETAPA() const { return m_lcrEtapa; }
    void SetLCR_ETAPA(int v) { m_lcrEtapa = v; }
    int LHC_KOD() const { return m_lhcKod; }
    void SetLHC_KOD(int v) { m_lhcKod = v; }
    QString LHC_NAZ() const { return m_lhcNaz; }
    void SetLHC_NAZ(const QString &v) { m_lhcNaz = v; }
    QString LHP_OD() const { return m_lhpOd; }
    void SetLHP_OD(const QString &v) { m_lhpOd = v; }
    QString LHP_DO() const { return m_lhpDo; }
    void SetLHP_DO(const QString &v) { m_lhpDo = v; }
    QString ImportLHCScript() const { return m_scripts[kLHC]; }
    void SetImportLHCScript(const QString &v) { m_scripts[kLHC] = v; }
    QString ImportKOMScript() const { return m_scripts[kKOM]; }
    void SetImportKOMScript(const QString &v) { m_scripts[kKOM] = v; }
    QString ImportPRUScript() const { return m_scripts[kPRU]; }
    void SetImportPRUScript(const QString &v) { m_scripts[kPRU] = v; }
    QString ImportVODScript() const { return m_scripts[kVOD]; }
    void SetImportVODScript(const QString &v) { m_scripts[kVOD] = v; }
    QString ImportVRSScript() const { return m_scripts[kVRS]; }
    void SetImportVRSScript(const QString &v) { m_scripts[kVRS] = v; }
    QString ImportLSScript() const { return m_scripts[kLS]; }
    void SetImportLSScript(const QString &v) { m_scripts[kLS] = v; }
    QString ImportREVScript() const { return m_scripts[kREV]; }
    void SetImportREVScript(const QString &v) { m_scripts[kREV] = v; }
    QString ImportKATScript() const { return m_scripts[kKAT]; }
    void SetImportKATScript(const QString &v) { m_scripts[kKAT] = v; }
    QString ImportPARScript() const { return m_scripts[kPAR]; }
    void SetImportPARScript(const QString &v) { m_scripts[kPAR] = v; }
    QString ImportSKPScript() const { return m_scripts[kSKP]; }
    void SetImportSKPScript(const QString &v) { m_scripts[kSKP] = v; }
    QString ImportZROScript() const { return m_scripts[kZRO]; }
    void SetImportZROScript(const QString &v) { m_scripts[kZRO] = v; }
    QString ImportHOPScript() const { return m_scripts[kHOP]; }
    void SetImportHOPScript(const QString &v) { m_scripts[kHOP] = v; }
    QString ImportPLTScript() const { return m_scripts[kPLT]; }
    void SetImportPLTScript(const QString &v) { m_scripts[kPLT] = v; }
    QString ImportLVSScript() const { return m_scripts[kLVS]; }
    void SetImportLVSScript(const QString &v) { m_scripts[kLVS] = v; }
    TEntity *WorkEntity() const { return m_workEntity; }
    void SetWorkEntity(TEntity *v) { m_workEntity = v; }
    QString GISDir() const { return m_gisDir; }
    void SetGISDir(const QString &v) { m_gisDir = v; }
    QString ORGDir() const { return m_orgDir; }
    void SetORGDir(const QString &v) { m_orgDir = v; }
    int LHCID() const { return m_lhcId; }
    void SetLHCID(int v) { m_lhcId = v; }
    // Reading gives every error so far; setting appends " ! text !" and
    // runs ProtocolScript when one is set.
    QString ErrorText() const { return m_errorText; }
    void SetErrorText(const QString &text);
    // The same error texts one by one, less the lines of values not
    // written as they stood (the writer says those itself: see
    // ValueProtocol): what a protocol shows after the run, a line each.
    const QStringList &ErrorLines() const { return m_errorLines; }
    QString ProtocolScript() const { return m_protocolScript; }
    void SetProtocolScript(const QString &v) { m_protocolScript = v; }
    QString PRLString() const { return m_prl; }
    void SetPRLString(const QString &v) { m_prl = v; }

    // ---- the run
    void DoIt() override;
    void Start() override;
    void Finish() override;
    void SaveHeader() override;
    void SaveRootElement() override;
    // Checks the attribute values against their restrictions, then writes.
    void SaveDTDElementSTART(TDTDModelElement *element) override;
    // A value not written as it stood is an error text too, with the PRL
    // designation of the element.
    void ValueProtocol(const QString &line, bool marker) override;

    // Runs a script file now: posts the run request and lets the message
    // loop handle it before returning. Nothing for an empty name.
    void RunScript(const QString &fileName);
    // Lets the message loop handle what is pending (nothing without a
    // world, as in a bare test).
    static void LetMessagesRun();

    // ---- descriptive elements
    // Each attribute of the schema element from the forest element's
    // "<name>_xml" or "<name>" property; decimal point, texts escaped.
    void FillElementAttributes(TDTDModelElement *element, TElement *source);
    // Error texts for the attribute values that fail their restriction.
    void CheckDTDElement(TDTDModelElement *element);
    // The map-symbol code of a stand group from its storeys.
    static int Calculate_PSK_ZNACKA(TPorostniSkupina *group);
    // The first run of digits of a designation ("12a", "a12b3": 12); false
    // when there is none. A run too long for an int counts as 0.
    static bool DesignationNumber(const QString &name, int &number);
    // True when the designation number exists and low <= N < high.
    static bool CheckPSKValue(const QString &name, int low, int high);

    // ---- taken from the map (TExportLHCtoXML_Mapa.cpp)
    // The attributes of a schema element from a map element.
    void FillGElementAttributes(TDTDModelElement *element, TElement *source);
    // Radians as text, reduced to [0, 2pi), two decimals.
    static QString AngleXml(const QString &text);
    // |value| with six decimals and a decimal point.
    static QString ZDoubleStr(double value);
    // An area geometry, wrapped in MP when withMP.
    void SaveMP(TGeometry *geometry, bool withMP);
    void WriteArea(TGeometry *area);
    void WriteSimpleArea(TGeometry *ring);
    void WriteLine(TGeometry *line);
    void WritePoint(double x, double y, bool withMB);
    void LHC_OBRAZ();
    void ODD_OBRAZ();
    void DIL_OBRAZ();
    void PSK_OBRAZ();
    void BZL_OBRAZ();
    void JP_OBRAZ();
    void OP_OBRAZ();
    // The group picture of the map's current stand group under `name`.
    void SaveGroupPicture(const QString &name);
    void SavePointEntity(TEntity *layer, int group, const QString &elementName);
    void SaveLineEntity(TEntity *layer, int group, const QString &elementName);
    void SaveAreaEntity(TEntity *layer, int group, const QString &elementName);
    void SaveTextEntity(TEntity *layer, int group, const QString &elementName);
    void SaveKBO();
    void SaveKLO();
    void SaveKPO();
    void SaveKTO();
    // The roads and the waters blocks (inside LHC after the compartments).
    void SaveKOM();
    void SaveVOD();
    // The LCR element with its blocks.
    void SaveLCR();
    void SaveLS();
    void SaveREV();
    void SavePAR();
    void SaveSKP();
    void SaveZRO();
    void SaveLVS();
    void SavePLT();

    // ---- working state readable by the map side and tests
    QString LastEntityName() const { return m_lastEntityName; }
    TEntity *LastEntity() const { return m_lastEntity; }
    void SetLastEntity(TEntity *layer);

private:
    enum ScriptSlot { kLHC, kKOM, kPRU, kVOD, kVRS, kLS, kREV, kKAT, kPAR, kSKP, kZRO, kHOP, kPLT, kLVS, kScriptCount };

    // ---- the descriptive walk (TExportLHCtoXML_Popis.cpp)
    void SaveLHC();
    void SaveODD();
    void SaveDIL();
    void SavePOR();
    void SaveKAT();
    void SavePSK();
    void SaveETZ();
    void SaveBZL();
    void SaveJP();
    void SaveOP();
    void SaveCP(const QString &elementName);
    // An element without children of its own from one forest element;
    // `found` as for element().
    void saveLeaf(const QString &name, TElement *source, bool clearFirst,
                  WeakRef<TDTDModelElement> *found = nullptr);
    void SaveCodeLists();
    void SaveGraphicsODD();
    void SaveGraphicsDIL();
    void SaveGraphicsPOR();
    void SaveGraphicsGroups(const QString &elementName, int low, int high);
    void SaveLandRow(TObecnyLesniPrvek *row, const QString &elementName, const QString &cpName,
                     void (TExportLHCtoXML::*picture)(), const QString &error);
    // Finds the schema element by name and makes it current; null when the
    // schema lacks it.
    TDTDModelElement *element(const QString &name);
    // The same, the answer kept in `found` for the next call: a loop over
    // rows asks for the same element without looking up its name.
    TDTDModelElement *element(const QString &name, WeakRef<TDTDModelElement> &found);
    bool declares(TDTDModelElement *parent, const QString &child) const;

    // ---- the KLO insertion (TExportLHCtoXML.cpp)
    void InsertKLOLines();
    // The compartments of all districts of the map's current unit.
    int mapCompartmentCount() const;
    // Appends to ErrorText (running ProtocolScript), and to ErrorLines
    // when the text is a line of its own there.
    void addErrorText(const QString &text, bool ownLine);

    QString m_sourceFileName;
    QString m_islhVersion;
    QString m_xmlVersion;
    bool m_lho = false;
    WeakRef<TLesniCelek> m_lesniCelek;
    WeakRef<Tgis_ForestModel> m_forestModel;
    bool m_qob = false;
    bool m_kyr = false;
    WeakRef<TEntity> m_layers;
    QString m_kboNames, m_kloNames, m_kpoNames, m_ktoNames;
    QString m_kloChangeGroup, m_kloDefaultDruh, m_kloDefaultBarva, m_kloDefaultZnacka;
    bool m_insertKlo = false;
    bool m_parc = false;
    int m_bzlValue = 0, m_jpValue = 0, m_opValue = 0;
    bool m_wgs84 = false;
    bool m_lcr = false;
    int m_lcrEtapa = 0;
    int m_lhcKod = 0;
    QString m_lhcNaz, m_lhpOd, m_lhpDo;
    QString m_scripts[kScriptCount];
    WeakRef<TEntity> m_workEntity;
    QString m_gisDir, m_orgDir;
    int m_lhcId = 0;
    QString m_errorText;
    QStringList m_errorLines;
    QString m_protocolScript;
    QString m_prl;

    // The current plan elements of the walk; each is held by its set.
    WeakRef<TOddeleni> m_oddeleni;
    WeakRef<TDilec> m_dilec;
    WeakRef<TPorost> m_porost;
    WeakRef<TPorostniSkupina> m_skupina;
    WeakRef<TEtaz> m_etaz;
    WeakRef<TZalesneni> m_zalesneni;
    WeakRef<TDrevina> m_drevina;
    WeakRef<TPoskozeni> m_poskozeni;
    WeakRef<TKategorie1> m_kategorie;
    WeakRef<TBezlesi> m_bezlesi;
    WeakRef<TJinyPozemek> m_jinyPozemek;
    WeakRef<TOstatni> m_ostatni;
    WeakRef<TEntity> m_lastEntity;
    QString m_lastEntityName;
    QString m_lhcString, m_oddString, m_dilString, m_porString, m_pskString;
    // The corrections of each compartment before it is written, for one
    // run with plan data. Made when the run starts, it takes the
    // program-wide mark the unit-creating script tool leaves: a unit opened
    // by that tool has its management-set rows collected from the
    // compartments and expanded per forest type before MZD is written.
    std::optional<PripravaExportuXml> m_preparation;
    // The DTD copy to write beside the document once it is complete.
    QString m_pendingDtdCopy;
    bool m_inProtocolScript = false;
    // Schema elements by name, found once per run.
    QHash<QString, WeakRef<TDTDModelElement>> m_elementsByName;
    // For a schema element and a forest class: the property each attribute
    // is read from (none: the attribute keeps its value), found once.
    struct AttributeSources {
        WeakRef<TDTDModelElement> element;
        int attributeCount = 0;
        std::vector<const PropInfo *> props;
        // The attribute named PSK: its value is written without blanks.
        std::vector<bool> withoutBlanks;
    };
    QHash<QPair<const void *, const void *>, AttributeSources> m_attributeSources;
    // The last value each schema attribute accepted: rows repeat most
    // values, and the check depends on the value alone. Emptied at the
    // start and whenever the run lets messages run.
    struct AcceptedValue {
        const void *attribute = nullptr;
        QString value;
    };
    // By schema element, its attributes in order.
    QHash<const void *, std::vector<AcceptedValue>> m_acceptedValues;
    // Set when the run must leave the targets untouched.
    bool m_discard = false;
};

} // namespace pluvo
