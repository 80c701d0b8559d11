#pragma once
// The small drawing, number-text, text and bit operations that controls,
// editors and dialogs share. Drawing operations take the canvas first and
// use its pen, brush and raster operation; boxes are left, top, width,
// height; colours $00BBGGRR.
//
// Part of unit Zor_tool (declared apart from the owning list in Zor_tool.h).
// Sources: Zor_tool_draw.cpp (rectangles, drawing), Zor_tool_text.cpp
// (number texts, other text operations, bits).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/plat_Canvas.h"

namespace plat {
class Bitmap;
}

// ------------------------------------------------ rectangles and hit tests

void SetRectValues(plat::TRect& r, int left, int top, int right, int bottom);
void SetRectValues2(int left, int top, int right, int bottom, plat::TRect& r);
void ClearRect(plat::TRect& r);
// Left <= x <= Right and Top <= y < Bottom.
[[nodiscard]] bool PointInRect(const plat::TRect& r, int x, int y);
[[nodiscard]] bool PointInRect2(const plat::TRect& r, int x, int y);
// x <= px <= x + width and y <= py < y + height.
[[nodiscard]] bool PointInBox(int x, int y, int width, int height, int px, int py);
[[nodiscard]] bool RectsOverlap(int l1, int t1, int r1, int b1, int l2, int t2, int r2, int b2);
[[nodiscard]] bool IsOutsideSquare(int half, int cx, int cy, int px, int py);

// ------------------------------------------------ lines and boxes

void DrawLine1(plat::Canvas& c, int x1, int y1, int x2, int y2, plat::TColor colour);
void DrawLineWidth(plat::Canvas& c, int x1, int y1, int x2, int y2, plat::TColor colour, int width);
void DrawFrame(plat::Canvas& c, int x, int y, int width, int height, plat::TColor colour);
// The same outline inverting (pen width 1, R2_NOT): a second call erases it.
void DrawNotFrame(plat::Canvas& c, int x, int y, int width, int height, plat::TColor colour);
// Solid pen and brush, rectangle (x, y, x + width, y + height); the brush is
// left clear.
void FillBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor brush, plat::TColor pen, int penWidth);
void DrawCaptionBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor brush, plat::TColor pen,
                    const std::string& text);
void DrawCrossedBox(plat::Canvas& c, plat::TColor colour, int x, int y, int side);
void DrawPanelBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor dark, plat::TColor light,
                  plat::TColor fill, bool raised);
// Kinds 1 (top silver, right and bottom white, left gray), 3 (all white),
// 4 (all black), 5 (etched); any other kind fills only.
void DrawBevelBox(plat::Canvas& c, int x, int y, int width, int height, plat::TColor fill, int kind);

// The picture name of a grid background kind: 1..12 "GRIDWHITE" ...
// "DGRIDBLUE", any other kind "GridB".
[[nodiscard]] std::string GridBackgroundName(int kind);
// Where DrawGridBackground finds its pictures (the picture library installs
// it); without one, or for a name it does not know, nothing is drawn.
using TGridPictureSource = std::function<const plat::Bitmap*(const std::string& name)>;
void SetGridPictureSource(TGridPictureSource source);
// Fills (left, top, right, bottom) with a pattern brush of the kind's
// picture; the canvas's brush is as before afterwards.
void DrawGridBackground(plat::Canvas& c, int left, int top, int right, int bottom, int kind);

// Handles of a selected box (inverting, so a second call erases them).
void DrawSelectionHandles(plat::Canvas& c, int x, int y, int width, int height, int flags);

// Key signatures in the canvas's music font: n accidentals (at most 7
// drawn) from (x, y), accidental i at x + trunc(zoom * 26 * i),
// y + trunc(zoom * k[i]). Sharps "G" when sharp is set, else naturals "H";
// flats "F" when flat is set, else "H".
void DrawKeySignatureTreble(plat::Canvas& c, int x, int y, int n, double zoom, bool sharp);
void DrawKeySignatureBass(plat::Canvas& c, int x, int y, int n, double zoom, bool sharp);
void DrawKeySignatureFlats(plat::Canvas& c, int x, int y, int n, double zoom, bool flat);

// ------------------------------------------------ text width

// The text when it fits the width; otherwise its start up to and including
// the first character that makes it wider than the width, plus the suffix.
[[nodiscard]] std::string ShortenTextToWidth(const plat::Canvas& c, const std::string& text, const std::string& suffix,
                                             int width);

// ------------------------------------------------ number texts

// The decimal separator of number texts (the user's locale; "." unless set).
[[nodiscard]] char DecimalSeparator();
void SetDecimalSeparator(char c);
// Called where an entry is refused (a beep); the interface installs it.
void SetBeepHook(std::function<void()> hook);

[[nodiscard]] std::string KeepDigitsAndSign(const std::string& text);
[[nodiscard]] std::string CleanRealText(const std::string& text);
[[nodiscard]] std::string NormalizeDecimalSeparator(const std::string& text);
// Raises EConvertError when the cleaned text keeps a decimal separator.
[[nodiscard]] std::string NormalizeIntText(const std::string& text);
[[nodiscard]] int StrToByteDef(const std::string& text, int def);
[[nodiscard]] std::string FormatRealText(const std::string& text, int decimals, bool isReal);
[[nodiscard]] int StepEditValue(const std::string& text, int minimum, int maximum, int position, int step);
[[nodiscard]] std::string IntToGroupedText(std::int32_t value);
[[nodiscard]] std::string MsToTimeText(std::int64_t milliseconds);
[[nodiscard]] std::string KeepDigits(const std::string& text);
[[nodiscard]] std::string RemoveSpaces(const std::string& text);
// Raises EConvertError for a pair that is not hexadecimal.
[[nodiscard]] std::vector<std::uint8_t> HexTextToBytes(const std::string& text);
[[nodiscard]] std::string BytesToHexText(const std::vector<std::uint8_t>& bytes);
[[nodiscard]] double TanDeg(double degrees);

// ------------------------------------------------ other text operations

// Text before the separator, the variable keeps what follows it; separator
// absent: empty, variable unchanged.
[[nodiscard]] std::string CutTokenAtString(std::string& text, const std::string& separator);
[[nodiscard]] std::string CutTokenAtChar2(std::string& text, char c);
[[nodiscard]] std::string RemoveFirst(const std::string& text, const std::string& part);
// Characters first .. first + count - 1 (0-based, clipped to the text) into
// the zero-terminated buffer of the given capacity.
void CopyToBuffer(const std::string& text, int first, int count, char* buffer, std::size_t capacity);
void SwapInts(int& a, int& b);
// The German name of a primary language number (7 "Deutsch", ...); other
// numbers leave the text unchanged. Without a number: the user's language.
void LanguageName(std::string& text, int primaryLanguage);
void LanguageName(std::string& text);

// ------------------------------------------------ bits

void SetAllFlagsTrue(bool (&flags)[256]);
[[nodiscard]] bool BitIsSet(std::uint32_t value, int bit);
[[nodiscard]] std::uint32_t SetBit32(std::uint32_t value, int bit, bool on);
void SetBit32Var(std::uint32_t& value, int bit, bool on);
[[nodiscard]] bool BitEquals(std::uint32_t value, int bit, bool flag);
[[nodiscard]] bool BitEquals16(std::uint16_t value, int bit, bool flag);
void SetBit16(std::uint16_t& value, int bit, bool on);
[[nodiscard]] std::uint16_t GetBitField16(std::uint16_t value, int low, int high);
void SetBitField16(std::uint16_t& value, int low, int high, std::uint16_t field);
