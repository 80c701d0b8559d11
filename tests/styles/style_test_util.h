#pragma once
// Byte lists for the fixtures of the style and band song tests: old files
// are written out field by field here, independently of the writers under
// test.

#include <cstdint>
#include <string>
#include <vector>

struct Bytes {
    std::vector<std::uint8_t> b;

    Bytes& u8(int v)
    {
        b.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Bytes& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Bytes& u32(std::int64_t v) { return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>((v >> 16) & 0xFFFF)); }
    Bytes& raw(const std::string& s)
    {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& zeros(std::size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    // Length byte, the text, zeros up to 1 + max bytes.
    Bytes& shortStr(const std::string& s, std::size_t max)
    {
        u8(static_cast<int>(s.size())).raw(s);
        return zeros(max - s.size());
    }
    // The text and zeros up to the width.
    Bytes& fixed(const std::string& s, std::size_t width) { return raw(s).zeros(width - s.size()); }
    // The three-word list header.
    Bytes& list(int count) { return u16(count).u16(count).u16(8); }
    Bytes& add(const Bytes& other)
    {
        b.insert(b.end(), other.b.begin(), other.b.end());
        return *this;
    }
    // A header of version 2 (fixed names, its table).
    Bytes& header2(int kind, const std::vector<std::uint8_t>& table)
    {
        u16(400).u8(kind).u16(2).fixed(" ", 51).fixed(" ", 201).zeros(35);
        b.insert(b.end(), table.begin(), table.end());
        return *this;
    }
};
