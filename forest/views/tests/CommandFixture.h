#pragma once

// The flat view's commands over a small chain of the test: compartment 12,
// sub-compartment A, stand 1, stand group 1a of 2 ha, storey " 1" of 1.5 ha;
// the plan-level lists hang off the unit when a test asks for them. A
// command runs as a cursor rule runs it: its property written by name.

#include "FlatViewFixture.h"

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "forest/plan/ManagementSets.h"
#include "forest/plan/PlanModule.h"
#include "forest/views/ForestViewsModule.h"

#include <initializer_list>

namespace pluvo::flatviewtest {

class Commands : public FlatView {
protected:
    void SetUp() override
    {
        FlatView::SetUp();
        InitPlanModule();
        InitForestViewsModule();
        storey = buildStorey();
        group = storey->OwnerPorostniSkupina();
        group->SetPlocha(2.0);
        storey->FETAZ_PS = 1.5;
    }

    // Writes the command's property as a rule does (any value runs it).
    void run(const char *command, const char *value = "True")
    {
        ASSERT_TRUE(SetPropertyTextByName(&view, QString::fromLatin1(command), QString::fromLatin1(value)))
            << command;
    }

    // The plan-level lists of the unit, made on first use.
    TCiselPluvo &plan()
    {
        if (!m_plan) {
            m_plan = new TCiselPluvo;
            m_plan->SetName(QStringLiteral("CiselPluvo"));
            unit.AddElement(m_plan);
        }
        return *m_plan;
    }
    TProbirkaPhs *addThinningRule(const char *species, const char *condition, int percent)
    {
        plan().ProbirkaPhsMN()->SetNovyPrvek(QString::number(plan().ProbirkaPhsMN()->GetCount() + 1));
        auto *rule = ElementAs<TProbirkaPhs>(plan().ProbirkaPhsMN()->AktualniPrvek());
        rule->FDrevina = QString::fromLatin1(species);
        rule->FPodminka = QString::fromUtf8(condition);
        for (int n = 1; n <= kThinningClasses; ++n)
            rule->SetProcTV(n, percent);
        return rule;
    }

    // Values of an element by name, "NAME=value" joined with "; ".
    static QString values(const TElement *e, std::initializer_list<const char *> names)
    {
        QStringList out;
        for (const char *n : names)
            out << QString::fromLatin1(n) + QLatin1Char('=') + GetPropertyTextByName(e, QString::fromLatin1(n));
        return out.join(QStringLiteral("; "));
    }
    static int colour(const TObecnyLesniPrvek *e, const char *property)
    {
        return KodZBarvy(e->GetBarva(QString::fromLatin1(property)));
    }
    int beeps() const
    {
        int n = 0;
        for (const auto &call : host.calls)
            n += call.kind == QLatin1String("beep");
        return n;
    }

    TEtaz *storey = nullptr;
    TPorostniSkupina *group = nullptr;

private:
    TCiselPluvo *m_plan = nullptr;
};

} // namespace pluvo::flatviewtest
