#pragma once
// TFontSetting: the font description of score texts, text attributes, free
// text objects, print-section texts and the drawing code; its binary and
// tagged-text forms, the names and letters of the font styles, and applying
// a setting or a font description to a canvas font.
//
// Part of unit Zor_tool (declared apart from the owning list in Zor_tool.h).
// Sources: Zor_tool_font.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_Canvas.h"

class TReader;
class TWriter;

namespace plat {
class Canvas;
}

struct TFontSetting {
    std::int32_t ColBack = 0xFFFFFF;   // background colour
    std::int32_t Color = 0;            // text colour
    std::string Name = "Arial";
    std::int32_t Grad = 0;             // angle value, kept for the drawing code
    std::int32_t Size = 8;             // points
    std::int32_t SizeTab = 5;          // tablature size
    plat::TFontStyles Style = 0;       // bit 0 bold, 1 italic, 2 underline, 3 strike-out
    double Zoom = 1.0;                 // factor on Size when applied; not stored
    bool Frame = false;
    std::uint8_t Adjust = 0;

    friend bool operator==(const TFontSetting&, const TFontSetting&) = default;
};

// Binary form: filer string name, then raw little-endian ColBack, Color,
// Grad, Size (4 bytes each), Style (1), SizeTab (4), Frame (1), Adjust (1).
// Reading keeps Zoom; a read that fails (EReadError) leaves the setting
// unchanged.
void WriteFontSetting(TWriter& w, const TFontSetting& s);
void ReadFontSetting(TReader& r, TFontSetting& s);

// Text form: "<Font>", " Name='face'" always, the other keys only when they
// differ from a new record's values, "</Font>", each line after the indent.
void WriteFontSettingText(std::vector<std::string>& lines, const std::string& indent, const TFontSetting& s);
// Resets the setting to a new record's values (Zoom 1.0), then applies every
// key found in the lines after lineIndex up to the first line containing the
// end tag; lineIndex is left on that line (or on the last line when the tag
// is missing). Unknown lines are skipped. Bad numbers raise EConvertError.
void ReadFontSettingText(const std::vector<std::string>& lines, int& lineIndex, const std::string& endTag,
                         TFontSetting& s);

[[nodiscard]] plat::TFontStyles ParseFontStyleNames(const std::string& text);
// "fsBold,", "fsItalic,", "fsUnderline,", "fsStrikeOut," for the set bits.
[[nodiscard]] std::string FontStyleNames(plat::TFontStyles style);
// "B,", "I,", "U," and "S" for the set bits.
[[nodiscard]] std::string FontStyleLetters(plat::TFontStyles style);

// Round half to even, the rounding of every font size computed here.
[[nodiscard]] int RoundHalfEven(double v);

// Canvas font := colour, face, round(Size x Zoom) points, style, ANSI set.
void ApplyFontSetting(plat::Canvas& c, const TFontSetting& s);
// Canvas font := colour, face, round(96 / the font's pixels per inch x size)
// points, style, ANSI set: a size meant for a 96-ppi screen keeps its pixel
// height on every target.
void SetCanvasFont(plat::Canvas& c, const std::string& face, int size, plat::TColor colour, plat::TFontStyles style);
// The same with the default character set.
void SetCanvasFontDefaultCharset(plat::Canvas& c, const std::string& face, int size, plat::TColor colour,
                                 plat::TFontStyles style);
// The size SetCanvasFont sets for a font of the given pixels per inch.
[[nodiscard]] int ScreenSizeForPpi(int size, int pixelsPerInch);
