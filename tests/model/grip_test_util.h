#pragma once
// Grip library files for the tests: header version 2 stores grip names in
// 11-byte fields, versions 1 and 3 to 5 as filer strings.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"

struct GripSpec {
    std::string name;
    std::uint8_t root, type, code, position;
    std::string frets;
};

inline std::string marks(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s += static_cast<char>(b);
    return s;
}

// A grip library file: header version 2 stores names in 11-byte fields,
// version 5 as filer strings. countOverride claims more grips than written.
inline void writeLibrary(const std::string& path, int headerVersion, const std::vector<GripSpec>& grips,
                         int countOverride = -1)
{
    TFileStream stream(path, TFileStream::Mode::Create);
    TWriter w(stream);
    TFileHeader h(0, static_cast<std::uint16_t>(headerVersion));
    h.Write(w);
    // A version-1 header names no object versions: the built-in ones hold,
    // so the names are filer strings.
    const bool filerNames = headerVersion == 1 || headerVersion >= 3;
    if (headerVersion == 1)
        w.CurrentObjectVersions = DefaultCurrentObjectVersions();
    w.WriteU16(0);
    WriteZorListHeader(w, countOverride >= 0 ? static_cast<std::size_t>(countOverride) : grips.size());
    for (const auto& g : grips) {
        w.WriteU16(300);
        if (filerNames)
            w.WriteString(g.name);
        else
            WriteFixedString(w, g.name, 11);
        w.WriteU8(g.root);
        w.WriteU8(g.type);
        w.WriteU8(g.code);
        w.WriteU8(g.position);
        std::string f = g.frets;
        f.resize(31, '\0');
        w.Write(f.data(), f.size());
    }
    w.FlushBuffer();
}

