// The song-wide volume increment with the boost of single tracks and the
// "set" button, and the markers of the song's meta list edited from the bar
// ruler.
#include "sequencer/F_Sequenzer.h"

#include <algorithm>
#include <set>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "editing/u_do_CtrlAction.h"
#include "editing/u_do_EventUndo.h"
#include "editing/u_do_GlobalAction.h"
#include "midi_setup/D_EventNotendaten.h"
#include "model/u_Counter.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_Instrument.h"
#include "model/u_Part.h"
#include "model/u_StrCounterColl.h"
#include "model/u_TaktArt.h"
#include "model/u_TrackHeader.h"
#include "song/u_TapeO.h"
#include "song/u_Undo.h"

namespace {

constexpr int TextSeqSetVolume = 13277, TextSeqDeleteMarker = 4051, TextSeqEditMarker = 4052,
              TextSeqMarkerCaption = 7970;
// Passed along with each change of the meta list made below, whether a marker is inserted, edited
// or deleted.
constexpr int SeqMarkerRedraw = 21;
// Given to new markers only; an edited marker keeps the type it was copied with.
constexpr std::uint8_t SeqMarkerType = 6;
constexpr int SeqBoostAttenuation = -50;
// The lower part of the ruler (below this many pixels from the window's
// top) holds the markers.
constexpr int SeqMarkerRulerTop = 25;

std::string seqQuoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace

// ---------------------------------------------------------------- the volume increment

void TSequenzerForm::sendTrackVolume(int track)
{
    // Both callers here make sure that m_song is set; tracks count from 1. CurrentVolume is sent
    // as it stands, so it has to be computed before the call. Without a library, an instrument, a
    // found device or a "Volume" controller nothing is sent, but the track list still redraws the
    // volume.
    TTrackHeader& h = m_song->Track(track);
    const TInstrLib* lib = m_tape.Library();
    if (lib && h.Instrument)
        if (const TOutDevice* dev = lib->FindOutDevice(h.Instrument->DeviceName).Device)
            if (const auto* vol = dynamic_cast<const TController*>(
                    dev->FindController(famkind::Controllers, "Volume").Entry))
                dev->SendController(h.Channel, *vol, h.CurrentVolume);
    m_trackList->RedrawVolume(track);
}

// Each used track starts from its volume at the play position, or from the header volume if there
// is no library. The offset is applied to that and not to the CurrentVolume being replaced.
void TSequenzerForm::ApplyVolumeIncrement(int v)
{
    // The button follows v even with no song loaded, so this stands before the check of m_song.
    SetMasterDeltaBtn->setVisible(v != 0);
    if (!m_song)
        return;
    const TInstrLib* lib = m_tape.Library();
    const std::int32_t position = PlayPosition();
    for (int t = 1; t <= SongTrackCount; ++t) {
        TTrackHeader& h = m_song->Track(t);
        if (!!h.IsUnused())
            continue;
        h.VolumeChange2 = v;
        const int volume = lib ? h.GetVolumeAt(*lib, position) : h.Volume;
        h.CurrentVolume = static_cast<std::uint8_t>(ApplyPercentOffset(volume, v));
        sendTrackVolume(t);
    }
}

// Two passes are needed: the first collects the channels of the boosted tracks, the second sets
// the volumes. A volume controller acts on a whole MIDI channel, so tracks sharing one must get
// the same treatment, or the last one sent would override the others.
void TSequenzerForm::ApplyBoost()
{
    if (!m_song)
        return;
    std::set<int> boosted;
    for (int t = 1; t <= SongTrackCount; ++t)
        if (m_song->Track(t).Condition & ntc::BoostTrack)
            boosted.insert(m_song->Track(t).Channel);
    // With no track boosted, the second pass sets VolumeChange to 0 and uses the plain increment,
    // which is how the attenuation of the other tracks ends.
    const bool boosting = !boosted.empty();
    const int v = VolumeIncScroller->GetValue();
    const TInstrLib* lib = m_tape.Library();
    const std::int32_t position = PlayPosition();
    for (int t = 1; t <= SongTrackCount; ++t) {
        TTrackHeader& h = m_song->Track(t);
        if (h.Condition & ntc::None)
            continue;
        // If tracks 3 and 7 share channel 5 and only 3 is flagged, 7 gets the flag here too. It
        // stays in Condition after the call.
        if (boosting && boosted.contains(h.Channel))
            h.Condition |= ntc::BoostTrack;
        h.VolumeChange2 = v;
        const int volume = lib ? h.GetVolumeAt(*lib, position) : h.Volume;
        if (!boosting || (h.Condition & ntc::BoostTrack)) {
            h.VolumeChange = 0;
            h.CurrentVolume = static_cast<std::uint8_t>(ApplyPercentOffset(volume, v));
        } else {
            h.VolumeChange = SeqBoostAttenuation;
            // The two offsets are added first and applied once. With v = 10 a boosted track gets
            // an offset of 10 and the others get 10 - 50 = -40.
            h.CurrentVolume = static_cast<std::uint8_t>(ApplyPercentOffset(volume, v + SeqBoostAttenuation));
        }
        sendTrackVolume(t);
    }
}

// The three scroller events below all end here and may report the same value more than once. The
// comparison with MasterDelta lets only a real change through, so the tracks are not sent their
// volumes again for nothing.
void TSequenzerForm::volumeScrollerChanged()
{
    const int v = VolumeIncScroller->GetValue();
    if (!m_song || v == m_song->MasterDelta)
        return;
    m_song->MasterDelta = v;
    ApplyVolumeIncrement(v);
}

void TSequenzerForm::VolumeIncScrollerMouseMove() { volumeScrollerChanged(); }

void TSequenzerForm::VolumeIncScrollerMouseUp() { volumeScrollerChanged(); }

void TSequenzerForm::VolumeIncScrollerLEDValueChanged() { volumeScrollerChanged(); }

// Writes the increment into the song itself: volume changes in the parts and the start volume of
// each used track are collected in one undo record, then the scroller returns to 0.
void TSequenzerForm::SetMasterDeltaBtnClick()
{
    if (!m_song)
        return;
    TTapeSong& song = *m_song;
    // Read before GlobalAction_SetMasterVolume is called with 0, because the raises below need the
    // increment as it was.
    const int v = song.MasterDelta;
    const TInstrLib* lib = m_tape.Library();
    auto record = std::make_unique<TUndoBasisObject>(TextSeqSetVolume, 0, 0);
    GlobalAction_SetMasterVolume(song, *record, 0);
    for (int t = 1; t <= SongTrackCount; ++t) {
        TTrackHeader& h = song.Track(t);
        if (!!h.IsUnused())
            continue;
        // The library may give the track its own controller number for the volume; 7 is the MIDI
        // standard's channel volume.
        const int n = lib ? h.GetControllerDefault(*lib, "Volume", 7) : 7;
        // The volume changes in the parts first: the start volume below then
        // sets the first of them to the raised header volume, and no change
        // is raised twice.
        struct TChange {
            int PartIndex;
            std::int32_t Tick;
            int Value;
        };
        std::vector<TChange> changes;
        // Status 176 is a control change with its channel bits at zero, and the comparison is
        // exact: a message with 177 would not be found. Values are copied out first, so that the
        // edits below cannot disturb the walk over the lists.
        for (int p = 0; p < h.Parts.Count(); ++p)
            for (const auto& e : h.Parts.Items(p)->CtrlList)
                for (const TMidiMsg& m : e->Messages)
                    if (m.Status == 176 && m.Data1 == n)
                        changes.push_back({p, e->Tick, m.Data2});
        for (const TChange& c : changes) {
            // A value that the offset leaves as it was adds nothing to the record.
            const int raised = ApplyPercentOffset(c.Value, v);
            if (raised != c.Value)
                DoChangeCtrlValue(*record, song, t, raised, c.Value, n, 176, c.Tick, c.PartIndex,
                                  *h.Parts.Items(c.PartIndex));
        }
        m_tape.AddVolumeChange(*record, t, ApplyPercentOffset(h.Volume, v), n);
    }
    // The record is given away here and must not be used afterwards. An empty one is dropped.
    if (!record->Saved.Empty())
        hand(std::move(record), false);
    // The song now holds the raised volumes, so an increment left standing would count twice.
    VolumeIncScroller->SetValue(0);
    SetMasterDeltaBtn->setVisible(false);
    RefreshSelection();
    RedrawAllVolumes();
}

// ---------------------------------------------------------------- markers

TMetaStrCounter* TSequenzerForm::nearestMarker() const
{
    // The result points to the entry in the song's list, not to a copy: the callers take its index
    // from it and copy it before they change anything.
    TMetaStrCounter* marker = nullptr;
    if (!m_song || !FindNearestMarker(m_song->MetaEvents, PlayPosition(), marker))
        return nullptr;
    return marker;
}

void TSequenzerForm::ShowMarkerMenu(std::int32_t tick, int x, int y)
{
    (void)tick;
    if (!m_song || m_tape.IsPlaying())
        return;
    const TMetaStrCounter* marker = nearestMarker();
    if (marker) {
        const std::string text = seqQuoted(marker->GetText());
        DeleteMetaMarker->setText(QString::fromStdString(GetLangTextE(TextSeqDeleteMarker) + " " + text + " ..."));
        EditMetaMarker->setText(QString::fromStdString(GetLangTextE(TextSeqEditMarker) + " " + text + "..."));
        DeleteMetaMarker->setEnabled(true);
        EditMetaMarker->setEnabled(true);
        // If a marker stands exactly at the play position it is also the nearest one, so this one
        // comparison is enough to withhold a second insertion there.
        InsertMetaMarker->setEnabled(marker->Tick != PlayPosition());
    } else {
        DeleteMetaMarker->setText(QString::fromStdString(GetLangTextE(TextSeqDeleteMarker) + "..."));
        EditMetaMarker->setText(QString::fromStdString(GetLangTextE(TextSeqEditMarker) + "..."));
        DeleteMetaMarker->setEnabled(false);
        EditMetaMarker->setEnabled(false);
        InsertMetaMarker->setEnabled(true);
    }
    // Kept beyond the menu, because editMarker places its dialog by this point.
    m_markerMenuAt = m_ruler->mapToGlobal(QPoint(x, y));
    MetaMarkerMenu->popup(m_markerMenuAt);
}

// Takes the starting values in text and tick and returns the edited ones there. On false the
// callers leave the song alone. m_song must be set.
bool TSequenzerForm::editMarker(std::string& text, std::int32_t& tick)
{
    TEventDlg d(this);
    // Counts each bar as a whole note, whatever its time signature: with 1920 ticks to the whole
    // and 32 bars the limit would be 61440.
    const std::int32_t last = zor::checkedMul(static_cast<std::int32_t>(TickerRes.Whole), m_song->BarCount);
    d.EditText(*m_song->TaktArtList, 0, text, tick, last);
    d.SetCaption(GetLangTextE(TextSeqMarkerCaption));
    const QScreen* screen = QGuiApplication::screenAt(m_markerMenuAt);
    // Keeps the dialog's left edge at least 40 pixels inside the screen: with right = 1919 a click
    // at x = 1900 places it at 1879. If the point is on no screen, the click's own x is used for a
    // dialog at least 40 pixels wide.
    const int right = screen ? screen->geometry().right() : m_markerMenuAt.x() + d.width();
    d.move(std::min(m_markerMenuAt.x(), right - 40), m_markerMenuAt.y() + 20);
    if (d.ShowModal() != plat::mrOk)
        return false;
    d.GetChordText(text, tick);
    return true;
}

void TSequenzerForm::InsertMetaMarkerClick()
{
    if (!m_song)
        return;
    std::string text;
    std::int32_t tick = PlayPosition();
    if (!editMarker(text, tick))
        return;
    TMetaStrCounter marker(tick);
    marker.Type = SeqMarkerType;
    marker.SetText(text);
    // Operation 1 inserts. There is no earlier entry, so the index is -1 and the new marker also
    // fills the place of the old one.
    m_tape.ChangeMetaEvents(1, SeqMarkerRedraw, true, marker, -1, marker);
    m_ruler->Invalidate();
}

void TSequenzerForm::EditMetaMarkerClick()
{
    TMetaStrCounter* found = nearestMarker();
    if (!found)
        return;
    // A copy, since the change needs the old state beside the new one.
    const TMetaStrCounter old = *found;
    std::string text = old.GetText();
    std::int32_t tick = old.Tick;
    if (!editMarker(text, tick))
        return;
    if (tick == old.Tick && text == old.GetText())
        return;
    TMetaStrCounter changed = old;
    changed.Tick = tick;
    changed.SetText(text);
    const int index = m_song->MetaEvents.IndexOf(found);
    // Operation 3 is a change of text on the same tick, 4 one that moves the marker, with or
    // without a new text.
    m_tape.ChangeMetaEvents(tick == old.Tick ? 3 : 4, SeqMarkerRedraw, true, old, index, changed);
    m_ruler->Invalidate();
}

void TSequenzerForm::DeleteMetaMarkerClick()
{
    TMetaStrCounter* found = nearestMarker();
    if (!found)
        return;
    const TMetaStrCounter old = *found;
    const std::string question = GetLangTextE(TextSeqDeleteMarker) + " " + seqQuoted(old.GetText());
    if (TellUser(12152, question, 2) != plat::mrYes)
        return;
    // Looked up only after the user has confirmed.
    const int index = m_song->MetaEvents.IndexOf(found);
    m_tape.ChangeMetaEvents(2, SeqMarkerRedraw, true, old, index, old);
    m_ruler->Invalidate();
}

void TSequenzerForm::RulerDoubleClick(std::int32_t tick, int x, int y)
{
    (void)tick;
    if (!m_song || m_tape.IsPlaying())
        return;
    if (m_ruler->mapTo(this, QPoint(x, y)).y() > SeqMarkerRulerTop) {
        const TMetaStrCounter* marker = nearestMarker();
        // Taken in 64 bits so that the difference cannot overflow. The 0 for a missing marker has
        // no effect, as the test below asks for the marker as well.
        const std::int64_t distance = marker ? std::abs(std::int64_t(marker->Tick) - PlayPosition()) : 0;
        // No menu was opened on this path, so the point for the dialog has to be set here.
        m_markerMenuAt = m_ruler->mapToGlobal(QPoint(x, y));
        if (marker && distance < TickerRes.Whole)
            EditMetaMarkerClick();
    } else {
        m_tape.PlayFromPane();
    }
}
