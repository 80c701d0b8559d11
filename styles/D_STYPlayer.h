#pragma once
// TSTYPlayerDialog: plays the open song as a Yamaha style. The song is
// written as a style file to a temporary file of this process in the
// system's temporary folder, loaded, scanned and indexed (u_StyReader); the
// dialog then offers Play and Stop, the section buttons of an arranger
// keyboard, chord buttons, the tempo, the routing display and a Record
// switch that logs every note sent. The playing is TStyPlayer
// (u_StyEngine) on a real timer; its end of an ending arrives as message 99
// with wParam 134, posted from the timer's thread.
//
// Closing stops the timer and waits for a running callback before the
// player is freed, and deletes the temporary file. A file that could not be
// written or read is reported (caption 12150) and Play does nothing.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/plat_Form.h"

class QListWidget;
class QLabel;
class QWidget;
class TQx_CheckBox;
class TQx_SpeedBttn;
class TScrollComponent;
class TOutDevice;
class TStyPlayer;
class TStyTimer;
class TStyPlayerOutput;

// What the dialog needs of the song: a writer of the style file, the tempo
// at tick 0, and the MIDI channel (0-based) and condition of tracks 1-16.
struct TStySong {
    std::function<bool(const std::string& path)> WriteStyleFile;
    double Tempo = 120.0;
    struct TTrack {
        int Channel = 0;
        std::uint8_t Condition = 0;
    };
    std::vector<TTrack> Tracks;
};

class TSTYPlayerDialog : public plat::Form {
public:
    // Without a timer the dialog plays on its own real timer.
    explicit TSTYPlayerDialog(QWidget* Owner = nullptr, TStyTimer* timer = nullptr);
    ~TSTYPlayerDialog() override;

    // The output device the notes go to (silenced at Stop); not owned.
    void SetOutputDevice(const TOutDevice* device) { m_device = device; }
    // Writes the song's style file and loads it; false (reported) when the
    // file could not be written or read.
    bool LoadSong(const TStySong& song);
    [[nodiscard]] const std::string& TempPath() const { return m_tempPath; }
    [[nodiscard]] TStyPlayer& Player() { return *m_player; }
    // The lines of the log list box ("tick-status-data1-data2").
    [[nodiscard]] std::vector<std::string> LogLines() const;
    [[nodiscard]] bool RecordDown() const;

    void PlayBttnClick();
    void StopBttnClick();
    void RecordBttnClick();
    void ShowJumpBttnClick();
    void SetChord(int root, int type);
    void ShowChannelRouting();

    TQx_SpeedBttn* StopBttn;
    TQx_SpeedBttn* PlayBttn;
    TQx_SpeedBttn* Qx_SpeedBttn1;
    TScrollComponent* TempoScroll;
    TQx_SpeedBttn* RecordBttn;
    TQx_SpeedBttn* ShowJumpBttn;
    TQx_SpeedBttn* CheckTreadBttn;
    QListWidget* ShowListBox;
    std::array<QWidget*, 16> Shapes{};
    std::array<QWidget*, 8> OutShapes{};
    std::array<TQx_CheckBox*, 8> ChnChecks{}; // Chn9Check .. Chn16Check
    QLabel* AbsTimeLabel;
    QLabel* BarPosLabel;
    QLabel* InfosLabel;
    QLabel* ChangePosLabel;
    QLabel* BarLengthmsekLabel;
    QLabel* ActPartLabel;

protected:
    bool windowMessage(plat::Message& m) override;
    void onWindowTimer(int id) override;

private:
    TQx_SpeedBttn* speed(const char* name, const std::string& caption, int x, int y, int w = 40);
    void buildSectionButtons();
    void buildChordButtons();
    void displayTick();
    void takeJumpLines();
    void shutDown();

    std::unique_ptr<TStyTimer> m_ownTimer;
    std::unique_ptr<TStyPlayerOutput> m_output;
    std::unique_ptr<TStyPlayer> m_player;
    const TOutDevice* m_device = nullptr;
    std::string m_tempPath;
    int m_tempo = 101;
    int m_lastVariation = 255, m_lastState = 255;
};
