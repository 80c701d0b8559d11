// Every readable Standard MIDI File and MusicXML file of the corpus, laid
// out into systems:
// the notes of every bar, staff and voice layer are drawn without a range
// or overflow error, and every drawing call moves its cursor on.

#include <filesystem>
#include <stdexcept>

#include "song/u_SMFLoad.h"
#include "tests/render/musicxml_timewise.h"
#include "tests/render/staff_notes_fixture.h"

using namespace stafftest;

class StaffCorpus : public StaffNotes {
protected:
    // Every bar of every staff and voice layer of the song drawn; false
    // when the song has no score layout.
    bool drawAll(TTapeSong& song, const std::string& name)
    {
        viewtest::LaidOutSong laid(song);
        if (!laid.layout)
            return false;
        for (const auto& sys : laid.systems)
            for (int si = 0; si < sys->StaffCount(); ++si)
                for (int layer = 1; layer <= VoiceLayerCount; ++layer)
                    for (int b = 0; b < sys->Staffs[si]->Layer(layer).Notes.Count() && b < sys->BarCount(); ++b) {
                        rec.Clear();
                        auto w = walkIn(laid.view, *sys, b, layer, si);
                        EXPECT_NO_THROW(drawBar(laid.view, laid.layout->PrintSection.get(), w))
                            << name << " bar " << b << " layer " << layer;
                    }
        return true;
    }
    void TearDown() override
    {
        TickerRes.SetResolution(96);
        InitNoteDurations();
        resetSpacingState();
        StaffNotes::TearDown();
    }
};

TEST_F(StaffCorpus, EveryReadableMidiFileDrawsItsNotes)
{
    const std::filesystem::path dir = std::filesystem::path(TESSIL_CORPUS_DIR) / "midi-testfiles";
    int files = 0;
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
        files += drawAll(song, entry.path().filename().string()) ? 1 : 0;
        TickerRes.SetResolution(96);
        InitNoteDurations();
        resetSpacingState();
    }
    EXPECT_GT(files, 20);
}

TEST_F(StaffCorpus, EveryMusicXmlFileTheImportReadsDrawsItsNotes)
{
    const std::filesystem::path dir = std::filesystem::path(TESSIL_CORPUS_DIR) / "musicxml-testsuite";
    int files = 0;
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
        files += drawAll(*song, entry.path().filename().string()) ? 1 : 0;
        TickerRes.SetResolution(96);
        InitNoteDurations();
        resetSpacingState();
    }
    EXPECT_GT(files, 50);
}
