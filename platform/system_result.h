// What a call into the operating system came to, in one shape for every
// service: success, or the system's error with its text.
#pragma once

#include <string>
#include <utility>

namespace tesm {

class [[nodiscard]] SystemResult {
public:
    // Success.
    SystemResult() = default;

    // The system's error: its code (errno on POSIX systems, GetLastError()
    // on Windows; 0 where the system gives only its words, as a browser
    // does) and its text, as the error box shows it.
    [[nodiscard]] static SystemResult Failure(unsigned long code, std::string text) {
        SystemResult result;
        result.failed_ = true;
        result.code_ = code;
        result.text_ = std::move(text);
        return result;
    }

    [[nodiscard]] bool Succeeded() const { return !failed_; }
    [[nodiscard]] unsigned long Code() const { return code_; }
    [[nodiscard]] const std::string& Text() const { return text_; }

private:
    bool failed_ = false;
    unsigned long code_ = 0;
    std::string text_;
};

}  // namespace tesm
