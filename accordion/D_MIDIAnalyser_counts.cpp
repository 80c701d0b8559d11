// The text counts of the MIDI file report: Qt-free.
#include "accordion/D_MIDIAnalyser.h"

#include <algorithm>

#include "model/u_ChordSymbol.h"
#include "model/u_StrCounterColl.h"

namespace {

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "Über" takes five bytes but
// counts as 4, so umlauts don't push a lyric over the length limit.
std::size_t midiTextLength(const std::string& s)
{
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

} // namespace

bool TextHasSeveralWords(const std::string& text)
{
    bool seen = false, gap = false, several = false;
    // Writing i + 1 < size() rather than i < size() - 1 keeps the unsigned bound from wrapping on
    // an empty text.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' && seen) {
            gap = true;
        } else {
            if (seen && gap && c != '-')
                several = true;
            seen = true;
        }
    }
    return several;
}

TMidiTextCounts MidiTextCounts(const TStrCounterColl& lyrics, const TStrCounterColl& chords)
{
    TMidiTextCounts c;
    c.Lyrics = lyrics.Count();
    c.Chords = chords.Count();
    // A lyric counts as a sentence or as long, not both; a single word is long from 21 characters.
    for (const auto& e : lyrics) {
        if (TextHasSeveralWords(e->Text))
            ++c.LyricSentences;
        else if (midiTextLength(e->Text) > 20)
            ++c.LongLyrics;
    }
    for (const auto& e : chords) {
        if (TextHasSeveralWords(e->Text)) {
            ++c.ChordWords;
            ++c.ChordErrors;
            continue;
        }
        RChordRec rec;
        // Parsed from a local copy, so the stored chord text stays as it is.
        std::string text = e->Text;
        if (!ParseChordSymbol(rec, text, false))
            ++c.ChordErrors;
    }
    return c;
}

