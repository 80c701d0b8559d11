#pragma once
// The binding of the picture library (pictarn/): picture names by number,
// the numbered texts (the public General MIDI names) and the raw data
// resources. Qt-free. Bitmaps by name come from pictarn::CreateBitmap
// (pictarn/pictarn.h, linked with the program).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Stand-ins of the loaded library and of the block its start routine takes:
// the library is part of the program, so starting it cannot fail.
extern bool PictarnModule;
extern std::array<std::uint8_t, 52> PictarnInitBlock;
void InitPictarn();

// Picture names: a prefix and the number without leading zeros. The first
// four give "" for a negative number; the last four write its minus sign.
[[nodiscard]] std::string DeviceSymbolName(int n);    // "DevSymb"
[[nodiscard]] std::string GMSymbolName(int n);        // "GMSymb"
[[nodiscard]] std::string GSSymbolName(int n);        // "GSSymb"
[[nodiscard]] std::string WaveSymbolName(int n);      // "WavSymb"
[[nodiscard]] std::string FamilySymbolName(int n);    // "FamSymb"
[[nodiscard]] std::string DrumSymbolName(int n);      // "DrumSymb"
[[nodiscard]] std::string WaveFamilySymbolName(int n); // "WaveFamSymb"
[[nodiscard]] std::string ControllerSymbolName(int n); // "CtrlSymb"

// A numbered text of the library, at most 255 bytes; "" when it has none.
[[nodiscard]] std::string LoadPictarnText(int id);

// A raw data resource by name; empty when the library holds none. It holds
// one: "DEV_GENERAL_MIDI", the built-in General MIDI device (a document
// header of kind 8 and one output device record).
[[nodiscard]] std::vector<std::uint8_t> LoadPictarnData(const std::string& name);
