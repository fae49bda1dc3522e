/*
 * Opens a forest plan from a folder, puts its chain of current rows on one stand and writes the
 * flat view and the default catalogue as tab-separated lines. VypisPlochehoPohledu turns errors
 * into a reason text and hands the work to viewOfFolder, which finds the source, loads the code
 * lists, places the chain and then reads the view. That order matters: the view holds no plan data
 * and shows whatever rows are current in the unit at the moment of reading.
 */
#include "forest/views/VypisPohledu.h"

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/PlanLists.h"
#include "forest/unit/CelekZeSlozky.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/e_KolonkaDotazu.h"
#include "forest/views/e_LHCPrezCele.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/text/TextHelpers.h"

#include <QDir>
#include <QRegularExpression>

namespace pluvo {

namespace {

// The first element of a set current; none for an empty set.
void firstCurrent(TLesniMnozina *set)
{
    // A null set is accepted as well, so callers can pass a set getter's result straight in.
    if (set && set->GetCount() > 0)
        set->SetAktualniPrvek(set->Get(0));
}

} // namespace

// Works down level by level. The compartment used is the unit's current one, read back after
// OddeleniDleCisla has been asked for the number.
bool NastavRetezecNaPorost(TLesniCelek &unit, const QString &oznaceni, QString &chyba)
{
    // The sub-compartment is exactly one non-blank character. "1A1" splits into 1, A and 1, "12 B
    // 3a" into 12, B and 3a. The digits give way where they must, so "1234" reads as 12, 3 and 4.
    static const QRegularExpression parts(QStringLiteral("^\\s*(\\d+)\\s*(\\S)\\s*(\\S+)\\s*$"));
    const QRegularExpressionMatch m = parts.match(oznaceni);
    if (!m.hasMatch()) {
        chyba = QStringLiteral("Označení porostu \"") + oznaceni +
                QStringLiteral("\" není číslo oddělení, dílec a porost (například 1A1).");
        return false;
    }
    const QString compartment = m.captured(1), sub = m.captured(2), stand = m.captured(3);
    if (!unit.OddeleniDleCisla(compartment) || !unit.LHC()->OddeleniKdyzJe()) {
        chyba = QStringLiteral("Oddělení ") + compartment + QStringLiteral(" v datech LHP není.");
        return false;
    }
    TOddeleni *odd = unit.LHC()->OddeleniKdyzJe();
    TElement *dil = odd->DilecMN()->PrvekPodleHodnotyProperty(QStringLiteral("DIL"), sub);
    // A missing sub-compartment leaves por null too, so both cases end in the one message below.
    auto *por = dil ? dynamic_cast<TPorost *>(
                          dynamic_cast<TDilec *>(dil)->PorostMN()->PrvekPodleHodnotyProperty(QStringLiteral("POR"), stand))
                    : nullptr;
    if (!por) {
        chyba = QStringLiteral("Porost ") + oznaceni.trimmed() + QStringLiteral(" v oddělení ") + compartment +
                QStringLiteral(" není.");
        return false;
    }
    // The two sets get their current rows only now that both lookups have succeeded, so a
    // designation that is not found does not move them here.
    odd->DilecMN()->SetAktualniPrvek(dil);
    dynamic_cast<TDilec *>(dil)->PorostMN()->SetAktualniPrvek(por);
    // A stand without groups or a group without storeys is still a success: the null is carried
    // down through the tests and the lower levels are left alone.
    TPorostniSkupinaMN *groups = por->ExistujiciPorostniSkupinaMN();
    firstCurrent(groups);
    auto *group = groups ? dynamic_cast<TPorostniSkupina *>(groups->AktualniPrvek()) : nullptr;
    TEtazMN *storeys = group ? group->ExistujiciEtazMN() : nullptr;
    firstCurrent(storeys);
    auto *storey = storeys ? dynamic_cast<TEtaz *>(storeys->AktualniPrvek()) : nullptr;
    if (storey) {
        firstCurrent(storey->ExistujiciDrevinaMN());
        firstCurrent(storey->ExistujiciZalesneniMN());
    }
    return true;
}

namespace {

// A column's value as a person reads it: a real number to 15 significant
// digits, so that a sum like 0.47 + 0.47 shows as 0.94 and not with the
// last bit of its binary fraction.
QString textOfColumn(const TLHCPrezCele &view, const PropInfo &p)
{
    const QString text = GetPropertyText(&view, p);
    if (p.kind != tkFloat)
        return text;
    bool ok = false;
    const double value = TextToFloat(text, &ok);
    // Printing 15 digits and parsing them back gives the double nearest to the short decimal,
    // which FloatToText then shows. Text that does not parse is returned unchanged.
    return ok ? FloatToText(QString::number(value, 'g', 15).toDouble()) : text;
}

} // namespace

QStringList VypisSloupcu(const TLHCPrezCele &view)
{
    QStringList lines;
    // Columns without a getter have no value to list, and the test of the declaring class leaves
    // out the properties inherited from the base classes.
    for (const PropInfo *p : view.classInfo().properties())
        if (p->hasGetter() && p->declaringClass == &TLHCPrezCele::staticClass())
            lines << p->name + QLatin1Char('\t') + NazevTypeKind(p->kind) + QLatin1Char('\t') + textOfColumn(view, *p);
    return lines;
}

QStringList VypisKatalogu()
{
    // A local set filled afresh, so the listing shows the default catalogue and not one loaded
    // from a file. A name the view does not publish would show the kind Unknown.
    TKolonkaDotazuMN set;
    set.NovyDotaz();
    QStringList lines;
    for (TElement *e : set.Children())
        if (auto *row = dynamic_cast<TKolonkaDotazu *>(e))
            lines << row->FObjekt + QLatin1Char('\t') + row->FKolonka + QLatin1Char('\t') + row->TypeKind_nazev() +
                         QLatin1Char('\t') + QString::number(row->FDelkaFtString) + QLatin1Char('\t') +
                         row->Exportovat();
    return lines;
}

namespace {

// The unit lives for this call alone, and radky receives plain text, so nothing in it refers back
// to the plan. A false return leaves radky untouched.
bool viewOfFolder(const QString &slozka, const QString &oznaceni, QStringList &radky, QString &chyba,
                  const QString &programovyAdresar)
{
    TLesniCelek unit;
    if (!programovyAdresar.isEmpty())
        unit.SetProgramovyAdresar(programovyAdresar);
    if (!NajdiZdrojVeSlozce(unit, slozka, chyba))
        return false;
    // The plan-level lists: the owners and managers the columns name.
    TCiselPluvo *plan = unit.CiselPluvo();
    plan->nactiSeZZuku(unit.PHSNazev(), false);
    // This second source of lists applies to plans of type qob98, and then only if the unit has
    // such a table.
    if (unit.GetTypDatLHP() == qob98)
        if (TOvr98 *ovr = unit.LOvr98())
            NactiCiselPluvo_DB98(*plan, *ovr);
    if (!NastavRetezecNaPorost(unit, oznaceni, chyba))
        return false;
    TLHCPrezCele view;
    // The view's constructor binds the unit open in the program. Without this line the listing
    // would show that plan, or nothing, in place of the folder's.
    view.LHCpc = unit.LHC();
    radky = VypisSloupcu(view);
    radky << QString();
    radky << VypisKatalogu();
    return true;
}

} // namespace

// Use radky only after a true return, because an exception can end the listing part of the way.
bool VypisPlochehoPohledu(const QString &slozka, const QString &oznaceni, QStringList &radky, QString &chyba,
                          const QString &programovyAdresar)
{
    // A table that cannot be read ends the listing with its reason.
    try {
        return viewOfFolder(slozka, oznaceni, radky, chyba, programovyAdresar);
    } catch (const EPluvoError &e) {
        chyba = e.message();
    } catch (const std::exception &e) {
        // what() gives plain bytes, so they are decoded with the local 8-bit encoding.
        chyba = QString::fromLocal8Bit(e.what());
    }
    return false;
}

} // namespace pluvo
