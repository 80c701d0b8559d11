#include "render/zor_BarHeader.h"

#include <cstdlib>
#include <string>

#include "Zor_Lib/Zor_tool.h"
#include "model/u_Tonart.h"
#include "platform/plat_Canvas.h"
#include "platform/plat_MusicFont.h"
#include "model/u_NotationTables.h"

namespace {

// The original face's size at scale 1.0 in points, and the Bravura em of
// the staff's spacing at scale 1.0 in pixels (four spacings of 6).
constexpr double kMusicPoints = 12.0;
constexpr double kBravuraEm = 24.0;
// The key name's face and size.
constexpr const char* kKeyNameFace = "MS Sans Serif";
constexpr double kKeyNamePoints = 8.0;
// Glyph zoom of the key signature at scale 1.0.
constexpr double kKeyZoom = 0.2;

double scaleOfKind(int kind)
{
    switch (kind) {
    case 2: return 1.0;
    case 3: return 2.0;
    default: return 1.5;
    }
}

bool hasSecondStaff(int kind) { return kind == 1 || kind == 9 || kind == 10 || kind == 15; }

// Draws one picture; holds the measures of the scales.
class Painter {
public:
    Painter(const TBarHeader& h, plat::Canvas& c) : m_h(h), m_c(c)
    {
        // Top-aligned music signs: the baseline 1.94 original ems below the
        // top, the original face being 12 / ScaleY points on this canvas.
        const int points = RoundHalfEven(kMusicPoints / h.ScaleY);
        const double originalEm = points * m_c.Font.PixelsPerInch() / 72.0;
        m_baseline = RoundHalfEven(plat::MusicFaceAscentEm * originalEm);
        // Bravura at four staff spacings: the canvas em is 43/60 of it.
        m_musicHeight = -RoundHalfEven(kBravuraEm / h.ScaleY * 43.0 / 60.0);
    }

    [[nodiscard]] int V(double v) const { return RoundHalfEven(v / m_h.ScaleY); }
    [[nodiscard]] int H(double v) const { return RoundHalfEven(v / m_h.ScaleX); }

    void musicFont() const
    {
        m_c.Font.Name = "Orv6";
        m_c.Font.SetHeight(m_musicHeight);
        m_c.Font.Style = 0;
        m_c.Font.Color = plat::clBlack;
        m_c.Font.Escapement = 0;
        m_c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
        m_c.SetBkMode(plat::TRANSPARENT);
    }

    // A sign whose original top-aligned text had its top at y.
    void sign(int x, int top, const char* text) const
    {
        musicFont();
        m_c.TextOut(x, top + m_baseline, text);
    }

    // The baseline of a sign whose original top-aligned text had its top at y.
    [[nodiscard]] int baselineOf(int top) const { return top + m_baseline; }

    // A sign placed by its baseline.
    void signOnBaseline(int x, int baseline, const char* text) const
    {
        musicFont();
        m_c.TextOut(x, baseline, text);
    }

    void keyName(int x, int y, const std::string& name) const
    {
        m_c.Font.Name = kKeyNameFace;
        m_c.Font.SetSize(RoundHalfEven(kKeyNamePoints / m_h.ScaleY));
        m_c.Font.Style = plat::fsBold;
        m_c.Font.Color = plat::clBlack;
        m_c.Font.Escapement = 0;
        m_c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
        m_c.Brush.Style = plat::TBrushStyle::bsClear;
        m_c.SetBkMode(plat::TRANSPARENT);
        m_c.TextOut(x, y, name);
    }

    // The lines of a staff whose top line lies at top, from left to right;
    // first and last get the y of its top and bottom line.
    void staff(int top, int count, int left, int right, int& first, int& last) const
    {
        int n = 5, gap = V(6), y = top;
        if (count == 1) {
            n = 1;
            y = top + V(6);
        } else if (count == 2 || count == 3) {
            n = count;
            gap = V(12);
        } else if (count == 4)
            n = 4;
        first = y;
        for (int i = 0; i < n; ++i, y += gap)
            DrawLine1(m_c, left, y, right, y, plat::clBlack);
        last = y - gap;
    }

    // The time signature at x about the staff's middle line at centre.
    void meter(int x, int centre) const
    {
        if (m_h.MeterSymbol == 1 || m_h.MeterSymbol == 2) {
            // The sign's centre 21 units above its baseline: on the middle line.
            signOnBaseline(x + V(2), centre + V(6), m_h.MeterSymbol == 1 ? "B" : "A");
            return;
        }
        // Digits two spacings tall: the numerator stands on the middle
        // line, the denominator on the line two spacings lower.
        const std::string den = std::to_string(m_h.MeterDen);
        signOnBaseline(x + V(4), centre + V(12), den.c_str());
        if (m_h.MeterNum < 10) {
            const std::string num = std::to_string(m_h.MeterNum);
            signOnBaseline(x + V(4), centre, num.c_str());
        } else {
            const std::string second = std::to_string(m_h.MeterNum % 10);
            signOnBaseline(x, centre, "1");
            signOnBaseline(x + V(8), centre, second.c_str());
        }
    }

private:
    const TBarHeader& m_h;
    plat::Canvas& m_c;
    int m_baseline = 0;
    int m_musicHeight = 0;
};

} // namespace

void TBarHeader::SetCanvas(plat::Canvas* Canvas, int X0, int Y0, int Bottom, int ScaleKindX, int ScaleKindY)
{
    this->Canvas = Canvas;
    this->X0 = X0;
    this->Y0 = Y0;
    this->Bottom = Bottom;
    ScaleX = scaleOfKind(ScaleKindX);
    ScaleY = scaleOfKind(ScaleKindY);
}

void TBarHeader::SetFlags(std::uint8_t StartLine, std::uint8_t NoIndent, std::uint8_t StartFromTop,
                          std::uint8_t StartToBottom, std::uint8_t BracketFromTop, std::uint8_t BracketToBottom)
{
    this->StartLine = StartLine;
    this->NoIndent = NoIndent;
    this->StartFromTop = StartFromTop;
    this->StartToBottom = StartToBottom;
    this->BracketFromTop = BracketFromTop;
    this->BracketToBottom = BracketToBottom;
}

void TBarHeader::SetContent(std::uint8_t KeyCode, std::uint8_t Reserved, int StaffKind, int LineCount, int MeterIndex,
                            std::uint8_t ShowKeyName, std::uint8_t ShowMeter, int MeterSymbol)
{
    std::uint8_t num = 0, den = 0;
    GetMeterTableEntry(MeterIndex, num, den);
    this->KeyCode = KeyCode;
    this->Reserved = Reserved;
    this->StaffKind = StaffKind;
    this->LineCount = LineCount;
    this->MeterIndex = MeterIndex;
    this->ShowKeyName = ShowKeyName;
    this->ShowMeter = ShowMeter;
    this->MeterSymbol = MeterSymbol;
    MeterNum = num;
    MeterDen = den;
    Draw();
}

void TBarHeader::Draw()
{
    if (!Canvas)
        return;
    plat::Canvas& c = *Canvas;
    const Painter p(*this, c);
    SetSolidDrawing(c);

    // Key codes 16 and above (the sharp spellings of the flat keys) show C.
    const int key = KeyCode >= 16 ? 0 : KeyCode;
    int length = 570;
    if (ShowKeyName) {
        p.keyName(X0, Y0 + p.V(28), KeyName(key));
        length = 90;
    }
    if (ShowMeter)
        length += 47;

    const int kind = StaffKind;
    const bool second = hasSecondStaff(kind);
    const bool tabBelow = kind == 9 || kind == 10 || kind == 15;
    const int T = Y0 - (second ? p.V(16) : 0);
    const int start = X0 + (NoIndent ? 0 : 12);
    const int right = X0 + length;

    // Staff lines: the upper staff 28 below the top, a second one 64 below.
    const int upperTop = T + p.V(28);
    const int lowerTop = T + p.V(64);
    int top = 0, bottom = 0, first = 0, last = 0;
    int meterCentre = 0;
    if (tabBelow) {
        p.staff(upperTop, 5, start, right, top, last);
        meterCentre = (top + last) / 2;
        p.staff(lowerTop, LineCount, start, right, first, bottom);
    } else {
        p.staff(upperTop, LineCount, start, right, top, bottom);
        meterCentre = (top + bottom) / 2;
        if (kind == 1)
            p.staff(lowerTop, 5, start, right, first, bottom);
    }

    // The lines that join the staffs of a system: from the item's top when
    // the staff above is joined, to the item's bottom when the one below is.
    const int joinTop = StartFromTop ? Y0 : top;
    const int joinBottom = StartToBottom ? Bottom : bottom + 1;
    if (StartLine)
        DrawLine1(c, start, joinTop, start, joinBottom, plat::clBlack);
    if (BracketFromTop || BracketToBottom) {
        const int bracketTop = BracketFromTop ? Y0 : top;
        const int bracketBottom = BracketToBottom ? Bottom : bottom + 1;
        FillBox(c, start - 6, bracketTop, 4, bracketBottom - bracketTop, plat::clBlack, plat::clBlack, 1);
    }

    // Clefs; k shifts the key signature of the clef.
    const int x = start + p.H(16);
    int k = 0;
    switch (kind) {
    case 1:
        p.sign(x, T + p.V(15), "=");
        p.sign(x, T + p.V(54), "<");
        break;
    case 2:
        p.sign(x, T + p.V(18), "<");
        k = -p.V(6);
        break;
    case 3:
    case 13:
        // An octave (">") or two ("|") below the treble clef.
        p.sign(x, T + p.V(15), "=");
        p.sign(x + p.H(2), T + p.V(15) + p.V(21), kind == 3 ? ">" : "|");
        break;
    case 4:
    case 14:
        // An octave or two above it.
        p.sign(x, T + p.V(15), "=");
        p.sign(x + p.H(5), T + p.V(15) - p.V(27), kind == 4 ? ">" : "|");
        break;
    case 5:
        // The F clef's top is a vertical measure like every other here.
        p.sign(x, T + p.V(16), "<");
        p.sign(x, T + p.V(15) + p.V(15), ">");
        break;
    case 6:
        p.sign(x, T + p.V(15) + p.V(6), "?");
        k = -p.V(3);
        break;
    case 7:
        p.sign(x, T + p.V(15), "?");
        k = p.V(2);
        break;
    case 8:
        if (LineCount == 1 || LineCount == 2) {
            p.sign(x, T + p.V(10), "@");
            k = p.V(3);
        } else if (LineCount == 4) {
            p.sign(x, T + p.V(12), "@");
            k = p.V(3);
        } else
            p.sign(x, T + p.V(15), "@");
        break;
    case 9:
        p.sign(x, T + p.V(15), "=");
        p.sign(x + p.H(2), T + p.V(15) + p.V(21), ">");
        p.sign(x, T + p.V(62), ";");
        break;
    case 10:
        p.sign(x, T + p.V(18), "<");
        p.sign(x, T + p.V(62), ";");
        k = -p.V(6);
        break;
    case 11: p.sign(x, T + p.V(15) + p.V(10), ";"); break;
    case 12: break;
    case 15:
        p.sign(x, T + p.V(15), "=");
        p.sign(x, T + p.V(62), ";");
        break;
    default:
        if (kind < 16)
            p.sign(x, T + p.V(15), "=");
        break;
    }

    // Key signature, through the program's key-signature drawing.
    const int accidentals = std::abs(KeySignatureAccidentals(key));
    const bool flats = !IsSharpKey(key);
    const double zoom = kKeyZoom / ScaleX;
    const int keyX = start + p.H(36);
    const bool drawsKey = kind != 8 && kind != 11 && kind != 12;
    if (drawsKey) {
        p.musicFont();
        if (flats) {
            DrawKeySignatureFlats(c, keyX, p.baselineOf(T + p.V(14) - k), accidentals, zoom, true);
            if (kind == 1)
                DrawKeySignatureFlats(c, keyX, p.baselineOf(T + p.V(14) + p.V(43) - k), accidentals, zoom, true);
        } else {
            k -= p.V(4);
            if (kind == 7)
                DrawKeySignatureTreble(c, keyX, p.baselineOf(T - k), accidentals, zoom, true);
            else
                DrawKeySignatureBass(c, keyX, p.baselineOf(T - k), accidentals, zoom, true);
            if (kind == 1)
                DrawKeySignatureBass(c, keyX, p.baselineOf(T + p.V(42) - k), accidentals, zoom, true);
        }
    }

    // Time signature, after the room of one accidental; it moves right with
    // every further accidental on every staff that shows the key signature
    // (the octave treble staffs 13 and 14 and the treble staff over
    // tablature, 15, too), so the digits never cover an accidental.
    if (ShowMeter) {
        int meterX = keyX + p.V(8);
        if (drawsKey && accidentals > 1)
            meterX += KeySignatureOffset(TKeySigTable::Bass, accidentals - 1, zoom).X;
        p.meter(meterX, meterCentre);
        if (kind == 1)
            p.meter(meterX, meterCentre + p.V(36));
    }
}
