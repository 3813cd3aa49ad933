#!/usr/bin/env python3
"""Generates src/model/parameter_names_table.{h,cpp}: the display-name texts of every
parameter index, taken from the names tables of the Markdown source text given as argument.

Usage: scripts/gen_parameter_names.py SOURCE.md [OUTPUT_DIR]     (default: src/model)
       scripts/gen_parameter_names.py SOURCE.md --dump           (index<TAB>name, all indexes)

Texts in double quotes are copied byte for byte (look-alike Latin letters, trailing blanks
and typos included). Runs written as "X(2)" to "X(50)" are expanded here; the numbered
harmonic bases are kept as a pattern and built at start-up. The script composes every name
itself, checks the examples given in the text and stores a digest of all names, which the
tests compare with the names the program composes. It fails loudly when the text does not
have the expected shape.
"""

import os
import re
import sys

PARAMETER_COUNT = 41486
IEC_CHANNEL_STARTS = (389, 20821)
IEC_CHANNEL_SIZE = 20432
IEC101_STARTS = (41253, 41259)
IEC104_STARTS = (41265, 41272)
MAX_POWER_START = 41279


def fail(message):
    sys.exit("gen_parameter_names: " + message)


def expect(condition, message):
    if not condition:
        fail(message)


def section(text, title):
    """The text of the top-level section whose heading ends with ': title'."""
    match = re.search(r"^# [^\n]*: " + re.escape(title) + r"\n", text, re.M)
    expect(match, "no section titled " + title)
    end = re.search(r"^# ", text[match.end():], re.M)
    return text[match.end(): match.end() + end.start() if end else len(text)]


def paragraph(text, start):
    """The line (paragraph) beginning with start."""
    match = re.search(r"^" + re.escape(start) + r".*$", text, re.M)
    expect(match, "no paragraph beginning " + start)
    return match.group(0)


def quoted(text):
    return re.findall(r'"([^"]*)"', text)


def search(pattern, text, what):
    match = re.search(pattern, text)
    expect(match, "cannot find " + what)
    return match


def expand_run(first, last):
    """"X(2)" to "X(50)": the names with the number in brackets stepping by one."""
    shape = r"^(.*\()(\d+)(\)[^()]*)$"
    a, b = re.match(shape, first), re.match(shape, last)
    expect(a and b and a.group(1) == b.group(1) and a.group(3) == b.group(3),
           "run %r to %r does not step one bracketed number" % (first, last))
    lo, hi = int(a.group(2)), int(b.group(2))
    expect(lo <= hi, "empty run %r to %r" % (first, last))
    return [a.group(1) + str(n) + a.group(3) for n in range(lo, hi + 1)]


def tokens(text):
    """Quoted strings, the words 'to' and 'with', and the separators ';' and ','."""
    out, i = [], 0
    while i < len(text):
        ch = text[i]
        if ch == '"':
            j = text.index('"', i + 1)
            out.append(("str", text[i + 1:j]))
            i = j + 1
        elif ch in ";,":
            out.append((ch, ch))
            i += 1
        elif text.startswith("to ", i) or text.startswith("with ", i):
            word = text[i:text.index(" ", i)]
            out.append((word, word))
            i += len(word)
        elif ch in " .":
            i += 1
        else:
            fail("unexpected text in a names list: %r" % text[i:i + 40])
    return out


def name_items(text):
    """A ';'-separated list of names and runs, expanded."""
    names = []
    for item in split_items(tokens(text), ";"):
        names.extend(item_names(item))
    return names


def split_items(toks, separator):
    items, current = [], []
    for tok in toks:
        if tok[0] == separator:
            items.append(current)
            current = []
        else:
            current.append(tok)
    if current:
        items.append(current)
    return items


def item_names(item):
    if len(item) == 1 and item[0][0] == "str":
        return [item[0][1]]
    if len(item) == 3 and item[0][0] == "str" and item[1][0] == "to" and item[2][0] == "str":
        return expand_run(item[0][1], item[2][1])
    fail("unexpected names list item %r" % (item,))


def statistics_items(text):
    """'"Q" with "k1", "k2"; "Q(2)" to "Q(50)" with ...': quantity, blank, kind."""
    names = []
    for item in split_items(tokens(text), ";"):
        pos = [k for k, tok in enumerate(item) if tok[0] == "with"]
        expect(len(pos) == 1, "statistics item without 'with': %r" % (item,))
        quantities = item_names(item[:pos[0]])
        kinds = [tok[1] for tok in item[pos[0] + 1:] if tok[0] == "str"]
        expect(kinds, "statistics item without kinds")
        for quantity in quantities:
            names.extend(quantity + " " + kind for kind in kinds)
    return names


def table_row(text, first_cell):
    match = re.search(r"^\| " + re.escape(first_cell) + r"[^|]*\|.*$", text, re.M)
    expect(match, "no table row " + first_cell)
    return [cell.strip() for cell in match.group(0).strip("|").split("|")]


def parse(source):
    names = section(source, "Parameter names")
    storage = section(source, "Typed storage elements and the storage registry")
    data = {}

    # Suffix tables.
    for key, row in (("lim_norm", "lim/norm suffix"), ("up_down", "up/down suffix"),
                     ("attribute", "attribute name"), ("interval", "interval name"),
                     ("profile", "profile name")):
        cells = table_row(names, row)
        data[key] = [quoted(cell)[0] for cell in cells[1:] if quoted(cell)]
    expect([len(data[k]) for k in ("lim_norm", "up_down", "attribute", "interval", "profile")]
           == [2, 2, 3, 2, 2], "suffix tables of unexpected size")
    row = table_row(names, "`TElementNameMaxPowerParamWithProfile`")
    data["max_power_prefix"] = quoted(row[-1])[0]

    # Single names.
    singles_text = paragraph(names, '0 "')
    singles = re.findall(r'(?:^|; )(\d+) "(.*?)"(?=; \d+ "|\.$)', singles_text)
    singles = [(int(i), t) for i, t in singles]
    expect(len(singles) == singles_text.count('"') // 2, "single names not all understood")
    expect(all(a[0] < b[0] for a, b in zip(singles, singles[1:])), "single names out of order")
    data["singles"] = singles

    # Voltage deviation limits.
    text = paragraph(names, "Voltage deviation limits")
    m = search(r'groups of 51: "([^"]*)" \([^)]*\) for 60\.\.110 and "([^"]*)" \([^)]*\) for 111\.\.161',
               text, "voltage group prefixes")
    data["voltage_prefix"] = [m.group(1), m.group(2)]
    sets = re.findall(r"set (\d) ((?:\"[^\"]*\"(?:, )?){4})", text)
    expect([s[0] for s in sets] == ["1", "2", "3", "4"], "voltage sets")
    data["voltage_sets"] = [quoted(s[1]) for s in sets]
    m = search(r'three simple names: ((?:"[^"]*"(?:, )?){3}) \(108\.\.110\)', text, "voltage simple names")
    simple = quoted(m.group(1))
    prefix1, prefix2 = data["voltage_prefix"]
    expect(all(s.startswith(prefix1) for s in simple), "voltage simple names without prefix")
    data["voltage_simple"] = [simple, [prefix2 + s[len(prefix1):] for s in simple]]
    m = search(r'suffixes ((?:"[^"]*"(?:, )?){4})\)', text, "up/down suffix order")
    data["up_down_order"] = quoted(m.group(1))

    # Frequency and factors.
    text = paragraph(names, "Frequency and factors")
    data["frequency_base"] = search(r'163\.\.166 the up/down family with base "([^"]*)"', text,
                                    "frequency base").group(1)
    data["unbalance"] = list(search(r'167\.\.170 lim/norm families "([^"]*)" and "([^"]*)"', text,
                                    "unbalance bases").groups())
    data["distortion"] = search(r'171, 172 "([^"]*)"', text, "distortion base").group(1)
    data["numbered"] = []
    for first, last, lo, hi in (("173", "270", 2, 50), ("271", "368", 1, 49)):
        m = search(first + r"\.\." + last + r' lim/norm families "([^"]*)" to "([^"]*)"', text,
                   "harmonic bases " + first)
        shape = r"^(.*?)((?:~\d)+)(~\))$"
        a, b = re.match(shape, m.group(1)), re.match(shape, m.group(2))
        expect(a and b and a.group(1) == b.group(1) and a.group(3) == b.group(3), "harmonic base shape")
        expect(int(a.group(2).replace("~", "")) == lo and int(b.group(2).replace("~", "")) == hi,
               "harmonic base numbers")
        data["numbered"].append((a.group(1), a.group(3), lo, hi))
    data["flicker"] = list(search(r'373\.\.376 lim/norm families "([^"]*)" and "([^"]*)"', text,
                                  "flicker bases").groups())

    # Power maximums.
    text = paragraph(names, "Power maximums")
    m = search(r"with the base texts ((?:\"[^\"]*\"(?:, )?)+)\.", text, "power maximum bases")
    data["max_power_bases"] = quoted(m.group(1))
    expect(len(data["max_power_bases"]) == 8, "eight power maximum bases")

    # General IEC settings.
    text = paragraph(names, "IEC general settings")
    m = search(r'the union is ((?:"[^"]*"(?:, | or )?){4});', text, "IEC unions")
    data["iec_unions"] = quoted(m.group(1))
    m = search(r"for IEC-101, ((?:\"[^\"]*\"(?:, )?)+), and for IEC-104 ((?:\"[^\"]*\"(?:, )?)+)\.", text,
               "IEC general texts")
    data["iec101"], data["iec104"] = quoted(m.group(1)), quoted(m.group(2))
    expect(len(data["iec101"]) == 6 and len(data["iec104"]) == 7, "IEC general text counts")

    # IEC channel blocks.
    text = paragraph(names, "IEC channel blocks")
    data["iec_channels"] = list(search(r'`Channel` is "([^"]*)" or "([^"]*)"', text, "channels").groups())
    m = search(r"`Attribute` is (.*?) for a four-parameter group, (.*?) for a three-parameter group, "
               r"(.*?) for a two-parameter group", text, "attributes")
    data["attributes"] = [quoted(m.group(k)) for k in (1, 2, 3)]
    expect([len(a) for a in data["attributes"]] == [4, 3, 2], "attribute counts")

    kinds = {"four-parameter": 4, "three-parameter": 3, "two-parameter": 2}
    layout = re.findall(r"^\| (\d+) \| [^|]+ \| (\d+) \| ([a-z-]+) \| (\d+) \|$", storage, re.M)
    expect(len(layout) == 13, "IEC channel layout rows")
    tables = []
    for line in re.findall(r"^- Table .*$", names, re.M):
        m = search(r'^- Table "([^"]*)"( \((\d+) groups\))?: (.*)$', line, "table line")
        title, body = m.group(1), m.group(4)
        same = re.match(r"the same (\d+) names as the first", body)
        if same:
            expect(tables, "a table refers to an earlier one that is missing")
            group_names = None
            count = int(same.group(1))
            alias = next(k for k, t in enumerate(tables) if len(t[2] or []) == count)
        elif body.startswith("each statistic value"):
            group_names = statistics_items(body[body.index("its kinds: ") + len("its kinds: "):])
            alias = None
        else:
            group_names = name_items(body)
            alias = None
        if m.group(3):
            expect(len(group_names) == int(m.group(3)), "group count of " + title)
        tables.append([title, alias, group_names])
    # A layout row may hold several names tables (the power row holds both profiles).
    offset, row, filled = 0, 0, 0
    for table in tables:
        expect(row < len(layout), "more names tables than the channel layout holds")
        row_offset, groups, kind, params = layout[row]
        kind = kinds[kind]
        expect(int(row_offset) + filled * kind == offset, "table %s is not where the layout puts it" % table[0])
        count = len(table[2] if table[2] is not None else tables[table[1]][2])
        table.append(kind)
        offset += count * kind
        filled += count
        expect(filled <= int(groups), "table %s overfills its layout row" % table[0])
        if filled == int(groups):
            expect(filled * kind == int(params), "parameters of layout row %d" % row)
            row, filled = row + 1, 0
    expect(row == len(layout), "names tables do not fill the channel layout")
    expect(offset == IEC_CHANNEL_SIZE, "IEC channel size")
    data["tables"] = tables

    data["examples"] = {}
    for m in re.finditer(r"Example: ((?:\d+ \"[^\"]*\"(?:, |; )?)+)", names):
        for index, name in re.findall(r'(\d+) "([^"]*)"', m.group(1)):
            data["examples"][int(index)] = name
    m = search(r"The IEC name of index (\d+) is .*?its full name is \"([^\"]*)\"", names, "IEC example")
    data["examples"][int(m.group(1))] = m.group(2)
    return data


def subscript(number):
    return "".join("~" + ch for ch in str(number))


def lim_norm_families(data, base, kinds):
    return [base + data["lim_norm"][lim] + ("" if up is None else data["up_down"][up]) for lim, up in kinds]


UP_DOWN_ORDER = ((0, 1), (1, 1), (0, 0), (1, 0))
LIM_NORM_ORDER = ((0, None), (1, None))


def compose(data):
    """Every name, index by index, composed as the program composes it."""
    names = [None] * PARAMETER_COUNT

    def put(index, name):
        expect(names[index] is None, "index %d named twice" % index)
        names[index] = name

    for index, text in data["singles"]:
        put(index, text)
    expect([data["lim_norm"][a] + data["up_down"][b] for a, b in UP_DOWN_ORDER] == data["up_down_order"],
           "up/down suffix order")
    index = 60
    for group in range(2):
        prefix = data["voltage_prefix"][group]
        for bases in data["voltage_sets"]:
            for k, base in enumerate(bases):
                for name in lim_norm_families(data, prefix + base, UP_DOWN_ORDER if k < 2 else LIM_NORM_ORDER):
                    put(index, name)
                    index += 1
        for name in data["voltage_simple"][group]:
            put(index, name)
            index += 1
    expect(index == 162, "voltage limits end at 161")
    index = 163
    bases = [(data["frequency_base"], UP_DOWN_ORDER)] + [(b, LIM_NORM_ORDER) for b in data["unbalance"]]
    bases.append((data["distortion"], LIM_NORM_ORDER))
    for prefix, suffix, lo, hi in data["numbered"]:
        bases += [(prefix + subscript(n) + suffix, LIM_NORM_ORDER) for n in range(lo, hi + 1)]
    for base, order in bases:
        for name in lim_norm_families(data, base, order):
            put(index, name)
            index += 1
    expect(index == 369, "harmonic limits end at 368")
    index = 373
    for base in data["flicker"]:
        for name in lim_norm_families(data, base, LIM_NORM_ORDER):
            put(index, name)
            index += 1
    for channel, start in enumerate(IEC_CHANNEL_STARTS):
        index = start
        for title, alias, group_names, kind in data["tables"]:
            for group in (group_names if alias is None else data["tables"][alias][2]):
                for attribute in data["attributes"][4 - kind]:
                    put(index, ".".join((data["iec_channels"][channel], title, group, attribute)))
                    index += 1
        expect(index == start + IEC_CHANNEL_SIZE, "IEC channel end")
    for k, starts, texts in ((0, IEC101_STARTS, data["iec101"]), (2, IEC104_STARTS, data["iec104"])):
        for channel, start in enumerate(starts):
            for offset, text in enumerate(texts):
                put(start + offset, data["iec_unions"][k + channel] + "." + text)
    index = MAX_POWER_START
    for profile in data["profile"]:
        for interval in data["interval"]:
            for base in data["max_power_bases"]:
                for attribute in data["attribute"]:
                    put(index, data["max_power_prefix"] + profile + ". " + interval + ". " + base + ". " + attribute)
                    index += 1
    expect(index == 41375, "power maximums end at 41374")
    missing = [k for k, name in enumerate(names) if name is None]
    expect(not missing, "indexes without a name: %s" % missing[:10])
    for index, name in data["examples"].items():
        expect(names[index] == name, "example %d composes to %r" % (index, names[index]))
    return names


def digest(names):
    """FNV-1a, 64 bits, of the UTF-8 names each followed by a line feed."""
    value = 0xCBF29CE484222325
    for name in names:
        for byte in name.encode("utf-8") + b"\n":
            value = ((value ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return value


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def views(texts, indent="    "):
    return "".join(indent + cpp_string(t) + ",\n" for t in texts)


NOTE = "// Generated by scripts/gen_parameter_names.py from the names tables; do not edit.\n"


def write_header(data, names):
    return NOTE + """#pragma once
// Texts of the display names: single names, family bases, suffixes and IEC group names.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace kt2::names_table {

struct TIndexedName {
    std::int32_t Index;
    std::string_view Text;
};

// Base texts "<Prefix><order as subscript><Suffix>" for the orders First..Last.
struct TNumberedBase {
    std::string_view Prefix;
    std::string_view Suffix;
    int First;
    int Last;
};

struct TIECTableNames {
    std::string_view Table;
    int GroupKind;  // parameters per group: 4, 3 or 2
    std::span<const std::string_view> GroupNames;
};

extern const std::array<std::string_view, 2> kLimNormSuffix;
extern const std::array<std::string_view, 2> kUpDownSuffix;
extern const std::array<std::string_view, 3> kMaxPowerAttribute;
extern const std::array<std::string_view, 2> kMaxPowerInterval;
extern const std::array<std::string_view, 2> kMaxPowerProfile;
extern const std::string_view kMaxPowerPrefix;

extern const std::array<TIndexedName, %(singles)d> kSingleNames;

extern const std::array<std::string_view, 2> kVoltageGroupPrefix;
extern const std::array<std::array<std::string_view, 4>, 4> kVoltageSetBases;
extern const std::array<std::array<std::string_view, 3>, 2> kVoltageSimpleNames;

extern const std::string_view kFrequencyDeviationBase;
extern const std::array<std::string_view, 2> kUnbalanceBases;
extern const std::string_view kDistortionBase;
extern const TNumberedBase kHarmonicBases;
extern const TNumberedBase kInterharmonicBases;
extern const std::array<std::string_view, 2> kFlickerBases;

extern const std::array<std::string_view, 8> kMaxPowerBases;

// Unions of IEC-101 channel 1, channel 2, IEC-104 channel 1, channel 2.
extern const std::array<std::string_view, 4> kIECGeneralUnions;
extern const std::array<std::string_view, 6> kIEC101Texts;
extern const std::array<std::string_view, 7> kIEC104Texts;

extern const std::array<std::string_view, 2> kIECChannels;
// Attributes of a group, by its kind: kIECAttributes[4 - kind].
extern const std::array<std::span<const std::string_view>, 3> kIECAttributes;
extern const std::array<TIECTableNames, %(tables)d> kIECTables;

// FNV-1a (64 bits) of all %(count)d names in index order, each followed by a line feed.
inline constexpr std::uint64_t kAllNamesDigest = 0x%(digest)016XULL;

}  // namespace kt2::names_table
""" % {"singles": len(data["singles"]), "tables": len(data["tables"]), "count": len(names),
       "digest": digest(names)}


def write_source(data):
    out = [NOTE, '#include "model/parameter_names_table.h"\n\nnamespace kt2::names_table {\n\n']

    def array(name, texts, type_="std::string_view"):
        out.append("constinit const std::array<%s, %d> %s = {\n%s};\n\n" % (type_, len(texts), name, views(texts)))

    array("kLimNormSuffix", data["lim_norm"])
    array("kUpDownSuffix", data["up_down"])
    array("kMaxPowerAttribute", data["attribute"])
    array("kMaxPowerInterval", data["interval"])
    array("kMaxPowerProfile", data["profile"])
    out.append("constinit const std::string_view kMaxPowerPrefix = %s;\n\n" % cpp_string(data["max_power_prefix"]))
    out.append("constinit const std::array<TIndexedName, %d> kSingleNames = {{\n" % len(data["singles"]))
    out.extend("    {%d, %s},\n" % (i, cpp_string(t)) for i, t in data["singles"])
    out.append("}};\n\n")
    array("kVoltageGroupPrefix", data["voltage_prefix"])
    out.append("constinit const std::array<std::array<std::string_view, 4>, 4> kVoltageSetBases = {{\n")
    out.extend("    {%s},\n" % ", ".join(cpp_string(t) for t in s) for s in data["voltage_sets"])
    out.append("}};\n\n")
    out.append("constinit const std::array<std::array<std::string_view, 3>, 2> kVoltageSimpleNames = {{\n")
    out.extend("    {%s},\n" % ", ".join(cpp_string(t) for t in s) for s in data["voltage_simple"])
    out.append("}};\n\n")
    out.append("constinit const std::string_view kFrequencyDeviationBase = %s;\n" % cpp_string(data["frequency_base"]))
    array("kUnbalanceBases", data["unbalance"])
    out.append("constinit const std::string_view kDistortionBase = %s;\n" % cpp_string(data["distortion"]))
    for name, (prefix, suffix, lo, hi) in zip(("kHarmonicBases", "kInterharmonicBases"), data["numbered"]):
        out.append("constinit const TNumberedBase %s = {%s, %s, %d, %d};\n" % (name, cpp_string(prefix), cpp_string(suffix),
                                                                    lo, hi))
    out.append("\n")
    array("kFlickerBases", data["flicker"])
    array("kMaxPowerBases", data["max_power_bases"])
    array("kIECGeneralUnions", [data["iec_unions"][k] for k in (0, 1, 2, 3)])
    array("kIEC101Texts", data["iec101"])
    array("kIEC104Texts", data["iec104"])
    array("kIECChannels", data["iec_channels"])
    out.append("namespace {\n\n")
    for k, attributes in enumerate(data["attributes"]):
        out.append("constexpr std::string_view kAttributes%d[] = {\n%s};\n\n" % (4 - k, views(attributes)))
    for k, (title, alias, group_names, kind) in enumerate(data["tables"]):
        if alias is None:
            out.append("// %s\nconstexpr std::string_view kGroups%d[] = {\n%s};\n\n" % (title, k, views(group_names)))
    out.append("}  // namespace\n\n")
    out.append("constinit const std::array<std::span<const std::string_view>, 3> kIECAttributes = {\n")
    out.append("    kAttributes4, kAttributes3, kAttributes2,\n};\n\n")
    out.append("constinit const std::array<TIECTableNames, %d> kIECTables = {{\n" % len(data["tables"]))
    for k, (title, alias, group_names, kind) in enumerate(data["tables"]):
        out.append("    {%s, %d, kGroups%d},\n" % (cpp_string(title), kind, k if alias is None else alias))
    out.append("}};\n\n}  // namespace kt2::names_table\n")
    return "".join(out)


def main(argv):
    if len(argv) < 2 or len(argv) > 3:
        fail("usage: gen_parameter_names.py SOURCE.md [OUTPUT_DIR | --dump]")
    with open(argv[1], encoding="utf-8") as f:
        data = parse(f.read())
    names = compose(data)
    if len(argv) == 3 and argv[2] == "--dump":
        sys.stdout.write("".join("%d\t%s\n" % (k, name) for k, name in enumerate(names)))
        return
    out_dir = argv[2] if len(argv) == 3 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                          "..", "src", "model")
    for file_name, text in (("parameter_names_table.h", write_header(data, names)),
                            ("parameter_names_table.cpp", write_source(data))):
        with open(os.path.join(out_dir, file_name), "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


if __name__ == "__main__":
    main(sys.argv)
