/*
 * Turns the text of a fault script into an ordered rule list and picks the rule that applies to
 * each request. Load reads a file and hands its text to Parse, which replaces the list only when
 * every line is accepted. Take then searches that list in order and counts down the uses left in
 * it, so the rules are also the running state. A successful new Parse starts the counts afresh.
 */
#include "fault_script.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kt2::sim {

namespace {

// Ten digits at most reach 9999999999, which fits the 64-bit accumulator, so the sum can't wrap
// before it is compared with max. Signs and spaces are refused, and value is written only on
// success.
bool ParseNumber(const std::string& s, uint32_t max, uint32_t& value) {
    if (s.empty() || s.size() > 10) return false;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    if (v > max) return false;
    value = static_cast<uint32_t>(v);
    return true;
}

// Splits off the direction first, then the two codes: "10.22/w" gives Direction 'w', Cmd 10 and
// Cmd1 22. Without a slash Direction keeps its 0. A second dot, as in "1.2.3", leaves "2.3" for
// the second number, which ParseNumber refuses.
bool ParseCommand(const std::string& s, TFaultRule& rule) {
    std::string codes = s;
    const auto slash = s.find('/');
    if (slash != std::string::npos) {
        const std::string dir = s.substr(slash + 1);
        if (dir != "r" && dir != "w") return false;
        rule.Direction = dir[0];
        codes = s.substr(0, slash);
    }
    const auto dot = codes.find('.');
    uint32_t cmd = 0, cmd1 = 0;
    if (dot == std::string::npos || !ParseNumber(codes.substr(0, dot), 255, cmd) ||
        !ParseNumber(codes.substr(dot + 1), 127, cmd1))
        return false;
    rule.Cmd = static_cast<uint8_t>(cmd);
    rule.Cmd1 = static_cast<uint8_t>(cmd1);
    return true;
}

}  // namespace

// Names follow the stored kind, not the word in the script: a "busy" rule is kept as Status and so
// is reported as "status".
const char* FaultName(TFaultKind kind) {
    switch (kind) {
        case TFaultKind::Silence: return "silence";
        case TFaultKind::Stray: return "stray";
        case TFaultKind::Status: return "status";
        case TFaultKind::StatusWithData: return "status+data";
        case TFaultKind::Short: return "short";
        case TFaultKind::Long: return "long";
        case TFaultKind::BadSum: return "badsum";
        case TFaultKind::Split: return "split";
        case TFaultKind::Cut: return "cut";
        case TFaultKind::Drop: return "drop";
    }
    return "?";
}

bool TFaultScript::Parse(const std::string& text, std::string& error) {
    // Rules gather in a local list, so an error halfway through leaves the rules in force and
    // their remaining counts untouched.
    std::vector<TFaultRule> rules;
    std::istringstream in(text);
    std::string line;
    size_t lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so that the number in an error
        // matches the line in the file.
        ++lineNo;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        // Splitting on whitespace also drops the '\r' of a CRLF file, which Load leaves in because
        // it reads in binary mode.
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        // Sets the message and returns false, so a caller can either return its result at once or
        // pass it on through ok.
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        TFaultRule rule;
        rule.Line = lineNo;
        if (w[0] == "any") {
            rule.Match = TFaultRule::TMatch::Any;
        } else if (w[0].rfind("request=", 0) == 0) {
            rule.Match = TFaultRule::TMatch::Request;
            if (!ParseNumber(w[0].substr(8), UINT32_MAX, rule.RequestNumber) || rule.RequestNumber == 0)
                return fail("bad request number in \"" + w[0] + "\"");
            rule.Times = 1;
        } else if (w[0].rfind("cmd=", 0) == 0) {
            rule.Match = TFaultRule::TMatch::Command;
            if (!ParseCommand(w[0].substr(4), rule)) return fail("bad command in \"" + w[0] + "\"");
        } else {
            return fail("unknown match \"" + w[0] + "\"");
        }
        if (w.size() < 2) return fail("no fault given");
        if (w.back().rfind("times=", 0) == 0) {
            // Zero is refused because Take reads a count of 0 as a rule already used up.
            uint32_t times = 0;
            if (!ParseNumber(w.back().substr(6), UINT32_MAX, times) || times == 0)
                return fail("bad \"" + w.back() + "\"");
            rule.Times = times;
            w.pop_back();
        }
        const std::string& fault = w[1];
        size_t args = w.size() - 2;
        auto needArg = [&](uint32_t max, const char* what) {
            if (args != 1) return fail("\"" + fault + "\" takes one argument (" + what + ")");
            if (!ParseNumber(w[2], max, rule.Argument)) return fail("bad " + std::string(what) + " \"" + w[2] + "\"");
            return true;
        };
        auto noArg = [&]() { return args == 0 ? true : fail("\"" + fault + "\" takes no argument"); };
        bool ok = true;
        if (fault == "silence") {
            rule.Kind = TFaultKind::Silence, ok = noArg();
        } else if (fault == "stray") {
            rule.Kind = TFaultKind::Stray, ok = needArg(65535, "byte count");
        } else if (fault == "busy") {
            // Stored as a plain status answer with code 7. The count goes into Times and replaces
            // any times= given on the same line: "busy 3 times=5" serves three requests.
            rule.Kind = TFaultKind::Status, rule.Argument = 7;
            uint32_t n = 0;
            if (args != 1 || !ParseNumber(w[2], UINT32_MAX, n) || n == 0)
                return fail("\"busy\" takes a count above 0");
            rule.Times = n;
        } else if (fault == "status") {
            rule.Kind = TFaultKind::Status;
            // The trailing word is removed so that needArg, which sees args by reference, finds a
            // single argument. For "status 3 data" args goes from 2 to 1 and w[2] is still "3".
            // Removing the last element leaves the fault reference to w[1] valid.
            if (args == 2 && w[3] == "data") {
                rule.Kind = TFaultKind::StatusWithData;
                w.pop_back();
                --args;
            }
            ok = needArg(255, "status code");
        } else if (fault == "short") {
            rule.Kind = TFaultKind::Short, ok = noArg();
        } else if (fault == "long") {
            rule.Kind = TFaultKind::Long, ok = noArg();
        } else if (fault == "badsum") {
            rule.Kind = TFaultKind::BadSum, ok = noArg();
        } else if (fault == "split") {
            rule.Kind = TFaultKind::Split, ok = needArg(600000, "pause in ms");
        } else if (fault == "cut") {
            rule.Kind = TFaultKind::Cut, ok = needArg(65535 + 25, "byte count");
        } else if (fault == "drop") {
            rule.Kind = TFaultKind::Drop, ok = noArg();
        } else {
            return fail("unknown fault \"" + fault + "\"");
        }
        // The message was already set by fail inside noArg or needArg.
        if (!ok) return false;
        rules.push_back(rule);
    }
    // Replacing the list invalidates pointers that Take returned earlier.
    FRules = std::move(rules);
    return true;
}

bool TFaultScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing, so the text stays empty and parses as a script without rules.
    text << in.rdbuf();
    if (!Parse(text.str(), error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Walks the rules in file order and returns a pointer into the list, with the use already
// deducted. With "any busy 2" followed by "any silence", the first two requests get the busy
// status and later ones get silence.
const TFaultRule* TFaultScript::Take(uint32_t requestNumber, uint8_t cmd, uint8_t cmd1, bool write) {
    for (TFaultRule& rule : FRules) {
        // A used-up rule is passed over so that a later one can match; an empty Times means no
        // limit and is not skipped.
        if (rule.Times && *rule.Times == 0) continue;
        bool match = false;
        switch (rule.Match) {
            case TFaultRule::TMatch::Any: match = true; break;
            case TFaultRule::TMatch::Request: match = rule.RequestNumber == requestNumber; break;
            case TFaultRule::TMatch::Command:
                // With a direction set, the test compares "is a write rule" with "is a write
                // request": for 'r' the left side is false, so only reads match.
                match = rule.Cmd == cmd && rule.Cmd1 == cmd1 &&
                        (rule.Direction == 0 || (rule.Direction == 'w') == write);
                break;
        }
        if (!match) continue;
        // Only the chosen rule loses a use; rules further down that would also match keep their
        // counts.
        if (rule.Times) --*rule.Times;
        return &rule;
    }
    return nullptr;
}

}  // namespace kt2::sim
