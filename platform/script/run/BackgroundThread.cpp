#include "platform/script/run/BackgroundThread.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/script/tools/MainToolServices.h"

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace pluvo {

namespace {

std::atomic<int> g_pending{0};

// Receives the end notice of one worker on the main thread. It is the
// notice message's data as well, so it goes with the message whether the
// message is delivered or dropped, and joins its thread when it goes.
class TThreadEndNotice : public TElement {
    PLUVO_CLASS(TThreadEndNotice, TElement)
public:
    TThreadEndNotice() { ++g_pending; }
    ~TThreadEndNotice() override
    {
        if (thread.joinable()) {
            // Freed by its own thread when the notice could not be posted
            // (no world left): the thread ends by itself.
            if (thread.get_id() == std::this_thread::get_id())
                thread.detach();
            else
                thread.join();
        }
        --g_pending;
    }

    void HandleMessage(TPluvoMessage *&, bool &handled) override
    {
        handled = true;
        if (thread.joinable())
            thread.join();
        try {
            if (finish)
                finish();
        } catch (...) {
        }
        RunThreadEndHandler();
    }

    std::thread thread;
    BackgroundThread::Finish finish;
};

PLUVO_DEFINE_CLASS_NOPROPS(TThreadEndNotice, TElement, "BackgroundThread")

} // namespace

void BackgroundThread::Start(Work work, Finish finish)
{
    auto *notice = new TThreadEndNotice;
    notice->finish = std::move(finish);
    const qint32 ref = ElementHandles::refOf(notice);
    // The worker posts its end only once the notice holds its thread.
    auto started = std::make_shared<std::promise<void>>();
    std::shared_future<void> ready = started->get_future().share();
    notice->thread = std::thread([work = std::move(work), ref, ready] {
        try {
            if (work)
                work();
        } catch (...) {
        }
        ready.wait();
        // The notice names its receiver by number and owns it as its data.
        auto *message = new TPluvoMessage;
        message->InitByRefs(tm_Done, 0, ref, ref);
        message->SetKillData(true);
        message->Post();
    });
    started->set_value();
}

int BackgroundThread::Pending()
{
    return g_pending.load();
}

void BackgroundThread::LeaveClassesUnregistered()
{
    LeaveUnregistered<TThreadEndNotice>();
}

} // namespace pluvo
