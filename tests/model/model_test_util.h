#pragma once
// Small helpers of the model tests: binary round trips through a memory
// stream, tagged text round trips and hex dumps of written bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Zor_Lib/Zor_FILE.h"

inline std::vector<std::uint8_t> writeBytes(const std::function<void(TWriter&)>& write)
{
    TMemoryStream s;
    {
        TWriter w(s);
        write(w);
        w.FlushBuffer();
    }
    return s.Bytes();
}

// A reader over the bytes with the object versions this program writes (or
// the given ones).
struct TestReader {
    explicit TestReader(std::vector<std::uint8_t> bytes, const TObjectVersions& versions = DefaultCurrentObjectVersions())
        : stream(std::move(bytes)), reader(stream)
    {
        reader.LoadedObjectVersions = versions;
    }
    TMemoryStream stream;
    TReader reader;
};

inline TObjectVersions versionsWith(int index, std::uint8_t value, TObjectVersions base = DefaultCurrentObjectVersions())
{
    base[static_cast<std::size_t>(index)] = value;
    return base;
}

// A list written in its tagged text form between "<tag>" and "</tag>" and
// read back into the target; the reader must stop on the end tag.
template <class L>
void readBackText(const L& source, L& target, const std::string& tag)
{
    std::vector<std::string> lines{"<" + tag + ">"};
    source.WriteToText(lines, " ");
    lines.push_back("</" + tag + ">");
    int index = 0;
    target.ReadFromText(lines, index, "</" + tag + ">");
    EXPECT_EQ(index, static_cast<int>(lines.size()) - 1);
}
