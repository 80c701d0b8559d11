/*
 * Gives the tests of the rolls an owner that does nothing but write down its calls, and helpers
 * that set up a song and a sound library. Note lists arrive as owned objects and are kept only as
 * text, so a test can compare them after the objects are gone. Smaller requests go as words into
 * one log in the order they came. The song's text, taken before and after a gesture, shows that
 * the grid has left the song itself alone and only handed its wish to the owner.
 */
#pragma once
// The owner form of the rolls in tests: records what the rolls hand over
// and ask for.

#include <memory>
#include <string>
#include <vector>

#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_MidiMsg.h"
#include "song/u_TapeO.h"
#include "Zor_Lib/Zor_Midi.h"
#include "sequencer/k_Orv.h"

namespace gridtest {

// The owner form: records every hand-over.
class RecordingOwner : public TGridOwner {
public:
    struct Hand {
        std::uint8_t Kind;
        std::int32_t Track;
        std::vector<std::string> Added, Removed;
    };
    struct Edit {
        std::uint8_t Operation, Kind;
        std::int32_t Track;
        std::vector<std::string> Notes;
        // Only points to the sound of the caller, so it can be used just as long as that sound
        // lives.
        const TInstrObj* Sound = nullptr;
    };
    std::vector<Hand> Hands;
    std::vector<Edit> Edits;
    std::string Log;
    TPart* Switched = nullptr;

    // Writes each note as key@start+second, so Key 60, Start 0 and Second 96 give "60@0+96". A
    // null list gives no texts, the same as an empty one.
    static std::vector<std::string> describe(const std::unique_ptr<TNoteMsgList>& l)
    {
        std::vector<std::string> out;
        if (l)
            for (int i = 0; i < l->Count(); ++i) {
                const TNoteMsg& n = *(*l)[i];
                out.push_back(std::to_string(n.Key) + "@" + std::to_string(n.Start) + "+" + std::to_string(n.Second));
            }
        return out;
    }
    void ReplaceNotes(std::uint8_t kind, std::int32_t track, std::unique_ptr<TNoteMsgList> added,
                      std::unique_ptr<TNoteMsgList> removed, TPart*) override
    {
        // The lists are described before the method returns, as the notes are destroyed with the
        // parameters.
        Hands.push_back({kind, track, describe(added), describe(removed)});
    }
    void NoteEdit(std::uint8_t operation, std::uint8_t kind, const TInstrObj* sound,
                  std::unique_ptr<TNoteMsgList> notes, TPart*, std::int32_t track) override
    {
        Edits.push_back({operation, kind, track, describe(notes), sound});
    }
    void UpdateInfo() override { Log += "info "; }
    void MarksCleared() override { Log += "cleared "; }
    void ShowKeyInKeyRoll(int key, bool pressed) override
    {
        // Each entry ends with a blank, so a test can compare a run of calls as one string.
        Log += (pressed ? "key+" : "key-") + std::to_string(key) + " ";
    }
    void ScrollToBar(std::int32_t bar) override { Log += "bar " + std::to_string(bar) + " "; }
    void ScrollToRow(std::int32_t row) override { Log += "row " + std::to_string(row) + " "; }
    void SwitchPart(TPart* part, std::int32_t track, std::int32_t tick) override
    {
        Switched = part;
        Log += "switch " + std::to_string(track) + " " + std::to_string(tick) + " ";
    }
    void ShowPopup(int x, int y) override { Log += "popup " + std::to_string(x) + "," + std::to_string(y) + " "; }
    void SetPlayMarkerFromRuler(std::int32_t tick) override { Log += "play " + std::to_string(tick) + " "; }
    void SetRangeFromRuler(std::int32_t from, std::int32_t to) override
    {
        Log += "range " + std::to_string(from) + " " + std::to_string(to) + " ";
    }
    void RulerDoubleClick(std::int32_t tick, int, int) override { Log += "double " + std::to_string(tick) + " "; }
    void ZorFarbverlaufClick() override { ++Activated; }
    int Activated = 0;
};

// A library with one device on port 1 whose piano family holds "Grand":
// the sound TInstrDef("Synth", "Piano", "Grand").
inline std::unique_ptr<TInstrLib> pianoLibrary(const std::string& name)
{
    auto lib = std::make_unique<TInstrLib>(name, 3);
    auto d = std::make_unique<TOutDevice>("Synth", 0, devtype::GeneralMidi, false);
    d->DevPort = 1;
    d->AddFamily("Piano", 1, famkind::Instruments).Family->FamEntries->Add(
        std::make_unique<TInstrument>("Grand", 5, 0, 300, 0));
    // AddFamily is called while the type is still TOutDevice. AddDevice then gets a named pointer
    // of the base type.
    std::unique_ptr<TDevice> dev = std::move(d);
    lib->AddDevice(dev);
    return lib;
}

// The song's text form, which no gesture of a grid may change.
inline std::vector<std::string> songText(TTapeSong& s)
{
    std::vector<std::string> lines;
    s.WriteToText(lines);
    return lines;
}

// Puts the song and the program at the resolution.
inline void useResolution(TTapeSong& s, int ticksPerQuarter)
{
    // The song is converted only when its resolution differs, but the global TickerRes is set in
    // either case, since an earlier test may have left another value there.
    if (ticksPerQuarter != s.ppQTickerRes)
        s.SetResolution(ticksPerQuarter);
    TickerRes.SetResolution(static_cast<std::uint16_t>(ticksPerQuarter));
}

} // namespace gridtest
