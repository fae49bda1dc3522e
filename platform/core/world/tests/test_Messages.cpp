// Posting and delivering platform messages through the world's queue.

#include "platform/core/testing/WorldFixture.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <QDateTime>

namespace pluvo::test {
namespace {

using Messages = WorldTest;

// A recorder with more children than a free passes without letting
// waiting messages run.
class TBigBox : public TRecorder {
    PLUVO_CLASS(TBigBox, TRecorder)
public:
    TBigBox()
    {
        for (int i = 0; i < 201; ++i)
            AddElement(new TOwnerElement);
    }
};
PLUVO_DEFINE_CLASS_NOPROPS(TBigBox, TRecorder, "test")

TEST_F(Messages, ProtocolLineWithoutReceiverReachesMainTool)
{
    auto *reporter = new TRecorder;
    // Elements added to the object model are left to it; the tests delete by hand only those that
    // were never added.
    world->ObjectModel()->AddElement(reporter);
    reporter->PostTextMsg(tm_AddToProtocol, QStringLiteral("Načteno 12 oddělení"));
    EXPECT_TRUE(protocol().isEmpty()) << "posting must not deliver at once";
    // The answer is the number of messages taken from the queue by this call.
    EXPECT_EQ(world->ProcessMessages(), 1);
    EXPECT_EQ(protocol(), QStringList{QStringLiteral("Načteno 12 oddělení")});
    EXPECT_EQ(world->Queue().PendingCount(), 0);
}

TEST_F(Messages, SwitchedOffProtocolKeepsNoLines)
{
    mainTool->SetProtocolOff(true);
    // The main tool is its own sender here. The message is still queued and handled; only the line
    // is not kept.
    mainTool->PostTextMsg(tm_AddToProtocol, QStringLiteral("line"));
    pump();
    EXPECT_TRUE(protocol().isEmpty());
}

// A main tool that remembers the receiver of what it was handed.
class TProbeMainTool : public TTechnology {
public:
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        // Noted before the base class runs, because the message is passed by reference and may be
        // changed or cleared there.
        receivers.push_back(message->Receiver());
        TTechnology::HandleMessage(message, handled);
    }
    std::vector<TElement *> receivers;
};

TEST_F(Messages, MessageWithoutReceiverReachesMainToolAsItsReceiver)
{
    auto *probe = new TProbeMainTool;
    world->SetMainTool(probe); // frees the fixture's main tool
    // The fixture's pointer would dangle now that its object is freed.
    mainTool = nullptr;
    auto *sender = new TRecorder;
    world->ObjectModel()->AddElement(sender);
    sender->PostMsg(tm_ModelChanged, nullptr, nullptr, false);
    pump();
    // The post named no receiver, yet the probe reads itself as the receiver, so the field was
    // filled in before the message was handed over.
    EXPECT_EQ(probe->receivers, std::vector<TElement *>{probe});
    EXPECT_TRUE(sender->seen.empty());
}

TEST_F(Messages, ReceiverFreedBeforeDeliveryIsDroppedSafely)
{
    auto *receiver = new TRecorder;
    auto *sender = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    world->ObjectModel()->AddElement(sender);
    // The message that loses its receiver is queued first, so a round that stopped at it would
    // show up as a missing tm_ModelChanged.
    sender->PostMsg(tm_ElementSelected, receiver, nullptr, false);
    sender->PostMsg(tm_ModelChanged, sender, nullptr, false);
    world->ObjectModel()->FreeElement(receiver);
    // Both are counted although only one reaches a handler: a message whose receiver is gone still
    // leaves the queue and adds to the answer.
    EXPECT_EQ(world->ProcessMessages(), 2);
    // Nothing reached the main tool in the lost receiver's place, and the
    // next message was still delivered.
    EXPECT_EQ(sender->codes(), std::vector<int>{tm_ModelChanged});
    EXPECT_TRUE(protocol().isEmpty());
}

TEST_F(Messages, SenderAndDataFreedBeforeDeliveryReadAsNone)
{
    auto *receiver = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    auto *sender = new TOwnerElement;
    auto *data = new TOwnerElement;
    sender->PostMsg(tm_ElementSelected, receiver, data, false);
    // Sender and data belong to no owner, so the test may delete them while the message waits. The
    // message itself is still delivered; just these two fields read as null.
    delete sender;
    delete data;
    pump();
    ASSERT_EQ(receiver->seen.size(), 1u);
    EXPECT_EQ(receiver->seen[0].sender, nullptr);
    EXPECT_EQ(receiver->seen[0].data, nullptr);
}

TEST_F(Messages, KillDataArgumentIsNotTakenOverButThePropertyIs)
{
    auto *receiver = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    auto *kept = new TOwnerElement;
    // The last argument asks for KillData, but it has no effect on ownership, so the test must
    // delete the data itself.
    receiver->PostMsg(tm_ElementSelected, receiver, kept, true);
    pump();
    const qint32 keptRef = ElementHandles::refOf(kept);
    EXPECT_EQ(ElementHandles::elementOf(keptRef), kept) << "data posted with KillData true stays alive";
    delete kept;

    auto *owned = new TOwnerElement;
    // Taken while the element is alive, so that the check after delivery can ask for it by number
    // without touching a pointer that may dangle.
    const qint32 ownedRef = ElementHandles::refOf(owned);
    auto *m = TPluvoMessage::CreateAll(tm_ElementSelected, receiver, receiver, owned, false);
    // Setting the property after creation is what makes the message own its data; from here on the
    // test must not delete it.
    m->SetPropertyStringByName(QStringLiteral("KillData"), QStringLiteral("True"));
    m->Post();
    pump();
    EXPECT_EQ(ElementHandles::elementOf(ownedRef), nullptr) << "KillData set afterwards frees the data";

    // Data freed elsewhere before a KillData message is delivered: no double free.
    auto *gone = new TOwnerElement;
    auto *m2 = TPluvoMessage::CreateAll(tm_ElementSelected, receiver, receiver, gone, false);
    m2->SetKillData(true);
    m2->Post();
    // Has to happen between Post and pump, so that the message finds its data already gone when it
    // is delivered.
    delete gone;
    pump();
    EXPECT_EQ(receiver->seen.back().data, nullptr);
}

TEST_F(Messages, HandlerExceptionFreesMessageAndQueueGoesOn)
{
    auto *receiver = new TRecorder;
    receiver->throwOnCode = tm_ElementSelected;
    world->ObjectModel()->AddElement(receiver);
    receiver->PostMsg(tm_ElementSelected, receiver, nullptr, false);
    receiver->PostMsg(tm_ModelChanged, receiver, nullptr, false);
    pump();
    // The recorder notes a message before it throws, so the failing code is listed too, followed
    // by the one that waited behind it.
    EXPECT_EQ(receiver->codes(), (std::vector<int>{tm_ElementSelected, tm_ModelChanged}));
    // The failure is logged as a protocol line; the message itself is freed
    // (the leak checker of the test build would see it otherwise).
    ASSERT_EQ(protocol().size(), 1);
    EXPECT_TRUE(protocol()[0].contains(QStringLiteral("recorder failed")));
    EXPECT_TRUE(protocol()[0].contains(QString::number(tm_ElementSelected)));
}

TEST_F(Messages, NestedProcessMessagesDeliversInPostingOrder)
{
    std::vector<int> order;
    auto *receiver = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    receiver->onMessage = [&](TPluvoMessage *m) {
        order.push_back(m->Message());
        if (m->Message() == 100) {
            // A long loop lets the queue run: the next waiting messages are
            // delivered now, in order.
            receiver->PostMsg(200, receiver, nullptr, false);
            ProcessPendingMessages();
            order.push_back(-1);
        }
    };
    for (int code : {100, 101, 102})
        receiver->PostMsg(code, receiver, nullptr, false);
    world->ProcessMessages();
    pump();
    // 100, 101 and 102 are waiting when the round starts. The handler of 100 posts 200 behind them
    // and pumps; that nested call delivers 101, 102 and 200, and only then is -1 noted. The outer
    // call finds nothing left of its round.
    EXPECT_EQ(order, (std::vector<int>{100, 101, 102, 200, -1}));
}

TEST_F(Messages, SlicedRoundLeavesTheRestInOrderAndWakesAgain)
{
    int wakes = 0;
    world->Queue().SetNotifier([&] { ++wakes; });
    std::vector<int> order;
    auto *receiver = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    receiver->onMessage = [&](TPluvoMessage *m) { order.push_back(m->Message()); };
    for (int code : {100, 101, 102, 103})
        receiver->PostMsg(code, receiver, nullptr, false);
    // Four posts but one wake-up: further posts do not ask again while a turn is already due.
    EXPECT_EQ(wakes, 1);
    // A slice of no time delivers one message and asks for another turn.
    EXPECT_EQ(world->Queue().ProcessMessagesFor(0), 1);
    // One wake-up from the posts and one because three messages were left when the slice ended.
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(world->Queue().PendingCount(), 3);
    // A slice long enough ends the round without another wake-up.
    EXPECT_EQ(world->Queue().ProcessMessagesFor(10000), 3);
    EXPECT_EQ(wakes, 2);
    EXPECT_EQ(order, (std::vector<int>{100, 101, 102, 103}));
    // The notifier holds a reference to the local `wakes`, so it must be removed before the test
    // returns; a later post would write to a variable that is gone.
    world->Queue().SetNotifier({});
}

TEST_F(Messages, HandlerThatKeepsPumpingAndPostingDoesNotRecurseWithoutBound)
{
    int delivered = 0;
    auto *receiver = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    receiver->onMessage = [&](TPluvoMessage *) {
        ++delivered;
        receiver->PostMsg(tm_RePaint, receiver, nullptr, false);
        ProcessPendingMessages();
    };
    receiver->PostMsg(tm_RePaint, receiver, nullptr, false);
    world->ProcessMessages();
    // Each nested call delivered one more message until the depth limit.
    EXPECT_EQ(delivered, MessageQueue::kMaxDepth);
    EXPECT_EQ(world->Queue().Depth(), 0);
    EXPECT_EQ(world->Queue().PendingCount(), 1);
    // Without the handler the leftover message is delivered and posts no successor, so the queue
    // can run empty.
    receiver->onMessage = nullptr;
    pump();
    EXPECT_EQ(world->Queue().PendingCount(), 0);
}

TEST_F(Messages, ACallDeliversOnlyWhatWasWaitingWhenItStarted)
{
    auto *receiver = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    receiver->onMessage = [&](TPluvoMessage *m) {
        // Each code below 5 posts its successor. The first call delivers 1 and leaves 2 waiting;
        // the second delivers 2 and leaves 3, which is why 3 is not in the list.
        if (m->Message() < 5)
            receiver->PostMsg(m->Message() + 1, receiver, nullptr, false);
    };
    receiver->PostMsg(1, receiver, nullptr, false);
    EXPECT_EQ(world->ProcessMessages(), 1);
    EXPECT_EQ(world->ProcessMessages(), 1);
    EXPECT_EQ(receiver->codes(), (std::vector<int>{1, 2}));
}

TEST_F(Messages, PostMsgToOwnersPostsOnePerOwnerInOwnerOrder)
{
    auto *first = new TRecorder;
    auto *second = new TRecorder;
    world->ObjectModel()->AddElement(first);
    world->ObjectModel()->AddElement(second);
    auto *shared = new TOwnerElement;
    // An element may have several owners at once; the order in which they take it is the order
    // expected below.
    first->AddElement(shared);
    second->AddElement(shared);
    std::vector<TElement *> order;
    // Each owner gets a message of its own, so Receiver() tells which owner a delivery was meant
    // for.
    first->onMessage = [&](TPluvoMessage *m) { order.push_back(m->Receiver()); };
    second->onMessage = first->onMessage;
    shared->PostMsgToOwners(tm_Done, nullptr, false);
    EXPECT_EQ(world->Queue().PendingCount(), 2);
    pump();
    EXPECT_EQ(order, (std::vector<TElement *>{first, second}));

    auto *orphan = new TOwnerElement;
    // Without owners nothing is queued at all. A message posted without a receiver would instead
    // have gone to the main tool.
    orphan->PostMsgToOwners(tm_Done, nullptr, false);
    orphan->PostTextMsgToOwners(tm_ShowText, QStringLiteral("x"));
    EXPECT_EQ(world->Queue().PendingCount(), 0);
    delete orphan;
}

TEST_F(Messages, OwnersHandleMessageStopsAtFirstHandlerAndAlwaysEndsHandled)
{
    auto *failing = new TRecorder;
    auto *consuming = new TRecorder;
    auto *last = new TRecorder;
    // The three owners play different parts: the first throws, the second handles the message and
    // the third must not be asked. An exception counts as "not handled", so the round goes on to
    // the next owner.
    failing->throwOnCode = tm_Done;
    consuming->consume = true;
    world->ObjectModel()->AddElement(failing);
    world->ObjectModel()->AddElement(consuming);
    world->ObjectModel()->AddElement(last);
    auto *child = new TOwnerElement;
    failing->AddElement(child);
    consuming->AddElement(child);
    last->AddElement(child);

    // Never posted, so it stays the test's own: it is used for both rounds and deleted at the end.
    TPluvoMessage *m = TPluvoMessage::CreateAll(tm_Done, child, child, nullptr, false);
    bool handled = false;
    child->OwnersHandleMessage(m, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(failing->seen.size(), 1u);
    EXPECT_EQ(consuming->seen.size(), 1u);
    EXPECT_TRUE(last->seen.empty()) << "the owner after the one that handled is not asked";
    // The failing owner showed the code in an error box.
    ASSERT_EQ(host.messages().size(), 1);
    // The box shows the bare message code as text, not the text of the exception.
    EXPECT_EQ(host.messages()[0], QStringLiteral("3"));
    EXPECT_EQ(host.calls.back().icon, port::MsgIcon::Error);

    consuming->consume = false;
    handled = false;
    auto *lonely = new TOwnerElement;
    lonely->OwnersHandleMessage(m, handled);
    EXPECT_TRUE(handled) << "handled even when no owner handled it";
    delete lonely;
    delete m;
}

TEST_F(Messages, OtherWindowMessagesAreLeftAlone)
{
    auto *receiver = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    auto *m = TPluvoMessage::CreateAll(tm_Done, receiver, receiver, nullptr, false);
    struct Case {
        unsigned msg;
        qintptr wParam;
    };
    // The message number alone is not enough to be taken. The first two cases pair WM_PLUVOMESSAGE
    // with another wParam, the last two pair 123 with another message number. The same message is
    // handed over in all four, so one wrong match would reach the receiver.
    for (Case c : {Case{WM_PLUVOMESSAGE, 124}, Case{WM_PLUVOMESSAGE, 0}, Case{0, 123}, Case{0x8065, 123}}) {
        TWinMessage wm{c.msg, c.wParam, m};
        bool handled = false;
        world->HandleWinMessage(wm, handled);
        EXPECT_FALSE(handled);
    }
    EXPECT_TRUE(receiver->seen.empty());
    delete m; // not delivered, so still the caller's
}

TEST_F(Messages, EnvelopeHandsMessagesToTheElementItStandsFor)
{
    auto *target = new TRecorder;
    world->ObjectModel()->AddElement(target);
    auto *envelope = new TEnvelopeEntity;
    target->AddElement(envelope); // the envelope's owner is the target
    auto *m = TPluvoMessage::CreateAll(tm_Done, nullptr, envelope, nullptr, false);
    bool handled = false;
    // Called directly, not through the queue, so the message is not freed by delivery and the test
    // deletes it below.
    envelope->HandleMessage(m, handled);
    ASSERT_EQ(target->seen.size(), 1u);
    EXPECT_EQ(target->seen[0].receiver, target) << "the receiver becomes the enveloped element";
    delete m;
}

TEST_F(Messages, SendDeliversAtOnceAndPostItQueues)
{
    auto *receiver = new TRecorder;
    world->ObjectModel()->AddElement(receiver);
    // No pump is needed before the check, as SendMsg has called the receiver by the time it
    // returns.
    receiver->SendMsg(tm_Review, receiver, nullptr, false);
    EXPECT_EQ(receiver->codes(), std::vector<int>{tm_Review});

    auto *m = TPluvoMessage::CreateAll(0, receiver, receiver, nullptr, false);
    // Writing PostIt replaces the code 0 given at creation with tm_RePaint and queues the message.
    // The queue owns it from then on, so there is no delete here.
    m->SetPropertyIntByName(QStringLiteral("PostIt"), tm_RePaint);
    EXPECT_EQ(receiver->seen.size(), 1u);
    pump();
    EXPECT_EQ(receiver->codes(), (std::vector<int>{tm_Review, tm_RePaint}));

    auto *s = TPluvoMessage::CreateAll(tm_Show, receiver, receiver, nullptr, false);
    // SendIt delivers within the assignment, so the check below follows without a pump.
    s->SetPropertyIntByName(QStringLiteral("SendIt"), 0); // zero keeps the code
    EXPECT_EQ(receiver->codes().back(), tm_Show);
}

TEST_F(Messages, NewMessageCarriesCodeSenderAndLocalTime)
{
    const QDateTime before = QDateTime::currentDateTime();
    auto *m = TPluvoMessage::CreateAll(tm_Review, mainTool, nullptr, nullptr, true);
    EXPECT_EQ(m->Message(), tm_Review);
    EXPECT_EQ(m->Sender(), mainTool);
    // The true passed to CreateAll does not switch KillData on; that takes the property or its
    // setter.
    EXPECT_FALSE(m->KillData());
    // Time is counted in days from 30 December 1899, with the time of day as the fraction: 6:00 on
    // 1 January 1900 would be 2.25. A day has 86400000 milliseconds, and the tolerance below is
    // two seconds, for the time that passes between the two clock readings.
    const double expected =
        double(QDate(1899, 12, 30).daysTo(before.date())) + before.time().msecsSinceStartOfDay() / 86400000.0;
    EXPECT_NEAR(m->Time(), expected, 2.0 / 86400.0);
    EXPECT_EQ(m->GetPropertyStringByName(QStringLiteral("Message")), QStringLiteral("34"));
    delete m;
}

TEST(MessagesWithoutWorld, PostedMessageIsFreedNotLeaked)
{
    // This test uses no fixture, since it needs a program without a world; the classes must
    // therefore be registered by hand.
    registerWorldTestClasses();
    ASSERT_EQ(World(), nullptr);
    auto *e = new TOwnerElement;
    e->PostTextMsg(tm_AddToProtocol, QStringLiteral("nobody listens"));
    e->PostMsg(tm_Done, nullptr, nullptr, false);
    delete e;
    // There is no result to compare. The test counts on the leak checker to report a message that
    // was not freed.
    SUCCEED();
}

TEST(MessageRegistration, OnlyTheBaseMessageIsRegisteredByName)
{
    registerWorldTestClasses();
    EXPECT_NE(GetRegisteredClass(QStringLiteral("TPluvoMessage")), nullptr);
    // Text messages cannot be made by class name, although PostTextMsg still creates them from
    // code.
    EXPECT_EQ(GetRegisteredClass(QStringLiteral("TPluvoTextMessage")), nullptr);
    EXPECT_NE(GetRegisteredClass(QStringLiteral("TProgressMessage")), nullptr);
}

// A long free lets waiting messages run first; their handlers meet the
// entity whole (its own class, its children still there), and a message
// addressed to it is not handed to an entity on its way out.
TEST_F(Messages, LongFreeLetsMessagesRunWhileTheEntityIsWhole)
{
    auto *box = new TBigBox;
    auto *watcher = new TRecorder;
    world->ObjectModel()->AddElement(box);
    world->ObjectModel()->AddElement(watcher);
    QString classSeen;
    // Starts at -1, so that a watcher never called can be told from one that saw an empty box.
    int childrenSeen = -1;
    int handledByBox = 0;
    watcher->onMessage = [&](TPluvoMessage *) {
        classSeen = box->ClassName();
        childrenSeen = box->GetCount();
    };
    box->onMessage = [&](TPluvoMessage *) { ++handledByBox; };
    watcher->PostMsg(tm_ModelChanged, watcher, nullptr, false);
    // Queued behind the watcher's message and addressed to the box itself: it must leave the queue
    // during the free without reaching the box's handler.
    watcher->PostMsg(tm_ModelChanged, box, nullptr, false);
    // The test never pumps, so what the watcher saw can only have been delivered inside this call.
    world->ObjectModel()->FreeElement(box);
    EXPECT_EQ(classSeen, QStringLiteral("TBigBox"));
    EXPECT_EQ(childrenSeen, 201);
    EXPECT_EQ(handledByBox, 0);
    EXPECT_EQ(world->Queue().PendingCount(), 0);
}

// An entity that goes without being freed (a local, a member) frees its
// children in its destructor, and lets no message run there.
TEST_F(Messages, LocalEntityGoingOutOfScopeLetsNoMessagesRun)
{
    auto *watcher = new TRecorder;
    world->ObjectModel()->AddElement(watcher);
    watcher->PostMsg(tm_ModelChanged, watcher, nullptr, false);
    {
        // It has the same 201 children as the box freed in the test above, so size is not what
        // keeps the message waiting; the difference is that this box goes by its destructor alone.
        TBigBox box;
    }
    EXPECT_TRUE(watcher->seen.empty());
    EXPECT_EQ(world->Queue().PendingCount(), 1);
    // The message was held back, not lost: the next ordinary round delivers it.
    pump();
    EXPECT_EQ(watcher->codes(), std::vector<int>{tm_ModelChanged});
}

} // namespace
} // namespace pluvo::test
