// TStyleMakerDlg: the pattern player's adapters, Play and Stop, the
// player's messages, the track LEDs and the tempo.
#include "accompaniment/D_StyleMaker.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPushButton>
#include <QComboBox>

#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "accompaniment/u_PlayAction.h"
#include "accompaniment/u_PlayThread.h"
#include "midi_setup/D_Tempo.h"
#include "model/u_ChordSymbol.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_InstrLib.h"
#include "model/u_Part.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "platform/plat_Message.h"
#include "song/u_TapeO.h"
#include "styles/u_StyEngine.h"
#include "styles/u_styles.h"

namespace {

// The player's reports go to the dialog as posted messages.
class TStyleMakerPoster final : public TPlayPoster {
public:
    explicit TStyleMakerPoster(QObject* target) : m_target(target) {}
    void Post(unsigned msg, std::intptr_t wParam, std::intptr_t lParam) override
    {
        (void)plat::postMessage(m_target, msg, wParam, lParam);
    }

private:
    QObject* m_target; // outlives the player, which the dialog stops first
};

// The player's records go to the engine as packed short messages.
class TStyleMakerSender final : public TPlaySender {
public:
    void SendShort(int port, std::uint32_t packed) override
    {
        // The link is fetched afresh for each message, so a record sent while there is no engine
        // link is simply dropped.
        if (TEngineLink* link = EngineLink())
            link->SendPacked(port, packed);
    }
};

// Controller number of the MIDI All Notes Off message; stopPlay shifts it into the second byte of
// a control change.
constexpr std::uint32_t StyleAllNotesOff = 123;

// Turns a chord symbol into a record for the player. A symbol that does not parse is replaced by
// "C", so play still starts with a chord.
RChordRec styleMakerChord(const std::string& symbol)
{
    RChordRec rec;
    std::string text = symbol;
    if (!ParseChordSymbol(rec, text, true)) {
        text = "C";
        (void)ParseChordSymbol(rec, text, true);
    }
    return rec;
}

} // namespace

// The player is built on references to the timer, the sender and the poster, so these three must
// be created first and must not be replaced while the player lives.
void TStyleMakerDlg::initPlayer()
{
    m_timer = std::make_unique<TStyRealTimer>();
    m_sender = std::make_unique<TStyleMakerSender>();
    m_poster = std::make_unique<TStyleMakerPoster>(this);
    m_player = std::make_unique<TPatternPlayer>(*m_timer, *m_sender, *m_poster);
}

// ---------------------------------------------------------------- sounds

void TStyleMakerDlg::sendTrackSound(TTrackHeader& track, bool resolvedToo)
{
    const TInstrLib* lib = EditorLibrary();
    if (!lib)
        return;
    TResolvedInstr res;
    // A track without an instrument is treated like one whose device is missing, which sends it to
    // the default device below.
    const int r = track.Instrument ? lib->ResolveInstrDef(*track.Instrument, res) : resolve::DeviceMissing;
    const TOutDevice* dev = nullptr;
    if ((r == resolve::Instrument || r == resolve::DrumFamily) && res.Device) {
        // With resolvedToo false only the tracks the library cannot resolve get their setup; a
        // resolved one is left as it is.
        if (!resolvedToo)
            return;
        track.SendInstrument(*lib, false);
        dev = res.Device;
    } else if ((dev = lib->GetDefaultOutDevice()) != nullptr) {
        // A sound the library cannot name: the track's setup on the default
        // output device.
        track.SendSetup(*lib, track.Program, *dev);
    }
    // The volume goes to the same port as the sound. With no default device either, dev is null
    // and nothing is sent.
    if (dev && resolvedToo)
        if (TEngineLink* link = EngineLink())
            link->SendVolume(dev->DevPort, track.Channel, track.Volume);
}

// The port of track 1's device serves starting, refilling and silencing alike. It is forced into a
// byte, so -1 gives 0 and 300 gives 255; without a library or a device it is 0.
std::uint8_t TStyleMakerDlg::playPort() const
{
    const TInstrLib* lib = EditorLibrary();
    if (!lib)
        return 0;
    const TOutDevice* dev = m_song->Track(1).FindDevice(*lib);
    return dev ? static_cast<std::uint8_t>(std::clamp(dev->DevPort, 0, 255)) : 0;
}

// Instrument i plays on song track i + 1. The edited instrument's track is switched on, and each
// other track among the first five gets a copy of the pattern chosen for it in the grid, or is
// hidden.
void TStyleMakerDlg::prepareOtherTracks()
{
    if (m_instrument < 0)
        return;
    TTrackHeader& current = m_song->Track(m_instrument + 1);
    current.Condition = 0;
    sendTrackSound(current, true);
    // The grid has four choices because the edited instrument has none. With instrument 2 being
    // edited, choices {1, 0, 3, 2} belong to instruments 0, 1, 3 and 4: instrument 1 is hidden and
    // instrument 3 takes its third pattern. Without an editor all the others are hidden.
    const std::array<int, 4> choice = Editor ? Editor->GetGridState() : std::array<int, 4>{0, 0, 0, 0};
    int slot = 0;
    for (int i = 0; i < std::min(m_style->Instruments.Count(), 5); ++i) {
        if (i == m_instrument)
            continue;
        const int n = choice[static_cast<std::size_t>(slot++)];
        TTrackHeader& track = m_song->Track(i + 1);
        if (n <= 0) {
            track.Condition = ntc::Hide;
            continue;
        }
        sendTrackSound(track, true);
        const TStyleInstr& instr = *m_style->Instruments[i];
        TPart* part = track.Parts.Count() > 0 ? track.Parts[0] : nullptr;
        // Choices count from 1, so choice 3 needs at least three patterns and reads index 2.
        if (part && instr.Patterns.Count() >= n) {
            track.Condition = 0;
            part->NoteList.AssignCopy(instr.Patterns[n - 1]->Notes);
        }
    }
}

// ---------------------------------------------------------------- play and stop

void TStyleMakerDlg::PlayBttnClick()
{
    // Running() alone is not enough: m_playerRunning stays set until the old run has been joined,
    // which keeps a second run from starting before that.
    if (m_playerRunning || m_player->Running() || !CurrentPattern())
        return;
    writeBackPattern();
    m_player->ClearDiagnostics();
    m_player->ResetPlayBuffers();
    ActionList_Clear();
    TPlayShared& shared = PlayShared();
    // The lower limit of 1 keeps the division below from dividing by zero. At tempo 120 a quarter
    // lasts 60000 / 120 = 500 ms, which is then split over its ticks.
    const int tempo = std::max(1, m_song->GetTempoAt(m_startTick));
    shared.MsPerTick = 60000.0 / tempo / TickerRes.Quarter;
    m_player->SetPlayTempo(tempo, TickerRes.Quarter);
    prepareOtherTracks();
    shared.LastTick = 0;
    PlayStructure().SetupLoop(0, m_barTicks, shared.MsPerTick, shared.MsPerTick);
    shared.StyleTranspose = true;
    shared.CurrentChord = styleMakerChord(ChordTypeName(ActChordBox->currentIndex()));
    shared.NextChord = styleMakerChord(
        TransposeChordName(ChordTypeName(NextChordBox->currentIndex()), NextChordDelta->currentIndex()));
    shared.Harmonise = ChordHarmoniseBttn->isChecked();
    std::array<std::uint8_t, 5> kinds{};
    for (int i = 0; i < std::min(m_style->Instruments.Count(), 5); ++i)
        kinds[static_cast<std::size_t>(i)] = m_style->Instruments[i]->Kind;
    ActionList_Fill(*m_song, kinds, m_startTick);
    // With no actions to play, the method leaves before the player is started and the buttons
    // change.
    if (!PlayActions().List.Head())
        return;
    StartPatternPlay(*m_player, m_startTick, playPort(), true);
    m_playerRunning = true;
    StopBttn->setEnabled(true);
    PlayBttn->setEnabled(false);
}

void TStyleMakerDlg::StopBttnClick() { stopPlay(false); }

// Without joinNow this only asks the player to stop and returns; the join follows in playerEnded
// when the Stopped message arrives. With joinNow it waits here.
void TStyleMakerDlg::stopPlay(bool joinNow)
{
    if (!m_player)
        return;
    if (m_player->Running()) {
        m_player->RequestStop(false);
        // Every playing track with parts falls silent on its channel.
        const std::uint8_t port = playPort();
        if (TEngineLink* link = EngineLink())
            for (int t = 1; t <= 64; ++t) {
                // The status sits in the low byte and the controller above it, the value staying
                // 0: channel 9 gives 0xB9 | 0x7B00 = 0x7BB9.
                const TTrackHeader& track = m_song->Track(t);
                if ((track.Condition == 0 || track.Condition == ntc::BoostTrack) && track.Parts.Count() > 0)
                    link->SendPacked(port, static_cast<std::uint32_t>(0xB0 + (track.Channel & 15)) |
                                               (StyleAllNotesOff << 8));
            }
    }
    // This stands outside the Running() test so that a player which has finished but was not yet
    // joined is joined too.
    if (joinNow) {
        m_player->RequestStop(false);
        m_player->Join();
        m_playerRunning = false;
    }
    StopBttn->setEnabled(false);
    PlayBttn->setEnabled(true);
    for (TLEDComponent* led : LEDInstr)
        led->ResetLevel();
}

// Join comes before the flag is cleared, since PlayBttnClick takes a cleared flag as leave to
// start again.
void TStyleMakerDlg::playerEnded()
{
    m_player->Join();
    m_playerRunning = false;
    StopBttn->setEnabled(false);
    PlayBttn->setEnabled(true);
}

bool TStyleMakerDlg::windowMessage(plat::Message& m)
{
    // WParam is a bit mask of instruments: 5 lights LEDs 0 and 2. onWindowTimer then lets the
    // levels fall.
    if (m.Msg == playmsg::Activity) {
        if (m.WParam > 0)
            for (int i = 0; i < 5; ++i)
                if (m.WParam & (std::intptr_t{1} << i))
                    LEDInstr[static_cast<std::size_t>(i)]->SetLevel(LedLevel);
        return true;
    }
    if (m.Msg != playmsg::Notify)
        return plat::Form::windowMessage(m);
    switch (m.WParam) {
    case playmsg::Stopped:
        // After the join the player no longer runs, so stopPlay only resets the buttons and the
        // LEDs. The next Play starts at tick 0.
        playerEnded();
        stopPlay(false);
        m_startTick = 0;
        break;
    case playmsg::Refill:
        // A refill request can still be queued when play has ended or a stop is pending, so it is
        // checked against both; buffer numbers run from 0 to 2.
        if (m_playerRunning && !m_player->StopFlag() && m.LParam >= 0 && m.LParam < 3)
            (void)RenderPlayBuffer(*m_player, static_cast<int>(m.LParam), playPort());
        break;
    case playmsg::NoTimer:
    case playmsg::Fault:
        playerEnded();
        m_startTick = 0;
        break;
    case playmsg::Position: {
        const auto tick = static_cast<std::int32_t>(m.LParam);
        if (Editor)
            Editor->SetPlayPosition(tick, true);
        BarPosLabel->setText(QString::fromStdString(m_song->TaktArtList->FormatTick(tick)));
        TimePosLabel->setText(QString::fromStdString(
            MsToTimeText(m_song->GlobalCtrlColl.TimeAtTick(m_song->GetTempoAt(0), tick, TickerRes.Quarter))));
        break;
    }
    case playmsg::Restart:
        // The order matters: playerEnded clears the flag that would make PlayBttnClick return at
        // once, and the start tick must be set before play reads it.
        playerEnded();
        m_startTick = static_cast<std::int32_t>(m.LParam);
        PlayBttnClick();
        break;
    default:
        break;
    }
    return true;
}

void TStyleMakerDlg::onWindowTimer(int id)
{
    if (id != LedTimerId)
        return;
    for (TLEDComponent* led : LEDInstr)
        if (led->Level() > 0)
            (void)led->Decay(LedDecay);
}

// ---------------------------------------------------------------- tempo

void TStyleMakerDlg::SetTempoDisplay(int bpm, bool apply)
{
    m_tempo = bpm;
    TempoPanel->setText(QString::number(bpm));
    // While the panel is dragged only the display and m_tempo follow; the player and the song keep
    // their tempo until the button is released.
    if (!apply)
        return;
    if (m_player->Running())
        m_player->RequestStop(true);
    m_player->SetPlayTempo(bpm, TickerRes.Quarter);
    // PlayBttnClick takes its tempo from the song and not from m_tempo, so the new value has to be
    // stored here for the next start.
    m_song->SetTempoAt(0, bpm);
}

void TStyleMakerDlg::TempoBttnClick()
{
    TTempoDlg dlg(this);
    dlg.Init();
    dlg.Modal = true;
    dlg.SetTempo(m_tempo);
    if (dlg.MetronomCheck)
        dlg.MetronomCheck->hide();
    const QPoint at = TempoBttn->mapToGlobal(QPoint(-40, 40));
    dlg.setGeometry(at.x(), at.y(), 270, dlg.height());
    // The hook gets the finished dialog just before it is shown modally.
    if (OnTempoDialog)
        OnTempoDialog(dlg);
    if (dlg.ShowModal() == plat::mrOk)
        SetTempoDisplay(dlg.GetTempo(), true);
}

TStyleTempoPanel::TStyleTempoPanel(TStyleMakerDlg& dlg, QWidget* parent) : QLabel(parent), m_dlg(dlg)
{
    setObjectName(QStringLiteral("TempoPanel"));
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setText(QStringLiteral("120"));
}

void TStyleTempoPanel::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_startX = e->position().toPoint().x();
    // m_shown starts at the current tempo, so a click without any movement applies that same tempo
    // on release.
    m_startTempo = m_shown = m_dlg.TempoShown();
}

void TStyleTempoPanel::mouseMoveEvent(QMouseEvent* e)
{
    if (!m_dragging)
        return;
    // The tempo is worked out from the start of the drag and not from the last move, so rounding
    // does not add up.
    m_shown = StyleMakerDragTempo(m_startTempo, m_startX, e->position().toPoint().x());
    m_dlg.SetTempoDisplay(m_shown, false);
}

void TStyleTempoPanel::mouseReleaseEvent(QMouseEvent* e)
{
    if (!m_dragging || e->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_dlg.SetTempoDisplay(m_shown, true);
}
