// The score symbols of one bar: the part's symbols, the symbols of a print
// track and the global symbols of the layout (repeats, bar lines, voltas,
// one- and two-bar repeat signs, multi-bar rests, slash beats, fingerings,
// the navigation texts of the band view and plain glyphs), the band view's
// beat marks and the slashes of slash notation. Every routine reads the
// state the bar-content drawing left in m_bar.

#include "render/u_ScoreBase.h"

#include <memory>
#include <string>

#include "Zor_Lib/Zor_Midi.h"
#include "Zor_Lib/zor_SVG.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfo.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_PrintTrack.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCharCounter.h"
#include "model/u_GraficCollection.h"
#include "model/u_TaktArt.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_NoteFont.h"
#include "render/u_NoteGlyphs.h"

using beamglyphs::R;
using beamglyphs::T;
using layoutmath::add;
using layoutmath::sub;
using layoutmath::truncReal;

namespace {

// Both ends belong to the range, so between(code, 132, 136) accepts five codes. Widening a range
// can make two branches below overlap, and there the first one in order wins.
bool between(int code, int from, int to) { return code >= from && code <= to; }

// Besides the main staff, these kinds get a second copy of bar repeat, slash and rest symbols at
// tabSymbolY.
bool isTabStaff(int kind) { return kind == 9 || kind == 10 || kind == 15; }

// Codes the show-note-symbols filter lets through; 32 is tested before.
bool passesFilter(int code, bool barList)
{
    // The range 99 to 108 passes for DrawBarSymbols, which sets barList, but not for
    // DrawPartSymbols, which does not.
    return between(code, 63, 71) || code == 85 || between(code, 139, 147) || (barList && between(code, 99, 108));
}

// Three runs of ten codes each. Whatever matches must go to DrawFingeringSymbol, never to the
// general glyph routine.
bool isFingering(int code) { return between(code, 163, 172) || between(code, 210, 219) || between(code, 225, 234); }

// Codes the band view hands to the page view's routines.
bool drawnAsInPageView(int code) { return isFingering(code) || between(code, 186, 209); }

// Numerator and beat length of the song bar.
std::pair<int, std::int32_t> beatsOf(const TTaktArtListe* meters, std::int32_t songBar)
{
    // This meter stands when there is no meter list. The tick is there because GetBarStart asks
    // for it; its value is not used afterwards.
    std::uint16_t meter = 0x0404;
    std::int32_t tick = 0;
    if (meters)
        meters->GetBarStart(songBar, meter, tick);
    // The first value is how many beats a caller loops over, the second how far apart they lie:
    // 6/8 gives six beats an eighth apart, 3/4 gives three a quarter apart.
    return {MeterNumerator(meter), MeterDenominator(meter) == 8 ? TickerRes.Eighth : TickerRes.Quarter};
}

} // namespace

// Takes a tick that already includes the bar's tick offset and returns a canvas x: the bar's own
// tick-to-x mapping, scaled, then moved by the system's left edge. It reads CurrentBar and
// m_bar.Args without a test, so the drawing routines check both before they get here.
std::int32_t TScoreBase::symbolTickX(std::int32_t tick)
{
    return add(m_bar.Args->SystemX, T(CurrentBar->TickToX(tick, LinearLayout), Scale));
}

bool TScoreBase::symbolInBar(const TGraficCharCounter& s) const
{
    // The symbol's tick is moved by the offset before it is compared, and both limits count as
    // inside, so a symbol exactly on BarEnd is still drawn with this bar.
    const std::int32_t t = add(m_bar.TickOffset, s.Tick);
    return t >= m_bar.Args->BarStart && t <= m_bar.Args->BarEnd;
}

int TScoreBase::tabSymbolY() const
{
    const TBarContentArgs& a = *m_bar.Args;
    const TPrintTrackObject& track = *a.Staff->PrintTrack;
    const int strings = track.TabArray[0];
    // The offset is half the string gaps, in whole gaps of 25 units, plus the distance to the
    // second staff, less 25. Six strings give (5 / 2) * 25 - 25 = 25 units below that distance,
    // four strings give 25 - 25 = 0. The division is an integer one, so five and six strings share
    // a position.
    return add(m_bar.StaffY,
               T(sub(add(((strings - 1) / 2) * 25, add(track.DistSplit, a.Dist.Second)), 25), Scale));
}

void TScoreBase::DrawPartSymbols(TZor_Canvas& c, std::uint8_t showNoteSymb)
{
    // The part's symbol list is a pointer that may be null, in which case there is nothing to
    // draw. The other two are the state that symbolInBar and symbolTickX read.
    if (!m_bar.Args || !CurrentBar || !PartSymbols)
        return;
    const TBarContentArgs& a = *m_bar.Args;
    const TPrintTrackObject& track = *a.Staff->PrintTrack;
    for (const auto& sp : *PartSymbols) {
        const TGraficCharCounter& s = *sp;
        if (!symbolInBar(s) || !s.HasBarInfo())
            continue;
        c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
        c.SetBkMode(plat::TRANSPARENT);
        const int code = s.Char;
        // These codes belong to the bar group of DrawBarSymbols, which places them by the bar's
        // edges and not by their tick, so they are left out here.
        if (between(code, 128, 136) || code == 160 || code == 242)
            continue;
        const std::int32_t x = symbolTickX(add(m_bar.TickOffset, s.Tick));
        // Codes 161 and 162 are drawn whatever the show-note-symbols setting is, while 186 to 209
        // need it to be 0.
        if (code == 161 || code == 162 || (between(code, 186, 209) && showNoteSymb == 0)) {
            DrawArticulationSymbol(c, a.SystemX, x, m_bar.StaffY, m_bar.TickOffset, s, m_bar.GlyphScale);
            continue;
        }
        // What is left of this range was hidden by the setting above. Without this step a code
        // such as 190 could not be told from a plain glyph by the lines that follow.
        if (between(code, 186, 209))
            continue;
        if (code != 32 && showNoteSymb != 0 && !passesFilter(code, false))
            continue;
        // Fingerings are written in the fingering font, as in the other
        // lists: the symbol face has no glyph for them.
        if (isFingering(code)) {
            const TPrintSectionData& section = *m_layout->PrintSection;
            DrawFingeringSymbol(c, s, section.FSet.FontName, section.FSet.Style, section.FSet.High, x, m_bar.StaffY,
                                Scale, track.SmallNote, Colours[svc::Symbol]);
            continue;
        }
        // Code 32 is the one glyph here taken from the note font; the rest come from the symbol
        // font.
        DrawSymbolGlyph(c, s, code == 32 ? NotenFontSetting : SymbolFontSetting, x, m_bar.StaffY, Scale,
                        track.SmallNote, Colours[svc::Symbol]);
    }
}

// Writes the text right-aligned at the end of the bar, with a line under it and a short stroke
// down at the right. Before scaling, the baseline lies at off + 18, the line at off + 22 and the
// foot of the stroke at off + 60, all measured from the staff top, so the three values must be
// moved together.
void TScoreBase::drawNavigationText(TZor_Canvas& c, const std::string& text)
{
    const TBarContentArgs& a = *m_bar.Args;
    const TPrintTrackObject& track = *a.Staff->PrintTrack;
    const double s = Scale;
    c.ApplyFontSetting(SymbolFontSetting);
    c.SetBkMode(plat::TRANSPARENT);
    c.SetFont("Times", T(38, s), 0, plat::fsItalic);
    c.SetTextAlign(plat::TA_RIGHT | plat::TA_BASELINE);
    // The right edge stops short of a courtesy key signature at the bar's end, so the text does
    // not run over it.
    const int e = sub(add(a.BarX, a.BarWidth), m_bar.CourtesyKeyWidth);
    // The width sets the length of the underline, so it has to be measured after the font has been
    // chosen.
    const int w = c.TextWidth(text);
    const int off = add(track.DistChord, a.Dist.Chord);
    c.TextOut(e, add(a.StaffTop, T(add(off, 18), s)), text);
    const int lineY = add(a.StaffTop, T(add(off, 22), s));
    c.SetPenColor(0);
    c.MoveTo(sub(e, w), lineY);
    c.LineTo(e, lineY);
    c.LineTo(e, add(a.StaffTop, T(add(off, 60), s)));
}

void TScoreBase::drawFramedNavigation(TZor_Canvas& c, const std::string& text)
{
    const TBarContentArgs& a = *m_bar.Args;
    const TPrintSectionData& section = *m_layout->PrintSection;
    const double s = Scale;
    const plat::TColor colour = Colours[svc::Note];
    c.SetFont(section.MFonts, T(40, s), colour, section.MFontStyle);
    c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
    const int w = c.TextWidth(text);
    // Without any text width there would be an empty frame, so neither frame nor text is drawn.
    if (w == 0)
        return;
    c.SetPenColor(colour);
    c.SetPenWidth(1);
    // With a clear brush the rectangle is an outline and does not paint over what is already drawn
    // at the bar line.
    c.SetBrushStyle(plat::TBrushStyle::bsClear);
    // The text is centred on BarX, and the frame runs from 8 units left of it to 5 units right of
    // it: the left edge takes off 8 and half the width, and the 13 added to the width below leaves
    // 5 on the other side.
    const int left = sub(sub(a.BarX, T(8, s)), w / 2);
    const int top = add(a.StaffTop, T(5, s));
    c.Rectangle(left, top, add(left, add(w, T(13, s))), add(top, T(54, s)));
    c.TextOut(a.BarX, add(a.StaffTop, T(50, s)), text);
}

// Each symbol in the bar runs down a chain of branches that end in continue, so their order
// decides: first the codes placed by the bar's edges, then the band view, then the page view's
// special cases, and last the filter and the plain glyph. A new code must be caught before a more
// general branch takes it. Some branches also write the unscaled offset or width they used into
// the symbol's LayoutValue, although the list is const.
void TScoreBase::DrawBarSymbols(TZor_Canvas& c, const TGraficCollection& list, bool foldTest, bool groupEnd)
{
    // CurrentSystem is needed as well, for finding the bar that ended the system before.
    if (!m_bar.Args || !CurrentBar || !CurrentSystem)
        return;
    const TBarContentArgs& a = *m_bar.Args;
    const TPrintTrackObject& track = *a.Staff->PrintTrack;
    const TPrintSectionData& section = *m_layout->PrintSection;
    TBarInfoObject& bar = *CurrentBar;
    const double s = Scale;
    const double gs = m_bar.GlyphScale;
    const int kind = track.KeyType;
    const bool band = ViewKind == svk::Band;
    const std::uint8_t showNoteSymb = track.ShowNoteSymb;
    const int staffY = m_bar.StaffY;
    const int shiftedY = add(staffY, m_bar.DrumShift);
    const int secondY = add(track.DistSplit, a.Dist.Second);
    const plat::TColor symbolColour = Colours[svc::Symbol];
    const bool firstOfSystem = a.BarPosition == sbp::First;
    const bool lastOfSystem = a.BarPosition == sbp::Last;
    // Supplies the values shared by all bar symbols of this staff, so that the calls below differ
    // just in position, length, text offset, code, colour and font.
    auto barSymbol = [&](int x, int length, int offset, int code, plat::TColor colour, const std::string& font) {
        DrawBarSymbol(c, x, shiftedY, length, offset, m_bar.SecondStaffY, code, kind, colour, s, a.BarLineTop,
                      a.BarLineBottom, track.TabArray[0], font, SmallStaff != 0);
    };

    // Two-bar repeat signs of the previous system's last bar go on at the
    // first bar of this one, unless the staff hides its repeat signs.
    if (firstOfSystem && showNoteSymb == 0) {
        // The previous line end is looked up once at most, and not at all when the list has no
        // symbol outside this bar.
        bool looked = false;
        const TBarInfoObject* prev = nullptr;
        for (const auto& sp : list) {
            if (symbolInBar(*sp))
                continue;
            if (!looked) {
                prev = m_layout->GetPreviousLineEnd(CurrentSystem);
                looked = true;
            }
            // At the start of the music no bar comes before, so no sign can carry over.
            if (!prev)
                break;
            const std::int32_t t = add(m_bar.TickOffset, sp->Tick);
            if (sp->Char == 114 && t >= prev->StartTick && t <= add(prev->StartTick, prev->BarLength)) {
                // The sign goes on under code 154. It is changed on a copy, so the symbol in the
                // list keeps its 114 for the next drawing and for the bar interpretation.
                TGraficCharCounter shown(*sp);
                shown.Selected = sp->Selected;
                shown.Char = 154;
                DrawSymbolGlyph(c, shown, SymbolFontSetting, a.BarX, shiftedY, s, track.SmallNote, symbolColour);
                if (kind == 12)
                    drawAccordionBarSpan();
            }
        }
    }

    // Tests the symbols of this bar alone, though the list may hold those of other bars too.
    auto holdsInBar = [&](std::initializer_list<int> codes) {
        for (const auto& sp : list)
            if (symbolInBar(*sp))
                for (int code : codes)
                    if (sp->Char == code)
                        return true;
        return false;
    };
    const bool noMarks = a.NoMarks1 || a.NoMarks2;

    for (const auto& sp : list) {
        const TGraficCharCounter& sym = *sp;
        if (!symbolInBar(sym))
            continue;
        // Set again for each symbol, because branches below leave right or centre alignment behind
        // on the canvas.
        c.SetTextAlign(plat::TA_LEFT | plat::TA_BASELINE);
        c.SetBkMode(plat::TRANSPARENT);
        const int code = sym.Char;
        const bool barGroup = between(code, 126, 138) || code == 153 || code == 160 || code == 242;
        if (barGroup) {
            const plat::TColor colour = sym.Selected ? scol::Marked : symbolColour;
            if (code == 127 || code == 130 || code == 131 || code == 153) {
                // In a folded group the closing sign appears at the group's last bar alone; with
                // foldTest off it is drawn at any bar that holds it.
                if (!foldTest || groupEnd) {
                    // The sign stands at the bar's right edge, but before a courtesy key signature
                    // when there is one.
                    int x = sub(add(a.BarX, a.BarWidth), m_bar.CourtesyKeyWidth);
                    if (m_bar.EndSymbol == 127)
                        x = add(x, R(4, s));
                    barSymbol(x, 0, 0, code, colour, section.MFonts);
                    // When a gap follows the bar, the sign is repeated 24 units beyond the gap. A
                    // courtesy key signature at the bar's end rules this out.
                    if (code == 130 && a.GapWidth > 0 && m_bar.CourtesyKeyWidth == 0)
                        barSymbol(add(add(add(a.BarX, a.BarWidth), a.GapWidth), T(24, s)), 0, 0, code, colour,
                                  section.MFonts);
                }
                // This lies outside the fold test, so the band view writes the text even where the
                // sign itself was held back.
                if (code == 131 && band)
                    drawNavigationText(c, "Fine");
                continue;
            }
            const bool volta = between(code, 132, 136);
            // Code 126 is always drawn, 132 to 136 if the track shows its voltas, and 160 and 242
            // unless either mark switch is set. The band view's additions further down do not
            // depend on this test.
            const bool spans = code == 126 || (volta && track.Volten) || ((code == 160 || code == 242) && !noMarks);
            if (spans) {
                int s0 = 0;
                // The band view moves 126 left by 20 units. Code 136 starts 8 units further right
                // when the same bar holds 132, 133 or 134, so the two do not begin at the same x.
                if (code == 126 && band)
                    s0 = -R(20, s);
                else if (code == 136 && holdsInBar({132, 133, 134}))
                    s0 = R(8, s);
                const int textY = -T(add(add(track.DistChord, a.Dist.Chord), 20), s);
                int s1 = 0;
                bool repeatAtStart = false;
                // A 126 on the bar's first tick changes how much of the start room is left free.
                // With a StartRoom of 100, s1 becomes 35 units with such a sign and 60 without. It
                // matters in the first bar of a system alone.
                for (const auto& o : list)
                    if (o->Char == 126 && add(m_bar.TickOffset, o->Tick) == a.BarStart)
                        repeatAtStart = true;
                s1 = T(sub(bar.StartRoom, repeatAtStart ? 65 : 40), s);
                int start = 0, span = 0;
                if (firstOfSystem) {
                    // In this case the start room is skipped just when the bar shows a meter, and
                    // the span is not shortened by it. In the other case s1 is held at 0 or more
                    // and is taken off the span, so the right end stays put.
                    const bool meterOnly = (kind == 12 && m_layout->PrintTracks().Count() > 1) || code == 160 ||
                                           code == 242;
                    if (meterOnly) {
                        if (!bar.ShowMeter)
                            s1 = 0;
                        start = add(add(a.BarX, s0), s1);
                        span = sub(a.BarWidth, s0);
                    } else {
                        if (s1 < 0)
                            s1 = 0;
                        start = add(add(a.BarX, s0), s1);
                        span = sub(sub(sub(a.BarWidth, s1), T(3, s)), s0);
                    }
                } else {
                    // Starting 3 units early makes neighbouring spans meet. At scale 1, with s0 at
                    // 0 and a width of 300, this bar covers BarX - 3 to BarX + 297, which is where
                    // an adjoining next bar begins. The first bar of a system ends at the same
                    // place, as it takes 3 off its span.
                    start = add(sub(a.BarX, T(3, s)), s0);
                    span = sub(a.BarWidth, s0);
                    // No bar follows on this system, so the 3 units are added back and the line
                    // reaches the bar's edge.
                    if (code == 136 && lastOfSystem)
                        span = add(span, T(3, s));
                }
                barSymbol(start, span, textY, code, colour, section.FSet.FontName);
                // Dividing by the scale stores the width in layout units, independent of the zoom.
                if (volta)
                    sym.LayoutValue = truncReal(a.BarWidth / s);
            }
            if (band) {
                if (code == 128)
                    drawFramedNavigation(c, "Intro");
                else if (code == 129)
                    drawFramedNavigation(c, "Part");
                else if (code == 135 || code == 136) {
                    // The band view draws its own line for 135 and 136, 60 units below the staff
                    // top, even when the track's voltas are switched off.
                    const int y = add(a.StaffTop, T(60, s));
                    c.SetPenColor(colour);
                    c.MoveTo(a.BarX, y);
                    c.LineTo(sub(add(a.BarX, a.BarWidth), m_bar.CourtesyKeyWidth), y);
                }
            }
            continue;
        }

        const std::int32_t x = symbolTickX(add(m_bar.TickOffset, sym.Tick));
        // The band view draws fingerings and the spanning line symbols as
        // the page view does: the symbol face has no glyph for them.
        if (band && !drawnAsInPageView(code)) {
            // At the start of a system the letter is moved past the start room, less 20 units;
            // elsewhere it is centred on the bar's left edge.
            if (code == 101) {
                c.ApplyFontSetting(SymbolFontSetting);
                c.SetFontColor(symbolColour);
                c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
                const int ex = firstOfSystem ? add(a.BarX, T(sub(bar.StartRoom, 20), s)) : a.BarX;
                c.TextOut(ex, add(a.StaffTop, T(40, s)), "e");
            } else if (code == 106) {
                drawNavigationText(c, "al Coda");
            } else {
                // Right alignment makes the glyph end at the tick's x. The band view leaves the
                // loop before the show-note-symbols filter, so that setting does not hide these
                // glyphs.
                c.SetTextAlign(plat::TA_RIGHT | plat::TA_BASELINE);
                DrawSymbolGlyph(c, sym, code == 32 ? NotenFontSetting : SymbolFontSetting, x, a.StaffTop, s,
                                track.SmallNote, symbolColour);
            }
            continue;
        }
        // On the bar's first tick the sign is centred at the end of the start room. At a later
        // tick it falls through and is drawn at its own x as a plain glyph.
        if ((code == 100 || code == 101) && add(PartStart, sym.Tick) == a.BarStart) {
            c.SetTextAlign(plat::TA_CENTER | plat::TA_BASELINE);
            DrawSymbolGlyph(c, sym, SymbolFontSetting, add(a.BarX, T(bar.StartRoom, s)), staffY, s, track.SmallNote,
                            symbolColour);
            continue;
        }
        if (code == 114 || code == 113) {
            if (showNoteSymb != 0)
                continue;
            // Code 114 goes to the end of the notes' width, since it stands for two bars and sits
            // on the line between them. Code 113 goes to the middle less 50 units: a NotesWidth of
            // 400 gives 150.
            const int d = code == 114 ? T(bar.NotesWidth, s) : T(sub(bar.NotesWidth / 2, 50), s);
            DrawSymbolGlyph(c, sym, SymbolFontSetting, add(x, d), shiftedY, s, track.SmallNote, symbolColour);
            sym.LayoutValue = truncReal(d / s);
            if (code == 113 && isTabStaff(kind))
                DrawSymbolGlyph(c, sym, SymbolFontSetting, add(x, d), tabSymbolY(), s, track.SmallNote,
                                symbolColour);
            if (kind == 12)
                drawAccordionBarSpan();
            continue;
        }
        if (code == 112) {
            // A hidden sign is still used up here, so it cannot reach the plain glyph at the end.
            if (showNoteSymb == 0) {
                drawSlashes(c, sym, x);
                if (kind == 12)
                    drawAccordionBarSpan();
            }
            continue;
        }
        if (code == 110 || code == 111 || code == 240) {
            drawMultiBarRest(c, sym, x);
            continue;
        }
        if (code == 156 || code == 161 || code == 162 || between(code, 186, 209)) {
            // Code 156 and the range 186 to 209 are hidden together with the notes' symbols; 161
            // and 162 are not.
            if (code == 161 || code == 162 || showNoteSymb == 0)
                DrawArticulationSymbol(c, a.SystemX, x, staffY, m_bar.TickOffset, sym, gs);
            continue;
        }
        if (code != 32 && showNoteSymb != 0 && !passesFilter(code, true))
            continue;
        if (code == 155 && a.NoMarks1)
            continue;
        if (between(code, 157, 159)) {
            if (showNoteSymb != 0)
                continue;
            // A LengthT of 1 puts the sign on the second staff, which lies secondY below the
            // first.
            const int y = sym.LengthT == 1 ? add(staffY, R(secondY, gs)) : staffY;
            DrawSymbolGlyph(c, sym, SymbolFontSetting, x, y, s, track.SmallNote, symbolColour);
            continue;
        }
        if (isFingering(code)) {
            DrawFingeringSymbol(c, sym, section.FSet.FontName, section.FSet.Style, section.FSet.High, x, staffY, s,
                                track.SmallNote, symbolColour);
            continue;
        }
        DrawSymbolGlyph(c, sym, code == 32 ? NotenFontSetting : SymbolFontSetting, x, staffY, s, track.SmallNote,
                        symbolColour);
    }
}

void TScoreBase::DrawAccordionBarText(TBarInfoObject&, int, int) {}

void TScoreBase::drawAccordionBarSpan()
{
    TBarInfoObject& bar = *CurrentBar;
    const double s = Scale;
    const int left = sub(T(sub(bar.TickToX(m_bar.Args->BarStart, LinearLayout), 10), s),
                         R(sub(add(bar.StartRoom, bar.LeadRoom), 10), s));
    DrawAccordionBarText(bar, left, m_bar.Args->BarX);
}

// Draws one slash per beat of the bar's meter, starting at the symbol's tick. The first uses the x
// the caller has worked out; the others are looked up beat by beat, so they follow the bar's real
// spacing.
void TScoreBase::drawSlashes(TZor_Canvas& c, const TGraficCharCounter& sym, std::int32_t x0)
{
    const TBarContentArgs& a = *m_bar.Args;
    const TPrintTrackObject& track = *a.Staff->PrintTrack;
    const double s = Scale;
    const auto [n, beat] = beatsOf(MeterMap, CurrentBar->BarNumber);
    const std::int32_t t = add(m_bar.TickOffset, sym.Tick);
    const int y = add(m_bar.StaffY, m_bar.DrumShift);
    for (int k = 0; k < n; ++k) {
        const std::int32_t xk = k == 0 ? x0 : symbolTickX(add(t, layoutmath::mul(k, beat)));
        DrawSymbolGlyph(c, sym, SymbolFontSetting, sub(xk, T(30, s)), y, s, track.SmallNote, Colours[svc::Symbol]);
        if (isTabStaff(track.KeyType))
            DrawSymbolGlyph(c, sym, SymbolFontSetting, sub(xk, T(30, s)), tabSymbolY(), s, track.SmallNote,
                            Colours[svc::Symbol]);
    }
    // This is the position one beat past the last slash. Its distance from the first slash, with
    // the scale taken out, becomes the symbol's stored width.
    const std::int32_t xn = symbolTickX(add(t, layoutmath::mul(n, beat)));
    sym.LayoutValue = truncReal((static_cast<double>(xn) - x0) / s);
}

// The rest sign and its count are drawn by different bars of a group. In a group of three, where
// Fold runs 1, 2, 3, the first bar draws the sign, and the bar marked GroupEnd writes its own
// Fold, 3, as the count. A single bar does both.
void TScoreBase::drawMultiBarRest(TZor_Canvas& c, const TGraficCharCounter& sym, std::int32_t x)
{
    const TBarContentArgs& a = *m_bar.Args;
    const TPrintTrackObject& track = *a.Staff->PrintTrack;
    const TPrintSectionData& section = *m_layout->PrintSection;
    const TBarInfoObject& bar = *CurrentBar;
    const double s = Scale;
    const double gs = m_bar.GlyphScale;
    const int kind = track.KeyType;
    const int secondY = add(track.DistSplit, a.Dist.Second);
    const plat::TColor colour = Colours[svc::Symbol];
    if (bar.Fold == 1) {
        // Half the notes' width less 105 centres the sign. The stored value leaves out the start
        // room, which is added for the drawing alone.
        const int d = T(sub(bar.NotesWidth / 2, 105), s);
        sym.LayoutValue = truncReal(d / s);
        const int gx = add(add(x, d), T(bar.StartRoom, s));
        const int gy = add(add(m_bar.StaffY, SmallStaff != 0 ? R(8, s) : R(10, s)), m_bar.DrumShift);
        DrawSymbolGlyph(c, sym, SymbolFontSetting, gx, gy, s, track.SmallNote, colour);
        // The second staff of kind 1 gets the sign at the same x, one staff distance lower;
        // tablature has its own height.
        if (kind == 1)
            DrawSymbolGlyph(c, sym, SymbolFontSetting, gx, add(gy, R(secondY, gs)), s, track.SmallNote, colour);
        else if (isTabStaff(kind))
            DrawSymbolGlyph(c, sym, SymbolFontSetting, gx, tabSymbolY(), s, track.SmallNote, colour);
    }
    // A bar the layout did not fold has no count to show.
    if (!bar.GroupEnd || bar.Fold == 0)
        return;
    c.SetFont(section.MFonts, T(40, gs), Colours[svc::Note], plat::fsBold);
    c.SetTextAlign(plat::TA_CENTER | plat::TA_BOTTOM);
    // The symbol's own x remains in use when a later bar of a group has no GroupHead.
    int tx = x;
    // A lone bar measures from the symbol's x. A later bar of a group measures from its left edge
    // and takes off 18 units in place of 20 once the count has two digits.
    if (bar.Fold == 1)
        tx = add(x, T(sub(add(bar.NotesWidth / 2, bar.StartRoom), 20), s));
    else if (bar.GroupHead)
        tx = add(a.BarX, T(sub(add(bar.NotesWidth / 2, bar.StartRoom), bar.Fold > 9 ? 18 : 20), s));
    if (SmallStaff != 0)
        tx = sub(tx, T(24, gs));
    const int ty = add(m_bar.StaffY, T(5, gs));
    const std::string count = std::to_string(bar.Fold);
    c.TextOut(tx, ty, count);
    if (kind == 1)
        c.TextOut(tx, add(ty, R(secondY, gs)), count);
    else if (isTabStaff(kind))
        c.TextOut(tx, add(ty, T(secondY, gs)), count);
}

// Fills a bar in slash notation with one slash per beat, unless the bar is part of a multi-bar
// rest.
void TScoreBase::DrawSlashBeats(TZor_Canvas& c, const TGraficCollection& list)
{
    if (!m_bar.Args || !CurrentBar)
        return;
    const TBarContentArgs& a = *m_bar.Args;
    for (const auto& sp : list) {
        const std::int32_t t = add(m_bar.TickOffset, sp->Tick);
        // Stopping here relies on the list being in tick order; in an unsorted list a rest sign
        // further on would be missed.
        if (t > a.BarEnd)
            break;
        if (t >= a.BarStart && (sp->Char == 110 || sp->Char == 111 || sp->Char == 240))
            return;
    }
    const TPrintTrackObject& track = *a.Staff->PrintTrack;
    const double s = Scale;
    const auto [n, beat] = beatsOf(MeterMap, CurrentBar->BarNumber);
    // A temporary symbol carries the code alone. Its tick does not place the slashes; the loop
    // passes each x itself.
    const TGraficCharCounter slash(a.BarStart, 0, 0, 115, 0, 0, 0);
    const int y = add(add(m_bar.StaffY, m_bar.DrumShift), T(54, m_bar.GlyphScale));
    for (int k = 0; k < n; ++k) {
        const std::int32_t x = symbolTickX(add(a.BarStart, layoutmath::mul(k, beat)));
        DrawSymbolGlyph(c, slash, SymbolFontSetting, sub(x, T(15, s)), y, s, track.SmallNote, Colours[svc::Symbol]);
    }
}

void TScoreBase::DrawBandBeatMarks(TZor_Canvas& c)
{
    if (!m_bar.Args || !CurrentBar)
        return;
    const TBarContentArgs& a = *m_bar.Args;
    const TPrintTrackObject& track = *a.Staff->PrintTrack;
    const double s = Scale;
    const auto [n, beat] = beatsOf(MeterMap, CurrentBar->BarNumber);
    const TGraficCharCounter mark(a.BarStart, 70, 0, 112, 0, 0, 0);
    const int y = sub(m_bar.StaffY, R(10, s));
    for (int k = 0; k < n; ++k) {
        // Does the work of symbolTickX but passes false where that passes LinearLayout, so the
        // marks keep the same spacing whichever way that setting stands. Calling symbolTickX here
        // would change this.
        const std::int32_t x = add(a.SystemX, T(CurrentBar->TickToX(add(a.BarStart, layoutmath::mul(k, beat)), false), s));
        DrawSymbolGlyph(c, mark, SymbolFontSetting, sub(x, T(20, s)), y, s, track.SmallNote, Colours[svc::Symbol]);
    }
}
