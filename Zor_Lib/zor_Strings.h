#pragma once
// Text helpers behind every line-oriented reader: the tagged text form of the
// song, library and layout objects, the preset files and the language texts
// that carry the name marker "xxx".
//
// None of them keeps state, none trims. Unless a routine says otherwise, the
// search for a key or a separator is a plain, case-sensitive search for its
// first occurrence anywhere in the line. Keys passed by callers include their
// "=" and, where the writer put one, a leading blank (" DeviceName=").
//
// Conversions do not swallow bad numbers: a value that is still not a valid
// integer or real after its filter raises EConvertError, which the file
// reader's entry catches. Reals take the decimal separator of number texts
// (DecimalSeparator in Zor_tool, "." unless set) or ".".

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "Zor_Lib/zor_checked.h"

// A text that is not a number where one was expected.
class EConvertError : public zor::ZorError {
public:
    using zor::ZorError::ZorError;
};

// ------------------------------------------------ conversions

// '0' to '9' only, whatever the locale.
[[nodiscard]] constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal integer with an optional leading "-"; anything else, or a value
// outside the 32-bit range, raises EConvertError.
[[nodiscard]] std::int32_t TextToInt(std::string_view text);
// Real with the decimal separator of number texts or "." and an optional
// leading "-"; raises EConvertError when the text is not a number.
[[nodiscard]] double TextToReal(std::string_view text);
// The value with the given number of decimals (0 to 30) and a point, as
// "%.*f" writes it in the "C" locale; the C library's locale, which the GUI
// sets from the desktop, does not change it.
[[nodiscard]] std::string RealToFixedText(double value, int decimals);

// ------------------------------------------------ value after the first "="

// The rest of the line after the first "="; the line loses everything up to
// and including it. No "=": empty text, line unchanged.
[[nodiscard]] std::string ReadStringValue(std::string& line);
// Rest upper-cased equals "TRUE".
[[nodiscard]] bool ReadBoolValue(std::string_view line);
// Digits and sign of the rest; only the low 8 bits are kept (300 gives 44).
[[nodiscard]] std::uint8_t ReadByteValue(std::string_view line);
// Digits and sign of the rest times the factor; overflow raises.
[[nodiscard]] std::int32_t ReadScaledInt(std::string_view line, std::int32_t factor);
[[nodiscard]] double ReadRealValue(std::string_view line);
// Millimetres (one decimal, "." or ",") into 1/600 inch.
[[nodiscard]] std::int32_t ReadMmValue(std::string_view line);
// Bits 0..3 for the letters "F", "K", "U", "R" anywhere in the rest; the line
// loses everything up to and including the "=".
[[nodiscard]] std::uint8_t ReadFontStyleLetters(std::string& line);

// ------------------------------------------------ value after a key

// The key of a value line "<indent> Key=value" with its leading blank and
// its "=" (" Key="): what readers dispatch on when each line holds one key.
// Empty when the line has no "=" or no blank before it.
[[nodiscard]] std::string_view KeyOfLine(std::string_view line);
// KeyOfLine for a line that holds exactly one "=" and no "<": no other key
// (keys end in "=") and no tag can stand in such a line, so a reader may
// match the key alone where it would search the line for each of its keys
// and tags. Empty for every other line, which the reader then searches.
[[nodiscard]] std::string_view SoleKeyOfLine(std::string_view line);
// Where the key first stands in the line (npos when nowhere): the same
// answer as std::string_view::find, faster for keys that start with a blank
// searched in indented lines.
[[nodiscard]] std::size_t FindKeyInLine(std::string_view line, std::string_view key);
// The first key of the list, in its order, that stands anywhere in the line;
// empty when none does.
[[nodiscard]] std::string_view FirstListedKeyInLine(std::string_view line, std::initializer_list<std::string_view> keys);

[[nodiscard]] std::int32_t ReadIntAfterKey(std::string_view line, std::string_view key);
// Only the key itself is removed, so digits in front of it join the number.
// Out of [min, max] or key absent: the default.
[[nodiscard]] std::int32_t ReadIntInRangeAfterKey(std::string_view line, std::string_view key, std::int32_t min,
                                                  std::int32_t max, std::int32_t def);
[[nodiscard]] double ReadRealAfterKey(std::string_view line, std::string_view key);
[[nodiscard]] bool ReadBoolAfterKey(std::string_view line, std::string_view key);
// "TRUE" gives 2, "FALSE" 1 (any letter case), anything else 0.
[[nodiscard]] int ReadTriStateAfterKey(std::string_view line, std::string_view key);
// The quoted text after the key without its quotes (the character after the
// key and the last character of the line are dropped, whatever they are).
[[nodiscard]] std::string ReadTextAfterKey(std::string_view line, std::string_view key);

// ------------------------------------------------ writers and small helpers

// Adds the value line: indent, key and the decimal value, built in one piece.
void AddKeyValueLine(std::vector<std::string>& lines, std::string_view indent, std::string_view key,
                     std::int64_t value);
// Indent, key and the text as it stands.
[[nodiscard]] std::string KeyTextLine(std::string_view indent, std::string_view key, std::string_view text);
// The decimal value appended to the text (std::to_string without the copy).
void AppendInt(std::string& text, std::int64_t value);
[[nodiscard]] std::string BoolToText(bool flag);
// 2 "TRUE", 1 "FALSE", anything else "".
[[nodiscard]] std::string TriStateToText(int value);
[[nodiscard]] std::string QuoteText(std::string_view text);
// "F " bold, "K " italic, "U " underline, "R " framed, in this order.
[[nodiscard]] std::string FontStyleToLetters(bool bold, bool italic, bool underline, bool framed);
[[nodiscard]] std::uint8_t FontStyleToBits(bool bold, bool italic, bool underline, bool framed);
[[nodiscard]] std::int32_t StrToIntNoSpaces(std::string_view text);
[[nodiscard]] std::string StripFirstAndLastChar(std::string_view text);
[[nodiscard]] bool HasLineBreakChars(std::string_view text);
[[nodiscard]] bool EndsWithSpace(std::string_view text);
[[nodiscard]] std::string RemoveAll(std::string_view text, std::string_view part);
[[nodiscard]] std::string RemoveLeading(std::string_view text, std::string_view part);
[[nodiscard]] std::string TextAfter(std::string_view text, std::string_view part);
// Text before the first separator, removed with the separator from the
// variable; no separator: the whole text, and the variable is emptied.
[[nodiscard]] std::string CutToken(std::string& text, std::string_view separator);
// Text before the first occurrence of the character, removed with it; the
// character absent: empty text, the variable unchanged.
[[nodiscard]] std::string CutTokenAtChar(std::string& text, char c);
// The first count characters of a UTF-8 text (a character is a lead byte
// with its continuation bytes); the whole text when it is shorter.
[[nodiscard]] std::string LeftCharacters(std::string_view utf8, std::size_t count);

// ASCII letters changed, every other byte (UTF-8 included) kept: the same
// answer in every locale.
[[nodiscard]] std::string AsciiUpperCase(std::string_view text);
[[nodiscard]] std::string AsciiLowerCase(std::string_view text);
// Whether the part occurs anywhere in the text (case-sensitive).
[[nodiscard]] bool ContainsText(std::string_view text, std::string_view part);

// A path as the path of a URL: every byte but letters, digits, "/", "-",
// "_", "." and "~" as "%" and two upper-case hexadecimal digits (UTF-8 bytes
// one by one), so blanks, quotes and non-ASCII names survive.
[[nodiscard]] std::string PercentEncodePath(std::string_view path);

// ------------------------------------------------ the name marker "xxx"

[[nodiscard]] std::string TextBeforeMarker(std::string_view text);
// After the marker, without the one character that follows it.
[[nodiscard]] std::string TextAfterMarker(std::string_view text);
// Before + " " + insert + " " + after.
[[nodiscard]] std::string InsertAtMarker(std::string_view templ, std::string_view insert);

// ------------------------------------------------ number filters
// KeepDigitsAndSign and CleanRealText, the filters the readers above use,
// are those of the number texts in Zor_tool.

// Real-number filter that keeps the last separator (the first met from the
// end) and drops the earlier ones.
[[nodiscard]] std::string CleanRealTextLast(std::string_view text);

// The folder path with one "/" at its end (an empty path gives "/").
[[nodiscard]] std::string WithTrailingSlash(std::string path);
