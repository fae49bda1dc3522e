#pragma once

// The script tool that runs a compartment correction or filter by name on
// the compartment a unit holds, or on every compartment of the unit, and
// writes each compartment back through the unit's store when asked:
//
//   TOpravaOddeleni(celek, 'PostarsiDyn', '10', 'TRUE', 'FALSE')
//
// Parameters: the unit, the operation's name, its arguments separated by
// ";" (tables and queries by their paths), whether to save, whether to run
// on every compartment. Each run is all or nothing; the changes it made
// (element, property, old → new), its messages and its failures go to the
// protocol. A compartment a filter cut down is never saved.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class ArgumentyOperace;
class TLesniCelek;
class TOddeleni;
struct OperaceOddeleni;

class TOpravaOddeleni : public TTool {
    PLUVO_CLASS(TOpravaOddeleni, TTool)
public:
    TElement *LesniCelek() const;
    void SetLesniCelek(TElement *unit);
    QString Operace() const { return m_operace; }
    void SetOperace(const QString &name) { m_operace = name; }
    QString Parametry() const { return m_parametry; }
    void SetParametry(const QString &arguments) { m_parametry = arguments; }
    bool Ulozit() const { return m_ulozit; }
    void SetUlozit(bool on) { m_ulozit = on; }
    bool VsechnaOddeleni() const { return m_vsechna; }
    void SetVsechnaOddeleni(bool on) { m_vsechna = on; }
    // Whether every compartment was run (and saved, when asked) without a
    // failure.
    bool Uspech() const { return m_uspech; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    // Runs on the compartment held; false after a failure.
    bool spustNaOddeleni(TLesniCelek &unit, TOddeleni &odd, const OperaceOddeleni &op, ArgumentyOperace &args);

    WeakRef<TLesniCelek> m_celek; // the unit, not owned
    QString m_operace;
    QString m_parametry;
    bool m_ulozit = false;
    bool m_vsechna = false;
    bool m_uspech = false;
};

} // namespace pluvo
