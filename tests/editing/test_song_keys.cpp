// Keys, step input and remote commands of the song window: the clipboard
// keys, the graphic macro picker's letters, hot keys on release, note values
// with dot and triplet, step entry from the on-screen keyboard with its undo,
// MIDI input through the remote-command table, and the wheel.
#include <gtest/gtest.h>

#include <algorithm>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalUndo.h"
#include "editing/u_do_PartTrackAction.h"
#include "part_global_test_util.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"
#include "song_test_support.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_song_keys {

using namespace songtest;

namespace {

constexpr std::uint16_t KeyInsert = 45, KeyDelete = 46;
constexpr int Shift = keyshift::Shift, Ctrl = keyshift::Ctrl;

struct TCountingDialogs : TBarDialogs {
    int Created = 0;
    std::unique_ptr<TBarsDialog> CreateBarsDialog(const TTapeClip*) override
    {
        ++Created;
        return nullptr; // the command stops here: only the route counts
    }
};

struct TStubKeyboard : TKeyboardWindow {
    Log& L;
    // Set by the test: the notes that a step entry finds held down.
    std::vector<std::uint8_t> Held;
    int X = 0, Y = 0;
    explicit TStubKeyboard(Log& l) : L(l) {}
    ~TStubKeyboard() override { L.push_back("keyboard freed"); }
    int Left() const override { return X; }
    int Top() const override { return Y; }
    void MoveTo(int l, int t) override { X = l, Y = t; }
    void KeyDown(std::uint16_t key, int) override { L.push_back("keyboard down " + std::to_string(key)); }
    void KeyUp(std::uint16_t key, int) override { L.push_back("keyboard up " + std::to_string(key)); }
    std::vector<std::uint8_t> HeldKeys() const override { return Held; }
};

struct TStubPicker : TMacroPicker {
    Log& L;
    bool Inside = false;
    int X = 0, Y = 0;
    explicit TStubPicker(Log& l) : L(l) {}
    int Left() const override { return X; }
    int Top() const override { return Y; }
    void MoveTo(int l, int t) override { X = l, Y = t; }
    // Answers from the flag whatever the point is, so the test decides whether the wheel turns
    // over the picker.
    bool ContainsScreenPoint(int, int) const override { return Inside; }
    // The log text tells the two shortcuts apart: B with Ctrl gives "picker B macro", without it
    // "picker B group".
    void HandleShortcut(char key, bool ctrl) override { L.push_back(std::string("picker ") + key + (ctrl ? " macro" : " group")); }
    void ClosePicker() override {}
    void FormMouseWheel(int delta, int, int, int) override { L.push_back("picker wheel " + std::to_string(delta)); }
};

// The windows belong to whoever asked for them; the raw pointers here are good just until that
// window closes. The stored callbacks let a test play the close box.
struct TStubTools : TToolWindowFactory {
    Log& L;
    TStubKeyboard* Keyboard = nullptr;
    TStubPicker* Picker = nullptr;
    std::function<void()> KeyboardClosed, PickerClosed;
    explicit TStubTools(Log& l) : L(l) {}
    std::unique_ptr<TKeyboardWindow> CreateKeyboard(std::function<void()> closed) override
    {
        KeyboardClosed = std::move(closed);
        auto k = std::make_unique<TStubKeyboard>(L);
        Keyboard = k.get();
        return k;
    }
    std::unique_ptr<TMacroPicker> CreateMacroPicker(std::function<void()> closed) override
    {
        PickerClosed = std::move(closed);
        auto p = std::make_unique<TStubPicker>(L);
        Picker = p.get();
        return p;
    }
};

class SongKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::setenv("HOME", home.path().c_str(), 1);
        // Runs after HOME has been turned to the temporary folder, so that settings looked up
        // there do not touch the user's own.
        InitGlobals();
        OpenMainSettings();
        RegisterGlobalUndoAppliers();
        RegisterPartUndoAppliers();
        RegisterEventUndoAppliers();
        // 96 ticks a quarter is what the step entry test counts with: 384 is four quarters, 480
        // five.
        TickerRes.SetResolution(96);
        // The 255 in the last place lets a note-on of any velocity match: the MIDI test sends key
        // 95 with velocity 100 and gets "play".
        remote.SetEntry(4, 0x90, 95, 255);
        remote.SetEntry(6, 0x90, 91, 255);
        remote.SetEntry(7, 0x90, 255, 255);
        env.RemoteCommands = &remote;
        control = std::make_unique<TSongControl>(factory, host, env);
        control->SetBarDialogs(&dialogs);
        control->SetToolWindowFactory(&tools);
        // Hot keys: E eighth, W whole, Q quarter, D dot, T triplet, B a tool.
        host.Slots = {{'E', 20}, {'W', 14}, {'Q', 18}, {'D', 26}, {'T', 27}, {'B', 5}, {'P', 0}};
    }
    void TearDown() override
    {
        // The control goes before the globals it works with are finalized.
        control.reset();
        FinalizeGlobals();
    }
    void bind(std::uint8_t kind)
    {
        TSongViewRecord::ViewKind(song) = kind;
        control->SetSong("song.tsn", "/music/", false, &song);
    }
    void release(std::uint16_t key, int shift = 0)
    {
        std::uint16_t k = key;
        control->FormKeyUp(k, shift);
    }
    // Returns the key as the handler leaves it: 0 means it was used up, the unchanged code that it
    // was passed on.
    std::uint16_t press(std::uint16_t key, int shift = 0)
    {
        std::uint16_t k = key;
        control->KeyDown(k, shift);
        return k;
    }
    // Compares whole entries, not beginnings, so the numbers in an entry have to match too.
    bool logged(const std::string& s) const { return std::find(log.begin(), log.end(), s) != log.end(); }

    TempFolder home;
    Log log;
    TStubFactory factory{log};
    TStubHost host;
    TOrdinalLink link;
    // Declared after the link, so the scope ends before the link it points to is destroyed.
    TLinkScope scope{&link};
    TTapeSong song{"song.tsn"};
    TMidiCmdInterpreter remote{12};
    TSongEnvironment env;
    TCountingDialogs dialogs;
    TStubTools tools{log};
    std::unique_ptr<TSongControl> control;
};

TEST_F(SongKeys, DotAndTripletChangeTheNextNoteValue)
{
    bind(songview::Score);
    // Keys released one after the other, and the note value code the score must then receive. The
    // quarter Q gives 8 plain and 6 dotted; with triplet and dot both pending it gives 7, not the
    // dotted 6.
    struct Case {
        std::vector<std::uint16_t> keys;
        int code;
    } cases[] = {
        {{'T', 'E'}, 10}, {{'D', 'E'}, 9}, {{'T', 'W'}, 2}, {{'D', 'W'}, 1}, {{'E'}, 11},
        {{'T', 'D', 'Q'}, 7}, {{'D', 'Q'}, 6}, {{'Q'}, 8},
    };
    for (const Case& c : cases) {
        log.clear();
        for (std::uint16_t k : c.keys)
            release(k);
        EXPECT_TRUE(logged("score notevalue " + std::to_string(c.code))) << c.code;
        // A note value uses up both pending marks; left standing, they would change the next case.
        EXPECT_FALSE(control->DotPending());
        EXPECT_FALSE(control->TripletPending());
    }
}

TEST_F(SongKeys, CtrlShiftInsCopiesAndShiftInsWithPasteDisabledGoesToThePanes)
{
    bind(songview::Sequencer);
    host.Items["CopyMenu"].Enabled = true;
    host.Items["InsertMenu"].Enabled = true;
    // Both menu items are enabled, so Ctrl+Shift+Ins would fit the paste rule as well; the order
    // of the rules decides.
    EXPECT_EQ(press(KeyInsert, Ctrl | Shift), 0) << "the Ctrl rule takes it first";
    EXPECT_EQ(dialogs.Created, 1);
    host.Items["InsertMenu"].Enabled = false;
    log.clear();
    // A disabled menu item leaves the key alone: 45 comes back unchanged, no dialog is asked for,
    // and the pane gets the key.
    EXPECT_EQ(press(KeyInsert, Shift), KeyInsert);
    EXPECT_EQ(dialogs.Created, 1);
    EXPECT_TRUE(logged("tape keydown 45 1"));
    // Cut and delete by Ctrl and Shift with Delete.
    host.Items["DeleteCopyMenu"].Enabled = true;
    // With cut enabled and delete disabled, the two Delete keys part: Ctrl+Del is used up and asks
    // for a dialog, Shift+Del comes back unchanged.
    host.Items["DeleteBarsMenu"].Enabled = false;
    EXPECT_EQ(press(KeyDelete, Ctrl), 0);
    EXPECT_EQ(dialogs.Created, 2);
    EXPECT_EQ(press(KeyDelete, Shift), KeyDelete);
}

TEST_F(SongKeys, TheReleaseOfCtrlBWhileThePickerIsOpenRunsNoHotKey)
{
    bind(songview::Score);
    control->ToggleGraficLibrary(100, 200);
    ASSERT_NE(tools.Picker, nullptr);
    // While the picker is open Ctrl+B is refused here, yet KeyDown still uses it up and hands it
    // to the picker.
    EXPECT_FALSE(control->AcceptsKey('B', Ctrl));
    EXPECT_TRUE(control->AcceptsKey('B', 0));
    EXPECT_EQ(press('B', Ctrl), 0);
    EXPECT_TRUE(logged("picker B macro"));
    // B is also the hot key for tool 5, and hot keys run on release; this release belongs to the
    // picker's shortcut and must not pick the tool.
    release('B', Ctrl);
    EXPECT_FALSE(logged("score tool 5"));
    EXPECT_EQ(press('B', Shift), 0);
    EXPECT_TRUE(logged("picker B group"));
    // A plain B is the hot key again.
    press('B');
    release('B');
    EXPECT_TRUE(logged("score tool 5"));
    // Closing by the toggle tells the score.
    control->ToggleGraficLibrary(0, 0);
    EXPECT_TRUE(logged("score tool 8"));
    EXPECT_EQ(control->MacroPicker(), nullptr);
}

TEST_F(SongKeys, ThePickerKeepsItsPlaceAndTakesTheWheelOverIt)
{
    bind(songview::Score);
    control->ToggleGraficLibrary(100, 200);
    ASSERT_NE(tools.Picker, nullptr);
    // No place has been stored yet, so the picker opens at the coordinates passed in.
    EXPECT_EQ(tools.Picker->X, 100);
    EXPECT_EQ(tools.Picker->Y, 200);
    tools.Picker->Inside = true;
    control->MouseWheel(120, 5, 5, 0);
    EXPECT_TRUE(logged("picker wheel 120"));
    EXPECT_FALSE(logged("score wheel 120"));
    tools.Picker->Inside = false;
    control->MouseWheel(-120, 5, 5, 0);
    EXPECT_TRUE(logged("score wheel -120"));
    tools.Picker->MoveTo(321, 45);
    // Calls the callback that the control gave at creation, as the window's own close box would.
    tools.PickerClosed(); // its close box
    EXPECT_EQ(control->MacroPicker(), nullptr);
    TConfigWindow* w = MainSettings->GetWindow(1005, 0, 0, 266, 606, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Left, 321);
    EXPECT_EQ(w->Top, 45);
    // The stored 321 wins over the 7 passed in; tools.Picker is now the new window, as the old one
    // is gone.
    control->ToggleGraficLibrary(7, 8);
    EXPECT_EQ(tools.Picker->X, 321) << "opened where it was closed";
}

TEST_F(SongKeys, TheOnScreenKeyboardTakesEveryKeyAndItsStepEntryIsUndoneWithThePlayMarker)
{
    song.Track(2).Setup("Melodie", 2, 0, 0, 100, 0, nullptr, true);
    TPart* part = partglobal::addPart(song, 2, 0, 4, "A");
    bind(songview::Score);
    factory.LastScore->Song = &song;
    control->ShowKeyboard(0);
    ASSERT_NE(tools.Keyboard, nullptr);
    // With the keyboard shown even A, which has no hot key slot, is used up and goes to the
    // keyboard instead of the score.
    EXPECT_EQ(press('A'), 0);
    EXPECT_TRUE(logged("keyboard down 65"));
    release('A');
    EXPECT_TRUE(logged("keyboard up 65"));
    tools.Keyboard->Held = {60, 64, 67};
    link.Pos = 384;
    control->SetStepInput(true);
    EXPECT_TRUE(std::find(link.Calls.begin(), link.Calls.end(), "65 1") != link.Calls.end());
    // 18 is the number in the slot of Q, the quarter, so the step is 96 ticks long.
    control->PrepareStepFunktions(18, true);
    // The chord of three notes makes one undo step, not three.
    ASSERT_EQ(song.Undo->UndoCount(), 1);
    for (int key : {60, 64, 67}) {
        const auto found = part->NoteList.FindNoteAt(384, key);
        ASSERT_TRUE(found) << key;
        // A 128th is 96 / 32 = 3 ticks, so the notes start at 384 and end at 477.
        EXPECT_EQ(found.Off.Tick, 384 + 96 - 3) << "a quarter less a 128th";
    }
    EXPECT_TRUE(logged("score step 96 8 kb"));
    log.clear();
    // One undo takes the whole chord away and puts the play marker back to 384, where the step was
    // entered.
    control->UndoRedo(true);
    for (int key : {60, 64, 67})
        EXPECT_FALSE(part->NoteList.FindNoteAt(384, key)) << key;
    EXPECT_TRUE(logged("score marker 384"));
    log.clear();
    control->UndoRedo(false);
    EXPECT_TRUE(part->NoteList.FindNoteAt(384, 60));
    EXPECT_TRUE(logged("score marker 384"));
    // Without held keys a step still records where it was.
    tools.Keyboard->Held.clear();
    link.Pos = 480;
    control->PrepareStepFunktions(20, true);
    // The redone chord counts as one and the step without notes adds the second.
    EXPECT_EQ(song.Undo->UndoCount(), 2);
    // The close box stores the place and remembers it was closed by hand.
    tools.Keyboard->MoveTo(12, 34);
    tools.KeyboardClosed();
    EXPECT_EQ(control->Keyboard(), nullptr);
    EXPECT_FALSE(song.KeyboardShown);
    TConfigWindow* w = MainSettings->GetWindow(1004, 0, 0, 840, 425, false);
    EXPECT_EQ(w->Left, 12);
    EXPECT_EQ(w->Top, 34);
}

TEST_F(SongKeys, MidiInputRunsRemoteCommandsOnlyInStepInput)
{
    bind(songview::Sequencer);
    // Status in the low byte, key in the second, velocity in the third: 0x90, 95 and 100 give
    // 0x645F90.
    const std::uint32_t playKey = 0x90 | (95u << 8) | (100u << 16);
    const std::uint32_t recordKey = 0x90 | (91u << 8) | (100u << 16);
    // Step input is still off, so even the play key is an ordinary note for the pane and the host
    // hears nothing.
    control->HandleMidiInput(playKey);
    EXPECT_TRUE(logged("tape midi " + std::to_string(playKey)));
    EXPECT_TRUE(host.Calls.empty());
    control->SetStepInput(true);
    log.clear();
    control->HandleMidiInput(playKey);
    control->HandleMidiInput(recordKey);
    EXPECT_EQ(host.Calls, (Log{"play", "record"}));
    // Notes taken as commands do not reach the pane as well.
    EXPECT_TRUE(log.empty());
    const std::uint32_t other = 0x90 | (60u << 8) | (100u << 16);
    // Key 60 is neither the play nor the record key, so it passes to the pane, now marked as step
    // input.
    control->HandleMidiInput(other);
    EXPECT_TRUE(logged("tape midi " + std::to_string(other) + " step"));
    control->SetStepInput(false);
    EXPECT_TRUE(logged("tape StopStepInput"));
}

TEST_F(SongKeys, HotKeysOnReleaseRunTheTransportAndTheTools)
{
    bind(songview::Sequencer);
    host.Slots['S'] = 33;
    host.Slots['Z'] = 42;
    release('P');
    release('S');
    release('Z');
    EXPECT_EQ(host.Calls, (Log{"play", "backtostart", "zoom in"}));
    // No picker is open here, so Shift does not keep B from being the hot key.
    release('B', Shift);
    EXPECT_TRUE(logged("tape tool 5"));
    // X has no slot, so its release falls through to the pane as key 88.
    release('X');
    EXPECT_TRUE(logged("tape keyup 88"));
}

TEST_F(SongKeys, TheTempoAppliedIsOneUndoableChange)
{
    bind(songview::Sequencer);
    song.GlobalCtrlColl.AddTempo(0, 120);
    // Taken after the starting tempo is added, so undo has to bring back 120 and not an empty
    // tempo list.
    const auto before = partglobal::songForms(song);
    control->ChangeTempoAt(0, 90);
    EXPECT_EQ(song.GetTempoAt(0), 90);
    // The new tempo also goes out to the playback link, not just into the song.
    EXPECT_TRUE(std::find(link.Calls.begin(), link.Calls.end(), "80 90") != link.Calls.end());
    control->UndoRedo(true);
    EXPECT_TRUE(partglobal::songForms(song) == before);
}

} // namespace
} // namespace test_song_keys
} // namespace
