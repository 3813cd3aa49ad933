/*
 * Checks how text with index markers and Greek letters is laid out, measured and stripped, using a
 * canvas that draws nothing and records the calls it receives. Its simple font arithmetic lets the
 * expected positions be worked out by hand. A table feeds the same text to drawing and to both
 * measuring methods, so the three have to agree on widths, shifts and font changes. Smaller tests
 * cover rectangles, other marker characters, the reduced font size, the Greek mapping and
 * conversion to and from marked text.
 */
#include "domain/string_with_indexes_draw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace kt2 {
namespace {

// A canvas with a simple font model that records what is drawn.
//   width of a character: round(size / 2), Greek round(size * 0.7);
//   text height: round(size * 1.25), Greek 2 more, 5 more when the text holds the tall '#'.
class TRecordingCanvas : public IIndexCanvas {
public:
    explicit TRecordingCanvas(double size) : FSize(size) {}

    // One string per call, in order. Text appears as "x,y:text/size" with a G added for Greek, so
    // "5,3:1/8" is a "1" drawn at x 5, y 3 in size 8.
    std::vector<std::string> Calls;

    // The width of one character is rounded before it is multiplied, so widths add up exactly
    // however a text is split. At size 10 this gives 5 per character, or 7 in Greek.
    int TextWidth(std::string_view text) override {
        return static_cast<int>(Chars(text) * std::lround(FSize * (FGreek ? 0.7 : 0.5)));
    }
    int TextHeight(std::string_view text) override {
        int h = static_cast<int>(std::lround(FSize * 1.25));
        if (FGreek) h += 2;
        if (text.find('#') != std::string_view::npos) h += 5;
        return h;
    }
    void TextOutAt(int x, int y, std::string_view text) override {
        // The %g format prints 8 as "8" and 1.5 as "1.5", which keeps the expected strings short.
        char size[32];
        std::snprintf(size, sizeof size, "%g", FSize);
        Calls.push_back(std::to_string(x) + "," + std::to_string(y) + ":" + std::string(text) + "/" +
                        size + (FGreek ? "G" : ""));
    }
    double FontSize() override { return FSize; }
    void SetFontSize(double points) override { FSize = points; }
    void SetGreek(bool on) override { FGreek = on; }
    // The rectangle is ignored; the tests see only which fill was asked for and when.
    void FillRect(const TTextRect&, TIxFill fill) override {
        Calls.push_back(fill == ifBrush ? "fill:brush" : "fill:face");
    }
    TTextRect CalcTextRect(std::string_view text, const TTextRect& rect) override {
        Calls.push_back("calc:" + std::string(text));
        // Twice the text height is returned on purpose-made terms: no other measurement here
        // yields it, so a result with this height must have come through this call.
        return {rect.Left, rect.Top, rect.Left + TextWidth(text), rect.Top + 2 * TextHeight(text)};
    }

    double FSize;
    bool FGreek = false;

private:
    // Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx. A
    // Cyrillic letter takes two bytes but counts once.
    static size_t Chars(std::string_view text) {
        size_t n = 0;
        for (unsigned char c : text) n += (c & 0xC0) != 0x80;
        return n;
    }
};

struct TLayoutCase {
    const char* Name;
    double Size;
    std::string Text;
    int RectWidth;  // 0: one line drawn at (0, 0); otherwise word-wrapped in a rectangle this wide
    std::vector<std::string> Calls;
    // Width and Height describe the text as one unwrapped line, even in the rows that are drawn
    // wrapped: "a b c" breaks at 17 but still measures 25.
    int Width;
    int Height;
};

// Size 10: characters 5 wide, 13 high; Greek 7 (+1) wide, 15 high; indexes at 8: 4 wide, 10 high.
const TLayoutCase kLayout[] = {
    {"subscript", 10, "U~1", 0, {"0,0:U/10", "5,3:1/8"}, 9, 15},
    {"superscript", 10, "x^2", 0, {"0,0:x/10", "5,-3:2/8"}, 9, 15},
    {"shift 4.5 rounds to 4", 14, "U~1", 0, {"0,0:U/14", "7,4:1/12"}, 13, 20},
    {"shift 1.5 rounds to 2", 6, "a^b", 0, {"0,0:a/6", "3,-2:b/4"}, 5, 10},
    {"tiny font keeps half its size", 3, "a~b", 0, {"0,0:a/3", "2,1:b/1.5"}, 3, 6},
    {"greek letter", 10, "@dU", 0, {"0,0:δ/10G", "8,0:U/10"}, 13, 15},
    {"greek capital and phi", 10, "@D@j", 0, {"0,0:Δ/10G", "8,0:ϕ/10G"}, 16, 15},
    {"'@@' is one greek '@'", 10, "@@", 0, {"0,0:@/10G"}, 8, 15},
    {"lone marker", 10, "~", 0, {}, 0, 15},
    {"trailing marker", 10, "a~", 0, {"0,0:a/10"}, 5, 15},
    {"marker after marker is literal", 10, "^~x", 0, {"0,-3:~/8", "4,0:x/10"}, 9, 15},
    {"empty text", 10, "", 0, {}, 0, 15},
    {"cyrillic index", 10, "U~нx", 0, {"0,0:U/10", "5,3:н/8", "9,0:x/10"}, 14, 15},
    // Hd - Hu = 5: the height grows by round(1.5) = 2, or shrinks by round(-1.5) = -2.
    {"tall subscript group", 10, "x~#", 0, {"0,0:x/10", "5,4:#/8"}, 9, 17},
    {"tall superscript group", 10, "x^#", 0, {"0,0:x/10", "5,-4:#/8"}, 9, 13},
    // 'a b ' is 20 wide, 'b c' 15.
    {"wrap 'a b c'", 10, "a b c", 17,
     {"fill:brush", "fill:face", "0,0:a/10", "5,0: /10", "0,15:b/10", "5,15: /10", "10,15:c/10"}, 25, 15},
    {"'a b' stays on one line", 10, "a b", 12,
     {"fill:brush", "fill:face", "0,0:a/10", "5,0: /10", "10,0:b/10"}, 15, 15},
    {"line feeds, CR skipped", 10, "ab\r\ncd", 100,
     {"fill:brush", "fill:face", "0,0:a/10", "5,0:b/10", "0,15:c/10", "5,15:d/10"}, 30, 15},
    {"empty line becomes a space", 10, "a\n\nb", 100,
     {"fill:brush", "fill:face", "0,0:a/10", "0,15: /10", "0,30:b/10"}, 20, 15},
    {"too wide at a line feed", 10, "a bcd\nx", 12,
     {"fill:brush", "fill:face", "0,0:a/10", "5,0: /10", "0,15:b/10", "5,15:c/10", "10,15:d/10",
      "0,30:x/10"},
     35, 15},
    // The line is measured with its markers: 'U~1 U~2 ' is 40 wide although it draws 28.
    {"markers count when wrapping", 10, "U~1 U~2 x", 30,
     {"fill:brush", "fill:face", "0,0:U/10", "5,3:1/8", "9,0: /10", "0,15:U/10", "5,18:2/8", "9,15: /10",
      "14,15:x/10"},
     33, 15},
};

// The expected index shifts agree with 0.3 of the index text height, with halves rounded to even:
// 10 gives 3, 15 gives 4.5 and so 4, 5 gives 1.5 and so 2. A Greek letter advances one unit more
// than its width, which puts the U of "@dU" at 8.
TEST(StringWithIndexesDrawTest, Layout) {
    const TStringWithIndexesDraw draw;
    for (const TLayoutCase& c : kLayout) {
        SCOPED_TRACE(c.Name);
        TRecordingCanvas canvas(c.Size);
        if (c.RectWidth == 0) {
            draw.Draw(canvas, 0, 0, c.Text);
        } else {
            TTextRect rect{0, 0, c.RectWidth, 100};
            // A line breaks before the word that overflows once a space or line feed follows it.
            // The end of the text does not trigger a break, so "a b" stays whole in a width of 12
            // although it is 15 wide.
            draw.DrawInRect(canvas, c.Text, rect, dtWordBreak);
        }
        EXPECT_EQ(canvas.Calls, c.Calls);
        // Control characters count in the one-line width: "ab\r\ncd" is six characters and so 30
        // wide.
        EXPECT_EQ(draw.Width(canvas, c.Text), c.Width);
        EXPECT_EQ(draw.Height(canvas, c.Text), c.Height);
        // The font is always restored.
        EXPECT_EQ(canvas.FSize, c.Size);
        EXPECT_FALSE(canvas.FGreek);
    }
}

// Without the flag the rectangle supplies only the starting corner. The text runs past the right
// edge at 25, the line feed is drawn like a letter, and only the brush fill is requested.
TEST(StringWithIndexesDrawTest, RectangleWithoutWordBreakIsOneLineAtTheCorner) {
    const TStringWithIndexesDraw draw;
    TRecordingCanvas canvas(10);
    TTextRect rect{20, 30, 25, 40};
    draw.DrawInRect(canvas, "a b\nc", rect, 0);
    EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"fill:brush", "20,30:a/10", "25,30: /10", "30,30:b/10",
                                                     "35,30:\n/10", "40,30:c/10"}));
}

TEST(StringWithIndexesDrawTest, MeasuringDrawsNothing) {
    const TStringWithIndexesDraw draw;
    TRecordingCanvas canvas(10);
    TTextRect rect{2, 3, 2, 3};
    draw.DrawInRect(canvas, "U~1", rect, dtCalcRect);
    // The corner stays and the far edges are computed: 2 + 9 = 11 and 3 + 15 = 18.
    EXPECT_EQ(rect, (TTextRect{2, 3, 11, 18}));
    EXPECT_TRUE(canvas.Calls.empty());

    rect = {2, 3, 50, 3};
    draw.DrawInRect(canvas, "U~1 x", rect, dtCalcRect | dtWordBreak);
    // With word break the measuring is left to the canvas, which receives the raw text. Its five
    // characters, marker included, give 2 + 25 = 27, and the doubled height gives 3 + 26 = 29.
    EXPECT_EQ(rect, (TTextRect{2, 3, 27, 29}));
    EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"calc:U~1 x"}));
}

TEST(StringWithIndexesDrawTest, OtherMarkers) {
    TStringWithIndexesDraw draw;
    // Replacing a marker frees the old one: "~" is now drawn as an ordinary character. The second
    // replacement takes two bytes in UTF-8, so markers must be matched as characters and not as
    // bytes.
    draw.SetDownSeparator(U'_');
    draw.SetSymbolSeparator(U'ж');
    TRecordingCanvas canvas(10);
    draw.Draw(canvas, 0, 0, "U_1~жd");
    EXPECT_EQ(canvas.Calls, (std::vector<std::string>{"0,0:U/10", "5,3:1/8", "9,0:~/10", "14,0:δ/10G"}));
}

// The size drops by 2 but not below half: 10 gives 8, 4 gives 2 by either rule, and 2 gives 1
// where subtraction would give 0.
TEST(StringWithIndexesDrawTest, ReducedFontSizeHasAFloor) {
    EXPECT_EQ(ReducedFontSize(10), 8);
    EXPECT_EQ(ReducedFontSize(4), 2);
    EXPECT_EQ(ReducedFontSize(2), 1);
    EXPECT_GT(ReducedFontSize(0.5), 0);
}

TEST(StringWithIndexesDrawTest, GreekLettersOfTheSymbolLayout) {
    const std::u32string latin = U"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::u32string greek = U"αβχδεφγηιϕκλμνοπθρστυϖωξψζΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
    // The loop reads both strings with one index, so unequal lengths have to end the test here.
    ASSERT_EQ(latin.size(), greek.size());
    for (size_t i = 0; i < latin.size(); ++i) EXPECT_EQ(SymbolToGreek(latin[i]), greek[i]) << i;
    // Characters outside the Latin letters pass through unchanged.
    EXPECT_EQ(SymbolToGreek(U'@'), U'@');
    EXPECT_EQ(SymbolToGreek(U'д'), U'д');
}

// A marker affects one character only, so each character needs its own, and a Cyrillic letter must
// not be split between its bytes.
TEST(StringWithIndexesDrawTest, MakeIndexedString) {
    EXPECT_EQ(MakeIndexedString("нд", U'~'), "~н~д");
    EXPECT_EQ(MakeIndexedString("p1", U'^'), "^p^1");
    EXPECT_EQ(MakeIndexedString("", U'~'), "");
}

}  // namespace
}  // namespace kt2

// Stripping follows the drawing rules: a marker after a marker is literal, a trailing marker
// disappears, and Greek letters become real Unicode letters.
TEST(StringWithIndexesDrawTest, PlainText) {
    struct Case {
        const char* markup;
        const char* plain;
    } cases[] = {
        {"U~н~о~м ~ф", "Uном ф"}, {"@dU", "δU"}, {"K~U~(~n~)", "KU(n)"}, {"~~x", "~x"},
        {"a~", "a"}, {"@@", "@"}, {"x^2 + @DF", "x2 + ΔF"}, {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(kt2::IndexedStringToPlainText(c.markup), c.plain) << c.markup;
}
