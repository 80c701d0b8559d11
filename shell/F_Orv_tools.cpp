// The Tools menu's song tools: each runs its dialog on the shown song and
// hands the change to the song window as one undoable edit (the resolution
// change, which cannot be undone, empties the undo stacks instead).
#include "shell/F_Orv.h"

#include <algorithm>

#include <QAction>
#include <QMenu>

#include "accordion/D_AnalyseSong.h"
#include "accordion/D_Change_ppQ.h"
#include "accordion/D_GitiScan.h"
#include "accordion/D_Harmoniser.h"
#include "accordion/D_HarmonikaTool.h"
#include "accordion/D_VentilTool.h"
#include "sequencer/D_CtrlFunkWahl.h"
#include "sequencer/u_CtrlFunkWahl.h"
#include "editing/u_do_CtrlAction.h"
#include "model/u_InstrLib.h"
#include "Zor_Lib/Zor_FILE.h"
#include "model/u_NotenMap.h"
#include "shell/u_StartVar.h"
#include "accordion/zor_Harmonica.h"
#include "accompaniment/D_Generator.h"
#include "accompaniment/u_Harmoniser.h"
#include "editing/u_MultiRecord.h"
#include "editing/u_do_ScoreAction.h"
#include "layout/u_PrintTrack.h"
#include "accordion/D_Transpose.h"
#include "midi_setup/D_EventNotendaten.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_MIDIAnalyser.h"
#include "model/u_NotationTables.h"
#include "model/u_Tonart.h"
#include "accordion/D_Stretch.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/u_global_gui.h"
#include "editing/u_SongPanes.h"
#include "editing/u_do_PartTrackAction.h"
#include "model/u_TaktArt.h"
#include "editing/F_Song.h"
#include "editing/u_SongControl.h"
#include "editing/u_UndoReplay.h"
#include "editing/u_do_GlobalAction.h"
#include "song/u_TapeO.h"

namespace {

// The part to harmonise holds no notes.
constexpr int TextPartWithoutNotes = 4025;
// The caption of the event dialog when it edits the opening key.
constexpr int TextOpeningKeyCaption = 1115;

} // namespace

void TOrv::buildToolItems(QMenu* toolsMenu)
{
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    on(addAction(toolsMenu, "Songanalyser", "Songanalyser..."), [this] { SonganalyserClick(); });
    on(addAction(toolsMenu, "Harmoniser", "Harmoniser..."), [this] { HarmoniserClick(); });
    on(addAction(toolsMenu, "Guitarchords", "Guitarchords..."), [this] { GuitarchordsClick(); });
    on(addAction(toolsMenu, "MIDIAnalyserMenu", "MIDI-Analyser..."), [this] { MIDIAnalyserMenuClick(); });
    on(addAction(toolsMenu, "Change_ppQ_Menu", "ppQ ändern..."), [this] { Change_ppQ_MenuClick(); });
    on(addAction(toolsMenu, "StretchMenu", "Stretch Song..."), [this] { StretchMenuClick(); });
    toolsMenu->addSeparator();
    on(addAction(toolsMenu, "HarmonikaBassgenarator", "Harmonika-Beschriftung..."), [this] { HarmonicaToolClick(1); });
    on(addAction(toolsMenu, "HarmonikaBegleitGenerator", "Harmonika-Begleitgenerator..."),
       [this] { HarmonicaToolClick(0); });
    on(addAction(toolsMenu, "HarmonikaZugDruckGenerator", "Zug/Druck-Generator..."),
       [this] { HarmonicaToolClick(2); });
    on(addAction(toolsMenu, "VentilZuggenerator", "Ventil/Zug-Generator..."), [this] { VentilZuggeneratorClick(); });
    on(addAction(toolsMenu, "ScanforLindforChords", "Scan for Lindfor Chords..."),
       [this] { ScanforLindforChordsClick(); });
    toolsMenu->addSeparator();
    QAction* fade = addAction(toolsMenu, "GlobalesFadeOut", "Globales FadeOut...");
    on(fade, [this] { GlobalesFadeOutClick(); });
    // Enabled by the sequencer once it has a range.
    fade->setEnabled(false);
}

void TOrv::SonganalyserClick()
{
    if (m_songForm)
        m_songForm->Control().AnalyseSong();
}

int TOrv::RunAnalyser(TTapeSong& song, const std::function<void()>& onStart)
{
    TAnalyseSongDlg dlg(this);
    dlg.SetSong(GlobalAction_AnalyserView(song));
    dlg.OnStart = onStart;
    return runDialog(dlg) == plat::mrOk ? 1 : 0;
}

void TOrv::buildKeyItems(QMenu* editMenu)
{
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    editMenu->addSeparator();
    on(addAction(editMenu, "Tonart", "Tonart..."), [this] { TonartClick(); });
    on(addAction(editMenu, "TonartInsert", "Tonart einfügen..."), [this] { TonartInsertClick(); });
    on(addAction(editMenu, "TonartDelete", "Tonart löschen..."), [this] { TonartDeleteClick(); });
    on(addAction(editMenu, "GlobalesTranspose", "Globales Transponieren..."), [this] { GlobalesTransposeClick(); });
}

void TOrv::TonartClick()
{
    if (m_songForm)
        m_songForm->Control().ChangeKey();
}

int TOrv::AskOpeningKey(TTapeSong& song, std::uint8_t key, std::uint8_t& chosen)
{
    TEventDlg dlg(this);
    dlg.EditKeySignature(*song.TaktArtList, 0, key, -1, std::max(0, song.GetLastPartEnd()));
    dlg.SetCaption(GetLangTextE(TextOpeningKeyCaption));
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    chosen = static_cast<std::uint8_t>(dlg.GetKeySignature());
    return 1;
}

void TOrv::TonartInsertClick()
{
    if (m_songForm)
        m_songForm->Control().InsertKey();
}

void TOrv::TonartDeleteClick()
{
    if (m_songForm)
        m_songForm->Control().DeleteKey();
}

void TOrv::GlobalesTransposeClick()
{
    if (m_songForm)
        m_songForm->Control().GlobalTranspose();
}

int TOrv::AskKeyChange(std::uint8_t key, std::int32_t bar, std::uint8_t& chosen)
{
    TTransponierenDlg dlg(this);
    dlg.SetupKeyChange(key, bar);
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    chosen = static_cast<std::uint8_t>(dlg.GetScrollPosition());
    return 1;
}

int TOrv::ConfirmKeyChange(std::uint8_t from, std::uint8_t to, std::int32_t bar)
{
    TTransponierenDlg dlg(this);
    dlg.ShowKeyChange(from, to, bar);
    return runDialog(dlg) == plat::mrOk ? 1 : 0;
}

int TOrv::AskTranspose(std::uint8_t key, std::int32_t& semitones, bool& chords)
{
    TTransponierenDlg dlg(this);
    dlg.SetupTranspose(key);
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    semitones = dlg.GetSemitones();
    chords = dlg.ChordsCheckBox->Checked;
    return 1;
}

bool TOrv::AskResolution(TTapeSong& song)
{
    TChange_ppQ_Dlg dlg(this);
    dlg.SetSong(song.ppQTickerRes, [&song](std::int32_t value) { song.SetResolution(value); });
    (void)runDialog(dlg);
    return dlg.Changed();
}

void TOrv::HarmoniserClick()
{
    if (m_songForm)
        m_songForm->Control().Harmonise();
}

int TOrv::AskHarmonise(TTapeSong& song, THarmoniseChoice& choice)
{
    if (song.ChordList.Empty())
        return 0;
    int track = song.SelectedTracksInfo().First;
    for (int n = 1; n <= SongTrackCount && (track < 1 || song.Track(track).Parts.Empty()); ++n)
        track = n;
    if (track < 1 || song.Track(track).Parts.Empty())
        return 0;
    const TPartList& parts = song.Track(track).Parts;
    const TTaktArtListe& meter = *song.TaktArtList;
    auto barIndex = [&meter](std::int32_t tick) {
        std::int32_t bar = 1, start = 0;
        meter.TickToBar(tick, bar, start);
        return bar - 1;
    };
    int index = 0;
    const TPart* part = song.Track(track).FindPartAt(m_songForm->Control().GetCurrentPosition(), index);
    if (!part)
        part = parts[0];
    // On the sequencer side the part is harmonised as it stands: it needs
    // notes.
    if (!m_songForm->Control().HasScoreView() && part->NoteList.Empty()) {
        ShowInformation(GetLangTextE(12166), GetLangTextE(TextPartWithoutNotes));
        return 0;
    }
    THarmoniseDlg dlg(this);
    dlg.SetRange(track, part->Name, barIndex(part->EndTick), barIndex(part->StartTick));
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    choice.Track = track;
    choice.Voices = dlg.HarmonyVoices();
    choice.Variant = dlg.HarmonyVariant();
    if (dlg.WholeTrack()) {
        choice.FirstBar = barIndex(parts[0]->StartTick);
        choice.LastBar = barIndex(parts[parts.Count() - 1]->EndTick);
    } else {
        choice.FirstBar = barIndex(part->StartTick);
        choice.LastBar = barIndex(part->EndTick);
    }
    return 1;
}

int TOrv::AskGenerator(TTapeSong& song, bool fromPart, TGeneratorChoice& choice)
{
    // The notation pane's bar menu brings its track and bars; otherwise the
    // part at the play position of the selected track (else the first track
    // with parts), over its bars.
    const bool given = !fromPart && choice.Track >= 1;
    int track = given ? choice.Track : song.SelectedTracksInfo().First;
    for (int n = 1; !given && n <= SongTrackCount && (track < 1 || song.Track(track).Parts.Empty()); ++n)
        track = n;
    if (track < 1 || song.Track(track).Parts.Empty())
        return 0;
    int index = 0;
    TPart* part = given ? choice.Part
                        : song.Track(track).FindPartAt(m_songForm ? m_songForm->Control().GetCurrentPosition() : 0,
                                                       index);
    if (!part && !given)
        part = song.Track(track).Parts[0];
    if (!part)
        return 0;
    const std::unique_ptr<TStyleList> styles = ReadStyleDirectory(UserDataFolder);
    TBegleitGeneratorDlg dlg(this, StyleObject, styles.get(), GuitarStyles.get());
    if (OnGeneratorDialog)
        OnGeneratorDialog(dlg);
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    const TTaktArtListe& meter = *song.TaktArtList;
    auto barIndex = [&meter](std::int32_t tick) {
        std::int32_t bar = 1, start = 0;
        meter.TickToBar(tick, bar, start);
        return bar - 1;
    };
    choice.Track = track;
    choice.Part = part;
    if (!given) {
        choice.FromBar = barIndex(part->StartTick);
        choice.ToBar = barIndex(part->EndTick) + 1;
    }
    choice.Guitar = dlg.GetGuitarPattern(choice.GuitarStyle);
    choice.Staccato = dlg.Staccato();
    choice.Style = StyleObject.get();
    choice.Instrument = dlg.GetGeneratorIndex();
    choice.SectionType = dlg.GetSectionType();
    return 1;
}

void TOrv::GuitarchordsClick()
{
    if (m_songForm)
        m_songForm->Control().SetGuitarChords();
}

int TOrv::AskGuitarChords()
{
    TGitiScanDlg dlg(this);
    return runDialog(dlg) == plat::mrOk ? 1 : 0;
}

void TOrv::MIDIAnalyserMenuClick()
{
    if (m_songForm)
        m_songForm->Control().MidiAnalyser();
}

int TOrv::ShowMidiAnalyser(TTapeSong& song)
{
    TMidiAnalyserSong report;
    report.FileName = song.SongName;
    report.TicksPerQuarter = song.ppQTickerRes;
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    if (song.TaktArtList->GetBarStart(1, style, tick)) {
        report.Numerator = MeterNumerator(style);
        report.Denominator = MeterDenominator(style);
    }
    report.Tempo = song.GetTempoAt(0);
    report.KeyName = KeyName(song.TuneList.GetFirstKey());
    report.Lyrics = &song.KaraokeList;
    report.Chords = &song.ChordList;
    const std::int32_t end = std::max(0, song.GetLastPartEnd());
    std::int32_t barStart = 0;
    song.TaktArtList->TickToBar(end, report.Bars, barStart);
    report.DurationMs = song.GlobalCtrlColl.TimeAtTick(song.GetTempoAt(0), end, song.ppQTickerRes);
    TMIDIAnalyserDlg dlg(this);
    dlg.SetSong(report);
    return runDialog(dlg) == plat::mrOk ? 1 : 0;
}

void TOrv::Change_ppQ_MenuClick()
{
    if (m_songForm)
        m_songForm->Control().ChangeResolution();
}

void TOrv::StretchMenuClick()
{
    if (m_songForm)
        m_songForm->Control().Stretch();
}

int TOrv::AskStretch(const std::string& from, const std::string& to, std::int32_t& fromBar, std::int32_t& toBar)
{
    TStretchDlg dlg(this);
    dlg.SetPositions(from, to);
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    bool range = false;
    dlg.GetChoice(range, fromBar, toBar);
    return 1;
}

namespace {

constexpr int SettingHarmonicaLayout = 1316;
constexpr int HarmonicaLabelRecord = 13327, HarmonicaGeneratorRecord = 13328, HarmonicaPushPullRecord = 9285;
constexpr int HarmonicaChordErrorCaption = 15738, HarmonicaChordErrorText = 15739;

// Every chord symbol of [from, to) parses; false when there is none.
bool chordsParseInRange(const TTapeSong& song, std::int32_t from, std::int32_t to)
{
    bool any = false;
    for (const THarmonyChord& c : ParseChordList(song.ChordList)) {
        if (c.Tick < from || c.Tick >= to)
            continue;
        if (c.Type == NoHarmonyChord)
            return false;
        any = true;
    }
    return any;
}

} // namespace

void TOrv::HarmonicaToolClick(int mode)
{
    TTapeSong* song = ShownSong();
    if (!m_songForm || !song || m_songForm->Control().Playing())
        return;
    TSongControl& control = m_songForm->Control();
    // The notation pane's score, or the score embedded in the sequencer
    // (not for the push/pull generator).
    TScorePane* pane = control.ScorePane();
    const bool fromTape = !pane && mode != 2 && control.TapePane();
    if (fromTape)
        pane = control.TapePane()->EmbeddedScore();
    const int layoutIndex = pane ? pane->GetCurrentLayoutIndex() : -1;
    TScoreData* score = !pane ? nullptr : fromTape ? song->GetScoreData(layoutIndex) : ScoreAction_Layout(*song, layoutIndex);
    auto noSelection = [this] { (void)Ask(GetLangTextE(12166), GetLangTextE(12193), 0); };
    if (!score) {
        noSelection();
        return;
    }
    std::int32_t firstBar = -1, lastBar = -1;
    int kind = 0, staff = -1;
    pane->GetSelectedBarRange(firstBar, lastBar, kind, staff);
    TPrintTrackObject* printTrack = score->PrintSection && score->PrintSection->PrintTracks
                                        ? score->PrintTracks().GetAt(staff)
                                        : nullptr;
    if (firstBar < 0 || !printTrack || printTrack->TrackNr < 1 || printTrack->TrackNr > SongTrackCount) {
        noSelection();
        return;
    }
    lastBar = std::max(lastBar, firstBar);
    const int songTrack = printTrack->TrackNr;
    THarmonicaToolDlg dlg(this);
    dlg.SetMode(mode);
    if (mode != 1) {
        THarmonicaToolSong view;
        // The chord and bass tracks from the score track on; the range from
        // the start of its first bar to the start of the bar after it.
        view.RangeOccupied = [song, songTrack](const THarmonicaLayout& l, std::int32_t first, std::int32_t last) {
            const std::int32_t from = song->TaktArtList->BarToTick(first + 1);
            const std::int32_t to = song->TaktArtList->BarToTick(last + 2) - 1;
            int number = 0;
            const TTrackHeader* chords = song->FindTrackByChannel(songTrack, l.Chordchannel, number);
            const TTrackHeader* bass = song->FindTrackByChannel(songTrack, l.Basschannel, number);
            return (chords && !chords->HasEventAt(from, to)) || (bass && !bass->HasEventAt(from, to));
        };
        view.MeterAt = [song](std::int32_t bar) {
            std::uint16_t style = 0;
            std::int32_t tick = 0;
            return song->TaktArtList->GetBarStart(bar + 1, style, tick) ? style : std::uint16_t{0};
        };
        dlg.SetSong(std::move(view), songTrack);
    }
    const THarmonicaToolScore printed{score->Fields.GetStartBar(), score->Fields.GetEndBar()};
    dlg.FillLayouts(HarmonicaLibrary.get(),
                    printTrack->MapIndex != 0 ? printTrack->MapIndex : MainSettingInt(SettingHarmonicaLayout, 0));
    dlg.Prepare(&printed, staff, lastBar, firstBar, score->GetPrintTrackName(staff));
    if (runDialog(dlg) != plat::mrOk)
        return;
    int chosen = -1;
    dlg.GetChoice(chosen, firstBar, lastBar);
    const THarmonicaLayout* layout = HarmonicaLibrary ? HarmonicaLibrary->GetLayout(chosen) : nullptr;
    const std::int32_t firstTick = song->TaktArtList->BarToTick(firstBar + 1);
    const std::int32_t endTick = song->TaktArtList->BarToTick(lastBar + 2);
    const std::uint32_t flags = redraw::ScoreChanged | redraw::EventList | redraw::GlobalViews;
    if (mode == 2) {
        if (!layout)
            return;
        SetMainSettingInt(SettingHarmonicaLayout, chosen);
        // The staff takes the layout and the track its treble sound, both
        // saved first so that the change is one undoable edit.
        if (printTrack->KeyType != StaffAccordion && printTrack->MapIndex != chosen) {
            auto record = std::make_unique<TUndoBasisObject>(HarmonicaPushPullRecord, 0, ukind::Compound);
            PartTrackAction_RecordTrackHeader(record.get(), *song, songTrack);
            if (auto saved = ScoreAction_SavePrintTrack(*song, layoutIndex, staff))
                record->Saved.Add(std::move(saved));
            TTrackHeader& header = song->Track(songTrack);
            header.Instrument = std::make_unique<TInstrDef>(layout->DeviceName[0], layout->FamilyName[0],
                                                            layout->InstrName[0]);
            printTrack->SetAccordionLayout(*layout, layout);
            printTrack->MapIndex = chosen;
            control.PushToolRecord(std::move(record), flags);
        } else {
            song->Modified = true;
            control.RefreshAfterSongTool(flags);
        }
        if (!chordsParseInRange(*song, firstTick, endTick))
            (void)Ask(GetLangTextE(HarmonicaChordErrorCaption), GetLangTextE(HarmonicaChordErrorText), 0);
        return;
    }
    printTrack->MapIndex = chosen;
    SetMainSettingInt(SettingHarmonicaLayout, chosen);
    if (chosen != -1 && mode == 1) {
        auto record = std::make_unique<TUndoBasisObject>(HarmonicaLabelRecord, 0, ukind::Compound);
        if (auto item = GlobalAction_DeleteLyricsRange(*song, firstTick, endTick - 1))
            record->Saved.Add(std::move(item));
        const std::int32_t scorePart = fromTape ? 0 : layoutIndex;
        AddChordTextsByBar(*record, *song, scorePart, firstTick, endTick - 1, chosen);
        AddBassTextsByBar(*record, *song, scorePart, firstTick, endTick - 1, chosen);
        AddAccordionTextsByBar(*record, *song, scorePart, firstTick, endTick - 1, chosen);
        if (!record->Saved.Empty()) {
            control.PushToolRecord(std::move(record), flags);
            return;
        }
    }
    if (chosen != -1 && mode == 0) {
        auto record = std::make_unique<TUndoBasisObject>(HarmonicaGeneratorRecord, 0, ukind::Compound);
        GenerateChordBass(*record, *song, fromTape ? 0 : layoutIndex, firstTick, endTick - 1, firstBar + 1,
                          lastBar + 2, chosen, songTrack);
        if (!record->Saved.Empty()) {
            control.PushToolRecord(std::move(record), flags | redraw::All);
            return;
        }
    }
    control.RefreshAfterSongTool(flags);
}

namespace {

// The valve tables of "Ventil.ini" in the data folder, loaded on first use;
// a missing file is written from the built-in tables first.
const TZorList<TVentilMap>* valveTables()
{
    if (!VentilMaps) {
        const std::string path = UserDataFolder + "Ventil.ini";
        std::vector<std::string> lines;
        if (!LoadTextLines(path, lines)) {
            WriteDefaultVentilFile(path);
            (void)LoadTextLines(path, lines);
        }
        VentilMaps = std::make_unique<TZorList<TVentilMap>>();
        ReadVentilLines(lines, *VentilMaps);
    }
    return VentilMaps.get();
}

constexpr int ValveRecordText = 13323;

} // namespace

void TOrv::valveGenerator(bool embedded)
{
    TTapeSong* song = ShownSong();
    if (!m_songForm || !song || m_songForm->Control().Playing())
        return;
    TSongControl& control = m_songForm->Control();
    const TToolStaff target = control.SelectedToolStaff(embedded);
    if (!target.PrintTracks) {
        (void)Ask(GetLangTextE(12166), GetLangTextE(12193), 0);
        return;
    }
    const int layoutIndex = target.LayoutIndex;
    TScoreData* score = target.Score;
    const TPrintTrackList* printTracks = target.PrintTracks;
    const int staff = target.Staff;
    std::int32_t firstBar = target.FirstBar, lastBar = target.LastBar;
    TVentilToolScore view;
    for (int i = 0; i < printTracks->Count(); ++i)
        view.Tracks.emplace_back((*printTracks)[i]->TrackNr, score->GetPrintTrackName(i));
    view.StartBar = score->Fields.GetStartBar();
    view.EndBar = score->Fields.GetEndBar();
    const TZorList<TVentilMap>* tables = valveTables();
    std::vector<std::string> names;
    for (const auto& t : *tables)
        names.push_back(t->Name);
    TVentilToolDlg dlg(this);
    dlg.Prepare(&view, names, staff, lastBar, firstBar, score->GetPrintTrackName(staff));
    if (runDialog(dlg) != plat::mrOk)
        return;
    TVentilChoice choice;
    if (!dlg.GetChoice(choice, firstBar, lastBar))
        return;
    auto record = std::make_unique<TUndoBasisObject>(ValveRecordText, 0, ukind::Compound);
    if (choice.TargetLine > 0) {
        PartTrackAction_DeletePartLyrics(*record, *song, choice.Track, lastBar + 1, firstBar + 1, choice.TargetLine);
    } else {
        const std::int32_t from = song->TaktArtList->BarToTick(firstBar + 1);
        const std::int32_t to = song->TaktArtList->BarToTick(lastBar + 2) - 1;
        if (auto item = GlobalAction_DeleteLyricsRange(*song, from, to))
            record->Saved.Add(std::move(item));
    }
    // The staff's print settings switch to show the texts: saved with them.
    const int printIndex = score->FindPrintTrack(choice.Track);
    auto saved = ScoreAction_SavePrintTrack(*song, layoutIndex, printIndex);
    const int before = record->Saved.Count();
    PartTrackAction_WriteValveTexts(*record, *song, choice.Track, lastBar + 1, firstBar + 1, choice.Kind,
                                    choice.TargetLine, layoutIndex, tables);
    if (!record->Saved.Empty() && saved)
        record->Saved.Insert(before, std::move(saved));
    if (record->Saved.Empty())
        return;
    control.PushToolRecord(std::move(record),
                   redraw::ScoreChanged | redraw::EventList | redraw::GlobalViews);
}

void TOrv::ScanforLindforChordsClick()
{
    if (m_songForm)
        m_songForm->Control().PrepareLindforChords();
}

void TOrv::GlobalesFadeOutClick()
{
    if (m_songForm)
        m_songForm->Control().GlobalFadeOut();
}

int TOrv::AskFadeOut(TTapeSong& song, std::int32_t from, std::int32_t to,
                     std::vector<std::unique_ptr<TTrackCtrlRequests>>& lists)
{
    TInstrLib* lib = m_songForm ? m_songForm->Control().Library() : nullptr;
    if (!lib)
        return 0;
    TCtrlFunkDlg dlg(this);
    dlg.SetupGlobalFadeOut(from);
    PlaceFormAtCursor(dlg);
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    if (std::unique_ptr<TFadeOutLists> fades = BuildGlobalFadeOut(song, *lib, from, to))
        for (auto& fade : *fades) {
            auto list = std::make_unique<TTrackCtrlRequests>();
            list->Track = fade->TrackNumber;
            for (auto& msg : *fade)
                list->Requests.Add(std::make_unique<TCtrlMsg>(*msg));
            lists.push_back(std::move(list));
        }
    return 1;
}
