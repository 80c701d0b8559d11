#pragma once
// The songs of the corpus the imports read: every Standard MIDI File and
// every MusicXML file, each handed to a function with the spacing state set
// for its resolution and reset after it.

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "layout/u_Spacing.h"
#include "song/u_SMFLoad.h"
#include "song/u_TapeO.h"
#include "tests/render/musicxml_timewise.h"

namespace corpus {

using SongFunction = std::function<void(TTapeSong& song, const std::string& name)>;

inline void resetResolution()
{
    TickerRes.SetResolution(96);
    InitNoteDurations();
    resetSpacingState();
}

// Every .mid file the reader takes completely.
inline void forEachMidiSong(const SongFunction& fn)
{
    const std::filesystem::path dir = std::filesystem::path(TESSIL_CORPUS_DIR) / "midi-testfiles";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".mid")
            continue;
        TTapeSong song("import");
        TSMFLoader loader;
        if (!loader.Prepare(dir.string() + "/", entry.path().filename().string(), &song) ||
            !loader.ImportFile().Complete())
            continue;
        InitNoteDurations();
        setSpacingPreset(1);
        fn(song, entry.path().filename().string());
        resetResolution();
    }
}

// Every .xml and .musicxml file the import takes completely.
inline void forEachMusicXmlSong(const SongFunction& fn)
{
    const std::filesystem::path dir = std::filesystem::path(TESSIL_CORPUS_DIR) / "musicxml-testsuite";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const auto ext = entry.path().extension();
        if (ext != ".xml" && ext != ".musicxml")
            continue;
        TMusicXmlResult result;
        std::unique_ptr<TTapeSong> song;
        try {
            song = xmltest::ImportPartwise(entry.path().string(), result);
        } catch (const std::out_of_range&) {
            continue; // no part the timewise copy could take
        }
        if (!song || !result.Complete())
            continue;
        TickerRes.SetResolution(static_cast<std::uint16_t>(song->ppQTickerRes));
        InitNoteDurations();
        setSpacingPreset(1);
        fn(*song, entry.path().filename().string());
        resetResolution();
    }
}

} // namespace corpus
