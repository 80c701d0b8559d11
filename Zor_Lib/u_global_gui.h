#pragma once
// The interface side of the application globals: what the Qt-free globals
// (u_global, zor_prt) ask of the desktop, installed once at start-up, and
// the services that work on windows.

#include <vector>

#include "sonarch/snr_Backend.h"

class QComboBox;
class QCursor;
class QIcon;
class QWidget;

// Installs the desktop services, once at program start: help pages open as
// file URLs with the desktop's handler (no shell), messages show in a message
// box, the page metrics ask the default printer (CUPS) for its figures, grid
// backgrounds draw the picture library's grid pictures and a refused entry
// beeps. Then tells the user of a damaged settings file found before.
void InstallGlobalServices();

// The program's mouse cursors by their index in the cursor table (1 "MOVE",
// 2 "COPY", 3 "PLUSMINUSKLEIN", -20 "INSERT", 5 "COPYIN", 6 "CUT",
// 7 "DELETE", 8 "STAMP", 9 "DELETEGOM", 10 "MELT", 11 "MULTISELECT",
// 12 "SELECT", 13 "INSERTPEN", 14 "PLUSMINUS"); the arrow for any other.
[[nodiscard]] QCursor ProgramCursor(int index);
// The score editor's cursors among them: pen, eraser, line, left and right
// box edge.
inline constexpr int CursorPen = 16100, CursorRubber = 16101, CursorLine = 16102, CursorBoxLeft = 16103,
                     CursorBoxRight = 16104;

// Places a form at the mouse: left edge at the mouse x; top edge 20 when
// the form would reach above the screen, screen height - h - 40 when it
// would reach below, else mouse y - h / 2.
void PlaceFormAtCursor(QWidget& form);

// Fills the combo with one item per MIDI output port, in port order,
// captioned with the port's name (up to 32 characters), image 1 for hardware
// ports and image 0 for all others; then selects the index when it lies
// within the items.
void FillMidiOutCombo(QComboBox& combo, int index, const std::vector<snr::TPortInfo>& ports,
                      const std::vector<QIcon>& images);
