#pragma once

// TLHC_XMLLoader: imports a forest-plan exchange file in one pass. Each
// element is handed, at its start tag, to the handler of its name, which
// passes it on to up to four receivers: the management unit (the plan's
// description data, saved into the unit's store compartment by
// compartment), the forest map model (the unit hierarchy with the stand
// groups' areas), the parcel model and a container of map layers. The
// nesting of the document is carried by the loader's own current elements,
// not by the reader.
//
// A unit prepared by the loader (PripravLesniCelekZAdresare) is written
// through a working copy of its store that replaces the store only when the
// whole file was read (UkonciLesniCelek); see ImportTarget.h.
//
//   imp:TLHC_XMLLoader = CREATE(TLHC_XMLLoader, imp)
//   imp.PripravLesniCelekZAdresare = 'data/LHP/DATA'
//   imp.FileName = 'plan.xml'
//   imp.DoIt = 'TRUE'
//   imp.UkonciLesniCelek = 'TRUE'

#include "xml/import/AttributeTargets.h"
#include "xml/import/ImportTokenizer.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/modelfile/ModelFileReader.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <vector>

namespace pluvo {

class PlanImportTarget;
class TAreaElement;
class TGeometryElement;
class TLesniCelek;
class TLesniMnozina;
class TObecnyLesniPrvek;
class TPolyLineElement;
class TTopolLineElement;
class TTopolPointElement;
class TTopolTextElement;
class TRectEntity;
class TStringListElement;
class Tgis_ForestModel;
class Tgis_ParcelModel;
class Tgis_PorostniSkupina;
struct VekZakmeneni;
struct XmlPlanLevel;
namespace xmlimport {
class GuardedFileMap;
}

enum TGeometryStatus { gsNil, gsArea, gsLine, gsPoint, gsText };
enum TAreaStatus { asNil, asMain, asHole };

class TLHC_XMLLoader : public TPluvoLoader {
    PLUVO_CLASS(TLHC_XMLLoader, TPluvoLoader)
public:
    TLHC_XMLLoader();
    ~TLHC_XMLLoader() override;

    // ---- receivers and options
    qint64 XMLSize() const { return m_xmlSize; }
    TLesniCelek *LesniCelek() const;
    void SetLesniCelek(TLesniCelek *unit);
    // Prepares a unit on the data folder (empty: the person chooses one)
    // and makes it LesniCelek; none when the folder holds no plan data or
    // the question about emptying it was declined, and then DoIt reads
    // nothing.
    void SetPripravLesniCelekZAdresare(const QString &folder);
    void SetPripravLesniCelek(bool on);
    // Saves the rest of the import and swaps the new store in (when the
    // whole file was read), then frees the unit the loader prepared.
    void SetUkonciLesniCelek(bool on);
    Tgis_ForestModel *LHCModel() const { return m_model; }
    void SetLHCModel(Tgis_ForestModel *model) { m_model = model; }
    Tgis_ParcelModel *ParcelModel() const { return m_parcelModel; }
    void SetParcelModel(Tgis_ParcelModel *model) { m_parcelModel = model; }
    TEntity *Layers() const { return m_layers; }
    void SetLayers(TEntity *layers) { m_layers = layers; }
    TEntity *ARE_Druhy_L() const { return m_kinds[0]; }
    void SetARE_Druhy_L(TEntity *table) { m_kinds[0].replace(*this, table); }
    TEntity *LIN_Druhy_L() const { return m_kinds[1]; }
    void SetLIN_Druhy_L(TEntity *table) { m_kinds[1].replace(*this, table); }
    TEntity *PNT_Druhy_L() const { return m_kinds[2]; }
    void SetPNT_Druhy_L(TEntity *table) { m_kinds[2].replace(*this, table); }
    TEntity *TXT_Druhy_L() const { return m_kinds[3]; }
    void SetTXT_Druhy_L(TEntity *table) { m_kinds[3].replace(*this, table); }
    bool NewFormat() const { return m_newFormat; }
    void SetNewFormat(bool on) { m_newFormat = on; }
    bool Format2013() const { return m_format2013; }
    void SetFormat2013(bool on) { m_format2013 = on; }
    bool IgnoreL_() const { return m_ignoreL; }
    void SetIgnoreL_(bool on) { m_ignoreL = on; }
    bool PAR() const { return m_par; }
    void SetPAR(bool on) { m_par = on; }
    bool G_DIL() const { return m_gDil; }
    void SetG_DIL(bool on) { m_gDil = on; }
    bool Test() const { return m_test; }
    void SetTest(bool on) { m_test = on; }
    QString TestElement() const { return m_testElement; }
    void SetTestElement(const QString &name) { m_testElement = name; }
    TEntity *TestLayer() const { return m_testLayer; }
    void SetTestLayer(TEntity *layer) { m_testLayer = layer; }
    QString TestType() const { return m_testType; }
    void SetTestType(const QString &type) { m_testType = type; }
    bool utf8() const { return m_utf8; }
    void Setutf8(bool on) { m_utf8 = on; }
    QString Skip() const { return m_skip; }
    void SetSkip(const QString &names) { m_skip = names; }
    TEntity *AreaEntity() const { return m_areaEntity; }
    void SetAreaEntity(TEntity *e) { m_areaEntity = e; }
    QString TempDirectory() const { return m_tempDirectory; }
    void SetTempDirectory(const QString &folder) { m_tempDirectory = folder; }
    bool PerPartes() const { return m_perPartes; }
    void SetPerPartes(bool on) { m_perPartes = on; }
    bool Lcr() const { return m_lcr; }
    void SetLcr(bool on) { m_lcr = on; }

    // Stand letters name the sub-compartments (set by a DIL that is no
    // letter, for the rest of the file).
    bool DilecBYPorost() const { return m_dilecByPorost; }
    TGeometryStatus GeometryStatus() const { return m_geometryStatus; }
    // Set when the last run read the file to its end.
    bool Completed() const { return m_completed; }
    // The Czech message that ended the last run early; empty otherwise.
    const QString &FailureText() const { return m_failureText; }
    const QString &LastProgressText() const { return m_lastProgressText; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

    // ---- the loader steps
    void UpdateGauge() override {}
    qint64 GetGaugeMax() override { return m_xmlSize; }
    void LoadInfo() override {}
    void LoadClass() override {}
    void LoadElements() override {}
    void LoadProperties() override {}
    void LoadAll() override;

    // One element of the file, at the end of its start tag.
    void ProcessElement(const QString &name, const xmlimport::NameValues &attributes);
    // After reading: rectangles, labels, colours, derived boundary lines.
    void UpdateLayers();
    void UpdatePSKByWorkLevel();
    void FindDetLines();
    // The boundary lines of the parcel parts of "ARE_PAR" into "LIN_PAR".
    void FindParLines();

private:
    class Sink;
    friend class Sink;

    // ---- description data and the forest model
    void Load_XML(const xmlimport::NameValues &a);
    void Load_Test(const xmlimport::NameValues &a);
    void Load_LHC(const xmlimport::NameValues &a);
    void Load_ODD(const xmlimport::NameValues &a);
    void Load_DIL(const xmlimport::NameValues &a);
    void Load_POR(const xmlimport::NameValues &a);
    void Load_PSK(const xmlimport::NameValues &a);
    void Load_ETZ(const xmlimport::NameValues &a);
    void Load_DRV(const xmlimport::NameValues &a);
    void Load_POS(const xmlimport::NameValues &a);
    void Load_ZAL(const xmlimport::NameValues &a);
    void Load_KAT(const xmlimport::NameValues &a);
    void Load_BZL(const xmlimport::NameValues &a);
    void Load_JP(const xmlimport::NameValues &a);
    void Load_OST(const xmlimport::NameValues &a);
    void Load_OP(xmlimport::NameValues a);
    void LoadLast_PSK(const QString &name);
    // Creates the element of a level under the current element above it,
    // named by `designation` (else by the level's attribute), filled from
    // every attribute; a failure is a protocol line naming the element of
    // the file and the designation. None without a unit.
    TElement *build(const XmlPlanLevel &level, const xmlimport::NameValues &a, const QString &designation);
    TElement *build(const XmlPlanLevel &level, const xmlimport::NameValues &a);

    // ---- map elements
    void Load_KBO(const xmlimport::NameValues &a);
    void Load_KLO(const xmlimport::NameValues &a);
    void Load_KPO(const xmlimport::NameValues &a);
    void Load_KTO(const xmlimport::NameValues &a);
    void Load_CES(const xmlimport::NameValues &a);
    void Load_L_KN_KAT(const xmlimport::NameValues &a);
    // A parcel part of the kind: 1 in the plan, 0, -1 outside the plan.
    void Load_PAR(int kind, const xmlimport::NameValues &a);
    void Load_PAR_B(const xmlimport::NameValues &a);
    void Load_P();
    void Load_L();
    void Load_B(const xmlimport::NameValues &a);
    // A vertex in internal coordinates to the map object being read.
    void addVertex(double x, double y);
    // The layer of a map element: "L_", else the kind table, else the
    // default; found or created in Layers with the class given.
    QString layerName(const xmlimport::NameValues &a, int table, const QString &kindAttribute,
                      const QString &fallback);
    TEntity *layer(const QString &name, const ClassInfo &collection);
    void setNumbers(TElement *e, const xmlimport::NameValues &a, const char *druh, const char *barva,
                    const char *znacka);
    // The boundary lines of the areas of one layer, without duplicates,
    // each the geometry of a new TopoL line in the target layer; the
    // target's box is recomputed. Returns the new lines.
    std::vector<TTopolLineElement *> extractBoundaryLines(TEntity *source, TEntity *target, qint16 druh,
                                                          qint16 barva, qint16 znacka);

    // Gives the pages of the mapped file before `position` back to the
    // system (see DoIt).
    void releaseReadPages(qint64 position);
    void protocolAt(const QString &text);
    // Writes the rest of the import into the working copy and swaps it in
    // (when the whole file was read).
    void finishTarget();
    void failRun(const QString &message);
    // Ends the reading of the file with a Czech message naming the file,
    // the line and what was wrong; nothing of the file is saved.
    [[noreturn]] void refuse(const QString &what) const;
    // An attribute of an element read for its property.
    struct ReadAttribute {
        const xmlimport::AttributeTarget *target; // held by m_targets
        QString value;
        // A whole number spelled plainly for a whole-number property: the
        // number, and its spelling in the file (valid while the element is
        // handled); `value` stays empty.
        bool whole = false;
        qint32 number = 0;
        QByteArrayView spelled;
    };
    // The attributes of an element of the class as its properties take
    // them: characters XML forbids left out, and a character the
    // generation-98 store cannot hold named; each a protocol line naming
    // the element.
    std::vector<ReadAttribute> readAttributes(const ClassInfo &info, const xmlimport::NameValues &a,
                                              const char *element);
    // Sets the values read into the element's properties in the file's
    // order, as its own loader (NactiProperty) would.
    static void setAttributes(TObecnyLesniPrvek &e, const std::vector<ReadAttribute> &values);
    // The designation of an element met under the same parent before: the
    // file is refused (a plan level) or the element left out with a
    // protocol line (a row).
    void repeatedDesignation(const XmlPlanLevel &level, TLesniMnozina &set, const QString &designation);

    qint64 m_xmlSize = 0;
    WeakRef<TLesniCelek> m_lesniCelek;
    // The unit the loader prepared itself; freed by UkonciLesniCelek.
    ChildField<TLesniCelek> m_ownUnit;
    std::unique_ptr<PlanImportTarget> m_target;
    bool m_declined = false;
    WeakRef<Tgis_ForestModel> m_model;
    WeakRef<Tgis_ParcelModel> m_parcelModel;
    WeakRef<TEntity> m_layers;
    ChildField<TEntity> m_kinds[4];
    bool m_newFormat = false;
    bool m_format2013 = false;
    bool m_ignoreL = false;
    bool m_par = false;
    bool m_gDil = false;
    bool m_test = false;
    QString m_testElement;
    WeakRef<TEntity> m_testLayer;
    QString m_testType;
    bool m_utf8 = false;
    QString m_skip;
    WeakRef<TEntity> m_areaEntity;
    QString m_tempDirectory;
    bool m_perPartes = false;
    bool m_lcr = false;

    // ---- reading state
    xmlimport::ImportTokenizer *m_tokenizer = nullptr;
    // The file's mapping while it is read.
    xmlimport::GuardedFileMap *m_mapped = nullptr;
    QSet<QString> m_skipSet; // upper-cased names
    // The properties of the attribute names met, by class of element.
    xmlimport::AttributeTargets m_targets;
    TGeometryStatus m_geometryStatus = gsNil;
    TAreaStatus m_areaStatus = asNil;
    bool m_dilecByPorost = false;
    bool m_oddRead = false;
    bool m_lhcRead = false;
    // The document element's name; empty until it was read.
    QString m_rootName;
    // The compartments read: number and line.
    QHash<int, int> m_oddLines;
    // The store written holds only Windows-1250 texts.
    bool m_singleByteStore = false;
    // The unit was given by a script: the run prepares its store, and
    // saves the file into it at its end.
    bool m_finishAtEnd = false;
    bool m_completed = false;
    QString m_failureText;
    QString m_lastProgressText;
    // The current map elements: each is held by its layer or model.
    WeakRef<TGeometryElement> m_area;
    WeakRef<TGeometryElement> m_line;
    WeakRef<TTopolPointElement> m_point;
    WeakRef<TTopolTextElement> m_text;
    WeakRef<TPolyLineElement> m_ring;
    WeakRef<TAreaElement> m_areaGeometry;
    WeakRef<TAreaElement> m_hole;
    // The storeys (age, stocking) of each stand group, for its colour.
    QHash<const TElement *, std::vector<VekZakmeneni>> m_etazeSkupin;
};

} // namespace pluvo
