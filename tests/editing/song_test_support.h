/*
 * Records what the song window does to its panes, main window and engine so that a test can
 * compare plain strings in order. The factory and the panes it makes write to one Log held by
 * reference, so tape and score entries stand in the order they happened; the host and the engine
 * link keep lists of their own. Public fields work both ways: a test sets them to choose an
 * answer, and setters store into them what a test reads back. The shared Log must outlive the
 * factory and the panes, because pane destructors still write to it.
 */
#pragma once
// Stand-ins for the song window's surroundings: panes and a main window that
// log what they are asked and answer what a test sets, and an engine link
// that logs each call by its ordinal.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "editing/u_SongControl.h"
#include "model/u_EngineLink.h"
#include "song/u_TapeO.h"

namespace songtest {

using Log = std::vector<std::string>;

// Commands leave an entry beginning with "tape", while bounds, loop and plain queries only touch
// fields, so layout and polling do not fill the log.
class TStubTape : public TTapePane {
public:
    explicit TStubTape(Log& log) : m_log(log) {}
    // The entry shows when the pane's owner lets go of it, and so whether that came before or
    // after other logged steps.
    ~TStubTape() override { m_log.push_back("tape freed"); }
    int Active = panecode::Sequencer;
    // -1 marks an end that nobody has set. SetLoop overwrites both ends and the mode, and the
    // three loop getters hand the same fields back.
    std::int32_t Start = -1, End = -1;
    int Mode = 0;
    int Left = -1, Top = -1, Width = -1, Height = -1;
    bool Visible = false;
    TTapeSong* Song = nullptr;

    void SetBounds(int l, int t, int w, int h) override
    {
        Left = l, Top = t, Width = w, Height = h;
    }
    // Nothing in the class sets Visible back to false, so once shown the pane reports itself
    // visible until a test changes the field.
    void ShowPane() override
    {
        Visible = true;
        m_log.push_back("tape show");
    }
    bool IsPaneVisible() const override { return Visible; }
    int GetActivePane() const override { return Active; }
    std::int32_t LoopStart() const override { return Start; }
    std::int32_t LoopEnd() const override { return End; }
    int LoopMode() const override { return Mode; }
    void SetLoop(std::int32_t s, std::int32_t e, int m) override
    {
        Start = s, End = e, Mode = m;
    }
    // The sequencer's selected range and the embedded score's selection.
    std::int32_t SelStart = -1, SelEnd = -1;
    // Only a test fills the selection fields; the getter copies them out through its reference
    // parameters without a log entry.
    std::int32_t ScoreFirst = -1, ScoreLast = -1;
    int ScoreKind = 0, ScoreStaff = -1;
    void GetSelectedRange(std::int32_t& s, std::int32_t& e) const override { s = SelStart, e = SelEnd; }
    void GetScoreBarSelection(std::int32_t& f, std::int32_t& l, int& k, int& st) const override
    {
        f = ScoreFirst, l = ScoreLast, k = ScoreKind, st = ScoreStaff;
    }
    // The entry is the same for each song and for null, so a test that cares which song arrived
    // must look at Song.
    void SetSong(TTapeSong* s) override
    {
        Song = s;
        m_log.push_back("tape song");
    }
// Defines an override that logs its own name: #name turns the argument into a literal that joins
// the one before it, so STUB_LOG(Translate) pushes "tape Translate". These entries keep the
// method's exact spelling, unlike the shorter handwritten ones. The macro is undefined after the
// list so that the score stub can define it again with another prefix.
#define STUB_LOG(name)                                                                                              \
    void name() override { m_log.push_back("tape " #name); }
    STUB_LOG(StoreViewState)
    STUB_LOG(StoreToolWindows)
    STUB_LOG(Translate)
    STUB_LOG(ApplyGridOptions)
    STUB_LOG(RefreshTrackList)
    STUB_LOG(ActivateSequencer)
    STUB_LOG(BeginEdit)
    STUB_LOG(RepaintRulers)
    STUB_LOG(UpdateSongRange)
    STUB_LOG(RebuildEventList)
    STUB_LOG(RefreshGlobalViews)
    STUB_LOG(RefreshTracks)
    STUB_LOG(RefreshAll)
    STUB_LOG(RefreshAfterNoteUndo)
    STUB_LOG(RefreshAfterCtrlUndo)
    STUB_LOG(RefreshGlobalPane)
    STUB_LOG(RefreshBandEditor)
    STUB_LOG(ScoreChanged)
    STUB_LOG(RefreshPartsAndEvents)
    STUB_LOG(UpdateEventButtons)
    STUB_LOG(EnableMasterDelta)
    STUB_LOG(DisableMasterDelta)
    STUB_LOG(UpdateActivityMeters)
    STUB_LOG(ClearActivityMeters)
    STUB_LOG(ShowPendingActivities)
    STUB_LOG(UnselectParts)
#undef STUB_LOG
    // The score shown inside the sequencer side (none unless a test sets one).
    TScorePane* Embedded = nullptr;
    // The pointer is borrowed: this stub never frees the embedded score, so whoever sets it keeps
    // it alive.
    TScorePane* EmbeddedScore() const override { return Embedded; }
    void RefreshAfterPartEdit(int source, int flag) override
    {
        m_log.push_back("tape partedit " + std::to_string(source) + " " + std::to_string(flag));
    }
    void RedrawTrack(int track) override { m_log.push_back("tape redrawtrack " + std::to_string(track)); }
    void SelectTrack(int track) override { m_log.push_back("tape selecttrack " + std::to_string(track)); }
    void ShowSequencerTools(bool show) override { m_log.push_back(std::string("tape tools ") + (show ? "1" : "0")); }
    // The two flags are written as adjacent digits, so u true and r false give "tape styleundo
    // 10".
    void SetStyleUndoButtons(bool u, bool r) override
    {
        m_log.push_back(std::string("tape styleundo ") + (u ? "1" : "0") + (r ? "1" : "0"));
    }
    // Only the kind reaches the log; the part pointer is neither kept nor read.
    void EditorPartChanged(TPart*, int kind) override { m_log.push_back("tape partchanged " + std::to_string(kind)); }
    // A null part is a valid argument here and is logged as such: track 3 without a part gives
    // "tape select 3 none".
    void SelectPart(int track, TPart* part) override
    {
        m_log.push_back("tape select " + std::to_string(track) + (part ? " part" : " none"));
    }
    void ShowPlayPosition(std::int32_t tick, bool) override { m_log.push_back("tape position " + std::to_string(tick)); }
    void ShowTrackActivity(int track) override { m_log.push_back("tape activity " + std::to_string(track)); }
    void RedrawTrackVolume(int track) override { m_log.push_back("tape volume " + std::to_string(track)); }
    void RedrawMixerController(int track, int c) override
    {
        m_log.push_back("tape mixer " + std::to_string(track) + " " + std::to_string(c));
    }
    // The sequencer's part finder keeps the rule the song window applies
    // without a pane.
    bool FindRecordPart(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int& track,
                        TPart*& part) override
    {
        // The entry is written before the search because track is a reference that the search may
        // change; the log then holds the track that was asked for.
        m_log.push_back("tape recordpart " + std::to_string(track));
        return TSongControl::FindRecordPartOnTrack(record, song, range, track, part);
    }
    // Bar commands, keys and remote commands.
    std::int32_t BandFirst = -1, BandCount = 0;
    // Until a test sets a band, the caller gets first -1 with count 0.
    void GetBandSelection(std::int32_t& f, std::int32_t& c) const override { f = BandFirst, c = BandCount; }
    void RefreshAfterBarEdit() override { m_log.push_back("tape RefreshAfterBarEdit"); }
    // The key comes by reference but is left as it is, so the caller still holds the same code
    // after the call.
    void KeyDownToActivePane(std::uint16_t& key, int shift) override
    {
        m_log.push_back("tape keydown " + std::to_string(key) + " " + std::to_string(shift));
    }
    void KeyUpToScore(std::uint16_t& key, int) override { m_log.push_back("tape keyup " + std::to_string(key)); }
    void ExecuteToolCommand(int slot, int) override { m_log.push_back("tape tool " + std::to_string(slot)); }
    void StepPlayPosition(std::int32_t ticks) override { m_log.push_back("tape step " + std::to_string(ticks)); }
    void ScoreSelectNoteValue(int code) override { m_log.push_back("tape notevalue " + std::to_string(code)); }
    // std::to_string prints a double with six decimals, so a zoom of 2 is logged as "tape zoom
    // 2.000000" and an expected string must be spelled that way.
    void SetZoom(double ticksPerPixel) override { m_log.push_back("tape zoom " + std::to_string(ticksPerPixel)); }
    void ScoreSelectDefaultNoteValue() override { m_log.push_back("tape defaultnotevalue"); }
    // The message is logged as one decimal number, not split into bytes: 0x90 with step set gives
    // "tape midi 144 step".
    void HandleMidiCommand(std::uint32_t m, bool step) override
    {
        m_log.push_back("tape midi " + std::to_string(m) + (step ? " step" : ""));
    }
    void DoMouseWheel(int delta, int, int, int) override { m_log.push_back("tape wheel " + std::to_string(delta)); }
    void StopStepInput() override { m_log.push_back("tape StopStepInput"); }

private:
    Log& m_log;
};

// Follows the tape stub's scheme with the prefix "score". The kind is given at construction and
// only reported through ViewKind; no method here behaves differently because of it.
class TStubScore : public TScorePane {
public:
    TStubScore(Log& log, int kind) : Kind(kind), m_log(log) {}
    ~TStubScore() override { m_log.push_back("score freed"); }
    int Kind;
    int Left = -1, Top = -1, Width = -1, Height = -1;
    // Focusable only decides what CanFocus answers. FocusPane logs in either case, so a focus call
    // made in spite of a false answer shows up in the log.
    bool Visible = false, Focusable = true;
    TTapeSong* Song = nullptr;
    bool PageView = false;
    std::int32_t First = -1, Last = -1;
    int SelKind = 0, Staff = -1;
    std::int32_t LayoutStart = 0, LayoutEnd = 0;
    bool MakesLayout = true;
    bool Printing = false;

    void SetBounds(int l, int t, int w, int h) override
    {
        Left = l, Top = t, Width = w, Height = h;
    }
    void ShowPane() override
    {
        Visible = true;
        m_log.push_back("score show");
    }
    bool IsPaneVisible() const override { return Visible; }
    int ViewKind() const override { return Kind; }
    bool CanFocus() const override { return Focusable; }
    void FocusPane() override { m_log.push_back("score focus"); }
    void SetSong(TTapeSong* s, bool page) override
    {
        Song = s;
        PageView = page;
        m_log.push_back(std::string("score song ") + (page ? "page" : "line"));
    }
// The same pattern as in the tape stub with the other prefix, so one method name called on both
// panes gives two different entries.
#define STUB_LOG(name)                                                                                              \
    void name() override { m_log.push_back("score " #name); }
    STUB_LOG(StoreViewState)
    STUB_LOG(StoreAndReleaseView)
    STUB_LOG(ClearHiddenTracks)
    STUB_LOG(Translate)
    STUB_LOG(ReloadTablatureHeads)
    STUB_LOG(ZoomIn)
    STUB_LOG(ZoomOut)
    STUB_LOG(ZoomInStep)
    STUB_LOG(ZoomOutStep)
    STUB_LOG(ClearMarks)
    STUB_LOG(RedrawViews)
    STUB_LOG(RepaintViews)
    STUB_LOG(RefreshAfterUndo)
    STUB_LOG(RefreshViews)
#undef STUB_LOG
    int GetPageCount() const override { return 3; }
    bool IsPortrait() const override { return false; }
    bool IsPrinting() const override { return Printing; }
    // Draws nothing on the canvas. As GetPageCount is fixed at 3, a run over the whole score can
    // be checked by its page entries.
    void PrintPage(TZor_Canvas&, int page) override { m_log.push_back("score print " + std::to_string(page)); }
    std::string GetLayoutName() const override { return "Extract"; }
    int LayoutIndex = 1;
    int GetCurrentLayoutIndex() const override { return LayoutIndex; }
    // The track of each staff of the current layout.
    std::vector<int> StaffTracks;
    int GetStaffTrack(int staff) const override
    {
        // The sign is tested before the cast, since a negative staff would turn into a huge index.
        // With StaffTracks {2, 4}, staff 1 gives 4 and staff 2 gives -1.
        return staff >= 0 && staff < static_cast<int>(StaffTracks.size()) ? StaffTracks[static_cast<std::size_t>(staff)]
                                                                           : -1;
    }
    // The request is logged even when MakesLayout is false, so a refused layout still leaves its
    // entry. LayoutIndex does not follow the index asked for; a test sets it.
    bool NewLayout(int index) override
    {
        m_log.push_back("score newlayout " + std::to_string(index));
        return MakesLayout;
    }
    // The answer is always 5, so a test can tell the copy's index from the current one, which
    // starts at 1 and is not moved by the copy.
    int CopyLayout(const std::string& name) override
    {
        m_log.push_back("score copy " + name);
        return 5;
    }
    std::int32_t GetLayoutStartTick() const override { return LayoutStart; }
    std::int32_t GetLayoutEndTick() const override { return LayoutEnd; }
    // Rounds a tick down to a multiple of 384: 1000 leaves a remainder of 232 and gives 768, while
    // 768 gives itself. The song is not consulted, so its real parts have no influence.
    std::int32_t GetPartStartAtTick(std::int32_t tick) const override { return tick - tick % 384; }
    void GetSelectedBarRange(std::int32_t& f, std::int32_t& l, int& k, int& s) const override
    {
        f = First, l = Last, k = SelKind, s = Staff;
    }
    // Flags are logged in decimal, so 0x10 appears as 16.
    void RefreshWithFlags(std::uint32_t flags) override
    {
        m_log.push_back("score refreshflags " + std::to_string(flags));
    }
    void ShowUndoPosition(std::int32_t a, std::int32_t b) override
    {
        m_log.push_back("score undoposition " + std::to_string(a) + " " + std::to_string(b));
    }
    void SetPlayMarker(std::int32_t tick) override { m_log.push_back("score marker " + std::to_string(tick)); }
    // The staff's track is StaffTrack; the part is found by the sequencer's rule.
    int StaffTrack = 2;
    // Works in two steps: a part already at the range's start tick wins, and only without one does
    // the sequencer's rule run, with the undo record passed along. A track of -1 asks for
    // StaffTrack, whatever the staff number; the StaffTracks list plays no role here.
    bool GetPartForRange(TUndoBasisObject& record, TTapeSong& song, const TRecordRange& range, int staff, int& track,
                         TPart*& part, int& staffKind) override
    {
        // Logged before -1 is replaced, so staff 0 without a track reads "score recordpart 0 -1"
        // although the search then runs on track 2 by default.
        m_log.push_back("score recordpart " + std::to_string(staff) + " " + std::to_string(track));
        // A negative staff ends the call before track, part or staffKind is written, so the
        // caller's values stay as they were.
        if (staff < 0)
            return false;
        if (track == -1)
            track = StaffTrack;
        // Filled in before the search, so the caller has the staff kind even when no part is
        // found.
        staffKind = song.Track(track).KeyTyp;
        // The assignment inside the condition is intended: a hit is returned through part at once,
        // and a miss leaves part null for the fallback.
        if ((part = song.FindPartAtTick(track, range.StartTick)))
            return true;
        return TSongControl::FindRecordPartOnTrack(record, song, range, track, part);
    }
    void SetAccordionTablature(int track, int layout) override
    {
        m_log.push_back("score accordion " + std::to_string(track) + " " + std::to_string(layout));
    }
    void ShowTick(std::int32_t tick, bool playing, bool) override
    {
        m_log.push_back("score tick " + std::to_string(tick) + (playing ? " playing" : ""));
    }
    // Bar commands, keys, step input and remote commands.
    int CurrentStaff = 0;
    int GetCurrentStaff() const override { return CurrentStaff; }
    void KeyDown(std::uint16_t& key, int shift) override
    {
        m_log.push_back("score keydown " + std::to_string(key) + " " + std::to_string(shift));
    }
    void KeyUp(std::uint16_t& key, int) override { m_log.push_back("score keyup " + std::to_string(key)); }
    void ExecuteToolCommand(int slot, int) override { m_log.push_back("score tool " + std::to_string(slot)); }
    void StepPlayPosition(std::int32_t ticks, int code, bool kb) override
    {
        m_log.push_back("score step " + std::to_string(ticks) + " " + std::to_string(code) + (kb ? " kb" : ""));
    }
    void SelectNoteValue(int code) override { m_log.push_back("score notevalue " + std::to_string(code)); }
    void SelectDefaultNoteValue() override { m_log.push_back("score defaultnotevalue"); }
    void ScrollToTrack(int track, int line) override
    {
        m_log.push_back("score scroll " + std::to_string(track) + " " + std::to_string(line));
    }
    void SetLinePosition(std::int32_t position) override
    {
        m_log.push_back("score lineposition " + std::to_string(position));
    }
    std::int32_t VertPosition = 0;
    std::int32_t GetVertPosition() const override { return VertPosition; }
    // The bar index of each entry of the bar selection.
    std::vector<std::int32_t> SelectedBars;
    // Any position outside the list gives -1, so a caller may count upwards until it meets -1.
    std::int32_t GetSelectedBarAt(int n) const override
    {
        return n >= 0 && n < static_cast<int>(SelectedBars.size()) ? SelectedBars[static_cast<std::size_t>(n)] : -1;
    }
    void HandleMidiCommand(std::uint32_t m, bool step) override
    {
        m_log.push_back("score midi " + std::to_string(m) + (step ? " step" : ""));
    }
    void MouseWheel(int delta, int, int, int) override { m_log.push_back("score wheel " + std::to_string(delta)); }
    void ResetPendingList() override { m_log.push_back("score ResetPendingList"); }
    void SelectMacro(int g, int m) override
    {
        m_log.push_back("score macro " + std::to_string(g) + " " + std::to_string(m));
    }
    // Step entry: the held keys as notes into the part of KeyboardTrack at
    // the position.
    int KeyboardTrack = 2;
    // Needs SetSong to have been called with a song that has a part at the position. On success
    // the caller owns the new list in notes; replaced is left untouched in every case.
    bool BuildKeyboardNotes(const std::vector<std::uint8_t>& keys, std::int32_t position, std::int32_t length,
                            std::unique_ptr<TNoteMsgList>& notes, std::unique_ptr<TNoteMsgList>& replaced,
                            int& track, TPart*& part) override
    {
        (void)replaced;
        // Set before the checks, so the caller receives the track even when the result is false.
        track = KeyboardTrack;
        part = Song ? Song->FindPartAtTick(track, position) : nullptr;
        // Without a part there is no start to measure from, and without keys there would be an
        // empty list; both return false and leave notes as it was.
        if (!part || keys.empty())
            return false;
        notes = std::make_unique<TNoteMsgList>();
        // All keys get the same start and length and so form a chord. The start is counted from
        // the beginning of the part: position 480 in a part that starts at 384 gives 96.
        for (std::uint8_t k : keys)
            notes->Add(std::make_unique<TNoteMsg>(k, 100, 0, position - part->StartTick, length, 0, nullptr));
        return true;
    }

private:
    Log& m_log;
};

// Hands ownership of each pane to the caller and keeps only a plain pointer to the newest of each
// sort. A test may use LastTape or LastScore only while the owner still holds that pane.
class TStubFactory : public TPaneFactory {
public:
    explicit TStubFactory(Log& log) : m_log(log) {}
    TStubTape* LastTape = nullptr;
    TStubScore* LastScore = nullptr;
    std::unique_ptr<TTapePane> CreateTapePane() override
    {
        m_log.push_back("create tape");
        // Made as the concrete type so that the pointer kept for the test reaches the stub's own
        // fields; the return then converts it to the base pointer.
        auto p = std::make_unique<TStubTape>(m_log);
        LastTape = p.get();
        return p;
    }
    std::unique_ptr<TScorePane> CreateScorePane(int kind) override
    {
        m_log.push_back("create score " + std::to_string(kind));
        auto p = std::make_unique<TStubScore>(m_log, kind);
        LastScore = p.get();
        return p;
    }

private:
    Log& m_log;
};

// The main window: menu items by name keep their state.
class TStubHost : public TSongHost {
public:
    // The defaults are what a menu item has when a setter first names it; that setter then changes
    // just its own field.
    struct Item {
        bool Enabled = true, Visible = true, Checked = false;
        std::string Caption;
    };
    Log Calls;
    std::map<std::string, Item> Items;
    // The starting entry lets a test tell a menu that was never filled from one that was filled
    // with an empty list.
    std::vector<std::string> ExtractMenu{"untouched"};
    int ViewButton = 0;
    bool PrintEnabled = false;
    int Transport = 0;
    // Returned for every question. A test that needs different answers must change it between the
    // questions.
    int Answer = 1;
    bool MessageShown = false;
    std::int32_t Position = 0;

    void SetTransportState(int s) override { Transport = s; }
    void SetViewButtons(int kind, bool print) override
    {
        ViewButton = kind;
        PrintEnabled = print;
    }
    void SetTempo(int bpm, bool apply) override
    {
        Calls.push_back("tempo " + std::to_string(bpm) + (apply ? " apply" : ""));
    }
    void SetTimeDisplay(std::int32_t tick) override { Calls.push_back("time " + std::to_string(tick)); }
    void BuildScoreMenu(TTapeSong*) override { Calls.push_back("scoremenu"); }
    void ClickScoreMenuItem(int index) override { Calls.push_back("click " + std::to_string(index)); }
    void BuildWindowMenu() override { Calls.push_back("windowmenu"); }
    void OpenArrangeMenu(int x, int y) override
    {
        Calls.push_back("arrangemenu " + std::to_string(x) + " " + std::to_string(y));
    }
    void FocusMainPanel() override { Calls.push_back("focus panel"); }
    void StopPlay() override { Calls.push_back("stop"); }
    void PressPlay() override { Calls.push_back("play"); }
    std::int32_t GetCurrentPosition() const override { return Position; }
    void StoreCurrentPosition(std::int32_t v) override { Position = v; }
    // The map's index operator creates the item on first use, so setters need no list of known
    // names and a misspelt name simply becomes a new item.
    void SetItemEnabled(const std::string& n, bool e) override { Items[n].Enabled = e; }
    void SetItemVisible(const std::string& n, bool v) override { Items[n].Visible = v; }
    void SetItemChecked(const std::string& n, bool c) override { Items[n].Checked = c; }
    // Uses find because the index operator would insert the name, which a const method cannot do.
    // An unknown name counts as not checked.
    bool IsItemChecked(const std::string& n) const override
    {
        auto it = Items.find(n);
        return it != Items.end() && it->second.Checked;
    }
    void SetItemCaption(const std::string& n, const std::string& c) override { Items[n].Caption = c; }
    void FillNewExtractMenu(const std::vector<std::string>& s) override { ExtractMenu = s; }
    int AskYesNo(const std::string& caption, const std::string& text) override
    {
        Calls.push_back("ask " + caption + " | " + text);
        return Answer;
    }
    // The suffix shows whether SetMessageShown(true) was in force at the moment of the message, so
    // the order of the two calls can be tested from one entry.
    void ShowInformation(const std::string& caption, const std::string& text) override
    {
        Calls.push_back("info " + caption + " | " + text + (MessageShown ? " (shown)" : ""));
    }
    void SetMessageShown(bool s) override { MessageShown = s; }
    // A name that no setter has touched counts as not enabled, although a new Item starts enabled.
    // Setting just its caption is enough to make the answer true.
    bool IsItemEnabled(const std::string& n) const override
    {
        auto it = Items.find(n);
        return it != Items.end() && it->second.Enabled;
    }
    // Hot-key slots by key; 48 for the others.
    std::map<std::uint16_t, int> Slots;
    int HotKeySlot(std::uint16_t key) const override
    {
        auto it = Slots.find(key);
        return it == Slots.end() ? 48 : it->second;
    }
    void PressRecord() override { Calls.push_back("record"); }
    void BackToStart() override { Calls.push_back("backtostart"); }
    void Zoom(bool in) override { Calls.push_back(in ? "zoom in" : "zoom out"); }
};

// An engine link that logs the playback ordinals and keeps what 42 and 44
// were handed.
class TOrdinalLink : public TEngineLink {
public:
    // Each entry begins with the ordinal, or with a word where the code uses none, followed by the
    // arguments that are kept.
    Log Calls;
    // The set-up ordinals in their order (ports 1 and 2, 4, 61, 62, 65,
    // 102), kept apart from the playback calls.
    Log Setup;
    std::uint32_t RecordAnswer = 0;
    std::int32_t Pos = 0;
    bool TimeCode = false;
    // Taken from the song at each LoadSong, PrepareRecording and Relocate, so it shows the
    // parameters of the latest of the three.
    TPlayParams Loaded;

    TMidiPortList Ports() const override { return {}; }
    // Only the fact of opening is logged; the two port sets and the last argument are dropped.
    void OpenPorts(const TPortSet&, const TPortSet&, int) override { Setup.push_back("1"); }
    void ClosePorts() override { Setup.push_back("2"); }
    void SendShort(int, std::uint8_t, std::uint8_t, std::uint8_t) override {}
    // Ordinal 22 as "port size".
    void SendSysex(int port, const std::vector<std::uint8_t>& bytes) override
    {
        Setup.push_back("22 " + std::to_string(port) + " " + std::to_string(bytes.size()));
    }
    // Preview notes (ordinal 24) as "channel key velocity extra duration",
    // kept apart from the playback calls.
    std::vector<std::string> Previews;
    // The port is left out of the entry. Channel 2, key 60, velocity 100, extra 0 and 500 ms give
    // "2 60 100 0 500"; the byte values are promoted to int, so they print as numbers and not as
    // characters.
    void PlayNote(int, std::uint8_t channel, std::uint8_t key, std::uint8_t velocity, std::uint8_t extra,
                  std::uint16_t durationMs) override
    {
        Previews.push_back(std::to_string(channel) + " " + std::to_string(key) + " " + std::to_string(velocity) + " " +
                           std::to_string(extra) + " " + std::to_string(durationMs));
    }
    // Ordinal 61 hand-overs, counted apart from the playback calls.
    int LibraryHandOvers = 0;
    void SetLibrary(const TThruSound&) override
    {
        ++LibraryHandOvers;
        Setup.push_back("61");
    }
    // Ordinal 62 switches and the filters of 100 and 101, kept apart from
    // the playback calls.
    std::vector<bool> ThruSwitches;
    void SetThru(bool on) override
    {
        ThruSwitches.push_back(on);
        Setup.push_back(std::string("62 ") + (on ? "1" : "0"));
    }
    void SetTimeCode(std::uint8_t f, int in, int out, std::uint32_t) override
    {
        Calls.push_back("69 " + std::to_string(f) + " " + std::to_string(in) + " " + std::to_string(out));
    }
    TStatusSet ThruFilterSet, RecordFilterSet;
    // The thru and record filters are only stored, without an entry in Calls or Setup, so their
    // order against other calls cannot be read from the logs.
    void SetThruFilter(const TStatusSet& set) override { ThruFilterSet = set; }
    void SetRecordFilter(const TStatusSet& set) override { RecordFilterSet = set; }
    void SendSound(const TSoundSelect&, std::uint8_t) override {}
    // Ordinal 121 as "channel controller value", kept apart.
    std::vector<std::string> ControllerSends;
    void SendController(const TControllerSend& c) override
    {
        ControllerSends.push_back(std::to_string(c.Channel) + " " + std::to_string(c.CtrlNr) + " " +
                                  std::to_string(c.Value));
    }
    void SendVolume(int, std::uint8_t, std::uint8_t) override {}
    // The entry holds the port and the channel; the middle argument is dropped.
    void SilenceChannel(int port, std::uint8_t, std::uint8_t channel) override
    {
        Calls.push_back("123 " + std::to_string(port) + " " + std::to_string(channel));
    }

    void LoadSong(const TTapeSong& s) override
    {
        Loaded = s.PlayParams;
        Calls.push_back("42");
    }
    void StartPlayback() override { Calls.push_back("43"); }
    // RecordAnswer goes back to the caller unchanged and is 0 unless a test sets it, which lets a
    // test play through each outcome of the preparation.
    std::uint32_t PrepareRecording(const TTapeSong& s) override
    {
        Loaded = s.PlayParams;
        Calls.push_back("44");
        return RecordAnswer;
    }
    void StartRecording() override { Calls.push_back("45"); }
    void Stop() override { Calls.push_back("46"); }
    void ReleaseRecording() override { Calls.push_back("51"); }
    void StartFreeRecording() override { Calls.push_back("91"); }
    void StopFreeRecording() override { Calls.push_back("92"); }
    // The take ordinals 49, 50 and 52 hand over, and the events it lost.
    std::vector<std::uint8_t> Notes, Ctrls;
    std::vector<snr::TRecordedSysex> Sysex;
    std::size_t Lost = 0;
    // Returns a copy and does not empty the take, so asking twice gives the same bytes and a
    // second "49" in the log.
    std::vector<std::uint8_t> RecordedNotes() override
    {
        Calls.push_back("49");
        return Notes;
    }
    std::vector<std::uint8_t> RecordedControllers() override
    {
        Calls.push_back("50");
        return Ctrls;
    }
    std::vector<snr::TRecordedSysex> RecordedSysex() override
    {
        Calls.push_back("52");
        return Sysex;
    }
    std::size_t RecordedLost() override { return Lost; }
    bool Forwarding = false;
    // Logged in both lists because the switch matters to each order: among the playback calls and
    // among the set-up calls.
    void SetInputForwarding(bool on) override
    {
        Forwarding = on;
        Calls.push_back(std::string("65 ") + (on ? "1" : "0"));
        Setup.push_back(std::string("65 ") + (on ? "1" : "0"));
    }
    bool InputForwarding() const override { return Forwarding; }
    void ListenOn(int port) override { Calls.push_back("60 " + std::to_string(port)); }
    void SendTimeCode() override { Calls.push_back("70"); }
    // This call starts the running state that TimeCodeRunning reports; SendTimeCode only logs and
    // leaves it alone.
    void FollowTimeCode() override
    {
        Calls.push_back("71");
        TimeCode = true;
    }
    // A stop that does not take leaves the time code running.
    bool StopTakes = true;
    void StopTimeCode() override
    {
        Calls.push_back("72");
        // With StopTakes true the result is always false. With StopTakes false the old state
        // stays, so a running time code goes on and a stopped one is not started.
        TimeCode = !StopTakes && TimeCode;
    }
    bool TimeCodeRunning() const override { return TimeCode; }
    // The cast cuts off the fraction, so 119.9 is logged as "80 119".
    void SetTempo(double bpm) override { Calls.push_back("80 " + std::to_string(int(bpm))); }
    // Leaves Pos alone: Position goes on returning what SetPosition or the test stored last.
    void Relocate(std::int32_t tick, const TTapeSong& s) override
    {
        Loaded = s.PlayParams;
        Calls.push_back("82 " + std::to_string(tick));
    }
    // The outputs: ready or still loading (the wait makes them ready) and
    // whether they sound into nothing; OnWait runs inside the wait.
    bool Ready = true, Silent = false;
    std::function<void()> OnWait;
    bool OutputsReady() const override { return Ready; }
    void WaitOutputsReady() override
    {
        // An empty std::function throws when called, hence the test. The callback runs before
        // Ready is set and before "wait" is logged, so it still sees the outputs loading, and
        // calls it makes on the link stand ahead of "wait".
        if (OnWait)
            OnWait();
        Ready = true;
        Calls.push_back("wait");
    }
    bool OutputsSilent() const override { return Silent; }
    // Calls gets the value, as in "4 480", while Setup gets the bare ordinal, so a check of the
    // set-up order does not depend on the resolution.
    void SetResolution(int ppq) override
    {
        Calls.push_back("4 " + std::to_string(ppq));
        Setup.push_back("4");
    }
    TStatusSet ForwardFilterSet;
    void SetForwardFilter(const TStatusSet& set) override
    {
        ForwardFilterSet = set;
        Setup.push_back("102");
    }
    void SetPosition(std::int32_t tick) override
    {
        Pos = tick;
        Calls.push_back("position " + std::to_string(tick));
    }
    std::int32_t Position() const override
    {
        // The cast lets a const query add to the log, so each time the position is read an "83"
        // appears among the calls. The link object itself must not be declared const, or this
        // write would be undefined.
        const_cast<TOrdinalLink*>(this)->Calls.push_back("83");
        return Pos;
    }
    void SetLoopRange(const TTapeSong&, std::int32_t first, std::int32_t last) override
    {
        Calls.push_back("86 " + std::to_string(first) + " " + std::to_string(last));
    }
    void MetronomeOn() override { Calls.push_back("87"); }
    void MetronomeOff() override { Calls.push_back("88"); }
};

// Installs a link for the life of the object.
class TLinkScope {
public:
    // The link is borrowed, not owned, so declare it before the scope object; it is then destroyed
    // after the scope has taken it out.
    explicit TLinkScope(TEngineLink* link) { SetEngineLink(link); }
    // Sets null and does not restore an earlier link, so after an inner scope ends an outer one no
    // longer has its link installed.
    ~TLinkScope() { SetEngineLink(nullptr); }
    // Copying is barred because the copy's destructor would remove the link while the first object
    // still counts on it.
    TLinkScope(const TLinkScope&) = delete;
    TLinkScope& operator=(const TLinkScope&) = delete;
};

} // namespace songtest
