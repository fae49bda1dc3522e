#pragma once

// A world with the least main tool, a scripted host, and element classes
// that record the messages they receive.

#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace pluvo::test {

// Records every message it is handed; can be told to throw, to consume, or
// to run a step of the test while handling.
class TRecorder : public TOwnerEntity {
    PLUVO_CLASS(TRecorder, TOwnerEntity)
public:
    struct Seen {
        int code;
        TElement *sender;
        TElement *receiver;
        TElement *data;
        QString text;
    };
    void HandleMessage(TPluvoMessage *&message, bool &handled) override;

    std::vector<Seen> seen;
    std::vector<int> codes() const;
    int throwOnCode = -1; // a handler that raises for this code
    bool consume = false; // sets Handled
    std::function<void(TPluvoMessage *)> onMessage;
};

// A tool whose DoIt makes its output a fresh child named after its input
// with a suffix, so that a chain of tools leaves a visible trail.
class TStepTool : public TTool {
    PLUVO_CLASS(TStepTool, TTool)
public:
    void DoIt() override;
    QString Suffix() const { return m_suffix; }
    void SetSuffix(const QString &s) { m_suffix = s; }
    int runs = 0;
    WeakRef<TElement> seenInput;

private:
    QString m_suffix;
};

// A tool that refuses to quit.
class TStubbornTool : public TTool {
    PLUVO_CLASS(TStubbornTool, TTool)
public:
    bool IsPossibleToQuit() override { return false; }
};

void registerWorldTestClasses();

class WorldTest : public pluvo::test::ObjectModelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Delivers everything that is waiting, including what handlers post.
    void pump();
    QStringList protocol() const { return mainTool->Protocol(); }

    port::ScriptedHost host;
    TOldMainTool *mainTool = nullptr;
    TWorld *world = nullptr;
};

} // namespace pluvo::test
