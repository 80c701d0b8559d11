#pragma once
// TMixerWin: the mixer view of the global track window, a row of channel
// strips 40 pixels wide, one per track, scrolled over the song's 64 tracks.
// Each strip shows the chorus, reverb and pan values as knobs, the volume as
// a fader with its number, an activity meter and the boost, mute, solo,
// instrument, channel and on buttons. Values follow the pointer live (sent
// to the track's output device) and are written into the song as one undo
// record when the gesture ends; a channel change is one record too; the
// buttons run the tape pane's track commands. The strip layout is measured
// from the bottom edge; the geometry is sequencer/u_Mixer.

#include <cstdint>
#include <functional>

#include "model/u_InstrLib.h"
#include "platform/plat_Canvas.h"
#include "sequencer/k_EditorBase.h"
#include "sequencer/k_FamilyIcons.h"
#include "sequencer/u_Mixer.h"

class TInstrLib;
class TOutDevice;
class TTrackHeader;

// What the mixer asks of the global track window.
class TMixerHost {
public:
    virtual ~TMixerHost() = default;
    // A track command with the refresh flag (codes above 14 are dropped).
    virtual void TrackCommand(int command, int track, bool refresh) = 0;
    // The player relocated to its own position, then the command.
    virtual void RelocateAndTrackCommand(int command, int track) = 0;
    // The track's controller value written into the song as one record.
    virtual void CommitControllerValue(int track, int controller, int value) = 0;
    // The track header recorded as one record before it changes.
    virtual void SnapshotTrackHeader(int track) = 0;
    [[nodiscard]] virtual const TInstrLib* MixerLibrary() const = 0;
};

class TMixerWin : public TFirstWindow {
public:
    static constexpr int HoldIntervalMs = 180;
    // The mixer's own meter fields in the track header's levels.
    static constexpr std::size_t LevelNow = 3, LevelDrawn = 4, LevelThird = 5;

    TMixerWin(QWidget* owner, TMixerHost& host);
    ~TMixerWin() override;

    void SetSong(TTapeSong* song) override;
    void SetStripBounds(int left, int top, int width, int height);
    [[nodiscard]] int VisibleStrips() const { return m_strips; }
    [[nodiscard]] int FirstTrackOffset() const { return m_topRow; }
    void SetFirstTrackOffset(int offset);
    void ScrollForward();
    void ScrollBack();
    void RedrawStrips();
    void RedrawTrack(int track, bool all, bool clear);
    void Highlight(int track);
    [[nodiscard]] int HighlightedTrack() const { return m_highlight; }
    void RedrawController(int track, int controller);
    void DrawVolume(int track);
    void RaiseTrackMeter(int track, int level);
    void RaiseMetersOfInput(int level);
    void DecayMeters();
    void ClearMeters();
    // The channel picker of the channel button: the chosen channel (0 to
    // 15) or -1 when cancelled; the modal picker unless replaced.
    std::function<int(const TTrackHeader& track, QPoint screenAt)> ChooseChannel;

    [[nodiscard]] int HitZone() const { return m_zone; }
    [[nodiscard]] int HitStrip() const { return m_strip; }
    [[nodiscard]] bool KeepsDevice() const { return m_device != nullptr; }
    // The left edge of a strip (1 to the strip count).
    [[nodiscard]] static int StripLeft(int strip) { return (strip - 1) * mixer::StripWidth; }
    // The controller numbers of volume, pan, reverb and chorus of a track's
    // output device (7, 10, 91, 93 without one).
    [[nodiscard]] TMixerControllers ControllerNumbers(const TTrackHeader& track) const;

    void HoldTimerTick() override;

protected:
    void Paint() override;
    void MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y) override;
    void MouseHover(int, int) override {}
    void ButtonMove(int x, int y) override;
    void CallMouseRUp(int x, int y) override;
    void Click(int x, int y) override;

private:
    [[nodiscard]] TTrackHeader* trackOf(int track) const;
    [[nodiscard]] bool unused(int track) const;
    [[nodiscard]] mixer::THit hit(int x, int y) const;
    void drawStrip(plat::Canvas& c, int strip);
    void drawKnob(plat::Canvas& c, int strip, int zone);
    void drawButtons(plat::Canvas& c, int strip);
    void drawVolume(plat::Canvas& c, int strip);
    void drawMeter(plat::Canvas& c, int strip);
    void redrawStrip(int strip);
    // The value field of a knob zone (pan, reverb, chorus) in the header.
    [[nodiscard]] std::uint8_t* knobValue(TTrackHeader& t, int zone) const;
    void setKnob(int zone, int strip, int value, bool live);
    void step(int zone, int strip, int delta);
    void sendLive(int zone, int strip);
    void commit(int zone, int strip);
    void channelDialog(int strip);
    [[nodiscard]] int trackOfStrip(int strip) const { return strip + m_topRow; }

    TMixerHost& m_host;
    int m_strips = 20;
    int m_zone = mixer::NoZone, m_strip = -1;
    int m_highlight = -1;
    TOutDevice* m_device = nullptr;
    TFamilyIcons m_icons;
};
