#pragma once
// TCASMMuteFrom: the note-mute or chord-mute bits of one channel table as
// check boxes. Note mode: twelve boxes C to B (box 1-8 bits 0-7 of the
// second note-mute byte, box 9-12 bits 0-3 of the first). Chord mode: one
// box per chord type k-1, bit (k-1) mod 8 of chord-mute byte 5 - (k-1) div 8
// (byte 1 holds only types 32 and 33 in bits 0-1). A box left unchecked
// stays mute. OK writes the bits back into the table; Abort leaves it.

#include <array>

#include "platform/plat_Form.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TCtab_Data;

class TCASMMuteFrom : public plat::Form {
public:
    enum TMode { NoteMute, ChordMute };
    TCASMMuteFrom(QWidget* Owner, TCtab_Data& table, TMode mode);

    // Writes the boxes into the table (the OK button).
    void WriteBack();

    std::array<QCheckBox*, 34> CheckBoxes{}; // CheckBox1 .. CheckBox34
    QPushButton* SelectAllBttn;
    QPushButton* DeselectAllBttn;
    QPushButton* OnlyMajorBttn;
    QPushButton* OnlyMinerBttn;
    QPushButton* CloseBttn;
    QPushButton* AbortBttn;
    QLabel* MuteLabel;

private:
    void setRange(int from, int to, bool on);
    TCtab_Data& m_table;
    TMode m_mode;
};
