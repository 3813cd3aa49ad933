#!/usr/bin/env python3
"""Generates src/commands/command_code_table.cpp from the command code tables of the
protocol description text.

Usage: scripts/gen_command_codes.py SOURCE.md [OUTPUT.cpp]

The source text holds two Markdown tables of code pairs (one with a Cmd column for the
modules other than 10, one for module 10) and the numbered rules that build the log names.
Texts in double quotes are taken byte for byte. The script fails loudly when the text does
not have the expected shape, so a change of the source is never half understood.
"""

import re
import sys

# The code tables start with this header row; their section ends at the next top-level heading.
TABLE_HEADER = "| Cmd | Cmd1 | Log name |"


def fail(message):
    sys.exit("gen_command_codes: " + message)


def cpp_string(text):
    """A C++ narrow string literal holding the UTF-8 bytes of text."""
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\n":
            out.append("\\n")
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def cells(line):
    parts = line.strip().split("|")
    if parts[0] != "" or parts[-1] != "":
        fail("not a table row: " + line)
    return [p.strip() for p in parts[1:-1]]


def parse_log_name(cell):
    m = re.fullmatch(r'"(.*)"(.*)', cell)
    if not m:
        fail("log name not quoted: " + cell)
    name, note = m.group(1), m.group(2).strip()
    if note == "":
        suffix = "nsNone"
    elif note == "followed by the interval word":
        suffix = "nsMaxPowerInterval"
    elif note == "and the part number":
        suffix = "nsPartNumber"
    else:
        fail("unknown log name note: " + note)
    return name, suffix


def parse_classes(cell):
    """Class names and the direction each is for ('' = both)."""
    if cell.startswith("password unlock"):
        return [], True
    if cell.startswith("none"):
        return [], False
    result = []
    for part in cell.split(","):
        m = re.fullmatch(r"`(\w+)`(?:\s*\((R|W)\))?", part.strip())
        if not m:
            fail("class cell not understood: " + cell)
        result.append((m.group(1), m.group(2) or ""))
    return result, False


ACCESS = {"R": "caRead", "read": "caRead", "W": "caWrite", "RW": "caReadWrite", "–": "caNone"}


def parse_size(cell):
    """(kind, [sizes])"""
    if re.fullmatch(r"\d+", cell):
        return "skFixed", [int(cell)]
    if cell == "password + 1":
        return "skPassword", []
    m = re.fullmatch(r"(\d+) read, (\d+) write", cell)
    if m:
        return "skReadWrite", [int(m.group(1)), int(m.group(2))]
    m = re.fullmatch(r"((?:\d+, )*\d+) or (\d+)", cell)
    if m:
        return "skVariants", [int(x) for x in m.group(1).split(", ")] + [int(m.group(2))]
    m = re.fullmatch(r"part size \((\d+) at most\)", cell)
    if m:
        return "skPart", [int(m.group(1))]
    if cell == "as received":
        return "skAsReceived", []
    if cell == "–":
        return "skNone", []
    fail("size not understood: " + cell)


def parse_firmware(cell):
    if cell == "–":
        return 0, 0
    m = re.fullmatch(r"(\d+)\.(\d\d)", cell)
    if not m:
        fail("firmware not understood: " + cell)
    return int(m.group(1)), int(m.group(2))


def quoted(text):
    return re.findall(r'"([^"]*)"', text)


def main():
    if len(sys.argv) not in (2, 3):
        fail("usage: gen_command_codes.py SOURCE.md [OUTPUT.cpp]")
    with open(sys.argv[1], encoding="utf-8") as f:
        source = f.read()
    start = source.find(TABLE_HEADER)
    if start < 0:
        fail("code table not found")
    end = source.find("\n# ", start)
    if end < 0:
        end = len(source)
    lines = source[start:end].splitlines()

    rows = []
    mode = None
    for line in lines:
        if line.startswith("| Cmd | Cmd1 | Log name |"):
            mode = "other"
            continue
        if line.startswith("| Cmd1 | Log name |"):
            mode = "ten"
            continue
        if not line.startswith("|"):
            mode = None if line.strip() == "" else mode
            continue
        if mode is None or line.startswith("|---"):
            continue
        c = cells(line)
        if mode == "other":
            if len(c) != 8:
                fail("row of 8 cells expected: " + line)
            cmd, c = int(c[0]), c[1:]
        else:
            if len(c) != 7:
                fail("row of 7 cells expected: " + line)
            cmd = 10
        cmd1 = int(c[0])
        name, suffix = parse_log_name(c[1])
        classes, unlock = parse_classes(c[2])
        access = ACCESS.get(c[3])
        if access is None:
            fail("access not understood: " + c[3])
        kind, sizes = parse_size(c[4])
        major, minor = parse_firmware(c[5])
        rows.append(dict(cmd=cmd, cmd1=cmd1, name=name, suffix=suffix, classes=classes,
                         unlock=unlock, access=access, kind=kind, sizes=sizes,
                         major=major, minor=minor))

    text = "\n".join(lines)

    # Rules of the log names.
    rule1 = re.search(r"^1\. Module 0:.*$", text, re.M)
    rule2 = re.search(r"^2\. Module 1:.*$", text, re.M)
    rule3 = re.search(r"^3\. Module 10:.*$", text, re.M)
    rule4 = re.search(r"^4\. Any other module.*$", text, re.M)
    rule5 = re.search(r"^5\. Finally.*$", text, re.M)
    if not (rule1 and rule2 and rule3 and rule4 and rule5):
        fail("log name rules not found")
    m = re.search(r"no-such-command text: (.+?) enclosed in double-quote characters", rule1.group(0))
    if not m:
        fail("no-such-command text not found")
    unknown_command = '"' + m.group(1) + '"'
    m = re.search(r"gives (.+?) enclosed in double-quote characters", rule4.group(0))
    if not m:
        fail("no-such-module text not found")
    unknown_module = '"' + m.group(1) + '"'

    q2 = quoted(rule2.group(0))
    # name, day, month, other
    if len(q2) != 4:
        fail("module 1 rule: four quoted texts expected")
    max_power_words = q2[1:4]
    m = re.search(r"for Cmd1 (\d+) the word (.*?) is appended", rule3.group(0))
    if not m:
        fail("interval word rule of module 10 not found")
    reset_cmd1 = int(m.group(1))
    reset_words = quoted(m.group(2))
    if len(reset_words) != 3:
        fail("module 10 interval rule: three quoted texts expected")
    m = re.search(r"for Cmd1 ([\d, and]+?) the decimal part number follows", rule3.group(0))
    if not m:
        fail("part number rule not found")
    part_codes = [int(x) for x in re.findall(r"\d+", m.group(1))]
    m = re.search(r"When the kind byte is (\d+), \"([^\"]*)\" is appended", rule3.group(0))
    if not m:
        fail("next interval rule not found")
    next_kind, next_text = int(m.group(1)), m.group(2)
    q5 = quoted(rule5.group(0))
    if not q5:
        fail("code pattern not found")
    code_pattern = q5[0]

    for r in rows:
        if r["cmd"] == 10 and r["cmd1"] in part_codes:
            if r["suffix"] != "nsPartNumber":
                fail("part number rule and table disagree for %d" % r["cmd1"])
        if r["cmd"] == 10 and r["cmd1"] == reset_cmd1:
            r["suffix"] = "nsResetInterval"
    seen = set()
    for r in rows:
        key = (r["cmd"], r["cmd1"])
        if key in seen:
            fail("duplicate code pair %r" % (key,))
        seen.add(key)
    if len(rows) < 80:
        fail("only %d rows found" % len(rows))

    out = []
    out.append("// Generated by scripts/gen_command_codes.py from the protocol description text:")
    out.append("//   python3 scripts/gen_command_codes.py <description.md> src/commands/command_code_table.cpp")
    out.append("// Do not edit by hand; change the source text or the script and regenerate.")
    out.append("")
    out.append('#include "commands/command_code_table.h"')
    out.append("")
    out.append("namespace kt2 {")
    out.append("")
    out.append("namespace {")
    out.append("")
    out.append("constexpr TCommandCodeInfo kTable[] = {")
    for r in rows:
        classes = r["classes"] + [("", "")] * (2 - len(r["classes"]))
        if len(classes) > 2:
            fail("more than two classes for one code")
        cls = ", ".join("{%s, %s}" % (cpp_string(n) if n else "nullptr",
                                      {"": "ccdBoth", "R": "ccdRead", "W": "ccdWrite"}[d])
                        for n, d in classes)
        sizes = r["sizes"] + [0] * (3 - len(r["sizes"]))
        out.append("    {%d, %d, %s, %s, {%s}, %s, %s, %s, {%s}, %d, %d, %d}," % (
            r["cmd"], r["cmd1"], cpp_string(r["name"]), r["suffix"], cls,
            "true" if r["unlock"] else "false", r["access"], r["kind"],
            ", ".join(str(s) for s in sizes), len(r["sizes"]), r["major"], r["minor"]))
    out.append("};")
    out.append("")
    out.append("}  // namespace")
    out.append("")
    out.append("const char* const kCommandNameUnknownCommand = %s;" % cpp_string(unknown_command))
    out.append("const char* const kCommandNameUnknownModule = %s;" % cpp_string(unknown_module))
    out.append("const char* const kCommandNameMaxPowerDay = %s;" % cpp_string(max_power_words[0]))
    out.append("const char* const kCommandNameMaxPowerMonth = %s;" % cpp_string(max_power_words[1]))
    out.append("const char* const kCommandNameMaxPowerOther = %s;" % cpp_string(max_power_words[2]))
    out.append("const char* const kCommandNameResetDay = %s;" % cpp_string(reset_words[0]))
    out.append("const char* const kCommandNameResetMonth = %s;" % cpp_string(reset_words[1]))
    out.append("const char* const kCommandNameResetOther = %s;" % cpp_string(reset_words[2]))
    out.append("const uint8_t kCommandNameNextIntervalKind = %d;" % next_kind)
    out.append("const char* const kCommandNameNextInterval = %s;" % cpp_string(next_text))
    out.append("const char* const kCommandNameCodePattern = %s;" % cpp_string(code_pattern))
    out.append("")
    out.append("std::span<const TCommandCodeInfo> CommandCodeTable() { return kTable; }")
    out.append("")
    out.append("}  // namespace kt2")
    result = "\n".join(out) + "\n"
    if len(sys.argv) == 3:
        with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as f:
            f.write(result)
    else:
        sys.stdout.write(result)


if __name__ == "__main__":
    main()
