/*
 * Turns numbers into picture names and serves the library's texts and its one data resource.
 * Nothing here depends on InitPictarn having run; it only sets a flag.
 */
#include "Zor_Lib/PICTARN.h"

#include "pictarn/pic_GeneralMidi.h"
#include "pictarn/pictarn_strings.h"

bool PictarnModule = false;
std::array<std::uint8_t, 52> PictarnInitBlock{};

void InitPictarn() { PictarnModule = true; }

namespace {
// An empty name stands for "no picture", so -1 gives "" and 7 with "GMSymb" gives "GMSymb7".
std::string nonNegative(const char* prefix, int n) { return n < 0 ? std::string() : prefix + std::to_string(n); }
} // namespace

std::string DeviceSymbolName(int n) { return nonNegative("DevSymb", n); }
std::string GMSymbolName(int n) { return nonNegative("GMSymb", n); }
std::string GSSymbolName(int n) { return nonNegative("GSSymb", n); }
std::string WaveSymbolName(int n) { return nonNegative("WavSymb", n); }
std::string FamilySymbolName(int n) { return "FamSymb" + std::to_string(n); }
std::string DrumSymbolName(int n) { return "DrumSymb" + std::to_string(n); }
std::string WaveFamilySymbolName(int n) { return "WaveFamSymb" + std::to_string(n); }
std::string ControllerSymbolName(int n) { return "CtrlSymb" + std::to_string(n); }

std::string LoadPictarnText(int id)
{
    std::string text = pictarn::Text(id);
    if (text.size() > 255)
        text.resize(255);
    return text;
}

std::vector<std::uint8_t> LoadPictarnData(const std::string& name)
{
    // The name must match exactly, including case; any other yields an empty vector, not an error.
    if (name == "DEV_GENERAL_MIDI")
        return PictarnGeneralMidiDevice();
    return {};
}
