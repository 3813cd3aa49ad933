#pragma once
// The memory of a meter as it leaves the factory.

#include "memory_image.h"

namespace kt2::sim {

// Every block of the code table (module 1 maxima and their resets for the day and the month),
// filled with factory settings. The address goes into the native-protocol settings block.
TMemoryImage MakeFactoryImage(uint16_t deviceAddress);

// Passwords of the three levels a new meter has, unless told otherwise (--passwords).
constexpr const char* kFactoryPasswords[3] = {"111111", "222222", "333333"};

}  // namespace kt2::sim
