#pragma once
// The MusicXML import: a small line-oriented reader of score-timewise files
// in which every element stands on its own line. The notes of part "P1"
// become the notes of one track, the note names of part "P2" chord texts,
// and title, composer and a few identification fields go into the song's
// first score layout. Lines stay UTF-8 in memory; every loop ends at the
// last line.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TTapeSong;

enum class TMusicXmlEnd {
    Complete,    // the file was read to its end
    Missing,     // no such file
    NotTimewise, // not a score-timewise MusicXML file
    BadNumber,   // a number field that is not a number (Line says where)
    Truncated,   // the file ends before "</score-timewise>"
};

struct TMusicXmlResult {
    TMusicXmlEnd End = TMusicXmlEnd::Complete;
    int Line = 0;        // 1-based line of a bad number
    bool Title = false;  // a movement title was read
    std::string Reason;
    [[nodiscard]] bool Complete() const { return End == TMusicXmlEnd::Complete; }
};

// A new song "Noname.tsn" with the file's contents, whatever happens; the
// result says how the reading ended. The caller adds the song to the open
// songs only when the reading was complete.
[[nodiscard]] std::unique_ptr<TTapeSong> ImportMusicXML(const std::string& path, TMusicXmlResult& result);

// True with "MusicXML Version = 1" when the file exists and passes
// ProbeMusicXml; otherwise false with "Load-Error".
bool ProbeMusicXmlFile(const std::string& path, std::string& text);
// At least two lines, the first with "<?xml version=", the second with
// "<!DOCTYPE score-timewise".
[[nodiscard]] bool ProbeMusicXml(const std::vector<std::string>& lines);
// The line without its leading blanks and every occurrence of both tags.
[[nodiscard]] std::string ExtractTagValue(const std::string& line, const std::string& openTag,
                                          const std::string& closeTag);
// "C" 0, "D" 2, "E" 4, "F" 5, "G" 7, "A" 9, "B" 11, any other text 0.
[[nodiscard]] int StepToPitchClass(const std::string& step);
// Lines holding a measure element with a number attribute (among any
// other attributes).
[[nodiscard]] int CountMeasures(const std::vector<std::string>& lines);
