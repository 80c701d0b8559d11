// Chord tools of the song: grips added to chords, chord transposition and
// the text memo of lyric and chord lists.
#include "song/u_TapeO.h"

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/u_global.h"
#include "model/u_ChordSymbol.h"
#include "model/u_PartList.h"
#include "model/zor_GuitarLib.h"

namespace {

// The grip library file the settings name; the default guitar file when
// the configured one is missing; empty when that is missing too.
std::string gripLibraryPath()
{
    const std::string guitar = UserDataFolder + "GitLib.glb";
    const std::string chosen = MainSettingInt(1451, 0) == 1 ? MainSettingString(1447, UserDataFolder + "Ukulele.glb")
                                                            : MainSettingString(1443, guitar);
    if (FileIsPresent(chosen))
        return chosen;
    return FileIsPresent(guitar) ? guitar : std::string();
}

std::string withoutBlanksAndDots(const std::string& text)
{
    std::string s;
    for (char c : text)
        if (c != ' ' && c != '.')
            s += c;
    return s;
}

void transposeList(TStrCounterColl& list, const TTapeSong& song, std::int32_t semitones, std::int32_t from,
                   std::int32_t to, bool keyTransposed, bool german)
{
    const int row = TranspositionRow(semitones);
    RChordRec rec;
    for (const auto& e : list) {
        if (e->Tick < from || e->Tick >= to)
            continue;
        std::string name = TextBeforeAt(e->Text);
        const std::string before = name;
        if (!ParseChordSymbol(rec, name, german) || rec.Invalid) {
            e->Text = before;
            continue;
        }
        // TransposeChordRoot moves the key by the semitones itself; the score's
        // chords take the side of their accidentals from that new key, the
        // song's chords from the key at their bar.
        const std::int32_t key = KeyAtBar(song.TuneList, song.TaktArtList->BarOfTick(e->Tick));
        const std::int32_t spelling = keyTransposed ? TransposeKey(key, semitones, false) : key;
        TransposeChordRoot(rec, name, 0, false, semitones, key, IsSharpKey(spelling), german, row);
        FormatChordSuffix(rec, name, false);
        e->Text = name;
    }
}

} // namespace

bool TTapeSong::AddGripsToChords(bool german)
{
    const std::string path = gripLibraryPath();
    if (path.empty())
        return false;
    const std::unique_ptr<TGitiLibrary> library = ReadGripLibraryFile(path);
    if (!library)
        return false;
    Modified = true;
    const TGripTable table(*library);
    RChordRec rec;
    for (const auto& e : ChordList) {
        std::string text = TextBeforeAt(e->Text);
        const std::string name = withoutBlanksAndDots(text);
        if (!ParseChordSymbol(rec, text, german) || rec.Invalid)
            continue;
        if (const TGitiObject* grip = ChordTableLookup(rec, table))
            e->Text = name + "@" + GripCodeText(*grip);
    }
    return true;
}

void TTapeSong::TransposeChords(std::int32_t semitones, std::int32_t from, std::int32_t to, bool chordList,
                                bool german)
{
    if (chordList)
        transposeList(ChordList, *this, semitones, from, to, false, german);
    else
        transposeList(ScoreChordList, *this, semitones, from, to, true, german);
}

void FillTextMemo(TStrCounterColl& texts, TLyricsMemo& memo, bool chords)
{
    memo.Clear();
    std::string line;
    std::int32_t offset = 0; // characters before the current line
    bool started = false;    // a first lyric line break starts no empty line
    for (const auto& e : texts) {
        std::string shown;
        if (chords) {
            shown = TextBeforeAt(e->Text) + " ";
        } else {
            std::string t = e->Text;
            if (!t.empty() && t[0] == '\r') {
                // A new line: the break counts two characters.
                if (started) {
                    memo.AddLine(line);
                    offset += static_cast<std::int32_t>(Utf8CharCount(line)) + 2;
                    line.clear();
                }
                t.erase(0, 1);
            }
            shown = LyricSyllableText(t, true);
        }
        e->Pos = offset + static_cast<std::int32_t>(Utf8CharCount(line));
        line += shown;
        started = true;
    }
    memo.AddLine(line);
    memo.ShowStart();
}
