// The exception of the class library: carries its text as UTF-16, so that an error that
// escapes a handler is shown exactly as written (Bulgarian included).
#pragma once
#include <exception>
#include <string>

namespace ui {

class Error : public std::exception {
public:
    explicit Error(std::wstring message) : message_(std::move(message)) {}
    const std::wstring& Message() const { return message_; }
    const char* what() const noexcept override { return "ui::Error"; }

private:
    std::wstring message_;
};

}  // namespace ui
