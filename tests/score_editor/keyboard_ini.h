#pragma once
// A "Keyboard.ini" of two layouts: a PC keyboard whose home row (A S D F G
// H J K L) lies on row 1 and the row above it (W E T Z U O P) on row 2,
// and a number block whose keys carry the hot keys: 4 quarter, 8 eighth,
// decimal point dotted, 0 release, + octave up, - octave down, / bellows.
#include <string>
#include <vector>

namespace keyboardini {

// Virtual-key codes of the hot keys in the fixture.
inline constexpr int Quarter = 100, Eighth = 104, Dotted = 110, Release = 96, OctaveUp = 107, OctaveDown = 109,
                     Bellows = 111;

inline void addKey(std::vector<std::string>& lines, int row, int x, const std::string& text, int code)
{
    lines.push_back("  {");
    lines.push_back("    Key.row=" + std::to_string(row));
    lines.push_back("    Key.xpos=" + std::to_string(x));
    lines.push_back("    key.length=4");
    lines.push_back("    key.height=1");
    lines.push_back("    key.text=" + text);
    lines.push_back("    key.keycode=" + std::to_string(code));
    lines.push_back("  {}");
}

inline std::vector<std::string> Lines()
{
    std::vector<std::string> l{"[Keyboard]", "keyboard.type=1", "keyboard.name=PC"};
    const std::string lower = "ASDFGHJKL", upper = "WETZUOP";
    for (std::size_t i = 0; i < lower.size(); ++i)
        addKey(l, 1, 2 + 4 * static_cast<int>(i), std::string(1, lower[i]), lower[i]);
    // The black keys over the gaps: W E (gap) T Z U (gap) O P.
    const int upperX[] = {4, 8, 16, 20, 24, 32, 36};
    for (std::size_t i = 0; i < upper.size(); ++i)
        addKey(l, 2, upperX[i], std::string(1, upper[i]), upper[i]);
    l.push_back("[]");
    l.insert(l.end(), {"[Keyboard]", "keyboard.type=2", "keyboard.name=Block"});
    const int codes[] = {Quarter, Eighth, Dotted, Release, OctaveUp, OctaveDown, Bellows};
    for (std::size_t i = 0; i < std::size(codes); ++i)
        addKey(l, 1 + static_cast<int>(i) / 4, 4 * (static_cast<int>(i) % 4), "k", codes[i]);
    l.push_back("[]");
    l.insert(l.end(), {"[Hotkeys]", "hotkey.Note4tel=" + std::to_string(Quarter),
                       "hotkey.Note8tel=" + std::to_string(Eighth), "hotkey.Punktiert=" + std::to_string(Dotted),
                       "hotkey.CleanUp=" + std::to_string(Release), "hotkey.OctaveUp=" + std::to_string(OctaveUp),
                       "hotkey.OctaveDown=" + std::to_string(OctaveDown),
                       "hotkey.ZugDruck=" + std::to_string(Bellows)});
    return l;
}

} // namespace keyboardini
