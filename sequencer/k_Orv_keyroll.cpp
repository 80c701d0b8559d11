// The key roll: the keyboard beside the piano roll.

// The song model before any Qt header: its lists use names Qt defines as
// macros.
#include "song/u_TapeO.h"
#include "model/u_Device.h"
#include "model/u_InstrLib.h"
#include "model/u_TrackHeader.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"

#include "sequencer/k_Orv.h"

#include <cmath>

#include "platform/plat_Canvas.h"

TKeyRoll::TKeyRoll(QWidget* owner, int rowHeight)
    : TFirstWindow(owner, rowHeight)
{
    setObjectName(QStringLiteral("KeyRoll"));
    // Row r shows key 127 - r, so a top row of 60 puts key 67 at y = 0 until the view scrolls.
    m_topRow = 60;
}

bool TKeyRoll::IsBlackKey(int key)
{
    // The second modulo keeps negative keys in 0..11 (-1 gives 11). Keys past 127 are also
    // welcome: KeyAtPoint can ask about 128.
    const int pc = ((key % 12) + 12) % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

std::string TKeyRoll::KeyLabel(int key)
{
    // Key 69 is the one label that is not a C.
    if (key == 69)
        return "A";
    if (key < 0 || key > 127 || key % 12 != 0)
        return {};
    // Key 60 gives 60 / 12 - 2 = 3, so "C3"; key 24 is "C0". Below that the sign goes in front of
    // the letter: key 0 is octave -2 and reads "-C2".
    const int octave = key / 12 - 2;
    return octave < 0 ? "-C" + std::to_string(-octave) : "C" + std::to_string(octave);
}

int TKeyRoll::KeyAtPoint(int x, int y) const
{
    if (m_rowHeight <= 0)
        return -1;
    // The left half has one even row per key, black or white. On the right half the black keys are
    // absent, and the white keys widen to share each black row between them.
    const int half = width() / 2;
    if (x < half) {
        const int key = 127 - y / m_rowHeight - m_topRow;
        return key >= 0 && key <= 127 ? key : -1;
    }
    // c falls as y grows, and its fraction tells how far up the row the point lies. With row
    // height 10 and top row 60, y = 12 gives c = 65.8 and y = 17 gives c = 65.3, both in the row
    // of black key 66.
    const double c = 127.0 - (static_cast<double>(y) / m_rowHeight + m_topRow);
    if (c < 0.0 || c > 127.0)
        return -1;
    const int d = static_cast<int>(std::trunc(c + 1.0));
    const double f = c - std::trunc(c);
    // A white row is its own key. In a black row the upper half goes to the white key above and
    // the lower half to the one below: c = 65.8 gives 67, c = 65.3 gives 65. At c = 127 exactly, d
    // is 128, which counts as black, and the fraction of 0 brings the key back to 127.
    int key = d;
    if (IsBlackKey(d))
        key = f > 0.5 ? d + 1 : static_cast<int>(std::trunc(c));
    return key >= 0 && key <= 127 ? key : -1;
}

TTrackSound ResolveTrackSound(const TInstrLib* lib, const TTapeSong& song, std::int32_t track)
{
    // Each failure below returns this untouched default, so callers need no separate error path.
    TTrackSound sound;
    if (!lib || track < 1 || track > 64)
        return sound;
    const TTrackHeader& header = song.Track(track);
    if (!header.Instrument)
        return sound;
    TResolvedInstr found;
    const int r = lib->ResolveInstrDef(*header.Instrument, found);
    // A result in the range below DeviceMissing still counts as resolved, but the device pointer
    // is checked as well because the port is read through it.
    if (r < 0 || r >= resolve::DeviceMissing || !found.Device)
        return sound;
    sound.Port = found.Device->DevPort;
    sound.Family = found.Family;
    sound.Entry = found.Entry;
    return sound;
}

int TKeyRoll::soundPort() const
{
    // Resolved again on each call instead of being kept, so a changed instrument or track takes
    // effect at the next key event.
    return m_song ? ResolveTrackSound(m_lib, *m_song, m_track).Port : -1;
}

void TKeyRoll::sendKey(int port, int key, std::uint8_t velocity)
{
    // A port of 0 or more also implies a song, since soundPort gives -1 without one; the
    // dereference below relies on that.
    if (port < 0 || key < 0 || key > 127)
        return;
    try {
        // 144 is the MIDI note-on status. Releases come through here too, with velocity 0, which
        // MIDI treats as note-off.
        m_song->Track(m_track).SendEvent(*m_lib, port, velocity, static_cast<std::uint8_t>(key), 144);
    } catch (const zor::ZorError&) {
        // a channel beyond the status range sounds nothing
    }
}

void TKeyRoll::MouseDown(Qt::MouseButton b, Qt::KeyboardModifiers m, int x, int y)
{
    TFirstWindow::MouseDown(b, m, x, y);
    // Set after the base handler so that this mode is the one that stands, even when no key is
    // sounded below.
    m_dragMode = dragmode::Idle;
    const int port = soundPort();
    if (!isVisible() || port < 0)
        return;
    const int key = KeyAtPoint(x, y);
    if (key < 0)
        return;
    // m_key and m_playing together hold the state of the gesture: MouseMove and MouseUp need them
    // to release exactly the key started here.
    m_key = key;
    sendKey(port, key, 100);
    m_playing = true;
    ShowKey(true, key);
}

void TKeyRoll::MouseMove(Qt::KeyboardModifiers /*m*/, int x, int y)
{
    if (!m_playing)
        return;
    const int port = soundPort();
    if (port < 0)
        return;
    const int key = KeyAtPoint(x, y);
    // Moving within one key must not strike it again.
    if (key == m_key)
        return;
    // The old key is released before the new one starts, so a slide sounds one key at a time.
    if (m_key >= 0) {
        sendKey(port, m_key, 0);
        ShowKey(false, m_key);
    }
    // Off the keys this becomes -1 while m_playing stays true, so sliding back onto a key sounds
    // it again without a new press.
    m_key = key;
    if (key >= 0) {
        sendKey(port, key, 100);
        ShowKey(true, key);
    }
}

void TKeyRoll::MouseUp(Qt::MouseButton /*b*/, Qt::KeyboardModifiers /*m*/, int /*x*/, int /*y*/)
{
    // Cleared before the early return, because a press that sounded nothing still has to end.
    m_buttonHeld = false;
    if (!m_playing)
        return;
    // A key of -1 or a missing port is ignored by sendKey, so this also works when the pointer was
    // let go off the keys.
    sendKey(soundPort(), m_key, 0);
    if (m_key >= 0)
        ShowKey(false, m_key);
    m_key = -1;
    m_playing = false;
}

void TKeyRoll::drawKeyLabel(int key)
{
    const std::string label = KeyLabel(key);
    if (label.empty())
        return;
    plat::Canvas& c = GetCanvas();
    const int half = width() / 2;
    const int top = (127 - key - m_topRow) * m_rowHeight;
    // A clear brush leaves the key's own colour behind the text.
    c.Brush.Style = plat::TBrushStyle::bsClear;
    c.Font.Name = "Arial";
    c.Font.SetSize(8);
    c.Font.Color = plat::clBlack;
    c.TextOut(key == 69 ? half + 2 : half, top - 5, label);
}

void TKeyRoll::ShowKey(bool pressed, int key)
{
    if (key < 0 || key > 127 || m_rowHeight <= 0)
        return;
    plat::Canvas& c = GetCanvas();
    const int w = width();
    const int half = w / 2;
    const int h = m_rowHeight;
    const int y = (127 - key - m_topRow) * h;
    const bool black = IsBlackKey(key);
    // Releasing repaints the key in its natural colour, so one routine serves both states.
    const plat::TColor color = pressed ? plat::clRed : (black ? plat::clBlack : plat::clWhite);
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = color;
    const int pc = key % 12;
    const plat::TRect row{0, y, w, y + h - 1};
    const plat::TRect upper{half - 1, y - 4, w, y};
    const plat::TRect lower{half - 1, y + h - 1, w, y + h + 3};
    if (black) {
        c.FillRect(plat::TRect{0, y + 1, half - 3, y + h - 2});
        c.Pen.Color = color;
        c.MoveTo(half - 6, y);
        c.LineTo(half - 3, y);
    } else {
        c.FillRect(row);
        // C, D, F, G and A have a black key above them and reach 4 pixels into its row on the
        // right half; E and B do not.
        if (pc == 0 || pc == 5 || pc == 2 || pc == 7 || pc == 9)
            c.FillRect(upper);
        // Likewise D, E, G, A and B have a black key below them, while C and F do not.
        if (pc == 2 || pc == 7 || pc == 9 || pc == 4 || pc == 11)
            c.FillRect(lower);
        if (!pressed && pc != 4 && pc != 11)
            DrawBevelBox(c, 0, y, half - 1, h / 4, plat::clSilver, 2);
    }
    // The red fill covers the label, so it is drawn again on release.
    if (!pressed)
        drawKeyLabel(key);
}

void TKeyRoll::Paint()
{
    plat::Canvas& c = GetCanvas();
    const int w = width();
    const int half = w / 2;
    const int h = m_rowHeight;
    c.Pen.Mode = plat::pmCopy;
    c.Pen.Width = 1;
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.Brush.Color = plat::clWhite;
    c.FillRect(plat::TRect{0, 0, w, height()});
    // The row height divides below; without rows the white background is all there is.
    if (h <= 0)
        return;
    for (int i = 0; i <= height() / h; ++i) {
        const int r = i + m_topRow;
        const int pc = ((r % 12) + 12) % 12;
        // These are rows, not keys: key = 127 - r, so remainders 1, 4, 6, 9 and 11 are F#, D#, C#,
        // A# and G#.
        if (pc == 1 || pc == 4 || pc == 6 || pc == 9 || pc == 11) {
            DrawBevelBox(c, 0, i * h - 1, half - 3, h, plat::clBlack, 4);
            c.Pen.Color = plat::clBlack;
            // The line through the middle of the black row separates the two white keys on the
            // right half, matching the split in KeyAtPoint.
            c.MoveTo(half - 3, i * h + h / 2 - 1);
            c.LineTo(w, i * h + h / 2 - 1);
            DrawBevelBox(c, 0, (i + 1) * h - 1, half - 1, h / 3, plat::clSilver, 2);
            c.Pen.Color = plat::clSilver;
            c.MoveTo(half - 2, i * h - 1);
            c.LineTo(half - 2, (i + 1) * h - 1);
            c.Pen.Color = plat::clWhite;
            c.MoveTo(0, i * h);
            c.LineTo(half - 6, i * h);
        }
        // Rows of F and C: the key below is E or B, with no black key between, so the border is a
        // full-width line.
        if (pc == 2 || pc == 7) {
            c.Pen.Color = plat::clBlack;
            c.MoveTo(0, (i + 1) * h - 1);
            c.LineTo(w, (i + 1) * h - 1);
        }
        // Row 58 is key 69, and remainder 7 marks the C keys down to key 0 at row 127.
        if (r == 58 || (pc == 7 && r < 132))
            drawKeyLabel(127 - r);
    }
}
