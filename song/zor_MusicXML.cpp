/*
 * Builds a new song from a score-timewise MusicXML file by searching its lines for known tags,
 * without building an XML tree, so a tag and its value must share a line. ImportMusicXML checks
 * the first two lines, then hands all lines to a reader that writes straight into the song and its
 * layout. One line index is shared by the nested reading steps: measure, part, note. Part P1
 * supplies notes, keys and meters, part P2 chord names. Meter and tick ratio carry over from
 * measure to measure, so measures must be read in file order. An unreadable number leaves the
 * reader as an exception and becomes an end code in the result.
 */
#include "song/zor_MusicXML.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "layout/u_ScoreData.h"
#include "model/u_Part.h"
#include "song/u_TapeO.h"

namespace {

// The trailing space here and the leading space of the next constant may be the same character: in
// <measure number="3"> the search for the attribute starts at the tag and still matches. The
// leading space also keeps an attribute whose name merely ends in "number" from matching.
const std::string MeasureOpen = "<measure ";
const std::string NumberAttribute = " number=\"";
const std::string EndMeasure = "</measure>";
// The part ids are matched literally, so parts with other ids are passed over.
const std::string PartP1 = "<part id=\"P1\">";
const std::string PartP2 = "<part id=\"P2\">";

bool has(const std::string& line, const std::string& text) { return line.find(text) != std::string::npos; }

// The text of a measure element's number attribute, wherever it stands
// among the element's attributes (a pickup is written
// <measure implicit="yes" number="0">); false for a line without a
// measure element that has one.
bool measureNumber(const std::string& line, std::string& number)
{
    const std::size_t open = line.find(MeasureOpen);
    if (open == std::string::npos)
        return false;
    const std::size_t close = line.find('>', open);
    const std::size_t at = line.find(NumberAttribute, open);
    // A number attribute after the closing bracket belongs to another element on the same line and
    // must not count. A missing bracket is accepted, since the tag may continue on the next line.
    if (at == std::string::npos || (close != std::string::npos && at > close))
        return false;
    const std::size_t from = at + NumberAttribute.size();
    const std::size_t to = line.find('"', from);
    // Without a closing quote the rest of the line is taken, and the later conversion decides
    // whether it is a number.
    number = line.substr(from, to == std::string::npos ? std::string::npos : to - from);
    return true;
}

bool isMeasure(const std::string& line)
{
    std::string number;
    return measureNumber(line, number);
}

// A number field that is not a number ends the import at its line.
struct TBadNumber {
    int Line;
};

// Holds references to the lines, the song and the layout, so all three must outlive it. One object
// serves one import, because the index and the carried-over meter are not reset.
class TMusicXmlReader {
public:
    TMusicXmlReader(const std::vector<std::string>& lines, TTapeSong& song, TScoreData& layout)
        : m_lines(lines), m_song(song), m_layout(layout)
    {
    }
    void Read(TMusicXmlResult& result);

private:
    // Reads from the current line, so the caller must have checked more() since it last moved the
    // index.
    [[nodiscard]] std::int32_t number(const std::string& open, const std::string& close) const
    {
        try {
            return StrToIntNoSpaces(ExtractTagValue(m_lines[m_i], open, close));
        } catch (const zor::ZorError&) {
            throw TBadNumber{static_cast<int>(m_i) + 1};
        }
    }
    // A real number rounded to the nearest integer.
    [[nodiscard]] std::int32_t rounded(const std::string& open, const std::string& close) const
    {
        double v = 0;
        try {
            v = TextToReal(CleanRealText(ExtractTagValue(m_lines[m_i], open, close)));
        } catch (const zor::ZorError&) {
            throw TBadNumber{static_cast<int>(m_i) + 1};
        }
        // The range test comes before the conversion, so the result fits 32 bits; infinity and NaN
        // are refused as bad numbers too. Halves round away from zero: 0.5 gives 1 and -0.5 gives
        // -1.
        if (!std::isfinite(v) || std::fabs(v) > 1e6)
            throw TBadNumber{static_cast<int>(m_i) + 1};
        return static_cast<std::int32_t>(std::lround(v));
    }
    [[nodiscard]] bool more() const { return m_i < m_lines.size(); }
    void identification();
    void measure();
    void melodyPart(std::int32_t bar);
    void chordPart(std::int32_t bar);
    void keyFromFifths(std::int32_t fifths, std::int32_t bar, std::int32_t tick);
    void pickupMeter(std::int64_t length);
    void applyMeter(std::int32_t barStart, std::uint16_t& style);

    const std::vector<std::string>& m_lines;
    TTapeSong& m_song;
    TScoreData& m_layout;
    // The shared reading position. Each nested step stops on its own closing line and leaves the
    // step past it to the caller's loop; advancing once more inside would skip a line. It may
    // reach the end of the lines anywhere, hence the more() tests after nested loops.
    std::size_t m_i = 0;
    int m_track = 0;
    int m_bars = 0;
    // Not owned. After Read has set it up it serves only as a flag that a part exists; the later
    // steps look the part up again at tick 0.
    TPart* m_part = nullptr;
    // The tick position of a position in divisions: a whole factor when the
    // divisions divide the ticks per quarter (the factor starts at 4), else
    // the exact ratio, each position rounded once so that no error builds up.
    [[nodiscard]] std::int64_t ticksOf(std::int64_t pos) const
    {
        return zor::checkedMulDivRound(pos, m_tickNum, m_tickDen);
    }
    void setDivisions(std::int32_t divisions);

    std::int64_t m_tickNum = 4, m_tickDen = 1;
    // These keep their values between measures, so a measure without a time element inherits the
    // last meter read.
    std::int32_t m_beats = 4, m_beatType = 4;
    // Needed to step back for chord notes. Both parts write it, and it is not cleared when a part
    // starts.
    std::int64_t m_prev = 0; // the duration of the previous note
    bool m_title = false;
    // A file that begins with a pickup measure numbered 0 reads it as bar 1
    // and every measure one bar later.
    std::int32_t m_barOffset = 0;
    std::int64_t m_partEnd = 0; // the furthest position the melody part reached, in divisions
};

// Sets up the bar range and the target part before any measure is read, because the notes need a
// part to go into. The main loop then dispatches on the current line until the closing score
// element; running out of lines first gives Truncated.
void TMusicXmlReader::Read(TMusicXmlResult& result)
{
    const int n = CountMeasures(m_lines);
    m_bars = n;
    if (n > 0) {
        m_layout.Fields.SetSingleRange(0, n);
        const TPrintTrackObject* first = m_layout.PrintTracks().GetAt(0);
        m_track = first ? first->TrackNr : 2;
        // The start of bar n + 1 is the end of bar n: with 4 measures the part reaches to the
        // start of bar 5. This uses the meters of the still unread song; applyMeter extends the
        // part when later meters need more room.
        const std::int32_t end = m_song.TaktArtList->BarToTick(n + 1);
        m_part = m_song.FindPartAtTick(m_track, 0);
        if (m_part) {
            m_part->EndTick = end;
            m_part->TaktNum = n + 1;
        } else {
            int index = 0;
            m_part = m_song.Track(m_track).AddPart("A", 0, end, 1, n + 1, 0, index);
        }
    }
    // The header: nothing counts before the score element.
    while (more() && !has(m_lines[m_i], "<score-timewise>"))
        ++m_i;
    // Looks ahead with its own index so that the reading position stays put. Only the first
    // numbered measure decides: a 0 there makes measure 0 bar 1 and measure 1 bar 2, while a 0
    // further on shifts nothing.
    for (std::size_t k = m_i; k < m_lines.size(); ++k) {
        std::string number;
        if (measureNumber(m_lines[k], number)) {
            if (number == "0")
                m_barOffset = 1;
            break;
        }
    }
    bool identificationDone = false;
    bool ended = false;
    for (; more(); ++m_i) {
        const std::string& line = m_lines[m_i];
        if (has(line, "</score-timewise>")) {
            ended = true;
            break;
        }
        if (has(line, "<movement-title>")) {
            m_layout.PrintSection->Ti1 = ExtractTagValue(line, "<movement-title>", "</movement-title>");
            m_title = true;
        } else if (!identificationDone && has(line, "<identification>")) {
            identification();
            identificationDone = true;
        } else if (has(line, "<part-list>")) {
            // The optional identification may be missing: the part list
            // or a measure starts the measures as well.
            identificationDone = true;
            // The part list is skipped as a whole, so nothing inside it is tested against the tags
            // of this loop.
            while (more() && !has(m_lines[m_i], "</part-list>"))
                ++m_i;
            if (!more())
                break;
        } else if (isMeasure(line)) {
            identificationDone = true;
            measure();
            if (!more())
                break;
        }
    }
    // Reached only when no exception ended the loop; otherwise Title keeps the value from the
    // reset in ImportMusicXML.
    result.Title = m_title;
    if (!ended) {
        result.End = TMusicXmlEnd::Truncated;
        result.Reason = "the file ends before \"</score-timewise>\"";
    }
}

void TMusicXmlReader::identification()
{
    TPrintSectionData& ps = *m_layout.PrintSection;
    const std::string creator = "</creator>", field = "</miscellaneous-field>";
    for (++m_i; more() && !has(m_lines[m_i], "</identification>"); ++m_i) {
        const std::string& line = m_lines[m_i];
        // Returns true once a tag is found, so the chain of calls below stops at the first match
        // and a line fills at most one field.
        auto take = [&](const std::string& open, const std::string& close, std::string& target) {
            if (!has(line, open))
                return false;
            target = ExtractTagValue(line, open, close);
            return true;
        };
        // Receives fields that are recognised but not kept.
        std::string ignored;
        const std::string fontSize = "<miscellaneous-field name=\"Schriftgrösse\">";
        if (take("<creator type=\"Komponist\">", creator, ps.TeR1) ||
            take("<creator type=\"Ersteller\">", creator, ps.Fooder) ||
            take("<miscellaneous-field name=\"Stilrichtung\">", field, ps.Ti2) ||
            take("<miscellaneous-field name=\"Musikfolge\">", field, ps.TeL1) ||
            take("<miscellaneous-field name=\"Notationssystem\">", field, ignored) ||
            take("<miscellaneous-field name=\"Instrumentvorlage\">", field, ignored))
            continue;
        // A size of 18 or more gives 2.1 and anything smaller 1.8; a value that is not a number
        // ends the import here as it does inside a measure.
        if (has(line, fontSize))
            ps.NotSize = number(fontSize, field) >= 18 ? 2.1 : 1.8;
    }
}

void TMusicXmlReader::measure()
{
    // The bar number is the quoted value of the number attribute; other
    // attributes of the element, before or after it, do not count.
    std::string text;
    // The return value can be dropped because Read calls this method only on lines where the same
    // test has succeeded.
    measureNumber(m_lines[m_i], text);
    std::int32_t number = 0;
    try {
        number = StrToIntNoSpaces(text);
    } catch (const zor::ZorError&) {
        throw TBadNumber{static_cast<int>(m_i) + 1};
    }
    const std::int32_t bar = zor::checkedAdd(number, m_barOffset);
    // Cleared for each measure, so that the pickup length below comes from this measure's melody
    // alone.
    m_partEnd = 0;
    for (++m_i; more() && !has(m_lines[m_i], EndMeasure); ++m_i) {
        if (has(m_lines[m_i], PartP1))
            melodyPart(bar);
        else if (has(m_lines[m_i], PartP2))
            chordPart(bar);
    }
    // Must follow the parts, since the length is known only after the melody has been read. The
    // offset test limits it to files that begin with measure 0.
    if (m_barOffset == 1 && number == 0)
        pickupMeter(m_partEnd);
}

// The pickup bar takes a meter of the length its notes and rests fill, in
// the beat type of the score where it divides that length, else in a finer
// one; the next bar takes the score's meter again.
void TMusicXmlReader::pickupMeter(std::int64_t length)
{
    const std::int64_t ticks = ticksOf(length);
    const std::int64_t whole = 4LL * m_song.ppQTickerRes;
    std::uint16_t style = 0;
    std::int32_t barStart = 0;
    // Nothing changes for an empty pickup, or for one whose notes already fill bar 1 under the
    // current meter.
    if (ticks <= 0 || !m_song.TaktArtList->GetBarStart(1, style, barStart) ||
        ticks >= m_song.TaktArtList->BarToTick(2) - barStart)
        return;
    // Doubles the beat type until the length is a whole number of beats. In a 4/4 score a pickup
    // of one quarter gives 1/4 at once; a dotted eighth fails at 4 and 8 and gives 3/16. A beat
    // type that is not a power of two stays so when doubled, and then no meter is set.
    for (std::int64_t den = std::max<std::int64_t>(m_beatType, 1); den <= 64; den *= 2) {
        if ((den & (den - 1)) != 0 || whole % den != 0 || ticks % (whole / den) != 0)
            continue;
        const std::int64_t num = ticks / (whole / den);
        // The numerator is stored in one byte; a longer count leaves the meter as it is.
        if (num < 1 || num > 255)
            return;
        std::int32_t secondStart = 0;
        m_song.TaktArtList->SetMeter(barStart, MakeMeterStyle(static_cast<std::uint8_t>(num), static_cast<std::uint8_t>(den)));
        // Asked only after the pickup meter is set, because shortening bar 1 moves the start of
        // bar 2. The score's meter has to go to the new position.
        if (m_song.TaktArtList->GetBarStart(2, style, secondStart)) {
            std::uint16_t second = style;
            applyMeter(secondStart, second);
        }
        return;
    }
}

void TMusicXmlReader::keyFromFifths(std::int32_t fifths, std::int32_t bar, std::int32_t tick)
{
    if (fifths == 0 || fifths < -6 || fifths > 6)
        return;
    m_song.TuneList.SetKeyAtBar(bar, tick, KeyCodeOfAccidentals(fifths));
}

void TMusicXmlReader::setDivisions(std::int32_t divisions)
{
    // Divisions below 1 keep the ratio of the measure before.
    if (divisions < 1)
        return;
    const std::int64_t tpq = m_song.ppQTickerRes;
    // With 96 ticks per quarter, 24 divisions give the ratio 4/1. With 5 divisions it becomes
    // 96/5, so position 1 lies at 19.2 ticks and is rounded to 19, while position 5 lands exactly
    // on 96.
    if (tpq % divisions == 0) {
        m_tickNum = tpq / divisions;
        m_tickDen = 1;
    } else {
        m_tickNum = tpq;
        m_tickDen = divisions;
    }
}

// Reads one measure of P1. The position starts at 0 in each measure and counts in divisions; it
// turns into ticks only when a note is placed. A bar that has no place is still read to its end,
// so that divisions, meter and reading position stay right for the next one.
void TMusicXmlReader::melodyPart(std::int32_t bar)
{
    std::uint16_t style = 0;
    std::int32_t barStart = 0;
    // Notes before the first bar or past the meter map have no place.
    const bool placed = bar >= 1 && m_song.TaktArtList->GetBarStart(bar, style, barStart);
    TPart* part = m_part ? m_song.FindPartAtTick(m_track, 0) : nullptr;
    std::int64_t pos = 0;
    for (++m_i; more() && !has(m_lines[m_i], "/part>"); ++m_i) {
        const std::string& line = m_lines[m_i];
        if (has(line, "<divisions>")) {
            setDivisions(number("<divisions>", "</divisions>"));
        } else if (has(line, "<fifths>")) {
            const std::int32_t f = number("<fifths>", "</fifths>");
            if (placed)
                keyFromFifths(f, bar, barStart);
        } else if (has(line, "<beats>")) {
            m_beats = number("<beats>", "</beats>");
        } else if (has(line, "<beat-type>")) {
            m_beatType = number("<beat-type>", "</beat-type>");
        } else if (has(line, "</time>")) {
            // The bar's own length decides which of its notes fit the part.
            if (placed)
                applyMeter(barStart, style);
        } else if (has(line, "<note>") || has(line, "<note ")) {
            bool chord = false, rest = false;
            // Step, alter and octave are added up, so their order in the note does not matter. F
            // sharp in octave 4 is 5 + 1 + 60 = 66, and C in octave 4 is 60.
            std::int64_t pitch = 0, duration = 0;
            for (++m_i; more() && !has(m_lines[m_i], "</note>"); ++m_i) {
                const std::string& l = m_lines[m_i];
                if (has(l, "<chord"))
                    chord = true;
                else if (has(l, "<step>"))
                    pitch += StepToPitchClass(ExtractTagValue(l, "<step>", "</step>"));
                else if (has(l, "<alter>"))
                    pitch += rounded("<alter>", "</alter>");
                else if (has(l, "<octave>"))
                    pitch += 12LL * number("<octave>", "</octave>") + 12;
                else if (has(l, "<rest"))
                    rest = true;
                else if (has(l, "<duration>"))
                    duration = number("<duration>", "</duration>");
            }
            // A chord note starts together with the note before it: after a note of duration 4
            // from position 0 the position is 4, and stepping back gives 0 again. A chord mark
            // with no note before it in the measure can make the position negative, which the test
            // below rejects.
            if (chord)
                pos -= m_prev;
            const std::int64_t on = zor::checkedAdd<std::int64_t>(ticksOf(pos), barStart);
            // The end is converted from its own position instead of adding a rounded duration, so
            // it equals the start of the note that follows, without gap or overlap.
            const std::int64_t off = zor::checkedAdd<std::int64_t>(ticksOf(zor::checkedAdd(pos, duration)), barStart);
            // Keys outside the MIDI range, and notes before their bar or
            // past the part, are left out.
            if (part && placed && !rest && pitch >= 1 && pitch <= 127 && pos >= 0 && off > on &&
                off <= part->EndTick)
                part->NoteList.InsertNoteEvent(static_cast<std::int32_t>(on), static_cast<std::int32_t>(off), 0x90,
                                               static_cast<int>(pitch), 100, 0, 0, 0, false, nullptr, nullptr,
                                               m_song.ppQTickerRes);
            m_prev = duration;
            pos += duration;
            // Takes the maximum because a chord note may be shorter than the one before it and
            // move the position back.
            m_partEnd = std::max(m_partEnd, pos);
        }
    }
    // Covers bars without a time element, which take the inherited meter. Where the bar already
    // has that meter, the call returns without a change.
    if (placed)
        applyMeter(barStart, style);
}

// The meter read so far becomes the bar's meter; the part then reaches to the
// end of the last bar under the meters known now (it never shrinks, so notes
// already placed stay inside it).
void TMusicXmlReader::applyMeter(std::int32_t barStart, std::uint16_t& style)
{
    // Both values must fit one byte, and the beat type must be a power of two: 8 & 7 is 0 and
    // passes, 6 & 5 is 4 and is refused.
    if (m_beats < 1 || m_beats > 255 || m_beatType < 1 || m_beatType > 64 || (m_beatType & (m_beatType - 1)) != 0)
        return;
    const std::uint16_t meter = MakeMeterStyle(static_cast<std::uint8_t>(m_beats),
                                               static_cast<std::uint8_t>(m_beatType));
    if (meter == style)
        return;
    m_song.TaktArtList->SetMeter(barStart, meter);
    // Hands the new meter back to the caller, so a second call for the same bar finds it equal and
    // stops above.
    style = meter;
    if (TPart* part = m_part ? m_song.FindPartAtTick(m_track, 0) : nullptr)
        part->EndTick = std::max(part->EndTick, m_song.TaktArtList->BarToTick(zor::checkedAdd(m_bars, 1)));
}

// Reads one measure of P2 and turns each note into a chord name from its step and accidental; the
// octave is not used. Divisions are not read here: positions use the ratio last set by the melody
// part, so P1 has to come first in a measure that changes it.
void TMusicXmlReader::chordPart(std::int32_t bar)
{
    std::uint16_t style = 0;
    std::int32_t barStart = 0;
    const bool placed = bar >= 1 && m_song.TaktArtList->GetBarStart(bar, style, barStart);
    const bool hasPart = m_part && m_song.FindPartAtTick(m_track, 0);
    TPrintTrackObject* first = m_layout.PrintTracks().GetAt(0);
    std::int64_t pos = 0;
    for (++m_i; more() && !has(m_lines[m_i], "/part>"); ++m_i) {
        if (!has(m_lines[m_i], "<note>") && !has(m_lines[m_i], "<note "))
            continue;
        bool chord = false;
        std::string text;
        std::int32_t alter = 0;
        std::int64_t duration = 0;
        for (++m_i; more() && !has(m_lines[m_i], "</note>"); ++m_i) {
            const std::string& l = m_lines[m_i];
            if (has(l, "<chord"))
                chord = true;
            else if (has(l, "<step>"))
                text = ExtractTagValue(l, "<step>", "</step>");
            else if (has(l, "<alter>"))
                alter = rounded("<alter>", "</alter>");
            else if (has(l, "<duration>"))
                duration = number("<duration>", "</duration>");
        }
        // Set by the first note element, even if it is a rest or its chord finds no place.
        if (first)
            first->Chords = true;
        // Only the sign counts: step F with alter 1 gives "F#", step B with alter -1 gives "Bb".
        if (alter > 0)
            text += "#";
        else if (alter < 0)
            text += "b";
        if (chord)
            pos -= m_prev;
        const std::int64_t tick = zor::checkedAdd<std::int64_t>(ticksOf(pos), barStart);
        // A rest has no step, so its text stays empty and nothing is added, but its duration still
        // moves the position. The upper limit is tested on the 64-bit value before it is narrowed.
        if (hasPart && placed && !text.empty() && pos >= 0 && tick <= LastSongTick)
            m_song.ChordList.AddText(static_cast<std::int32_t>(tick), 0, 0, text);
        m_prev = duration;
        pos += duration;
    }
}

// A file that cannot be opened gives an empty list, which the probe then refuses.
std::vector<std::string> loadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Binary mode leaves the carriage return of CRLF files in place; removing it makes both
        // line-end styles give the same lines.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace

// Returns a song in every outcome, and the caller learns from the result how far the import came.
// The reader fills the song in place, so after a bad number everything read before that line
// remains in it.
std::unique_ptr<TTapeSong> ImportMusicXML(const std::string& path, TMusicXmlResult& result)
{
    result = TMusicXmlResult{};
    auto song = std::make_unique<TTapeSong>("Noname.tsn");
    TScoreData* layout = song->GetScoreData(0);
    if (layout)
        layout->PrintSection->ClearTitleTexts();
    if (!FileIsPresent(path)) {
        result.End = TMusicXmlEnd::Missing;
        result.Reason = "the file is missing";
        return song;
    }
    const std::vector<std::string> lines = loadLines(path);
    // A song without a first layout ends here as well, because the reader needs a layout to write
    // to.
    if (!ProbeMusicXml(lines) || !layout) {
        result.End = TMusicXmlEnd::NotTimewise;
        result.Reason = "not a score-timewise MusicXML file";
        return song;
    }
    TMusicXmlReader reader(lines, *song, *layout);
    try {
        reader.Read(result);
    } catch (const TBadNumber& bad) {
        result.End = TMusicXmlEnd::BadNumber;
        result.Line = bad.Line;
        result.Reason = "bad number at line " + std::to_string(bad.Line);
    } catch (const zor::ZorError& e) {
        result.End = TMusicXmlEnd::BadNumber;
        result.Reason = e.what();
    }
    return song;
}

// Fills the text in both cases: a fixed description on success, an error word otherwise.
bool ProbeMusicXmlFile(const std::string& path, std::string& text)
{
    if (FileIsPresent(path) && ProbeMusicXml(loadLines(path))) {
        text = "MusicXML Version = 1";
        return true;
    }
    text = "Load-Error";
    return false;
}

bool ProbeMusicXml(const std::vector<std::string>& lines)
{
    // The size is tested first so that both lines exist. The declaration and the document type
    // must stand on the first and second line; a file with both on one line is refused.
    return lines.size() >= 2 && has(lines[0], "<?xml version=") && has(lines[1], "<!DOCTYPE score-timewise");
}

std::string ExtractTagValue(const std::string& line, const std::string& openTag, const std::string& closeTag)
{
    // Removes the two tags instead of cutting out what lies between them, so other text on the
    // line stays in the value. "  <step>C</step>" gives "C".
    return RemoveAll(RemoveAll(RemoveLeading(line, " "), openTag), closeTag);
}

int StepToPitchClass(const std::string& step)
{
    static const std::pair<const char*, int> steps[] = {{"C", 0}, {"D", 2}, {"E", 4}, {"F", 5},
                                                        {"G", 7}, {"A", 9}, {"B", 11}};
    for (const auto& [name, pc] : steps)
        if (step == name)
            return pc;
    // Unknown, empty or lower-case steps give the same 0 as "C".
    return 0;
}

int CountMeasures(const std::vector<std::string>& lines)
{
    int n = 0;
    // Adds at most 1 per line, using the same test that starts a measure in Read, so the count
    // matches the measures the reader can recognise.
    for (const std::string& l : lines)
        n += isMeasure(l);
    return n;
}
