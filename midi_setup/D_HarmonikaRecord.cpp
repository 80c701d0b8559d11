/*
 * Records a take through the engine link and converts it into the buttons of a layout.
 * RecordLayoutBtnClick fills the play parameters of a private song, has the engine prepare and
 * starts; StopRecordingBtnClick ends the take and closes with mrOk. m_recorded ties the steps
 * together: it blocks a second start and lets the later steps work. TakeRecording has to be called
 * while the dialog still exists, because the destructor releases the engine's recording.
 */
#include "midi_setup/D_HarmonikaRecord.h"

#include "Zor_Lib/D_Msg.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accordion/D_NotenMapWahl.h"
#include "accordion/zor_Harmonica.h"
#include "editing/u_MultiRecord.h"
#include "model/u_EngineLink.h"
#include "model/u_MidiCounterColl.h"
#include "song/u_TapeO.h"

namespace {

constexpr plat::TColor RecordFormColor = 14212832; // $D8DEE0
constexpr const char* RecordHelpTopic = "?4.2.1,a4,a4.2";
constexpr int TextRecordRefusedByEngine = 12908;
constexpr int TextNotThreeChannels = 12929;
constexpr std::size_t MaxRecordedNotes = 65535;

} // namespace

THarmonikaRecordDlg::THarmonikaRecordDlg(QWidget* Owner) : plat::Form(Owner), m_song(std::make_unique<TTapeSong>("Layout"))
{
    Position = plat::FormPosition::MainFormCenter;
    SetColor(RecordFormColor);
    SetCaption(GetLangTextE(9250));
    auto button = [this](int left, int result, int text) { return CreateDialogButton(this, left, 10, result, text); };
    RecordLayoutBtn = button(10, plat::mrNone, 9251);
    StopRecordingBtn = button(112, plat::mrNone, 9252);
    StopRecordingBtn->setEnabled(false);
    AbortBtn = button(214, plat::mrAbort, 7101);
    AbortBtn->Cancel = true;
    HelpBtn = button(316, plat::mrNone, 7106);
    // The compact form: the four buttons only.
    SetClientSize(HelpBtn->geometry().right() + 1 + 16, HelpBtn->geometry().bottom() + 1 + 10);
    RecordLayoutBtn->OnClick = [this](QObject*) { RecordLayoutBtnClick(); };
    StopRecordingBtn->OnClick = [this](QObject*) { StopRecordingBtnClick(); };
    HelpBtn->OnClick = [this](QObject*) { HelpBtnClick(); };
}

// The body runs before the members are destroyed, so the release happens while m_song, whose parts
// the play parameters point to, is still alive.
THarmonikaRecordDlg::~THarmonikaRecordDlg()
{
    if (TEngineLink* link = EngineLink())
        link->ReleaseRecording();
}

// Starts from default parameters, so nothing carries over from a refused attempt. The pointers
// refer to parts of m_song; Library and Metronome must be set before Record is clicked.
void THarmonikaRecordDlg::PreparePlayParameters()
{
    TTapeSong& s = *m_song;
    TPlayParams& p = s.PlayParams;
    p = TPlayParams{};
    p.Library = Library;
    p.StartTick = 0;
    p.EndTick = s.GetLastPartEnd();
    p.Karaoke = &s.KaraokeList;
    p.ChordDisplay = &s.ScoreChordList;
    p.GlobalCtrls = &s.GlobalCtrlColl;
    p.Meters = s.TaktArtList.get();
    p.TrackCount = 64;
    s.Activities.Reset();
    p.Activities = &s.Activities;
    p.Metronome = Metronome;
    p.RecordStart = 0;
    p.RecordEnd = 0;
}

void THarmonikaRecordDlg::RecordLayoutBtnClick()
{
    if (m_recorded)
        return;
    PreparePlayParameters();
    TEngineLink* link = EngineLink();
    // Without an engine the answer is 1 and takes the refusal path, so link is not null below.
    // Only the low 16 bits count: 0x00010000 passes, 0x00000001 is refused.
    const std::uint32_t answer = link ? link->PrepareRecording(*m_song) : 1u;
    if ((answer & 0xFFFF) != 0) {
        // Nothing records: Stop stays disabled, so only Abort closes.
        ShowMessageDlg(this, GetLangTextE(9250), GetLangTextE(TextRecordRefusedByEngine), 0);
        return;
    }
    link->StartFreeRecording();
    link->SetTempo(120.0);
    m_recorded = true;
    RecordLayoutBtn->setEnabled(false);
    StopRecordingBtn->setEnabled(true);
}

void THarmonikaRecordDlg::StopRecordingBtnClick()
{
    if (!m_recorded)
        return;
    if (TEngineLink* link = EngineLink())
        link->StopFreeRecording();
    StopRecordingBtn->setEnabled(false);
    SetModalResult(plat::mrOk);
}

void THarmonikaRecordDlg::HelpBtnClick() { (void)ShowHelpTopic(RecordHelpTopic); }

bool THarmonikaRecordDlg::TakeRecording(THarmonicaLayout& layout)
{
    TEngineLink* link = EngineLink();
    if (!m_recorded || !link)
        return false;
    const std::vector<std::uint8_t> block = link->RecordedNotes();
    // Eight bytes make one step and a partial one at the end is dropped: 20 bytes give 2.
    const std::size_t count = std::min(block.size() / 8, MaxRecordedNotes);
    TMidiCounterColl notes = TMidiCounterColl::CreateFromStepBuffer(block.data(), block.size(), static_cast<int>(count));
    if (notes.Empty() || notes.CountNoteChannels() != 3) {
        ShowMessageDlg(this, GetLangTextE(9250), GetLangTextE(TextNotThreeChannels), 0);
        return false;
    }
    EnsureHarmonicaLibrary();
    // Bass is handled before chords although its channel number is higher: both calls get the same
    // lowest1 and lowest2, so swapping them could change what the chord step receives.
    int lowest1 = HarmBassButtons, lowest2 = HarmBassButtons;
    if (auto treble = ExtractChannel(notes, 0))
        RecordTrebleButtons(layout, *treble);
    if (auto bass = ExtractChannel(notes, 2))
        RecordBassButtons(layout, *bass, lowest1, lowest2);
    if (auto chords = ExtractChannel(notes, 1))
        RecordChordButtons(layout, *chords, lowest1, lowest2);
    return true;
}
