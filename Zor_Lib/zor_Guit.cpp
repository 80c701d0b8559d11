/*
 * Paints two preview controls: a guitar pattern as tablature on six lines, and a small staff with
 * clef, key signature, meter and a single note. In both, the setters store values and ask for a
 * repaint, and Paint hands the canvas to PaintOn, which works out the picture afresh. The guitar
 * display walks the picks from left to right, at an x that grows with each note value. The staff
 * is built in order: lines, clef, key signature, meter, note, text; the offset m, which depends on
 * the key signature, places what comes after it.
 */
#include "Zor_Lib/zor_Guit.h"

#include <initializer_list>

#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_checked.h"
#include "Zor_Lib/zor_scl_2.h"

namespace {

// --- Guitar display -----------------------------------------------------------------

// Pixels x advances per value code: 3 per 48th of a whole note.
constexpr int kAdvance[11] = {144, 108, 72, 48, 54, 36, 24, 27, 18, 12, 9};

enum MarkKind { mkThumb, mkFinger, mkDown, mkUp };
// One drawing rule: a pick whose Flags contain mask gets a mark of this kind on this string, 1
// being the top line. A pick with several bits gets several marks.
struct Mark {
    std::uint16_t mask;
    MarkKind kind;
    int string;
};
constexpr Mark kMarks[] = {
    {pkThumb, mkThumb, 5},          {pkIndex, mkFinger, 3},         {pkMiddle, mkFinger, 2},
    {pkRing, mkFinger, 1},          {pkH, mkThumb, 4},              {pkL, mkThumb, 6},
    {pkDown, mkDown, 5},            {pkUp, mkUp, 5},                {pkDownAfterDown, mkDown, 4},
    {pkDownAfterUp, mkUp, 4},       {pkGAfterDown, mkDown, 3},      {pkGAfterUp, mkUp, 3},
    {pkHAfterDown, mkDown, 2},      {pkHAfterUp, mkUp, 2},
};

void triplet(plat::Canvas& c, int x)
{
    LineBetween(c, x - 2, 5, x + 1, 5);
    LineBetween(c, x - 2, 8, x + 1, 8);
    LineBetween(c, x - 2, 11, x + 1, 11);
    LineBetween(c, x + 1, 6, x + 1, 8);
    LineBetween(c, x + 1, 9, x + 1, 11);
}

// Draws one head or arrow with its stem up to y 15, where the beams lie. The row r remembers where
// the head stands, so that the second stem and the dot further down fit each kind of mark.
void mark(plat::Canvas& c, const Mark& m, int x, int code)
{
    const int y = 19 + 9 * m.string, q = 13 + 9 * m.string;
    int r;
    switch (m.kind) {
    case mkThumb:
        r = y;
        // The face colour first wipes the string line behind the head, which would otherwise run
        // through the open box.
        c.Pen.Color = clBtnFace;
        LineBetween(c, x - 5, y, x + 4, y);
        c.Pen.Color = plat::clBlack;
        LineBetween(c, x - 3, y - 4, x - 3, y + 4);
        LineBetween(c, x - 3, y - 4, x, y - 4);
        LineBetween(c, x + 1, y - 3, x + 1, y);
        LineBetween(c, x, y, x - 3, y);
        LineBetween(c, x, y - 6, x, 15);
        break;
    case mkFinger:
        r = y;
        LineBetween(c, x - 1, y - 3, x + 1, y - 3);
        LineBetween(c, x - 2, y - 2, x + 2, y - 2);
        LineBetween(c, x - 3, y - 1, x + 3, y - 1);
        LineBetween(c, x - 1, y + 3, x + 1, y + 3);
        LineBetween(c, x - 2, y + 2, x + 2, y + 2);
        LineBetween(c, x - 3, y + 1, x + 3, y + 1);
        LineBetween(c, x, y - 5, x, 15);
        break;
    case mkDown:
        r = q;
        DrawPolyLine1(c, {{x - 2, 30}, {x, 22}, {x + 2, 31}}, plat::clBlack);
        LineBetween(c, x, q + 5, x, 15);
        break;
    case mkUp:
    default:
        r = q;
        DrawPolyLine1(c, {{x - 2, q}, {x, q + 6}, {x + 2, q - 1}}, plat::clBlack);
        LineBetween(c, x, q + 5, x, 15);
        break;
    }
    const bool stroke = m.kind == mkDown || m.kind == mkUp;
    // A second stem marks long values: codes 0 to 2 (whole, dotted half, half) for strokes, and
    // code 3 (half triplet) as well for picks.
    if (code >= 0 && code <= (stroke ? 2 : 3))
        LineBetween(c, x + 3, r + 5, x + 3, 15);
    if (code == 1 || code == 4 || code == 7) {
        LineBetween(c, x + 3, r - 5, x + 5, r - 5);
        LineBetween(c, x + 3, r - 4, x + 5, r - 4);
    }
}

// Draws the bars of codes 8 to 10 and the triplet signs from the position, without looking at the
// next pick. A note on a beat draws its bar forward, another one back to the note before, so two
// eighths at x 12 and 30 both fill x 12 to 31.
void beams(plat::Canvas& c, int x, int code, bool previousSixteenth)
{
    // p is the distance from the first pick, which PaintOn puts at x 12; the two numbers must stay
    // equal. A quarter is 36 pixels wide, so a multiple of 36 lies on a beat.
    const int p = x - 12;
    const bool onBeat = p % 36 == 0;
    auto bar = [&](int l, int t, int r, int b) { c.FillRect({l, t, r, b}); };
    switch (code) {
    case 3:
    case 6: {
        const int unit = code == 3 ? 48 : 24;
        // Only the middle note of three carries the sign. For code 6 at p 24 the count is 24 / 24
        // = 1, and (1 + 2) % 3 is 0; p 48 gives 4 % 3 = 1 and draws nothing.
        if (!onBeat && (RoundHalfEven(static_cast<double>(p) / unit) + 2) % 3 == 0) {
            triplet(c, x);
            LineBetween(c, x - unit, 13, x + unit, 13);
        }
        break;
    }
    case 9:
        if (onBeat)
            bar(x, 15, x + 13, 17);
        else {
            bar(x - 12, 15, x + 1, 17);
            if ((RoundHalfEven(p / 12.0) + 2) % 3 == 0)
                triplet(c, x);
        }
        break;
    case 8:
        if (onBeat)
            bar(x, 15, x + 19, 17);
        else
            bar(x - 18, 15, x + 1, 17);
        break;
    case 10:
        if (onBeat) {
            bar(x, 15, x + 10, 17);
            bar(x, 19, x + 10, 21);
        } else {
            bar(x - 9, 15, x + 1, 17);
            // After a longer value, such as a dotted eighth, a sixteenth keeps just the upper bar;
            // the lower one would reach back to a note that has none.
            if (previousSixteenth)
                bar(x - 9, 19, x + 1, 21);
        }
        break;
    default: break;
    }
}

// --- Tune group ------------------------------------------------------------------

constexpr TTuneMeter kMeters[25] = {
    {2, 2}, {3, 2}, {4, 2}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {5, 4},  {6, 4},  {7, 4},  {8, 4},  {9, 4}, {10, 4},
    {11, 4}, {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8}, {9, 8}, {10, 8}, {11, 8}, {12, 8},
};

struct KeyInfo {
    const char* name;
    int accidentals;
    bool flat;
};
constexpr KeyInfo kKeys[16] = {
    {"C ", 0, false}, {"C#", 7, false}, {"Db", 5, true},  {"D ", 2, false}, {"Eb", 3, true},  {"E ", 4, false},
    {"F ", 1, true},  {"F#", 6, false}, {"Gb", 6, true},  {"G ", 1, false}, {"Ab", 4, true},  {"A ", 3, false},
    {"Bb", 2, true},  {"H ", 5, false}, {"B ", 5, false}, {"Cb", 7, true},
};

// The music face's baseline below the top of a sign: 1.94 ems of the
// original 14-point face (18.67 pixels).
constexpr int kSignBaseline = 36;

// "Orv6" with a Bravura em of 24 pixels: an original em of 24 x 43 / 60.
void useMusicFont(plat::Canvas& c)
{
    c.Font.Name = "Orv6";
    c.Font.SetHeight(-17);
    c.Font.Style = 0;
    c.Font.Color = plat::clBlack;
    c.Font.Escapement = 0;
    c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
    c.SetBkMode(plat::TRANSPARENT);
}

// A sign whose original top-aligned text stood with its top at y.
void sign(plat::Canvas& c, int x, int top, const char* text)
{
    useMusicFont(c);
    c.TextOut(x, top + kSignBaseline, text);
}

void text(plat::Canvas& c, int x, int y, const std::string& t, const char* face, int size)
{
    c.Font.Name = face;
    c.Font.SetSize(size);
    c.Font.Style = plat::fsBold;
    c.Font.Color = plat::clBlack;
    c.Font.Escapement = 0;
    c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
    c.SetBkMode(plat::TRANSPARENT);
    c.TextOut(x, y, t);
}

} // namespace

// --- TGuitarDisplay --------------------------------------------------------------

TGuitarDisplay::TGuitarDisplay(QWidget* Owner) : plat::CustomControl(Owner) { resize(280, 100); }

// The pattern has to stay alive while it is shown, as each paint reads it through the stored
// pointer; set another or none before it is destroyed.
void TGuitarDisplay::SetPattern(const TPatternObject* Pattern)
{
    m_pattern = Pattern;
    Invalidate();
}

void TGuitarDisplay::Paint() { PaintOn(GetCanvas(), width(), height()); }

void TGuitarDisplay::PaintOn(plat::Canvas& c, int W, int H) const
{
    SetSolidDrawing(c);
    c.Brush.Color = clBtnFace;
    c.FillRect({0, 0, W, H});
    DrawPolyLine1(c, {{0, H - 1}, {0, 0}, {W, 0}}, clBtnShadow);
    DrawPolyLine1(c, {{W - 1, 0}, {W - 1, H - 1}, {1, H - 1}}, clBtnHighlight);
    c.Pen.Color = plat::clBlack;
    for (int i = 0; i < 6; ++i)
        LineBetween(c, 4, 28 + 9 * i, W - 8, 28 + 9 * i);
    if (!m_pattern)
        return;
    c.Brush.Color = plat::clBlack;
    int x = 12;
    int previous = -1;
    for (int i = 0; i < m_pattern->Picks.Count(); ++i) {
        const TPick& k = *m_pattern->Picks[i];
        if (x < W - 5)
            for (const Mark& m : kMarks)
                if (k.Flags & m.mask) {
                    c.Pen.Color = plat::clBlack;
                    mark(c, m, x, k.ValueCode);
                }
        c.Pen.Color = plat::clBlack;
        beams(c, x, k.ValueCode, previous == 10);
        previous = k.ValueCode;
        // kAdvance has entries for codes 0 to 10 only. A higher code would read past its end, so
        // it leaves x where it is.
        if (k.ValueCode <= 10)
            x += kAdvance[k.ValueCode];
    }
}

// --- TTuneGroup -----------------------------------------------------------------

TTuneMeter TuneGroupMeter(int MeterIndex) { return zor::checkedAt(kMeters, MeterIndex); }

TTuneGroup::TTuneGroup(QWidget* Owner) : plat::CustomControl(Owner) { resize(80, 80); }

void TTuneGroup::SetAllValues(int Key, bool Stored, int Clef, int LineCount, int MeterIndex, bool ShowKey,
                              bool ShowMeter)
{
    // Looked up before any field is written: an index outside the table raises here and leaves the
    // group as it was.
    const TTuneMeter meter = TuneGroupMeter(MeterIndex);
    // The mask keeps the key from being negative, as PaintOn checks only the upper end: -1 becomes
    // 255 and shows as C.
    m_key = Key & 0xFF;
    m_stored = Stored;
    m_clef = Clef;
    m_lineCount = LineCount;
    m_meterIndex = MeterIndex;
    m_showKey = ShowKey;
    m_showMeter = ShowMeter;
    m_numerator = meter.Numerator;
    m_denominator = meter.Denominator;
    Invalidate();
}

void TTuneGroup::SetDisplay(bool ShowKeyName, bool ShowClef, bool ShowKey, bool ShowMeter, bool KeepText)
{
    m_showKeyName = ShowKeyName;
    m_showClef = ShowClef;
    m_showKey = ShowKey;
    m_showMeter = ShowMeter;
    if (!KeepText)
        m_barDivision.clear();
    Invalidate();
}

void TTuneGroup::SetNote(int Note, int HeadKind, int StemDown)
{
    m_note = Note;
    m_noteHead = HeadKind;
    m_stemDown = StemDown;
    Invalidate();
}

// While On is set, one sign replaces the meter's numbers, "A" for a nonzero Sign and "B" for 0. It
// is drawn only when the meter is shown.
void TTuneGroup::SetAllaBreve(bool On, int Sign)
{
    m_allaBreve = On;
    m_allaBreveSign = Sign;
    Invalidate();
}

void TTuneGroup::SetTaktAufteilung(const std::string& Text)
{
    m_barDivision = Text;
    Invalidate();
}

void TTuneGroup::Paint()
{
    plat::Canvas& c = GetCanvas();
    // PaintOn leaves the background alone, so the old picture has to be wiped here first.
    c.Brush.Color = ParentBrushColor();
    c.Brush.Style = plat::TBrushStyle::bsSolid;
    c.FillRect({0, 0, width(), height()});
    PaintOn(c);
}

void TTuneGroup::PaintOn(plat::Canvas& c)
{
    SetSolidDrawing(c);
    c.Pen.Color = plat::clBlack;
    // A key code outside the table shows as C.
    const KeyInfo& key = kKeys[m_key <= 15 ? m_key : 0];
    // e is the right end of the staff lines: 90 with the key name shown, 570 without, and 47 more
    // when the meter is shown.
    int e = 570;
    if (m_showKeyName) {
        text(c, 1, 32, key.name, "MS Sans Serif", 8);
        e = 90;
    }
    if (m_showMeter)
        e += 47;

    // Staff lines and the ledger limits.
    const bool grand = m_clef == 9 || m_clef == 10;
    const int lines = grand ? 5 : m_lineCount;
    // Limits for k, the note's height worked out below: at or beyond them ledger lines begin. Each
    // limit plus 33 is the y of the first ledger line, so with five lines (y 28 to 52) these are
    // 22 and 58, one spacing outside the staff.
    int upper = -11, lower = 25;
    c.Pen.Color = plat::clBlack;
    if (lines == 1) {
        LineBetween(c, 20, 34, e, 34);
        upper = -5;
        lower = 7;
    } else if (lines == 2 || lines == 3) {
        for (int i = 0; i < lines; ++i)
            LineBetween(c, 20, 28 + 12 * i, e, 28 + 12 * i);
        upper = -5;
        lower = 7;
    } else if (lines == 4) {
        for (int i = 0; i < 4; ++i)
            LineBetween(c, 20, 28 + 6 * i, e, 28 + 6 * i);
        lower = 19;
    } else {
        for (int i = 0; i < 5; ++i)
            LineBetween(c, 20, 28 + 6 * i, e, 28 + 6 * i);
    }
    // A 3-pixel shift for the meter and the bar-division text on clef 8 with 1, 2 or 4 lines. It
    // is 0 wherever a key signature is drawn, since clef 8 has none.
    const int v = m_clef == 8 && (m_lineCount == 1 || m_lineCount == 2 || m_lineCount == 4) ? 3 : 0;

    // Clef signs.
    if (m_showClef) {
        // The second staff starts 47 pixels below the first, with the same line spacing. It is
        // drawn along with the clef, so hiding the clef hides this staff too.
        auto secondStaff = [&](int count) {
            c.Pen.Color = plat::clBlack;
            for (int i = 0; i < count; ++i)
                LineBetween(c, 20, 75 + 6 * i, e, 75 + 6 * i);
        };
        switch (m_clef) {
        case 0: sign(c, 22, 10, "="); break;
        case 1:
            sign(c, 22, 10, "=");
            secondStaff(5);
            sign(c, 22, 61, "<");
            break;
        case 2: sign(c, 22, 14, "<"); break;
        case 3:
            sign(c, 22, 10, "=");
            sign(c, 24, 33, ">");
            break;
        case 4:
            sign(c, 22, 10, "=");
            sign(c, 29, -22, ">");
            break;
        case 5:
            sign(c, 22, 14, "<");
            sign(c, 24, 20, ">");
            break;
        case 6: sign(c, 22, 16, "?"); break;
        case 7: sign(c, 22, 10, "?"); break;
        case 8: sign(c, 24, m_lineCount == 1 || m_lineCount == 2 ? 6 : m_lineCount == 4 ? 8 : 10, "@"); break;
        case 9:
        case 10:
            sign(c, 22, m_clef == 9 ? 10 : 14, m_clef == 9 ? "=" : "<");
            secondStaff(m_lineCount + 1);
            sign(c, 22, 72, ";");
            break;
        case 11: sign(c, 22, 20, ";"); break;
        default: break;
        }
    }

    // Key signature.
    const int E = key.accidentals;
    // Must come before the meter and the note, as both read the switch. It stays off until
    // SetAllValues or SetDisplay sets it again.
    if (m_clef == 8 || m_clef > 10)
        m_showKey = false;
    if (m_showKey) {
        useMusicFont(c);
        const int b = kSignBaseline;
        if (key.flat) {
            int y = -1;
            switch (m_clef) {
            case 0:
            case 3:
            case 4:
            case 9: y = 8; break;
            case 2:
            case 5:
            case 10: y = 15; break;
            case 6: y = 12; break;
            case 7: y = 5; break;
            case 1: y = 8; break;
            default: break;
            }
            if (y >= 0)
                DrawKeySignatureFlats(c, 44, y - v + b, E, 0.3, true);
            if (m_clef == 1)
                DrawKeySignatureFlats(c, 44, 61 - v + b, E, 0.3, true);
        } else {
            if (m_clef == 7)
                DrawKeySignatureTreble(c, 44, -v + b, E, 0.3, true);
            else
                DrawKeySignatureBass(c, 44, -v + b, E, 0.3, true);
            if (m_clef == 1)
                DrawKeySignatureBass(c, 44, 54 - v + b, E, 0.3, true);
        }
    }

    // Meter.
    const int m = 44 + (m_showKey ? RoundHalfEven((26.0 * E - 26) * 0.3) : 0);
    if (m_showMeter) {
        if (m_allaBreve) {
            const char* s = m_allaBreveSign != 0 ? "A" : "B";
            sign(c, m + 10, 10 - v, s);
            if (m_clef == 1)
                sign(c, m + 10, 60 - v, s);
        } else {
            for (int shift : {0, 48}) {
                if (shift == 48 && m_clef != 1)
                    break;
                const std::string den = std::to_string(m_denominator);
                sign(c, m + 7, v + 16 + shift, den.c_str());
                if (m_numerator < 10) {
                    const std::string num = std::to_string(m_numerator);
                    sign(c, m + 7, v + 4 + shift, num.c_str());
                } else {
                    const std::string last = std::to_string(m_numerator % 10);
                    // Two-digit numerators go up to 12 in kMeters, so the first digit can be a
                    // fixed 1.
                    sign(c, m + 3, 4 - v + shift, "1");
                    sign(c, m + 11, 4 - v + shift, last.c_str());
                }
            }
        }
    }

    // The single note: a MIDI key 0 to 127 (-1 is none; other values show
    // nothing rather than a run of ledger lines off the control).
    if (m_note >= 0 && m_note <= 127) {
        // Staff step within the octave for each of the 12 keys; a black key shares the step of the
        // white key below it. The -1 is not read, as key 10 is settled apart: as a sharpened A
        // (step 5) when the key is shown, otherwise on the B step (6).
        static constexpr int steps[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, -1, 6};
        const int pc = ((m_note % 12) + 12) % 12;
        const int s = (m_note / 12) * 7 + (pc == 10 ? (m_showKey ? 5 : 6) : steps[pc]);
        const bool accidental = pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
        // One step is 3 pixels, half a line spacing. Middle C, key 60, has s = 5 * 7 = 35, so y0
        // is 78 and k is 25.
        const int y0 = 183 - 3 * s, k = y0 - 53;
        const char* head = nullptr;
        int top = k - 2;
        switch (m_noteHead) {
        case 1: head = "Q"; break;
        case 2: head = "O"; break;
        case 4: head = "T"; break;
        case 8: head = "U"; break;
        case 9: head = "V"; break;
        case 10: head = "W"; break;
        case 12: head = "Y"; break;
        case 13: head = "X"; break;
        case 14: head = "Z"; break;
        case 3: head = "P"; top = k - 3; break;
        case 5: head = "S"; top = k - 3; break;
        case 6: head = "R"; top = k - 3; break;
        case 7: head = "M"; top = k - 3; break;
        case 11: break;
        default: head = "E"; top = k; break;
        }
        if (head)
            sign(c, m + 24, top, head);
        const bool sharp = m_showKey && accidental;
        if (sharp)
            sign(c, m + 15, k + 6, "G");
        c.Pen.Color = plat::clBlack;
        if (m_stemDown)
            LineBetween(c, m + 24, k + 33, m + 24, y0);
        else
            LineBetween(c, m + 32, k + 13, m + 32, k + 35);
        // Ledger lines start 10 pixels further left when a sharp stands before the head.
        const int from = sharp ? m + 12 : m + 22;
        if (k > upper && k >= lower) {
            // One line at the limit and one more for each full 6 pixels beyond: middle C on five
            // lines has k = lower = 25, so n is 1 and the line lies at y 58.
            const int n = (k - lower) / 6 + 1;
            for (int i = 0; i < n; ++i)
                LineBetween(c, from, lower + 33 + 6 * i, m + 36, lower + 33 + 6 * i);
        } else if (k <= upper) {
            const int n = (upper - k) / 6 + 1;
            for (int i = 0; i < n; ++i)
                LineBetween(c, from, upper + 33 - 6 * i, m + 36, upper + 33 - 6 * i);
        }
    }

    if (!m_barDivision.empty())
        text(c, m + 28, 31 - v, m_barDivision, "Arial", 12);
}
