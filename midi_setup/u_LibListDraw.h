#pragma once
// One line of an owner-drawn list that shows part of the instrument
// library: a family with its picture, a controller with the picture of its
// value range, or an entry by name. The sound choice, the event dialog and
// the pages of the device editor draw their lists through these routines,
// so that every library list looks the same.
//
// No Qt include: the routines draw on the list's plat::Canvas. Pictures
// come from the picture library by name, drawn with silver as the
// transparent colour at x 2 of the list (whatever the line's left edge).
// State bit 0 (odSelected) marks the selected line.

#include <cstdint>
#include <string>

#include "platform/plat_Canvas.h"

class TOutDevice;
class TInstrFamily;
class TInstrFamilyList;

// The n-th family (from 0) among the device's families of the kind;
// nothing when there is none.
void DrawFamilyOfKindItem(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, std::uint8_t kind,
                          const TOutDevice* device, int n);
// The family at the index; nothing when the list is empty or the index is
// outside it.
void DrawFamilyItem(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, const TInstrFamilyList* families,
                    int index);
// The entry at the index of the list's first family: kind 3 a controller
// (with its range picture unless it carries no value), kinds 4 and 8 by name,
// any other kind an empty line; nothing when the list is empty.
void DrawFirstFamilyEntryItem(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, std::uint8_t kind,
                              const TInstrFamilyList* families, int index);
// The controller at the index of the device's first family of the kind;
// nothing without such a family or outside its entries.
void DrawControllerOfKindItem(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, std::uint8_t kind,
                              const TOutDevice* device, int index);
// The name of the family's entry at the index (kinds 1, 2, 4 and 8; an
// empty text for other kinds) in the colours given, without picture;
// nothing outside the entries. State and device are not used.
void DrawEntryNameItem(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, plat::TColor textColour,
                       plat::TColor background, const TInstrFamily* family, const TOutDevice* device, int index);
// One family's line, as DrawFamilyItem draws it; nothing for none.
void DrawFamilyLine(plat::Canvas& canvas, const plat::TRect& rect, unsigned state, const TInstrFamily* family);
// A cell of a symbol list: grey when selected, else the form colour, then
// the picture (none for an empty name) at the cell's top-left corner with
// silver as the transparent colour.
void DrawSymbolCell(plat::Canvas& canvas, const plat::TRect& rect, bool selected, const std::string& picture);

// Whether the device's port is a hardware MIDI port of the engine's port
// list (else a software port, the built-in synth among them): the device
// rows show the port picture by it.
[[nodiscard]] bool DeviceOnHardwarePort(const TOutDevice& device);
// A parameter byte line (SysEx bytes, meta template elements): the value
// as two hex digits at left + 2 and the name at left + 30; selected grey
// with a yellow value and a white name, fixed bytes sky blue with a black
// value, others white with a blue value; a black bottom line.
void DrawByteItem(plat::Canvas& canvas, const plat::TRect& rect, bool selected, bool fixed, std::uint8_t value,
                  const std::string& name);
