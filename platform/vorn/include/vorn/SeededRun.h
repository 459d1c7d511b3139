// A seeded run of generated commands: its seed, and where the run is, so
// that a crash or a hang, which end the program before the test can say
// anything, is reported with the seed that replays it.
//
//   vorn::test::seededRun seeded("MODULE_COMMAND_SEED");
//   std::mt19937 draw(seeded.seed());
//   vorn::test::hangWatch watch(limit, [&](const std::string&) { seeded.report("hang"); });
//   seeded.at(sequence, line);  // before each command
//
// Header-only, for the test programs of the stand-in and of every module.
#pragma once

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <utility>

namespace vorn::test {

class seededRun {
public:
    // The seed is the value of the environment variable when it is set,
    // else drawn at random, and is printed; the run reports a crash until
    // it ends.
    explicit seededRun(const char* variable) : variable_(variable), seed_(chosen(variable)) {
        std::printf("seed %u (%s=%u replays it)\n", seed_, variable_, seed_);
        current() = this;
        previous_ = SetUnhandledExceptionFilter(reportCrash);
    }
    ~seededRun() {
        SetUnhandledExceptionFilter(previous_);
        current() = nullptr;
    }
    seededRun(const seededRun&) = delete;
    seededRun& operator=(const seededRun&) = delete;

    uint32_t seed() const { return seed_; }

    // The run is at this step of this sequence.
    void at(int sequence, std::string step) {
        std::lock_guard guard(lock_);
        sequence_ = sequence;
        step_ = std::move(step);
    }

    // What happened, where, and how to replay it, on standard error.
    void report(const char* what) {
        std::lock_guard guard(lock_);
        std::fprintf(stderr, "\n%s in sequence %d at: %s\nreplay with %s=%u\n", what, sequence_,
                     step_.c_str(), variable_, seed_);
        std::fflush(stderr);
    }

private:
    static uint32_t chosen(const char* variable) {
        if (const char* s = std::getenv(variable); s && *s)
            return static_cast<uint32_t>(std::strtoul(s, nullptr, 10));
        return std::random_device{}();
    }
    static seededRun*& current() {
        static seededRun* run = nullptr;
        return run;
    }
    static LONG WINAPI reportCrash(EXCEPTION_POINTERS* e) {
        char what[64];
        std::snprintf(what, sizeof what, "crash (exception 0x%08lX)",
                      e && e->ExceptionRecord ? e->ExceptionRecord->ExceptionCode : 0UL);
        if (seededRun* run = current()) run->report(what);
        return EXCEPTION_CONTINUE_SEARCH;
    }

    const char* variable_;
    uint32_t seed_;
    std::mutex lock_;
    int sequence_ = 0;
    std::string step_;
    LPTOP_LEVEL_EXCEPTION_FILTER previous_ = nullptr;
};

}  // namespace vorn::test
