#pragma once
// Painting routines of the mixer strips and the track list rows: a sunken
// box, the horizontal level meter (11 segments), the vertical one (18
// segments) and the fader. Plain routines on a plat::Canvas, no controls:
// the owning windows call them from their paint and timer handlers and keep,
// per meter, the value last drawn (Last), which every meter routine updates.
// Values are MIDI values 0 to 127.
//
// Speed: a song that plays repaints up to 64 strips a refresh; the routines
// allocate nothing and draw only the segments that change.

#include "platform/plat_Canvas.h"

void DrawSunkenBox(plat::Canvas& Canvas, int X, int Y, int Width, int Height);

// Horizontal meter: lights the segments up to Value / darkens those above.
void DrawMeterH(plat::Canvas& Canvas, int X, int Y, bool Enabled, int Value, int& Last);
void ClearMeterH(plat::Canvas& Canvas, int X, int Y, int Value, int& Last);

// Vertical meter: the 18 empty slots, then lighting and darkening as above.
void DrawMeterVBack(plat::Canvas& Canvas, int X, int Y);
void DrawMeterV(plat::Canvas& Canvas, int X, int Y, bool Enabled, int Value, int& Last);
void ClearMeterV(plat::Canvas& Canvas, int X, int Y, int Value, int& Last);

// One fader of Width x Height at X, Y: horizontal with an LED value box
// (the track list, 63 wide) or vertical (the mixer, 18 x 53). The fader is
// drawn as on a fresh white picture of its size: nothing outside its box
// changes.
void DrawFader(plat::Canvas& Canvas, int X, int Y, int Width, int Height, int Value, bool WithLED, bool Vertical,
               plat::TColor Colour);
