// Fuzz entry of the condition parser. The input is the text of a condition
// (UTF-8). It is compiled with variables; a syntax error must point into the
// text (1 to its length + 1). A compiled condition is type-checked and
// tested against a stand with values of every kind, against a stand linked
// to another, and against no element; evaluation never raises. The same
// text compiled as an expression is evaluated once more.

#include "fuzz_Condition.h"

#include "ConditionFixtures.h"

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/core/values/e_TypeElements.h"

#include <memory>

using namespace pluvo;
using pluvo::test::FuzzCheck;
using pluvo::test::TStandElement;

namespace {

struct Scene {
    std::unique_ptr<TOwnerEntity> vars = std::make_unique<TOwnerEntity>();
    std::unique_ptr<TStandElement> stand;
    std::unique_ptr<TStandElement> other;

    Scene()
    {
        test::registerConditionTestClasses();
        auto *x = new TIntegerElement;
        x->SetName(QStringLiteral("X"));
        x->SetAsInteger(7);
        vars->AddElement(x);
        auto *s = new TStringElement;
        s->SetName(QStringLiteral("S"));
        s->SetAsString(QStringLiteral("SM"));
        vars->AddElement(s);
        stand.reset(test::NewStand(QStringLiteral("A1"), QStringLiteral("SM"), 120));
        stand->SetZAKM(0.7);
        stand->SetFlag(true);
        stand->SetLetter(QChar(u'Ž'));
        stand->SetBig(Q_INT64_C(1) << 40);
        stand->SetODD(12);
        other.reset(test::NewStand(QStringLiteral("B2"), QStringLiteral("BK"), 40));
        stand->SetLink(other.get());
    }
};

template <typename Creator> std::unique_ptr<TOperator> compile(const QString &text, Scene &scene)
{
    Creator creator;
    creator.SetCommand(text);
    creator.SetVars(scene.vars.get());
    try {
        creator.DoIt();
    } catch (const SyntaxExcept &e) {
        FuzzCheck(e.Pos() >= 1 && e.Pos() <= text.size() + 1, "a syntax error points into the text");
        return nullptr;
    }
    return std::unique_ptr<TOperator>(static_cast<TOperator *>(creator.Output()));
}

} // namespace

int FuzzCondition(const std::uint8_t *data, std::size_t size)
{
    static Scene scene;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    std::unique_ptr<TOperator> tree = compile<TCondCreator>(text, scene);
    if (!tree)
        return 0;
    auto *condition = dynamic_cast<TCondition *>(tree.get());
    FuzzCheck(condition != nullptr, "a condition creator makes a condition");
    condition->TypeCheck();
    IsConditionTrue(scene.stand.get(), condition);
    IsConditionTrue(scene.other.get(), condition);
    IsConditionTrue(nullptr, condition);

    std::unique_ptr<TOperator> expression = compile<TExpressionCreator>(text, scene);
    if (expression) {
        expression->SetParamItem(0, scene.stand.get());
        expression->DoIt();
        expression->CleanData();
    }
    return 0;
}
