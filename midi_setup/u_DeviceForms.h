#pragma once
// What the device dialogs share on their forms: the port combo, the test
// keyboard's mouse and notes, and the library group frame.

#include <functional>
#include <string>

class QComboBox;
class QWidget;
class TQx_ZorGroupBox;
class TTestPiano;

// Fills the combo with the engine's MIDI output ports, selecting the index.
void FillOutPortCombo(QComboBox& combo, int index);

// The test keyboard's mouse: a left press calls down, moves while it is held
// call move, its release calls up (each with the mouse's x; up without).
void WireTestPiano(TTestPiano& piano, std::function<void(int x)> down, std::function<void(int x)> move,
                   std::function<void()> up);
// A key of a test keyboard on the port (status $90, channel 1): velocity 0
// for the last key, then 100 for the key, which becomes the last key.
void PlayTestKey(int port, int& lastKey, int key);
// Velocity 0 for the last key.
void ReleaseTestKey(int port, int lastKey);

// A group frame of the dialogs: the group border colour and a caption.
TQx_ZorGroupBox* LibraryGroup(QWidget* parent, int l, int t, int w, int h, const std::string& caption);
