#pragma once
// Text events: a lyric syllable, a chord name, a free text on the score or a
// symbol macro written as text, at a tick. A text may carry, after an "@":
//   - a line code (the lyric line 1-5), kept apart from the text in memory
//     and travelling in files as "@" and one character at the very end;
//   - a font code "@F" + four code characters + the font name;
//   - a symbol macro in its one-line form "name@[m;...]".
// The small text functions that build and take apart these codes live here
// too. Code characters are the 8-bit values of the file's code page; in
// memory (UTF-8) a value above 127 is its Windows-1252 character.
//
// Sources: u_StrCounter.cpp (functions, event), u_StrCounter_stream.cpp
// (binary and tagged text forms).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "glyphmill/u_GraficLibrary.h"
#include "model/u_Counter.h"
#include "model/u_NotenAttribute.h"

class TReader;
class TWriter;

// ---------------------------------------------------------------- functions

// When the first "@" is the next-to-last character: returns the code value
// of the last character and, when asked, removes the "@" and that character.
// Otherwise returns 1 and leaves the text alone.
std::uint8_t CutSuffixCode(std::string& text, bool remove);
[[nodiscard]] std::string StripAtSuffix(std::string_view text);
[[nodiscard]] bool HasAtSign(std::string_view text);
// "%" becomes "b", "$" becomes "#".
[[nodiscard]] std::string ChordSignsToText(std::string_view text);
// The prefix, then "#" and the decimal code of each character.
[[nodiscard]] std::string TextToHashCodes(std::string_view text, std::string_view prefix);
// Drops the prefix; a text beginning with "#" becomes one character per
// "#"-number (numbers that are no code are skipped); any other text gives "".
[[nodiscard]] std::string HashCodesToText(std::string_view text, std::string_view prefix);
// text "@F" (alignment + 1) (1) (style bits + 1) (size + 1) fontName; style
// bits: 2 bold, 4 italic, 8 underlined, 16 framed.
[[nodiscard]] std::string MakeFontCodedText(std::string_view text, int alignment, bool bold, bool italic,
                                            bool underlined, bool framed, double size, std::string_view fontName);

struct TDecodedText {
    std::string Text;  // the visible text (the whole text when nothing was decoded)
    bool Decoded = false;
    int Alignment = 0; // 0 left, 1 centred, 2 right
    int Code = 0;      // the further code value
    bool Bold = false, Italic = false, Underlined = false, Framed = false;
    int Size = 0;
    std::string FontName;
};
// Takes a font-coded text apart; texts of five characters or fewer, and
// texts without a complete "@F" code, come back whole and not decoded.
[[nodiscard]] TDecodedText DecodeTextCode(std::string_view text);

// A time signature after the prefix as numerator "/" denominator (4 and 4
// when the prefix is missing). False when the numbers are no meter bytes
// (1-255); the outputs then stay as they were.
bool ParseMeterText(std::string_view text, std::string_view prefix, std::uint8_t& numerator,
                    std::uint8_t& denominator);
// A meter word (numerator low byte, denominator high byte) as "n/d".
[[nodiscard]] std::string MeterText(std::uint16_t meter);

// ---------------------------------------------------------------- event

class TStrCounter : public TCounter {
public:
    // CreateAt: empty text, every other field 0.
    explicit TStrCounter(std::int32_t tick = 0) : TCounter(tick) {}
    TStrCounter(std::int32_t tick, std::string text, std::int32_t pos, std::int32_t xDelta, std::uint8_t pressChg);
    // CreateCopy: every field; the attribute list and the macro deep-copied.
    TStrCounter(const TStrCounter& other);
    TStrCounter& operator=(const TStrCounter&) = delete;
    [[nodiscard]] static std::unique_ptr<TStrCounter> CreateCopy(const TStrCounter& source);

    // 108 with a font code, 241 with a macro text, else 48.
    [[nodiscard]] int GetKind() const override;

    void SetText(std::string text) { Text = std::move(text); }
    [[nodiscard]] const std::string& GetText() const { return Text; }
    [[nodiscard]] int TextLength() const { return static_cast<int>(Text.size()); }
    [[nodiscard]] std::string GetPlainText() const { return StripAtSuffix(Text); }
    [[nodiscard]] bool HasSuffix() const { return HasAtSign(Text); }
    [[nodiscard]] std::int32_t GetSuffixCode() const { return Code; }
    // Stores the code of a trailing "@" + character in Code (0 without one);
    // the text is not changed.
    std::uint8_t ExtractSuffixCode();
    // The characters after the first "@" as "#"-codes; empty without "@".
    [[nodiscard]] std::string GetCodeHashText() const;
    // DeltaX and DeltaY of the position attribute for the part (or for all
    // parts); false when there is none or both are 0.
    bool GetPositionDeltas(std::int32_t part, std::int32_t& dx, std::int32_t& dy) const;
    // Builds Macro from the text when it holds a macro (kind 241), else frees it.
    void UpdateMacro();

    // Binary record (tag 206); the fields after the text follow the text
    // events' object version (entry 17) of the stream. Without lineCode the
    // text is kept whole: texts that never carry a line code (chord names,
    // whose "@" starts a grip) would otherwise lose a one-character suffix.
    [[nodiscard]] static std::unique_ptr<TStrCounter> CreateFromReader(TReader& r, bool lineCode = true);
    void WriteToWriter(TWriter& w) const;
    // One "<StrMsg=...>" line, or a "<StrMsg>" block when more is needed.
    void WriteToText(std::vector<std::string>& lines, const std::string& indent, bool split) const;
    // Called on a "<StrMsg=" line (end marker "/>": that line only) or on a
    // "<StrMsg>" line (end marker "</StrMsg>"); leaves index on the end.
    void ReadFromText(const std::vector<std::string>& lines, int& index, const std::string& endMarker, bool replace);
    // The one-line form alone, given the text after its "<StrMsg=": what
    // ReadFromText does with the end marker "/>", for a reader that has
    // found the tag already.
    void ReadOneLineForm(std::string_view afterTag);

    std::string Text;
    std::int32_t Pos = 0;
    std::int32_t xDelta = 0;
    std::uint8_t PressChg = 0;
    std::unique_ptr<TAttributeList> Attributes;
    std::int32_t yDelta = 0;
    std::int32_t Code = 0; // the line code, 0-255
    std::unique_ptr<TMacroObject> Macro;
    // Set while a selection entry refers to the event (drawn in the marked
    // colour); run-time only, never stored.
    bool Marked = false;

private:
    // The text after "<StrMsg=".
    void parseStrMsgLine(std::string_view rest);
};
