#pragma once
// TDeleteInsertBarsDlg: the one modal dialog through which every bar command
// of the song window asks for its range and options: where to start, how
// many bars (repetitions for pasting, units for a time range), the time
// signature to insert or convert to, and which kinds of events a copy, cut
// or paste takes along. The operation code (barscode, editing/u_SongPanes)
// decides which controls show, their texts, the settings they load and
// store, and how GetRange reads the result.
//
// Use: create per command, Setup once, show modally, and on OK read
// GetRange (bar codes) or GetTimeRange (range codes 9, 10, 16, 17).
// Settings (ids 7100-7146, 1237, 1238) are written only by OK; the copy
// routines of the song read the same ids.
//
// What the caller may set before Setup: Library (the instrument library
// that names controllers and drum sounds of the part options, codes 11 and
// 12) and ScoreClip (the score-bar clipboard, whose text kinds decide
// whether the lyrics box of code 20 is enabled).

#include <cstdint>
#include <string>

#include "editing/u_SongPanes.h"
#include "platform/plat_Control.h"
#include "platform/plat_Form.h"

class QLabel;
class QLineEdit;
class QListWidget;
class TInstrLib;
class TPart;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_ComboBox;
class TQx_RadioBttn;
class TQx_TextBttn;
class TQx_ZorGroupBox;
class TQx_ZorPanel;
class TTapeClip;
class TTapeSong;

// The coloured band at the left edge that marks the operation as song-wide
// or part- and staff-wide.
class TBarsBand : public plat::CustomControl {
public:
    using plat::CustomControl::CustomControl;

protected:
    void Paint() override;
};

// The picture on the band: a globe for song-wide operations, a bracketed
// stretch of one staff for local ones.
class TBarsLookPicture : public plat::CustomControl {
public:
    TBarsLookPicture(QWidget* owner, bool global) : plat::CustomControl(owner), m_global(global) {}

protected:
    void Paint() override;

private:
    bool m_global;
};

class TDeleteInsertBarsDlg : public plat::Form, public TBarsDialog {
public:
    // The length and count GetRange gives for a change of the whole song.
    static constexpr std::int32_t WholeSong = 1658880000;

    explicit TDeleteInsertBarsDlg(QWidget* Owner = nullptr);
    ~TDeleteInsertBarsDlg() override;

    // Band at the left edge and its pictures ("global" or "local").
    TBarsBand* Background_Field;
    TBarsLookPicture* Global_Text;
    TBarsLookPicture* Local_Text;
    // Start position, count and time signature (or range unit).
    TQx_ZorPanel* MainPanel;
    QLabel* VorTaktLabel;
    TQx_ZorPanel* VonPanel;
    QLabel* TaktNrLabel;
    QLabel* InsertLabel;
    QLineEdit* nTakteEdit;
    QLabel* TaktartLabel;
    TQx_ComboBox* TaktArtComboBox;
    TQx_CheckBox* SongChangeCheckBox;
    QLabel* InfoPanel;
    // Copy options of score bars.
    TQx_ZorGroupBox* ScoreOptionBox;
    TQx_CheckBox* Score_CopyMidi;
    TQx_CheckBox* Score_CopySymbol;
    TQx_CheckBox* Score_CopyChord;
    TQx_CheckBox* Score_CopyLyric;
    TQx_ComboBox* Score_CopyLyricBox;
    TQx_CheckBox* Score_CopyGlobal;
    TQx_CheckBox* Score_CopyFreeText;
    TQx_TextBttn* Score_SetAllBttn;
    // Copy options of song bars.
    TQx_ZorGroupBox* SequenzerOptionBox;
    TQx_CheckBox* Seq_CopyPart;
    TQx_CheckBox* Seq_CopyKaraoke;
    TQx_ComboBox* Seq_CopyLyricBox;
    TQx_CheckBox* Seq_CopyChord;
    TQx_CheckBox* Seq_CopyMeta;
    TQx_CheckBox* Seq_CopySysex;
    TQx_CheckBox* Seq_CopyTempo;
    TQx_CheckBox* Seq_CopyKey;
    TQx_TextBttn* Seq_SetAllBttn;
    // Paste modes.
    TQx_ZorGroupBox* InsertOptionBox;
    TQx_RadioBttn* Ins_Mode1Bttn;
    TQx_RadioBttn* Ins_Mode2Bttn;
    TQx_RadioBttn* Ins_Mode3Bttn;
    TQx_CheckBox* Ins_ModeLyricsCheck;
    TQx_ComboBox* Ins_ModeLyricsCombo;
    // Copy options of part bars.
    TQx_ZorGroupBox* PartOptionBox;
    TQx_CheckBox* Part_NoteCheck;
    TQx_CheckBox* Part_SysexCheck;
    TQx_CheckBox* Part_StrophenCheck;
    QListWidget* Part_CtrlListBox;
    QListWidget* Part_DrumKeyListBox;
    TQx_TextBttn* Part_CtrlSetAllBttn;
    TQx_TextBttn* Part_DrumKeySetAllBttn;
    TQx_TextBttn* OkBtn;
    TQx_TextBttn* CancelBtn;
    TQx_TextBttn* HelpBtn;

    // Set before Setup; not owned.
    const TInstrLib* Library = nullptr;
    const TTapeClip* ScoreClip = nullptr;

    void Setup(TTapeSong* song, std::int32_t playTick, int code, int track, TPart* part, std::int32_t endTick,
               std::int32_t startTick) override;
    // Replaces the bar number of the start label (the part before the first
    // ":" when it shows bar, beat and tick).
    void SetBarNumber(std::int32_t bar) override;
    // False for the range codes, which return nothing here.
    bool GetRange(TBarsRange& range) const override;
    // Range codes: start = the stored start tick, length = count x the unit
    // chosen; without a unit start is -1 and length is left as it is. Stores
    // the unit item (1237) and the count (1238).
    void GetTimeRange(std::int32_t& start, std::int32_t& length) const override;
    int Run() override { return ShowModal(); }
    [[nodiscard]] int LyricMode() const override;
    [[nodiscard]] int PreparedCode() const override { return m_code; }
    // The whole number in the count edit after dropping what cannot belong
    // to a number; 0 when there is none (or it does not fit 32 bits).
    [[nodiscard]] std::int32_t GetCount() const;
    // The bar length of the time signature chosen (numerator x half,
    // quarter or eighth ticks), its text and its parts; -1 with none chosen.
    std::int32_t GetChosenBarLength(std::string& text, std::uint8_t& numerator, std::uint8_t& denominator) const;

    [[nodiscard]] int Code() const { return m_code; }
    [[nodiscard]] std::int32_t StartBar() const { return m_startBar; }
    [[nodiscard]] std::int32_t StartTick() const { return m_startTick; }
    [[nodiscard]] std::int32_t EndTick() const { return m_endTick; }
    [[nodiscard]] bool IsGlobalLook() const { return m_global; }
    [[nodiscard]] plat::TColor BandColor() const;

    // Published handlers.
    void OkBtnClick();
    void HelpBtnClick();
    void TaktArtComboBoxChange();
    void SongChangeCheckBoxClick() { TaktArtComboBoxChange(); }
    void Ins_ModeLyricsCheckChange();
    void Score_CopyLyricChange();
    void Score_SetAllBttnClick();
    void Seq_SetAllBttnChange();
    void Part_CtrlSetAllBttnChange();
    void Part_DrumKeySetAllBttnChange();

protected:
    void FormCreate();
    void LoadTexts();
    void FormKeyPress(char32_t& ch) override;

private:
    [[nodiscard]] std::string text(int number) const;
    void showControlsForCode();
    void applyTexts();
    void applyLook();
    void loadScoreOptions();
    void loadSequencerOptions();
    void loadInsertOptions();
    void loadPartOptions();
    void fillMeterCombo();
    void fillUnitCombo();
    void stackBoxes();
    void setInfo(const std::string& text, bool valid);
    [[nodiscard]] int scoreBase() const;
    [[nodiscard]] bool wholeSongChecked() const;
    // The range from the start bar over count bars, in ticks.
    [[nodiscard]] std::int32_t barsRangeLength(std::int32_t count) const;
    [[nodiscard]] std::uint16_t styleAtStartBar(std::int32_t& barStart) const;

    int m_code = 0;
    TTapeSong* m_song = nullptr;
    TPart* m_part = nullptr;
    int m_track = -1;
    std::int32_t m_startBar = 1;
    std::int32_t m_startTick = -1, m_endTick = -1;
    std::string m_startLabel;
    bool m_global = true;
    bool m_songBoxShown = false;
    bool m_drumKeysShown = false;
};
