#pragma once
// Indexed strings: texts with a one-character markup for subscripts, superscripts and Greek letters
// ("K~0~u", "x^2", "@dU"), measured and drawn through a small canvas interface.

#include <string>
#include <string_view>

namespace kt2 {

// The flags of DrawInRect that change the drawing.
enum TIxDrawTextFlag : unsigned {
    dtWordBreak = 0x10,
    dtCalcRect = 0x400,
};

struct TTextRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TTextRect&) const = default;
};

enum TIxFill {
    ifBrush,       // the canvas's brush (a canvas with a clear brush fills nothing)
    ifButtonFace,  // the button-face colour
};

// What the renderer needs from a canvas. Text is UTF-8; the font is the canvas's current font.
class IIndexCanvas {
public:
    virtual ~IIndexCanvas() = default;
    virtual int TextWidth(std::string_view text) = 0;
    // The line height of the current font for the text (the font's height for an empty text).
    virtual int TextHeight(std::string_view text) = 0;
    // Draws the text with (x, y) as its top left corner.
    virtual void TextOutAt(int x, int y, std::string_view text) = 0;
    // Size of the current font in points, whatever unit the font was made in.
    virtual double FontSize() = 0;
    virtual void SetFontSize(double points) = 0;
    // Greek letters are measured and drawn between SetGreek(true) and SetGreek(false).
    virtual void SetGreek(bool on) = 0;
    virtual void FillRect(const TTextRect& rect, TIxFill fill) = 0;
    // The platform's own word-wrapped measuring of the text as plain characters: returns the
    // rectangle the text needs, with the same left and top and at most the given width.
    virtual TTextRect CalcTextRect(std::string_view text, const TTextRect& rect) = 0;
};

// Font size of sub- and superscripts: 2 points less, but never below half the size.
double ReducedFontSize(double points);

// The Greek letter that the Symbol typeface shows for a Latin letter (a -> α, d -> δ, D -> Δ,
// j -> ϕ, S -> Σ, ...); any other character is returned unchanged.
char32_t SymbolToGreek(char32_t c);

// The text as plain characters, for a terminal or a file: markers dropped, Greek letters mapped.
std::string IndexedStringToPlainText(std::string_view text);

// The text with the marker inserted before every character: MakeIndexedString("нд", U'~') == "~н~д".
std::string MakeIndexedString(std::string_view text, char32_t marker);

// Renderer of indexed strings. A marker applies to exactly one following character, which is
// taken literally; a marker at the end draws nothing.
class TStringWithIndexesDraw {
public:
    char32_t UpSeparator() const { return FUpSeparator; }
    char32_t DownSeparator() const { return FDownSeparator; }
    char32_t SymbolSeparator() const { return FSymbolSeparator; }
    void SetUpSeparator(char32_t c) { FUpSeparator = c; }
    void SetDownSeparator(char32_t c) { FDownSeparator = c; }
    void SetSymbolSeparator(char32_t c) { FSymbolSeparator = c; }

    // Draws one line starting at x, with y as the top of the plain characters.
    void Draw(IIndexCanvas& canvas, int x, int y, std::string_view text) const;
    // The horizontal extent that Draw covers.
    int Width(IIndexCanvas& canvas, std::string_view text) const;
    // The line height used when stacking lines.
    int Height(IIndexCanvas& canvas, std::string_view text) const;
    // Draws in a rectangle: one line, or word-wrapped with dtWordBreak. With dtCalcRect nothing is
    // drawn; the rectangle is set to the extent the text needs.
    void DrawInRect(IIndexCanvas& canvas, std::string_view text, TTextRect& rect, unsigned flags) const;

private:
    char32_t FUpSeparator = U'^';
    char32_t FDownSeparator = U'~';
    char32_t FSymbolSeparator = U'@';
};

}  // namespace kt2
