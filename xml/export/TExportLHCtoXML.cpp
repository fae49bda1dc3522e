/*
 * Exports a forest plan as an XML exchange document from plan data, a map model or both, or copies
 * an existing document and puts new KLO elements into it. DoIt leaves the full export to the base
 * class and drives the insertion itself through Start, InsertKLOLines and Finish. SaveRootElement
 * settles which sources are present, and SaveLHC writes the parts the schema declares. Problems
 * gather in one error text and may start a protocol script. Scripts and the message loop can run
 * between steps, so schema elements are looked up again instead of being held.
 */
#include "xml/export/TExportLHCtoXML.h"

#include "forest/model/derived/VymenneTvary.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/unit/e_LesniCelek.h"
#include "xml/core/e_DTDModel.h"
#include "xml/export/KloInsertion.h"

#include "gis/models/forest/e_ForestModel.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

namespace pluvo {

namespace {

// The same name with the extension ".dtd".
QString dtdBeside(const QString &fileName)
{
    // Only the last extension is replaced, and the folder is cut from the given text so that its
    // form is kept: "out/plan.v2.xml" gives "out/plan.v2.dtd".
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QString folder = fileName.left(fileName.size() - info.fileName().size());
    return folder + base + QStringLiteral(".dtd");
}

} // namespace

PLUVO_DEFINE_CLASS(TExportLHCtoXML, TXMLSaver, "TExportLHCtoXML")

void TExportLHCtoXML::declareProperties(PropertyTable<TExportLHCtoXML> &t)
{
    // The links to live objects and the texts gathered during a run are marked as not stored; the
    // settings are left at the default.
    t.add("SourceFileName", &Self::SourceFileName, &Self::SetSourceFileName);
    t.add("ISLH_version", &Self::ISLH_version, &Self::SetISLH_version);
    t.add("xmlVersion", &Self::xmlVersion, &Self::SetxmlVersion);
    t.add("LHO", &Self::LHO, &Self::SetLHO);
    t.add("LesniCelek", &Self::LesniCelek, &Self::SetLesniCelek).stored(false);
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel).stored(false);
    t.add("QOB", &Self::QOB, &Self::SetQOB);
    t.add("KYR", &Self::KYR, &Self::SetKYR);
    t.add("Layers", &Self::Layers, &Self::SetLayers).stored(false);
    t.add("KBONames", &Self::KBONames, &Self::SetKBONames);
    t.add("KLONames", &Self::KLONames, &Self::SetKLONames);
    t.add("KPONames", &Self::KPONames, &Self::SetKPONames);
    t.add("KTONames", &Self::KTONames, &Self::SetKTONames);
    t.add("KLO_ChangeGroup", &Self::KLO_ChangeGroup, &Self::SetKLO_ChangeGroup);
    t.add("KLO_DefaultDruh", &Self::KLO_DefaultDruh, &Self::SetKLO_DefaultDruh);
    t.add("KLO_DefaultBarva", &Self::KLO_DefaultBarva, &Self::SetKLO_DefaultBarva);
    t.add("KLO_DefaultZnacka", &Self::KLO_DefaultZnacka, &Self::SetKLO_DefaultZnacka);
    t.add("InsertKLO", &Self::InsertKLO, &Self::SetInsertKLO);
    t.add("PARC", &Self::PARC, &Self::SetPARC);
    t.add("BZLValue", &Self::BZLValue, &Self::SetBZLValue);
    t.add("JPValue", &Self::JPValue, &Self::SetJPValue);
    t.add("OPValue", &Self::OPValue, &Self::SetOPValue);
    t.add("WGS84", &Self::WGS84, &Self::SetWGS84);
    t.add("LCR", &Self::LCR, &Self::SetLCR);
    t.add("LCR_ETAPA", &Self::LCR_ETAPA, &Self::SetLCR_ETAPA);
    t.add("LHC_KOD", &Self::LHC_KOD, &Self::SetLHC_KOD);
    t.add("LHC_NAZ", &Self::LHC_NAZ, &Self::SetLHC_NAZ);
    t.add("LHP_OD", &Self::LHP_OD, &Self::SetLHP_OD);
    t.add("LHP_DO", &Self::LHP_DO, &Self::SetLHP_DO);
    t.add("ImportLHCScript", &Self::ImportLHCScript, &Self::SetImportLHCScript);
    t.add("ImportKOMScript", &Self::ImportKOMScript, &Self::SetImportKOMScript);
    t.add("ImportPRUScript", &Self::ImportPRUScript, &Self::SetImportPRUScript);
    t.add("ImportVODScript", &Self::ImportVODScript, &Self::SetImportVODScript);
    t.add("ImportVRSScript", &Self::ImportVRSScript, &Self::SetImportVRSScript);
    t.add("ImportLSScript", &Self::ImportLSScript, &Self::SetImportLSScript);
    t.add("ImportREVScript", &Self::ImportREVScript, &Self::SetImportREVScript);
    t.add("ImportKATScript", &Self::ImportKATScript, &Self::SetImportKATScript);
    t.add("ImportPARScript", &Self::ImportPARScript, &Self::SetImportPARScript);
    t.add("ImportSKPScript", &Self::ImportSKPScript, &Self::SetImportSKPScript);
    t.add("ImportZROScript", &Self::ImportZROScript, &Self::SetImportZROScript);
    t.add("ImportHOPScript", &Self::ImportHOPScript, &Self::SetImportHOPScript);
    t.add("ImportPLTScript", &Self::ImportPLTScript, &Self::SetImportPLTScript);
    t.add("ImportLVSScript", &Self::ImportLVSScript, &Self::SetImportLVSScript);
    t.add("WorkEntity", &Self::WorkEntity, &Self::SetWorkEntity).stored(false);
    t.add("GISDir", &Self::GISDir, &Self::SetGISDir);
    t.add("ORGDir", &Self::ORGDir, &Self::SetORGDir);
    t.add("LHCID", &Self::LHCID, &Self::SetLHCID);
    t.add("ErrorText", &Self::ErrorText, &Self::SetErrorText).stored(false);
    t.add("ProtocolScript", &Self::ProtocolScript, &Self::SetProtocolScript);
    t.add("PRLString", &Self::PRLString, &Self::SetPRLString).stored(false);
}

TExportLHCtoXML::TExportLHCtoXML() = default;
TExportLHCtoXML::~TExportLHCtoXML() = default;

TLesniCelek *TExportLHCtoXML::LesniCelek() const
{
    return m_lesniCelek;
}

void TExportLHCtoXML::SetLesniCelek(TLesniCelek *v)
{
    m_lesniCelek = v;
}

Tgis_ForestModel *TExportLHCtoXML::ForestModel() const
{
    return m_forestModel;
}

void TExportLHCtoXML::SetForestModel(Tgis_ForestModel *v)
{
    m_forestModel = v;
}

void TExportLHCtoXML::SetLastEntity(TEntity *layer)
{
    m_lastEntity = layer;
    // Without a layer the name becomes empty, so it cannot stay behind from an earlier one. Only
    // one "@" is taken off: "@@A" gives "@A".
    m_lastEntityName = layer ? layer->GetName() : QString();
    if (m_lastEntityName.startsWith(QLatin1Char('@')))
        m_lastEntityName.remove(0, 1);
}

void TExportLHCtoXML::SetErrorText(const QString &text)
{
    // Adds to the gathered text instead of replacing it: setting "a" and then "b" on an empty text
    // leaves " ! a ! ! b !".
    addErrorText(text, true);
}

void TExportLHCtoXML::addErrorText(const QString &text, bool ownLine)
{
    m_errorText += QStringLiteral(" ! ") + text + QStringLiteral(" !");
    // Lines from ValueProtocol come with ownLine false: they go into the running text but not into
    // this list.
    if (ownLine)
        m_errorLines.append(text);
    // A protocol script that sets an error text itself adds it without
    // running again.
    if (!m_protocolScript.isEmpty() && !m_inProtocolScript) {
        m_inProtocolScript = true;
        RunScript(m_protocolScript);
        m_inProtocolScript = false;
    }
}

void TExportLHCtoXML::RunScript(const QString &fileName)
{
    // An empty name means that no script is set; the accepted values are then kept as well.
    if (fileName.isEmpty())
        return;
    // The main tool runs the script at once, with this tool as the sender,
    // so that the script can read the tool's values and leave its layers.
    TWorld *world = World();
    if (auto *mainTool = world ? dynamic_cast<TOldMainTool *>(world->MainToolIfAny()) : nullptr) {
        // The sender is set only around the call, so a script started later by someone else does
        // not find this tool as its sender.
        mainTool->SetScriptSender(this);
        mainTool->SetExecuteScript(fileName);
        mainTool->SetScriptSender(nullptr);
    } else {
        // Without a main tool of this type the script goes out as a message, and the loop is run
        // here so that it can be handled before the caller goes on.
        PostTextMsg(tm_Run, fileName);
        LetMessagesRun();
    }
    // Nothing accepted before the script counts after it. This also holds for a protocol script,
    // so reporting an error can empty the list in the middle of a run.
    m_acceptedValues.clear();
}

void TExportLHCtoXML::LetMessagesRun()
{
    if (TWorld *world = World())
        world->ProcessMessages();
}

// ---------------------------------------------------------------- the run

void TExportLHCtoXML::DoIt()
{
    // InsertKLOLines tests Error() after each line, so an error left from an earlier run would
    // stop the copy at its first line.
    SetError(0);
    if (!m_insertKlo) {
        TXMLSaver::DoIt();
        return;
    }
    // Both files are tested before Start, so these exits need no Finish and no discarding.
    if (!QFileInfo::exists(DiskPath(m_sourceFileName))) {
        port::showError(QStringLiteral("Zdroj ") + m_sourceFileName + QStringLiteral("neexistuje!"));
        return;
    }
    const QString sourceDtd = dtdBeside(m_sourceFileName);
    if (!QFileInfo::exists(DiskPath(sourceDtd))) {
        port::showError(QStringLiteral("DTD ") + sourceDtd + QStringLiteral("neexistuje!"));
        return;
    }
    Start();
    InsertKLOLines();
    Finish();
}

void TExportLHCtoXML::Start()
{
    // Elements found in an earlier run may belong to another schema, so all lookups begin empty.
    m_elementsByName.clear();
    m_attributeSources.clear();
    m_acceptedValues.clear();
    m_pendingDtdCopy.clear();
    m_discard = false;
    if (m_insertKlo) {
        // The new elements have to fit the copied document, so the schema beside the source is the
        // template, set before the base class starts. With source "in/a.xml" and target
        // "out/b.xml" the template is "in/a.dtd" and the later copy "out/b.dtd".
        DTD()->SetTemplateDTDFileName(dtdBeside(m_sourceFileName));
        m_pendingDtdCopy = dtdBeside(FileName());
    }
    TXMLSaver::Start();
}

void TExportLHCtoXML::Finish()
{
    if (m_discard) {
        // Nothing usable was written: the targets stay as they were.
        DiscardOutput();
        return;
    }
    // The DTD copy is written (through its own temporary file) only once
    // the document is complete, so that a failed run changes neither.
    if (!m_pendingDtdCopy.isEmpty()) {
        // The name is taken out and cleared first, so one run asks for the copy once.
        const QString dtd = m_pendingDtdCopy;
        m_pendingDtdCopy.clear();
        DTD()->SetDTDFileName(dtd);
    }
    TXMLSaver::Finish();
}

void TExportLHCtoXML::SaveHeader()
{
    TXMLSaver::SaveHeader();
    // The DOCTYPE names the DTD without its folder, so the two files can be moved together.
    const QString dtdName = QFileInfo(dtdBeside(FileName())).fileName();
    // With an XSD no copy is noted, and Finish then leaves the DTD alone.
    if (!XSD())
        m_pendingDtdCopy = dtdBeside(FileName());
    if (m_lcr) {
        // The LCR form says LHP whatever the LHO switch is; only the other form chooses between
        // LHO and LHP.
        WriteLnToXML(QStringLiteral("<?ISLH ") + m_islhVersion + QStringLiteral(" LHP $ ?>"));
        if (XSD())
            WriteLnToXML(QStringLiteral("<!DOCTYPE LCR>"));
        else
            WriteLnToXML(QStringLiteral("<!DOCTYPE LCR SYSTEM \"") + dtdName + QStringLiteral("\">"));
    } else {
        WriteLnToXML(QStringLiteral("<?ISLH ") + m_islhVersion + QLatin1Char(' ') +
                     (m_lho ? QStringLiteral("LHO") : QStringLiteral("LHP")) + QStringLiteral(" $ ?>"));
        if (!XSD())
            WriteLnToXML(QStringLiteral("<!DOCTYPE DATAISLH SYSTEM \"") + dtdName + QStringLiteral("\">"));
    }
    // The replacement is kept in the field, so later runs of the same tool write "x" too.
    if (m_xmlVersion.isEmpty())
        m_xmlVersion = QStringLiteral("x");
    WriteLnToXML(QStringLiteral("<!-- KYR xml ver.") + m_xmlVersion + QStringLiteral(" -->"));
}

void TExportLHCtoXML::SaveDTDElementSTART(TDTDModelElement *element)
{
    CheckDTDElement(element);
    TXMLSaver::SaveDTDElementSTART(element);
}

void TExportLHCtoXML::ValueProtocol(const QString &line, bool marker)
{
    TXMLSaver::ValueProtocol(line, marker);
    // The prefix tells which part of the plan the line belongs to: prefix "12" and line "x" add "
    // ! 12: x !" to the error text. The protocol script runs for such lines too.
    addErrorText(m_prl.isEmpty() ? line : m_prl + QStringLiteral(": ") + line, false);
}

TDTDModelElement *TExportLHCtoXML::element(const QString &name)
{
    // The schema's search compares every declaration's name; a run asks
    // for the same few names again and again.
    auto it = m_elementsByName.find(name);
    // The reference is weak: when the schema has dropped the element, the entry reads as null and
    // the search below replaces it. A hit also makes the element the schema's actual one, so a
    // lookup is not free of side effects.
    if (it != m_elementsByName.end() && it.value()) {
        DTD()->SetActualElement(it.value());
        return it.value();
    }
    TDTDModelElement *found = DTD()->FindDTDElement(name);
    // A miss is not remembered, so a name the schema lacks is searched for each time.
    if (found)
        m_elementsByName.insert(name, WeakRef<TDTDModelElement>(found));
    return found;
}

TDTDModelElement *TExportLHCtoXML::element(const QString &name, WeakRef<TDTDModelElement> &found)
{
    // The caller keeps its own weak reference, which saves even the lookup by name. While it is
    // null, because nothing was found or the element is gone, each call tries again.
    if (TDTDModelElement *known = found) {
        DTD()->SetActualElement(known);
        return known;
    }
    found = element(name);
    return found;
}

bool TExportLHCtoXML::declares(TDTDModelElement *parent, const QString &child) const
{
    // No parent counts as not declared, so SaveLHC can pass the result of element() straight in.
    return parent && parent->DTDElementExists(child);
}

void TExportLHCtoXML::SaveRootElement()
{
    // Plan data can be switched off while a unit is set, but not on without one. The map switch is
    // derived on the next line from the model alone, and whatever was set before is overwritten.
    if (!m_lesniCelek)
        m_qob = false;
    m_kyr = m_forestModel != nullptr;
    if (!m_qob && !m_kyr) {
        SetErrorText(QStringLiteral("No QOB or KYR source"));
        return;
    }
    if (m_kyr) {
        Tgis_ForestModel *model = m_forestModel;
        Tgis_LHC *first = nullptr;
        // The first child that is a Tgis_LHC becomes the actual one; a model without such a child
        // gets null.
        for (int i = 0; i < model->GetCount() && !first; ++i)
            first = dynamic_cast<Tgis_LHC *>(model->Get(i));
        model->SetActualLHC(first);
    } else {
        // Only a note that one source is absent; the export goes on with the other. The same holds
        // for "- QOB" below.
        SetErrorText(QStringLiteral("- KYR"));
    }
    if (!m_qob) {
        SetErrorText(QStringLiteral("- QOB"));
        // Without plan data the three limits come from the properties, and zero means not set. The
        // defaults fill only the gaps and must then satisfy BZL <= JP <= OP: BZL 600 with the
        // others at zero becomes 600, 500, 900 and is refused, since 500 is below 600.
        if (m_bzlValue == 0)
            m_bzlValue = 100;
        if (m_jpValue == 0)
            m_jpValue = 500;
        if (m_opValue == 0)
            m_opValue = 900;
        if (m_jpValue < m_bzlValue || m_opValue < m_jpValue) {
            port::showError(QStringLiteral("chybně definovaná mez BZL ") + QString::number(m_bzlValue) +
                            QStringLiteral(" JP ") + QString::number(m_jpValue) + QStringLiteral(" OP ") +
                            QString::number(m_opValue));
            return;
        }
    }
    TDTDModelElement *root = DTD()->RootElement();
    DTD()->SetActualElement(root);
    if (!root)
        return;
    // Comes before the progress and the start tag, so a foreign schema ends the run with an error
    // text and no root element.
    if (root->GetName() != QLatin1String("DATAISLH")) {
        SetErrorText(QStringLiteral(" X Root Element is not DATAISLH!"));
        return;
    }
    if (m_qob) {
        TLesniCelek *unit = m_lesniCelek;
        // The range counts from zero: 10 compartments give 0 to 9.
        StartProgress(QStringLiteral("Export LHC do XML"), 0, unit->PocetOddeleni() - 1);
    } else {
        StartProgress(QStringLiteral("Export LHC do XML bez QOBu"), 0, mapCompartmentCount() - 1);
    }
    // The element object belongs to the schema and is used again, so values from an earlier use
    // must not reach the new tag.
    root->ClearAttributes();
    SaveDTDElementSTART(root);
    SaveLHC();
    // The walk lets the message loop run: the root is looked up again.
    SaveDTDElementEND(DTD()->RootElement());
    EndProgress();
}

void TExportLHCtoXML::SaveLHC()
{
    TDTDModelElement *lhc = element(QStringLiteral("LHC"));
    if (!lhc)
        return;
    lhc->ClearAttributes();
    // Stocks without bark and the exchange form of the cut totals for the
    // run; both switches are put back as they were when the run ends.
    ScopedSwitch<bool> barkSwitch(BezKury, true);
    OpravaEtatuBehemExportu exchangeForm;

    // Null stands for no plan data; the branches below test this pointer rather than the switch.
    TLHC *planLhc = m_qob ? static_cast<TLesniCelek *>(m_lesniCelek)->LHC() : nullptr;
    // The run with plan data takes the mark of a unit opened by the
    // unit-creating script tool, so that the next run does not collect the
    // management-set rows again.
    m_preparation.reset();
    if (planLhc)
        m_preparation.emplace();
    // The script has to run before the attributes are filled, because it can set the very values
    // that are read next.
    if (m_lcr && m_lcrEtapa > 1) {
        RunScript(m_scripts[kLHC]);
        if (planLhc)
            planLhc->FExportProLCR = true;
    }
    // The attributes come from one source only: the plan first, then this tool's own properties
    // for LCR stages below 3, and the map last. A run with plan data never reads the map here.
    if (planLhc) {
        FillElementAttributes(lhc, planLhc);
        // The plan's values overwrite the tool's own, so the properties and m_lhcString agree with
        // the attributes just filled.
        m_lhcKod = planLhc->GetPropertyLongIntByName(QStringLiteral("LHC_KOD"));
        m_lhcNaz = planLhc->GetPropertyStringByName(QStringLiteral("LHC_NAZ"));
        m_lhpOd = planLhc->GetPropertyStringByName(QStringLiteral("LHP_OD"));
    } else if (m_lcr && m_lcrEtapa < 3) {
        FillElementAttributes(lhc, this);
    } else if (m_kyr) {
        FillGElementAttributes(lhc, static_cast<Tgis_ForestModel *>(m_forestModel)->ActualLHC());
    }
    // Code 0 means none and gives an empty text, not "0".
    m_lhcString = m_lhcKod ? QString::number(m_lhcKod) : QString();
    SaveDTDElementSTART(lhc);
    if (m_kyr && declares(lhc, QStringLiteral("LHC_OBRAZ")))
        LHC_OBRAZ();
    // Plan data leads the walk through the compartments when present; the map leads it only in a
    // run without plan data.
    if (declares(element(QStringLiteral("LHC")), QStringLiteral("ODD"))) {
        if (m_qob)
            SaveODD();
        else
            SaveGraphicsODD();
    }
    // Value lines from here on carry no prefix, whatever the compartments left in it.
    m_prl.clear();
    // These two blocks depend on the stage alone here, not on a declaration in LHC as the ones
    // below do.
    if (m_lcr && m_lcrEtapa > 3) {
        SaveKOM();
        SaveVOD();
    }
    // The blocks let the message loop run: the element is looked up anew.
    if (declares(element(QStringLiteral("LHC")), QStringLiteral("LCR")))
        SaveLCR();
    if (declares(element(QStringLiteral("LHC")), QStringLiteral("KBO")))
        SaveKBO();
    if (declares(element(QStringLiteral("LHC")), QStringLiteral("KLO")))
        SaveKLO();
    if (declares(element(QStringLiteral("LHC")), QStringLiteral("KPO")))
        SaveKPO();
    if (declares(element(QStringLiteral("LHC")), QStringLiteral("KTO")))
        SaveKTO();
    // The code lists are written only in a run with plan data.
    if (m_qob)
        SaveCodeLists();
    // The preparation lasts through all blocks and the code lists and is let go just before the
    // end tag.
    m_preparation.reset();
    SaveDTDElementEND(element(QStringLiteral("LHC")));
}

// ---------------------------------------------------------------- the KLO insertion

void TExportLHCtoXML::InsertKLOLines()
{
    QFile source(DiskPath(m_sourceFileName));
    if (!source.open(QIODevice::ReadOnly)) {
        port::showError(QStringLiteral("Zdroj ") + m_sourceFileName + QStringLiteral(" nelze otevřít: ") +
                        source.errorString());
        // Start has already run, so leaving is not enough: the flag makes Finish discard the
        // output and skip the DTD copy.
        m_discard = true;
        return;
    }
    // The lines handed out below are views into this array, so it must stay alive and unchanged
    // until the copy ends.
    const QByteArray bytes = source.readAll();
    // The source must be a whole document: a truncated or foreign file is
    // refused before anything is written.
    const QString problem = xml::CheckKloSource(bytes);
    if (!problem.isEmpty()) {
        port::showError(QStringLiteral("Zdroj ") + m_sourceFileName + QStringLiteral(" není úplný dokument XML: ") +
                        problem);
        m_discard = true;
        return;
    }
    const qint64 size = bytes.size();
    // The bar counts bytes in an int: a source above 2147483647 bytes is still copied whole, but
    // the bar stops at that value.
    StartProgress(QStringLiteral("KLO do XML"), 0, int(std::min<qint64>(size, std::numeric_limits<int>::max())));
    SetProgressText(QStringLiteral("hledání KLO"));
    qint64 reported = 0;
    bool inserted = false;
    xml::ForEachLine(bytes, [&](QByteArrayView line, qint64 endPosition) {
        // The flag limits the insertion to the first match, so the new elements stand before all
        // KLO lines of the source. A source without such a line is copied as it is.
        if (!inserted && xml::LineStartsElement(line, "KLO")) {
            inserted = true;
            // The copied start tags went out as raw bytes and did not move the level, so it is set
            // by hand: KLO lies two levels down, inside the root and LHC.
            SetLevel(2);
            SetProgressText(QStringLiteral("Ukládání KLO"));
            SaveKLO();
            SetProgressText(QStringLiteral("Kartografie..."));
        }
        // The line goes out untouched, with its own line end and encoding; it follows the
        // insertion, so the old first KLO comes after the new ones.
        WriteRawBytes(line);
        if (endPosition > reported) {
            reported = endPosition;
            SetProgress(int(std::min<qint64>(reported, std::numeric_limits<int>::max())));
        }
        // Tested after each line, so an error raised while the KLO elements were written stops the
        // copy on that same line. Giving false ends ForEachLine, and the message is shown once.
        if (Error() > 0) {
            // A half-copied document is no document: the target stays as
            // it was.
            port::showError(QStringLiteral("Osudná chyba! Element DTD nebo co!"));
            m_discard = true;
            return false;
        }
        return true;
    });
    // Reached after a stopped copy too, so the progress is closed either way.
    EndProgress();
}

} // namespace pluvo
