/*
 * Turns the argument vector into a TSimOptions and holds the help text. The parser walks the
 * arguments once from left to right, checks the form and range of a value where it meets it and
 * stores it at once, so a repeated number or path takes the later value and a failed parse leaves
 * the structure partly filled. Rules that join several options wait until the walk is over,
 * because the order on the command line is free. Firmware text and access rules go to the meter's
 * own parsers.
 */
#include "options.h"

#include <algorithm>

namespace kt2::sim {

namespace {

// Reads an unsigned decimal, or hex after 0x, without sign or spaces, and leaves value untouched
// on failure. Ten characters allow at most 9999999999 or 0xFFFFFFFF, so a 64-bit long cannot
// overflow in the loop.
bool ToNumber(const std::string& s, long min, long max, long& value) {
    if (s.empty() || s.size() > 10) return false;
    size_t i = 0;
    long v = 0;
    int base = 10;
    // The prefix counts only with something behind it: a bare "0x" stays decimal and fails at the
    // x. "0x1F" starts at index 2 and gives 1 * 16 + 15 = 31.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) base = 16, i = 2;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d = c >= '0' && c <= '9' ? c - '0' : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
              : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        // -1 stands for a character that is no digit of the base, so "-5" or "12a" fails as a
        // whole instead of yielding a part.
        if (d < 0) return false;
        v = v * base + d;
    }
    if (v < min || v > max) return false;
    value = v;
    return true;
}

// Length and character set are the whole test. An empty text passes, since all_of is true for an
// empty range.
bool IsPasswordText(const std::string& p) {
    return p.size() <= 8 && std::all_of(p.begin(), p.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
           });
}

}  // namespace

// The text is a static raw literal: the caller must not free it, and the \n shown for --lines
// prints as a backslash and an n. A closing parenthesis directly followed by a double quote would
// end the literal. The defaults quoted in it are plain text, so a change of DialMs, RestartMs or
// the defaults of TMeterConfig has to be repeated here.
const char* HelpText() {
    return R"(meter-sim: a meter that answers the QZ protocol, for tests and demonstrations.

Usage: meter-sim (--tcp ADDRESS:PORT | --pty) [options]

The first line of output names the line: the slave path of the pseudo-terminal, or
ADDRESS:PORT of the TCP listener (with the port chosen when 0 was asked for).

Transport
  --tcp ADDRESS:PORT   listen on a loopback address; port 0 picks a free one. Clients are
                       served one after another.
  --pty                create a pseudo-terminal; a serial client opens the printed path.
  --baud N             send at N bit/s, 10 bits per byte (default: as fast as the line takes).
Line front
  --modem phone        a Hayes phone modem in front: AT commands with echo and verbal replies
                       until told otherwise (ATE0, ATV0: numeric codes 0 OK, 1 CONNECT,
                       3 NO CARRIER, 4 ERROR), ATD/ATDT/ATDP dials, ATH hangs up, "+++" followed
                       by a pause hangs up.
  --modem radio        a radio modem in front: any line is answered with the "cmd:" prompt,
                       "c CALLSIGN" calls, three bytes 03 return to the prompt, "D" disconnects.
  --dial-ms N          time from a dial or call to the connection (default 300).
  --lines FILE         publish the modem's status lines, which a pty cannot carry, in FILE as
                       "CTS 1\nDSR 1\nDCD n\n" (DCD 1 while a call is up), replaced whole on
                       every change; a client-side stand-in for the lines reads it.
  --probe              an optical probe: a single speed-code byte (26 2400, 22 9600, 19 19200,
                       17 57600, 16 115200 bit/s) sets the meter's speed; requests are heard
                       only while the pty's line speed equals it, and answers go at that speed.
Identity
  --meter KIND         ombra, l1, l2 or as: meter type code 12, 13, 14 or 15 (default ombra).
  --address N          device address 0..65535 (default 1).
  --firmware NN.NN     firmware version, the text at offset 30 of the system data (default 22.92).
                       Commands that need a newer one answer 21 and are counted.
Memory and access
  --image FILE         load the memory from FILE when it exists, and save every change to it
                       (owner-only: it holds the passwords). Without it the memory is the factory
                       one and is lost at exit.
  --passwords L1,L2[,L3]  passwords of the access levels (factory: 111111,222222,333333);
                       given, they replace those of the image.
  --access RULES       levels the commands need, comma-separated: read=N, write=N, C.C1=N,
                       C.C1r=N, C.C1w=N (default read=0,write=1,10.6w=2,10.45w=2). Unlocks
                       (Cmd1 5, 43, 44) need none; a locked command answers 15.
  --restart-guard N    the 16-bit guard word that restarts (Cmd1 65, 66) must carry
                       (default 0xA55A); any other answers 16.
  --restart-ms N       how long the meter is deaf after a restart on a serial line (default 2000).
Faults and logging
  --script FILE        scripted faults, see below.
  --log FILE           append every frame and line event with a time stamp (passwords hidden).
  --help               this text.

Script format: one rule a line, '#' starts a comment.
  <match> <fault> [argument] [times=N]
  match   request=N      the N-th request (1-based; bad checksums and other addresses uncounted)
          cmd=C.C1       every request of module C, command C1 (plain code); cmd=C.C1/r only
                         reads, cmd=C.C1/w only writes
          any            every request
  fault   silence        no answer
          stray N        N stray bytes (5A) before the answer
          busy N         status 7 to the next N matching requests
          status S       an answer with status S and no data
          status S data  status S with the normal data
          short          data one byte short (length and checksum agree with it)
          long           data one byte long (a zero byte added)
          badsum         a corrupt checksum
          split MS       the answer in two halves with a pause of MS ms between them
          cut N          only the first N bytes of the answer
          drop           drop the link instead of answering (TCP: close; modem: hang up;
                         serial line: deaf for --restart-ms)
  times=N  how many matching requests the rule serves (default 1 for request=, else all).
  The first rule that matches and has uses left applies. Example:
    request=1 stray 3
    cmd=10.15/r busy 2
    cmd=10.50/w status 18

The meter checks every request: a bad checksum is counted and not answered; another address
or meter type is not answered; an unknown module answers 2, an unknown command 3, a read of a
write-only command 10, a write of a read-only one 9, a wrong interval kind 8, a wrong data size
16. Exit with SIGINT or SIGTERM; the counts are printed to the standard error.
)";
}

// args must come without the program name, since element 0 is already treated as an option. On
// success the caller has to look at Help first, because the transport may then be missing.
bool ParseOptions(const std::vector<std::string>& args, TSimOptions& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the following argument and moves the loop's own i past it, so that it is not read
        // as an option next. Its look does not matter: "--image --pty" makes "--pty" the file
        // name.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Both ends of the range are inclusive. The callers pass limits that fit the field they
        // fill, which keeps their narrowing casts lossless; a wider range needs a look at the
        // field's type.
        auto number = [&](long min, long max, long& out) {
            std::string v;
            if (!value(v)) return false;
            if (!ToNumber(v, min, max, out)) {
                error = a + ": bad value \"" + v + "\"";
                return false;
            }
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--help" || a == "-h") {
            // Parsing goes on, so a bad option elsewhere on the line still fails the call.
            o.Help = true;
        } else if (a == "--tcp") {
            if (!value(v)) return false;
            const auto colon = v.rfind(':');
            if (colon == std::string::npos || !ToNumber(v.substr(colon + 1), 0, 65535, n)) {
                error = "--tcp: expected ADDRESS:PORT, got \"" + v + "\"";
                return false;
            }
            o.Tcp = true;
            o.TcpAddress = v.substr(0, colon);
            o.TcpPort = static_cast<uint16_t>(n);
        } else if (a == "--pty") {
            o.Pty = true;
        } else if (a == "--baud") {
            // The lower bound keeps out 0, which in Baud means no pacing; that is had by leaving
            // the option away.
            if (!number(50, 4000000, n)) return false;
            o.Baud = static_cast<int>(n);
        } else if (a == "--modem") {
            if (!value(v)) return false;
            if (v == "phone") o.Modem = TModemKind::Phone;
            else if (v == "radio") o.Modem = TModemKind::Radio;
            else {
                error = "--modem: phone or radio, got \"" + v + "\"";
                return false;
            }
        } else if (a == "--probe") {
            o.Probe = true;
        } else if (a == "--dial-ms") {
            if (!number(0, 60000, n)) return false;
            o.DialMs = static_cast<int>(n);
        } else if (a == "--meter") {
            if (!value(v)) return false;
            static const char* kKinds[] = {"ombra", "l1", "l2", "as"};
            auto it = std::find(std::begin(kKinds), std::end(kKinds), v);
            if (it == std::end(kKinds)) {
                error = "--meter: ombra, l1, l2 or as, got \"" + v + "\"";
                return false;
            }
            // The type code is 12 plus the position in kKinds, so the order of that array matters:
            // "l2" is at index 2 and gives 14.
            o.Meter.TypeCode = static_cast<uint16_t>(12 + (it - std::begin(kKinds)));
        } else if (a == "--address") {
            if (!number(0, 65535, n)) return false;
            o.Meter.Address = static_cast<uint16_t>(n);
        } else if (a == "--firmware") {
            if (!value(v)) return false;
            uint16_t version = 0;
            // Parsed here for validation alone: the text is what gets stored, and version is
            // dropped.
            if (!ParseFirmware(v, version)) {
                error = "--firmware: expected NN.NN, got \"" + v + "\"";
                return false;
            }
            o.Meter.Firmware = v;
        } else if (a == "--image") {
            if (!value(o.ImagePath)) return false;
        } else if (a == "--passwords") {
            if (!value(v)) return false;
            std::vector<std::string> parts;
            size_t start = 0;
            for (;;) {
                const size_t comma = v.find(',', start);
                // Without a further comma the count is npos - start, which substr cuts to the rest
                // of the text. "a,b" gives "a" from 0 and then "b" from 2; a trailing comma adds
                // an empty part.
                parts.push_back(v.substr(start, comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            if (parts.size() < 2 || parts.size() > 3 || !std::all_of(parts.begin(), parts.end(), IsPasswordText)) {
                error = "--passwords: two or three passwords of at most 8 letters and digits";
                return false;
            }
            o.PasswordsGiven = true;
            // Writes the third entry even when two were given, so that a repeated option does not
            // keep the third password of an earlier one.
            for (size_t k = 0; k < 3; ++k) o.Passwords[k] = k < parts.size() ? parts[k] : "";
        } else if (a == "--access") {
            if (!value(v) || !o.Meter.Access.Parse(v, error)) return false;
        } else if (a == "--restart-guard") {
            // Hex input is of use here: 0xA55A and 42330 name the same guard.
            if (!number(0, 65535, n)) return false;
            o.Meter.RestartGuard = static_cast<uint16_t>(n);
        } else if (a == "--restart-ms") {
            if (!number(0, 600000, n)) return false;
            o.RestartMs = static_cast<int>(n);
        } else if (a == "--script") {
            if (!value(o.ScriptPath)) return false;
        } else if (a == "--lines") {
            if (!value(o.LinesPath)) return false;
        } else if (a == "--log") {
            if (!value(o.LogPath)) return false;
        } else {
            error = "unknown option \"" + a + "\" (see --help)";
            return false;
        }
    }
    // Help comes before the checks below, so "--help" alone succeeds without a transport.
    if (o.Help) return true;
    // Equal flags mean that both or neither were given.
    if (o.Tcp == o.Pty) {
        error = "give exactly one of --tcp and --pty";
        return false;
    }
    // The probe compares its speed with the one the client has set on the pseudo-terminal, and a
    // TCP connection has no such setting.
    if (o.Probe && !o.Pty) {
        error = "--probe needs --pty";
        return false;
    }
    // TSession::OnInput looks for speed codes just when no modem is in front, so with both the
    // speed could not be switched.
    if (o.Probe && o.Modem != TModemKind::None) {
        error = "--probe and --modem exclude each other";
        return false;
    }
    return true;
}

}  // namespace kt2::sim
