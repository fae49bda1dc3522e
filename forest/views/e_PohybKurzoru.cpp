/*
 * Finds the rules of a form field in the object model, tests their conditions on the flat view of
 * the open unit, and answers with the next field or runs the matching commands. The rule tree and
 * the open unit are both looked up by name under ModelPravidel on each call, so nothing is
 * prepared beforehand. A jump stops at the first rule that holds, while actions run for each rule
 * that holds, in order. Conditions and actions share one view, bound again to the open unit
 * whenever it is asked for. The rest loads a rule tree from a file, checks it and builds the
 * example tree.
 */
#include "forest/views/e_PohybKurzoru.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/e_LHCPrezCele.h"
#include "platform/core/condition/ConditionCache.h"
#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

constexpr const char *kCursorRulesUnit = "PohybKurzoru";

// Not owned: once the model set here is freed, the reference reads none and ModelPravidel goes
// back to the world's model.
WeakRef<TObjectModel> g_rulesModel;

// Drops the space character only, so " na pred" becomes "NAPRED" while a tab would stay and spoil
// the match.
QString cursorRuleUpperNoBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            out.append(c.toUpper());
    return out;
}

// "VZDY" in any letter case, blanks anywhere: the condition that always
// holds. Asked on every evaluation, so it looks without making texts.
bool isAlwaysCondition(const QString &condition)
{
    static const char kAlways[] = "VZDY";
    int matched = 0;
    for (QChar c : condition) {
        if (c == QLatin1Char(' '))
            continue;
        // The count is tested before the letter, so anything but blanks after the fourth letter
        // fails: "vzdy 1" matches four letters and then stops at the 1.
        if (matched == 4 || c.toUpper() != QLatin1Char(kAlways[matched]))
            return false;
        ++matched;
    }
    // An empty or shortened text such as "VZ" ends below four and is treated as an ordinary
    // condition to compile.
    return matched == 4;
}

// The view every condition and action of the rules works on. It holds
// nothing but its unit, so one view serves every call; it lives as long
// as the program (no order of destruction at exit).
bool holdsOnOpenUnit(TCondition *compiled);

// Callers get the same object each time, so binding it here also changes the unit seen by a caller
// that still holds the view from an earlier call.
TLHCPrezCele *viewOfOpenUnit()
{
    TLHC *unit = OtevrenyLHC();
    if (!unit)
        return nullptr;
    static TLHCPrezCele *const view = new TLHCPrezCele;
    view->LHCpc = unit;
    return view;
}

// None means there is no entity for the field, which DalsiOkynko reports differently from an
// entity without a rule that holds.
TEntity *cursorFieldRules(const QString &field)
{
    TObjectModel *model = ModelPravidel();
    if (!model)
        return nullptr;
    auto *rules = dynamic_cast<TEntity *>(model->FindElementName(QStringLiteral("PohybKurzoru")));
    if (!rules)
        return nullptr;
    return dynamic_cast<TEntity *>(rules->FindElementName(field));
}

// Runs the actions of one class among a field's rules whose conditions
// hold; answers whether any ran and whether one was ObnovObrazovku.
bool runCursorActions(const QString &field, const ClassInfo &kind, bool *refresh)
{
    TEntity *rules = cursorFieldRules(field);
    if (!rules)
        return false;
    bool ran = false;
    // The actions may change the tree (a command that loads rules); the
    // children are walked by reference so a freed one is skipped.
    std::vector<WeakRef<TElement>> children;
    for (TElement *child : rules->Children())
        children.emplace_back(child);
    for (const auto &ref : children) {
        auto *rule = dynamic_cast<TPodminkaSkoku *>(ref.get());
        // The action classes derive from the jump class, so the cast alone accepts them all;
        // comparing the class itself keeps to the one kind asked for.
        if (!rule || &rule->classInfo() != &kind)
            continue;
        // Tested just before its own action, so a condition sees the values left by the actions
        // that ran before it.
        if (!rule->Plati())
            continue;
        // The name is copied out first because the action may free the rule, which is not touched
        // afterwards.
        QString action = AkceZNazvu(rule->GetName());
        NastavAkciKurzoru(action);
        // Set when the condition held, even if NastavAkciKurzoru then found no unit or no such
        // command.
        ran = true;
        if (refresh && action.remove(QLatin1Char(' ')).toLower() == QLatin1String("obnovobrazovku"))
            *refresh = true;
    }
    return ran;
}

// A name can serve as an action only if its property has a setter; for a field or target it is
// enough that the view publishes it.
bool flatViewHasColumn(const QString &name, bool writable)
{
    const PropInfo *p = TLHCPrezCele::staticClass().property(name);
    return p && (writable ? p->hasSetter() : true);
}

void checkRuleCondition(const QString &condition, QStringList &problems)
{
    if (isAlwaysCondition(condition))
        return;
    // Compiling is the whole test and nothing is evaluated, so rules can be checked with no unit
    // open.
    try {
        (void)CachedCondition(condition);
    } catch (const EPluvoError &) {
        problems << QStringLiteral("Nedokážu vyhodnotit podminku \"") + condition + QStringLiteral("\".");
    }
}

} // namespace

PLUVO_DEFINE_CLASS(TPohybKurzoru, TOwnerEntity, kCursorRulesUnit)
void TPohybKurzoru::declareProperties(PropertyTable<TPohybKurzoru> &) {}

PLUVO_DEFINE_CLASS(TPodminkaSkoku, TOwnerEntity, kCursorRulesUnit)
void TPodminkaSkoku::declareProperties(PropertyTable<TPodminkaSkoku> &t)
{
    // Published through the setter, so a write by property name also splits the text and drops the
    // old compiled tree.
    t.add("Podminka", &Self::Podminka, &Self::SetPodminka);
}

void TPodminkaSkoku::SetPodminka(const QString &text)
{
    m_podminka = text;
    QString direction;
    // The split is made for action rules too, but they test the whole text. "ZAST < 100 :: napred"
    // gives the condition "ZAST < 100 " and the direction "NAPRED".
    RozdelPodminkuSkoku(text, m_jumpCondition, direction);
    m_forward = direction == QLatin1String("NAPRED");
    // The compiled tree belongs to the previous text; kept, it would go on deciding the rule.
    m_compiled.reset();
}

bool TPodminkaSkoku::Plati() const
{
    // PlatiNa answers a "VZDY" condition before it looks at the view, so the unit need not be
    // searched for.
    return PlatiNa(isAlwaysCondition(TextPodminky()) ? nullptr : viewOfOpenUnit());
}

bool TPodminkaSkoku::PlatiNa(TElement *view) const
{
    const QString &condition = JeSkok() ? m_jumpCondition : m_podminka;
    if (isAlwaysCondition(condition))
        return true;
    // Compiled at the first test and before the view is looked at, so a text that does not compile
    // throws even when no unit is open.
    if (!m_compiled)
        m_compiled = CachedCondition(condition);
    // Without an open unit there is nothing a condition could hold for.
    return view && IsConditionTrue(view, m_compiled.get());
}

PLUVO_DEFINE_CLASS(TOkynkoTlacitko, TOwnerEntity, kCursorRulesUnit)
void TOkynkoTlacitko::declareProperties(PropertyTable<TOkynkoTlacitko> &) {}
PLUVO_DEFINE_CLASS(TAkcePoEntru, TPodminkaSkoku, kCursorRulesUnit)
void TAkcePoEntru::declareProperties(PropertyTable<TAkcePoEntru> &) {}
PLUVO_DEFINE_CLASS(TAkcePoEntruIhned, TPodminkaSkoku, kCursorRulesUnit)
void TAkcePoEntruIhned::declareProperties(PropertyTable<TAkcePoEntruIhned> &) {}
PLUVO_DEFINE_CLASS(TAkcePoExitu, TPodminkaSkoku, kCursorRulesUnit)
void TAkcePoExitu::declareProperties(PropertyTable<TAkcePoExitu> &) {}

TObjectModel *ModelPravidel()
{
    if (TObjectModel *model = g_rulesModel.get())
        return model;
    TWorld *world = World();
    return world ? world->ObjectModel() : nullptr;
}

void NastavModelPravidel(TObjectModel *model)
{
    // Setting none brings back the world's model.
    g_rulesModel = model;
}

TLHC *OtevrenyLHC()
{
    TObjectModel *model = ModelPravidel();
    auto *unit = model ? dynamic_cast<TLesniCelek *>(model->FindElementName(QStringLiteral("TLesniCelek"))) : nullptr;
    return unit ? unit->LHC() : nullptr;
}

QString AkceZNazvu(const QString &ruleName)
{
    QString action = ruleName;
    // "NavrhniTO%%" gives "NavrhniTO", so rules whose names differ only in trailing percent signs
    // run the same command. A percent sign elsewhere stays.
    while (action.endsWith(QLatin1Char('%')))
        action.chop(1);
    return action;
}

void RozdelPodminkuSkoku(const QString &podminka, QString &condition, QString &direction)
{
    // Only the first "::" splits: "A::B::NAPRED" has the direction "B::NAPRED", which is not
    // forward. Without "::" the whole text is the condition and the direction is empty, so the
    // rule is of the second kind.
    const qsizetype at = podminka.indexOf(QLatin1String("::"));
    condition = at < 0 ? podminka : podminka.left(at);
    direction = at < 0 ? QString() : cursorRuleUpperNoBlanks(podminka.mid(at + 2));
}

namespace {

bool holdsOnOpenUnit(TCondition *compiled)
{
    TLHCPrezCele *view = viewOfOpenUnit();
    // Without an open unit there is nothing a condition could hold for.
    if (!view)
        return false;
    return IsConditionTrue(view, compiled);
}

} // namespace

bool VyhodnotPodminkuKurzoru(const QString &condition)
{
    // Holds even when no unit is open, unlike any other condition.
    if (isAlwaysCondition(condition))
        return true;
    // Holding the shared pointer keeps the tree alive for the whole evaluation, whatever happens
    // to the cache.
    const std::shared_ptr<TCondition> compiled = CachedCondition(condition);
    return holdsOnOpenUnit(compiled.get());
}

void NastavAkciKurzoru(const QString &action)
{
    TLHCPrezCele *view = viewOfOpenUnit();
    if (!view)
        return;
    const QString name = AkceZNazvu(action);
    // A name the view does not have is no action.
    if (!flatViewHasColumn(name, true))
        return;
    // A command column runs on being written, whatever the value.
    SetPropertyTextByName(view, name, QStringLiteral("TRUE"));
}

QString DalsiOkynko(const QString &field, DruhSkoku kind)
{
    TEntity *rules = cursorFieldRules(field);
    if (!rules)
        return kBezPravidel;
    TLHCPrezCele *view = nullptr; // found at the first condition to test
    for (TElement *child : rules->Children()) {
        // Action rules among the children are passed over here and do not end the walk.
        if (!child || &child->classInfo() != &TPodminkaSkoku::staticClass())
            continue;
        auto *rule = static_cast<TPodminkaSkoku *>(child);
        // The rules of the wanted kind come first; the first of the other
        // kind ends the walk.
        if (rule->JeNapred() != (kind == DruhSkoku::Napred))
            return QString();
        bool holds = false;
        try {
            if (!view)
                view = viewOfOpenUnit();
            holds = rule->PlatiNa(view);
        } catch (const EPluvoError &) {
            // A condition that fails to evaluate ends the search: the user is told and no later
            // rule is tried.
            port::showMessage(QStringLiteral("Nedokážu vyhodnotit podminku \"") + rule->TextPodminky() +
                              QStringLiteral("\"."));
            return QString();
        }
        if (!holds)
            continue;
        // The first rule that holds decides, even without a target, when the answer is the empty
        // text.
        if (auto *target = rule->FindChild<TOkynkoTlacitko>())
            return target->GetName();
        return QString();
    }
    return QString();
}

bool ProvedAkcePoEntru(const QString &field)
{
    return runCursorActions(field, TAkcePoEntru::staticClass(), nullptr);
}

bool ProvedAkcePoExitu(const QString &field)
{
    return runCursorActions(field, TAkcePoExitu::staticClass(), nullptr);
}

bool ProvedAkcePoEntruIhned(const QString &field, bool &obnovObrazovku)
{
    // Cleared here because runCursorActions only ever sets it to true.
    obnovObrazovku = false;
    return runCursorActions(field, TAkcePoEntruIhned::staticClass(), &obnovObrazovku);
}

QStringList KontrolaPravidel(const TEntity &rules)
{
    QStringList problems;
    auto checkField = [&problems](const QString &field, const QString &where) {
        const qsizetype hash = field.indexOf(QLatin1Char('#'));
        // A name without "#" is a control alone and has no column to check.
        if (hash < 0)
            return;
        const QString column = field.mid(hash + 1);
        if (!flatViewHasColumn(column, false))
            problems << where + QStringLiteral(": plochý pohled nemá sloupec \"") + column + QStringLiteral("\".");
    };
    for (TElement *fieldElement : rules.Children()) {
        auto *field = dynamic_cast<TEntity *>(fieldElement);
        if (!field)
            continue;
        const QString fieldName = field->GetName();
        checkField(fieldName, QStringLiteral("Okénko ") + fieldName);
        for (TElement *child : field->Children()) {
            auto *rule = dynamic_cast<TPodminkaSkoku *>(child);
            if (!rule)
                continue;
            const QString where = QStringLiteral("Pravidlo ") + rule->GetName() + QStringLiteral(" okénka ") + fieldName;
            // Only a plain jump is split at "::" and needs a target; for an action rule the whole
            // text is compiled and its name must be a writable column.
            if (&rule->classInfo() == &TPodminkaSkoku::staticClass()) {
                QString condition, direction;
                RozdelPodminkuSkoku(rule->Podminka(), condition, direction);
                checkRuleCondition(condition, problems);
                auto *target = rule->FindChild<TOkynkoTlacitko>();
                if (!target)
                    problems << where + QStringLiteral(" nemá cílové okénko.");
                else
                    checkField(target->GetName(), where);
            } else {
                checkRuleCondition(rule->Podminka(), problems);
                const QString action = AkceZNazvu(rule->GetName());
                if (!flatViewHasColumn(action, true))
                    problems << where + QStringLiteral(": akce \"") + action +
                                    QStringLiteral("\" není příkazem plochého pohledu.");
            }
        }
    }
    return problems;
}

bool NactiPohybKurzoru(const QString &path, QString &error, QStringList *warnings)
{
    const QString failed = QStringLiteral("Pravidla pohybu kurzoru ze souboru ") + path + QStringLiteral(" nelze načíst: ");
    TObjectModel *model = ModelPravidel();
    if (!model) {
        error = failed + QStringLiteral("není objektový model.");
        return false;
    }
    TLoad loader(path);
    loader.SetFreesUnheld(true);
    try {
        loader.DoIt();
    } catch (const EPluvoError &e) {
        error = failed + e.message();
        return false;
    } catch (const std::exception &e) {
        error = failed + QString::fromLocal8Bit(e.what());
        return false;
    }
    // Owns the tree until it is handed over, so each early return below frees it.
    std::unique_ptr<TElement> loaded(loader.Output());
    auto *rules = dynamic_cast<TPohybKurzoru *>(loaded.get());
    if (!rules) {
        error = failed + (loaded ? QStringLiteral("soubor obsahuje ") + loaded->ClassName()
                                 : QStringLiteral("soubor nic neobsahuje"));
        return false;
    }
    // Problems found do not stop the loading, and without a list to fill the check is not made.
    if (warnings)
        *warnings = KontrolaPravidel(*rules);
    // The old rules go only after the new tree has proved usable. The loop removes every child of
    // that name, so the lookup by name can find only the new one.
    while (TElement *old = model->FindElementName(QStringLiteral("PohybKurzoru")))
        model->FreeElement(old);
    loaded.release();
    // Rules are found by this name, so it replaces whatever name the file gave the root.
    rules->SetName(QStringLiteral("PohybKurzoru"));
    model->AddElement(rules);
    return true;
}

namespace {

TEntity *addExampleField(TPohybKurzoru &rules, const QString &column)
{
    auto *field = new TOwnerEntity;
    field->SetName(QString::fromLatin1(kGridDrevin) + QLatin1Char('#') + column);
    rules.AddElement(field);
    return field;
}

void addExampleJump(TEntity &field, const QString &name, const QString &podminka, const QString &targetColumn)
{
    auto *rule = new TPodminkaSkoku;
    rule->SetName(name);
    rule->SetPodminka(podminka);
    auto *target = new TOkynkoTlacitko;
    target->SetName(QString::fromLatin1(kGridDrevin) + QLatin1Char('#') + targetColumn);
    rule->AddElement(target);
    field.AddElement(rule);
}

// An action's condition is its whole text, so no "::" and direction belong in it.
template <typename Rule> void addExampleAction(TEntity &field, const QString &action, const QString &podminka)
{
    auto *rule = new Rule;
    rule->SetName(action);
    rule->SetPodminka(podminka);
    field.AddElement(rule);
}

} // namespace

std::unique_ptr<TPohybKurzoru> PravidlaZPrikladu()
{
    auto rules = std::make_unique<TPohybKurzoru>();
    rules->SetName(QStringLiteral("PohybKurzoru"));
    TEntity *code = addExampleField(*rules, QStringLiteral("DR_ZKR"));
    addExampleJump(*code, QStringLiteral("NaZastoupeni"), QStringLiteral("VZDY::NAPRED"), QStringLiteral("ZAST"));
    TEntity *share = addExampleField(*rules, QStringLiteral("ZAST"));
    addExampleJump(*share, QStringLiteral("NaVysku"), QStringLiteral("ZAST < 100 :: napred"), QStringLiteral("VYSKA"));
    // Must follow NaVysku because it always holds: a share of 60 goes to VYSKA and 100 falls
    // through to BON_A. Placed first, it would take every case.
    addExampleJump(*share, QStringLiteral("NaBonitu"), QStringLiteral("vzdy::NAPRED"), QStringLiteral("BON_A"));
    TEntity *site = addExampleField(*rules, QStringLiteral("BON_A"));
    addExampleJump(*site, QStringLiteral("NaGenKlas"), QStringLiteral("VZDY::ZPET"), QStringLiteral("GEN_KLAS"));
    TEntity *height = addExampleField(*rules, QStringLiteral("VYSKA"));
    addExampleJump(*height, QStringLiteral("NaTloustku"), QStringLiteral("VYSKA > 0::NAPRED"), QStringLiteral("TLOUSTKA"));
    addExampleAction<TAkcePoEntruIhned>(*height, QStringLiteral("ObnovObrazovku"), QStringLiteral("vzdy"));
    // Runs from an age of 81, not at 80, and calls NavrhniTO once the percent signs are removed.
    addExampleAction<TAkcePoEntru>(*height, QStringLiteral("NavrhniTO%%"), QStringLiteral("VEK > 80"));
    return rules;
}

} // namespace pluvo
