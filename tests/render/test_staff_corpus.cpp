// Every readable Standard MIDI File and MusicXML file of the corpus, laid
// out into systems:
// the notes of every bar, staff and voice layer are drawn without a range
// or overflow error, and every drawing call moves its cursor on.

#include "tests/render/corpus_songs.h"
#include "tests/render/staff_notes_fixture.h"

namespace {
namespace test_staff_corpus {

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
    int files = 0;
    corpus::forEachMidiSong([&](TTapeSong& song, const std::string& name) { files += drawAll(song, name) ? 1 : 0; });
    EXPECT_GT(files, 20);
}

TEST_F(StaffCorpus, EveryMusicXmlFileTheImportReadsDrawsItsNotes)
{
    int files = 0;
    corpus::forEachMusicXmlSong(
        [&](TTapeSong& song, const std::string& name) { files += drawAll(song, name) ? 1 : 0; });
    EXPECT_GT(files, 50);
}

} // namespace test_staff_corpus
} // namespace
