// The texts that the page's script (page.js) hands the page's C++: UTF-8,
// allocated on the module's heap, freed by the one who takes them.
#pragma once

#include <string>

// The text, freed from the heap; "" for null.
std::string TakeText(char* text);
