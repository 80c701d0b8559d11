#pragma once
// The small display controls of the control set that imitate hardware, and
// the seven-segment LED number renderer they and the mixer painters share.
//
// Sources by topic:
//   zor_scl.cpp         DrawLEDNumber, TLEDNumComponent, TLEDComponent,
//                       TTestPiano
//   zor_scl_slider.cpp  TScrollComponent, the bitmap slider
//
// DrawLEDNumber is a plain routine on a plat::Canvas: the mixer strips call
// it for up to 64 strips at every meter refresh, so it allocates nothing.

#include <string>

#include "platform/plat_Bitmap.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_Control.h"
#include "Zor_Lib/zor_scl_2.h"

enum TNumberBase { nb_none, nb_zero, nb_one, nb_hex };
enum TLEDKind { gkHorizontalLED, gkVerticalLED };

// Number in LED digits in a box of Digits places (3 or 5 in use) at X, Y:
// the box (7 x Digits - 2 by 9 pixels) in Background, the lit segments in
// Foreground. nb_one shows Number + 1, nb_hex two hexadecimal digits in a
// box of 3 places or fewer and four otherwise.
void DrawLEDNumber(plat::Canvas& Canvas, int X, int Y, plat::TColor Foreground, plat::TColor Background,
                   int Digits, TNumberBase Base, int Number);
