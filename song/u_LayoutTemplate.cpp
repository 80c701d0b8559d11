/*
 * Keeps the page, font, meter and track settings of a song template and writes them into a song.
 * The constructor reads the page settings and has Reset() build the musical defaults and one
 * track. ApplyToSong() works in two passes: first resolution, meter, tempo, key and the track
 * headers with a part each, then the score layout built from those tracks. Template track i
 * belongs to song track FirstTemplateTrack + i and to staff i in both passes. The template stays
 * unchanged, but applying it can add missing distances to the main settings.
 */
#include "song/u_LayoutTemplate.h"

#include <algorithm>
#include <filesystem>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "accordion/zor_Harmonica.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "layout/u_Spacing.h"
#include "model/u_InstrLib.h"
#include "model/u_NotenMap.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"
#include "model/u_TrackHeader.h"

namespace {

// Template tracks up to 14 play on their own channel.
constexpr int TracksWithOwnChannel = 14;
// The last bar a template song may have: its end bar is the bar after it.
constexpr std::int32_t MaxTemplateBars = 1998;

// Clamping comes before the narrowing: 300 becomes 15, where a bare cast to eight bits would give
// 44.
std::uint8_t midiChannel(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 15)); }
std::int32_t midiValue(int v) { return std::clamp(v, 0, 127); }

// The staff distance of a setting when the store holds it; otherwise the
// print track's own value, which the store then takes.
void distanceFromSetting(std::int32_t id, std::int32_t& value)
{
    // Without a settings store the print track keeps its own value.
    if (!MainSettings)
        return;
    if (MainSettings->FindItem(id, cfk::Integer))
        value = MainSettings->GetInteger(id, value);
    else
        MainSettings->SetInteger(id, value);
}

} // namespace

// ---------------------------------------------------------------- tracks

TLayoutTrackObject::TLayoutTrackObject(int number, const std::string& name)
    : Name(name.empty() ? "Instrument " + std::to_string(number) : name), Instrument(TInstrDef::CreateDefault()),
      ShowChords(number == 1), ShowKaraoke(number == 1),
      Channel(number >= 1 && number <= TracksWithOwnChannel ? static_cast<std::uint8_t>(number - 1) : 0)
{
}

void TLayoutTrackObject::SetChannel(int channel) { Channel = midiChannel(channel); }
void TLayoutTrackObject::SetVolume(int volume) { Volume = midiValue(volume); }
void TLayoutTrackObject::SetPan(int pan) { Pan = midiValue(pan); }
void TLayoutTrackObject::SetReverb(int reverb) { Reverb = midiValue(reverb); }

// ---------------------------------------------------------------- template

TLayout::TLayout(const std::string& folder, const std::string& name, const TInstrLib* lib)
{
    // Margins, header distances, orientation and paper kind are read only here. A later Reset()
    // leaves them as they are.
    TopMargin = MainSettingInt(1602, 236);
    BottomMargin = MainSettingInt(1603, 236);
    LeftMargin = MainSettingInt(1600, 256);
    RightMargin = MainSettingInt(1601, 236);
    HeaderDist = MainSettingInt(1605, 590);
    FooterDist = MainSettingInt(1607, 236);
    NextHeaderDist = MainSettingInt(1606, 236);
    Portrait = MainSettingBool(1604, true);
    PaperKind = MainSettingInt(1611, 2);
    // The assignments after this call win over those in Reset(): a newly constructed template is
    // neither italic nor bold, whatever settings 3013 and 3012 hold.
    Reset((std::filesystem::path(folder) / name).string(), lib);
    FontName = MainSettingString(3010, "Times New Roman");
    FontItalic = false;
    FontBold = false;
    Resolution = 96;
    PageWidth = 4960;
    PageHeight = 7016;
    Bars = 32;
}

void TLayout::Reset(const std::string& path, const TInstrLib* lib)
{
    Path = path;
    TemplateName = std::filesystem::path(path).filename().string();
    MeterNumerator = 4;
    MeterDenominator = 4;
    BeatGrouping = 0;
    AllaBreve = 0;
    Key = 0;
    Tempo = 120;
    TrackCount = 1;
    Bars = 32;
    FontName = MainSettingString(3010, "Times New Roman");
    FontItalic = MainSettingBool(3013, false);
    FontBold = MainSettingBool(3012, false);
    Resolution = 96;
    Scale = MainSettingInt(4005, 104);
    // Held to 0 to 255 so that the cast cannot wrap; a setting of 300 gives 255.
    Compactness = static_cast<std::uint8_t>(std::clamp(MainSettingInt(2500, 1), 0, 255));
    Swing = MainSettingBool(4082, false);

    // Without a library, or with one that has no default device, the tracks get
    // DefaultOutDeviceName.
    const TOutDevice* device = lib ? lib->GetDefaultOutDevice() : nullptr;
    const std::string deviceName = device ? device->DevName : DefaultOutDeviceName;
    Tracks.ClearAndFree();
    for (int i = 0; i < TrackCount; ++i) {
        // The constructor's own choices of name, instrument, channel, chords and karaoke are all
        // replaced below.
        auto t = std::make_unique<TLayoutTrackObject>(i + 1);
        t->Name = "Instrument " + std::to_string(i);
        t->StaffKind = 0;
        t->MapIndex = 0;
        t->Value5 = 5;
        t->ShowKaraoke = i == 0 && MainSettingBool(1670, false);
        t->ShowChords = i == 0 && MainSettingBool(1671, false);
        t->GroupWithNext = MainSettingBool(1635, true);
        t->NormalNotes = true;
        t->Instrument = std::make_unique<TInstrDef>(deviceName, "Piano", "acoustic Grand Piano");
        t->Channel = 0;
        t->FamilyType = famkind::Instruments;
        t->Volume = 100;
        t->Pan = 64;
        t->Reverb = 0;
        t->Transpose = 0;
        Tracks.Add(std::move(t));
    }
}

void TLayout::ApplyToSong(TTapeSong& song, const TInstrLib& lib) const
{
    // The resolution first: it refuses a value it cannot take before the
    // song changes, and the tick tables follow it.
    song.SetResolution(Resolution);
    // The meter list is built with the same Resolution the song has just taken, since the bar
    // positions further down are read from it.
    song.TaktArtList = std::make_unique<TTaktArtListe>(MakeMeterStyle(MeterNumerator, MeterDenominator), Resolution);
    (*song.TaktArtList)[0]->Aufteilung = BeatGrouping;
    // The grouping was written straight into the list's first entry, so the list has to be told
    // that it changed.
    song.TaktArtList->Changed();
    // The tempo goes to three places that have to agree: the master tempo, the controller's
    // default value and the entry at tick 0.
    song.MasterTempo = Tempo;
    song.GlobalCtrlColl.DefaultValue = Tempo;
    (void)song.GlobalCtrlColl.SetTempoAt(0, Tempo);
    const auto key = static_cast<std::uint8_t>(std::clamp(Key, 0, 255));
    if (song.TuneList.Empty())
        song.TuneList.SetKeyAtBar(1, 0, key);
    else
        song.TuneList.SetFirstKey(key);

    // Bars of 0 counts as 1 and 5000 as 1998. With 32 bars the end tick is the start of bar 33.
    const std::int32_t bars = std::clamp(Bars, 1, MaxTemplateBars);
    const std::int32_t endTick = song.TaktArtList->BarToTick(bars + 1);
    // The + 1 counts FirstTemplateTrack itself. Template tracks beyond the song's last track are
    // left out.
    const int applied = std::min(Tracks.Count(), SongTrackCount - FirstTemplateTrack + 1);
    for (int i = 0; i < applied; ++i) {
        const TLayoutTrackObject& tt = *Tracks[i];
        TTrackHeader& t = song.Track(FirstTemplateTrack + i);
        t.Setup(tt.Name, 2, midiChannel(tt.Channel), 0, 100, 0, nullptr, true);
        t.KeyTyp = tt.StaffKind;
        int partIndex = 0;
        // The part gets endTick less one, the last tick before the end bar. Its note list later
        // takes the pan and reverb messages.
        TPart* part = t.AddPart("A", 0, zor::checkedSub(endTick, 1), song.BeatStyle, bars, 1, partIndex);

        TResolvedInstr found;
        // Declared outside the choice below because wanted may refer to it until the end of this
        // pass of the loop.
        const std::unique_ptr<TInstrDef> fallback = tt.Instrument ? nullptr : TInstrDef::CreateDefault();
        const TInstrDef& wanted = tt.Instrument ? *tt.Instrument : *fallback;
        const int result = lib.ResolveInstrDef(wanted, found);
        // A track whose instrument cannot be found keeps its name, staff kind and part, but gets
        // no template instrument, volume, pan or reverb here.
        if (result == resolve::DeviceMissing || result == resolve::FamilyMissing ||
            result == resolve::InstrumentMissing)
            continue;
        t.Instrument = wanted.CreateCopy();
        t.MapNr = tt.MapIndex;
        const bool drum = result == resolve::DrumFamily;
        if (drum || tt.StaffKind == StaffDrumMap) {
            const TNotenMapList* maps = ProgramNoteMaps();
            // An index without a map counts as an old drum map.
            const std::uint8_t mapKind = maps ? maps->GetKind(tt.MapIndex) : MapKindOldDrum;
            // A staff with an old drum map and an instrument from outside the drum families is
            // given the GM drum set; an instrument that is already a drum keeps its own.
            if (mapKind == MapKindOldDrum && !drum)
                t.Instrument = std::make_unique<TInstrDef>(DefaultOutDeviceName, "GM Drumset", "Side Stick");
            t.Type = 1;
        } else {
            t.Type = 2;
        }
        // Asked only now because the drum case above may have replaced the instrument. The channel
        // from Setup() is the one wished for.
        t.Channel = static_cast<std::uint8_t>(lib.FirstFreeChannel(*t.Instrument, t.Channel));
        const auto volume = static_cast<std::uint8_t>(midiValue(tt.Volume));
        t.Volume = volume;
        t.CurrentVolume = volume;
        (void)t.SetVolume(lib, 0, false, volume);
        // Pan and reverb controller numbers are looked up for the device of the final instrument.
        const TMixerControllers ctrl = GetMixerControllerNumbers(&lib, t.Instrument->DeviceName);
        // Needs the channel settled above: channel 3 gives status 0xB3.
        const auto status = static_cast<std::uint8_t>(0xB0 | (t.Channel & 0x0F));
        part->NoteList.AddMsg(0, status, static_cast<std::uint8_t>(ctrl.Pan), static_cast<std::uint8_t>(midiValue(tt.Pan)));
        part->NoteList.AddMsg(0, status, static_cast<std::uint8_t>(ctrl.Reverb),
                              static_cast<std::uint8_t>(midiValue(tt.Reverb)));
    }

    TScoreData* layout = song.BuildScoreLayout(false);
    layout = song.BuildScoreLayout(false);
    // Without a layout the song keeps all musical settings from the first pass, and only the print
    // settings are left out.
    if (!layout)
        return;
    TPrintSectionData& section = *layout->PrintSection;
    section.Ti1 = Title;
    section.AllaBreve = AllaBreve != 0;

    TPrintTrackList& staffs = layout->PrintTracks();
    // Staffs and template tracks are paired by position alone, so the shorter of the two lists
    // sets the limit.
    const int staffCount = std::min(staffs.Count(), applied);
    for (int i = 0; i < staffCount; ++i) {
        TPrintTrackObject& p = *staffs[i];
        const TLayoutTrackObject& tt = *Tracks[i];
        // The stored distances are read before the fixed adjustments below. In the other order the
        // settings would overwrite those adjustments, and a missing setting would be filled with
        // an adjusted value.
        distanceFromSetting(1630, p.DistTop);
        distanceFromSetting(1631, p.DistBottom);
        distanceFromSetting(1632, p.DistSplit);
        distanceFromSetting(1633, p.DistChord);
        distanceFromSetting(1634, p.DistText);
        distanceFromSetting(1645, p.yDruckBDelta);
        distanceFromSetting(1646, p.HarmChordBassDelta);
        // The staff is shifted the opposite way: a template transposition of 2 gives -2 here.
        p.Transpose = zor::checkedSub(0, tt.Transpose);
        if (i == 0) {
            p.GlobSymb = MainSettingBool(1673, true);
            p.FromMeta = MainSettingBool(1674, true);
            p.Volten = MainSettingBool(1675, false);
        }
        p.SmallNote = !tt.NormalNotes;
        // One GroupWithNext flag marks two staffs: ToNext on the track's own staff and FromLast on
        // the one after it.
        if (i > 0 && Tracks[i - 1]->GroupWithNext)
            p.FromLast = true;
        if (tt.GroupWithNext) {
            p.ToNext = true;
            // A template with a single track has nothing to group with and keeps the distance from
            // the setting.
            if (Tracks.Count() > 1)
                p.DistBottom = 140;
        }
        // Applies to the staffs after the first: a DistTop of 100 becomes 80.
        if (i > 0)
            p.DistTop = zor::checkedSub(p.DistTop, 20);

        // A keyboard layout left from building the score is dropped for every staff kind; only the
        // accordion case below sets a new one.
        p.Layout.reset();
        if (tt.StaffKind == StaffDrumMap) {
            p.MapIndex = tt.MapIndex;
            const TNotenMapList* maps = ProgramNoteMaps();
            // When no map has this index, the staff takes the index but keeps the KeyType it was
            // built with.
            if (const TNotenMap* map = maps ? maps->Get(tt.MapIndex) : nullptr) {
                p.NoteMap = TNotenMap::CreateCopy(*map);
                p.MapTyp = map->Type;
                p.nMapLine = map->nLines;
                p.KeyType = StaffDrumMap;
            }
        } else if (tt.StaffKind == StaffAccordion) {
            p.MapIndex = tt.MapIndex;
            p.WithHarmFont = true;
            // These replace the values set above, including the 140 of a grouped staff.
            p.DistBottom = 175;
            p.DistText = 132;
            const THarmonicaLayout* entry = HarmonicaLibrary ? HarmonicaLibrary->GetLayout(tt.MapIndex) : nullptr;
            if (entry) {
                p.Layout = entry->CreateCopy();
                // Layout owns its copy, while LayoutRef points at the library's entry, which
                // therefore has to outlive this use.
                p.LayoutRef = entry;
                p.MapTyp = 2;
                TTrackHeader& t = song.Track(FirstTemplateTrack + i);
                // The accordion's first instrument replaces the one from the first pass, also
                // where that pass found none. The channel chosen there is not chosen again.
                t.Instrument = std::make_unique<TInstrDef>(entry->DeviceName[0], entry->FamilyName[0],
                                                           entry->InstrName[0]);
                song.UpdateInstrumentNames(lib, t.Number);
            } else {
                // With no entry for the index the staff falls back to KeyType 0 and map 0, but
                // keeps the accordion distances set above.
                p.KeyType = 0;
                p.MapIndex = 0;
            }
        }
        if (p.KeyType == 0)
            p.LayoutRef = nullptr;
    }
    if (staffs.Count() == 1)
        section.TFirstPage = false;

    layout->TM = TopMargin;
    layout->BM = BottomMargin;
    layout->LM = LeftMargin;
    layout->RM = RightMargin;
    section.FirstHH = HeaderDist;
    section.NextHH = NextHeaderDist;
    section.FoodHigh = FooterDist;
    // A scale of 104 gives a note size of 2.08. Zero or a negative scale leaves the section's own
    // size.
    if (Scale > 0)
        section.NotSize = Scale / 50.0;
    section.NotSpace = knownSpacingPreset(Compactness);
    section.SwingOn = Swing;
    section.MFonts = FontName;
    // Bit 0 is bold and bit 1 italic, so both together give 3.
    section.MFontStyle = static_cast<std::uint8_t>((FontItalic ? 2 : 0) | (FontBold ? 1 : 0));
    section.PartNr = 0;
    section.TNr.High = MainSettingInt(3061, 30);
}
