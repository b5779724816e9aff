// The 16-bit virtual-key code that the form's key-down handler expects for
// a Qt key.
#pragma once

#include <cstdint>

// 0 for keys without a code here.
std::uint16_t VirtualKeyCode(int qtKey);
