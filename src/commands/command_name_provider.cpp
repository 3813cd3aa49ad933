/*
 * Supplies TR9 with a callback that takes log names from the command code table.
 */
#include "commands/command_name_provider.h"

#include "commands/command_code_table.h"
#include "protocol/r9.h"

namespace kt2 {

namespace {

// The write flag is masked out because the table is keyed by the plain code; the direction
// argument is not used.
std::string CodeTableName(uint8_t cmd, uint8_t cmd1, uint16_t partNumber, uint8_t intervalKind,
                          TCommandDirection) {
    return GetCommandLogName(cmd, static_cast<uint8_t>(cmd1 & ~kWriteFlag), partNumber, intervalKind);
}

}  // namespace

void InstallCommandNameProvider() { TR9::SetCommandNameProvider(&CodeTableName); }

}  // namespace kt2
