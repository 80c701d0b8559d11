#pragma once
// TAnalyseSongDlg: starts the song analyser on a song and shows its
// progress. Start runs the analysis once and leaves only Close; Cancel
// before Start changes nothing. The naming depth (three, four or all
// classes) and whether the key is set are chosen here; the settings area
// folds in and out with the settings button.
//
// The caller gives the song's pieces (TAnalyserSong) and, in OnStart, saves
// what the analysis is about to replace so that it can be undone; Started()
// tells afterwards whether the song was analysed.

#include <functional>

#include "accordion/u_SongAnalyser.h"
#include "platform/plat_Form.h"

class QLabel;
class QProgressBar;
class TQx_BitBttn;
class TQx_CheckBox;
class TQx_RadioBttn;
class TQx_ZorGroupBox;
class TQx_ZorPanel;

class TAnalyseSongDlg : public plat::Form {
public:
    explicit TAnalyseSongDlg(QWidget* Owner = nullptr);
    ~TAnalyseSongDlg() override;

    QLabel* Label1;
    TQx_BitBttn* OKBtn;
    TQx_BitBttn* CancelBtn;
    TQx_BitBttn* HelpBtn;
    TQx_BitBttn* CloseBtn;
    TQx_BitBttn* OptionenButton;
    TQx_CheckBox* TonartCheckBox;
    QProgressBar* ProgressBar;
    TQx_ZorGroupBox* AnalyserGroupBox;
    TQx_RadioBttn* Analyse3Button;
    TQx_RadioBttn* Analyse4Button;
    TQx_RadioBttn* AnalyseFullButton;
    TQx_ZorPanel* Bevel1;

    void SetSong(const TAnalyserSong& song) { m_song = song; m_hasSong = true; }
    // Called on Start before the song changes.
    std::function<void()> OnStart;
    [[nodiscard]] bool Started() const { return m_started; }
    // The height without the settings area.
    [[nodiscard]] int CollapsedHeight() const { return m_collapsedHeight; }

    void OKBtnClick();
    void OptionenButtonClick();

private:
    TAnalyserSong m_song;
    bool m_hasSong = false;
    bool m_started = false;
    int m_collapsedHeight = 0;
};
