#pragma once

// The code-list world of the name tests: the fixture's code lists on either
// engine (a source's own tables bound into the Paradox store from its
// folder), a unit header with its always-made levels, and the protocol
// lines the getters post.

#include "../../../codelists/tests/CodeListTestSupport.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace pluvo;
using pluvo::testing::CodeListWorld;
using pluvo::testing::Engine;

inline QStringList g_namesProtocol;

inline void captureNamesProtocol(TPluvoMessage *message)
{
    if (auto *text = dynamic_cast<TPluvoTextMessage *>(message); text && text->Message() == tm_AddToProtocol)
        g_namesProtocol << text->Text();
    delete message;
}

// A source's tables the Paradox store takes from the source's folder.
struct SourceTable {
    TbSlot slot;
    const char *file;
};
inline constexpr SourceTable kSourceTables[] = {{TbSlot::Tb_OrgUr1, "ORGUR1.DB"},
                                         {TbSlot::tb_Majetky, "MAJETKY.DB"},
                                         {TbSlot::Tb_HS, "TAB_HS.DB"},
                                         {TbSlot::Tb_OrgUr2, "ORGUR2.DB"},
                                         {TbSlot::Tb_OrgUr3, "ORGUR3.DB"},
                                         {TbSlot::tb_OLH, "OLH.DB"}};

class NamesOnEngines : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        test::EnsureForestClasses();
        g_namesProtocol.clear();
        SetMessageRoutes(&captureNamesProtocol, nullptr);
        world = std::make_unique<CodeListWorld>(GetParam());
        if (GetParam() == Engine::Paradox)
            for (const SourceTable &t : kSourceTables) {
                sourceTables.emplace_back(TMujTFDQueryTTable::CreateParadoxTable(
                    pluvo::testing::FixtureFolder() + QStringLiteral("/zdroj"), QString::fromLatin1(t.file)));
                world->store->SetTable(t.slot, sourceTables.back().get());
            }
        stand = header.PorostVzdy();
    }
    void TearDown() override
    {
        world.reset();
        SetMessageRoutes(nullptr, nullptr);
    }

    std::unique_ptr<CodeListWorld> world;
    std::vector<std::unique_ptr<TMujTFDQueryTTable>> sourceTables;
    TLHC header;
    TPorost *stand = nullptr;
};

