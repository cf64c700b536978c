#include "platform/CallLoop.h"
#include "platform/thread.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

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
    {"Execute returns", false, {"execute @worker", "terminate @loop", "released @loop"}},
    {"Execute throws",
     true,
     {"execute @worker", "failure disk on fire @loop", "terminate @loop", "released @loop"}},
};

// The thread runs Execute on its own thread, then reports a failure and its end, once each, on
// the loop's thread, and only then counts as finished; its owner releases it afterwards.
TEST(TThread, EndsOnceOnTheLoopThreadThenCountsAsFinished) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.what);
        Journal journal;
        CallLoop loop;
        int terminations = 0;
        auto thread = std::make_unique<JournalThread>(loop, journal, c.fail);
        thread->OnFailure = [&](const std::string& text) { journal.add("failure " + text); };
        thread->OnTerminate = [&](TThread& sender) {
            EXPECT_EQ(&sender, thread.get());
            EXPECT_FALSE(thread->WaitUntilFinished(std::chrono::steady_clock::now()));
            ++terminations;
            journal.add("terminate");
        };
        thread->Start();
        loop.RunUntil([&] { return terminations == 1; });
        EXPECT_TRUE(thread->WaitUntilFinished(std::chrono::steady_clock::now() + 10s));
        thread.reset();
        EXPECT_EQ(terminations, 1);
        EXPECT_EQ(journal.events(), c.want);
    }
}

// A window thread that has stopped taking calls lets the thread finish without its events.
TEST(TThread, FinishesWithoutItsEventsOnceTheLoopIsClosed) {
    Journal journal;
    CallLoop loop;
    loop.Close();
    JournalThread thread(loop, journal, true);
    bool raised = false;
    thread.OnFailure = [&](const std::string&) { raised = true; };
    thread.OnTerminate = [&](TThread&) { raised = true; };
    thread.Start();
    EXPECT_TRUE(thread.WaitUntilFinished(std::chrono::steady_clock::now() + 10s));
    EXPECT_FALSE(raised);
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

// A loop with a deadline runs the calls posted before it and comes back by then, with none due.
TEST(CallLoop, RunUntilADeadlineComesBackByThen) {
    CallLoop loop;
    int ran = 0;
    loop.Post([&] { ++ran; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    loop.RunUntil([] { return false; }, deadline);
    EXPECT_GE(std::chrono::steady_clock::now(), deadline);
    EXPECT_EQ(ran, 1);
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
    std::thread late([&] { loop.Send([&] { ran = true; }); }); // takes no more, blocks no one
    late.join();
    loop.RunUntil([] { return false; });
    EXPECT_FALSE(ran);
    loop.Send([&] { ran = true; }); // on the loop's own thread: runs at once
    EXPECT_TRUE(ran);
}

} // namespace
