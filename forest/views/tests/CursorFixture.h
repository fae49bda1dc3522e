#pragma once

// A world whose object model holds an open unit ("TLesniCelek") with the
// chain compartment 12, sub-compartment A, stand 1, stand group 1a, storey
// " 1" and three species rows (SM 50, BK 30, JD 20), and builders of cursor
// rules under the object model's "PohybKurzoru".

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/views/ForestViewsModule.h"
#include "forest/views/e_LHCPrezCele.h"
#include "forest/views/e_PohybKurzoru.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

namespace pluvo::cursortest {

class CursorWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::EnsureForestClasses();
        TOldMainTool::NewWithWorld();
        world = World();
        ASSERT_NE(world, nullptr);
        InitForestViewsModule();
        celek = new TLesniCelek;
        celek->SetName(QStringLiteral("TLesniCelek"));
        world->ObjectModel()->AddElement(celek);
        TLHCPrezCele view;
        view.LHCpc = celek->LHC();
        for (const auto &[column, value] : {std::pair{"ODD", "12"}, {"DIL", "A"}, {"POR", "1"}, {"PSK", "1a"},
                                            {"ETAZ", " 1"}, {"VEK", "40"}})
            ASSERT_TRUE(SetPropertyTextByName(&view, QString::fromLatin1(column), QString::fromLatin1(value)));
        etaz = celek->LHC()->EtazkdyzJe();
        ASSERT_NE(etaz, nullptr);
        for (const auto &[code, share] : {std::pair{"SM", 50}, {"BK", 30}, {"JD", 20}}) {
            etaz->DrevinaMN()->SetNovyPrvekVzdy(QString::fromLatin1(code));
            TElement *species = etaz->DrevinaMN()->AktualniPrvek();
            SetPropertyTextByName(species, QStringLiteral("DR_ZKR"), QString::fromLatin1(code));
            species->SetPropertyIntByName(QStringLiteral("ZAST"), share);
        }
        rules = new TPohybKurzoru;
        rules->SetName(QStringLiteral("PohybKurzoru"));
        world->ObjectModel()->AddElement(rules);
    }

    void TearDown() override
    {
        NastavModelPravidel(nullptr);
        // The unit's colour lists and the grid's rows are owned as they
        // should be, whatever the test did to them.
        test::ExpectSoundTrees();
        delete world; // frees the main tool and every waiting message
    }
    // Delivers everything that is waiting, including what handlers post.
    void pump()
    {
        for (int guard = 0; guard < 100 && world->Queue().PendingCount() > 0; ++guard)
            world->ProcessMessages();
    }

    // The rules of a field, made on first use.
    TEntity *field(const QString &name)
    {
        if (auto *found = dynamic_cast<TEntity *>(rules->FindElementName(name)))
            return found;
        auto *entity = new TOwnerEntity;
        entity->SetName(name);
        rules->AddElement(entity);
        return entity;
    }
    void jump(const QString &fieldName, const QString &podminka, const QString &target)
    {
        auto *rule = new TPodminkaSkoku;
        rule->SetName(QStringLiteral("skok"));
        rule->SetPodminka(podminka);
        if (!target.isNull()) {
            auto *to = new TOkynkoTlacitko;
            to->SetName(target);
            rule->AddElement(to);
        }
        field(fieldName)->AddElement(rule);
    }
    template <typename Rule> void action(const QString &fieldName, const QString &name, const QString &podminka)
    {
        auto *rule = new Rule;
        rule->SetName(name);
        rule->SetPodminka(podminka);
        field(fieldName)->AddElement(rule);
    }
    QString read(const char *column)
    {
        TLHCPrezCele view;
        view.LHCpc = celek->LHC();
        return GetPropertyTextByName(&view, QString::fromLatin1(column));
    }
    void write(const char *column, const QString &value)
    {
        TLHCPrezCele view;
        view.LHCpc = celek->LHC();
        SetPropertyTextByName(&view, QString::fromLatin1(column), value);
    }
    int beeps() const
    {
        int n = 0;
        for (const auto &call : host.calls)
            n += call.kind == QLatin1String("beep");
        return n;
    }
    int specialStatusRows() { return celek->LHC()->PorostkdyzJe()->ZvlStMn()->GetCount(); }

    port::ScriptedHost host;
    TWorld *world = nullptr;
    TLesniCelek *celek = nullptr;
    TEtaz *etaz = nullptr;
    TPohybKurzoru *rules = nullptr;
};

} // namespace pluvo::cursortest
