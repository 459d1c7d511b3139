// A watch over a test that drives the module through commands: when no new
// step begins within the limit, it reports the step that is still running
// and ends the program with status 86, which the test runner
// (cmake/run-gtest.sh) names as the watch's, so that a command that never
// returns fails the test at once instead of holding the run until the test
// runner's own limit (the test's thread is the one that hangs, so only
// another thread can say so). Header-only, for the test programs of the
// stand-in and of every module.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace vorn::test {

class hangWatch {
public:
    // report is called on the watch's thread with the step that hangs,
    // before the program ends.
    using reporter = std::function<void(const std::string& step)>;

    explicit hangWatch(std::chrono::seconds limit, reporter report = printStep)
        : report_(std::move(report)), thread_([this, limit] { watch(limit); }) {}
    ~hangWatch() {
        stop_ = true;
        thread_.join();
    }
    hangWatch(const hangWatch&) = delete;
    hangWatch& operator=(const hangWatch&) = delete;

    // A new step begins; what names it in the report.
    void step(std::string what) {
        {
            std::lock_guard guard(lock_);
            what_ = std::move(what);
        }
        ++steps_;
    }

    // The status with which the watch ends the program (cmake/exit-status.sh
    // names it).
    static constexpr int kHangStatus = 86;

    static void printStep(const std::string& step) {
        std::fprintf(stderr, "\nhang: still running after the time limit: %s\n", step.c_str());
        std::fflush(stderr);
    }

private:
    void watch(std::chrono::seconds limit) {
        uint64_t seen = steps_;
        auto since = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto now = std::chrono::steady_clock::now();
            if (steps_ != seen) {
                seen = steps_;
                since = now;
            } else if (now - since > limit) {
                std::string what;
                {
                    std::lock_guard guard(lock_);
                    what = what_;
                }
                report_(what);
                std::_Exit(kHangStatus);
            }
        }
    }

    reporter report_;
    std::mutex lock_;
    std::string what_;
    std::atomic<uint64_t> steps_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace vorn::test
