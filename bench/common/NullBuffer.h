#pragma once

#include <cstddef>
#include <streambuf>

// A stream buffer that counts the bytes written to it and keeps none: a command's output as a
// terminal or a pipe would take it, without the cost of either.
class NullBuffer : public std::streambuf {
public:
    std::size_t bytes = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize count) override {
        bytes += std::size_t(count);
        return count;
    }
    int overflow(int c) override {
        ++bytes;
        return c;
    }
};
