#include "pictarn/pic_GeneralMidi.h"

#include <string>

namespace {

// The sixteen General MIDI families of eight programs each, in program order.
const char* const kFamilies[16] = {"Piano",        "Chromatic Percussion", "Organ",         "Guitar",
                                   "Bass",         "Strings",              "Ensemble",      "Brass",
                                   "Reed",         "Pipe",                 "Synth Lead",    "Synth Pad",
                                   "Synth Effects", "Ethnic",              "Percussive",    "Sound Effects"};

const char* const kPrograms[128] = {
    "acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano",
    "Electric Piano 1", "Electric Piano 2", "Harpsichord", "Clavinet",
    "Celesta", "Glockenspiel", "Music Box", "Vibraphone", "Marimba", "Xylophone", "Tubular Bells", "Dulcimer",
    "Drawbar Organ", "Percussive Organ", "Rock Organ", "Church Organ", "Reed Organ", "Accordion", "Harmonica",
    "Tango Accordion",
    "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)", "Electric Guitar (jazz)", "Electric Guitar (clean)",
    "Electric Guitar (muted)", "Overdriven Guitar", "Distortion Guitar", "Guitar Harmonics",
    "Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)", "Fretless Bass", "Slap Bass 1",
    "Slap Bass 2", "Synth Bass 1", "Synth Bass 2",
    "Violin", "Viola", "Cello", "Contrabass", "Tremolo Strings", "Pizzicato Strings", "Orchestral Harp",
    "Timpani",
    "String Ensemble 1", "String Ensemble 2", "Synth Strings 1", "Synth Strings 2", "Choir Aahs", "Voice Oohs",
    "Synth Voice", "Orchestra Hit",
    "Trumpet", "Trombone", "Tuba", "Muted Trumpet", "French Horn", "Brass Section", "Synth Brass 1",
    "Synth Brass 2",
    "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax", "Oboe", "English Horn", "Bassoon", "Clarinet",
    "Piccolo", "Flute", "Recorder", "Pan Flute", "Blown Bottle", "Shakuhachi", "Whistle", "Ocarina",
    "Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)", "Lead 5 (charang)",
    "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)",
    "Pad 1 (new age)", "Pad 2 (warm)", "Pad 3 (polysynth)", "Pad 4 (choir)", "Pad 5 (bowed)",
    "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)",
    "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)", "FX 5 (brightness)",
    "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)",
    "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai",
    "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum", "Melodic Tom", "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet", "Telephone Ring", "Helicopter", "Applause",
    "Gunshot"};

struct TDrum {
    const char* Name;
    std::uint8_t Key;
};
// The General MIDI percussion map, keys 35 to 81.
const TDrum kDrums[] = {
    {"Acoustic Bass Drum", 35}, {"Bass Drum 1", 36},   {"Side Stick", 37},     {"Acoustic Snare", 38},
    {"Hand Clap", 39},          {"Electric Snare", 40}, {"Low Floor Tom", 41}, {"Closed Hi-Hat", 42},
    {"High Floor Tom", 43},     {"Pedal Hi-Hat", 44},  {"Low Tom", 45},        {"Open Hi-Hat", 46},
    {"Low-Mid Tom", 47},        {"Hi-Mid Tom", 48},    {"Crash Cymbal 1", 49}, {"High Tom", 50},
    {"Ride Cymbal 1", 51},      {"Chinese Cymbal", 52}, {"Ride Bell", 53},     {"Tambourine", 54},
    {"Splash Cymbal", 55},      {"Cowbell", 56},       {"Crash Cymbal 2", 57}, {"Vibraslap", 58},
    {"Ride Cymbal 2", 59},      {"Hi Bongo", 60},      {"Low Bongo", 61},      {"Mute Hi Conga", 62},
    {"Open Hi Conga", 63},      {"Low Conga", 64},     {"High Timbale", 65},   {"Low Timbale", 66},
    {"High Agogo", 67},         {"Low Agogo", 68},     {"Cabasa", 69},         {"Maracas", 70},
    {"Short Whistle", 71},      {"Long Whistle", 72},  {"Short Guiro", 73},    {"Long Guiro", 74},
    {"Claves", 75},             {"Hi Wood Block", 76}, {"Low Wood Block", 77}, {"Mute Cuica", 78},
    {"Open Cuica", 79},         {"Mute Triangle", 80}, {"Open Triangle", 81}};

struct TCtrl {
    const char* Name;
    std::uint8_t Nr;
    std::uint8_t Range; // 1 0-127, 4 on/off
};
const TCtrl kControllers[] = {{"Bank Select", 0, 1},   {"Modulation", 1, 1},     {"Volume", 7, 1},
                              {"PanPot", 10, 1},       {"Expression", 11, 1},    {"Sustain", 64, 4},
                              {"Reverb Depth", 91, 1}, {"Chorus Depth", 93, 1}};

// Object versions of a version-3 document header as its writer leaves them
// (string form 2, wave entries 0, library objects 3).
const std::uint8_t kObjectVersions[34] = {3, 3, 7, 8, 1, 5, 1, 3, 1, 1, 3, 3, 1, 1, 3, 4, 3,
                                          2, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

class TBytes {
public:
    void u8(unsigned v) { m_b.push_back(static_cast<std::uint8_t>(v & 0xFF)); }
    void u16(unsigned v)
    {
        u8(v);
        u8(v >> 8);
    }
    void i32(std::int32_t v)
    {
        const auto u = static_cast<std::uint32_t>(v);
        u16(u & 0xFFFF);
        u16(u >> 16);
    }
    // A filer string of plain 7-bit text under 256 bytes.
    void str(const std::string& s)
    {
        u8(6);
        u8(static_cast<unsigned>(s.size()));
        m_b.insert(m_b.end(), s.begin(), s.end());
    }
    void zeros(int n)
    {
        for (int i = 0; i < n; ++i)
            u8(0);
    }
    void listHeader(unsigned count)
    {
        u16(count);
        u16(count);
        u16(8);
    }
    std::vector<std::uint8_t> take() { return std::move(m_b); }

private:
    std::vector<std::uint8_t> m_b;
};

void instrument(TBytes& b, const std::string& name, unsigned patch, unsigned key)
{
    b.u16(210);
    b.str(name);
    b.u8(patch);
    b.u8(0); // bank MSB
    b.u8(key);
    b.u8(0); // volume
    b.u8(0); // flag
    b.u8(0); // bank LSB
    b.zeros(3);
}

void familyStart(TBytes& b, const std::string& name, unsigned kind, std::int32_t symbol, unsigned entries)
{
    b.u16(213);
    b.str(name);
    b.u8(kind);
    b.i32(symbol);
    b.listHeader(entries);
}

void familyEnd(TBytes& b)
{
    b.u16(0); // flags
    b.zeros(6);
}

std::vector<std::uint8_t> build()
{
    TBytes b;
    // Document header, version 3.
    b.u16(400);
    b.u8(8);
    b.u16(3);
    b.str(" ");
    b.str(" ");
    b.zeros(35);
    for (std::uint8_t v : kObjectVersions)
        b.u8(v);

    // The output device.
    b.u16(214);
    b.str("General Midi");
    b.u16(3);      // send program change and bank select
    b.i32(0);      // port
    b.u16(0xFDFF); // instrument channels: all but the tenth
    b.u16(0x0200); // drum channel: the tenth
    b.i32(0);      // picture
    b.listHeader(3 + 16 + 1);

    familyStart(b, "FamName_Controllers", 3, -1, sizeof kControllers / sizeof kControllers[0]);
    for (const auto& c : kControllers) {
        b.u16(211);
        b.str(c.Name);
        b.str("");
        b.u8(c.Nr);
        b.u8(c.Range);
        b.u8(0); // flag
        b.u8(1); // type: MSB message
        b.u16(0);
    }
    familyEnd(b);

    // One SysEx entry: General MIDI on, one parameter per byte.
    const std::uint8_t gmOn[6] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
    familyStart(b, "FamName_Sysex", 4, -1, 1);
    b.u16(212);
    b.str("GM Reset");
    b.str("F0 7E 7F 09 01 F7");
    b.u16(0);
    b.listHeader(6);
    for (std::uint8_t v : gmOn) {
        b.u16(219);
        b.str("Info");
        b.u8(v);
        b.u8(1);
        b.u8(1);
    }
    familyEnd(b);

    familyStart(b, "FamName_CombiControllers", 8, -1, 0);
    familyEnd(b);

    for (int f = 0; f < 16; ++f) {
        familyStart(b, kFamilies[f], 1, f + 1, 8);
        for (int i = 0; i < 8; ++i)
            instrument(b, kPrograms[f * 8 + i], static_cast<unsigned>(f * 8 + i), 0);
        familyEnd(b);
    }

    familyStart(b, "GM Drumset", 2, 1, sizeof kDrums / sizeof kDrums[0]);
    for (const auto& d : kDrums)
        instrument(b, d.Name, 0, d.Key);
    familyEnd(b);

    b.u8(1);   // type: General MIDI device
    b.str(""); // product name of the port
    return b.take();
}

} // namespace

const std::vector<std::uint8_t>& PictarnGeneralMidiDevice()
{
    static const std::vector<std::uint8_t> bytes = build();
    return bytes;
}
