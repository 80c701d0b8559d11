// The tagged text form of a song ("<Zor Song>"): the writer, the reader of
// the whole file, the " <Data>" lines and the text save.
#include "song/u_TapeO.h"

#include <algorithm>

#include "Zor_Lib/Zor_FILE.h"
#include "Zor_Lib/Zor_tool.h"
#include "Zor_Lib/zor_Strings.h"
#include "Zor_Lib/zor_checked.h"
#include "model/u_NotenAttribute.h"

namespace {

// Written into each text file and also the limit in IsNewerTextVersion: a file with 8 counts as
// newer, one with 7 does not.
constexpr int CurrentDataVersion = 7;

// Matches anywhere in the line, so indentation does not matter. An opening tag never matches its
// closing tag, since the slash comes between "<" and the name.
bool holds(const std::string& line, const char* tag) { return line.find(tag) != std::string::npos; }

// The block between its tags and an empty line.
template <class Write>
void addBlock(TTextLines& lines, const char* tag, Write write)
{
    lines.push_back(std::string(" <") + tag + ">");
    write();
    lines.push_back(std::string(" </") + tag + ">");
    lines.emplace_back();
}

} // namespace

// Appends to the lines without clearing them. The time signature, tune and track blocks are
// written even when empty, the other lists only when they have entries. The method cannot be const
// because it applies the track view settings on the way.
void TTapeSong::WriteToText(TTextLines& lines)
{
    lines.emplace_back("<Zor Song>");
    lines.emplace_back(" <Data>");
    lines.push_back("  SongName=" + QuoteText(SongName));
    // The three version numbers are those of the form being written, not the members read from a
    // file, so saving an older song brings its version up to the current one.
    AddKeyValueLine(lines, "  ", "DataVersion=", CurrentDataVersion);
    AddKeyValueLine(lines, "  ", "SubVersion=", 0);
    AddKeyValueLine(lines, "  ", "DecVersion=", 0);
    AddKeyValueLine(lines, "  ", "MasterTempo=", MasterTempo);
    lines.push_back("  BeatStyle=" + BeamStyleName(BeatStyle));
    // Written only when true, as MasterDelta is only when not 0 and ppQTickerRes only when not 96.
    // The reader leaves a member untouched when its line is missing, so the omitted value has to
    // be the one a song holds before loading.
    if (SwingOne)
        lines.emplace_back("  SwingOne=TRUE");
    lines.push_back("  SwingType=" + SwingTypeName(SwingType));
    lines.push_back("  NotenMin=" + BeamStyleName(NotenMin));
    lines.push_back("  NotenIdeal=" + BeamStyleName(NotenIdeal));
    if (MasterDelta != 0)
        AddKeyValueLine(lines, "  ", "MasterDelta=", MasterDelta);
    if (ppQTickerRes != 96)
        AddKeyValueLine(lines, "  ", "ppQTickerRes=", ppQTickerRes);
    lines.emplace_back(" </Data>");
    lines.emplace_back();
    addBlock(lines, "TaktArtList", [&] { TaktArtList->WriteToText(lines, "  "); });
    addBlock(lines, "TuneList", [&] { TuneList.WriteToText(lines, "  "); });
    if (!KaraokeList.Empty())
        addBlock(lines, "KaraokeList", [&] { KaraokeList.WriteToText(lines, "  ", false); });
    if (!ChordList.Empty())
        addBlock(lines, "ChordList", [&] { ChordList.WriteToText(lines, "  ", true); });
    if (!MetaEvents.Empty())
        addBlock(lines, "MetaEvents", [&] { MetaEvents.WriteToText(lines, "  "); });
    if (!SysExColl.Empty())
        addBlock(lines, "SysExColl", [&] { SysExColl.WriteToText(lines, "  "); });
    if (!GlobalCtrlColl.Empty())
        addBlock(lines, "GlobalCtrlColl", [&] { GlobalCtrlColl.WriteToText(lines, " "); });
    // Has to come before the track block, so that the tracks are written in the state this call
    // leaves them in.
    ApplyTrackViewSettings(true);
    addBlock(lines, "TrackList", [&] {
        for (const auto& t : Tracks)
            t->WriteToText(lines, "  ");
    });
    // Written by hand because, unlike addBlock, no empty line follows the closing tag.
    if (!ArrangeList.Empty()) {
        lines.emplace_back(" <ArrangeList>");
        ArrangeList.WriteToText(lines, "  ");
        lines.emplace_back(" </ArrangeList>");
    }
    lines.emplace_back("</Zor Song>");
}

// Handles one line of the data block. A line with none of the listed keys is ignored, and a key
// that does not occur leaves its member as it was.
void TTapeSong::ParseSongDataLine(const std::string& line)
{
    const std::string_view key =
        FirstListedKeyInLine(line, {"SongName=", "DataVersion=", "SubVersion=", "DecVersion=", "MasterTempo=",
                                    "BeatStyle=", "NotenMin=", "NotenIdeal=", "SwingOne=", "SwingType=",
                                    "MasterDelta=", "ppQTickerRes="});
    if (key.empty())
        return;
    // The final branch takes whatever key is left, which is "ppQTickerRes=" alone. A key added to
    // the list above needs its own branch before it, or its value would end up in ppQTickerRes.
    if (key == "SongName=")
        SongName = ReadTextAfterKey(line, key);
    else if (key == "DataVersion=")
        DataVersion = ReadIntAfterKey(line, key);
    else if (key == "SubVersion=")
        SubVersion = ReadIntAfterKey(line, key);
    else if (key == "DecVersion=")
        DecVersion = ReadIntAfterKey(line, key);
    else if (key == "MasterTempo=")
        MasterTempo = ReadIntAfterKey(line, key);
    else if (key == "BeatStyle=")
        BeatStyle = static_cast<std::uint8_t>(ParseBeamStyle(line, "="));
    else if (key == "NotenMin=")
        NotenMin = static_cast<std::uint8_t>(ParseBeamStyle(line, "="));
    else if (key == "NotenIdeal=")
        NotenIdeal = static_cast<std::uint8_t>(ParseBeamStyle(line, "="));
    else if (key == "SwingOne=")
        SwingOne = ReadBoolAfterKey(line, key);
    else if (key == "SwingType=")
        SwingType = static_cast<std::uint8_t>(ParseSwingType(line, "SwingType="));
    else if (key == "MasterDelta=")
        MasterDelta = ReadIntAfterKey(line, key);
    else
        ppQTickerRes = ReadIntAfterKey(line, key);
}

bool TTapeSong::IsNewerTextVersion() const
{
    // The writer sets SubVersion and DecVersion to 0, so any positive value marks a newer form
    // even beside an older DataVersion: 6 with SubVersion 1 counts as newer.
    return DataVersion > CurrentDataVersion || SubVersion > 0 || DecVersion > 0;
}

// SongName is the path on entry and may be replaced by the title from the data block. Returns
// false when the lines cannot be loaded and throws when the closing tag is missing. By then lists
// and members may already be partly filled, so after an exception the song must not be used as
// loaded.
bool TTapeSong::LoadFromTextFile()
{
    TTextLines lines;
    // The text form is written in Windows-1252 only (what it cannot hold is
    // replaced on request), and its meta texts keep their file bytes: a line
    // is never taken for UTF-8.
    if (!LoadTextLines(SongName, lines, TLineCoding::Ansi))
        return false;
    // Set before parsing, so that a file without version lines counts as current and not as newer.
    DataVersion = CurrentDataVersion;
    SubVersion = 0;
    DecVersion = 0;
    FileKind = 5;
    const int n = static_cast<int>(lines.size());
    auto line = [&](int i) -> const std::string& { return lines[static_cast<std::size_t>(i)]; };
    int i = 0;
    // If either opening tag is missing, i runs to the end, the loops below do nothing and the
    // missing closing tag raises the error.
    while (i < n && !holds(line(i), "<Zor Song>"))
        ++i;
    while (i < n && !holds(line(i), "<Data>"))
        ++i;
    for (++i; i < n && !holds(line(i), "</Data>"); ++i)
        ParseSongDataLine(line(i));
    // A file cut anywhere lacks the closing tag: reading it as whole would
    // let the next save write the loss over the file.
    bool closed = false;
    // Blocks may come in any order and may be absent. Each reader gets i to move it through its
    // block, and lines that open no known block are passed over singly.
    for (; i < n; ++i) {
        const std::string& l = line(i);
        if (holds(l, "</Zor Song>")) {
            closed = true;
            break;
        }
        if (holds(l, "<TaktArtList>")) {
            TaktArtList = std::make_unique<TTaktArtListe>();
            // Cleared before reading so that no entry a new list may start with mixes with those
            // from the file.
            TaktArtList->ClearAndFree();
            TaktArtList->ReadFromText(lines, i, "</TaktArtList>");
        } else if (holds(l, "<TuneList>")) {
            TuneList.ReadFromText(lines, i, "</TuneList>");
        } else if (holds(l, "<MetaEvents>")) {
            MetaEvents.ReadFromText(lines, i, "</MetaEvents>");
        } else if (holds(l, "<KaraokeList>")) {
            KaraokeList.ReadFromText(lines, i, "</KaraokeList>", true);
        } else if (holds(l, "<ChordList>")) {
            ChordList.ReadFromText(lines, i, "</ChordList>", false);
        } else if (holds(l, "<SysExColl>")) {
            SysExColl.ReadFromText(lines, i, "</SysExColl>");
        } else if (holds(l, "<GlobalCtrlColl>")) {
            GlobalCtrlColl.ReadFromText(lines, i, "</GlobalCtrlColl>");
        } else if (holds(l, "<TrackList>")) {
            ReadTrackDataBlock(Tracks, lines, i, "</TrackList>");
        } else if (holds(l, "<ArrangeList>")) {
            ArrangeList.ReadFromText(lines, i, "</ArrangeList>");
        }
    }
    if (!closed)
        throw EReadError("the song ends without \"</Zor Song>\"");
    // These two steps use values from the data block and run only once the file has proved
    // complete.
    GlobalCtrlColl.DefaultValue = MasterTempo;
    takeFileResolution(ppQTickerRes);
    return true;
}

// Collects what a user would recognise in each line that does not fit the code page: the quoted
// text if there is one, otherwise the line without its leading blanks.
std::vector<std::string> TextsNotKeptInAnsi(const std::vector<std::string>& lines)
{
    std::vector<std::string> texts;
    for (const std::string& l : lines) {
        if (FitsAnsi(l))
            continue;
        const std::size_t open = l.find('\'');
        // Searching from the end keeps quotes inside the text: 'Don't' yields Don't. With a single
        // quote both positions are equal and the whole line is used.
        const std::size_t close = l.rfind('\'');
        // For a line of blanks only, the search returns npos; the minimum brings it down to the
        // line length, where substr gives an empty string instead of throwing.
        std::string text = open != std::string::npos && close > open ? l.substr(open + 1, close - open - 1)
                                                                     : l.substr(std::min(l.find_first_not_of(' '), l.size()));
        // Each text is listed once, in order of first appearance, however many lines hold it.
        if (std::find(texts.begin(), texts.end(), text) == texts.end())
            texts.push_back(std::move(text));
    }
    return texts;
}

std::vector<std::string> SaveSongAsText(const std::string& path, TTapeSong& song, int kind, bool replaceUnkept)
{
    // The extension of the given path is replaced according to the kind, so the file written can
    // differ from the path passed in.
    const std::string target =
        RemoveExtension(path) + (kind == TemplateSaveKind ? ".tsnv" : "." + std::string(KindExtension(SongFileKind)));
    TTextLines lines;
    song.WriteToText(lines);
    std::vector<std::string> unkept = TextsNotKeptInAnsi(lines);
    // With replaceUnkept false, a non-empty result means that nothing was written; the caller can
    // show the texts and call again with true. With true the file is written and the same list
    // still comes back.
    if (unkept.empty() || replaceUnkept)
        SaveTextLines(target, lines, TUnkeptChars::Replace);
    return unkept;
}
