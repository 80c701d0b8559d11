// The rolls placed together as the grid form places them: the bar ruler
// above, the key roll at the left and the piano roll, with the row height,
// other tracks, grid option and length mode from the settings; keys pressed
// in the grid sound on the track's output and show in the key roll, drags
// past the right edge scroll the rolls to the part's end; sound through a
// recording engine link and once through the engine's capture backend.

#include "song/u_TapeO.h"
#include "tests/editing/part_global_test_util.h"
#include "layout/u_MarkedList.h"
#include "model/u_Device.h"
#include "model/u_InstrDef.h"
#include "model/u_InstrLib.h"
#include "model/u_TrackHeader.h"
#include "song/u_SonarchLink.h"
#include "sonarch/snr_Capture.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"
#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <QImage>
#include <QTest>
#include <QWidget>

#include "sequencer/k_Orv.h"
#include "tests/model/instr_test_support.h"
#include "tests/sequencer/grid_owner.h"

namespace {
namespace test_grid_host {

using gridtest::songText;
using partglobal::addNote;
using partglobal::addPart;

constexpr int RulerH = 30, KeysW = 60, GridW = 400, GridH = 200, Top = 57;

// The grid form's arrangement of the rolls; it is also their owner and
// records the hand-overs.
class GridHost : public QWidget, public gridtest::RecordingOwner {
public:
    GridHost()
        : ruler(this), keys(this, MainSettingInt(1257, 8)), grid(this, MainSettingInt(1257, 8))
    {
        resize(KeysW + GridW, RulerH + GridH);
        ruler.setGeometry(KeysW, 0, GridW, RulerH);
        keys.setGeometry(0, RulerH, KeysW, GridH);
        grid.setGeometry(KeysW, RulerH, GridW, GridH);
        ruler.SetHostKind(TBarRoll::InGridForm);
        ruler.SetOwner(this);
        grid.SetOwner(this);
        grid.SetShowOtherTracks(MainSettingBool(1250, true));
        grid.SetGridOption(MainSettingInt(1260, 0));
    }
    void showPart(TTapeSong& song, int track, TPart* part, const TInstrLib* lib)
    {
        grid.SetLibrary(lib);
        keys.SetLibrary(lib);
        grid.SetPart(&song, track, 127, Top, TickerRes.Quarter / 16.0, part);
        keys.SetSong(&song);
        keys.SetTrack(track);
        keys.SetTopRow(Top);
        ruler.AttachSong(&song, part, TickerRes.Quarter / 16.0);
    }
    void ShowKeyInKeyRoll(int key, bool pressed) override
    {
        RecordingOwner::ShowKeyInKeyRoll(key, pressed);
        keys.ShowKey(pressed, key);
    }
    void ScrollToBar(std::int32_t bar) override
    {
        RecordingOwner::ScrollToBar(bar);
        grid.SetStartBar(bar);
        ruler.SetStartBar(bar);
    }
    void ScrollToRow(std::int32_t row) override
    {
        RecordingOwner::ScrollToRow(row);
        grid.SetTopRow(row);
        keys.SetTopRow(row);
    }

    class Grid : public TMultiGrid {
    public:
        using TMultiGrid::TMultiGrid;
        void press(int x, int y) { MouseDown(Qt::LeftButton, Qt::NoModifier, x, y); }
        void move(int x, int y) { MouseMove(Qt::NoModifier, x, y); }
        void release(int x, int y) { MouseUp(Qt::LeftButton, Qt::NoModifier, x, y); }
    };
    TBarRoll ruler;
    TKeyRoll keys;
    Grid grid;
};

// The settings store of a test, in a folder of its own.
class SettingsScope {
public:
    SettingsScope()
    {
        const auto dir = std::filesystem::temp_directory_path() / ("tessil_grid_host_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        MainSettings = std::make_unique<TConfigFile>((dir / "Orv7.cfd").string(), 998);
    }
    ~SettingsScope() { MainSettings.reset(); }
};

TEST(GridHostSettings, DefaultsWithoutAStore)
{
    GridHost host;
    EXPECT_EQ(host.grid.RowHeight(), 8);
    EXPECT_EQ(host.keys.RowHeight(), 8);
    EXPECT_TRUE(host.grid.ShowOtherTracks());
    EXPECT_EQ(host.grid.GetGridOption(), 0);
    EXPECT_TRUE(host.grid.LengthMode());
    EXPECT_EQ(host.grid.NewVelocity(), 99);
}

TEST(GridHostSettings, StoredChoices)
{
    SettingsScope settings;
    MainSettings->SetInteger(1257, 10);
    MainSettings->SetBoolean(1250, false);
    MainSettings->SetInteger(1260, 2);
    MainSettings->SetBoolean(1266, false);
    MainSettings->SetInteger(1255, 80);
    GridHost host;
    EXPECT_EQ(host.grid.RowHeight(), 10);
    EXPECT_EQ(host.keys.RowHeight(), 10);
    EXPECT_FALSE(host.grid.ShowOtherTracks());
    EXPECT_EQ(host.grid.GetGridOption(), 2);
    EXPECT_FALSE(host.grid.LengthMode());
    EXPECT_EQ(host.grid.NewVelocity(), 80);
}

class GridHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TickerRes.SetResolution(96);
        lib = gridtest::pianoLibrary("grid.lbr");
        part = addPart(song, 2, 0, 8, "A"); // bars 1 to 8
        addNote(*part, 0, q, 60, 80);
        addNote(*part, q, 2 * q, 62, 70);
        TInstrDef sound("Synth", "Piano", "Grand");
        song.Track(2).Setup("Keys", 2, 3, 0, 90, 0, &sound, true);
        before = songText(song);
    }
    void TearDown() override { EXPECT_EQ(songText(song), before) << "the rolls changed the song"; }
    static int yOf(int key) { return (127 - key - Top) * 8 + 4; }
    // The short messages and preview notes sent.
    std::vector<std::string> sounds() const
    {
        std::vector<std::string> out;
        for (const std::string& c : link.Link.Calls)
            if (c.rfind("20 ", 0) == 0 || c.rfind("24 ", 0) == 0)
                out.push_back(c);
        return out;
    }
    std::string shortMsg(int status, int key, int velocity) const
    {
        return "20 1 " + std::to_string(status + song.Track(2).Channel) + " " + std::to_string(key) + " " +
               std::to_string(velocity);
    }
    // Marks the note at x in the key's row and holds it until it drags.
    static void holdNote(GridHost& host, int x, int key)
    {
        host.grid.press(x, yOf(key));
        host.grid.release(x, yOf(key));
        host.grid.press(x, yOf(key));
        host.grid.HoldTimerTick();
    }
    std::string preview(int key, int velocity) const
    {
        return "24 1 ch=" + std::to_string(song.Track(2).Channel) + " " + std::to_string(key) + " " +
               std::to_string(velocity) + " 0 200";
    }

    instrtest::TLinkScope link;
    TTapeSong song{"host"};
    std::unique_ptr<TInstrLib> lib;
    TPart* part = nullptr;
    const std::int32_t q = 96;
    std::vector<std::string> before;
};

TEST_F(GridHostTest, PressedKeysSoundAndShowInTheKeyRoll)
{
    GridHost host;
    host.showPart(song, 2, part, lib.get());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.keys.repaint();
    const auto keyPixel = [&](int key) { return host.keys.backingImage().pixel(KeysW - 5, yOf(key)) & 0xFFFFFF; };
    EXPECT_EQ(keyPixel(62), 0xFFFFFFu);
    link.Link.Calls.clear();
    host.grid.press(20, yOf(62)); // on the note of velocity 70
    EXPECT_EQ(keyPixel(62), 0xFF0000u) << "red while held";
    host.grid.release(20, yOf(62));
    EXPECT_EQ(keyPixel(62), 0xFFFFFFu);
    host.grid.press(100, yOf(65)); // empty space: the new note velocity
    host.grid.release(100, yOf(65));
    EXPECT_EQ(sounds(), (std::vector<std::string>{shortMsg(144, 62, 70), shortMsg(128, 62, 0), shortMsg(144, 65, 99),
                                                  shortMsg(128, 65, 0)}));
}

TEST_F(GridHostTest, DraggedNotesPreviewTheirTargetKey)
{
    GridHost host;
    host.showPart(song, 2, part, lib.get());
    holdNote(host, 8, 60);
    link.Link.Calls.clear();
    host.grid.move(8, yOf(61));     // one key up
    host.grid.move(8, yOf(61) - 2); // the same key: nothing more
    host.grid.release(8, yOf(61) - 2);
    ASSERT_EQ(host.Hands.size(), 1u);
    EXPECT_EQ(host.Hands[0].Added, (std::vector<std::string>{"61@0+96"}));
    EXPECT_EQ(sounds(), (std::vector<std::string>{shortMsg(128, 60, 0), preview(61, 99), shortMsg(128, 60, 0),
                                                  preview(61, 100)}));
}

TEST_F(GridHostTest, NoSoundWithoutADevice)
{
    GridHost host;
    host.showPart(song, 2, part, nullptr);
    EXPECT_EQ(host.grid.SoundPort(), -1);
    link.Link.Calls.clear();
    host.grid.press(20, yOf(62));
    host.grid.release(20, yOf(62));
    EXPECT_TRUE(sounds().empty());
    EXPECT_EQ(song.MarkedList.Count(), 1);
}

// The window bar count is never set, so the part's end bounds the right
// auto-scroll: the rolls scroll bar by bar until the last bar is in view.
TEST_F(GridHostTest, RightAutoScrollReachesThePartsEnd)
{
    GridHost host;
    host.showPart(song, 2, part, lib.get());
    holdNote(host, 8, 60);
    host.grid.move(390, yOf(60));
    host.grid.move(GridW + 20, yOf(60)); // leaves the window
    EXPECT_TRUE(host.grid.ScrollTimerRunning());
    for (int i = 0; i < 10; ++i)
        host.grid.ScrollTimerTick(GridW + 20, yOf(60));
    // 400 pixels show 25 quarters: from bar 3 on, bar 8 ends inside
    EXPECT_EQ(host.grid.StartBar(), 3);
    EXPECT_EQ(host.ruler.StartBar(), 3);
    EXPECT_EQ(host.Log.find("bar 4"), std::string::npos) << host.Log;
    EXPECT_EQ(host.grid.PressPoint().x(), 8 - 2 * 64);
    host.grid.move(390, yOf(60));
    host.grid.release(390, yOf(60));
    ASSERT_EQ(host.Hands.size(), 1u); // 382 + 128 pixels later, cut at the part end
    const std::int32_t end = part->EndTick - part->StartTick - 1;
    EXPECT_EQ(host.Hands[0].Added, (std::vector<std::string>{"60@3060+" + std::to_string(end - 3060)}));
}

// The drag frames stay shown while the rolls scroll under a pointer resting
// outside: the repaint after a step draws them where the next move erases them.
TEST_F(GridHostTest, DragFramesStayShownThroughAnAutoScroll)
{
    GridHost host;
    host.showPart(song, 2, part, lib.get());
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    const auto image = [&] { return host.grid.backingImage().convertToFormat(QImage::Format_RGB32); };
    holdNote(host, 8, 60);
    host.grid.move(390, yOf(60));
    host.grid.move(GridW + 20, yOf(60)); // leaves the window
    host.grid.ScrollTimerTick(GridW + 20, yOf(60));
    ASSERT_EQ(host.grid.StartBar(), 2);
    host.grid.repaint();
    const QImage scrolled = image();
    host.grid.move(390, yOf(60)); // back where the frames were drawn for
    EXPECT_EQ(image(), scrolled);
    host.grid.Invalidate();
    host.grid.repaint();
    EXPECT_EQ(image(), scrolled);
}

// Deleting hands the track's sound entry to the owner, which previews the
// note it marks afterwards with it.
TEST_F(GridHostTest, DeletionHandsOverTheSoundEntry)
{
    GridHost host;
    host.showPart(song, 2, part, lib.get());
    ASSERT_NE(host.grid.Instrument(), nullptr);
    host.grid.press(20, yOf(62));
    host.grid.release(20, yOf(62));
    host.grid.HandleKey(46); // Delete
    ASSERT_EQ(host.Edits.size(), 1u);
    EXPECT_EQ(host.Edits[0].Operation, 2);
    EXPECT_EQ(host.Edits[0].Sound, host.grid.Instrument());
    host.showPart(song, 2, part, nullptr); // no sound: none handed over
    host.grid.press(8, yOf(60));
    host.grid.release(8, yOf(60));
    host.grid.HandleKey(46);
    ASSERT_EQ(host.Edits.size(), 2u);
    EXPECT_EQ(host.Edits[1].Sound, nullptr);
}

// The same press, through the engine binding onto its capture backend.
TEST(GridHostCapture, KeyBytesReachTheOutput)
{
    TickerRes.SetResolution(96);
    auto clock = std::make_shared<snr::TVirtualClock>();
    snr::TSonarchEngine engine(clock);
    auto capture = std::make_shared<snr::TCaptureBackend>(*clock, 3, 1);
    engine.addBackend(capture);
    TSonarchLink sonarch(engine);
    SetEngineLink(&sonarch);
    const std::unique_ptr<TInstrLib> lib = gridtest::pianoLibrary("capture.lbr");
    TTapeSong song{"capture"};
    TPart* part = addPart(song, 2, 0, 4, "A");
    addNote(*part, 0, 96, 60, 80);
    TInstrDef sound("Synth", "Piano", "Grand");
    song.Track(2).Setup("Keys", 2, 3, 0, 90, 0, &sound, true);
    ReopenPortsAndThru(*lib, nullptr, false, -1);
    {
        GridHost host;
        host.showPart(song, 2, part, lib.get());
        capture->clear();
        host.grid.press(8, (127 - 60 - Top) * 8 + 4);
        host.grid.release(8, (127 - 60 - Top) * 8 + 4);
    }
    sonarch.ClosePorts();
    SetEngineLink(nullptr);
    std::vector<std::vector<std::uint8_t>> sent;
    for (const auto& m : capture->messages())
        if (m.Bytes.size() == 3 && (m.Bytes[0] & 0xE0) == 0x80)
            sent.push_back(m.Bytes);
    const std::uint8_t ch = song.Track(2).Channel;
    EXPECT_EQ(sent, (std::vector<std::vector<std::uint8_t>>{{static_cast<std::uint8_t>(0x90 + ch), 60, 80},
                                                             {static_cast<std::uint8_t>(0x80 + ch), 60, 0}}));
}

} // namespace test_grid_host
} // namespace
