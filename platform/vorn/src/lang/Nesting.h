// One level of something that nests (expressions, procedure calls), held
// for the life of a scope: the count goes up when it is made and down when
// it goes, on every road out.
#pragma once

namespace vorn::lang {

class NestingLevel {
public:
    explicit NestingLevel(int& count) : count_(count) { ++count_; }
    ~NestingLevel() { --count_; }
    NestingLevel(const NestingLevel&) = delete;
    NestingLevel& operator=(const NestingLevel&) = delete;

private:
    int& count_;
};

}  // namespace vorn::lang
