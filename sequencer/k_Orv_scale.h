#pragma once
// The value scales of the controller lane and of its scale control: lines
// for a value range by scale kind, with number labels in the control and
// without labels across the lane. Qt-free: drawn on any plat::Canvas.
//
// Kinds: 1 (and any kind not listed) 0..127, 2 0..16383, 3 MSB/LSB (none
// drawn), 4 on/off, 5 -64..+63, 6 -8192..+8191, 7 and 8 none, 9 -24..+24,
// 10 0..24, 11 0..240 (tempo). Kinds 4, 5, 6 and 9 are drawn around a
// middle line.

#include "platform/plat_Canvas.h"
#include "sequencer/u_GraficCtrl.h"

// A point of the lane's drawn curve: x in lane pixels, y the height in
// pixels above the zero line.
using TMyPoint = grafic::TLanePoint;

namespace ctrlscale {

// Whether the kind is drawn around a middle line.
[[nodiscard]] bool IsCentred(int kind);

// The drawing operation of each kind: the canvas, the control's height,
// whether to draw labels, and the x range the lines run over.
using TScaleDrawing = void (*)(plat::Canvas& c, int h, bool labels, int from, int to);
void DrawScale127(plat::Canvas& c, int h, bool labels, int from, int to);
void DrawScale16383(plat::Canvas& c, int h, bool labels, int from, int to);
void DrawScaleOnOff(plat::Canvas& c, int h, bool labels, int from, int to);
void DrawScale64(plat::Canvas& c, int h, bool labels, int from, int to);
void DrawScale8192(plat::Canvas& c, int h, bool labels, int from, int to);
void DrawScale24Centred(plat::Canvas& c, int h, bool labels, int from, int to);
void DrawScale24(plat::Canvas& c, int h, bool labels, int from, int to);
void DrawScaleTempo(plat::Canvas& c, int h, bool labels, int from, int to);
// The operation of a kind; none for kinds 3, 7 and 8.
[[nodiscard]] TScaleDrawing ScaleDrawingOf(int kind);
// Draws the scale of the kind (nothing for kinds 3, 7 and 8).
void DrawScale(plat::Canvas& c, int kind, int h, bool labels, int from, int to);

} // namespace ctrlscale
