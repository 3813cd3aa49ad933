// Lookup in the command code table and the log names built from it.

#include <algorithm>

#include "commands/command_code_table.h"
#include "common/format.h"

namespace kt2 {

namespace {

// Modules that have a name list of their own; any other module is unknown as a whole.
bool IsKnownModule(uint8_t cmd) {
    // Lets GetCommandLogName tell a module with no entries at all from a known module that lacks
    // the requested Cmd1.
    for (const TCommandCodeInfo& info : CommandCodeTable())
        if (info.Cmd == cmd) return true;
    return false;
}

// Called for the two interval suffixes only; whatever is not nsResetInterval gets the
// maximum-power wording. Kind 5 selects the day text, 6 the month text and every other value the
// general one.
const char* IntervalWord(TCommandNameSuffix suffix, uint8_t kind) {
    const bool reset = suffix == nsResetInterval;
    switch (kind) {
        case 5: return reset ? kCommandNameResetDay : kCommandNameMaxPowerDay;
        case 6: return reset ? kCommandNameResetMonth : kCommandNameMaxPowerMonth;
        default: return reset ? kCommandNameResetOther : kCommandNameMaxPowerOther;
    }
}

}  // namespace

// A linear search in which the first match wins. The pointer refers to the entry in the table
// itself, so the caller does not own it.
const TCommandCodeInfo* FindCommandCode(uint8_t cmd, uint8_t cmd1) {
    for (const TCommandCodeInfo& info : CommandCodeTable())
        if (info.Cmd == cmd && info.Cmd1 == cmd1) return &info;
    return nullptr;
}

// A fixed-size code that can only be written has nothing to read and gives 0. Password and part
// codes fall to the default and also give 0, as their sizes count for writing only.
uint32_t ReadDataSize(const TCommandCodeInfo& info) {
    switch (info.SizeKind) {
        case skFixed: return info.Access == caWrite ? 0 : info.Sizes[0];
        case skReadWrite: return info.Sizes[0];
        case skVariants: return *std::max_element(info.Sizes, info.Sizes + info.SizeCount);
        default: return 0;
    }
}

// Mirrors ReadDataSize: a fixed-size code that can only be read gives 0. A password block is 8 + 1
// = 9 bytes. The variants case needs SizeCount between 1 and 3, because the largest element is
// dereferenced.
uint32_t WriteDataSize(const TCommandCodeInfo& info) {
    switch (info.SizeKind) {
        case skFixed: return info.Access == caRead ? 0 : info.Sizes[0];
        case skReadWrite: return info.Sizes[1];
        case skVariants: return *std::max_element(info.Sizes, info.Sizes + info.SizeCount);
        case skPassword: return kPasswordMaxLength + 1;
        case skPart: return info.Sizes[0];
        default: return 0;
    }
}

// For separate read and write sizes the larger one wins: Sizes of 4 and 10 give 10.
uint32_t MaxDataSize(const TCommandCodeInfo& info) {
    switch (info.SizeKind) {
        case skFixed: return info.Sizes[0];
        default: return std::max(ReadDataSize(info), WriteDataSize(info));
    }
}

// The module is checked before the pair, so an unlisted module and an unlisted command get
// different texts. The suffix applies only to a pair found in the table.
std::string GetCommandLogName(uint8_t cmd, uint8_t cmd1, uint16_t partNumber, uint8_t intervalKind) {
    std::string name;
    if (!IsKnownModule(cmd)) {
        name = kCommandNameUnknownModule;
    } else if (const TCommandCodeInfo* info = FindCommandCode(cmd, cmd1)) {
        name = info->LogName;
        switch (info->Suffix) {
            case nsNone: break;
            case nsPartNumber: name += std::to_string(partNumber); break;
            case nsMaxPowerInterval:
            case nsResetInterval: name += IntervalWord(info->Suffix, intervalKind); break;
        }
    } else {
        name = kCommandNameUnknownCommand;
    }
    // Applied after the name is chosen, so within module 10 even an unknown command gets the
    // interval text.
    if (cmd == 10 && intervalKind == kCommandNameNextIntervalKind) name += kCommandNameNextInterval;
    return name;
}

std::string GetCommandName(uint8_t cmd, uint8_t cmd1, uint16_t partNumber, uint8_t intervalKind) {
    return GetCommandLogName(cmd, cmd1, partNumber, intervalKind) +
           Format(kCommandNameCodePattern, {static_cast<int>(cmd), static_cast<int>(cmd1)});
}

}  // namespace kt2
