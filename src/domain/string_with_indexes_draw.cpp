/*
 * Measures and draws texts in which a marker character turns the next character into a
 * superscript, a subscript or a Greek letter. NextChar and ForEachChar cut the UTF-8 text into
 * characters, and Walk runs a small state machine over them that hands each drawn character to one
 * of three callbacks. Draw, Width and Height supply those callbacks, so they agree on what a
 * marker means. Font changes are held by scope objects that put the canvas back afterwards.
 * DrawInRect sits on top and adds filling, measuring and word wrap.
 */
#include "domain/string_with_indexes_draw.h"

#include <algorithm>

#include "common/numeric.h"

namespace kt2 {

namespace {

// One character of a UTF-8 text: its code point and its bytes. A byte that does not start a valid
// sequence is a character of its own.
struct TChar {
    char32_t Code;
    std::string_view Bytes;
};

// Needs pos below text.size(). The result's Bytes point into the text, which must outlive it. For
// the bytes D0 BD the lead gives 0x10, and (0x10 << 6) | 0x3D makes U+043D.
TChar NextChar(std::string_view text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 1;
    char32_t code = lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    }
    if (length > 1) {
        // A sequence cut off by the end of the text yields only its lead byte, so nothing is read
        // past the end.
        if (pos + length > text.size()) return {lead, text.substr(pos, 1)};
        for (size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[pos + i]);
            // Only the lead byte is consumed; the byte that broke the sequence is examined afresh
            // as the next character.
            if ((next & 0xC0) != 0x80) return {lead, text.substr(pos, 1)};
            code = (code << 6) | (next & 0x3F);
        }
    }
    return {code, text.substr(pos, length)};
}

template <class F>
void ForEachChar(std::string_view text, F&& f) {
    for (size_t pos = 0; pos < text.size();) {
        const TChar c = NextChar(text, pos);
        // Bytes holds at least one byte, so the loop advances even over malformed input.
        pos += c.Bytes.size();
        f(c);
    }
}

// Expects a valid code point. U+0394 takes the two-byte branch: 0xC0 | 0x0E and 0x80 | 0x14 give
// CE 94.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The text of a Greek character: the mapped letter, or the original bytes when nothing maps.
std::string GreekText(const TChar& c) {
    const char32_t greek = SymbolToGreek(c.Code);
    // Copying the bytes keeps a malformed byte as it was; re-encoding 0xFF from its code would
    // give C3 BF.
    if (greek == c.Code) return std::string(c.Bytes);
    std::string out;
    AppendUtf8(out, greek);
    return out;
}

// round(0.3 * h), halves to even; 3h/10 is exact where 0.3 * h is not.
int IndexShift(int h) { return static_cast<int>(RoundHalfEven(3.0 * h / 10.0)); }

// What the next character is. Markers are recognised in Plain only.
enum class TState { Plain, Up, Down, Symbol };

// Walks an indexed string: plain(c) for plain characters, index(c, up) for sub- and superscripts,
// symbol(c) for Greek characters.
template <class Plain, class Index, class Symbol>
void Walk(const TStringWithIndexesDraw& draw, std::string_view text, Plain&& plain, Index&& index,
          Symbol&& symbol) {
    TState state = TState::Plain;
    ForEachChar(text, [&](const TChar& c) {
        switch (state) {
            case TState::Plain:
                if (c.Code == draw.UpSeparator())
                    state = TState::Up;
                else if (c.Code == draw.DownSeparator())
                    state = TState::Down;
                else if (c.Code == draw.SymbolSeparator())
                    state = TState::Symbol;
                else
                    plain(c);
                // Leaves before the reset below, which would wipe the state a marker has just set.
                return;
            case TState::Up:
                index(c, true);
                break;
            case TState::Down:
                index(c, false);
                break;
            case TState::Symbol:
                symbol(c);
                break;
        }
        // The marker is used up by one character, whatever it was: "^^" gives a raised "^" and the
        // walk is back in Plain.
        state = TState::Plain;
    });
}

// Restores the font size on leaving a scope.
class TReducedFont {
public:
    // FSize takes the size in the initialiser list, before the body reduces it.
    explicit TReducedFont(IIndexCanvas& canvas) : FCanvas(canvas), FSize(canvas.FontSize()) {
        canvas.SetFontSize(ReducedFontSize(FSize));
    }
    ~TReducedFont() { FCanvas.SetFontSize(FSize); }
    TReducedFont(const TReducedFont&) = delete;
    TReducedFont& operator=(const TReducedFont&) = delete;

private:
    IIndexCanvas& FCanvas;
    double FSize;
};

// Leaving the scope switches Greek off rather than back to an earlier state, so these scopes must
// not be nested.
class TGreekFont {
public:
    explicit TGreekFont(IIndexCanvas& canvas) : FCanvas(canvas) { canvas.SetGreek(true); }
    ~TGreekFont() { FCanvas.SetGreek(false); }
    TGreekFont(const TGreekFont&) = delete;
    TGreekFont& operator=(const TGreekFont&) = delete;

private:
    IIndexCanvas& FCanvas;
};

}  // namespace

// The two limits meet at 4 points: 10 gives max(8, 5) = 8, while 3 gives max(1, 1.5) = 1.5.
double ReducedFontSize(double points) { return std::max(points - 2.0, points / 2.0); }

char32_t SymbolToGreek(char32_t c) {
    // The letters of the Symbol typeface's Latin positions.
    static constexpr char32_t lower[26] = {
        U'α', U'β', U'χ', U'δ', U'ε', U'φ', U'γ', U'η', U'ι', U'ϕ', U'κ', U'λ', U'μ',
        U'ν', U'ο', U'π', U'θ', U'ρ', U'σ', U'τ', U'υ', U'ϖ', U'ω', U'ξ', U'ψ', U'ζ'};
    // Not simply the capitals of the table above: J and V hold ϑ and ς.
    static constexpr char32_t upper[26] = {
        U'Α', U'Β', U'Χ', U'Δ', U'Ε', U'Φ', U'Γ', U'Η', U'Ι', U'ϑ', U'Κ', U'Λ', U'Μ',
        U'Ν', U'Ο', U'Π', U'Θ', U'Ρ', U'Σ', U'Τ', U'Υ', U'ς', U'Ω', U'Ξ', U'Ψ', U'Ζ'};
    // The range test keeps the index within 0 to 25; 'd' gives 3, which is δ.
    if (c >= U'a' && c <= U'z') return lower[c - U'a'];
    if (c >= U'A' && c <= U'Z') return upper[c - U'A'];
    return c;
}

// Works with the fixed markers ~, ^ and @, not with separators set on a renderer. "@dU^2" becomes
// "δU2".
std::string IndexedStringToPlainText(std::string_view text) {
    std::string out;
    char32_t pending = 0;  // the marker that applies to the next character
    ForEachChar(text, [&](const TChar& c) {
        // A marker counts only when none is pending, so "~~" yields one "~".
        if (pending == 0 && (c.Code == U'~' || c.Code == U'^' || c.Code == U'@')) {
            pending = c.Code;
            return;
        }
        out += pending == U'@' ? GreekText(c) : std::string(c.Bytes);
        pending = 0;
    });
    return out;
}

// A marker already in the text gets one in front too and is thereby taken literally: "a^" with '~'
// becomes "~a~^".
std::string MakeIndexedString(std::string_view text, char32_t marker) {
    std::string out;
    ForEachChar(text, [&](const TChar& c) {
        AppendUtf8(out, marker);
        out += c.Bytes;
    });
    return out;
}

void TStringWithIndexesDraw::Draw(IIndexCanvas& canvas, int x, int y, std::string_view text) const {
    Walk(
        *this, text,
        [&](const TChar& c) {
            canvas.TextOutAt(x, y, c.Bytes);
            // x is the by-value parameter, used as the pen position that all three callbacks
            // advance.
            x += canvas.TextWidth(c.Bytes);
        },
        [&](const TChar& c, bool up) {
            // Must precede the measuring, so that shift and advance come from the reduced font. A
            // height of 10 shifts by 3, a height of 15 by 4 (4.5 to even).
            TReducedFont reduced(canvas);
            const int shift = IndexShift(canvas.TextHeight(c.Bytes));
            canvas.TextOutAt(x, up ? y - shift : y + shift, c.Bytes);
            x += canvas.TextWidth(c.Bytes);
        },
        [&](const TChar& c) {
            const std::string greek = GreekText(c);
            TGreekFont font(canvas);
            canvas.TextOutAt(x, y, greek);
            // The extra 1 after a Greek letter is also added in Width; change both together.
            x += canvas.TextWidth(greek) + 1;
        });
}

// Repeats the advances of Draw under the same fonts, without drawing.
int TStringWithIndexesDraw::Width(IIndexCanvas& canvas, std::string_view text) const {
    int width = 0;
    Walk(
        *this, text, [&](const TChar& c) { width += canvas.TextWidth(c.Bytes); },
        [&](const TChar& c, bool) {
            TReducedFont reduced(canvas);
            width += canvas.TextWidth(c.Bytes);
        },
        [&](const TChar& c) {
            TGreekFont font(canvas);
            width += canvas.TextWidth(GreekText(c)) + 1;
        });
    return width;
}

// Collects the characters of each kind into one run and measures every run once, in the font it is
// drawn in.
int TStringWithIndexesDraw::Height(IIndexCanvas& canvas, std::string_view text) const {
    std::string plain, up, down, symbol;
    Walk(
        *this, text, [&](const TChar& c) { plain += c.Bytes; },
        [&](const TChar& c, bool isUp) { (isUp ? up : down) += c.Bytes; },
        [&](const TChar& c) { symbol += GreekText(c); });
    int s = 0;
    {
        // The block ends the Greek font before the plain run is measured.
        TGreekFont font(canvas);
        s = canvas.TextHeight(symbol);
    }
    const int p = canvas.TextHeight(plain);
    int hu = 0, hd = 0;
    {
        TReducedFont reduced(canvas);
        hu = canvas.TextHeight(up);
        hd = canvas.TextHeight(down);
    }
    return std::max(s, p) + IndexShift(hd - hu);
}

void TStringWithIndexesDraw::DrawInRect(IIndexCanvas& canvas, std::string_view text, TTextRect& rect,
                                        unsigned flags) const {
    const bool wordBreak = (flags & dtWordBreak) != 0;
    // Measuring returns before any fill. With word wrap the platform measures the raw text,
    // markers included.
    if (flags & dtCalcRect) {
        if (wordBreak) {
            rect = canvas.CalcTextRect(text, rect);
        } else {
            rect.Right = rect.Left + Width(canvas, text);
            rect.Bottom = rect.Top + Height(canvas, text);
        }
        return;
    }
    canvas.FillRect(rect, ifBrush);
    if (!wordBreak) {
        Draw(canvas, rect.Left, rect.Top, text);
        return;
    }
    canvas.FillRect(rect, ifButtonFace);

    // Between characters line equals words + word: words holds the finished words with their
    // spaces, word the one being read.
    std::string line, words, word;
    int offset = 0;
    auto drawLine = [&](const std::string& s) {
        Draw(canvas, rect.Left, rect.Top + offset, s);
        offset += Height(canvas, s);
    };
    ForEachChar(text, [&](const TChar& c) {
        // Dropped so that "\r\n" counts as one line break.
        if (c.Code == U'\r') return;
        if (c.Code != U'\n') {
            line += c.Bytes;
            word += c.Bytes;
            if (c.Code != U' ') return;
            // The fit is tested when a space ends a word. With unit-wide characters and a width of
            // 5, "aa bb " measures 6, so "aa " is drawn and "bb " starts the next line.
            if (canvas.TextWidth(line) > rect.Width()) {
                drawLine(words);
                line = word;
                words = word;
            } else {
                words += word;
            }
            word.clear();
            return;
        }
        // An empty source line is handled as one space and still moves the offset down.
        if (line.empty()) line.push_back(' ');
        // The last word before a newline has not been tested yet; if it does not fit, it goes on a
        // line of its own.
        if (canvas.TextWidth(line) > rect.Width()) {
            drawLine(words);
            drawLine(word);
        } else {
            drawLine(line);
        }
        line.clear();
        words.clear();
        word.clear();
    });
    // Draws what follows the last newline; a text ending in a newline leaves nothing here.
    if (!line.empty()) Draw(canvas, rect.Left, rect.Top + offset, line);
}

}  // namespace kt2
