#pragma once
// Named parameter bytes: the parameter list of a SysEx entry of an output
// device (one parameter per byte of the message) and of the meta templates.
//
// Binary record of the list: the owning-list header (count, count, 8), then
// per parameter the tag 219, the name (fixed 31-byte field in version-2
// streams, else a filer string), value, range and hex flag bytes.
// Text block: "<ExtInfoList>", per parameter "<ExtInfo>" with its key lines
// ("Name=" when not "Info", "Value=" when not 0, "Range=" when not 1,
// "IsHex=FALSE" when clear) and "</ExtInfo>", then "</ExtInfoList>".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"

class TReader;
class TWriter;

// The lines of a tagged text file, UTF-8 in memory.
using TTextLines = std::vector<std::string>;

class TExtendetInfo {
public:
    TExtendetInfo() = default;
    // The value is the text read as hexadecimal (0 when it is not a number,
    // only the low 8 bits kept).
    TExtendetInfo(std::string name, std::uint8_t range, bool hexFlag, const std::string& hexText);
    [[nodiscard]] std::unique_ptr<TExtendetInfo> CreateCopy() const { return std::make_unique<TExtendetInfo>(*this); }
    // The record after the list header: tag (not checked), name, 3 bytes.
    [[nodiscard]] static std::unique_ptr<TExtendetInfo> CreateFromReader(TReader& r);
    // The key lines after "<ExtInfo>" (lines[index] is the first of them)
    // up to "</ExtInfo>", where the index stays (or the end of the lines).
    [[nodiscard]] static std::unique_ptr<TExtendetInfo> CreateFromLines(const TTextLines& lines, int& index);
    void WriteToWriter(TWriter& w) const;
    // The block "<ExtInfo>" .. "</ExtInfo>", its key lines one blank further in.
    void WriteLines(TTextLines& lines, const std::string& indent) const;
    // Presets: 0 shows the value in hexadecimal, 1 in decimal; 2 sets the
    // range 1, 3 the range 5. Other kinds change nothing.
    void SetKind(int kind);

    std::string Name = "Info";
    std::uint8_t Value = 0;
    std::uint8_t Range = 1;
    bool IsHex = true;
};

class TExtendetInfoList : public TZorList<TExtendetInfo> {
public:
    TExtendetInfoList() = default;
    [[nodiscard]] static std::unique_ptr<TExtendetInfoList> CreateCopy(const TExtendetInfoList& list);
    [[nodiscard]] static std::unique_ptr<TExtendetInfoList> CreateFromReader(TReader& r);
    void Write(TWriter& w) const;
    // Reads "<ExtInfo>" blocks from lines[index] on until a line holds the
    // end tag (the index stays there) or the lines end.
    void ReadLines(const TTextLines& lines, int& index, const std::string& endTag);
    void WriteLines(TTextLines& lines, const std::string& indent) const;
    // The values as two upper-case hex digits each, one blank between.
    [[nodiscard]] std::string HexText() const;
};

// Two upper-case hex digits.
[[nodiscard]] std::string HexByte(std::uint8_t v);
