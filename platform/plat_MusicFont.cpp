#include "platform/plat_MusicFont.h"

#include <algorithm>
#include <array>

namespace plat {

namespace {

// Notation faces: offsets in layout units u (E = 172/3 u), Bravura em 60/43 E.
constexpr double kNotationUnit = 3.0 / 172.0;
constexpr double kNotationBravuraEm = 60.0 / 43.0;

// A row of one glyph with one scale.
constexpr MusicChar one(std::uint8_t code, std::string_view name, char32_t cp, float scale, float dx, float dy)
{
    return MusicChar{code, 1, {MusicGlyph{name, cp, scale, scale, dx, dy}, {}, {}}};
}

// "Orv6": the main music face. Rows are kept sorted by code.
constexpr std::array kOrv6 = {
    // flat: staff position 15 u above the origin, left edge at the origin
    one(70, "accidentalFlat", 0xE260, 1, 0, -15),
    // sharp: staff position 28 u above the origin
    one(71, "accidentalSharp", 0xE262, 1, 0, -28),
    // natural: staff position 28 u above the origin
    one(72, "accidentalNatural", 0xE261, 1, 0, -28),
};

constexpr std::array<MusicChar, 0> kNone{};

const std::array kFaces = {
    MusicFace{"Orv6", "Liberation Serif", false, kNotationBravuraEm, kNotationUnit, kOrv6},
    MusicFace{"Orv6 Noten", "Liberation Serif", false, kNotationBravuraEm, kNotationUnit, kNone},
    MusicFace{"Orv6 Symbole", "Liberation Serif", false, kNotationBravuraEm, kNotationUnit, kNone},
    MusicFace{"Orv5a Chords", "Liberation Sans", true, 1.0, 1.0, kNone},
    MusicFace{"Orv6 Harmonika", "Liberation Sans", true, 1.0, 1.0, kNone},
    MusicFace{"Orv6 Tarvo", "Liberation Sans", true, 1.0, 1.0, kNone},
};

} // namespace

const MusicChar* MusicFace::Find(std::uint8_t code) const
{
    auto it = std::lower_bound(Chars.begin(), Chars.end(), code,
                               [](const MusicChar& c, std::uint8_t v) { return c.Code < v; });
    return it != Chars.end() && it->Code == code ? &*it : nullptr;
}

const MusicFace* FindMusicFace(std::string_view name)
{
    for (const MusicFace& f : kFaces)
        if (f.Name == name)
            return &f;
    return nullptr;
}

std::span<const MusicFace> MusicFaces() { return kFaces; }

} // namespace plat
