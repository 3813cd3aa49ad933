#pragma once
// Hands the log names of the code table to the device object.

namespace kt2 {

// Installs the code-table names into TR9 (once, at start-up; calling it again is harmless).
void InstallCommandNameProvider();

}  // namespace kt2
