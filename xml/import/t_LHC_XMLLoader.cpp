#include "xml/import/t_LHC_XMLLoader.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/unit/e_LesniCelek.h"
#include "xml/import/AttributeTargets.h"
#include "xml/import/BarvySkupin.h"
#include "xml/import/GuardedFileMap.h"
#include "xml/import/ImportTarget.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/e_ParcelModel.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace pluvo {

using xmlimport::NameValues;

// ---------------------------------------------------------------- reading

class TLHC_XMLLoader::Sink : public xmlimport::ImportTokenizer::Sink {
public:
    explicit Sink(TLHC_XMLLoader &loader) : m_loader(loader) {}
    void element(const QString &name, const NameValues &attributes) override
    {
        m_loader.ProcessElement(name, attributes);
    }
    void attributeError(const QString &text) override { port::showError(text); }
    void progress(qint64 position, qint64 size) override
    {
        m_loader.m_lastProgressText =
            QString::number(position) + QStringLiteral(" bytů z celkových ") + QString::number(size);
        m_loader.SetProgress(int(std::min<qint64>(position, std::numeric_limits<int>::max())));
        m_loader.SetProgressText(m_loader.m_lastProgressText);
        m_loader.releaseReadPages(position);
    }

private:
    TLHC_XMLLoader &m_loader;
};

PLUVO_DEFINE_CLASS(TLHC_XMLLoader, TPluvoLoader, "t_LHC_XMLLoader")

void TLHC_XMLLoader::declareProperties(PropertyTable<TLHC_XMLLoader> &t)
{
    t.readOnly("XMLSize", &Self::XMLSize);
    t.add("LesniCelek", &Self::LesniCelek, &Self::SetLesniCelek).stored(false);
    t.writeOnly("PripravLesniCelekZAdresare", &Self::SetPripravLesniCelekZAdresare);
    t.writeOnly("PripravLesniCelek", &Self::SetPripravLesniCelek);
    t.writeOnly("UkonciLesniCelek", &Self::SetUkonciLesniCelek);
    t.add("LHCModel", &Self::LHCModel, &Self::SetLHCModel).stored(false);
    t.add("ParcelModel", &Self::ParcelModel, &Self::SetParcelModel).stored(false);
    t.add("Layers", &Self::Layers, &Self::SetLayers).stored(false);
    t.add("ARE_Druhy_L", &Self::ARE_Druhy_L, &Self::SetARE_Druhy_L);
    t.add("LIN_Druhy_L", &Self::LIN_Druhy_L, &Self::SetLIN_Druhy_L);
    t.add("PNT_Druhy_L", &Self::PNT_Druhy_L, &Self::SetPNT_Druhy_L);
    t.add("TXT_Druhy_L", &Self::TXT_Druhy_L, &Self::SetTXT_Druhy_L);
    t.add("NewFormat", &Self::NewFormat, &Self::SetNewFormat);
    t.add("Format2013", &Self::Format2013, &Self::SetFormat2013);
    t.add("IgnoreL_", &Self::IgnoreL_, &Self::SetIgnoreL_);
    t.add("PAR", &Self::PAR, &Self::SetPAR);
    t.add("G_DIL", &Self::G_DIL, &Self::SetG_DIL);
    t.add("Test", &Self::Test, &Self::SetTest);
    t.add("TestElement", &Self::TestElement, &Self::SetTestElement);
    t.add("TestLayer", &Self::TestLayer, &Self::SetTestLayer).stored(false);
    t.add("TestType", &Self::TestType, &Self::SetTestType);
    t.add("utf8", &Self::utf8, &Self::Setutf8);
    t.add("Skip", &Self::Skip, &Self::SetSkip);
    t.add("AreaEntity", &Self::AreaEntity, &Self::SetAreaEntity).stored(false);
    t.add("TempDirectory", &Self::TempDirectory, &Self::SetTempDirectory);
    t.add("PerPartes", &Self::PerPartes, &Self::SetPerPartes);
    t.add("Lcr", &Self::Lcr, &Self::SetLcr);
}

TLHC_XMLLoader::TLHC_XMLLoader() = default;

TLHC_XMLLoader::~TLHC_XMLLoader() = default;

QString TLHC_XMLLoader::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"FileName", "LesniCelek", "LHCModel", "Layers"});
}

TLesniCelek *TLHC_XMLLoader::LesniCelek() const
{
    return m_lesniCelek;
}

void TLHC_XMLLoader::SetLesniCelek(TLesniCelek *unit)
{
    m_lesniCelek = unit;
}

void TLHC_XMLLoader::SetPripravLesniCelekZAdresare(const QString &folder)
{
    m_target.reset();
    m_ownUnit.replace(*this, nullptr);
    m_lesniCelek = nullptr;
    m_declined = false;
    QString chosen = folder;
    if (chosen.isEmpty() && !port::host().chooseFolder(QStringLiteral("Adresář dat, do kterých budeš načítat"), chosen)) {
        m_declined = true;
        return;
    }
    auto *unit = new TLesniCelek;
    m_ownUnit.replace(*this, unit);
    m_target = PlanImportTarget::prepare(*unit, chosen);
    if (!m_target) {
        m_declined = unit->GetTypDatLHP() != NeniLHP;
        m_ownUnit.replace(*this, nullptr);
        return;
    }
    m_lesniCelek = unit;
}

void TLHC_XMLLoader::SetPripravLesniCelek(bool on)
{
    if (on)
        SetPripravLesniCelekZAdresare(QString());
}

void TLHC_XMLLoader::finishTarget()
{
    TLesniCelek *unit = m_lesniCelek;
    if (m_target && unit) {
        if (!m_completed)
            m_target->markFailed(m_failureText.isEmpty() ? QStringLiteral("soubor nebyl načten celý.") : m_failureText);
        m_target->finish(*unit, m_oddRead ? unit->AktualniOddeleni() : nullptr);
        for (const QString &line : m_target->warnings())
            protocol(line);
    }
    m_target.reset();
}

void TLHC_XMLLoader::SetUkonciLesniCelek(bool on)
{
    if (!on)
        return;
    finishTarget();
    m_lesniCelek = nullptr;
    m_ownUnit.replace(*this, nullptr);
}

void TLHC_XMLLoader::protocolAt(const QString &text)
{
    protocol(text + QStringLiteral(" (soubor ") + FileName() + QStringLiteral(", řádek ") +
             QString::number(m_tokenizer ? m_tokenizer->line() : 0) + QLatin1Char(')'));
}

void TLHC_XMLLoader::refuse(const QString &what) const
{
    throw xmlimport::XmlImportError(QStringLiteral("Soubor ") + FileName() + QStringLiteral(", řádek ") +
                                    QString::number(m_tokenizer ? m_tokenizer->line() : 0) + QStringLiteral(": ") +
                                    what);
}

void TLHC_XMLLoader::failRun(const QString &message)
{
    m_failureText = message;
    if (m_target)
        m_target->markFailed(message);
    port::showError(message);
}

void TLHC_XMLLoader::DoIt()
{
    SetError(0);
    m_completed = false;
    m_failureText.clear();
    const QString fileName = FileName();
    if (fileName.isEmpty() || fileName == QLatin1String("0") || m_declined)
        return;
    QFile file(fileName);
    if (!QFileInfo(fileName).isFile()) {
        port::showError(QStringLiteral("Soubor ") + fileName + QStringLiteral(" neexistuje"));
        SetError(1);
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        failRun(QStringLiteral("Soubor ") + fileName + QStringLiteral(" nelze otevřít: ") + file.errorString());
        SetError(1);
        return;
    }
    // The file is mapped rather than read: the pages the reading passed are
    // given back as it goes on (Sink::progress), so that a plan file of
    // hundreds of megabytes never lies in memory whole. A file that cannot
    // be mapped (empty, or no regular file) is read. The mapping is guarded:
    // a file another program cuts or rewrites while it is read fails the
    // run instead of ending the program.
    QByteArray data;
    xmlimport::GuardedFileMap mapping;
    m_mapped = nullptr;
    if (mapping.map(file)) {
        m_mapped = &mapping;
        data = QByteArray::fromRawData(reinterpret_cast<const char *>(mapping.data()), qsizetype(mapping.size()));
    } else {
        data = file.readAll();
    }
    m_xmlSize = data.size();
    // A unit a script gave is written into its own store the way a
    // prepared one is: through a working copy swapped in at the end of
    // this run, when the whole file was read.
    m_finishAtEnd = false;
    if (TLesniCelek *given = m_lesniCelek; given && !m_target && !m_ownUnit &&
                                           !given->FAdresarObecnychDatLHP.isEmpty()) {
        // A copy: the detection sets the unit's folder anew.
        const QString folder = given->FAdresarObecnychDatLHP;
        m_target = PlanImportTarget::prepare(*given, folder);
        if (!m_target && given->GetTypDatLHP() != NeniLHP) {
            SetError(1);
            return;
        }
        m_finishAtEnd = bool(m_target);
    }
    m_singleByteStore = m_target && !m_target->lite();
    m_skipSet.clear();
    for (const QString &name : m_skip.split(QLatin1Char(','), Qt::SkipEmptyParts))
        m_skipSet.insert(name.trimmed().toUpper());
    m_dilecByPorost = false;
    m_oddRead = false;
    m_lhcRead = false;
    m_rootName.clear();
    m_oddLines.clear();
    m_geometryStatus = gsNil;
    m_areaStatus = asNil;
    m_etazeSkupin.clear();
    m_targets.clear();
    StartGauge();
    Sink sink(*this);
    xmlimport::ImportTokenizer tokenizer(data, fileName, sink);
    m_tokenizer = &tokenizer;
    const auto changedUnderneath = [&mapping] { return mapping.cut() || mapping.changed(); };
    try {
        LoadAll();
        if (changedUnderneath())
            throw xmlimport::XmlImportError(QString());
        // A document without a unit and a compartment would leave an empty
        // store where the plan was.
        if (m_lesniCelek && !m_test && !m_lhcRead && !m_oddRead)
            refuse(QStringLiteral("soubor neobsahuje celek (LHC) ani oddělení (ODD), data nenačítám."));
        // Nor may a unit's header alone take the place of the compartments
        // the store holds.
        if (m_lesniCelek && !m_test && !m_oddRead && m_target && m_target->compartmentsBefore() > 0)
            refuse(QStringLiteral("zdroj obsahuje %1 oddělení, soubor žádné (ODD); data nenačítám, aby zdroj "
                                  "nezůstal prázdný.")
                       .arg(m_target->compartmentsBefore()));
        m_completed = true;
    } catch (const xmlimport::XmlImportError &e) {
        // What the reading met past a cut (zeros) says nothing of the file.
        if (changedUnderneath())
            failRun(QStringLiteral("Soubor ") + fileName +
                    QStringLiteral(" se během čtení změnil nebo zkrátil (nebo jej nelze přečíst z disku), "
                                   "data nenačítám."));
        else if (m_target && m_target->writerFailed() && e.message() == m_target->failure())
            m_failureText = e.message(); // the finish names it
        else
            failRun(e.message());
        SetError(2);
    }
    // Also a file without a declaration tells how it was read.
    m_utf8 = tokenizer.utf8();
    m_tokenizer = nullptr;
    m_mapped = nullptr;
    if (m_completed)
        UpdateLayers();
    if (m_finishAtEnd)
        finishTarget();
    m_finishAtEnd = false;
    EndGauge();
}

void TLHC_XMLLoader::releaseReadPages(qint64 position)
{
    // Pages of a read-only file mapping that are given back are read from
    // the file again when touched; the views the reading still holds into
    // the file (the open elements' names) stay valid. The pages just
    // behind the position are kept: the element being read lies there.
    constexpr qint64 kStep = qint64(16) << 20;
    constexpr qint64 kKeep = qint64(4) << 20;
    if (!m_mapped || position - kKeep - m_mapped->released() < kStep)
        return;
    m_mapped->release(position - kKeep);
}

void TLHC_XMLLoader::LoadAll()
{
    m_tokenizer->run();
}

void TLHC_XMLLoader::ProcessElement(const QString &name, const NameValues &a)
{
    // The tokenizer names the XML declaration "?xml" in any letter case.
    if (name == QLatin1String("?xml"))
        return Load_XML(a);
    // The document element says what the file is; another document would
    // be read as an empty plan.
    if (m_rootName.isEmpty() && !m_test) {
        m_rootName = name;
        if (name != QLatin1String("DATAISLH") && name != QLatin1String("LCR"))
            refuse(QStringLiteral("kořenový element <") + name +
                   QStringLiteral("> není DATAISLH ani LCR, soubor není výměnným souborem plánu; data nenačítám."));
        if (name == QLatin1String("LCR"))
            m_geometryStatus = gsNil;
        return;
    }
    if (m_test) {
        if (name == m_testElement)
            Load_Test(a);
        else if (name == QLatin1String("P"))
            Load_P();
        else if (name == QLatin1String("L"))
            Load_L();
        else if (name == QLatin1String("B"))
            Load_B(a);
        return;
    }
    if (!m_skipSet.isEmpty() && m_skipSet.contains(name.toUpper())) {
        m_geometryStatus = gsNil;
        return;
    }
    // The most frequent first: the vertices and rings of the pictures.
    if (name == QLatin1String("B"))
        return Load_B(a);
    if (name == QLatin1String("L"))
        return Load_L();
    if (name == QLatin1String("P"))
        return Load_P();
    if (name.startsWith(QLatin1String("B_KN_"), Qt::CaseInsensitive))
        return Load_PAR_B(a);
    using Handler = void (TLHC_XMLLoader::*)(const NameValues &);
    static const QHash<QString, Handler> handlers = {
        {QStringLiteral("CES"), &Self::Load_CES},     {QStringLiteral("L_KN_KAT"), &Self::Load_L_KN_KAT},
        {QStringLiteral("LHC"), &Self::Load_LHC},     {QStringLiteral("ODD"), &Self::Load_ODD},
        {QStringLiteral("DIL"), &Self::Load_DIL},     {QStringLiteral("POR"), &Self::Load_POR},
        {QStringLiteral("KAT"), &Self::Load_KAT},     {QStringLiteral("PSK"), &Self::Load_PSK},
        {QStringLiteral("ETZ"), &Self::Load_ETZ},     {QStringLiteral("ZAL"), &Self::Load_ZAL},
        {QStringLiteral("DRV"), &Self::Load_DRV},     {QStringLiteral("POS"), &Self::Load_POS},
        {QStringLiteral("BZL"), &Self::Load_BZL},
        {QStringLiteral("JP"), &Self::Load_JP},       {QStringLiteral("OST"), &Self::Load_OST},
        {QStringLiteral("KLO"), &Self::Load_KLO},     {QStringLiteral("KBO"), &Self::Load_KBO},
        {QStringLiteral("KPO"), &Self::Load_KPO},     {QStringLiteral("KTO"), &Self::Load_KTO},
    };
    if (const auto it = handlers.constFind(name); it != handlers.constEnd())
        return (this->*it.value())(a);
    if (name == QLatin1String("OP"))
        return Load_OP(a);
    if (name == QLatin1String("LCR"))
        m_geometryStatus = gsNil;
    if (name == QLatin1String("P_KN_LHP"))
        return Load_PAR(1, a);
    if (name == QLatin1String("P_KN_0"))
        return Load_PAR(0, a);
    if (name == QLatin1String("P_KN_MIMOLHP"))
        return Load_PAR(-1, a);
    // Any other element (the root, the unit's, compartments' and
    // sub-compartments' pictures, MP, ML, MB, blocks not imported) leaves
    // the geometry status as it is.
}

void TLHC_XMLLoader::Load_XML(const NameValues &a)
{
    // The tokenizer decides the encoding from the declaration itself.
    m_utf8 = m_tokenizer ? m_tokenizer->utf8()
                         : a.value(QStringLiteral("encoding")).trimmed().toUpper() == QLatin1String("UTF-8");
}

void TLHC_XMLLoader::Load_Test(const NameValues &)
{
    m_geometryStatus = gsArea;
    if (!m_testLayer)
        return;
    auto *area = new TTopolAreaElement;
    area->SetDruh(1);
    area->SetBarva(9);
    area->SetZnacka(1);
    m_testLayer->AddElement(area);
    m_area = area;
    m_areaGeometry = nullptr;
    m_hole = nullptr;
}

// ---------------------------------------------------------------- description data

// A level of the plan the document's elements build: the element, the
// attribute naming it, the message when it cannot be filled, and the set of
// the current element above it that takes it.
struct XmlPlanLevel {
    const char *element;
    const char *nameAttribute;
    const char *message;
    TLesniMnozina *(*set)(TLHC &lhc);
    // A level of the plan, which its designation names (not a row such as
    // a category or a damage row).
    bool designated;
};

namespace {

using PlanLevel = XmlPlanLevel;

const PlanLevel kOddeleni{"ODD", "ODD", "", [](TLHC &l) -> TLesniMnozina * { return l.OddeleniMN(); }, false};
const PlanLevel kDilec{"DIL", "DIL", "chyba při načítání dilce: ",
                       [](TLHC &l) -> TLesniMnozina * { return l.OddeleniVzdy()->DilecMN(); }, true};
const PlanLevel kPorost{"POR", "POR", "chyba při načítání porostu: ",
                        [](TLHC &l) -> TLesniMnozina * { return l.DilecVzdy()->PorostMN(); }, true};
const PlanLevel kSkupina{"PSK", "PSK", "chyba při načítání  por.skupiny: ",
                         [](TLHC &l) -> TLesniMnozina * { return l.PorostVzdy()->PorostniSkupinaMN(); }, true};
const PlanLevel kEtaz{"ETZ", "ETAZ", "chyba při načítání Etaze: ",
                      [](TLHC &l) -> TLesniMnozina * { return l.PorostniSkupinaVzdy()->EtazMN(); }, true};
const PlanLevel kDrevina{"DRV", "DR_ZKR", "chyba při načítání dreviny: ",
                         [](TLHC &l) -> TLesniMnozina * { return l.EtazVzdy()->DrevinaMN(); }, true};
const PlanLevel kPoskozeni{"POS", "POSKOZ_D", "chyba při načítání poškození: ",
                           [](TLHC &l) -> TLesniMnozina * { return l.DrevinaVzdy()->PoskozeniMN(); }, false};
const PlanLevel kZalesneni{"ZAL", "DR_ZAL", "chyba při načítání zalesnení: ",
                           [](TLHC &l) -> TLesniMnozina * { return l.EtazVzdy()->ZalesneniMN(); }, false};
const PlanLevel kKategorie{"KAT", "KATEGORIE", "chyba při načítání kategorie: ",
                           [](TLHC &l) -> TLesniMnozina * { return l.PorostVzdy()->Kategorie1Mn(); }, false};
const PlanLevel kBezlesi{"BZL", "BZL", "chyba při načítání bezlesí: ",
                         [](TLHC &l) -> TLesniMnozina * { return l.PorostVzdy()->BezlesiMN(); }, true};
const PlanLevel kJinyPozemek{"JP", "JP", "chyba při načítání jiného pozemku: ",
                             [](TLHC &l) -> TLesniMnozina * { return l.PorostVzdy()->JinyPozemekMN(); }, true};
const PlanLevel kOstatni{"OST", "OST", "chyba při načítání ostatního pozemku: ",
                         [](TLHC &l) -> TLesniMnozina * { return l.PorostVzdy()->OstatniMN(); }, true};

} // namespace

TElement *TLHC_XMLLoader::build(const PlanLevel &level, const NameValues &a, const QString &designation)
{
    TLesniCelek *unit = m_lesniCelek;
    if (!unit)
        return nullptr;
    // A level of the plan is found by its designation: without one the set
    // would invent a designation or keep a blank one, neither of which the
    // plan has.
    if (level.designated && designation.trimmed().isEmpty())
        refuse(QStringLiteral("element <") + QLatin1String(level.element) + QStringLiteral("> nemá označení (atribut ") +
               QLatin1String(level.nameAttribute) + QStringLiteral("), data nenačítám."));
    TLesniMnozina *set = level.set(*unit->LHC());
    set->SetNovyPrvek(designation);
    auto *e = dynamic_cast<TObecnyLesniPrvek *>(set->AktualniPrvek());
    if (!e) {
        // The set makes no second element of a designation it holds.
        repeatedDesignation(level, *set, designation);
        return nullptr;
    }
    const std::vector<ReadAttribute> values = readAttributes(e->classInfo(), a, level.element);
    try {
        setAttributes(*e, values);
    } catch (const std::exception &ex) {
        protocolAt(QString::fromUtf8(level.message) + e->GetPropertyStringByName(QStringLiteral("CeleOznaceni")) +
                   QStringLiteral(" (element ") + QLatin1String(level.element) + QStringLiteral(": ") +
                   QString::fromUtf8(ex.what()) + QLatin1Char(')'));
    }
    return e;
}

void TLHC_XMLLoader::repeatedDesignation(const PlanLevel &level, TLesniMnozina &set, const QString &designation)
{
    // Compartments are held one at a time: their numbers are checked as
    // they are read (Load_ODD).
    if (&level == &kOddeleni)
        return;
    // Found by the set's own rule (designations in their normal form).
    set.SetJmenoAktualnihoPrvku(designation);
    TElement *present = set.AktualniPrvek();
    if (!present)
        return;
    const QString where = present->GetPropertyStringByName(QStringLiteral("CeleOznaceni"));
    const QString element = QLatin1String(level.element);
    // A row (category, afforestation, damage) repeated is left out; a
    // repeated level of the plan would have to take the rows of both, and
    // no rule says which of their values hold.
    if (element == QLatin1String("KAT") || element == QLatin1String("ZAL") || element == QLatin1String("POS")) {
        protocolAt(QStringLiteral("element <") + element + QStringLiteral("> s označením \"") + designation +
                   QStringLiteral("\" je u ") + where + QStringLiteral(" podruhé, vynechán"));
        return;
    }
    refuse(QStringLiteral("element <") + element + QStringLiteral("> s označením \"") + designation +
           QStringLiteral("\" je v souboru podruhé (") + where +
           QStringLiteral("); dva prvky jednoho označení nelze uložit, data nenačítám."));
}

namespace {

// Digits (at most nine, so within 32 bits), a minus before them or not:
// the text WholeNumberOf reads as exactly that number.
bool plainWholeNumber(QByteArrayView raw, qint32 &out)
{
    const bool negative = !raw.isEmpty() && raw.front() == '-';
    const QByteArrayView digits = raw.sliced(negative ? 1 : 0);
    if (digits.isEmpty() || digits.size() > 9)
        return false;
    qint32 n = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    out = negative ? -n : n;
    return true;
}

// A whole number set into its property as SetPropertyText sets the text
// that spells it: a failed action of the property reaches the caller, any
// other failure is a message and the property keeps its value.
void setWholeNumber(TElement &e, const PropInfo &p, qint32 number, QByteArrayView spelled)
{
    PropValue v;
    v.ordinal = number;
    try {
        p.setter(&e, v);
    } catch (const EPropertyActionFailed &) {
        throw;
    } catch (...) {
        port::showMessage(QStringLiteral("Error filling property ") + p.name + QStringLiteral(" by string ") +
                          QString::fromLatin1(spelled));
    }
}

} // namespace

std::vector<TLHC_XMLLoader::ReadAttribute> TLHC_XMLLoader::readAttributes(const ClassInfo &info, const NameValues &a,
                                                                           const char *element)
{
    std::vector<ReadAttribute> values;
    values.reserve(size_t(a.count()));
    for (int i = 0; i < a.count(); ++i) {
        const xmlimport::AttributeTarget &target = m_targets.of(info, a, i);
        // A whole number spelled plainly goes to a whole-number property as
        // the number: no text is made for it, and the checks below find
        // nothing in digits.
        if (target.prop && target.prop->kind == tkInteger && target.prop->hasSetter() && !target.byElementLoader) {
            QByteArrayView raw;
            qint32 number = 0;
            if (a.plainValueAt(i, raw) && plainWholeNumber(raw, number)) {
                values.push_back({&target, QString(), true, number, raw});
                continue;
            }
        }
        const QString &name = target.name;
        QString value = a.valueAt(i);
        QStringList dropped;
        for (qsizetype k = 0; k < value.size();) {
            char32_t c = value[k].unicode();
            qsizetype width = 1;
            if (value[k].isHighSurrogate() && k + 1 < value.size() && value[k + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(value[k], value[k + 1]);
                width = 2;
            }
            const bool allowed = c >= 0x20 ? !(c >= 0xD800 && c <= 0xDFFF) && c != 0xFFFE && c != 0xFFFF
                                           : c == 0x09 || c == 0x0A || c == 0x0D;
            if (allowed) {
                k += width;
                continue;
            }
            dropped << QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
            value.remove(k, width);
        }
        if (!dropped.isEmpty())
            protocolAt(QStringLiteral("element <") + QLatin1String(element) + QStringLiteral(">, atribut ") + name +
                       QStringLiteral(": vynechány znaky, které XML nedovoluje (") + dropped.join(QStringLiteral(", ")) +
                       QLatin1Char(')'));
        if (m_singleByteStore && !bde::codepage::canEncode(value, bde::codepage::kWindows1250)) {
            QStringList missing;
            for (qsizetype k = 0; k < value.size(); ++k) {
                const qsizetype width = value[k].isHighSurrogate() && k + 1 < value.size() ? 2 : 1;
                const QString one = value.mid(k, width);
                if (!bde::codepage::canEncode(one, bde::codepage::kWindows1250) && !missing.contains(one))
                    missing << one;
                k += width - 1;
            }
            QStringList named;
            for (const QString &one : missing)
                named << QLatin1Char('"') + one + QStringLiteral("\" (U+") +
                             QStringLiteral("%1").arg(uint(one.toUcs4().value(0)), 4, 16, QLatin1Char('0')).toUpper() +
                             QLatin1Char(')');
            protocolAt(QStringLiteral("element <") + QLatin1String(element) + QStringLiteral(">, atribut ") + name +
                       QStringLiteral(": znak ") + named.join(QStringLiteral(", ")) +
                       QStringLiteral(" zdroj generace 98 (Windows-1250) neuloží"));
        }
        values.push_back({&target, std::move(value), false, 0, {}});
    }
    return values;
}

void TLHC_XMLLoader::setAttributes(TObecnyLesniPrvek &e, const std::vector<ReadAttribute> &values)
{
    for (const ReadAttribute &v : values) {
        const xmlimport::AttributeTarget &t = *v.target;
        if (v.whole) {
            setWholeNumber(e, *t.prop, v.number, v.spelled);
            continue;
        }
        if (t.prop && !t.byElementLoader && xmlimport::TakesTextSurely(*t.prop, v.value)) {
            SetPropertyText(&e, *t.prop, v.value);
        } else if (t.prop || t.byElementLoader) {
            // A value the property may refuse, and a name only the element
            // reads: the element's own loader takes it, with its message.
            TStringListElement one;
            one.AddNameString(t.name, v.value);
            e.NactiProperty(&one, mojeAnsi);
        }
    }
}

TElement *TLHC_XMLLoader::build(const PlanLevel &level, const NameValues &a)
{
    return build(level, a, a.value(QLatin1String(level.nameAttribute)));
}

void TLHC_XMLLoader::Load_LHC(const NameValues &a)
{
    m_geometryStatus = gsNil;
    m_lhcRead = true;
    if (TLesniCelek *unit = m_lesniCelek) {
        TLHC *lhc = unit->LHC();
        setAttributes(*lhc, readAttributes(lhc->classInfo(), a, "LHC"));
        lhc->SetRId(1);
        if (m_target)
            m_target->saveHeader(*unit);
    }
    if (Tgis_ForestModel *model = m_model) {
        Tgis_LHC *lhc = model->CreateLHCCislo(a.value(QStringLiteral("LHC_KOD")).toInt());
        model->CreateLSCislo(1);
        const QString od = a.value(QStringLiteral("LHP_OD"));
        lhc->SetROK(od.mid(od.lastIndexOf(QLatin1Char('.')) + 1).trimmed().toInt());
        lhc->SetLHC_TAX(a.value(QStringLiteral("LHP_TAX")));
        lhc->SetNazev(a.value(QStringLiteral("LHC_NAZ")));
    }
}

void TLHC_XMLLoader::Load_ODD(const NameValues &a)
{
    m_geometryStatus = gsNil;
    // A compartment without its number, or with one no store can keep,
    // would be stored as compartment 0; one met twice would be stored
    // twice.
    const QString number = a.value(QStringLiteral("ODD")).trimmed();
    if (number.isEmpty())
        refuse(QStringLiteral("element <ODD> nemá číslo oddělení (atribut ODD), data nenačítám."));
    bool numeric = false;
    const int odd = number.toInt(&numeric);
    if (!numeric || odd <= 0)
        refuse(QStringLiteral("číslo oddělení \"") + number +
               QStringLiteral("\" není celé číslo od 1 do 2147483647, data nenačítám."));
    const int line = m_tokenizer ? m_tokenizer->line() : 0;
    // The map model finds a compartment met again; a store would keep it
    // twice.
    if (const auto seen = m_oddLines.constFind(odd); m_lesniCelek && seen != m_oddLines.constEnd())
        refuse(QStringLiteral("oddělení ") + number + QStringLiteral(" je v souboru podruhé (poprvé na řádku ") +
               QString::number(seen.value()) + QStringLiteral("); oddělení se neslučují, data nenačítám."));
    m_oddLines.insert(odd, line);
    if (TLesniCelek *unit = m_lesniCelek) {
        // The compartment read before is complete: it goes to the store
        // before the new one takes its place in memory.
        if (m_target) {
            if (TOddeleni *held = unit->AktualniOddeleni(); held && !held->JeZastupny())
                m_target->saveCompartment(*held);
            // A compartment the writer thread could not write ends the
            // reading: the rest of the file would be read for nothing.
            if (m_target->writerFailed())
                throw xmlimport::XmlImportError(m_target->failure());
        }
        build(kOddeleni, a);
        m_oddRead = true;
    }
    if (Tgis_ForestModel *model = m_model)
        model->CreateOddeleniCislo(odd);
}

void TLHC_XMLLoader::Load_DIL(const NameValues &a)
{
    m_geometryStatus = gsNil;
    const QString dil = a.value(QStringLiteral("DIL"));
    build(kDilec, a);
    const QChar first = dil.isEmpty() ? QChar() : dil.front();
    const bool letter = (first >= QLatin1Char('A') && first <= QLatin1Char('Z')) ||
                        (first >= QLatin1Char('a') && first <= QLatin1Char('z'));
    if (!letter)
        m_dilecByPorost = true;
    else if (Tgis_ForestModel *model = m_model) {
        Tgis_Dilec *dilec = model->CreateDilecName(dil);
        if (m_gDil) {
            m_area = dilec;
            m_areaGeometry = nullptr;
            m_hole = nullptr;
        }
    }
}

void TLHC_XMLLoader::Load_POR(const NameValues &a)
{
    m_geometryStatus = gsNil;
    build(kPorost, a);
    if (Tgis_ForestModel *model = m_model) {
        QString name = a.value(QStringLiteral("POR"));
        if (name.isEmpty())
            name = QStringLiteral("a");
        if (m_dilecByPorost)
            model->CreateDilecName(name.toUpper());
        model->CreatePorostName(name);
    }
}

void TLHC_XMLLoader::LoadLast_PSK(const QString &name)
{
    Tgis_ForestModel *model = m_model;
    if (!model)
        return;
    Tgis_PorostniSkupina *group = model->CreateSkupinaName(name);
    m_geometryStatus = gsArea;
    m_areaStatus = asNil;
    m_areaGeometry = nullptr;
    m_hole = nullptr;
    m_area = nullptr;
    // A stand group met before any stand of the map has nowhere to go; its
    // picture is dropped.
    if (group && m_layers) {
        TEntity *det = layer(QStringLiteral("ARE_DET"), TAreaCollection::staticClass());
        if (!group->IsMyOwner(det))
            det->AddElement(group);
        m_area = group;
    }
}

void TLHC_XMLLoader::Load_PSK(const NameValues &a)
{
    build(kSkupina, a);
    LoadLast_PSK(a.value(QStringLiteral("PSK")));
}

void TLHC_XMLLoader::Load_ETZ(const NameValues &a)
{
    build(kEtaz, a);
    if (Tgis_ForestModel *model = m_model)
        if (Tgis_PorostniSkupina *group = model->ActualSkupina())
            m_etazeSkupin[group].push_back(
                {a.value(QStringLiteral("VEK")).toInt(), a.value(QStringLiteral("ZAKM")).trimmed().toInt()});
}

void TLHC_XMLLoader::Load_DRV(const NameValues &a)
{
    auto *row = dynamic_cast<TDrevina *>(build(kDrevina, a));
    if (!row)
        return;
    try {
        VypocetPoImportu_z_XML(*row);
    } catch (const std::exception &ex) {
        protocolAt(QStringLiteral("chyba při dopořítávání údajů dreviny: ") +
                   row->GetPropertyStringByName(QStringLiteral("CeleOznaceni")) + QStringLiteral(" (") +
                   QString::fromUtf8(ex.what()) + QLatin1Char(')'));
    }
}

void TLHC_XMLLoader::Load_POS(const NameValues &a)
{
    // A damage row is named by its kind as a number, as the stores name it
    // ("3", and "0" for a row without a kind, whose attribute is empty), so
    // that a kind met twice under one species is refused like any other
    // repeated designation.
    build(kPoskozeni, a, QString::number(forest::DigitsToInt(a.value(QStringLiteral("POSKOZ_D")))));
}

void TLHC_XMLLoader::Load_ZAL(const NameValues &a)
{
    auto *row = dynamic_cast<TZalesneni *>(build(kZalesneni, a));
    TEtaz *storey = row ? row->OwnerEtaz() : nullptr;
    if (!storey)
        return;
    try {
        if (row->FZAL_P < 0.0001) {
            const double total = storey->ZAL_P_QOB();
            row->FZAL_P = (std::round(total * row->FZAL_DR_P - 0.00001)) / 100.0;
        }
        if (storey->ZalesneniMN()->ProcentoZalesneni() == 100)
            storey->upravPlochuZalesneni();
    } catch (const std::exception &ex) {
        protocolAt(QStringLiteral("chyba při dopočítávání zalesnění: ") +
                   row->GetPropertyStringByName(QStringLiteral("CeleOznaceni")) + QStringLiteral(" (") +
                   QString::fromUtf8(ex.what()) + QLatin1Char(')'));
    }
}

void TLHC_XMLLoader::Load_KAT(const NameValues &a)
{
    build(kKategorie, a);
}

void TLHC_XMLLoader::Load_BZL(const NameValues &a)
{
    build(kBezlesi, a);
    LoadLast_PSK(a.value(QStringLiteral("BZL")));
}

void TLHC_XMLLoader::Load_JP(const NameValues &a)
{
    build(kJinyPozemek, a);
    LoadLast_PSK(a.value(QStringLiteral("JP")));
}

void TLHC_XMLLoader::Load_OST(const NameValues &a)
{
    const QString name = a.has(QStringLiteral("OST")) ? a.value(QStringLiteral("OST")) : a.value(QStringLiteral("OP"));
    build(kOstatni, a, name);
    LoadLast_PSK(name);
}

void TLHC_XMLLoader::Load_OP(NameValues a)
{
    a.rename(QStringLiteral("OP"), QStringLiteral("OST"));
    Load_OST(a);
}

// ---------------------------------------------------------------- map elements

namespace {

// The first outer ring becomes the element's geometry; each further one
// turns it into a multi-area of all of them.
void addAreaPart(TGeometryElement &element, TAreaElement *part)
{
    TGeometry *present = element.Geometry();
    if (!present) {
        element.SetGeometry(part);
        return;
    }
    auto *multi = dynamic_cast<TMultiAreaElement *>(present);
    if (!multi) {
        multi = new TMultiAreaElement;
        // Held by the multi-area, the present geometry outlives its place
        // in the element.
        multi->AddElement(present);
        element.SetGeometry(multi);
    }
    multi->AddElement(part);
}

// Boxes from the vertices up: ring lines, holes and parts before the
// geometry that holds them.
void updateGeometryTree(TGeometry *g)
{
    if (auto *multi = dynamic_cast<TMultiAreaElement *>(g))
        for (TElement *part : multi->Children())
            if (auto *pg = dynamic_cast<TGeometry *>(part))
                updateGeometryTree(pg);
    if (auto *area = dynamic_cast<TAreaElement *>(g)) {
        area->ForEachHole([](TAreaElement *hole) { updateGeometryTree(hole); });
        if (auto *lines = dynamic_cast<TPolyLineAreaElement *>(area))
            for (TElement *child : lines->Children())
                if (auto *line = dynamic_cast<TPolyLineElement *>(child))
                    line->Update();
    }
    g->Update();
}

} // namespace

TEntity *TLHC_XMLLoader::layer(const QString &name, const ClassInfo &collection)
{
    TEntity *layers = m_layers;
    if (TElement *found = layers->FindElementName(name))
        if (auto *entity = dynamic_cast<TEntity *>(found))
            return entity;
    auto *created = static_cast<TEntity *>(collection.create());
    created->SetName(name);
    layers->AddElement(created);
    return created;
}

QString TLHC_XMLLoader::layerName(const NameValues &a, int table, const QString &kindAttribute, const QString &fallback)
{
    QString name;
    if (!m_ignoreL && !m_format2013)
        name = a.value(QStringLiteral("L_"));
    if (!name.isEmpty()) {
        m_newFormat = true;
        return name;
    }
    if (TEntity *kinds = m_kinds[table])
        if (auto *entry = dynamic_cast<TStringElement *>(kinds->FindElementName(a.value(kindAttribute).trimmed())))
            if (!entry->GetAsString().isEmpty())
                return entry->GetAsString();
    return fallback;
}

void TLHC_XMLLoader::setNumbers(TElement *e, const NameValues &a, const char *druh, const char *barva,
                                const char *znacka)
{
    for (const auto &[attribute, property] :
         {std::pair{druh, "Druh"}, std::pair{barva, "Barva"}, std::pair{znacka, "Znacka"}}) {
        const QString value = a.value(QLatin1String(attribute)).trimmed();
        if (!value.isEmpty())
            e->SetPropertyStringByName(QLatin1String(property), value);
    }
}

void TLHC_XMLLoader::Load_KBO(const NameValues &a)
{
    m_geometryStatus = gsPoint;
    m_point = nullptr;
    if (!m_layers)
        return;
    auto *point = new TTopolPointElement;
    point->SetGeometry(new TPointElement);
    setNumbers(point, a, "BOD_DRUH", "BOD_BARVA", "BOD_ZNACKA");
    point->SetAngle(a.value(QStringLiteral("BOD_UHELZN")).toDouble());
    layer(layerName(a, 2, QStringLiteral("BOD_DRUH"), QStringLiteral("PNT_SLU")), TPointCollection::staticClass())
        ->AddElement(point);
    m_point = point;
}

void TLHC_XMLLoader::Load_KLO(const NameValues &a)
{
    m_geometryStatus = gsLine;
    m_line = nullptr;
    if (!m_layers)
        return;
    auto *line = new TTopolLineElement;
    setNumbers(line, a, "LIN_DRUH", "LIN_BARVA", "LIN_ZNACKA");
    layer(layerName(a, 1, QStringLiteral("LIN_DRUH"), QStringLiteral("LIN_SLU")), TPolyLineCollection::staticClass())
        ->AddElement(line);
    m_line = line;
}

void TLHC_XMLLoader::Load_KPO(const NameValues &a)
{
    m_geometryStatus = gsArea;
    m_areaStatus = asNil;
    m_area = nullptr;
    if (!m_layers)
        return;
    auto *area = new TTopolAreaElement;
    setNumbers(area, a, "PLO_DRUH", "PLO_BARVA", "PLO_ZNACKA");
    QString name = layerName(a, 0, QStringLiteral("PLO_DRUH"),
                             area->Druh() == 110 ? QStringLiteral("ARE_DET") : QStringLiteral("ARE_SRF"));
    // Stand groups alone make up "ARE_DET"; map areas meant for it only
    // lend their colours to the stand groups under them.
    if (name.compare(QLatin1String("ARE_DET"), Qt::CaseInsensitive) == 0)
        name = QStringLiteral("ARE_DETW");
    layer(name, TAreaCollection::staticClass())->AddElement(area);
    m_area = area;
    m_areaGeometry = nullptr;
    m_hole = nullptr;
}

void TLHC_XMLLoader::Load_KTO(const NameValues &a)
{
    m_geometryStatus = gsText;
    m_text = nullptr;
    if (!m_layers)
        return;
    auto *text = new TTopolTextElement;
    text->SetGeometry(new TTextElement);
    text->SetBarva(13);
    text->SetZnacka(0);
    text->SetTextAtrib(TTextAtrib((1u << OkT) | (1u << T30)));
    text->SetCodePage(cpWindows);
    text->SetTopolFont(8);
    text->SetHeight(5.0);
    text->SetWidthCoef(1.0);
    text->SetSlope(0);
    text->SetDistance(2.0);
    text->SetTextMode(2);
    if (const QString style = a.value(QStringLiteral("TXT_STYL")).trimmed(); !style.isEmpty())
        text->SetPropertyStringByName(QStringLiteral("Druh"), style);
    text->SetDirection(a.value(QStringLiteral("TXT_UHEL")).toDouble());
    text->SetText(a.value(QStringLiteral("TEXT")));
    layer(layerName(a, 3, QStringLiteral("TXT_STYL"), QStringLiteral("TXT_TXT")), TTextCollection::staticClass())
        ->AddElement(text);
    m_text = text;
}

void TLHC_XMLLoader::Load_CES(const NameValues &a)
{
    m_geometryStatus = gsLine;
    m_line = nullptr;
    if (!m_layers)
        return;
    auto *line = new TTopolLineElement;
    line->SetDruh(2100);
    line->SetBarva(13);
    line->SetZnacka(0);
    auto *properties = new TProperties;
    for (int i = 0; i < a.count(); ++i)
        properties->SetPropertyStringByName(a.nameAt(i), a.valueAt(i));
    line->SetProperties(properties);
    layer(QStringLiteral("LIN_CELDS"), TPolyLineCollection::staticClass())->AddElement(line);
    m_newFormat = true;
    m_line = line;
}

void TLHC_XMLLoader::Load_L_KN_KAT(const NameValues &)
{
    m_geometryStatus = gsLine;
    m_line = nullptr;
    if (!m_layers)
        return;
    auto *line = new TTopolLineElement;
    line->SetDruh(36);
    line->SetBarva(11);
    line->SetZnacka(15640);
    layer(QStringLiteral("LIN_KU"), TGeometryElementCollection::staticClass())->AddElement(line);
    m_newFormat = true;
    m_line = line;
}

namespace {

// An integer attribute; a decimal text counts by its rounded value, a
// missing or unreadable one as 0. The least integer is refused too, so that
// every value read can be negated.
int numberAttribute(const NameValues &a, const QString &name)
{
    const QString text = a.value(name).trimmed();
    bool ok = false;
    const int whole = text.toInt(&ok);
    if (ok && whole != std::numeric_limits<int>::min())
        return whole;
    const double value = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(value) && std::abs(value) < 2e9 ? int(std::lround(value)) : 0;
}

} // namespace

void TLHC_XMLLoader::Load_PAR(int kind, const NameValues &a)
{
    m_area = nullptr;
    Tgis_ParcelModel *model = m_parcelModel;
    if (!model || !m_layers) {
        // Not read: the part's rings and vertices are dropped.
        m_geometryStatus = gsNil;
        return;
    }
    m_geometryStatus = gsArea;
    m_areaStatus = asNil;
    m_areaGeometry = nullptr;
    m_hole = nullptr;
    Tgis_Katastr *area = model->CreateKatastrCislo(numberAttribute(a, QStringLiteral("KATUZE_KOD")));
    if (area->Nazev().isEmpty())
        area->SetNazev(a.value(QStringLiteral("NAZEV")));
    int parcis = numberAttribute(a, QStringLiteral("PARCIS"));
    // Building parcels are kept under the negated number.
    if (numberAttribute(a, QStringLiteral("DRUH")) == 1)
        parcis = -parcis;
    // The file names no former cadastral area: a parcel of that number is
    // the same parcel whatever area it came from.
    Tgis_Parcela *parcel = model->CreateParcelaCislo(parcis, numberAttribute(a, QStringLiteral("PARPOD")), -1);
    Tgis_ParcelaCast *part = parcel ? model->CreateParCast() : nullptr;
    if (!part)
        return;
    part->SetZmena(a.value(QStringLiteral("ZMENA")));
    part->SetSuperID(kind);
    part->SetZnacka(1);
    switch (kind) {
    case 1: part->SetBarva(9); break;
    case 0: part->SetBarva(10); break;
    default: part->SetBarva(parcis < 0 ? 4 : 11); break;
    }
    if (kind == 1) {
        bool ok = false;
        const double vymera =
            a.value(QStringLiteral("VYMERA")).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        parcel->SetVymera(ok && std::isfinite(vymera) ? vymera : 0);
        part->SetKultura(numberAttribute(a, QStringLiteral("DRUPOZ_KOD")));
        part->SetKulturaC(numberAttribute(a, QStringLiteral("DRUPOZ_LHP")));
        part->SetPoznamka(a.value(QStringLiteral("POZNAMKA")));
        part->SetPUPFL_Text(a.value(QStringLiteral("PUPFL_KN")).trimmed());
        part->SetPUPFLc_Text(a.value(QStringLiteral("PUPFL_LHP")).trimmed());
        part->SetLV(numberAttribute(a, QStringLiteral("LV")));
    }
    part->SetATR_PUV(numberAttribute(a, QStringLiteral("ATR_PUV")));
    TEntity *parts = layer(QStringLiteral("ARE_PAR"), TGeometryElementCollection::staticClass());
    if (!part->IsMyOwner(parts))
        parts->AddElement(part);
    m_area = part;
    m_newFormat = true;
    m_par = true;
}

void TLHC_XMLLoader::Load_PAR_B(const NameValues &)
{
    m_geometryStatus = gsPoint;
    m_point = nullptr;
    if (!m_layers)
        return;
    // The point refers to the current parcel part, which stays its
    // parcel's, and reads the part's values through that reference.
    auto *point = new TTopolExportPointElement;
    point->SetGeometry(new TPointElement);
    point->SetDruh(8210);
    point->SetBarva(11);
    point->SetZnacka(1022);
    Tgis_ParcelModel *model = m_parcelModel;
    if (Tgis_ParcelaCast *part = model ? model->ActualParCast() : nullptr) {
        point->SetName(QStringLiteral("P ") + QString::number(part->KU_KOD()) + QLatin1Char(' ') + part->GetName() +
                       QStringLiteral(" (") + QString::number(part->ATR_PUV()) + QLatin1Char(')'));
        point->SetExportProperties(part);
    } else
        point->SetName(QStringLiteral("P -"));
    layer(QStringLiteral("PNT_PAR"), TGeometryElementCollection::staticClass())->AddElement(point);
    m_point = point;
}

void TLHC_XMLLoader::Load_P()
{
    m_areaStatus = asNil;
}

void TLHC_XMLLoader::Load_L()
{
    m_ring = nullptr;
    if (m_geometryStatus == gsNil)
        return;
    if (m_geometryStatus == gsLine) {
        if (TGeometryElement *line = m_line) {
            auto *ring = new TPolyLineElement;
            line->SetGeometry(ring);
            m_ring = ring;
        }
        return;
    }
    if (m_geometryStatus != gsArea)
        return;
    TGeometryElement *area = m_area;
    if (!area)
        return;
    auto *ring = new TPolyLineElement;
    // A parcel part's rings carry its former attribute code to the
    // boundary lines derived from them.
    if (auto *part = dynamic_cast<Tgis_ParcelaCast *>(area))
        ring->SetGIndex(part->ATR_PUV());
    auto *polygon = new TPolyLineAreaElement;
    polygon->AddPolyLine(ring, true);
    if (m_areaStatus == asNil || !m_areaGeometry) {
        addAreaPart(*area, polygon);
        m_areaGeometry = polygon;
        m_hole = polygon;
        m_areaStatus = asMain;
    } else {
        m_areaStatus = asHole;
        m_areaGeometry->AddHole(polygon);
        m_hole = polygon;
    }
    m_ring = ring;
}

namespace {

// One number of a vertex as the file holds it: digits, a sign, a decimal
// point and an exponent, blanks around it. False for anything else, which
// the careful reading below then takes.
bool plainVertexNumber(QByteArrayView s, double &out)
{
    while (!s.isEmpty() && isspace(quint8(s.front())))
        s = s.sliced(1);
    while (!s.isEmpty() && isspace(quint8(s.back())))
        s.chop(1);
    if (s.isEmpty() || !std::all_of(s.begin(), s.end(), [](char c) {
            return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E';
        }))
        return false;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), out);
    return error == std::errc() && end == s.data() + s.size();
}

// "first$second" of two plain numbers, read from the file's bytes.
bool plainVertex(const NameValues &a, double &first, double &second)
{
    QByteArrayView s;
    if (!a.plainValue(QStringLiteral("S"), s))
        return false;
    const qsizetype dollar = s.indexOf('$');
    return dollar >= 0 && plainVertexNumber(s.first(dollar), first) && plainVertexNumber(s.sliced(dollar + 1), second);
}

} // namespace

void TLHC_XMLLoader::Load_B(const NameValues &a)
{
    if (m_geometryStatus == gsNil)
        return;
    double x = 0, y = 0;
    if (double first = 0, second = 0; plainVertex(a, first, second)) {
        // A negative first number is the internal x; else the national
        // absolute values, y first.
        if (first < 0 || (first == 0 && std::signbit(first))) {
            x = first;
            y = second;
        } else {
            x = -second;
            y = -first;
        }
        addVertex(x, y);
        return;
    }
    const QString s = a.value(QStringLiteral("S"));
    const qsizetype dollar = s.indexOf(QLatin1Char('$'));
    const QString first = s.left(dollar).trimmed();
    const QString second = dollar < 0 ? QString() : s.mid(dollar + 1).trimmed();
    bool okX = false, okY = false;
    if (first.startsWith(QLatin1Char('-'))) {
        x = first.toDouble(&okX);
        y = second.toDouble(&okY);
    } else {
        x = -second.toDouble(&okX);
        y = -first.toDouble(&okY);
    }
    if (!okX || !okY) {
        protocolAt(QStringLiteral("vrchol S=\"") + s + QStringLiteral("\" není dvojice čísel, vynechán"));
        return;
    }
    addVertex(x, y);
}

void TLHC_XMLLoader::addVertex(double x, double y)
{
    switch (m_geometryStatus) {
    case gsArea:
    case gsLine:
        if (TPolyLineElement *ring = m_ring)
            ring->AddXY(x, y);
        break;
    case gsPoint:
        if (TTopolPointElement *point = m_point)
            if (TGeometry *g = point->Geometry()) {
                g->SetMinX(x);
                g->SetMinY(y);
            }
        break;
    case gsText:
        if (TTopolTextElement *text = m_text) {
            TCoordinate *start = text->StartPoint();
            start->SetX(x);
            start->SetY(y);
            if (TGeometry *g = text->Geometry()) {
                g->SetMinX(x);
                g->SetMinY(y);
                g->SetMaxX(x);
                g->SetMaxY(y);
            }
        }
        break;
    case gsNil: break;
    }
}

// ---------------------------------------------------------------- after reading

void TLHC_XMLLoader::UpdateLayers()
{
    if (m_test) {
        if (auto *rect = dynamic_cast<TRectEntity *>(m_testLayer.get()))
            rect->ResetAndUpdate();
        return;
    }
    TEntity *layers = m_layers;
    if (!layers || layers->NoElements())
        return;
    for (TElement *child : layers->Children()) {
        auto *collection = dynamic_cast<TRectEntity *>(child);
        if (!collection || collection->NoElements())
            continue;
        for (TElement *e : collection->Children()) {
            auto *ge = dynamic_cast<TGeometryElement *>(e);
            TGeometry *g = ge ? ge->Geometry() : nullptr;
            if (!g)
                continue;
            updateGeometryTree(g);
            if (auto *line = dynamic_cast<TPolyLineElement *>(g))
                line->CalculateLabelProps();
        }
        collection->ResetAndUpdate();
    }
    if (Tgis_ForestModel *model = m_model)
        model->SetUpdateAll(true);
    // The parcels and areas that received parts get their boxes, which the
    // parcel model's selectors rely on.
    if (Tgis_ParcelModel *parcels = m_parcelModel; parcels && m_par)
        parcels->SetUpdateAll(true);
    UpdatePSKByWorkLevel();
    if (!m_newFormat)
        FindDetLines();
    if (m_par)
        FindParLines();
}

void TLHC_XMLLoader::UpdatePSKByWorkLevel()
{
    TEntity *layers = m_layers;
    Tgis_ForestModel *model = m_model;
    if (!layers || !model)
        return;
    auto *det = dynamic_cast<TEntity *>(layers->FindElementName(QStringLiteral("ARE_DET")));
    bool oneColour = true;
    if (auto *work = dynamic_cast<TEntity *>(layers->FindElementName(QStringLiteral("ARE_DETW")))) {
        int colour = -1;
        for (TElement *e : work->Children()) {
            auto *area = dynamic_cast<TTopolAreaElement *>(e);
            auto *geometry = area ? dynamic_cast<TAreaElement *>(area->Geometry()) : nullptr;
            if (!geometry)
                continue;
            if (colour >= 0 && area->Barva() != colour)
                oneColour = false;
            colour = area->Barva();
            // A point inside the area: the middle of its widest stretch at
            // half its height.
            TRectangle *box = geometry->GetRect();
            if (!box)
                continue;
            const double y = (box->MinY() + box->MaxY()) / 2;
            double x = 0;
            if (WidestInsideStretch(*geometry, y, x) <= 0 || !det)
                continue;
            for (TElement *g : det->Children())
                if (auto *group = dynamic_cast<Tgis_PorostniSkupina *>(g))
                    if (auto *ga = dynamic_cast<TAreaElement *>(group->Geometry()); ga && ga->XYIsInside(x, y)) {
                        group->SetBarva(area->Barva());
                        group->SetZnacka(area->Znacka());
                        break;
                    }
        }
        layers->FreeElement(work);
    } else
        oneColour = true;
    if (!oneColour || !det)
        return;
    for (TElement *g : det->Children()) {
        auto *group = dynamic_cast<Tgis_PorostniSkupina *>(g);
        if (!group)
            continue;
        const VzhledSkupiny v = VzhledPodleEtazi(m_etazeSkupin.value(group), m_format2013);
        group->SetBarva(v.barva);
        if (v.maZnacku)
            group->SetZnacka(v.znacka);
        group->SetVEK_ST(quint8(v.vekSt));
    }
}

std::vector<TTopolLineElement *> TLHC_XMLLoader::extractBoundaryLines(TEntity *source, TEntity *target, qint16 druh,
                                                                      qint16 barva, qint16 znacka)
{
    std::vector<TTopolLineElement *> made;
    TLineExtractor extractor;
    extractor.SetInput(source);
    extractor.SetNoDuplicates(true);
    extractor.SetCopyLines(true);
    extractor.DoIt();
    if (TEntity *found = extractor.Lines()) {
        const std::vector<TElement *> extracted = found->Children();
        for (TElement *e : extracted) {
            auto *polyline = dynamic_cast<TPolyLineElement *>(e);
            if (!polyline)
                continue;
            auto *line = new TTopolLineElement;
            line->SetDruh(druh);
            line->SetBarva(barva);
            line->SetZnacka(znacka);
            found->RemoveElement(polyline);
            line->SetGeometry(polyline);
            target->AddElement(line);
            made.push_back(line);
        }
    }
    if (auto *rect = dynamic_cast<TRectEntity *>(target))
        rect->ResetAndUpdate();
    return made;
}

void TLHC_XMLLoader::FindDetLines()
{
    if (!m_layers)
        return;
    TEntity *lines = layer(QStringLiteral("LIN_DET"), TPolyLineCollection::staticClass());
    TEntity *det = layer(QStringLiteral("ARE_DET"), TAreaCollection::staticClass());
    extractBoundaryLines(det, lines, 1, 0, 0);
}

void TLHC_XMLLoader::FindParLines()
{
    if (!m_layers)
        return;
    TEntity *lines = layer(QStringLiteral("LIN_PAR"), TGeometryElementCollection::staticClass());
    TEntity *parts = layer(QStringLiteral("ARE_PAR"), TGeometryElementCollection::staticClass());
    // Kind 0x2012, colour 0x9C00 as a signed 16-bit value, symbol 0x43C6.
    for (TTopolLineElement *line : extractBoundaryLines(parts, lines, 0x2012, qint16(-25600), 0x43C6))
        line->SetPresnost(quint8(line->GIndex() & 0xFF));
}

} // namespace pluvo
