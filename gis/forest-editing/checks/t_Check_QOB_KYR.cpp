/*
 * Compares forest plan data read from a directory with the map's forest model and builds a tree of
 * findings. DoIt loads the plan, picks the map unit with the plan's code and steps through the
 * plan's compartments; compareOddeleni, comparePorost and compareItem go down the levels side by
 * side and move the model's active level along. The lookups depend on these active levels, so a
 * level is set again before the next search beneath it. Matched map groups are remembered, and the
 * rest of the DET layer is listed at the end as not in the plan.
 */
#include "gis/forest-editing/checks/t_Check_QOB_KYR.h"

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/condition/e_Selectors.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/core/world/e_World.h"
#include "platform/script/line/t_CommandLine.h"
#include "platform/script/tools/t_NumberTools.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCHeck_QOB_KYR, TTool, "t_Check_QOB_KYR")

void TCHeck_QOB_KYR::declareProperties(PropertyTable<TCHeck_QOB_KYR> &t)
{
    t.add("UserE", &Self::UserE, &Self::SetUserE);
    t.add("ActualUserError", &Self::ActualUserError, &Self::SetActualUserError);
    t.add("DETLayer", &Self::DETLayer, &Self::SetDETLayer);
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel);
    t.add("Protocol", &Self::Protocol, &Self::SetProtocol);
    t.add("UseMaxValue", &Self::UseMaxValue, &Self::SetUseMaxValue);
    t.add("MaxValue", &Self::MaxValue, &Self::SetMaxValue);
    t.add("_Vymera", &Self::_Vymera, &Self::Set_Vymera);
    t.add("_Plocha", &Self::_Plocha, &Self::Set_Plocha);
    t.add("_Tolerance", &Self::_Tolerance, &Self::Set_Tolerance);
    t.add("_KVAL_P", &Self::_KVAL_P, &Self::Set_KVAL_P);
    t.add("ActualQOBisPorostniSkupina", &Self::ActualQOBisPorostniSkupina, &Self::SetActualQOBisPorostniSkupina);
    t.add("ActualKYRElement", &Self::ActualKYRElement, &Self::SetActualKYRElement);
    t.add("ActualQOBElement", &Self::ActualQOBElement, &Self::SetActualQOBElement);
    t.add("UserScript", &Self::UserScript, &Self::SetUserScript);
    t.add("QOBDirectory", &Self::QOBDirectory, &Self::SetQOBDirectory);
    t.add("KyrNoEtaz", &Self::KyrNoEtaz, &Self::SetKyrNoEtaz);
    t.add("KYRForcePorost", &Self::KYRForcePorost, &Self::SetKYRForcePorost);
    t.add("Consistency", &Self::Consistency, &Self::SetConsistency);
    t.writeOnly("NextUserError", &Self::SetNextUserError);
}

TCHeck_QOB_KYR::TCHeck_QOB_KYR() = default;

// The plan unit is added to the world's object model, not to this tool, so it has to be deleted
// here.
TCHeck_QOB_KYR::~TCHeck_QOB_KYR()
{
    DestroyLesniCelek();
}

namespace {

template <typename Group> Group *qobKyrGroup(TEntity &owner, const char *name)
{
    auto *group = new Group;
    group->SetName(QString::fromUtf8(name));
    owner.AddElement(group);
    return group;
}

QString qobKyrNoBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    return text;
}

} // namespace

TLesniCelek *TCHeck_QOB_KYR::LesniCelek() const
{
    return m_lesniCelek.get();
}

int TCHeck_QOB_KYR::ConsistencyOf(int missing, int total)
{
    if (total <= 0)
        return -1;
    // Three of 8 missing is 37.5, which rounds to 38 and gives 62. Halves go to the even number in
    // the default rounding mode, so 1 of 8 (12.5) gives 88. One of 1000 rounds to 0 and still
    // gives 100.
    return 100 - int(std::nearbyint(double(missing) / double(total) * 100.0));
}

QString TCHeck_QOB_KYR::AreaText(double hectares)
{
    // Rounded to two places for the text alone; the comparisons use the unrounded areas, so two
    // values that differ can show the same text.
    return QLocale().toString(RoundToPowerOfTen(-2, hectares), 'g', QLocale::FloatingPointShortest);
}

bool TCHeck_QOB_KYR::CreateLesniCelek()
{
    DestroyLesniCelek();
    auto *unit = new TLesniCelek;
    m_lesniCelek = unit;
    TEntity *objectModel = World() ? World()->ObjectModel() : nullptr;
    if (objectModel)
        objectModel->AddElement(unit);
    unit->NajdiTypDatLHP(false, m_qobDirectory, false, true, true, true);
    if (unit->GetTypDatLHP() == NeniLHP) {
        port::showMessage(QStringLiteral("V adresáři \"") + m_qobDirectory + QStringLiteral("\" nejsou data LHP"));
        DestroyLesniCelek();
        return false;
    }
    // The first compartment is loaded here, so that DoIt can read the current one before it
    // advances.
    unit->nactiPrvniOddeleni();
    return true;
}

void TCHeck_QOB_KYR::DestroyLesniCelek()
{
    if (TLesniCelek *unit = m_lesniCelek.get()) {
        // The member is cleared before the delete, so code reached from the destructor gets null
        // from LesniCelek and not a unit half torn down. A second call does nothing.
        m_lesniCelek = nullptr;
        delete unit;
    }
}

void TCHeck_QOB_KYR::ErrElement(const QString &text)
{
    if (TEntity *group = m_missingOnMap.get()) {
        auto *finding = new TOwnerElement;
        finding->SetName(text);
        group->AddElement(finding);
    }
}

// A script run from compareItem has this tool as its Input and adds a finding by writing
// NextUserError. Each write makes one under the USER group; without that group the text is
// dropped.
void TCHeck_QOB_KYR::SetNextUserError(const QString &text)
{
    TEntity *user = m_userE.get();
    if (!user)
        return;
    auto *finding = new TRectEntity;
    finding->SetName(text);
    if (auto *group = ElementAs<TRectEntity>(m_actualKyr.get()))
        finding->UpdateRect(group);
    if (auto *rect = ElementAs<TRectEntity>(user))
        rect->AddAndUpdateRect(finding);
    else
        user->AddElement(finding);
    m_actualUserError = finding;
}

bool TCHeck_QOB_KYR::excludedByNumber(const TElement &element) const
{
    if (!m_useMaxValue)
        return false;
    // Reads the number at the start of the name: " 12a/3" gives 12, and a name without digits
    // gives 0. With MaxValue 900 the name "900" is excluded and "899b" is not.
    const QString name = element.GetName();
    int i = 0;
    while (i < name.size() && name[i] == QLatin1Char(' '))
        ++i;
    qint64 number = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would be wrong,
    // hence the limit to ASCII. The cap at the largest int keeps a long run of digits from
    // overflowing the 64-bit number.
    for (; i < name.size() && name[i].isDigit() && name[i].unicode() < 128; ++i)
        number = std::min<qint64>(number * 10 + (name[i].unicode() - '0'), std::numeric_limits<int>::max());
    return number >= m_maxValue;
}

void TCHeck_QOB_KYR::mismatch(Tgis_PorostniSkupina &group, const QString &place, TRectEntity *&entry,
                              const QString &line)
{
    TRectEntity *mismatches = m_mismatches.get();
    if (!mismatches)
        return;
    // The entry is made with the first difference and handed back through the reference, so a
    // group that differs in PLOCHA and KVAL_P gets one entry with two lines, and one without
    // differences gets none.
    if (!entry) {
        entry = new TRectEntity;
        entry->SetName(QStringLiteral(" Props ") + place);
        entry->UpdateRect(&group);
        mismatches->AddAndUpdateRect(entry);
    }
    auto *item = new TOwnerElement;
    item->SetName(line);
    entry->AddElement(item);
}

void TCHeck_QOB_KYR::compareItem(TElement &item, const QString &prefix, const QString &place, QString designation,
                                 TEntity *groupsUnderDilec)
{
    Tgis_ForestModel *model = m_model.get();
    m_actualQob = &item;
    ++m_total;
    // "12a/1" and "12a/2" both become "12a" and meet the same map group: each counts in m_total,
    // while m_matched holds the group once.
    if (m_kyrNoEtaz)
        designation = designation.section(QLatin1Char('/'), 0, 0);
    // A map group of this name found under the DILEC is assigned to the active stand, so that the
    // lookup below can find it there. This changes the map model itself.
    if (m_kyrForcePorost && groupsUnderDilec)
        if (auto *group = ElementAs<Tgis_PorostniSkupina>(groupsUnderDilec->FindElementName(designation)))
            group->Set_Porost(model->ActualPorost());
    Tgis_PorostniSkupina *group = model->GetSkupinaName(designation);
    const QString where = place + QLatin1Char(' ') + designation;
    if (!group) {
        ++m_missing;
        ErrElement(prefix + where);
        return;
    }
    m_matched.insert(ElementHandles::refOf(group));
    m_actualKyr = group;
    auto *plan = dynamic_cast<TLesniPlosnyPrvek *>(&item);
    TRectEntity *entry = nullptr;
    if (plan && m_plocha) {
        const double map = group->Plocha();
        // The 1e-9 absorbs floating-point noise: with a tolerance of 0.01, 0.3 minus 0.29 comes
        // out slightly above 0.01 in double arithmetic and must not count as a mismatch.
        if (std::abs(map - plan->FPlocha0) > m_tolerance + 1e-9)
            mismatch(*group, where, entry,
                     QStringLiteral("  PLOCHA K:") + AreaText(map) + QStringLiteral(" Q:") + AreaText(plan->FPlocha0));
    }
    if (plan && m_vymera) {
        const double map = group->Vymera();
        if (std::abs(map - plan->FVymera) > m_tolerance + 1e-9)
            mismatch(*group, where, entry,
                     QStringLiteral("  VYMERA K:") + AreaText(map) + QStringLiteral(" Q:") + AreaText(plan->FVymera));
    }
    if (plan && m_kvalP && int(group->KVAL_P()) != plan->FKVAL_P)
        mismatch(*group, where, entry,
                 QStringLiteral("  KVAL_P K:") + QString::number(group->KVAL_P()) + QStringLiteral(" Q:") +
                     QString::number(plan->FKVAL_P));
    if (m_scriptReady) {
        if (TCommandLine *interpreter = m_interpreter.get()) {
            interpreter->SetInput(this);
            interpreter->DoIt();
        }
    }
}

void TCHeck_QOB_KYR::comparePorost(TOddeleni &oddeleni, TDilec &dilec, TPorost &porost, TEntity *groupsUnderDilec)
{
    Tgis_ForestModel *model = m_model.get();
    const QString place = QString::number(oddeleni.ODD()) + QLatin1Char(' ') + dilec.DIL() + QLatin1Char(' ') +
                          porost.POR();
    // KYRForcePorost has the stand made in the map model, so a missing stand is a finding only
    // without that option.
    if (m_kyrForcePorost) {
        model->CreatePorostName(porost.POR());
    } else if (!model->GetPorostName(porost.POR())) {
        ErrElement(QStringLiteral("Celý POR ") + place);
        ++m_total;
        ++m_missing;
        return;
    }
    Tgis_Porost *mapStand = model->ActualPorost();
    // Lookups and the user script can change the active stand, and the next group would then be
    // searched in the wrong one.
    auto restoreStand = [&] {
        if (model->ActualPorost() != mapStand)
            model->SetActualPorost(mapStand);
    };
    m_actualIsGroup = true;
    // The children are copied first, since a script run from compareItem could change the list
    // during the loop.
    if (TPorostniSkupinaMN *groups = porost.ExistujiciPorostniSkupinaMN())
        for (TElement *e : std::vector<TElement *>(groups->Children()))
            if (auto *group = dynamic_cast<TPorostniSkupina *>(e)) {
                restoreStand();
                compareItem(*group, QStringLiteral("PSK "), place, qobKyrNoBlanks(group->PSK()), groupsUnderDilec);
            }
    m_actualIsGroup = false;
    auto others = [&](TEntity *set, const QString &prefix, auto number) {
        if (!set)
            return;
        for (TElement *e : std::vector<TElement *>(set->Children())) {
            const int n = number(e);
            // The number callbacks give -1 for a child of another class, which is skipped here.
            // With UseMaxValue on and MaxValue 900, item 901 is skipped and 900 is still compared.
            if (n < 0 || (m_useMaxValue && n > m_maxValue))
                continue;
            restoreStand();
            compareItem(*e, prefix, place, QString::number(n), groupsUnderDilec);
        }
    };
    others(porost.ExistujiciBezlesiMN(), QStringLiteral("BZL "), [](TElement *e) {
        auto *b = dynamic_cast<TBezlesi *>(e);
        return b ? b->BZL() : -1;
    });
    others(porost.ExistujiciOstatniMN(), QStringLiteral("OP  "), [](TElement *e) {
        auto *o = dynamic_cast<TOstatni *>(e);
        return o ? o->OST() : -1;
    });
    others(porost.ExistujiciJinyPozemekMN(), QStringLiteral("JP  "), [](TElement *e) {
        auto *j = dynamic_cast<TJinyPozemek *>(e);
        return j ? j->JP() : -1;
    });
}

void TCHeck_QOB_KYR::compareOddeleni(TOddeleni &oddeleni)
{
    Tgis_ForestModel *model = m_model.get();
    model->SetActualLS(nullptr);
    model->SetActualLHC(model->ActualLHC());
    // A compartment the map lacks weighs as much as a single group: one in m_total and one in
    // m_missing, with nothing beneath it compared.
    if (!model->GetOddeleniCislo(oddeleni.ODD())) {
        ErrElement(QStringLiteral("Celé ODD ") + QString::number(oddeleni.ODD()));
        ++m_total;
        ++m_missing;
        return;
    }
    Tgis_Oddeleni *mapOddeleni = model->ActualOddeleni();
    TDilecMN *dilce = oddeleni.ExistujiciDilecMN();
    if (!dilce)
        return;
    for (TElement *d : std::vector<TElement *>(dilce->Children())) {
        auto *dilec = dynamic_cast<TDilec *>(d);
        if (!dilec)
            continue;
        // comparePorost moves the active levels, so the compartment is set again before each DILEC
        // is looked up in it.
        model->SetActualOddeleni(mapOddeleni);
        if (!model->GetDilecName(dilec->DIL())) {
            ErrElement(QStringLiteral("Celý DIL ") + QString::number(oddeleni.ODD()) + QLatin1Char(' ') +
                       dilec->DIL());
            ++m_total;
            ++m_missing;
            continue;
        }
        Tgis_Dilec *mapDilec = model->ActualDilec();
        // Collected once per DILEC, and only for KYRForcePorost: the groups may sit under another
        // stand, so compareItem searches them by name in this collection. Without the option the
        // pointer stays null and that search is skipped.
        std::unique_ptr<TQuickEntity> groupsUnderDilec;
        if (m_kyrForcePorost) {
            groupsUnderDilec = std::make_unique<TQuickEntity>();
            TAllSelector select;
            select.SetInput(mapDilec);
            select.SetOutput(groupsUnderDilec.get());
            select.SetCondition(QStringLiteral("CLASS(Tgis_PorostniSkupina)"));
            select.DoIt();
        }
        if (TPorostMN *porosty = dilec->ExistujiciPorostMN())
            for (TElement *p : std::vector<TElement *>(porosty->Children()))
                if (auto *porost = dynamic_cast<TPorost *>(p)) {
                    model->SetActualDilec(mapDilec);
                    comparePorost(oddeleni, *dilec, *porost, groupsUnderDilec.get());
                }
    }
}

void TCHeck_QOB_KYR::writeProtocol()
{
    auto line = [this](const QString &text) { PostTextMsg(tm_AddToProtocol, text, nullptr); };
    auto entries = [&](TEntity *group, bool withLines) {
        if (!group)
            return;
        line(group->GetName());
        line(QStringLiteral(" "));
        const std::vector<qint32> refs = ChildRefs(*group);
        WalkByRefs<TElement>(this, refs, 10, [] { return true; }, [&](TElement &entry, int) {
            line(entry.GetName());
            if (auto *lines = ElementAs<TEntity>(&entry); withLines && lines)
                for (TElement *l : lines->Children())
                    line(l->GetName());
        });
    };
    const QString stars = QStringLiteral("****************");
    line(stars);
    line(QStringLiteral("Kontrola QOB KYR"));
    line(stars);
    // Names alone are written for the missing items; the mismatches also get their lines. The USER
    // group is not part of the protocol.
    entries(m_missingOnMap.get(), false);
    entries(m_mismatches.get(), true);
    line(QStringLiteral(" "));
    entries(m_missingInPlan.get(), false);
    line(stars);
}

void TCHeck_QOB_KYR::DoIt()
{
    if (!m_model) {
        port::showMessage(QStringLiteral("Není nastaven model LHC"));
        return;
    }
    if (!m_detLayer || m_detLayer->NoElements()) {
        port::showMessage(QStringLiteral("Není nastavena vrstva Ploch DET nebo je prázdná"));
        return;
    }
    // The tree is not built until plan data have been found, so a failed start leaves the earlier
    // Output in place.
    if (!CreateLesniCelek())
        return;
    m_total = m_missing = 0;
    m_matched.clear();
    m_scriptReady = false;
    if (!m_userScript.isEmpty()) {
        const QString file = ExpandProgramPath(m_userScript);
        // A script file that does not exist is passed over without a message: m_scriptReady stays
        // false and no USER group is made.
        if (QFileInfo::exists(file)) {
            TCommandLine *interpreter = m_interpreter.getOrCreate(*this, QStringLiteral("CommandLine"));
            interpreter->SetFileName(file);
            interpreter->SetInput(this);
            m_scriptReady = true;
        }
    }
    const int compartments = m_lesniCelek->PocetOddeleni();
    StartProgress(QStringLiteral("Kontrola Grafiky a QOBu"), 0, compartments - 1);
    auto *tree = qobKyrGroup<TOwnerEntity>(*this, "Kontrola KYR QOB");
    SetOutput(tree);
    m_missingOnMap = qobKyrGroup<TOwnerEntity>(*tree, "Chybí v Grafice");
    m_missingInPlan = qobKyrGroup<TRectEntity>(*tree, "Chybí v QOBu");
    m_mismatches = qobKyrGroup<TRectEntity>(*tree, "Nesoulad vlastností");
    m_userE = m_scriptReady ? qobKyrGroup<TRectEntity>(*tree, "USER") : nullptr;
    // At a limit of 0 excludedByNumber would exclude every name, since the number it reads is at
    // least 0. A zero limit therefore turns the filter off, and the property stays off after the
    // run.
    if (m_maxValue == 0)
        m_useMaxValue = false;

    // The map's management unit of the plan's code. A map without it gets
    // the one finding and no comparison: every other unit would differ.
    Tgis_ForestModel *model = m_model.get();
    const int code = m_lesniCelek->LHC()->FLHC_KOD;
    model->SetLHC_Cislo(code);
    bool unitFound = model->ActualLHC() != nullptr;
    if (!unitFound) {
        int mapNumber = -1;
        for (TElement *e : model->Children())
            if (auto *lhc = ElementAs<Tgis_LHC>(e)) {
                model->SetActualLHC(lhc);
                mapNumber = lhc->Cislo();
                break;
            }
        ErrElement(QStringLiteral("! číslo LHC QOB ") + QString::number(code) + QStringLiteral(" KYR ") +
                   QString::number(mapNumber));
    }
    if (unitFound) {
        Tgis_LHC *mapUnit = model->ActualLHC();
        for (int r = 0; r < compartments; ++r) {
            TLesniCelek *unit = m_lesniCelek.get();
            TOddeleni *oddeleni = unit ? unit->AktualniOddeleni() : nullptr;
            SetProgress(r);
            SetProgressText(QStringLiteral("ODD: ") + QString::number(oddeleni ? oddeleni->ODD() : 0));
            MessageTurn(nullptr, 0);
            // A handler may have freed what the run works on meanwhile.
            unit = m_lesniCelek.get();
            model = m_model.get();
            if (!unit || !model || !m_missingOnMap || !m_missingInPlan || !m_mismatches)
                break;
            if (model->ActualLHC() != mapUnit)
                model->SetActualLHC(mapUnit);
            if (TOddeleni *current = unit->AktualniOddeleni())
                compareOddeleni(*current);
            // The next compartment is loaded after the comparison, which keeps the current one in
            // step with r; after the last there is nothing to load.
            if (r < compartments - 1)
                unit->nactiOddeleni();
        }
    }
    // If the unit was not found, m_total is still 0 and the result is -1.
    m_consistency = ConsistencyOf(m_missing, m_total);

    // Map stand groups the plan does not name.
    if (TRectEntity *missingInPlan = m_missingInPlan.get(); unitFound && missingInPlan && m_detLayer)
        for (TElement *e : std::vector<TElement *>(m_detLayer->Children())) {
            auto *element = ElementAs<TGeometryElement>(e);
            if (!element || !element->Geometry() || m_matched.contains(ElementHandles::refOf(element)) ||
                excludedByNumber(*element))
                continue;
            auto *entry = new TRectEntity;
            QString text = element->GetPropertyStringByName(QStringLiteral("Oddeleni")) + QLatin1Char(' ') +
                           element->GetPropertyStringByName(QStringLiteral("DILEC")) + QLatin1Char(' ') +
                           element->GetPropertyStringByName(QStringLiteral("Porost")) + QLatin1Char(' ') +
                           element->GetName();
            entry->SetName(text);
            entry->AddAndUpdateRect(element);
            // Added without updating the group's extent each time; ResetAndUpdate brings it up to
            // date once after the loop.
            missingInPlan->AddElement(entry);
        }
    if (TRectEntity *missingInPlan = m_missingInPlan.get())
        missingInPlan->ResetAndUpdate();
    if (m_protocol)
        writeProtocol();
    m_matched.clear();
    // The findings made here hold texts and map elements but no plan items, so the plan can be
    // freed while the tree stays as the Output.
    DestroyLesniCelek();
}

} // namespace pluvo
