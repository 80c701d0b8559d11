#pragma once
// The built-in General MIDI device: the raw-data resource
// "DEV_GENERAL_MIDI", a binary device file (document header of kind 8,
// version 3, then one tagged output device record) made from the public
// General MIDI names of the numbered texts (pictarn_strings), so the device
// and the texts the device editor adds agree.

#include <cstdint>
#include <vector>

// The bytes of the resource; built once.
[[nodiscard]] const std::vector<std::uint8_t>& PictarnGeneralMidiDevice();
