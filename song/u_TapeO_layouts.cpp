// The score layouts a song builds from its tracks: register 0, the
// sequencer's layout and the band layout; the exchange of view settings
// between track headers and print tracks.
#include "song/u_TapeO.h"

#include <algorithm>
#include <filesystem>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_ScoreLayouts.h"
#include "model/u_NotenMap.h"
#include "styles/u_Chorddat.h"

using zor::checkedAdd;
using zor::checkedSub;

namespace {

// Stands in for a track's KeyTyp when the track plays on the drum channel. BuildScoreLayout tests
// for it to choose a fixed staff range and to decide whether a note map is attached.
constexpr std::uint8_t DrumStaff = 8;
constexpr std::int32_t BandSymbolY = 16;

// The channel takes precedence over KeyTyp: a track on GmDrumChannel gets the drum staff whatever
// its KeyTyp says, and the stored KeyTyp is left as it is.
std::uint8_t staffKindOf(const TTrackHeader& t) { return t.Channel == GmDrumChannel ? DrumStaff : t.KeyTyp; }

// Drops the folder and the last extension only: "/songs/Walzer.mid" gives "Walzer", and "a.b.mid"
// gives "a.b".
std::string fileTitle(const std::string& path)
{
    return std::filesystem::path(path).stem().string();
}

// The line view's distances made those of the page view: the sequencer
// layout's two sets come from the track's one set.
void lineSetLikePageSet(TPrintTrackObject& p)
{
    p.LEyFirst = p.yFirst;
    p.LEyNext = p.yNext;
    p.LEySec = p.ySec;
    p.LEyText = p.yText;
    p.LeyChord = p.yChord;
}

// The bar after the track's last part (start bar + bars), 0 without parts.
std::int32_t trackEndBar(const TTrackHeader& t) { return LastPartEndBar(t.Parts); }

// Band symbols share one height, BandSymbolY, so callers vary just the tick and the symbol code.
void addSymbol(TScoreData& layout, std::int32_t tick, std::uint8_t code)
{
    layout.GlobalGrafics.InsertSymbol(tick, BandSymbolY, 0, code, 0, 10, 0, 0, nullptr);
}

// The symbols of a band bar's marks and the texts of its chord slots.
void addBandBar(TScoreData& layout, const TBandBar& bar, std::int32_t t, std::int32_t length, int beats)
{
    // The bits of Marks are tested independently, so one bar can carry several symbols on its
    // first tick.
    if (bar.Marks & 1)
        addSymbol(layout, t, 128);
    if (bar.Marks & 4) {
        // Symbol 130 belongs on the last tick of the bar before, which a bar at tick 0 doesn't
        // have. A bar at 3840 puts 130 at 3839 and 129 at 3840; a bar at 0 gets just 129.
        if (t > 0)
            addSymbol(layout, t - 1, 130);
        addSymbol(layout, t, 129);
    }
    if (bar.Marks & 2)
        addSymbol(layout, t, 126);
    if (bar.Marks & 8)
        addSymbol(layout, t, 132);
    if (bar.Marks & 16) {
        if (t > 0)
            addSymbol(layout, t - 1, 130);
        addSymbol(layout, t, 101);
    }
    // The last tick that still belongs to this bar. With t = 1920 and length = 1920 it is 3839;
    // without the - 1 the end symbols would stand on the first tick of the next bar.
    const std::int32_t last = checkedAdd(t, length) - 1;
    if (bar.EndMarks & 1)
        addSymbol(layout, last, 131);
    if (bar.EndMarks & 2)
        addSymbol(layout, last, 127);
    if (bar.EndMarks & 4)
        addSymbol(layout, last, 106);
    // Created here when absent, because BuildBandLayout makes the list itself only for songs that
    // are not band songs.
    if (!layout.ChordTexts)
        layout.ChordTexts = std::make_unique<TStrCounterColl>();
    // Slots are numbered from 1 and spaced a quarter apart, so slot 1 lies on the bar's own tick.
    // With a quarter of 480, slot 3 stands at t + 960. Meters with more than four beats still use
    // four slots, and empty names add no text.
    for (int k = 1; k <= std::min(beats, 4); ++k) {
        const std::string& name = bar.Slot(k).Name;
        if (!name.empty())
            layout.ChordTexts->AddText(checkedAdd(t, (k - 1) * static_cast<std::int32_t>(TickerRes.Quarter)), 0, 0,
                                       name);
    }
}

} // namespace

// Meant to be called repeatedly on the same string, which each call shortens by one token: "3,7"
// yields 3, then 7, then -1 for the empty rest. The -1 ends the loop in BuildScoreLayout, which
// runs while the number is at least 1.
std::int32_t CutIntToken(std::string& text)
{
    if (text.empty())
        return -1;
    const std::string token = CutToken(text, ",");
    return TextToInt(KeepDigitsAndSign(token));
}

// Call this once per layout. The page width and height are swapped, so a second call would swap
// them back while Portrait stays false; BuildScoreLayout guards this with firstFound. PrintSection
// must already exist.
void ApplyOtherProductLayout(TScoreData& layout)
{
    layout.Portrait = false;
    std::swap(layout.PWith, layout.PHeight);
    TPrintSectionData& s = *layout.PrintSection;
    s.NotSize = 3.2;
    s.PageNumOn = true;
    s.NumTyp = 0;
    s.TFirstPage = false;
    s.L.High = 24;
    s.SLHighArray[1] = 24;
    s.MT.High = 180;
    s.C.High = 30;
    s.TeL1.clear();
    s.TeL2.clear();
    s.TeR1.clear();
    s.Ti2.clear();
    s.PageString.clear();
    const std::string web = MainSettingString(1680, "");
    s.Fooder = web;
    s.TiNext = web;
}

// The defaults are loaded anew on each call and nothing is cached here.
TPrintInfos TTapeSong::defaultPrintInfos() const
{
    TPrintInfos infos;
    LoadTrackDefaults(infos);
    return infos;
}

// Takes the staff's lower and upper distances from the caller and the remaining distances from the
// defaults. The flag first decides who shows lyrics, chords and verses: the first print track
// follows the defaults and later ones show none, so the texts are not repeated under each staff.
// With IsOtherProduct set, each track shows all three.
void TTapeSong::addPrintTrack(TScoreData& layout, TTrackHeader& track, std::uint8_t staffKind, std::int32_t lower,
                              std::int32_t upper, bool first)
{
    const TPrintInfos d = defaultPrintInfos();
    auto p = TPrintTrackObject::Create(&track, lower, upper, d.ySec, d.yText, d.yChord, staffKind);
    if (IsOtherProduct) {
        p->Lyrics = p->Chords = p->Strophen = true;
    } else if (first) {
        p->Lyrics = d.ShowKaraoke;
        p->Chords = d.ShowChords;
        p->Strophen = d.ShowLyrics;
    } else {
        p->Lyrics = p->Chords = p->Strophen = false;
    }
    p->FromLast = false;
    p->ToNext = false;
    // Height of the track's staff area. With DistTop 40 and DistBottom 60 it is 100; a two-staff
    // kind with DistSplit 30 gets 130. It is computed before p is moved into the list, since p is
    // empty afterwards.
    const std::int32_t two = checkedAdd(p->DistTop, p->DistBottom);
    p->TrackH = IsTwoStaffKind(staffKind) ? checkedAdd(two, p->DistSplit) : two;
    // The print track and its staff entry in LineInfos are added together; a print track added
    // without the entry would leave the two lists out of step.
    layout.PrintTracks().Add(std::move(p));
    layout.LineInfos.AddStaff(track.Number);
}

// Builds register 0 on first use, so a query can change the song. Use FindScoreData where nothing
// may be built. Index -1 doesn't cause the sequencer's layout to be built; it gives null while
// there is none.
TScoreData* TTapeSong::GetScoreData(int index)
{
    if (ArrangeList.Empty())
        BuildScoreLayout(false);
    return FindScoreData(index);
}

// Index -1 stands for the sequencer's layout, and 0 upwards are positions in ArrangeList. Null is
// returned for an index out of range and for a register that is not a score, so callers must test
// the result.
TScoreData* TTapeSong::FindScoreData(int index) const
{
    if (index == -1)
        return SequencerLayout.get();
    if (index < 0 || index >= ArrangeList.Count())
        return nullptr;
    const TRegisterObject* reg = ArrangeList[index];
    return reg->RegTyp == ScoreRegister ? reg->ScoreData.get() : nullptr;
}

// Runs one of three ways: it refreshes an existing register 0, returns an existing sequencer
// layout unchanged, or builds a new layout. The song keeps ownership of the result, through
// ArrangeList or SequencerLayout. With leaveTracks, MasterTempo is not written and no instrument
// track is set up for an empty layout.
TScoreData* TTapeSong::BuildScoreLayout(bool forSequencer, bool leaveTracks)
{
    const TPrintInfos defaults = defaultPrintInfos();
    if (!forSequencer && !ArrangeList.Empty()) {
        // Refresh register 0 after a channel split.
        TScoreData* layout = ArrangeList[0]->ScoreData.get();
        if (!layout)
            return nullptr;
        layout->PrintSection->RestoreTrackHeights(true);
        const std::int32_t oldEnd = layout->Fields.GetEndBar();
        std::int32_t end = oldEnd;
        bool added = false;
        // A nonzero Switches[2] marks a track waiting to be taken into the layout. Track 1 is left
        // out of this walk, as it is in AnyTrackOutsideLayout.
        for (int n = 2; n <= SongTrackCount; ++n) {
            TTrackHeader& t = Track(n);
            if (t.Switches[2] == 0)
                continue;
            // The mark is used up even if the track already has a print track, so a second refresh
            // doesn't handle it again.
            t.Switches[2] = 0;
            if (!layout->PrintTracks().HasTrack(n)) {
                addPrintTrack(*layout, t, staffKindOf(t), defaults.yFirst, defaults.yNext,
                              layout->PrintTracks().Empty());
                added = true;
            }
            // Also done for tracks that were already on the layout, since their parts may reach
            // further than before.
            end = std::max(end, trackEndBar(t));
        }
        // The end starts from oldEnd and can only grow. If the fields end at bar 10 and a marked
        // track ends at 14, the range 10 to 14 is merged in; shorter tracks leave the fields
        // alone.
        if (end != oldEnd)
            layout->Fields.MergeRange(oldEnd, end);
        if (added)
            layout->SetNoteScale();
        return layout;
    }
    // An existing sequencer layout is not brought up to date here; SequencerLayout has to be reset
    // before this method builds it again.
    if (forSequencer && SequencerLayout)
        return SequencerLayout.get();

    // Held locally until it is complete, so an exception on the way leaves ArrangeList and
    // SequencerLayout without a half-built layout.
    auto owned = std::make_unique<TScoreData>(ScoreRegister, defaults);
    TScoreData& layout = *owned;
    std::string presetName;
    (void)LoadScoreLayout(0, layout, presetName);
    // Title and tempo text are set after the stored layout has been loaded, so that the song's own
    // values win over loaded ones.
    layout.PrintSection->Ti1 = fileTitle(SongName);
    const std::int32_t tempo = GetTempoAt(0);
    if (!leaveTracks)
        MasterTempo = tempo;
    layout.PrintSection->SetTempoText(tempo);
    std::int32_t end = 0;
    std::vector<TTrackHeader*> shown;

    // This branch takes tracks with Channel 0 that have parts and are marked for the main score.
    // It builds print tracks directly instead of through addPrintTrack, because the chord distance
    // depends on the computed upper value.
    if (!forSequencer && IsOtherProduct) {
        layout.PrintSection->TFirstPage = false;
        bool firstFound = false;
        for (const auto& t : Tracks) {
            if (t->Channel == 0 && !t->Parts.Empty() && t->ShowInMainScore) {
                std::int32_t lower = defaults.yFirst, upper = defaults.yNext;
                for (const auto& p : t->Parts)
                    StaffPitchRange(t->Number, *p, lower, upper);
                // The upper value is at least 200, then serves twice: less 100 as the staff's
                // upper distance, and in full as the chord distance. A computed 150 becomes 200
                // and gives 100 and 200; a computed 260 gives 160 and 260.
                upper = std::max(upper, 200);
                auto p = TPrintTrackObject::Create(t.get(), lower, upper - 100, defaults.ySec, defaults.yText, upper,
                                                   staffKindOf(*t));
                p->Lyrics = p->Chords = p->Strophen = true;
                layout.PrintTracks().Add(std::move(p));
                layout.LineInfos.AddStaff(t->Number);
                shown.push_back(t.get());
                // The page settings are changed at the first matching track only, because
                // ApplyOtherProductLayout swaps the page sides and must not run twice. Without a
                // matching track the loaded page settings stay.
                if (!firstFound) {
                    firstFound = true;
                    ApplyOtherProductLayout(layout);
                }
            } else {
                // This writes to the song's track itself, not just to the layout, and does so even
                // with leaveTracks.
                t->ShowInMainScore = false;
            }
        }
    } else if (!forSequencer) {
        for (const auto& t : Tracks) {
            if (!t->ShowInMainScore || t->Parts.Empty())
                continue;
            const std::uint8_t kind = staffKindOf(*t);
            std::int32_t lower = defaults.yFirst, upper = defaults.yNext;
            // Drum staves get the fixed range 80 to 120; the range of the notes in the parts is
            // not consulted for them.
            if (kind == DrumStaff) {
                lower = 80;
                upper = 120;
            } else {
                for (const auto& p : t->Parts)
                    StaffPitchRange(t->Number, *p, lower, upper);
            }
            addPrintTrack(layout, *t, kind, lower, upper, layout.PrintTracks().Empty());
            shown.push_back(t.get());
        }
    } else {
        // The sequencer's layout takes its distances from the track headers rather than from the
        // defaults. ApplyTrackViewSettings carries them the other way, from print tracks back to
        // headers, so a field added to one side usually needs its counterpart there.
        layout.PrintSection->Name = "SequenzerNotation";
        layout.PrintSection->TFirstPage = false;
        std::string list;
        // A true result leads to a view of the tracks in use, in song order; a false one means
        // that list holds the track numbers to show.
        if (layout.ReadTrackViewMeta(MetaEvents, list)) {
            bool firstWithParts = true;
            for (const auto& t : Tracks) {
                if (t->IsUnused() || (t->Number == 1 && t->Parts.Empty()))
                    continue;
                auto p = TPrintTrackObject::Create(t.get(), t->yFirst, t->yNext, t->ySec, t->yText, t->yChord,
                                                   staffKindOf(*t));
                lineSetLikePageSet(*p);
                p->SplitKey = t->SplitKey;
                p->Transpose = t->Transpose;
                p->Lyrics = p->Chords = p->Strophen = p->GitCH = false;
                // Lyrics and chords are switched on for the first shown track that has parts, so
                // an empty track ahead of it doesn't take them.
                if (firstWithParts && !t->Parts.Empty()) {
                    p->Lyrics = p->Chords = true;
                    firstWithParts = false;
                }
                layout.PrintTracks().Add(std::move(p));
                layout.LineInfos.AddStaff(t->Number);
                shown.push_back(t.get());
            }
        } else {
            // The order in the list becomes the order of the staves: "4,2" puts track 4 above
            // track 2. The first number outside 1 to SongTrackCount ends the walk, and whatever
            // follows it is not read.
            for (std::int32_t n = CutIntToken(list); n >= 1 && n <= SongTrackCount; n = CutIntToken(list)) {
                TTrackHeader& t = Track(n);
                const std::uint8_t kind = staffKindOf(t);
                auto p = TPrintTrackObject::Create(&t, t.yFirst, t.yNext, t.ySec, t.yText, t.yChord, kind);
                lineSetLikePageSet(*p);
                p->SplitKey = t.SplitKey;
                p->Transpose = t.Transpose;
                p->ShowNoteSymb = t.ShowNoteType;
                p->FromLast = t.FromLastLine;
                p->ToNext = t.ToNextLine;
                p->SmallNote = t.SmallNoten;
                p->SingleNote = t.ShowSingleNoten;
                const TNotenMapList* maps = ProgramNoteMaps();
                // The print track gets its own copy of the map, so changes to it don't reach the
                // program's list. MapNr must be above 0 and known to that list; otherwise the
                // staff is added without a map.
                if (kind == DrumStaff && t.MapNr > 0 && maps)
                    if (const TNotenMap* m = maps->Get(t.MapNr)) {
                        p->NoteMap = TNotenMap::CreateCopy(*m);
                        p->MapIndex = t.MapNr;
                        p->MapTyp = m->Type;
                        p->nMapLine = m->nLines;
                    }
                layout.PrintTracks().Add(std::move(p));
                layout.LineInfos.AddStaff(t.Number);
                shown.push_back(&t);
            }
        }
    }
    // The length follows the shown tracks alone; a longer track that is not on the layout doesn't
    // extend it.
    for (const TTrackHeader* t : shown)
        end = std::max(end, trackEndBar(*t));

    if (layout.PrintTracks().Empty() && !leaveTracks) {
        // Track 7 is the place of a new song's instrument track, but only
        // while it holds nothing; otherwise the first unused track serves.
        TTrackHeader* target = Track(7).Parts.Empty() ? &Track(7) : nullptr;
        for (int n = 1; !target && n <= SongTrackCount; ++n)
            if (Track(n).IsUnused() && Track(n).Parts.Empty())
                target = &Track(n);
        if (target) {
            target->Setup("Instrument", 2, 1, 0, 100, 0, nullptr, true);
            // Gives the track one bar to show. The part runs from tick 0 to the tick before bar 2:
            // if bar 2 starts at 1920, it ends at 1919, with a length of one bar and start bar 0.
            if (target->Parts.Empty()) {
                std::uint16_t style = 0;
                std::int32_t tick = 0;
                TaktArtList->GetBarStart(2, style, tick);
                int index = 0;
                target->AddPart("A", 0, tick - 1, BeatStyle, 1, 0, index);
            }
            addPrintTrack(layout, *target, staffKindOf(*target), defaults.yFirst, defaults.yNext, true);
            end = trackEndBar(*target);
        }
    }
    if (!IsOtherProduct)
        layout.SetNoteScale();
    // A short or empty song still gets ten bars: an end of 4 becomes 10, while 32 stays 32.
    end = std::max(end, 10);
    layout.Fields.Add(std::make_unique<TPrintFieldObject>(0, end));

    if (forSequencer) {
        SequencerLayout = std::move(owned);
        return SequencerLayout.get();
    }
    // ArrangeList was empty on this path, since a filled one returns from the refresh above, so
    // the new register becomes index 0, the one GetScoreData(0) and the refresh expect.
    return ArrangeList.Add(std::make_unique<TRegisterObject>("Arrange", ScoreRegister, std::move(owned)))
        ->ScoreData.get();
}

// Copies the view settings of the sequencer's print tracks into the track headers, where a later
// BuildScoreLayout picks them up. Nothing happens without a sequencer layout. With secondSet the
// distances come from the line view's LE fields, otherwise from the page view's.
void TTapeSong::ApplyTrackViewSettings(bool secondSet)
{
    if (!SequencerLayout)
        return;
    // Cleared for all tracks first, so that afterwards exactly the tracks with a print track in
    // the sequencer's layout are marked for the main score.
    for (const auto& t : Tracks)
        t->ShowInMainScore = false;
    for (const auto& p : SequencerLayout->PrintTracks()) {
        if (p->TrackNr < 1 || p->TrackNr > SongTrackCount)
            continue;
        TTrackHeader& t = Track(p->TrackNr);
        t.ShowInMainScore = true;
        t.KeyTyp = p->KeyType;
        t.SplitKey = static_cast<std::uint8_t>(p->SplitKey);
        t.Transpose = p->Transpose;
        t.ChordsOn = p->Chords;
        t.LyricsOn = p->Lyrics;
        if (secondSet) {
            t.yFirst = p->LEyFirst;
            t.yNext = p->LEyNext;
            t.ySec = p->LEySec;
            t.yText = p->LEyText;
            t.yChord = p->LeyChord;
        } else {
            t.yFirst = p->yFirst;
            t.yNext = p->yNext;
            t.ySec = p->ySec;
            t.yText = p->yText;
            t.yChord = p->yChord;
        }
        // -1 records that the track has no map. A number is kept only when the print track holds a
        // map and also knows its index; BuildScoreLayout ignores values that are not above 0.
        t.MapNr = p->NoteMap && p->MapIndex != -1 ? p->MapIndex : -1;
        t.ShowNoteType = p->ShowNoteSymb;
        t.FromLastLine = p->FromLast;
        t.ToNextLine = p->ToNext;
        t.SmallNoten = p->SmallNote;
        t.ShowSingleNoten = p->SingleNote;
    }
}

// Drops the Switches[2] mark of tracks that have no print track in register 0, building that
// register if the song has none. Those are the tracks a refresh in BuildScoreLayout would add, so
// calling this first cancels the pending additions.
void TTapeSong::UpdateLayoutFlags()
{
    TScoreData* layout = GetScoreData(0);
    if (!layout)
        return;
    for (const auto& t : Tracks)
        if (t->Switches[2] != 0 && !layout->PrintTracks().HasTrack(t->Number))
            t->Switches[2] = 0;
}

// Tells whether a refresh of register 0 would add a track. It looks at ArrangeList directly
// instead of calling GetScoreData, so asking never builds a layout.
bool TTapeSong::AnyTrackOutsideLayout()
{
    TScoreData* layout = ArrangeList.Empty() ? nullptr : ArrangeList[0]->ScoreData.get();
    if (!layout)
        return false;
    for (int n = 2; n <= SongTrackCount; ++n)
        if (Track(n).Switches[2] != 0 && !layout->PrintTracks().HasTrack(n))
            return true;
    return false;
}

// Has to run before the layouts are built, because BuildScoreLayout and addPrintTrack branch on
// IsOtherProduct. The flag is reset first, so a song without the marker text also clears an
// earlier true.
void TTapeSong::CheckOtherProductMarker()
{
    IsOtherProduct = false;
    TMetaStrCounter* e = nullptr;
    int index = 0;
    if (MetaEvents.FindText("Lindfor", e, index) == 1)
        IsOtherProduct = true;
}

// ---------------------------------------------------------------- band layout

void TTapeSong::BuildBandLayout()
{
    const TPrintInfos defaults = defaultPrintInfos();
    // Replaces the previous band layout, so pointers into the old one are invalid from here on.
    BandLayout = std::make_unique<TScoreData>(ScoreRegister, defaults);
    TScoreData& layout = *BandLayout;
    layout.TM = layout.BM = layout.LM = layout.RM = 236;
    layout.PrintSection->Schlussl = false;

    std::uint16_t style = MakeMeterStyle(4, 4);
    std::int32_t tick0 = 0;
    TaktArtList->GetBarStart(1, style, tick0);
    int beats = MeterNumerator(style);
    // The band layout knows bars of three or four beats. Any other numerator is treated as four,
    // so a first bar in 6/8 is laid out with four quarters.
    if (beats != 3 && beats != 4)
        beats = 4;
    const std::int32_t barLength = zor::checkedMul<std::int32_t>(beats, TickerRes.Quarter);

    // For an ordinary song the band bars are derived from its chord list. A BandSong that already
    // exists is reused: its slot names are rewritten, while the marks on its bars stay.
    if (!IsBandSong) {
        layout.ChordTexts = std::make_unique<TStrCounterColl>();
        const bool emptied = !BandSong;
        // The bars the constructor may have made are removed, so the loop below creates each one
        // with the song's meter kind.
        if (!BandSong) {
            BandSong = std::make_unique<TBandSong>(0);
            BandSong->Bars.ClearAndFree();
        }
        std::int32_t last = 1;
        const std::int32_t end = GetLastPartEnd();
        // Without a usable end, either here or when the snap yields TickSentinel, last stays 1 and
        // three bars are made.
        if (end != LastSongTick) {
            std::int32_t snapped = 0;
            TaktArtList->SnapTick(end, true, last, snapped);
            if (snapped == TickSentinel)
                last = 1;
        }
        // Two bars beyond the last one: a song whose end snaps to bar 12 gets 14.
        const int count = last + 2;
        for (int n = 1; n <= count; ++n) {
            if (n > BandSong->Bars.Count())
                BandSong->Bars.Add(std::make_unique<TBandBar>(n, beats == 3 ? 1 : 0));
            TBandBar& bar = *BandSong->Bars[n - 1];
            const std::int32_t start = TaktArtList->BarToTick(n);
            for (int k = 0; k < (beats == 4 ? 4 : 3); ++k) {
                const std::int32_t at = checkedAdd(start, k * static_cast<std::int32_t>(TickerRes.Quarter));
                std::string text;
                // A chord counts only if it lies exactly on the beat, and the first one found
                // there wins. A beat without a chord stores an empty name, which also clears a
                // name left from an earlier build.
                for (const auto& e : ChordList)
                    if (e->Tick == at) {
                        text = e->Text;
                        break;
                    }
                bar.Slot(k + 1).Name = LeftCharacters(text, TChordData::NameMax);
            }
        }
        // Start and end marks are set only on bars created in this call, so the marks of a reused
        // BandSong are not altered. They are or-ed in, which keeps other bits.
        if (emptied && BandSong->Bars.Count() > 0) {
            BandSong->Bars[0]->Marks = static_cast<std::uint8_t>(BandSong->Bars[0]->Marks | 4);
            TBandBar& lastBar = *BandSong->Bars.Last();
            lastBar.EndMarks = static_cast<std::uint8_t>(lastBar.EndMarks | 1);
        }
    } else if (!BandSong) {
        BandSong = std::make_unique<TBandSong>(0);
    }
    BandSong->MeterKind = beats == 3 ? 1 : 0;
    // Places each bar by one fixed bar length taken from bar 1: with 1920 ticks per bar, bar 3
    // starts at 3840. ApplyBandStructure instead asks TaktArtList for each bar's start.
    for (const auto& bar : BandSong->Bars)
        addBandBar(layout, *bar, zor::checkedMul<std::int32_t>(bar->BarNumber - 1, barLength), barLength, beats);

    TPrintSectionData& s = *layout.PrintSection;
    s.NotSize = 1.8;
    s.FirstHH = 20;
    layout.Fields.SetSingleRange(0, BandSong->Bars.Count());
    s.Ti1.clear();
    s.TeL1.clear();
    s.TeL2.clear();
    s.TeR1.clear();
    s.TeR2.clear();
    s.TeL1ZorF = s.TeL2ZorF = false;
    s.C.High = 60;
    s.TNr.High = 30;
    s.FreeLDiv = false;
    s.BarsPLine = 3;
    auto p = TPrintTrackObject::Create(&Track(1), 80, defaults.yNext, defaults.ySec, 120, 110, 0);
    p->TrackTitle.clear();
    p->Lyrics = true;
    layout.PrintTracks().Add(std::move(p));
}

// Redraws the marks and chord texts of an existing band layout from BandSong, with bar starts and
// lengths from the song's meters. Does nothing until BuildBandLayout has made the layout.
void TTapeSong::ApplyBandStructure()
{
    if (!BandLayout || !BandSong)
        return;
    TScoreData& layout = *BandLayout;
    // Symbols and texts are emptied first, because addBandBar only adds and would otherwise double
    // them.
    layout.GlobalGrafics.ClearAndFree();
    layout.ChordTexts = std::make_unique<TStrCounterColl>();
    for (const auto& bar : BandSong->Bars) {
        const std::int32_t t = TaktArtList->BarToTick(bar->BarNumber);
        // Measured to the start of the next bar, so bars of different meters each get their true
        // length and their end marks land on their own last tick.
        const std::int32_t length = TaktArtList->BarToTick(bar->BarNumber + 1) - t;
        std::uint16_t style = 0;
        std::int32_t tick = 0;
        TaktArtList->GetBarStart(bar->BarNumber, style, tick);
        addBandBar(layout, *bar, t, length, MeterNumerator(style));
    }
    layout.Fields.SetSingleRange(0, BandSong->Bars.Count());
}

// Gives the track's staff the drum map, then writes the names of the notes struck on the source
// track as lyrics into this track's parts. Without register 0 or the map, nothing is changed.
void TTapeSong::ApplyDrumMapToTrack(int track)
{
    TScoreData* layout = GetScoreData(0);
    const TNotenMapList* maps = ProgramNoteMaps();
    const TNotenMap* map = maps ? maps->FindOtherProductMap() : nullptr;
    if (!layout || !map)
        return;
    // A track without a print track skips just this step; the lyrics below are still written to
    // its parts.
    if (TPrintTrackObject* p = layout->PrintTracks().Find(track)) {
        p->NoteMap = TNotenMap::CreateCopy(*map);
        p->MapIndex = maps->IndexOf(map);
        p->MapTyp = map->Type;
        p->nMapLine = map->nLines;
        p->Lyrics = p->Chords = true;
    }
    TPrintSectionData& s = *layout->PrintSection;
    s.SLFontNameArray[0] = "Arial Black";
    s.SLHighArray[1] = s.L.High;
    s.SLStyleArray[0] = 0;

    const int source = FirstTrackOnChannel(1);
    if (source < 1)
        return;
    const std::int32_t end = GetLastPartEnd();
    const std::int32_t from = TaktArtList->BarToTick(1);
    TTrackHeader& target = Track(track);
    for (const auto& part : Track(source).Parts) {
        // Part starts are song ticks, but event ticks count from the start of their part, so the
        // part's start is added before comparing with the song range.
        if (part->StartTick >= end)
            continue;
        for (const auto& e : part->NoteList) {
            const std::int32_t tick = checkedAdd(part->StartTick, e->Tick);
            if (tick < from || tick > end)
                continue;
            std::vector<int> keys;
            // Collects the keys of up to six note-on messages (144) of one event; further ones are
            // left out of the text.
            for (const TMidiMsg& m : e->Messages)
                if (GetMsgKind(m) == 144 && keys.size() < 6)
                    keys.push_back(m.Data1);
            if (keys.empty())
                continue;
            // Sorted so that the names read from the lowest key to the highest, whatever the order
            // of the messages.
            std::sort(keys.begin(), keys.end());
            std::string text;
            for (int k : keys) {
                // A key the map doesn't know adds just the separating blank, so the other names
                // still appear.
                const TMapValue* v = map->FindKey(k);
                text += (v ? v->Name : std::string()) + " ";
            }
            // The part of the target track that covers the note's bar; the
            // lyric stands at the note's tick within that part.
            TPart* covering = target.FindPartByBar(TaktArtList->BarOfTick(tick));
            // A note in a bar that no part of the target track covers gets no text. Otherwise the
            // tick is made relative: a note at 2400 in a part starting at 1920 is stored at 480.
            if (covering)
                covering->LyricsList.AddText(checkedSub(tick, covering->StartTick), 0, 0, text);
        }
    }
}
