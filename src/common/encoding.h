#pragma once
// UTF-8 <-> Windows-1251. A character that Windows-1251 cannot hold is an error (EEncodingError),
// never a silent replacement.

#include <string>
#include <string_view>

namespace kt2 {

// Every byte decodes; 0x98, unassigned in Windows-1251, becomes the control code U+0098.
std::string Win1251ToUtf8(std::string_view cp1251);
// Throws EEncodingError on invalid UTF-8 or on a character outside Windows-1251.
std::string Utf8ToWin1251(std::string_view utf8);
// The same check without throwing.
bool CanEncodeWin1251(std::string_view utf8);

}  // namespace kt2
