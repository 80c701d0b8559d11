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
#include "model/u_NotenMap.h"
#include "shell/u_StartVar.h"
#include "accordion/zor_Harmonica.h"
#include "accompaniment/D_Generator.h"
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
#include "model/u_TaktArt.h"
#include "editing/F_Song.h"
#include "editing/u_SongControl.h"
#include "editing/u_do_GlobalAction.h"
#include "song/u_TapeO.h"

namespace {

// The part to harmonise holds no notes.
constexpr int TextPartWithoutNotes = 4025;
// The caption of the event dialog when it edits the opening key.
constexpr int TextOpeningKeyCaption = 1115;

} // namespace

// Builds the song tools of the menu. Each item calls a click handler, which passes the command to
// the control of the song window open at that moment and does nothing without one. The items
// therefore need no rebuilding when another song is shown. The Ask and Run methods further down
// show the dialogs and return 0 when they are cancelled.
void TOrv::buildToolItems(QMenu* toolsMenu)
{
    // With the action as context the connection ends when the action is deleted.
    auto on = [](QAction* a, auto fn) { QObject::connect(a, &QAction::triggered, a, fn); };
    on(addAction(toolsMenu, "Songanalyser", "Songanalyser..."), [this] { SonganalyserClick(); });
    on(addAction(toolsMenu, "Harmoniser", "Harmoniser..."), [this] { HarmoniserClick(); });
    on(addAction(toolsMenu, "Guitarchords", "Guitarchords..."), [this] { GuitarchordsClick(); });
    on(addAction(toolsMenu, "MIDIAnalyserMenu", "MIDI-Analyser..."), [this] { MIDIAnalyserMenuClick(); });
    on(addAction(toolsMenu, "Change_ppQ_Menu", "ppQ ändern..."), [this] { Change_ppQ_MenuClick(); });
    on(addAction(toolsMenu, "StretchMenu", "Stretch Song..."), [this] { StretchMenuClick(); });
    toolsMenu->addSeparator();
    // The number is the mode for HarmonicaToolClick and does not follow the menu order: 1 for this
    // item, 0 and 2 for the next two.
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

// The dialog works on a view made from the song, not on the song directly, and gets onStart as its
// own start callback. The result is 1 only when it is closed with OK.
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

// Edits the key at tick 0. chosen is written only on OK, so the caller's value survives a cancel.
int TOrv::AskOpeningKey(TTapeSong& song, std::uint8_t key, std::uint8_t& chosen)
{
    TEventDlg dlg(this);
    // The end of the last part is raised to at least 0, which covers a song whose end comes back
    // negative.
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

// Lets the user pick a new key for the bar; the dialog's scroll position is the key.
// ConfirmKeyChange uses the same dialog with both keys given and only asks for consent.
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

// semitones and chords are both written on OK and left alone on a cancel.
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

// The dialog changes the song itself through the callback while it is open. The answer is
// therefore whether a change took place, not which button closed the dialog.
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

// Finds the track and part to harmonise, asks for the voices and fills choice with a range of
// bars. It needs an open song window for the play position. choice is written only after OK.
int TOrv::AskHarmonise(TTapeSong& song, THarmoniseChoice& choice)
{
    // Harmonies are built on the chords, so a song without any is turned away before the dialog.
    if (song.ChordList.Empty())
        return 0;
    int track = song.SelectedTracksInfo().First;
    // Keeps the selected track if it has parts, else searches from track 1. With nothing selected
    // and parts only in track 3, track goes 1, 2, 3 and then stays. If no track has parts the loop
    // ends on the last one, which is why the test is repeated below.
    for (int n = 1; n <= SongTrackCount && (track < 1 || song.Track(track).Parts.Empty()); ++n)
        track = n;
    if (track < 1 || song.Track(track).Parts.Empty())
        return 0;
    const TPartList& parts = song.Track(track).Parts;
    const TTaktArtListe& meter = *song.TaktArtList;
    // TickToBar counts bars from 1, while the dialog and choice count from 0: a tick in the first
    // bar gives 0.
    auto barIndex = [&meter](std::int32_t tick) {
        std::int32_t bar = 1, start = 0;
        meter.TickToBar(tick, bar, start);
        return bar - 1;
    };
    int index = 0;
    const TPart* part = song.Track(track).FindPartAt(m_songForm->Control().GetCurrentPosition(), index);
    // With no part at the play position the first part of the track is used; the test above made
    // sure there is one.
    if (!part)
        part = parts[0];
    // On the sequencer side the part is harmonised as it stands: it needs
    // notes.
    if (!m_songForm->Control().HasScoreView() && part->NoteList.Empty()) {
        ShowInformation(GetLangTextE(12166), GetLangTextE(TextPartWithoutNotes));
        return 0;
    }
    THarmoniseDlg dlg(this);
    // The bar of the part's end is passed ahead of the bar of its start.
    dlg.SetRange(track, part->Name, barIndex(part->EndTick), barIndex(part->StartTick));
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    choice.Track = track;
    choice.Voices = dlg.HarmonyVoices();
    choice.Variant = dlg.HarmonyVariant();
    // The whole track runs from the start of its first part to the end of its last, which relies
    // on the parts being in order of time. Gaps between parts lie within the range.
    if (dlg.WholeTrack()) {
        choice.FirstBar = barIndex(parts[0]->StartTick);
        choice.LastBar = barIndex(parts[parts.Count() - 1]->EndTick);
    } else {
        choice.FirstBar = barIndex(part->StartTick);
        choice.LastBar = barIndex(part->EndTick);
    }
    return 1;
}

// Settles the track, part and bars, then asks for the style. On a cancel choice stays as the
// caller filled it.
int TOrv::AskGenerator(TTapeSong& song, bool fromPart, TGeneratorChoice& choice)
{
    // The notation pane's bar menu brings its track and bars; otherwise the
    // part at the play position of the selected track (else the first track
    // with parts), over its bars.
    const bool given = !fromPart && choice.Track >= 1;
    int track = given ? choice.Track : song.SelectedTracksInfo().First;
    // The search for a track with parts is skipped when the caller has named one; a named track
    // without parts ends in 0.
    for (int n = 1; !given && n <= SongTrackCount && (track < 1 || song.Track(track).Parts.Empty()); ++n)
        track = n;
    if (track < 1 || song.Track(track).Parts.Empty())
        return 0;
    int index = 0;
    // A part given by the caller is taken as it is. If it is null no other is put in its place,
    // and the method returns 0.
    TPart* part = given ? choice.Part
                        : song.Track(track).FindPartAt(m_songForm ? m_songForm->Control().GetCurrentPosition() : 0,
                                                       index);
    if (!part && !given)
        part = song.Track(track).Parts[0];
    if (!part)
        return 0;
    // The list is declared before the dialog, which gets a bare pointer to it, so it is destroyed
    // after the dialog.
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
    // Bars given by the caller are kept. Otherwise FromBar is the part's first bar counted from 0,
    // and ToBar is one more than the bar of its end: an end in bar index 7 gives 8. AskHarmonise
    // does not add this one to its LastBar.
    if (!given) {
        choice.FromBar = barIndex(part->StartTick);
        choice.ToBar = barIndex(part->EndTick) + 1;
    }
    choice.Guitar = dlg.GetGuitarPattern(choice.GuitarStyle);
    choice.Staccato = dlg.Staccato();
    // Read after the dialog has run, as the dialog is handed StyleObject too. choice gets a bare
    // pointer; the style stays owned by StyleObject and must not be replaced while choice is in
    // use.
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

// Gathers the figures of the song into a report and shows them. Lyrics and Chords point into the
// song, so the report must not outlive it; here it ends with the dialog.
int TOrv::ShowMidiAnalyser(TTapeSong& song)
{
    TMidiAnalyserSong report;
    report.FileName = song.SongName;
    report.TicksPerQuarter = song.ppQTickerRes;
    std::uint16_t style = 0;
    std::int32_t tick = 0;
    // The meter shown is that of bar 1. If the list has no such bar, numerator and denominator
    // keep the report's own defaults.
    if (song.TaktArtList->GetBarStart(1, style, tick)) {
        report.Numerator = MeterNumerator(style);
        report.Denominator = MeterDenominator(style);
    }
    report.Tempo = song.GetTempoAt(0);
    report.KeyName = KeyName(song.TuneList.GetFirstKey());
    report.Lyrics = &song.KaraokeList;
    report.Chords = &song.ChordList;
    // The song ends with its last part. Bars becomes the number of the bar holding that tick,
    // counted from 1, and the duration is the time at the same tick.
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

// from and to are texts for the dialog to show. The two bars are filled from the dialog's choice
// after OK only.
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

// Mode 2 has its own generator in the control; the other modes share HarmonicaTool, which is told
// the mode.
void TOrv::HarmonicaToolClick(int mode)
{
    if (!m_songForm)
        return;
    if (mode == 2)
        m_songForm->Control().HarmonicaPushPullGenerator();
    else
        m_songForm->Control().HarmonicaTool(mode);
}

// firstBar and lastBar work both ways: they set the range the dialog opens with and take the
// chosen one on OK. After a cancel they and chosen are unchanged. song may be null, and the dialog
// then runs without one.
int TOrv::AskHarmonicaTool(int mode, const THarmonicaToolSong* song, int track, const THarmonicaToolScore& printed,
                           int staff, const std::string& staffName, int preselected, int& chosen,
                           std::int32_t& firstBar, std::int32_t& lastBar)
{
    THarmonicaToolDlg dlg(this);
    dlg.SetMode(mode);
    if (song)
        dlg.SetSong(*song, track);
    dlg.FillLayouts(HarmonicaLibrary.get(), preselected);
    dlg.Prepare(&printed, staff, lastBar, firstBar, staffName);
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    dlg.GetChoice(chosen, firstBar, lastBar);
    return 1;
}

void TOrv::VentilZuggeneratorClick()
{
    if (m_songForm)
        m_songForm->Control().ValveGenerator(false);
}

// The valve tables, loaded at start; again when they are gone.
const TZorList<TVentilMap>* TOrv::ValveTables()
{
    if (!VentilMaps)
        LoadVentilMaps();
    // The tables stay owned by VentilMaps; the caller gets a bare pointer, which can be null if
    // loading brought no tables.
    return VentilMaps.get();
}

int TOrv::AskValveFingering(const TVentilToolScore& score, const std::vector<std::string>& tables, int staff,
                            const std::string& staffName, TVentilChoice& choice, std::int32_t& firstBar,
                            std::int32_t& lastBar)
{
    TVentilToolDlg dlg(this);
    dlg.Prepare(&score, tables, staff, lastBar, firstBar, staffName);
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    // OK alone is not enough: the dialog must also deliver a valid choice, or the result is 0 as
    // after a cancel.
    return dlg.GetChoice(choice, firstBar, lastBar) ? 1 : 0;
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

// Asks for a fade-out between two ticks and appends one list of controller requests per faded
// track to lists, without clearing what is already there.
int TOrv::AskFadeOut(TTapeSong& song, std::int32_t from, std::int32_t to,
                     std::vector<std::unique_ptr<TTrackCtrlRequests>>& lists)
{
    // The fades are built with the library of the song window, so without a window or library the
    // dialog is not shown.
    TInstrLib* lib = m_songForm ? m_songForm->Control().Library() : nullptr;
    if (!lib)
        return 0;
    TCtrlFunkDlg dlg(this);
    dlg.SetupGlobalFadeOut(from);
    PlaceFormAtCursor(dlg);
    if (runDialog(dlg) != plat::mrOk)
        return 0;
    // If no fades could be built, lists stays as it was and the result is still 1: it says that
    // the dialog was accepted, not that there is something to insert.
    if (std::unique_ptr<TFadeOutLists> fades = BuildGlobalFadeOut(song, *lib, from, to))
        for (auto& fade : *fades) {
            auto list = std::make_unique<TTrackCtrlRequests>();
            list->Track = fade->TrackNumber;
            // Each message is copied into an object of its own, because fades and its messages are
            // destroyed at the end of this block while the requests live on in lists.
            for (auto& msg : *fade)
                list->Requests.Add(std::make_unique<TCtrlMsg>(*msg));
            lists.push_back(std::move(list));
        }
    return 1;
}
