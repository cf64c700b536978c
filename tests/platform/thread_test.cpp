#include "platform/CallLoop.h"
#include "platform/thread.h"

#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// What happened, in order, and on which thread.
class Journal {
public:
    void add(const std::string& event) {
        std::lock_guard lock(mutex_);
        events_.push_back(event + (std::this_thread::get_id() == main_ ? " @loop" : " @worker"));
    }
    std::vector<std::string> events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::thread::id main_ = std::this_thread::get_id();
};

class JournalThread : public TThread {
public:
    JournalThread(WindowThread& loop, Journal& journal, bool fail)
        : TThread(loop), journal_(journal), fail_(fail) {}
    ~JournalThread() override { journal_.add("released"); }

protected:
    void Execute() override {
        journal_.add("execute");
        if (fail_)
            throw std::runtime_error("disk on fire");
    }

private:
    Journal& journal_;
    bool fail_;
};

struct Case {
    const char* what;
    bool fail;
    std::vector<std::string> want;
};

const Case Cases[] = {
    {"Execute returns", false, {"execute @worker", "terminate alive 1 @loop", "released @loop"}},
    {"Execute throws",
     true,
     {"execute @worker", "failure disk on fire @loop", "terminate alive 1 @loop",
      "released @loop"}},
};

// The thread runs Execute on its own thread, reports a failure, then its end, once each, on the
// loop's thread, and is released there afterwards by a call of its own.
TEST(TThread, EndsOnceOnTheLoopThreadAndReleasesItselfAfterwards) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        CallLoop loop;
        int terminations = 0;
        auto* thread = new JournalThread(loop, journal, c.fail);
        thread->FreeOnTerminate = true;
        thread->OnFailure = [&](const std::string& text) { journal.add("failure " + text); };
        thread->OnTerminate = [&](TThread& sender) {
            EXPECT_EQ(&sender, thread);
            ++terminations;
            journal.add("terminate alive " + std::to_string(TThread::LiveCount()));
        };
        thread->Start();
        loop.RunUntil([&] { return TThread::LiveCount() == 0; });
        EXPECT_EQ(terminations, 1);
        EXPECT_EQ(journal.events(), c.want);
    }
}

TEST(TThread, WithoutFreeOnTerminateTheOwnerReleasesIt) {
    Journal journal;
    CallLoop loop;
    bool ended = false;
    {
        JournalThread thread(loop, journal, false);
        thread.OnTerminate = [&](TThread&) { ended = true; };
        thread.Start();
        loop.RunUntil([&] { return ended; });
        EXPECT_EQ(TThread::LiveCount(), 1);
    }
    EXPECT_EQ(TThread::LiveCount(), 0);
    EXPECT_EQ(journal.events(), (std::vector<std::string>{"execute @worker", "released @loop"}));
}

TEST(CallLoop, SendRunsTheCallOnTheLoopThreadAndWaitsForIt) {
    CallLoop loop;
    std::thread::id ranOn;
    bool sent = false;
    std::thread sender([&] {
        loop.Send([&] { ranOn = std::this_thread::get_id(); });
        loop.Post([&] { sent = true; });
    });
    loop.RunUntil([&] { return sent; });
    sender.join();
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST(CallLoop, CloseReleasesAWaitingSendWithoutRunningIt) {
    CallLoop loop;
    bool ran = false;
    std::thread sender([&] { loop.Send([&] { ran = true; }); });
    // Give the sender time to be waiting; it must return whether or not it got that far.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    loop.Close();
    sender.join();
    EXPECT_FALSE(ran);
    loop.Send([&] { ran = true; }); // a closed loop takes no more calls, and does not block
    EXPECT_FALSE(ran);
}

} // namespace
