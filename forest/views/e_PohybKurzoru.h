#pragma once

// Cursor rules of the data-entry forms. Where the cursor goes after Enter,
// and which checks, notices and recomputations run when the user enters or
// leaves a field, is data: a tree of rule elements under the object
// model's direct child "PohybKurzoru". A rule names a condition over the
// flat view of the open unit (the object model's child "TLesniCelek") and
// either a target field (a jump) or a command column of the view (an
// action).
//
// The container holds one entity per field, named by the field identifier:
// the form control's name, "#" and the view column the field shows
// ("StGrmDreviny#ZAST"), or the control's name alone for leaving a whole
// grid. The field's rules are that entity's children, in order. Names are
// compared without regard to letter case.
//
// The tree is read on every call, so rules loaded or changed while a form
// is open count at the next key. Conditions are compiled once per text
// (ConditionCache.h); each evaluation and action uses a view made for that
// one call, all of them sharing the unit's current chain.

#include "platform/core/elements/e_Entity.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace pluvo {

class TCondition;
class TLHC;
class TObjectModel;

// The rule container.
class TPohybKurzoru : public TOwnerEntity {
    PLUVO_CLASS(TPohybKurzoru, TOwnerEntity)
};

// A jump rule: Podminka is the condition, "::" and the direction
// ("NAPRED" a forward rule, anything else a rule of the second kind); its
// first child of class TOkynkoTlacitko names the target field.
class TPodminkaSkoku : public TOwnerEntity {
    PLUVO_CLASS(TPodminkaSkoku, TOwnerEntity)
public:
    QString Podminka() const { return m_podminka; }
    void SetPodminka(const QString &text);

    // A plain jump rule (not one of the action classes).
    bool JeSkok() const { return &classInfo() == &staticClass(); }
    // The condition the rule tests: of a jump the part before "::", of an
    // action the whole text.
    QString TextPodminky() const { return JeSkok() ? m_jumpCondition : m_podminka; }
    // A jump's direction is "NAPRED".
    bool JeNapred() const { return m_forward; }
    // Whether the condition holds on the view of the open unit (see
    // VyhodnotPodminkuKurzoru); the compiled tree is kept with the rule
    // for as long as its text stays.
    bool Plati() const;
    // The same on a view the caller holds (bound to the open unit; none
    // when no unit is open), for a walk over many rules.
    bool PlatiNa(TElement *view) const;

private:
    QString m_podminka;
    QString m_jumpCondition;
    bool m_forward = false;
    mutable std::shared_ptr<TCondition> m_compiled;
};

// The target of a jump: its name is the target field.
class TOkynkoTlacitko : public TOwnerEntity {
    PLUVO_CLASS(TOkynkoTlacitko, TOwnerEntity)
};

// Action rules: the whole Podminka is the condition, the rule's own name
// the command column of the view (trailing "%" removed).
class TAkcePoEntru : public TPodminkaSkoku {
    PLUVO_CLASS(TAkcePoEntru, TPodminkaSkoku)
};
class TAkcePoEntruIhned : public TPodminkaSkoku {
    PLUVO_CLASS(TAkcePoEntruIhned, TPodminkaSkoku)
};
class TAkcePoExitu : public TPodminkaSkoku {
    PLUVO_CLASS(TAkcePoExitu, TPodminkaSkoku)
};

// The answer of DalsiOkynko when the object model has no rules for a field.
inline const QString kBezPravidel = QStringLiteral("PohybKurzoru=nil");

// The kinds of jump rules.
enum class DruhSkoku { Napred = 0, Druhy = 1 };

// The object model the rules and the open unit are found in; the world's
// own when none was set (tests and the benchmark give their own).
TObjectModel *ModelPravidel();
void NastavModelPravidel(TObjectModel *model);
// The unit the conditions and actions work on: the TLHC of the object
// model's child "TLesniCelek"; none when no unit is open.
TLHC *OtevrenyLHC();

bool VyhodnotPodminkuKurzoru(const QString &condition);
void NastavAkciKurzoru(const QString &action);
QString DalsiOkynko(const QString &field, DruhSkoku kind);
bool ProvedAkcePoEntru(const QString &field);
bool ProvedAkcePoExitu(const QString &field);
// The second answer: one of the actions run was ObnovObrazovku.
bool ProvedAkcePoEntruIhned(const QString &field, bool &obnovObrazovku);

// The action a rule's name stands for: trailing "%" removed.
QString AkceZNazvu(const QString &ruleName);
// A jump rule's condition and direction, split at the first "::" (the
// direction upper-cased, without blanks).
void RozdelPodminkuSkoku(const QString &podminka, QString &condition, QString &direction);

// Reads a rule tree from a model file and puts it into the object model
// as its child "PohybKurzoru" (replacing the one there). False, with the
// reason in Czech, when the file cannot be read or holds no TPohybKurzoru;
// the object model's rules then stay as they were. The rules read are
// checked (KontrolaPravidel) and what the check found goes to `warnings`.
bool NactiPohybKurzoru(const QString &path, QString &error, QStringList *warnings = nullptr);
// The problems of a rule tree, in Czech, one line each: a condition that
// does not compile (as a jump reports it), an action that is no command
// column of the flat view, a jump without target, a target or field naming
// a column the view does not have.
QStringList KontrolaPravidel(const TEntity &rules);

// The rule tree of the examples the forms of the sample use: the species
// grid "StGrmDreviny" of the data-entry window. Enter on DR_ZKR goes to
// ZAST; on ZAST to VYSKA while the share is below 100, else to BON_A; on
// BON_A a rule of the second kind (the only kind there) goes to GEN_KLAS;
// on VYSKA forward to TLOUSTKA, with the immediate action ObnovObrazovku
// and the after-Enter action proposing the regeneration felling of an old
// storey (NavrhniTO%%); TLOUSTKA and the other columns have no rules.
std::unique_ptr<TPohybKurzoru> PravidlaZPrikladu();
inline constexpr const char *kGridDrevin = "StGrmDreviny";

} // namespace pluvo
