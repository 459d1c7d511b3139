// The test program of the check that a test program which crashes fails at
// once, its log holding the exception and the backtrace (crash_test.sh): its
// only test writes through a null pointer.
#include <gtest/gtest.h>

TEST(CrashProbe, WritesThroughANullPointer) {
    // A volatile pointer: the compiler neither knows that it is null nor
    // leaves the write out.
    int* volatile address = nullptr;
    *address = 1;
    FAIL() << "the write through a null pointer did not crash";
}
