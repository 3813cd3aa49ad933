#pragma once
// The user's terminal.

#include <string>

namespace kt2 {

// Shows the prompt on the terminal and reads one line without echo. False when there is no
// terminal to ask (the line is then empty).
bool ReadHiddenLine(const std::string& prompt, std::string& line);

}  // namespace kt2
