#pragma once
// Small helpers of the model tests: binary round trips through a memory
// stream and hex dumps of written bytes.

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
