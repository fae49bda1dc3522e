/*
 * Runs one named correction or filter over the held compartment or the whole unit. DoIt resolves
 * the unit and the operation, prepares the arguments once and passes each compartment to
 * spustNaOddeleni, which runs, logs and optionally saves it. Faults in the setup appear as a
 * message box, while the outcome for a compartment goes to the protocol.
 */
#include "forest/unit/t_OpravaOddeleni.h"

#include "forest/model/corrections/OperaceOddeleni.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TOpravaOddeleni, TTool, "t_OpravaOddeleni")

void TOpravaOddeleni::declareProperties(PropertyTable<TOpravaOddeleni> &t)
{
    t.add("LesniCelek", &Self::LesniCelek, &Self::SetLesniCelek).stored(false);
    t.add("Operace", &Self::Operace, &Self::SetOperace);
    t.add("Parametry", &Self::Parametry, &Self::SetParametry);
    t.add("Ulozit", &Self::Ulozit, &Self::SetUlozit);
    t.add("VsechnaOddeleni", &Self::VsechnaOddeleni, &Self::SetVsechnaOddeleni);
    t.readOnly("Uspech", &Self::Uspech);
}

TElement *TOpravaOddeleni::LesniCelek() const
{
    return m_celek.get();
}

void TOpravaOddeleni::SetLesniCelek(TElement *unit)
{
    // An element of another type becomes null here, which DoIt reports as a missing unit.
    m_celek = dynamic_cast<TLesniCelek *>(unit);
}

QString TOpravaOddeleni::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"LesniCelek", "Operace", "Parametry", "Ulozit", "VsechnaOddeleni"});
}

namespace {

void doProtokolu(const QString &line)
{
    PostTextMessageByRefs(tm_AddToProtocol, 0, 0, line);
}

QStringList argumentyZTextu(const QString &text)
{
    // Splitting an empty text would give one empty argument, so blank text returns none. Otherwise
    // empty places are kept: "10; ;x" gives "10", "" and "x", so later arguments hold their
    // positions.
    if (text.trimmed().isEmpty())
        return {};
    QStringList out = text.split(QLatin1Char(';'));
    for (QString &item : out)
        item = item.trimmed();
    return out;
}

} // namespace

bool TOpravaOddeleni::spustNaOddeleni(TLesniCelek &unit, TOddeleni &odd, const OperaceOddeleni &op,
                                      ArgumentyOperace &args)
{
    const VysledekOperace r = SpustOperaci(odd, op, args);
    // Posted before the result is checked, so a failed run still leaves its lines in the protocol,
    // followed by the error.
    for (const QString &line : r.protokol)
        doProtokolu(line);
    if (!r.uspech) {
        doProtokolu(r.chyba);
        return false;
    }
    if (!m_ulozit)
        return true;
    // Saving a filtered compartment would lose what the filter removed from it. This counts as a
    // failure only when saving was asked for; without it the method has already returned true.
    if (r.filtrovano) {
        doProtokolu(QStringLiteral("Oddělení %1 bylo filtrováno operací %2 a neukládá se.").arg(odd.ODD()).arg(op.jmeno));
        return false;
    }
    if (!unit.UlozOddeleni()) {
        doProtokolu(QStringLiteral("Oddělení %1 se nepodařilo uložit, data zůstávají, jak byla.").arg(odd.ODD()));
        return false;
    }
    return true;
}

void TOpravaOddeleni::DoIt()
{
    // Reset up front, so an early return leaves Uspech false and Output null.
    m_uspech = false;
    SetOutput(nullptr);
    TLesniCelek *unit = m_celek.get();
    if (!unit) {
        port::showMessage(QStringLiteral("Oprava oddělení: není zadán lesní celek"));
        return;
    }
    const OperaceOddeleni *op = NajdiOperaci(m_operace);
    if (!op) {
        port::showMessage(QStringLiteral("Oprava oddělení: operace \"%1\" neexistuje").arg(m_operace));
        return;
    }
    bool ok = true;
    try {
        // The arguments are typed (and the tables opened) once before any
        // compartment is touched, so that a wrong argument changes nothing.
        OtevreneArgumenty args(*op, argumentyZTextu(m_parametry));
        if (m_vsechna) {
            unit->nactiPrvniOddeleni();
            // The end is tested after the work and before the next load, so the last compartment
            // is processed too, and a unit holding no compartment skips the loop.
            while (TOddeleni *odd = unit->AktualniOddeleni()) {
                // The call stands left of && so that it runs even after an earlier failure; with
                // ok first, one failed compartment would skip all later ones.
                ok = spustNaOddeleni(*unit, *odd, *op, args.argumenty()) && ok;
                if (unit->KonecOddeleni())
                    break;
                unit->nactiOddeleni();
            }
        } else if (TOddeleni *odd = unit->AktualniOddeleni()) {
            ok = spustNaOddeleni(*unit, *odd, *op, args.argumenty());
        } else {
            port::showMessage(QStringLiteral("Oprava oddělení: lesní celek nedrží žádné oddělení"));
            ok = false;
        }
    } catch (const EPluvoError &e) {
        // An exception ends the walk at that point; compartments saved before it are not rolled
        // back here.
        port::showMessage(QStringLiteral("Oprava oddělení: %1").arg(e.message()));
        ok = false;
    }
    // Output is the unit even when ok is false, so a script has to read Uspech to learn of a
    // failure.
    m_uspech = ok;
    SetOutput(unit);
}

} // namespace pluvo
