#pragma once
// Unit u_HelpLines: guide lines the user lays over the pages of a score,
// grouped into named layouts; all layouts form the guide-line library, one
// per process, kept in "helplines.ini" in the data folder. Views ask for a
// layout by its index in the library and never keep a pointer into it.
//
// The file is Windows-1252 text with CR LF line ends, written through a
// temporary file:
//   <!helpline version=1!>
//   {helpline-layout=name}
//     orientation=FALSE / layoutidx= / width= / height=
//     <line>
//       type=p|n / alignment=h|v / pos= / color=
//     <>
//   {}
// Reading never stops at a bad value: a colour that is no colour text reads
// as clSilver, a number beyond 32 bits leaves its field at the default, and
// the layouts after it are kept. Qt-free.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_tool.h"

// One guide line.
class THelpLine {
public:
    // A page-relative horizontal line at 0 in clSilver.
    THelpLine() = default;
    [[nodiscard]] static std::unique_ptr<THelpLine> CreateCopy(const THelpLine& source);

    // "line page/horz  120 ": type ("page/" for 0, "note/" otherwise),
    // alignment ("horz " for 0, "vert " otherwise), a blank, the raw
    // position and a blank.
    void Describe(std::string& text) const;
    // The key lines from index up to the line beginning "<>" (index left on
    // it) or the end of the lines.
    void ReadFromText(const std::vector<std::string>& lines, int& index);
    void WriteToText(std::vector<std::string>& lines) const;

    std::int32_t type = 0;        // 0 page-relative, 1 staff-relative
    std::int32_t alignment = 0;   // 0 horizontal, 1 vertical
    std::int32_t pos = 0;         // page units from the page edge, or staff units
    std::int32_t color = 0xC0C0C0;
};

// A named layout of guide lines, in drawing and file order.
class THelpLineLayout : public TZorList<THelpLine> {
public:
    explicit THelpLineLayout(std::string name_ = {}) : name(std::move(name_)) {}
    [[nodiscard]] static std::unique_ptr<THelpLineLayout> CreateCopy(const THelpLineLayout& source);

    // The layout's lines from index up to the line beginning "{}" (index
    // left on it) or the end of the lines.
    void ReadFromText(const std::vector<std::string>& lines, int& index);
    void WriteToText(std::vector<std::string>& lines) const;

    std::string name;
    bool orientation = false;      // preview paper: true portrait
    std::int32_t layoutidx = 2;    // preview paper format (2 A4)
    std::int32_t width = 1000;     // preview paper size in page units
    std::int32_t height = 1400;
};

class THelpLineLibrary : public TZorList<THelpLineLayout> {
public:
    explicit THelpLineLibrary(std::string fileName = {}) : FileName(std::move(fileName)) {}
    // The source's file name and copies of its layouts; Modified false.
    [[nodiscard]] static std::unique_ptr<THelpLineLibrary> CreateCopy(const THelpLineLibrary& source);

    // Replaces the contents by the file's: a missing file, or one whose first
    // line lacks the marker, leaves the library empty. Raises nothing for
    // bad values (see the header).
    void LoadFromFile(const std::string& fileName);
    // The library's lines in the file form.
    [[nodiscard]] std::vector<std::string> ToLines() const;
    // Writes the whole library to FileName; EWriteError when the file cannot
    // be written (the library in memory is unchanged).
    void SaveToFile() const;

    std::string FileName;
    bool Modified = false;
};

// True when the file exists, holds a line and its first line contains
// "<!helpline version=".
[[nodiscard]] bool IsHelpLineFile(const std::string& fileName);

// The process library (none until the main window loads it).
extern std::unique_ptr<THelpLineLibrary> HelpLineLibrary;
// Start-up: loads the library from the file when it is a guide-line file
// (clearing the existing library or creating one), and makes sure a library
// exists for that path afterwards.
void LoadHelpLineLibrary(const std::string& fileName);
// The path of the library file: the data folder's "helplines.ini".
[[nodiscard]] std::string HelpLineFileName();
