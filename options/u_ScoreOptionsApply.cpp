/*
 * Carries the dialog's values out of the score and back. LoadFromScore takes copies, the pages
 * edit them, and ApplyToScore compares them with the score, collecting one change code and the
 * voice assignments, and moves the copies in when the code is not zero. After such a move the data
 * object is spent and has to be loaded again before its next use. The track table works apart from
 * this: Fill takes a snapshot of the song's tracks, and MarkChanged reads the tracks again in the
 * same way and flags the entries that differ.
 */
#include "options/u_ScoreOptionsApply.h"

#include <utility>

#include "layout/u_ScoreData.h"
#include "model/u_InstrLib.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"

// FromScore and WriteToScore must name the same fields. A field read here but not written there
// would be reported as changed at each OK and never reach the score.
TScorePageValues TScorePageValues::FromScore(const TScoreData& score)
{
    TScorePageValues v;
    v.PT = score.PT;
    v.PWith = score.PWith;
    v.PHeight = score.PHeight;
    v.Layout = score.Layout;
    v.Portrait = score.Portrait;
    v.TM = score.TM;
    v.BM = score.BM;
    v.LM = score.LM;
    v.RM = score.RM;
    return v;
}

void TScorePageValues::WriteToScore(TScoreData& score) const
{
    score.PT = PT;
    score.PWith = PWith;
    score.PHeight = PHeight;
    score.Layout = Layout;
    score.Portrait = Portrait;
    score.TM = TM;
    score.BM = BM;
    score.LM = LM;
    score.RM = RM;
}

bool SameNoteMap(const TNotenMap* a, const TNotenMap* b)
{
    // Two absent maps are equal, and one absent map differs from any present one; past this line
    // both pointers can be dereferenced.
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->MapName != b->MapName || a->Type != b->Type || a->KeyTable != b->KeyTable || a->nLines != b->nLines ||
        a->NoSign != b->NoSign || a->SteamHoriz != b->SteamHoriz || a->NoteText != b->NoteText ||
        a->PolyOn != b->PolyOn || a->DrumSound != b->DrumSound || a->ShortNeck != b->ShortNeck ||
        a->Maps.Count() != b->Maps.Count())
        return false;
    // Entries are compared by position, so the same entries in another order count as a
    // difference. The counts were found equal above, which keeps i valid for both maps.
    for (int i = 0; i < a->Maps.Count(); ++i) {
        const TMapValue& x = *a->Maps.Items(i);
        const TMapValue& y = *b->Maps.Items(i);
        if (x.Key != y.Key || x.MapKey != y.MapKey || x.Value != y.Value || x.Color != y.Color ||
            x.NColor != y.NColor || x.Name != y.Name || x.Voice != y.Voice)
            return false;
    }
    return true;
}

bool SameAccordionLayout(const THarmonicaLayout* a, const THarmonicaLayout* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    // Asked in both directions, so the result cannot depend on which layout is passed first.
    return a->Equals(*b) && b->Equals(*a);
}

void TScoreOptionsData::LoadFromScore(const TScoreData& score, std::uint8_t firstKey, std::int32_t scorePartNo)
{
    // A score without a section gets a default one here, so the pages have an object to edit.
    // ApplyToScore compares against a default section in the same case.
    PrintSection = score.PrintSection ? TPrintSectionData::CreateCopy(*score.PrintSection)
                                      : std::make_unique<TPrintSectionData>();
    if (!PrintSection->PrintTracks)
        PrintSection->PrintTracks = std::make_unique<TPrintTrackList>();
    // The absolute transposition is derived from the staff kind when the
    // score is laid out; the copy drops it, so it is taken over here and an
    // unchanged staff compares equal.
    if (score.PrintSection && score.PrintSection->PrintTracks)
        for (int i = 0; i < PrintSection->PrintTracks->Count(); ++i)
            if (const TPrintTrackObject* s = score.PrintSection->PrintTracks->GetAt(i))
                PrintSection->PrintTracks->Items(i)->AbsTrans = s->AbsTrans;
    LineInfos = TLineInfoList::CreateCopy(score.LineInfos);
    KeyCode = firstKey;
    PageValues = TScorePageValues::FromScore(score);
    ScorePartNo = scorePartNo;
    // These two record edits made since loading and not values of the score, so a new load has to
    // clear them.
    ChordOptionsChanged = false;
    InsertedStaffs.clear();
}

namespace {

// The code of the last difference found stands at the end.
class TChangeCode {
public:
    // A later difference replaces an earlier code even when it is smaller: a changed TrackTitle
    // gives 4, and a changed GlobSymb after it leaves 3. The order of the checks is therefore part
    // of the result, and moving one can change what ApplyToScore returns.
    template <typename T>
    void Diff(const T& a, const T& b, int code)
    {
        if (!(a == b))
            Code = code;
    }
    void Set(bool differs, int code)
    {
        if (differs)
            Code = code;
    }
    int Code = ScoreChangeNone;
};

void CompareFont(TChangeCode& c, const TSectionFont& w, const TSectionFont& s, int code)
{
    c.Diff(w, s, code);
}

void CompareTrack(TChangeCode& c, const TPrintTrackObject& w, const TPrintTrackObject& s, std::int32_t scorePartNo,
                  std::vector<TVoiceAssignment>& voices)
{
    // An assignment is listed only when the kind itself changes to two staves. For track 5 with
    // split key 60 in score part 1 it is {5, 60, 1, 2}, meaning that notes below 60 take voice 2.
    // A new split key on a staff that already had two staves gives code 4 but lists nothing.
    if (w.KeyType != s.KeyType) {
        c.Code = ScoreChangeLayout;
        if (w.KeyType == StaffTwoStaves)
            voices.push_back({w.TrackNr, w.SplitKey, scorePartNo, ScoreOptionsLowerVoice});
    }
    c.Diff(w.SplitKey, s.SplitKey, 4);
    c.Diff(w.TrackNr, s.TrackNr, 4);
    c.Diff(w.SecTrackNr, s.SecTrackNr, 4);
    c.Diff(w.Transpose, s.Transpose, 4);
    c.Diff(w.Lyrics, s.Lyrics, 4);
    c.Diff(w.Chords, s.Chords, 4);
    c.Diff(w.Strophen, s.Strophen, 4);
    c.Diff(w.GitCH, s.GitCH, 4);
    c.Diff(w.Volten, s.Volten, 4);
    c.Diff(w.ShowNoteSymb, s.ShowNoteSymb, 4);
    c.Set(w.DistTop != s.DistTop || w.DistBottom != s.DistBottom || w.DistSplit != s.DistSplit ||
              w.DistChord != s.DistChord || w.DistText != s.DistText,
          ScoreChangeDistances);
    c.Diff(w.TrackTitle, s.TrackTitle, 4);
    c.Diff(w.ShortTitle, s.ShortTitle, 4);
    c.Diff(w.GlobSymb, s.GlobSymb, 3);
    c.Diff(w.FromMeta, s.FromMeta, 3);
    c.Diff(w.TabArray, s.TabArray, 4);
    c.Diff(w.AbsTrans, s.AbsTrans, 4);
    c.Diff(w.nMapLine, s.nMapLine, 4);
    c.Diff(w.WithHarmFont, s.WithHarmFont, 4);
    c.Diff(w.yDruckBDelta, s.yDruckBDelta, 1);
    c.Diff(w.HarmChordBassDelta, s.HarmChordBassDelta, 1);
    c.Diff(w.MapTyp, s.MapTyp, 4);
    // By value: the working copy owns its own copies of both.
    c.Set(!SameNoteMap(w.NoteMap.get(), s.NoteMap.get()), 4);
    c.Set(!SameAccordionLayout(w.Layout.get(), s.Layout.get()), 4);
    c.Diff(w.FromLast, s.FromLast, 1);
    c.Diff(w.ToNext, s.ToNext, 1);
    c.Diff(w.RFromLast, s.RFromLast, 4);
    c.Diff(w.RToNext, s.RToNext, 4);
    c.Diff(w.Enharm, s.Enharm, 4);
    c.Diff(w.SmallNote, s.SmallNote, 4);
    c.Diff(w.SingleNote, s.SingleNote, 4);
    c.Diff(w.Voices, s.Voices, 4);
}

// The working section is not const because the bars without notes are switched off in it before
// comparing. Its PrintTracks must exist, which ApplyToScore ensures; the score's list may be
// absent.
void CompareSection(TChangeCode& c, TPrintSectionData& w, const TPrintSectionData& s, const TScoreOptionsData& work,
                    std::vector<TVoiceAssignment>& voices)
{
    // A pickup or final bar of no notes is stored switched off.
    if (w.Auft && w.Auftn == 0)
        w.Auft = false;
    if (w.Schluss && w.Schlussn == 0)
        w.Schluss = false;
    // With Auft on and Auftn 0 the flag has just been cleared, so it equals a stored Auft that is
    // off and the unused bar alone gives no change.
    c.Set(w.Auft != s.Auft || w.Aufte != s.Aufte || w.Auftn != s.Auftn, 4);
    c.Set(w.Schluss != s.Schluss || w.Schlusse != s.Schlusse || w.Schlussn != s.Schlussn ||
              w.Schlussl != s.Schlussl,
          4);

    c.Set(w.FreeLDiv != s.FreeLDiv || w.BarsPLine != s.BarsPLine || w.yToNextSys != s.yToNextSys, 4);
    c.Set(w.NumTyp != s.NumTyp || w.NumFrame != s.NumFrame, 1);
    c.Set(w.NoteBest != s.NoteBest || w.NoteMin != s.NoteMin || w.NotSpace != s.NotSpace || w.NotSize != s.NotSize, 4);

    c.Set(w.NEasy != s.NEasy || w.NEasy_Half != s.NEasy_Half || w.NEasy_P4B != s.NEasy_P4B ||
              w.NEasy_P4O != s.NEasy_P4O || w.NEasy_4M != s.NEasy_4M || w.NEasy_8M != s.NEasy_8M ||
              w.NGroup != s.NGroup || w.NGroup_2B != s.NGroup_2B || w.NBInBeam != s.NBInBeam ||
              w.NBInMid != s.NBInMid || w.NBInStart != s.NBInStart || w.NSplit3 != s.NSplit3 ||
              w.NDouble != s.NDouble || w.SwingOn != s.SwingOn,
          4);
    c.Set(w.LineW != s.LineW || w.NeckLW != s.NeckLW || w.BarLW != s.BarLW || w.BeamH != s.BeamH ||
              w.PressH != s.PressH,
          1);

    // Fooder and PageString are compared again in the last check of this function, so a change to
    // either gives 1 here and 4 in the end.
    c.Set(w.TitelAllign != s.TitelAllign || w.Ti1 != s.Ti1 || w.Ti2 != s.Ti2 || w.Ti3 != s.Ti3 ||
              w.TeL1 != s.TeL1 || w.TeL2 != s.TeL2 || w.TeL1ZorF != s.TeL1ZorF || w.TeL2ZorF != s.TeL2ZorF ||
              w.TeR1 != s.TeR1 || w.TeR2 != s.TeR2 || w.TiNext != s.TiNext || w.Fooder != s.Fooder ||
              w.PageString != s.PageString || w.PageNumOn != s.PageNumOn,
          1);
    c.Set(w.TFirstPage != s.TFirstPage || w.TNextPage != s.TNextPage || w.TAllways != s.TAllways ||
              w.FirstEmpty != s.FirstEmpty,
          4);

    // The pairs hold pointers, so the fonts are compared in place and not copied.
    for (auto [wf, sf] : {std::pair{&w.MT, &s.MT}, {&w.K, &s.K}, {&w.TNr, &s.TNr}})
        CompareFont(c, *wf, *sf, 1);
    c.Set(w.StartOpen != s.StartOpen || w.EndRound != s.EndRound || w.EndAllays != s.EndAllays, 1);
    for (auto [wf, sf] : {std::pair{&w.PN, &s.PN}, {&w.FSet, &s.FSet}, {&w.Harm, &s.Harm}, {&w.Tvb, &s.Tvb},
                          {&w.TAB, &s.TAB}})
        CompareFont(c, *wf, *sf, 1);

    const TPrintTrackList& wt = *w.PrintTracks;
    static const TPrintTrackList noTracks;
    const TPrintTrackList& st = s.PrintTracks ? *s.PrintTracks : noTracks;
    // The loop below runs over the working list only. This check is what notices a staff removed
    // at the end: with 2 working staffs against 3 stored ones, the third is never visited.
    c.Set(wt.Count() != st.Count(), 4);
    for (int i = 0; i < wt.Count(); ++i) {
        // Staffs are paired by index, so an inserted one meets whatever stood at its place before.
        // Its recorded index raises the code even if the two happen to be equal.
        for (int k : work.InsertedStaffs)
            c.Set(k == i, 4);
        const TPrintTrackObject* sTrack = st.GetAt(i);
        // Without a stored counterpart there is nothing to compare by field, so the staff counts
        // as a layout change and the loop goes on.
        if (sTrack == nullptr) {
            c.Code = ScoreChangeLayout;
            continue;
        }
        CompareTrack(c, *wt.Items(i), *sTrack, work.ScorePartNo, voices);
    }

    CompareFont(c, w.TkN, s.TkN, 4);
    CompareFont(c, w.C, s.C, 4);
    // No chord option values are compared here; the flag alone reports that they were edited.
    c.Set(work.ChordOptionsChanged, 4);
    CompareFont(c, w.L, s.L, 4);
    c.Set(w.SLFontNameArray != s.SLFontNameArray || w.SLHighArray != s.SLHighArray ||
              w.SLStyleArray != s.SLStyleArray || w.SLFactorArray != s.SLFactorArray ||
              w.SLIsSetArray != s.SLIsSetArray,
          4);

    c.Set(w.Name != s.Name || w.xFirstS != s.xFirstS || w.xNextPageS != s.xNextPageS || w.FirstHH != s.FirstHH ||
              w.NextHH != s.NextHH || w.FoodHigh != s.FoodHigh || w.Fooder != s.Fooder ||
              w.PageString != s.PageString || w.SpaceTop != s.SpaceTop || w.SpaceBottom != s.SpaceBottom,
          4);
}

} // namespace

// The key is only compared: a new KeyCode alone gives 4 and moves the copies in, but stays in this
// object for the caller to use. The voice list holds track numbers and not pointers, so it remains
// valid after the old section is freed.
int TScoreOptionsData::ApplyToScore(std::uint8_t firstKey, TScoreData& score, std::vector<TVoiceAssignment>& voices)
{
    voices.clear();
    // After a successful move PrintSection is null, so a second call without a new load ends here
    // with no change and an empty voice list.
    if (!PrintSection)
        return ScoreChangeNone;
    if (!PrintSection->PrintTracks)
        PrintSection->PrintTracks = std::make_unique<TPrintTrackList>();
    TChangeCode c;
    c.Set(firstKey != KeyCode, 4);
    static const TPrintSectionData noSection;
    CompareSection(c, *PrintSection, score.PrintSection ? *score.PrintSection : noSection, *this, voices);
    // Comes after the section, so changed page values settle the code at 4 whatever was found
    // before. They are plain values and are written at once, before the move below.
    if (!(PageValues == TScorePageValues::FromScore(score))) {
        PageValues.WriteToScore(score);
        c.Code = ScoreChangeLayout;
    }
    if (c.Code != ScoreChangeNone) {
        // Must come before the move, which leaves PrintSection null.
        PrintSection->SaveTrackHeights(true);
        // Frees the score's old section, so pointers to its print tracks, fonts or maps must not
        // be used after this call.
        score.PrintSection = std::move(PrintSection);
        // Without a working list the score keeps the system layouts it has.
        if (LineInfos)
            score.LineInfos = std::move(*LineInfos);
        LineInfos.reset();
    }
    return c.Code;
}

void ReadTrackMixerValues(const TTrackHeader& track, const TInstrLib* lib, std::uint8_t& pan, std::uint8_t& reverb,
                          std::uint8_t& chorus)
{
    // The controller numbers depend on the device, so they are looked up before the track is
    // searched. A track without an instrument asks with an empty device name.
    const TMixerControllers numbers =
        GetMixerControllerNumbers(lib, track.Instrument ? track.Instrument->DeviceName : std::string());
    // Tick -1: the first change in the track, wherever its first part starts.
    auto first = [&track](int controller) {
        std::uint8_t value = 0;
        bool atStart = false, later = false, none = true;
        track.GetControllerAt(controller, -1, value, atStart, later, none);
        // MIDI controller values end at 127, so 255 cannot be mistaken for a real one. A track
        // that sets pan to 0 yields 0, and one that never sets it yields 255.
        return none ? std::uint8_t{255} : value;
    };
    pan = first(numbers.Pan);
    reverb = first(numbers.Reverb);
    chorus = first(numbers.Chorus);
}

namespace {

// Used for the snapshot and for the later comparison, so both sides are read alike. New and
// Changed keep their defaults, and the three instrument texts stay empty when the track has no
// instrument.
TScoreTrackEntry entryOfTrack(const TTrackHeader& t, std::int32_t number, const TInstrLib* lib)
{
    TScoreTrackEntry e;
    e.Name = t.Name;
    e.TrackNr = number;
    e.MidiChannel = t.Channel;
    e.Volume = t.Volume;
    ReadTrackMixerValues(t, lib, e.Pan, e.Reverb, e.Chorus);
    if (t.Instrument) {
        e.Device = t.Instrument->DeviceName;
        e.Family = t.Instrument->FamilyName;
        e.Instrument = t.Instrument->InstrName;
    }
    e.Condition = t.Condition;
    e.KeyType = t.KeyTyp;
    e.TrackType = t.Type;
    return e;
}

} // namespace

void TScoreTrackTable::Fill(const TTapeSong& song, const TInstrLib* lib)
{
    Entries.clear();
    // Track 1 is left out, and unused tracks leave no gap in the list, so an entry's index is not
    // its track number.
    for (int n = 2; n <= 64; ++n) {
        const TTrackHeader& t = song.Track(n);
        if ((t.Condition & ntc::None) != 0)
            continue;
        Entries.push_back(entryOfTrack(t, n, lib));
    }
}

bool TScoreTrackTable::MarkChanged(const TTapeSong& song, const TInstrLib* lib)
{
    bool any = false;
    for (TScoreTrackEntry& e : Entries) {
        // An entry whose number lies outside 1 to 64 is never looked up in the song and counts as
        // unchanged, even when it is New.
        if (e.TrackNr < 1 || e.TrackNr > 64) {
            e.Changed = false;
            continue;
        }
        const TScoreTrackEntry now = entryOfTrack(song.Track(e.TrackNr), e.TrackNr, lib);
        // A New entry counts as changed whatever its track holds, and stays so until Fill rebuilds
        // the table.
        e.Changed = e.New || now.Condition != e.Condition || now.Name != e.Name ||
                    now.MidiChannel != e.MidiChannel || now.Volume != e.Volume || now.Pan != e.Pan ||
                    now.Reverb != e.Reverb || now.Chorus != e.Chorus || now.Device != e.Device ||
                    now.Family != e.Family || now.Instrument != e.Instrument || now.KeyType != e.KeyType ||
                    now.TrackType != e.TrackType;
        // The loop does not stop at the first difference, because each entry needs its own flag
        // brought up to date.
        any = any || e.Changed;
    }
    return any;
}

// With tracks 2, 3 and 5 in use, track 5 is found at index 2 and track 4 gives -1. If a number
// occurs twice, the first entry is returned.
int TScoreTrackTable::IndexOfTrack(std::int32_t trackNr) const
{
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].TrackNr == trackNr)
            return static_cast<int>(i);
    return -1;
}
