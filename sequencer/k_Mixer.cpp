/*
 * Draws the mixer as a row of track strips and turns mouse gestures on them into changes of the
 * track headers and commands to the host. A press stores the zone and strip under the mouse, and
 * the moves, hold ticks and release that follow work from that pair. Knobs, value fields and the
 * fader change the header and the picture at once, and commit hands the final value to the host at
 * the release. Buttons act only at the release. Strip s shows track m_topRow + s, so callers
 * convert a track to its strip by subtracting m_topRow.
 */
#include "sequencer/k_Mixer.h"

#include <algorithm>

#include <QCursor>

#include "Zor_Lib/zor_Fader.h"
#include "Zor_Lib/zor_scl.h"
#include "Zor_Lib/zor_scl_2.h"
#include "midi_setup/F_Channel.h"
#include "model/u_Device.h"
#include "model/u_EngineLink.h"
#include "model/u_Instrument.h"
#include "model/u_TrackHeader.h"
#include "sequencer/k_Orv.h"
#include "song/u_TapeO.h"

using namespace mixer;

namespace {
constexpr plat::TColor Back = 0xD8DEE0, Band1 = 0xABB4B8, Band2 = 0xC3CCD0, SelBand1 = 0x7A76B5, SelBand2 = 0x958DBB,
                       SelBand3 = 0xB3AFD7;
// Track commands of the buttons.
constexpr int CmdToggleMute = 0, CmdSoloSame = 1, CmdMute = 2, CmdSolo = 4, CmdUnsolo = 5, CmdBoost = 6,
              CmdUnboost = 7, CmdChannel = 8, CmdInstrument = 9, CmdVolume = 10, CmdPan = 11, CmdChorus = 12,
              CmdReverb = 13;
// Mixer state indexes of the track header: pan, reverb, chorus.
constexpr std::size_t StatePan = 0, StateReverb = 1, StateChorus = 2;

std::size_t stateOfZone(int zone)
{
    // This relies on the order of the zone numbers: chorus, then reverb, then the rest. Every zone
    // after ReverbValue gives pan, the volume zones too, so callers must sort those out first.
    return zone <= ChorusValue ? StateChorus : zone <= ReverbValue ? StateReverb : StatePan;
}
bool isKnob(int zone) { return zone == ChorusKnob || zone == ReverbKnob || zone == PanKnob; }
bool isValueField(int zone) { return zone == ChorusValue || zone == ReverbValue || zone == PanValue || zone == VolumeBox; }
} // namespace

TMixerWin::TMixerWin(QWidget* owner, TMixerHost& host) : TFirstWindow(owner, 1), m_host(host)
{
    setObjectName("MixerWin");
    setGeometry(211, 0, 200, 400);
    SetColor(Back);
    // Held in a member so that the dialog can be replaced. It returns a channel counted from 0, or
    // -1 when the dialog is cancelled.
    ChooseChannel = [this](const TTrackHeader& t, QPoint at) {
        TMIDIChannel dlg(this);
        dlg.SetPopup(true);
        dlg.setGeometry(at.x(), at.y() - 20, 152, 63);
        // The choice is narrowed to the instrument's channels only when both a library and an
        // instrument are there.
        if (const TInstrLib* lib = m_host.MixerLibrary(); lib && t.Instrument)
            dlg.EnableChannels(lib->GetChannelMask(*t.Instrument));
        dlg.SetChannel(t.Channel);
        return dlg.ShowModal() == plat::mrOk ? dlg.GetChannel() : -1;
    };
}

TMixerWin::~TMixerWin() = default;

void TMixerWin::SetSong(TTapeSong* song)
{
    m_song = song;
    Invalidate();
}

void TMixerWin::SetStripBounds(int left, int top, int width, int height)
{
    // The strip count comes first because clamping the offset depends on it. The meters are
    // cleared before setGeometry, while the height is still the one they were drawn with.
    m_strips = mixer::VisibleStrips(width);
    m_topRow = ClampOffset(m_topRow, m_strips);
    ClearMeters();
    setGeometry(left, top, width, height);
}

void TMixerWin::SetFirstTrackOffset(int offset)
{
    // The new offset is stored before ClearMeters, so the levels set to zero are those of the
    // tracks that now come into view.
    m_topRow = ClampOffset(offset, m_strips);
    ClearMeters();
    Invalidate();
}

// Both move by three tracks, and the clamping in SetFirstTrackOffset stops them at the ends.
void TMixerWin::ScrollForward() { SetFirstTrackOffset(m_topRow + 3); }
void TMixerWin::ScrollBack() { SetFirstTrackOffset(m_topRow - 3); }

TTrackHeader* TMixerWin::trackOf(int track) const
{
    // Null stands for no song or a number that is no song track. Callers pass numbers worked out
    // from strips and test the result.
    return m_song && IsSongTrack(track) ? &m_song->Track(track) : nullptr;
}

bool TMixerWin::unused(int track) const
{
    const TTrackHeader* t = trackOf(track);
    // A track that does not exist counts as unused, so a false result also means that trackOf
    // gives a header.
    return !t || (t->Condition & ntc::None) != 0;
}

TMixerControllers TMixerWin::ControllerNumbers(const TTrackHeader& track) const
{
    const TInstrLib* lib = m_host.MixerLibrary();
    const TOutDevice* dev = lib ? track.FindDevice(*lib) : nullptr;
    // Without a library or an output device the caller gets the default set of controller numbers.
    return dev ? GetMixerControllerNumbers(lib, dev->DevName) : TMixerControllers{};
}

mixer::THit TMixerWin::hit(int x, int y) const
{
    if (!m_song)
        return {};
    THit h = HitTest(x, y, height(), m_topRow, [this](int t) { return unused(t); });
    // A strip beyond the visible count is treated as a miss.
    if (h.Strip > m_strips)
        return {};
    return h;
}

// ---------------------------------------------------------------- drawing

void TMixerWin::Paint()
{
    plat::Canvas& c = GetCanvas();
    c.Brush.Color = Back;
    c.FillRect({0, 0, width(), height()});
    if (!m_song)
        return;
    for (int s = 1; s <= m_strips; ++s)
        drawStrip(c, s);
}

void TMixerWin::drawStrip(plat::Canvas& c, int strip)
{
    // Heights are measured from the bottom edge, so the controls keep their distance from it when
    // the window grows. At a height of 400 the topmost band runs from 19 to 140.
    const int L = StripLeft(strip), H = height(), track = trackOfStrip(strip);
    const TTrackHeader* t = trackOf(track);
    if (!t)
        return;
    const bool used = !unused(track);
    const bool selected = used && t->Mark;
    auto band = [&](plat::TColor col, int top, int bottom) {
        c.Brush.Color = col;
        c.FillRect({L, top, L + 40, bottom});
    };
    // The whole strip is cleared first. An unselected strip gets no band between H - 204 and H -
    // 140, so this colour stays visible there.
    band(Back, 0, H);
    if (selected) {
        band(SelBand1, H - 381, H - 260);
        band(SelBand2, H - 260, H - 204);
        band(SelBand3, H - 204, H - 140);
        band(SelBand2, H - 140, H);
        // Painting a marked track also records it as the highlighted one. Highlight and
        // RedrawTrack have to allow for this.
        m_highlight = track;
    } else {
        band(Band1, H - 381, H - 260);
        band(Band2, H - 260, H - 204);
        band(Band2, H - 140, H);
    }
    c.Pen.Color = clBtnHighlight;
    c.MoveTo(L, H);
    c.LineTo(L, 0);
    c.LineTo(L + 39, 0);
    if (used) {
        c.Brush.Color = t->FamilyColorNr;
        c.FillRect({L + 1, H - 391, L + 39, H - 381});
        drawKnob(c, strip, ChorusKnob);
        drawKnob(c, strip, ReverbKnob);
        drawKnob(c, strip, PanKnob);
    }
    drawButtons(c, strip);
    drawVolume(c, strip);
    drawMeter(c, strip);
}

void TMixerWin::drawKnob(plat::Canvas& c, int strip, int zone)
{
    TTrackHeader* t = trackOf(trackOfStrip(strip));
    if (!t || unused(trackOfStrip(strip)))
        return;
    const int L = StripLeft(strip), H = height();
    const bool selected = t->Mark;
    // These are the values for chorus; the branches below replace them for reverb and pan. Either
    // zone of a control is accepted, because setKnob passes on whichever one was pressed.
    int top = H - 367, set = 3;
    plat::TColor pointer = 0x00F5F8, back = selected ? SelBand1 : Band1;
    if (zone == ReverbKnob || zone == ReverbValue)
        top = H - 314, set = 2, pointer = 0x2B89EE;
    else if (zone == PanKnob || zone == PanValue)
        top = H - 258, set = 1, pointer = 0x174DD9, back = selected ? SelBand2 : Band2;
    c.Brush.Color = back;
    c.FillRect({L + 1, top, L + 39, top + 40});
    DrawRotaryKnob(c, L + 2, top, set, t->MixerStates[stateOfZone(zone)].Value, false, false, false, pointer);
}

void TMixerWin::drawButtons(plat::Canvas& c, int strip)
{
    const int track = trackOfStrip(strip);
    const TTrackHeader* t = trackOf(track);
    const int L = StripLeft(strip), H = height();
    // When this is true, t is not null. Each access to the header below therefore stands behind
    // it.
    const bool used = !unused(track);
    auto cap = [used](const char* s) { return std::string(used ? s : " "); };
    DrawFlatButton(c, L + 9, H - 202, 24, 18, cap("b"), false, false, used && (t->Condition & ntc::BoostTrack), true);
    DrawFlatButton(c, L + 9, H - 182, 24, 18, cap("m"), false, false, used && (t->Condition & ntc::SoloHide), true);
    DrawFlatButton(c, L + 9, H - 162, 24, 18, cap("s"), false, false, used && m_song->SoloTrack == track, true);
    // The family picture on a skinned button while the track has an output
    // device, else a plain button; pressed for the selected track.
    const TInstrLib* lib = m_host.MixerLibrary();
    if (used && lib && t->FindDevice(*lib))
        DrawSkinButton(c, L + 9, H - 138, 24, 18, m_icons.Of(lib, *t), t->Mark, false);
    else
        DrawFlatButton(c, L + 9, H - 138, 24, 18, " ", false, false, used && t->Mark, true);
    std::string chn = " ";
    // The header counts channels from 0 and the button from 1, so channel 9 is shown as 10. A
    // track of type 1 shows a D instead.
    if (used)
        chn = t->Type == 1 ? std::string("D") : std::to_string(t->Channel + 1);
    DrawFlatButton(c, L + 9, H - 118, 24, 18, chn, false, false, false, true);
    DrawFlatButton(c, L + 4, H - 23, 32, 17, std::to_string(track), false, false,
                   used && !(t->Condition & ntc::Hide), true);
}

void TMixerWin::drawVolume(plat::Canvas& c, int strip)
{
    const TTrackHeader* t = trackOf(trackOfStrip(strip));
    if (!t)
        return;
    const int L = StripLeft(strip), H = height();
    c.Brush.Color = plat::clBlack;
    // The black fill wipes the old digits before the new number is drawn.
    c.FillRect({L + 6, H - 94, L + 34, H - 81});
    DrawSunkenBox(c, L + 6, H - 94, 28, 13);
    DrawLEDNumber(c, L + 10, H - 91, plat::clAqua, plat::clBlack, 3, nb_none, t->CurrentVolume);
    DrawFader(c, L + 6, H - 78, 18, 53, t->CurrentVolume, false, true, Band2);
}

void TMixerWin::drawMeter(plat::Canvas& c, int strip)
{
    TTrackHeader* t = trackOf(trackOfStrip(strip));
    if (!t)
        return;
    DrawMeterVBack(c, StripLeft(strip) + 27, height() - 78);
    // The background has just wiped the bar, so drawing starts from nothing. What DrawMeterV
    // leaves here is stored as the drawn level, from which RaiseTrackMeter goes on.
    int last = 0;
    if (t->Levels[LevelNow] > 0)
        DrawMeterV(c, StripLeft(strip) + 27, height() - 78, !(t->Condition & (ntc::Hide | ntc::SoloHide)),
                   t->Levels[LevelNow], last);
    t->Levels[LevelDrawn] = last;
}

void TMixerWin::redrawStrip(int strip)
{
    // Callers pass track - m_topRow without a check, so a track scrolled out of view ends here.
    if (strip < 1 || strip > m_strips || !m_song)
        return;
    drawStrip(GetCanvas(), strip);
    update();
}

void TMixerWin::RedrawStrips()
{
    if (!m_song)
        return;
    for (int s = 1; s <= m_strips; ++s)
        drawStrip(GetCanvas(), s);
    update();
}

void TMixerWin::RedrawTrack(int track, bool all, bool clear)
{
    // The highlight is dropped before drawing, since drawStrip sets it again if the track is still
    // marked.
    if (clear && track == m_highlight)
        m_highlight = -1;
    if (all)
        RedrawStrips();
    else
        redrawStrip(track - m_topRow);
}

void TMixerWin::Highlight(int track)
{
    const int old = m_highlight;
    // Reset before the old strip is redrawn, because drawStrip records the track again if it is
    // still marked. The colours follow the Mark in the header, which this method does not change,
    // so the marks must be up to date before the call.
    m_highlight = -1;
    if (old > 0)
        redrawStrip(old - m_topRow);
    // A number below 1 only takes the highlight away.
    if (track < 1)
        return;
    m_highlight = track;
    redrawStrip(track - m_topRow);
}

void TMixerWin::RedrawController(int track, int controller)
{
    const TTrackHeader* t = trackOf(track);
    const int strip = track - m_topRow;
    if (!t || strip < 1 || strip > m_strips)
        return;
    const TMixerControllers n = ControllerNumbers(*t);
    // Turns the controller number back into a knob. Pan is tested first, then reverb, then chorus,
    // so the earlier one wins if a device uses one number twice; other controllers redraw nothing.
    const int zone = controller == n.Pan ? PanKnob : controller == n.Reverb ? ReverbKnob
                   : controller == n.Chorus                              ? ChorusKnob
                                                                         : NoZone;
    if (zone == NoZone)
        return;
    drawKnob(GetCanvas(), strip, zone);
    update();
}

void TMixerWin::DrawVolume(int track)
{
    const int strip = track - m_topRow;
    if (!trackOf(track) || strip < 1 || strip > m_strips)
        return;
    drawVolume(GetCanvas(), strip);
    update();
}

// ---------------------------------------------------------------- meters

void TMixerWin::RaiseTrackMeter(int track, int level)
{
    TTrackHeader* t = trackOf(track);
    const int strip = track - m_topRow;
    // A meter only rises here: with a level of 40, a new 30 is ignored and a new 60 is drawn.
    // Falling is left to DecayMeters.
    if (!t || strip < 1 || strip > m_strips || level <= t->Levels[LevelNow])
        return;
    t->Levels[LevelNow] = level;
    int last = t->Levels[LevelDrawn];
    DrawMeterV(GetCanvas(), StripLeft(strip) + 27, height() - 78, !(t->Condition & (ntc::Hide | ntc::SoloHide)), level,
               last);
    t->Levels[LevelDrawn] = level;
    update();
}

void TMixerWin::RaiseMetersOfInput(int level)
{
    RaiseTrackMeter(1, level);
    // Track 1 has been raised already, and -1 stands for no highlight; the test leaves out both.
    if (m_highlight > 1)
        RaiseTrackMeter(m_highlight, level);
}

void TMixerWin::DecayMeters()
{
    if (!m_song)
        return;
    bool drawn = false;
    for (int s = 1; s <= m_strips; ++s) {
        TTrackHeader* t = trackOf(trackOfStrip(s));
        // Tracks at rest are skipped, and when all are at rest the window is not updated at all.
        if (!t || t->Levels[LevelNow] <= 0)
            continue;
        // The level before the fall is kept, because ClearMeterV is given both the new level and
        // the old one.
        t->Levels[LevelDrawn] = t->Levels[LevelNow];
        t->Levels[LevelNow] = DecayedLevel(t->Levels[LevelNow]);
        int last = t->Levels[LevelDrawn];
        ClearMeterV(GetCanvas(), StripLeft(s) + 27, height() - 78, t->Levels[LevelNow], last);
        drawn = true;
    }
    if (drawn)
        update();
}

void TMixerWin::ClearMeters()
{
    if (!m_song)
        return;
    for (int s = 1; s <= m_strips; ++s) {
        TTrackHeader* t = trackOf(trackOfStrip(s));
        if (!t)
            continue;
        t->Levels[LevelNow] = t->Levels[LevelDrawn] = t->Levels[LevelThird] = 0;
        // The levels are reset even while the window has no size; only the drawing is left out
        // then.
        if (width() > 0 && height() > 0)
            DrawMeterVBack(GetCanvas(), StripLeft(s) + 27, height() - 78);
    }
    update();
}

// ---------------------------------------------------------------- gestures

std::uint8_t* TMixerWin::knobValue(TTrackHeader& t, int zone) const
{
    // The volume is a field of its own in the header. stateOfZone would give pan for these two
    // zones.
    if (zone == VolumeBox || zone == Fader)
        return &t.CurrentVolume;
    return &t.MixerStates[stateOfZone(zone)].Value;
}

void TMixerWin::setKnob(int zone, int strip, int value, bool live)
{
    TTrackHeader* t = trackOf(trackOfStrip(strip));
    if (!t)
        return;
    TMixerCtrlState& s = t->MixerStates[stateOfZone(zone)];
    // An unchanged value ends here, with no drawing and no message, so a drag that stays on one
    // value sends nothing more.
    if (s.Value == value)
        return;
    s.Value = static_cast<std::uint8_t>(value);
    // The first edit of a state marked None makes it one that is set at the start.
    if (s.None)
        s.AtStart = true, s.None = false;
    drawKnob(GetCanvas(), strip, zone);
    update();
    // Only a drag asks for live sending. The press and the single steps pass false and leave the
    // sending to commit.
    if (live)
        sendLive(zone, strip);
}

void TMixerWin::step(int zone, int strip, int delta)
{
    TTrackHeader* t = trackOf(trackOfStrip(strip));
    if (!t)
        return;
    // The volume has no mixer state and is changed directly. The host hears of it at the release.
    if (zone == VolumeBox) {
        t->CurrentVolume = static_cast<std::uint8_t>(StepValue(t->CurrentVolume, delta));
        drawVolume(GetCanvas(), strip);
        update();
        return;
    }
    const int old = t->MixerStates[stateOfZone(zone)].Value;
    // A stored 255 is stepped as if it were 0, not as a real value.
    setKnob(zone, strip, StepValue(old == 255 ? 0 : old, delta), false);
}

void TMixerWin::sendLive(int zone, int strip)
{
    TTrackHeader* t = trackOf(trackOfStrip(strip));
    // m_device is set only by a left press that changed a knob on a track with a resolved family.
    // For every other gesture this call does nothing.
    if (!m_device || !t || zone < ChorusKnob || zone > PanValue)
        return;
    const TMixerControllers n = ControllerNumbers(*t);
    const int nr = zone <= ChorusValue ? n.Chorus : zone <= ReverbValue ? n.Reverb : n.Pan;
    if (TEngineLink* link = EngineLink())
        link->SendShort(m_device->DevPort, static_cast<std::uint8_t>(176 + (t->Channel & 15)),
                        static_cast<std::uint8_t>(nr), t->MixerStates[stateOfZone(zone)].Value);
}

void TMixerWin::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    // The base goes first, because it records the press that the drag mode chosen below builds on.
    TFirstWindow::MouseDown(b, m, x, y);
    m_device = nullptr;
    if (!m_song)
        return;
    setFocus();
    const THit h = hit(x, y);
    // A miss is stored as well, so that the moves after it find NoZone and do nothing.
    m_zone = h.Zone, m_strip = h.Strip;
    if (h.Zone == NoZone)
        return;
    TTrackHeader* t = trackOf(h.Track);
    if (b == Qt::RightButton) {
        if (isValueField(h.Zone)) {
            // The right button steps up and the left one down. The first step comes at once and
            // the hold timer adds the others; a right-button release reaches commit through
            // CallMouseRUp.
            step(h.Zone, h.Strip, +1);
            StartHoldTimer(HoldIntervalMs);
            SetDragMode(dragmode::RepeatAlt);
        }
        return;
    }
    if (b != Qt::LeftButton)
        return;
    // A knob jumps to the value at the pressed x. For knobs and the fader the mode stays Idle, so
    // moves arrive in ButtonMove and the release in Click.
    if (isKnob(h.Zone)) {
        const int before = t->MixerStates[stateOfZone(h.Zone)].Value;
        const int v = KnobValue(x, StripLeft(h.Strip));
        if (v != before) {
            setKnob(h.Zone, h.Strip, v, false);
            const TInstrLib* lib = m_host.MixerLibrary();
            const TTrackSound sound = ResolveTrackSound(lib, *m_song, h.Track);
            if (sound.Family && lib)
                m_device = t->FindDevice(*lib);
        }
    } else if (isValueField(h.Zone)) {
        step(h.Zone, h.Strip, -1);
        StartHoldTimer(HoldIntervalMs);
        SetDragMode(dragmode::Repeat);
    } else if (h.Zone == Fader) {
        // FaderValue takes the distance from the bottom edge, while y counts from the top.
        const int v = FaderValue(height() - y);
        if (v != t->CurrentVolume) {
            t->CurrentVolume = static_cast<std::uint8_t>(v);
            drawVolume(GetCanvas(), h.Strip);
            update();
        }
    }
}

void TMixerWin::ButtonMove(int x, int y)
{
    if (m_zone == NoZone || !m_song)
        return;
    TTrackHeader* t = trackOf(trackOfStrip(m_strip));
    if (!t)
        return;
    // The strip is the one pressed, so the knob keeps following x while the mouse is over a
    // neighbouring strip.
    if (isKnob(m_zone)) {
        setKnob(m_zone, m_strip, KnobValue(x, StripLeft(m_strip)), true);
    } else if (m_zone == Fader) {
        const int v = FaderValue(height() - y);
        if (v != t->CurrentVolume) {
            t->CurrentVolume = static_cast<std::uint8_t>(v);
            drawVolume(GetCanvas(), m_strip);
            update();
        }
    } else if (!isValueField(m_zone)) {
        // On a button the stored zone follows the mouse. Where no strip lies under it, m_strip
        // keeps its value, so there is still a valid strip to redraw.
        const THit h = hit(x, y);
        if (h.Zone != m_zone || h.Strip != m_strip) {
            const int old = m_strip;
            m_zone = h.Zone;
            if (h.Strip > 0)
                m_strip = h.Strip;
            redrawStrip(old);
            redrawStrip(m_strip);
        }
    }
}

void TMixerWin::HoldTimerTick()
{
    // Runs for the hold timer and also for mouse moves in the repeat modes. Only controller zones
    // and the volume box may reach step.
    if (m_strip < 1 || m_zone < ChorusKnob || (m_zone > PanValue && m_zone != VolumeBox))
        return;
    if (m_dragMode == dragmode::Repeat)
        step(m_zone, m_strip, -1);
    else if (m_dragMode == dragmode::RepeatAlt)
        step(m_zone, m_strip, +1);
}

void TMixerWin::commit(int zone, int strip)
{
    const int track = trackOfStrip(strip);
    TTrackHeader* t = trackOf(track);
    if (!t)
        return;
    const TMixerControllers n = ControllerNumbers(*t);
    // Any zone that is neither a controller nor a volume control, such as a button released with
    // the right mouse button, falls through both branches and changes nothing.
    if (zone >= ChorusKnob && zone <= PanValue) {
        const int nr = zone <= ChorusValue ? n.Chorus : zone <= ReverbValue ? n.Reverb : n.Pan;
        m_host.CommitControllerValue(track, nr, t->MixerStates[stateOfZone(zone)].Value);
        // Sends the final value once more to the device. This needs m_device, so the callers clear
        // it only after commit.
        sendLive(zone, strip);
        m_host.TrackCommand(zone <= ChorusValue ? CmdChorus : zone <= ReverbValue ? CmdReverb : CmdPan, track, false);
        Highlight(track);
    } else if (zone == VolumeBox || zone == Fader) {
        m_host.CommitControllerValue(track, n.Volume, t->CurrentVolume);
        m_host.TrackCommand(CmdVolume, track, true);
        // The highlight comes after the command, so that the strips are redrawn with whatever
        // marks the command left.
        Highlight(track);
    }
}

void TMixerWin::CallMouseRUp(int /*x*/, int /*y*/)
{
    if (m_strip > 0)
        commit(m_zone, m_strip);
    m_device = nullptr;
}

void TMixerWin::channelDialog(int strip)
{
    const int track = trackOfStrip(strip);
    TTrackHeader* t = trackOf(track);
    if (!t || !ChooseChannel)
        return;
    const int channel = ChooseChannel(*t, QCursor::pos());
    // Covers the -1 of a cancelled dialog as well as numbers that are no MIDI channel.
    if (channel < 0 || channel > 15)
        return;
    // The snapshot has to come before the assignment; taken later, it would already hold the new
    // channel.
    m_host.SnapshotTrackHeader(track);
    t->Channel = static_cast<std::uint8_t>(channel);
    redrawStrip(strip);
    m_host.TrackCommand(CmdChannel, track, true);
}

void TMixerWin::Click(int x, int y)
{
    if (!m_song)
        return;
    int zone = m_zone, strip = m_strip;
    // A knob, value field or fader belongs to the strip where it was pressed, wherever the mouse
    // is released. For the buttons the zone under the mouse at the release counts.
    if (!(isKnob(zone) || isValueField(zone) || zone == Fader)) {
        const THit h = hit(x, y);
        zone = h.Zone, strip = h.Strip;
    }
    // A release on no strip gives track -1, for which trackOf finds no header, and the click ends
    // below without a command.
    const int track = strip > 0 ? trackOfStrip(strip) : -1;
    const TTrackHeader* t = trackOf(track);
    if (!t) {
        m_device = nullptr;
        return;
    }
    const bool used = !unused(track);
    switch (zone) {
    case BoostButton:
        if (used)
            m_host.TrackCommand((t->Condition & ntc::BoostTrack) ? CmdUnboost : CmdBoost, track, true);
        break;
    case MuteButton:
        if (used)
            m_host.TrackCommand(CmdMute, track, true);
        break;
    case SoloButton:
        if (used)
            m_host.TrackCommand(m_song->SoloTrack == track ? CmdUnsolo : CmdSolo, track, true);
        break;
    case InstrumentButton:
        redrawStrip(strip);
        m_host.TrackCommand(CmdInstrument, track, true);
        break;
    case ChannelButton:
        redrawStrip(strip);
        channelDialog(strip);
        break;
    case OnSwitch:
        redrawStrip(strip);
        // On the soloed track the switch sends its own command. On another track the strip of the
        // soloed one is redrawn first, then the mute is toggled and the track highlighted.
        if (m_song->SoloTrack == track) {
            m_host.RelocateAndTrackCommand(CmdSoloSame, track);
        } else {
            if (m_song->SoloTrack > 0)
                redrawStrip(m_song->SoloTrack - m_topRow);
            m_host.RelocateAndTrackCommand(CmdToggleMute, track);
            Highlight(track);
        }
        break;
    // Knobs, value fields and the fader end here; their value has been in the header since the
    // press or drag.
    default: commit(zone, strip); break;
    }
    m_device = nullptr;
    // Drawn once more because the command may have changed the state that the buttons show.
    redrawStrip(strip);
}
