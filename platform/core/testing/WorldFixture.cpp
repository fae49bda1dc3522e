/*
 * Gives tests a small running world and classes that show what happened in it. SetUp registers the
 * classes before it makes the main tool, which brings the world with it; tests post messages, pump
 * them through, and read what TRecorder noted.
 */
#include "platform/core/testing/WorldFixture.h"

#include "platform/core/testing/TestClasses.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"

namespace pluvo::test {

PLUVO_DEFINE_CLASS_NOPROPS(TRecorder, TOwnerEntity, "test")

void TRecorder::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    QString text;
    if (auto *t = dynamic_cast<TPluvoTextMessage *>(message))
        text = t->Text();
    seen.push_back({message->Message(), message->Sender(), message->Receiver(), message->Data(), text});
    if (onMessage)
        onMessage(message);
    // The message is read again after the hook, so onMessage must leave it alive. A throw here
    // leaves handled unset, even with consume on.
    if (message->Message() == throwOnCode)
        throw EPluvoError(QStringLiteral("recorder failed"));
    if (consume)
        handled = true;
}

std::vector<int> TRecorder::codes() const
{
    std::vector<int> out;
    for (const Seen &s : seen)
        out.push_back(s.code);
    return out;
}

PLUVO_DEFINE_CLASS(TStepTool, TTool, "test")

void TStepTool::declareProperties(PropertyTable<TStepTool> &t)
{
    t.add("Suffix", &Self::Suffix, &Self::SetSuffix);
}

void TStepTool::DoIt()
{
    TTool::DoIt();
    ++runs;
    seenInput = Input();
    auto *out = new TOwnerElement;
    // With suffix "1", input "a" gives "a1", and a missing input gives "-1".
    out->SetName((Input() ? Input()->GetName() : QStringLiteral("-")) + m_suffix);
    AddElement(out); // the tool owns what it made
    SetOutput(out);
}

PLUVO_DEFINE_CLASS_NOPROPS(TStubbornTool, TTool, "test")

void registerWorldTestClasses()
{
    registerTestClasses();
    RegisterElementClasses<TRecorder, TStepTool, TStubbornTool>();
}

void WorldTest::SetUp()
{
    registerWorldTestClasses();
    mainTool = TOldMainTool::NewWithWorld();
    world = World();
    ASSERT_NE(world, nullptr);
}

void WorldTest::TearDown()
{
    // Checked while the world still stands; the base class checks again once it is gone.
    ExpectSoundTrees();
    delete world; // frees the main tool and every waiting message
    EXPECT_EQ(World(), nullptr);
    ObjectModelTest::TearDown();
}

void WorldTest::pump()
{
    // A hundred rounds at most, so handlers that keep posting cannot hang the test.
    for (int guard = 0; guard < 100 && world->Queue().PendingCount() > 0; ++guard)
        world->ProcessMessages();
}

} // namespace pluvo::test
