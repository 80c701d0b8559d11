#pragma once
// THarmonicaToolDlg: range and accordion layout for the song window's three
// accordion commands: mode 0 accompaniment generator, 1 button labelling,
// 2 push/pull generator. The dialog changes nothing in the song; the caller
// reads GetChoice after OK and makes the change as one undoable edit.

#include <cstdint>
#include <functional>
#include <string>

#include "accordion/zor_Harmonica.h"
#include "platform/plat_Form.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class TQx_BitBttn;
class TQx_RadioBttn;
class TQx_ZorGroupBox;

class THarmonicaToolDlg : public plat::Form {
public:
    explicit THarmonicaToolDlg(QWidget* Owner = nullptr);
    ~THarmonicaToolDlg() override;

    TQx_ZorGroupBox* BereichBox;
    QLabel* TrackLabel;
    QLabel* BarLabel;
    TQx_RadioBttn* AbschnittRadioButton;
    TQx_RadioBttn* AllesRadioButton;
    TQx_ZorGroupBox* ActHarmonicaLayout;
    QListWidget* MapTypeCombo;
    QPlainTextEdit* InfoMemo;
    QPlainTextEdit* WarningMemo;
    TQx_ZorGroupBox* GeneratorTypeBox;
    QLabel* Begleittyp_Label;
    TQx_RadioBttn* Wechselbass_Check;
    TQx_RadioBttn* Gleichbass_Check;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;

    void SetMode(int mode);
    // The song and the song track (1 to 64) of the score track.
    void SetSong(THarmonicaToolSong song, int track);
    // "------" alone without a library; else every layout, index selected
    // (entry 0 when it is -1 or beyond the list).
    void FillLayouts(const THarmonicaLibrary* library, int index);
    // Bars count from 0.
    void Prepare(const THarmonicaToolScore* score, int printTrack, std::int32_t lastBar, std::int32_t firstBar,
                 const std::string& trackName);
    // The whole track gives the bars of the score's print fields (the last
    // one past the end) and stores setting 1395 false; the section keeps
    // the bars and stores it true. Layout -1 when none is selected.
    void GetChoice(int& layout, std::int32_t& firstBar, std::int32_t& lastBar);
    // Whether the chord or bass track holds events in the range (the
    // warning); also what the memo shows.
    [[nodiscard]] bool RangeOccupied() const { return m_occupied; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void checkRange();
    int m_mode = 0;
    THarmonicaToolSong m_song;
    int m_track = -1;
    const THarmonicaLibrary* m_library = nullptr;
    const THarmonicaToolScore* m_score = nullptr;
    std::int32_t m_firstBar = 0, m_lastBar = 0;
    std::string m_warning, m_allClear, m_accompaniment;
    bool m_occupied = false;
};

// The kind the accompaniment label names for a meter numerator: " (3/8,
// 6/8...)" for 3, 6, 9 and 12, else " (4/4, 4/8...)".
[[nodiscard]] std::string AccompanimentKindText(int numerator);
