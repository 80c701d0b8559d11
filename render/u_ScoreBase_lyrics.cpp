// The texts under and over a staff, bar by bar: the song's lyric syllables
// and chord names (DrawTextLine) and the verses of a part (DrawVerses).
// Syllables of one word are joined by hyphens, a word going on into the
// next system ends its system with one, and while printing every text is
// measured on the view's measuring canvas so screen and printer break the
// same way.

#include <algorithm>
#include <climits>
#include <string>

#include "Zor_Lib/zor_SVG.h"
#include "accordion/zor_Harmonica.h"
#include "layout/layout_math.h"
#include "layout/u_BarInfoColl.h"
#include "layout/u_PageLine.h"
#include "layout/u_PrintSection.h"
#include "layout/u_ScoreData.h"
#include "model/u_GraficCollection.h"
#include "model/u_StrCounterColl.h"
#include "song/u_TapeO.h"
#include "model/u_Tonart.h"
#include "model/zor_GuitarLib.h"
#include "render/u_MarkGlyphs.h"
#include "render/u_BeamGlyphs_internal.h"
#include "layout/u_NoteFont.h"
#include "render/u_ScoreBase.h"
#include "styles/u_Chorddat.h"

using namespace layoutmath;
using beamglyphs::R;
using beamglyphs::T;

namespace {

// The tick rounded to the 1/64 note: how texts are given to bars.
std::int32_t gridTick(std::int32_t tick)
{
    // The lower limit of 1 keeps the division valid when no resolution is set. With a grid of 30,
    // tick 470 becomes 480, so a text entered slightly before a bar line belongs to the bar after
    // it.
    const std::int32_t grid = std::max<std::int32_t>(TickerRes.SixtyFourth, 1);
    return mul(roundDiv(tick, grid), grid);
}

// An underscore in a syllable marks that its word goes on. It must be gone before the text is
// measured or drawn, and tested with hasUnderscore before it is removed.
std::string withoutUnderscores(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '_'), text.end());
    return text;
}

bool hasUnderscore(const std::string& text) { return text.find('_') != std::string::npos; }

// The first character and the first blank after it dropped: "[C7" -> "C7",
// "[ Am" -> "Am".
std::string withoutBracket(const std::string& text)
{
    // The text must not be empty, as substr(1) would throw. The callers test for the leading
    // bracket first.
    std::string rest = text.substr(1);
    const std::size_t blank = rest.find(' ');
    if (blank != std::string::npos)
        rest.erase(blank, 1);
    return rest;
}

// A face of the music fonts ("Orv5a ...", "Orv6 ..."), which hold no
// hyphen worth drawing.
bool isMusicFace(const std::string& name)
{
    // The length test comes first so that name[3] exists.
    return name.size() > 3 && name.compare(0, 3, "Orv") == 0 && name[3] >= '0' && name[3] <= '9';
}

// Whether the event before (step -1) or after (step 1) the one at index has
// its tick and a text that is neither empty nor a line break.
bool neighbourSharesTick(const TStrCounterColl& list, int index, int step)
{
    // Compares the stored ticks, not the rounded ones, so two texts that merely round to the same
    // grid step do not count as sharing a tick.
    const int j = index + step;
    if (j < 0 || j >= list.Count())
        return false;
    const TStrCounter& n = *list[j];
    return n.Tick == list[index]->Tick && !n.GetText().empty() && !IsLineBreakText(n.GetText());
}

void drawHyphen(TZor_Canvas& c, std::int32_t x1, std::int32_t x2, std::int32_t y, std::int32_t width,
                plat::TColor colour)
{
    // The pen stays selected afterwards, and its width is at least 1 however small the zoom.
    c.SetPen(std::max(width, 1), plat::TPenStyle::psSolid, colour);
    c.MoveTo(x1, y);
    c.LineTo(x2, y);
}

// The hyphen between the previous syllable's centre-plus-half-width left
// and this syllable's left edge right: centred in the gap, at most half
// the gap long.
void drawHyphenBetween(TZor_Canvas& c, std::int32_t left, std::int32_t right, std::int32_t h, std::int32_t y,
                       std::int32_t width, plat::TColor colour)
{
    // With left 100, right 120 and h 16 the gap of 20 is under 32, so h becomes 10 and the stroke
    // runs from 105 to 115. Where the syllables touch or overlap nothing is drawn.
    const std::int32_t gap = sub(right, left);
    if (gap < mul(2, h))
        h = roundReal(gap / 2.0);
    if (left < right) {
        const std::int32_t from = sub(add(left, gap / 2), roundReal(h / 2.0));
        drawHyphen(c, from, add(from, h), y, width, colour);
    }
}

// Sets a text font on the output and, while printing with a measuring
// canvas, on that one too; texts are then measured there.
struct TTextFonts {
    // Widths and heights are those of the font set last, so set has to come before any measuring.
    TZor_Canvas& Out;
    TZor_Canvas* Measure;
    void set(const std::string& name, std::int32_t height, plat::TFontStyles style, plat::TColor colour) const
    {
        Out.SetFontDefaultCharset(name, height, colour, style);
        if (Measure)
            Measure->SetFontDefaultCharset(name, height, colour, style);
    }
    [[nodiscard]] std::int32_t width(const std::string& text) const
    {
        return Measure ? Measure->TextWidth(text) : Out.TextWidth(text);
    }
    [[nodiscard]] std::int32_t height(const std::string& text) const
    {
        return Measure ? Measure->TextHeight(text) : Out.TextHeight(text);
    }
};

} // namespace

// Draws the texts of one list that fall into one bar: chord names when mode is 1, lyric syllables
// otherwise. A text belongs to the bar if its rounded tick is at or after the bar's start and
// before its end, so going through the bars draws each text once. The list must be in tick order,
// because both loops stop at the first text past the bar.
void TScoreBase::DrawTextLine(const TStaffTextFrame& f, const TStrCounterColl& list, std::int32_t fontHeight,
                              std::int32_t lineOffset, int mode)
{
    if (!f.Canvas || !f.Bar || !f.Staff || !f.Staff->PrintTrack || !CurrentSystem || !CurrentSystem->Bars)
        return;
    TZor_Canvas& c = *f.Canvas;
    TBarInfoObject& bar = *f.Bar;
    const TPrintTrackObject& pt = *f.Staff->PrintTrack;
    const TPrintSectionData& section = *m_layout->PrintSection;
    const bool chords = mode == 1;
    const std::int32_t barStart = bar.StartTick;
    const std::int32_t barEnd = add(barStart, bar.BarLength);
    int first = -1;
    // The list is in tick order; a text more than a grid step before the bar
    // cannot round into it, so the scan starts there.
    int from = 0;
    (void)list.FindFirstFrom(sub(barStart, std::max<std::int32_t>(TickerRes.SixtyFourth, 1)), from);
    // A negative index from the search skips the loop, and first then stays -1.
    for (int i = std::max(from, 0); from >= 0 && i < list.Count(); ++i) {
        const std::int32_t t = gridTick(list[i]->Tick);
        if (t >= barEnd)
            break;
        if (t >= barStart) {
            first = i;
            break;
        }
    }
    // Bars without texts leave before any font or canvas state is touched.
    if (first < 0)
        return;

    readChordSettings();
    const TTextFonts fonts{c, c.GetKind() == 0 && m_measureCanvas ? m_measureCanvas : nullptr};
    const double s = Scale;
    const double gs = f.GlyphScale;
    c.SetTextAlign(chords ? plat::TA_LEFT | plat::TA_TOP : plat::TA_CENTER | plat::TA_TOP);
    c.SetBrushStyle(plat::TBrushStyle::bsSolid);
    c.SetBkMode(plat::TRANSPARENT);
    const std::int32_t yOff = T(lineOffset, gs);
    const std::int32_t top = add(f.StaffTop, yOff);
    const bool sharpKey = ChordNamesSharpAtBar(KeyMap, bar.BarNumber, pt);
    // The track's own layout goes before the referenced one. Both may be missing, and the use
    // below allows for that.
    const THarmonicaLayout* accordion = pt.Layout ? pt.Layout.get() : pt.LayoutRef;
    // INT_MIN stands for no text drawn yet in this bar.
    std::int32_t prevX = INT_MIN;

    for (int i = first; i < list.Count(); ++i) {
        const TStrCounter& e = *list[i];
        const std::int32_t tick = gridTick(e.Tick);
        if (tick >= barEnd)
            break;
        const plat::TColor colour = e.Marked ? scol::Marked : Colours[scol::Chord];
        bool hyphens = true;
        bool underline = false;
        bool shiftUp = false;
        std::string text = chords ? e.GetText() : e.GetPlainText();
        if (chords) {
            // The leading bracket is a mark for underlining and is not part of the name.
            if (!text.empty() && text[0] == '[') {
                underline = true;
                text = withoutBracket(text);
            }
            // Only the first dot and the first tab turn into blanks, so "C.7" becomes "C 7". A
            // text that begins with a dot is left as it is.
            if (text.empty() || text[0] != '.') {
                const std::size_t dot = text.find('.');
                if (dot != std::string::npos)
                    text[dot] = ' ';
                const std::size_t tab = text.find('\t');
                if (tab != std::string::npos)
                    text[tab] = ' ';
            }
        } else {
            // A line break takes no place in the line and leaves prevX alone.
            if (IsLineBreakText(text))
                continue;
            if (pt.WithHarmFont && !text.empty()) {
                // Of texts sharing a tick, one kind is raised so that they do not cover each
                // other. Digits 1 to 9 and small letters go up by default. With a layout whose
                // CapitelLetterDown is off, the others go up instead. This looks at the first
                // character before the bracket is removed, so a bracketed text counts among the
                // others.
                if (neighbourSharesTick(list, i, -1) || neighbourSharesTick(list, i, 1)) {
                    const char ch = text[0];
                    const bool digitOrLower = (ch >= '1' && ch <= '9') || (ch >= 'a' && ch <= 'z');
                    shiftUp = accordion && !accordion->CapitelLetterDown ? !digitOrLower : digitOrLower;
                }
                if (text[0] == '[') {
                    underline = true;
                    text = withoutBracket(text);
                }
            }
        }

        std::int32_t x = add(f.SystemX, T(bar.TickToX(tick, LinearLayout), s));
        std::int32_t ddx = 0, ddy = 0;
        e.GetPositionDeltas(ScoreNumber, ddx, ddy);
        std::int32_t dx = R(ddx, s);
        const std::int32_t dy = R(ddy, s);
        std::string name;
        if (chords) {
            name = ChordDisplayText(text, e.Attributes.get(), pt.AbsTrans, m_chordFont, sharpKey, m_germanH);
            // A name on the bar's first tick moves 26 units to the right when the global symbols
            // have one of these codes there, which keeps the two apart.
            if ((ViewKind == svk::Page || ViewKind == svk::Line) && tick == barStart && GlobalSymbols &&
                GlobalSymbols->HasCode132To134At(tick))
                dx = add(dx, R(26, s));
        }
        // Texts falling on nearly the same x are pushed 2 pixels on. Tracks with WithHarmFont are
        // left out, as their texts at one tick are meant to stand at the same x.
        if (!pt.WithHarmFont && prevX != INT_MIN && add(prevX, 2) >= x)
            x = add(x, 2);

        if (chords) {
            const auto setChordFont = [&](plat::TFontStyles extra) {
                if (m_chordFont)
                    fonts.set(ChordFontSetting.Name, T(section.C.High, gs), extra, colour);
                else
                    fonts.set(section.MFonts, T(section.C.High, gs), section.MFontStyle | extra, colour);
            };
            const std::uint8_t grip = e.GetText().empty() ? 0 : GripTextCode(e.GetText());
            // With a grip the name is centred above its chord diagram, and the diagram's height is
            // found from the measured height of the name. The grip codes '%' and '&' use a smaller
            // centre offset, 25 in place of 45.
            if (pt.GitCH && grip != 0) {
                c.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);
                setChordFont(0);
                const std::int32_t nameX = add(x, R(grip == '%' || grip == '&' ? 25 : 45, gs));
                c.TextOut(add(nameX, dx), add(top, dy), name);
                const std::int32_t diagramY = add(add(add(top, fonts.height(name)), T(110, gs)), dy);
                DrawGuitarChord(c, add(x, dx), diagramY, gs, colour, "", 0, 0, e.GetText());
                // The next chord in the loop may have no diagram and expects left alignment.
                c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
            } else if (!name.empty()) {
                setChordFont(underline ? plat::fsUnderline : 0);
                if (ViewKind == svk::Band && m_song && m_song->BandSong && TickerRes.Quarter > 0) {
                    // The slot is the quarter within the bar counted from 0, while IsSlotDefault
                    // counts from 1: a tick two quarters into the bar is slot 2 and is asked for
                    // as 3. Only the first four quarters can be marked.
                    const std::int32_t slot = sub(tick, barStart) / TickerRes.Quarter;
                    const TBandBar* bb = m_song->BandSong->GetBar(bar.BarNumber);
                    if (slot >= 0 && slot <= 3 && bb && !bb->IsSlotDefault(slot + 1)) {
                        // A green box goes behind a chord that differs from the default. It is
                        // drawn before the name so that the name stays readable, and pen and brush
                        // then return to black and white.
                        c.SetPen(1, plat::TPenStyle::psSolid, 0x8000);
                        c.SetBrush(plat::TBrushStyle::bsSolid, 0xFF00);
                        c.Rectangle(add(x, dx), add(top, dy), add(x, 4), add(top, 4));
                        c.SetPenColor(0);
                        c.SetBrush(plat::TBrushStyle::bsSolid, 0xFFFFFF);
                        c.SetBkMode(plat::TRANSPARENT);
                    }
                }
                c.SetTextAlign(plat::TA_LEFT | plat::TA_TOP);
                c.SetBkMode(plat::TRANSPARENT);
                // Moves the name left by 18 percent of its width, so a wide name reaches further
                // back over its tick than a narrow one: a width of 50 gives 9 pixels.
                dx = sub(dx, roundReal(fonts.width(name) * 0.18));
                c.TextOut(add(sub(x, R(13, s)), dx), add(top, dy), name);
            }
        } else {
            std::int32_t height = fontHeight;
            if (pt.WithHarmFont) {
                // These texts are not syllables of words, so the underscore and hyphen rules below
                // are switched off for them.
                hyphens = false;
                x = add(x, truncReal(fontHeight / 3.0 * s));
                // An underlined text takes back the shift of a third of the font height made just
                // above and stands at its plain x.
                if (underline) {
                    height = section.Harm.High;
                    fonts.set(section.Harm.FontName, T(height, gs), section.Harm.Style | plat::fsUnderline, colour);
                    x = sub(x, truncReal(fontHeight / 3.0 * s));
                } else if (f.Staff->StaffKind() == 0) {
                    // Unmarked texts use the Tvb font on staves of kind 0 and the Harm font on the
                    // others. The variable height follows the chosen font because the hyphen sizes
                    // derive from it.
                    height = section.Tvb.High;
                    fonts.set(section.Tvb.FontName, T(height, gs), section.Tvb.Style, colour);
                } else {
                    height = section.Harm.High;
                    fonts.set(section.Harm.FontName, T(height, gs), section.Harm.Style, colour);
                }
            } else {
                fonts.set(section.L.FontName, T(fontHeight, gs), section.L.Style, colour);
            }
            if (!text.empty()) {
                // The syllable before, when it stands on this system and its
                // word goes on: the hyphen's left end.
                std::int32_t left = INT_MIN;
                // The event before may lie in an earlier bar, so a hyphen across a bar line is
                // drawn by the bar holding the later syllable. An event from before the system's
                // start has no x here and gives no left end. The added blank keeps the stroke off
                // the letters.
                if (i > 0 && hyphens) {
                    const TStrCounter& p = *list[i - 1];
                    const std::string pText = p.GetPlainText();
                    if (p.Tick >= CurrentSystem->StartTick && hasUnderscore(pText))
                        left = add(add(f.SystemX, R(CurrentSystem->Bars->TickToX(gridTick(p.Tick)), s)),
                                   fonts.width(withoutUnderscores(pText) + " ") / 2);
                }
                // Must be read before the underscores are removed in the next step.
                const bool goesOn = hyphens && hasUnderscore(text);
                if (goesOn)
                    text = withoutUnderscores(text);
                const std::int32_t textHeight = fonts.height(text);
                // The lift is a percentage of the text height: 20 pixels at 50 percent raise the
                // text by 10.
                const std::int32_t shift = shiftUp ? -roundReal(textHeight * pt.HarmChordBassDelta / 100.0) : 0;
                const std::int32_t textY = add(add(top, shift), dy);
                const std::int32_t hyphenY = add(textY, roundReal(textHeight / 1.8));
                // Hyphen length and thickness derive from the font height: a height of 30 gives 20
                // and 2 at scale 1.
                const std::int32_t h = roundReal(height / 1.5 * s);
                const std::int32_t penWidth = roundReal(height / 15.0 * s);
                const std::int32_t textX = add(add(x, R(4, s)), dx);
                // A syllable that is just a hyphen is drawn as a stroke, so that it looks like the
                // joining ones.
                if (text == "-" && hyphens) {
                    drawHyphen(c, sub(add(x, dx), h / 2), add(add(x, dx), h / 2), hyphenY, penWidth,
                               Colours[scol::Chord]);
                } else {
                    c.TextOut(textX, textY, text);
                }
                if (left != INT_MIN)
                    drawHyphenBetween(c, left, sub(textX, fonts.width(text) / 2), h, hyphenY, penWidth,
                                      Colours[scol::Chord]);
                // Within a system the next syllable draws the joining hyphen itself. Only when the
                // next text lies beyond the system's last bar must this one add it behind its own
                // right edge. A word with no text after it gets none.
                if (goesOn && f.LastOfSystem && i + 1 < list.Count() && gridTick(list[i + 1]->Tick) >= barEnd) {
                    const std::int32_t w = fonts.width(text + " ") / 2;
                    drawHyphen(c, add(textX, w), add(add(add(x, h), dx), w), hyphenY, penWidth,
                               Colours[scol::Chord]);
                }
            }
        }
        // Puts the output canvas back on the section's music font name, so that no text face is
        // left selected.
        c.SetFontName(section.MFonts);
        prevX = x;
    }
}

// Draws the syllables of all verses of a part that fall into one bar. Ticks in the list count from
// PartStart and are compared with the bar unrounded. Each syllable's suffix code chooses its
// verse, and with it the font and the height below the staff, so one list can hold several verses
// mixed together.
void TScoreBase::DrawVerses(const TStaffTextFrame& f, const TStrCounterColl& list, std::int32_t lineOffset)
{
    if (!f.Canvas || !f.Bar || !f.Staff || !f.Staff->PrintTrack || !CurrentSystem || !CurrentSystem->Bars)
        return;
    TZor_Canvas& c = *f.Canvas;
    TBarInfoObject& bar = *f.Bar;
    const TPageLineTrackObject& staff = *f.Staff;
    const TPrintTrackObject& pt = *staff.PrintTrack;
    const TPrintSectionData& section = *m_layout->PrintSection;
    const TTextFonts fonts{c, c.GetKind() == 0 && m_measureCanvas ? m_measureCanvas : nullptr};
    const double s = Scale;
    const double gs = f.GlyphScale;
    const std::int32_t barStart = bar.StartTick;
    const std::int32_t barEnd = add(barStart, bar.BarLength);
    const plat::TColor hyphenColour = Colours[scol::Chord];
    c.SetTextAlign(plat::TA_CENTER | plat::TA_TOP);

    int from = 0;
    (void)list.FindFirstFrom(sub(barStart, PartStart), from);
    for (int i = std::max(from, 0); from >= 0 && i < list.Count(); ++i) {
        const TStrCounter& e = *list[i];
        const std::int32_t tick = add(PartStart, e.Tick);
        if (tick >= barEnd)
            break;
        if (tick < barStart)
            continue;
        // Codes outside the range go to the nearest verse, so 0 is drawn as verse 1. LyricLines
        // has to be at least 1 for the limits to be valid.
        const std::int32_t v = std::clamp<std::int32_t>(e.GetSuffixCode(), 1, LyricLines);
        const std::string faceName = section.GetLyricFontName(v);
        const std::int32_t verseHeight = section.GetLyricFontHeight(v);
        const plat::TFontStyles style = section.GetLyricFontStyle(v);
        // Set anew for each syllable because the next one may belong to a verse with another font.
        fonts.set(faceName, T(verseHeight, gs), style, e.Marked ? scol::Marked : Colours[scol::Text]);
        c.SetBkMode(plat::TRANSPARENT);
        const bool hyphens = !isMusicFace(faceName);

        std::int32_t y = add(f.StaffTop, section.LyricBlockHeight(v, gs));
        // On a two-staff staff the verses go under the lower staff, so the distance between the
        // staves is added to the offset.
        if (staff.StaffKind() == StaffTwoStaves)
            y = add(y, roundReal((static_cast<double>(staff.SecondDist) + lineOffset) * gs));
        else
            y = add(y, R(lineOffset, gs));
        // A verse set in the note font moves further down by one line of the Harm font.
        if (pt.WithHarmFont && faceName == NotenFontSetting.Name)
            y = add(y, roundReal(section.Harm.High * section.GetLyricLineScale(1) * gs));

        std::string text = e.GetPlainText();
        std::int32_t left = INT_MIN;
        if (hyphens) {
            // Verses are mixed in the list, so the entry just before may belong to another one.
            // The search therefore passes the syllable's own code and starts one tick earlier,
            // which leaves out the syllable itself.
            const TStrCounter* p = list.FindLastAtOrBefore(sub(e.Tick, 1), e.GetSuffixCode());
            if (p) {
                const std::string pText = p->GetPlainText();
                const std::int32_t pTick = add(PartStart, p->Tick);
                // A syllable left behind in the previous system has already drawn its own closing
                // hyphen there.
                if (pTick >= CurrentSystem->StartTick && hasUnderscore(pText))
                    left = add(add(f.SystemX, R(CurrentSystem->Bars->TickToX(pTick), s)),
                               fonts.width(withoutUnderscores(pText) + " ") / 2);
            }
        }
        const std::int32_t x = add(f.SystemX, truncReal((bar.TickToX(tick, LinearLayout) + 4.0) * s));
        // These tracks show the text as tablature numbers. The branch ends here, so underscores
        // are dropped and no hyphens are drawn.
        if (pt.Lindfor) {
            DrawTabNumberText(c, x, y, faceName, verseHeight, gs, e.Marked ? scol::Marked : Colours[scol::Text],
                              style, withoutUnderscores(text));
            continue;
        }
        const bool goesOn = hyphens && hasUnderscore(text);
        text = withoutUnderscores(text);
        // A text made only of underscores ends here, without a hyphen on either side.
        if (text.empty())
            continue;
        // The same proportions as in DrawTextLine, but the stroke's height comes from the font
        // height and not from a measured text: a verse height of 12 puts it 10 units below the
        // top.
        const std::int32_t h = roundReal(verseHeight / 1.5 * s);
        const std::int32_t hyphenY = add(y, roundReal(verseHeight / 1.2 * s));
        const std::int32_t penWidth = roundReal(verseHeight / 15.0 * s);
        if (text == "-" && hyphens)
            drawHyphen(c, sub(x, h / 2), add(x, h / 2), hyphenY, penWidth, hyphenColour);
        else
            c.TextOut(x, y, text);
        // The gap is measured to this syllable's left edge, half its width from x, because the
        // text is centred there.
        if (left != INT_MIN)
            drawHyphenBetween(c, left, sub(x, fonts.width(text) / 2), h, hyphenY, penWidth, hyphenColour);
        if (goesOn && f.LastOfSystem) {
            // Asks for the next syllable of the same verse, since a closer entry of another verse
            // says nothing about this word. The closing hyphen is drawn only if that syllable
            // exists and lies past this bar, the last of the system.
            const TStrCounter* next = list.FindFirstAtOrAfter(add(e.Tick, 1), e.GetSuffixCode());
            if (next && add(PartStart, next->Tick) >= barEnd) {
                const std::int32_t w = fonts.width(text + " ") / 2;
                drawHyphen(c, add(x, w), add(add(x, h), w), hyphenY, penWidth, hyphenColour);
            }
        }
    }
}
