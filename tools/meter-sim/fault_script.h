#pragma once
// Scripted faults. A script is a text file of rules, one a line; '#' starts a comment:
//
//   <match> <fault> [argument] [times=N]
//
//   match   request=N     the N-th request since start (1-based; frames with a bad checksum and
//                         frames for another address are not counted)
//           cmd=C.C1      every request of module C, command C1 (plain code), read or write
//           cmd=C.C1/r    only reads;  cmd=C.C1/w only writes
//           any           every request
//   fault   silence       no answer
//           stray N       N stray bytes (0x5A) before the answer
//           busy N        status 7 "busy" to the next N matching requests (times=N)
//           status S      an answer with status S and no data
//           status S data an answer with status S carrying the normal data
//           short         the answer's data one byte short (length field and checksum agree)
//           long          the answer's data one byte long (a zero byte added)
//           badsum        the answer with a corrupt checksum
//           split MS      the answer split in two halves with a pause of MS milliseconds
//           cut N         only the first N bytes of the answer, then nothing
//           drop          the link is dropped instead of answering
//   times=N how many matching requests the rule serves (default 1 for request=, otherwise every)
//
// The first rule (in file order) that matches and has uses left applies.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kt2::sim {

enum class TFaultKind { Silence, Stray, Status, StatusWithData, Short, Long, BadSum, Split, Cut, Drop };

struct TFaultRule {
    enum class TMatch { Request, Command, Any } Match = TMatch::Any;
    uint32_t RequestNumber = 0;
    uint8_t Cmd = 0;
    uint8_t Cmd1 = 0;
    char Direction = 0;  // 'r', 'w' or 0 for both
    TFaultKind Kind = TFaultKind::Silence;
    uint32_t Argument = 0;  // bytes, status, milliseconds
    std::optional<uint32_t> Times;  // nullopt: unlimited
    size_t Line = 0;
};

class TFaultScript {
public:
    // On failure error names the line; the script is left as it was.
    bool Parse(const std::string& text, std::string& error);
    bool Load(const std::string& path, std::string& error);

    // The rule for request number n (1-based) of the given command and direction, consuming one
    // use; nullptr when no rule applies.
    const TFaultRule* Take(uint32_t requestNumber, uint8_t cmd, uint8_t cmd1, bool write);

    const std::vector<TFaultRule>& Rules() const { return FRules; }

private:
    std::vector<TFaultRule> FRules;
};

const char* FaultName(TFaultKind kind);

}  // namespace kt2::sim
