/*
 * Turns heap-allocated C strings into std::string values.
 */
#include "script_text_web.h"

#include <cstdlib>

std::string TakeText(char* text) {
    if (text == nullptr) {
        return {};
    }
    // Stops at the first zero byte.
    std::string copy(text);
    std::free(text);
    return copy;
}
