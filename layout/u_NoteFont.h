#pragma once
// Unit u_NoteFont: the four music-font settings of the notation and the
// small routines every glyph routine shares: the encoded font text of
// symbol texts and its box, the free-text font defaults, a few step and box
// helpers. Qt-free; drawing goes through
// TZor_Canvas, so the music faces reach the glyph mapping of the platform.
//
// The four settings are process-wide: a view fills them with
// InitNoteFontMetrics for its zoom and output before it draws, and the glyph
// routines read them. Tests reset them with ResetNoteFontSettings.

#include <cstdint>
#include <string>
#include <string_view>

#include "Zor_Lib/Zor_tool.h"
#include "platform/plat_Canvas.h"

class TZor_Canvas;
struct TDecodedText;

// "Orv6": rests, flags, dots, clefs, time signatures, dynamics, waves.
extern TFontSetting MusicFontSetting;
// "Orv6 Symbole": score symbols and the circle of circled fingerings.
extern TFontSetting SymbolFontSetting;
// "Orv5a Chords": chord symbols.
extern TFontSetting ChordFontSetting;
// "Orv6 Noten": articulations, head marks, accordion register marks.
extern TFontSetting NotenFontSetting;

// Fills the four settings for an output: white background, black text,
// Size trunc(baseSize x zoom), SizeTab trunc(zoom x tabSize), no style,
// zoom factor 96 / pixelsPerInch (so the drawn size follows the view zoom,
// whatever the output resolution). Frame and Adjust stay. Notation views
// pass 43 and 115, the guitar-grip free object 80 and 80.
void InitNoteFontMetrics(int baseSize, int tabSize, int pixelsPerInch, double zoom);
// The settings as a fresh process holds them (tests).
void ResetNoteFontSettings();

// True when the part is not empty and occurs in the text (which then is
// not empty either).
[[nodiscard]] bool TextContains(std::string_view text, std::string_view part);
// True when the text is exactly one tab, line feed or carriage return.
[[nodiscard]] bool IsLineBreakText(std::string_view text);
// Pen width := width, or 1 for 0.
void SetPenWidthAtLeastOne(TZor_Canvas& c, int width);

// The text of a global or free symbol text: text "@F", then alignment + 1,
// 1 (the reserved code is always written as 0), style bits + 1 (bold 2,
// italic 4, underline 8, frame 16), size + 1, then the font name.
[[nodiscard]] std::string EncodeFontText(std::string_view text, int alignment, int reservedCode, bool bold,
                                         bool italic, bool underline, bool frame, int size,
                                         std::string_view fontName);

// The free-text font of the settings: 3080 face ("Arial"), 3081 size (48),
// 3082-3084 bold, italic, underline (false), 3085 frame (false), 3086
// adjust (0), 3087 colour (0). Without a settings store: the defaults.
[[nodiscard]] TFontSetting LoadFreeTextFontDefaults();

// The box of a text centred on its point in the canvas font: Left
// -(width div 2), Top 0, Right = the width (not the right edge), Bottom =
// the height.
[[nodiscard]] plat::TRect TextRectCentred(TZor_Canvas& c, const std::string& text);
// The bold, italic and underline bits of a decoded font text.
[[nodiscard]] plat::TFontStyles DecodedTextStyle(const TDecodedText& d);
// Sets the canvas font for an encoded font text at the zoom and returns the
// text's box around its point (Top -round(h x 0.8), Bottom h, Right the
// width, Left by the alignment); an "Orv6" text of dynamics letters gets the
// low box of the letters (h div 3). Draws nothing.
[[nodiscard]] plat::TRect DrawSymbolText(TZor_Canvas& c, const std::string& encoded, double zoom);

// min(step, R + above) for stems down (direction 2 or 4), else
// max(step, R - below), R the reference step of the staff kind; a result
// outside 0-255 gives the step back unchanged.
[[nodiscard]] std::int32_t ClampStepToStaff(std::int32_t step, int direction, std::int32_t staffKind,
                                            std::int32_t above, std::int32_t below);
// max(a - b, 0) lowered to the smallest absolute difference of the
// neighbouring values i and i + 1 for i from first + 1 to first + count - 1
// (1-based positions); 1 instead of 0. Positions outside the 16 values raise
// the project error.
[[nodiscard]] double SmallestStepGap(std::int32_t a, std::int32_t b, int first, int count,
                                     const std::int32_t (&values)[16]);
// The highest and lowest steps a rest inside a beamed or tuplet group
// stands for, by note value code and staff kind.
struct TRestSteps {
    std::int32_t Highest = 0;
    std::int32_t Lowest = 0;
    friend bool operator==(const TRestSteps&, const TRestSteps&) = default;
};
[[nodiscard]] TRestSteps RestStepsInBeam(int noteValueCode, std::int32_t staffKind);
// A rectangle (x - 4, y - 4)-(x + 4, y + 4) in the current pen and brush:
// the handle of a tie or slur control point.
void DrawControlPointMarker(TZor_Canvas& c, plat::TPoint p);
