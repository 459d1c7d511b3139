// A seeded run of generated commands: its seed, and where the run is, so
// that a crash or a hang, which end the program before the test can say
// anything, is reported with the seed that replays it.
//
//   vorn::test::seededRun seeded("MODULE_COMMAND_SEED", std::chrono::seconds(30));
//   SCOPED_TRACE(seeded.replay());
//   class maker : public vorn::test::seededDraw { ... };  // draws from seeded.seed()
//   seeded.at(sequence, line);  // before each command
//
// A step that runs longer than the limit is a hang: the run reports it and
// ends the program (vorn/HangWatch.h).
//
// Header-only, for the test programs of the stand-in and of every module.
#pragma once

#include "vorn/HangWatch.h"

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace vorn::test {

class seededRun {
public:
    // The seed is the value of the environment variable when it is set,
    // else drawn at random, and is printed; the run reports a crash, and a
    // step longer than hangLimit, until it ends.
    seededRun(const char* variable, std::chrono::seconds hangLimit)
        : variable_(variable),
          seed_(chosen(variable)),
          watch_(hangLimit, [this](const std::string&) { report("hang"); }) {
        std::printf("seed %u (%s=%u replays it)\n", seed_, variable_, seed_);
        std::fflush(stdout);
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
    // "replay with VARIABLE=seed", for the test's failures.
    std::string replay() const {
        return std::string("replay with ") + variable_ + "=" + std::to_string(seed_);
    }

    // The run is at this step of this sequence; a new step begins.
    void at(int sequence, const std::string& step) {
        {
            std::lock_guard guard(lock_);
            sequence_ = sequence;
            step_ = step;
        }
        watch_.step(step);
    }
    // The same, in the sequence the run is in.
    void step(const std::string& step) {
        int sequence = 0;
        {
            std::lock_guard guard(lock_);
            sequence = sequence_;
        }
        at(sequence, step);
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
    hangWatch watch_;  // last: its thread ends before the rest goes
};

// The draws of a generated run, from its seed.
class seededDraw {
public:
    explicit seededDraw(uint32_t seed) : rng_(seed) {}

    // 0 to n - 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    // True p times in 100.
    bool percent(int p) { return below(100) < p; }
    double uniform(double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng_);
    }
    template <typename T>
    const T& oneOf(const std::vector<T>& v) {
        return v[static_cast<size_t>(below(static_cast<int>(v.size())))];
    }
    const std::string& oneOf(const std::vector<std::string>& v) { return oneOf<std::string>(v); }

protected:
    std::mt19937 rng_;
};

}  // namespace vorn::test
