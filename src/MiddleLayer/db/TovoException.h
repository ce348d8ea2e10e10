#pragma once
// The library's exception: a message text, as the callers show or log it.
#include <stdexcept>
#include <string>

class TovoException : public std::runtime_error {
public:
    explicit TovoException(const std::string& message) : std::runtime_error(message) {}
    const char* message() const { return what(); }
};
