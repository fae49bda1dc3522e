#include "app/sample/SamplePlan.h"

#include "app/sample/SampleProject.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/mensuration/ModelDreviny.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/paradox/Gen98Schema.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/views/e_PohybKurzoru.h"
#include "platform/core/modelfile/ModelFileWriter.h"

#include "platform/core/text/TextFile.h"

#include <QDir>

#include <cmath>
#include <exception>
#include <initializer_list>
#include <map>
#include <utility>

namespace vorem::sample {

using namespace pluvo;
using forest::drevina;

namespace {

using Values = std::initializer_list<std::pair<const char *, QVariant>>;

template <typename T> T *add(TLesniMnozina *set, const QString &designation, Values values)
{
    set->SetNovyPrvek(designation);
    auto *element = dynamic_cast<T *>(set->AktualniPrvek());
    for (const auto &[property, value] : values)
        gen98::setProp(*element, property, value);
    return element;
}

double round2(double value)
{
    return std::round(value * 100.0) / 100.0;
}

// A species and its share of the storey, in per cent.
struct Share {
    drevina species;
    int percent;
};

// The mixtures of the forest stands, chosen by the compartment: spruce with
// beech and fir in the higher north, pine with spruce and birch in the
// south-west, beech with oak and ash in the south-east.
std::vector<Share> mixtureOf(const SampleStandArea &cell)
{
    switch (cell.compartment % 4) {
    case 1:
        return {{drevina::sm, 70}, {drevina::bk, 20}, {drevina::jd, 10}};
    case 2:
        return {{drevina::bo, 60}, {drevina::sm, 30}, {drevina::br, 10}};
    case 3:
        return {{drevina::bk, 60}, {drevina::dbz, 30}, {drevina::js, 10}};
    default:
        return {{drevina::sm, 50}, {drevina::md, 30}, {drevina::bk, 20}};
    }
}

// The site of a compartment: forest-type set and forest type.
std::pair<QString, QString> siteOf(int compartment)
{
    static const char *const sets[] = {"5S", "4K", "3B", "5K"};
    const QString set = QString::fromLatin1(sets[compartment % 4]);
    return {set, set + QString::number(1 + compartment % 3)};
}

// The species rows of a storey by their shares; their stocks, stems and
// basal areas are those of the stand tables at the storey's stocking and
// area, as the plan computes them.
void addSpecies(TEtaz *storey, const std::vector<Share> &mixture, int age, bool damaged)
{
    const double area = storey->FETAZ_PS;
    for (const Share &share : mixture) {
        const QString code = forest::ModelSpeciesCode(share.species);
        const double height = std::min(34.0, 1.0 + age * 0.28);
        auto *species = add<TDrevina>(storey->DrevinaMN(), code,
                                      {{"DR_ZKR", code},
                                       {"ZAST", share.percent},
                                       {"VYSKA", int(std::lround(height))},
                                       {"TLOUSTKA", int(std::lround(std::min(48.0, age * 0.36)))},
                                       {"BON_A", 2 + age % 3},
                                       {"PLOCHA_DREVINY", round2(area * share.percent / 100.0)}});
        vypoctiZasoby(*species);
        // Bark stripping by deer on the spruce of a few stands.
        if (damaged && share.species == drevina::sm)
            add<TPoskozeni>(species->PoskozeniMN(), QStringLiteral("3"), {{"POSKOZ_D", 3}, {"POSKOZ_R", 2}});
    }
}

// The age from which a stand of the sample's rotation of 110 years is in
// its regeneration: its storey gets the regeneration period and the
// regeneration felling the plan proposes for it.
constexpr int kRegenerationAge = 90;

// A storey in its regeneration: the period of 30 years, and the felling of
// the share of the stock the regeneration table gives for its age, urgent
// and by strip felling. The urgency is kept as older plans keep it, with a
// leading blank; the felling share itself is left to the table (-1).
void proposeRegeneration(TEtaz *storey)
{
    gen98::setProp(*storey, "OBN_DOBA", 30);
    const int percent = storey->PROC_HS();
    if (percent <= 0)
        return;
    gen98::setProp(*storey, "TO_P", round2(storey->FETAZ_PS * percent / 100.0));
    gen98::setProp(*storey, "TO_NAL", " 1");
    gen98::setProp(*storey, "TO_ZPUSOB", "1");
    for (TDrevina *species : ChildrenOf<TDrevina>(storey->DrevinaMN()))
        gen98::setProp(*species, "DR_TO", species->SpocteneDR_TO());
}

void addStand(TDilec *subCompartment, const SampleStandArea &cell)
{
    const QString por = QString::number(cell.stand);
    auto *stand = add<TPorost>(subCompartment->PorostMN(), por,
                               {{"POR", por}, {"MAJ_KOD", "1"}, {"MAJ_DRUH", 1}, {"LES_OBL", "16"}, {"SDR_POR", "1"}});
    const auto [site, forestType] = siteOf(cell.compartment);
    // The areas are those the map draws, rounded as the plan rounds the
    // areas it keeps: what the plan says of a stand group is what its map
    // area measures.
    auto drawn = [&cell](int group) { return forest::RoundToPowerOf10(-2, cell.drawnArea(group)); };

    if (cell.cover == SampleStandArea::Cover::NonForest) {
        const double area = drawn(1);
        add<TBezlesi>(stand->BezlesiMN(), QStringLiteral("1"),
                      {{"BZL", 1},
                       {"Plocha", area},
                       {"BZL_P0", area},
                       {"BZL_V", area},
                       {"BZL_DRUH", "L"},
                       {"KU_KOD", 600001}});
        return;
    }

    // Old stands with a regenerated gap get a second stand group.
    const bool gap = cell.hasSecondGroup();
    const double groupArea = drawn(1);
    auto group = [&](const QString &psk, double pskArea) {
        return add<TPorostniSkupina>(stand->PorostniSkupinaMN(), psk,
                                     {{"PSK", psk},
                                      {"PSK_P", pskArea},
                                      {"PSK_P0", pskArea},
                                      {"PSK_V", pskArea},
                                      {"HOSP_TVAR", "V"},
                                      {"KU_KOD", 600001},
                                      {"SLT", site},
                                      {"LT", forestType}});
    };
    // A storey's area is its share of the group area, as the plan keeps it
    // when the group area is written.
    auto storey = [&](TPorostniSkupina *psk, const QString &etaz, int age, int share, double storeyArea) {
        const double pskArea = psk->Plocha();
        return add<TEtaz>(psk->EtazMN(), etaz,
                          {{"ETAZ", etaz},
                           {"HS", QStringLiteral("%15").arg(site.left(1))},
                           {"ETAZ_PS", share == 100 ? pskArea : double(RoundHalfEvenToInt(pskArea * share)) / 100.0},
                           {"ETAZ_PP", storeyArea},
                           {"PODIL_ET", share},
                           {"OBMYTI", 110},
                           {"VEK", age},
                           {"ZAKM", age == 0 ? 0 : 8 + int(cell.variation * 3)}});
    };

    TPorostniSkupina *first = group(QStringLiteral("1"), groupArea);
    switch (cell.cover) {
    case SampleStandArea::Cover::Clearing: {
        // A clearing: the storey without trees and the afforestation due.
        TEtaz *bare = storey(first, QStringLiteral("1"), 0, 100, groupArea);
        gen98::setProp(*bare, "ZAL_DRUH", "1");
        const QString sm = forest::ModelSpeciesCode(drevina::sm), bk = forest::ModelSpeciesCode(drevina::bk);
        add<TZalesneni>(bare->ZalesneniMN(), sm, {{"ZAL_P", groupArea}, {"ZAL_DR", sm}, {"ZAL_DR_P", 60}});
        add<TZalesneni>(bare->ZalesneniMN(), bk, {{"ZAL_P", groupArea}, {"ZAL_DR", bk}, {"ZAL_DR_P", 40}});
        break;
    }
    case SampleStandArea::Cover::Plantation: {
        const int age = 3 + int(cell.variation * 6);
        addSpecies(storey(first, QStringLiteral("1"), age, 100, groupArea), {{drevina::sm, 60}, {drevina::bk, 40}},
                   age, false);
        break;
    }
    case SampleStandArea::Cover::Forest:
    case SampleStandArea::Cover::NonForest: {
        const int age = 15 + cell.ageClass * 20 + int(cell.variation * 15);
        const bool underStorey = cell.ageClass >= 4 && cell.variation < 0.4;
        TEtaz *upper = storey(first, QStringLiteral("1"), age, underStorey ? 80 : 100, groupArea);
        addSpecies(upper, mixtureOf(cell), age, cell.variation < 0.3);
        if (age >= kRegenerationAge)
            proposeRegeneration(upper);
        if (underStorey)
            addSpecies(storey(first, QStringLiteral("2"), 12, 20, groupArea), {{drevina::bk, 80}, {drevina::jd, 20}},
                       12, false);
        if (gap) {
            const double gapArea = drawn(2);
            addSpecies(storey(group(QStringLiteral("2"), gapArea), QStringLiteral("1"), 8, 100, gapArea),
                       {{drevina::bk, 70}, {drevina::sm, 30}}, 8, false);
        }
        break;
    }
    }
}

const char *const kScript = R"(// Vzorový plán: otevře úložiště vzorového celku (vzor/LHP/DATA) jako lesní
// celek, projde jeho oddělení a o každém zapíše řádek do vzor/Vzor.txt.
FUNCTION radekOddeleni()
  odd:STRING = celek.Oddeleni.ODD
  dilcu:STRING = celek.Oddeleni.DilecMN.Count
  porosty:STRING = ''
  FOR d IN celek.Oddeleni.DilecMN
    FOR mnozina IN d
      FOR p IN mnozina
        porosty = {porosty + ' ' + p.CeleOznaceniKratce}
      END
    END
  END
  {'Oddělení ' + odd + ': dílců ' + dilcu + ', porosty' + porosty}
END
cesta:STRING = TGetAbsoluteFilePath('vzor/LHP/DATA', '')
celek:TEntity = TCreateLesniCelek(cesta, 'FALSE')
vypis:TStringListElement = CREATE(TStringListElement, vypis)
vypis.Simple = 'TRUE'
kod:STRING = celek.LHC.LHC_KOD
pocet:STRING = celek.PocetOddeleni
vypis.NextName = {'Celek ' + kod + ' ' + celek.LHC.LHC_NAZ + ' (' + celek.TypDatLHP_nazev + '), platnost ' + celek.LHC.LHP_OD + ' až ' + celek.LHC.LHP_DO + ', oddělení: ' + pocet}
vypis.NextName = radekOddeleni()
WHILE celek.KonecOddeleni = 'False'
  celek.nactiOddeleni = 'TRUE'
  vypis.NextName = radekOddeleni()
END
vypis.SaveToFile = 'vzor/Vzor.txt'
)";

} // namespace

QString SamplePlanFolder(const QString &sampleFolder)
{
    return QDir(sampleFolder).filePath(QStringLiteral("LHP/DATA"));
}

QString SampleCursorRulesFile(const QString &sampleFolder)
{
    return QDir(sampleFolder).filePath(QStringLiteral("PohybKurzoru.zuk"));
}

bool WriteSampleCursorRules(const QString &sampleFolder, QString *reason)
{
    try {
        QDir().mkpath(sampleFolder);
        const std::unique_ptr<pluvo::TPohybKurzoru> rules = pluvo::PravidlaZPrikladu();
        pluvo::SaveModelFile(rules.get(), SampleCursorRulesFile(sampleFolder));
        return true;
    } catch (const std::exception &e) {
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return false;
    }
}

QString SamplePlanScript(const QString &sampleFolder)
{
    return QDir(sampleFolder).filePath(QString::fromLatin1(kProjectName) + QStringLiteral(".qex"));
}

QString SamplePlanScriptText()
{
    return QString::fromUtf8(kScript);
}

std::unique_ptr<TLHC> BuildSamplePlanHeader()
{
    auto lhc = std::make_unique<TLHC>();
    lhc->SetRId(1);
    lhc->FLHC_KOD = kSampleLhcKod;
    lhc->FLHC_NAZ = QString::fromLatin1(kSampleLhcNazev);
    lhc->FLHP_OD = QStringLiteral("01.01.2026");
    lhc->FLHP_DO = QStringLiteral("31.12.2035");
    lhc->FLHC_PN_PRO = 1;
    return lhc;
}

std::vector<std::unique_ptr<TOddeleni>> BuildSamplePlan()
{
    std::map<int, std::unique_ptr<TOddeleni>> compartments;
    for (const SampleStandArea &cell : SampleStandAreas()) {
        auto &odd = compartments[cell.compartment];
        if (!odd) {
            odd = std::make_unique<TOddeleni>();
            gen98::setProp(*odd, "ODD", cell.compartment);
        }
        const QString dil(cell.subCompartment);
        odd->DilecMN()->SetNovyNeboAktualniPrvek(dil);
        auto *subCompartment = dynamic_cast<TDilec *>(odd->DilecMN()->AktualniPrvek());
        gen98::setProp(*subCompartment, "DIL", dil);
        addStand(subCompartment, cell);
    }
    std::vector<std::unique_ptr<TOddeleni>> out;
    for (auto &[number, odd] : compartments)
        out.push_back(std::move(odd));
    return out;
}

bool WriteSamplePlan(const QString &sampleFolder, const QString &programFolder, QString *reason)
{
    auto fail = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QString codeLists = QDir(programFolder).filePath(QStringLiteral("CISELNIK"));
    const QString data = SamplePlanFolder(sampleFolder);
    try {
        if (!QDir(codeLists).exists())
            gen98::createCodeLists(codeLists);
        QDir plan(QDir(sampleFolder).filePath(QStringLiteral("LHP")));
        if (plan.exists() && !plan.removeRecursively())
            return fail(QStringLiteral("Složku %1 nelze smazat").arg(plan.path()));
        TOvr98::createStore(data);
        TOvr98 store(programFolder);
        store.openSource(data);
        std::unique_ptr<TLHC> header = BuildSamplePlanHeader();
        UlozLHC_DB98(header.get(), &store);
        store.TB_LHC.first();
        for (const auto &odd : BuildSamplePlan())
            if (!UlozOddeleni_DB98(*odd, store, BezBarvy1))
                return fail(QStringLiteral("Oddělení %1 vzorového plánu nelze zapsat").arg(odd->ODD()));
    } catch (const std::exception &e) {
        return fail(QStringLiteral("Vzorový plán nelze zapsat: ") + QString::fromUtf8(e.what()));
    }
    return WriteTextLines(SamplePlanScript(sampleFolder), SamplePlanScriptText().split(QLatin1Char('\n')),
                          TextEncoding::Utf8, QStringLiteral("\n"), reason);
}

} // namespace vorem::sample
