/*
 * Turns a text number into a "name=value" line by finding which number range it falls in and using
 * the distance from the start of that range as an index into a constant table. Families and
 * instruments derive their value from that index, while drums and controllers carry theirs in the
 * table. The tables hold views of string literals, and a std::string is built only when a text is
 * asked for. Nothing is changed at run time, so calls may come in any order. A number outside the
 * ranges gives an empty string.
 */
#include "pictarn/pictarn_strings.h"

#include <array>
#include <string_view>

namespace pictarn {
namespace {

// The order is fixed by the instrument table: family i names the eight instruments from i * 8 on.
// Moving an entry here would put its name on another group.
constexpr std::array<std::string_view, 16> Families = {
    "Piano",      "Chromatic Percussion", "Organ",     "Guitar",        "Bass",   "Strings",
    "Ensemble",   "Brass",                "Reed",      "Pipe",          "Synth Lead", "Synth Pad",
    "Synth Effects", "Ethnic",            "Percussive", "Sound Effects"};

// The position is the program number, so entries can't be sorted or dropped. Too few names would
// still compile and leave empty ones at the end, while too many would be refused.
constexpr std::array<std::string_view, 128> Instruments = {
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
    "Pad 1 (new age)", "Pad 2 (warm)", "Pad 3 (polysynth)", "Pad 4 (choir)", "Pad 5 (bowed)", "Pad 6 (metallic)",
    "Pad 7 (halo)", "Pad 8 (sweep)",
    "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)", "FX 5 (brightness)",
    "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)",
    "Sitar", "Banjo", "Shamisen", "Koto", "Kalimba", "Bagpipe", "Fiddle", "Shanai",
    "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock", "Taiko Drum", "Melodic Tom", "Synth Drum",
    "Reverse Cymbal",
    "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet", "Telephone Ring", "Helicopter", "Applause",
    "Gunshot"};

struct Drum {
    std::string_view Name;
    int Key;
};

// Keys run from 34 to 81 without a gap, in step with the text numbers 10201 to 10248.
constexpr std::array<Drum, 48> Drums = {{
    {"Metronome Bell", 34}, {"Acoustic Bass Drum", 35}, {"Bass Drum 1", 36}, {"Side Stick", 37},
    {"Acoustic Snare", 38}, {"Hand Clap", 39}, {"Electric Snare", 40}, {"Low Floor Tom", 41},
    {"Closed Hi-Hat", 42}, {"High Floor Tom", 43}, {"Pedal Hi-Hat", 44}, {"Low Tom", 45},
    {"Open Hi-Hat", 46}, {"Low-Mid Tom", 47}, {"Hi-Mid Tom", 48}, {"Crash Cymbal 1", 49},
    {"High Tom", 50}, {"Ride Cymbal 1", 51}, {"Chinese Cymbal", 52}, {"Ride Bell", 53},
    {"Tambourine", 54}, {"Splash Cymbal", 55}, {"Cowbell", 56}, {"Crash Cymbal 2", 57},
    {"Vibraslap", 58}, {"Ride Cymbal 2", 59}, {"Hi Bongo", 60}, {"Low Bongo", 61},
    {"Mute Hi Conga", 62}, {"Open Hi Conga", 63}, {"Low Conga", 64}, {"High Timbale", 65},
    {"Low Timbale", 66}, {"High Agogo", 67}, {"Low Agogo", 68}, {"Cabasa", 69},
    {"Maracas", 70}, {"Short Whistle", 71}, {"Long Whistle", 72}, {"Short Guiro", 73},
    {"Long Guiro", 74}, {"Claves", 75}, {"Hi Wood Block", 76}, {"Low Wood Block", 77},
    {"Mute Cuica", 78}, {"Open Cuica", 79}, {"Mute Triangle", 80}, {"Open Triangle", 81},
}};

struct Controller {
    std::string_view Name;
    int Number;
};

// Controller numbers have gaps, so they are stored and not computed from the position. The text
// number follows the position: 10310 is the eleventh entry and gives "Sustain=64".
constexpr std::array<Controller, 16> Controllers = {{
    {"Bank Select", 0}, {"Modulation", 1}, {"Breath Controller", 2}, {"Foot Controller", 4},
    {"Portamento Time", 5}, {"Data Entry", 6}, {"Volume", 7}, {"Balance", 8},
    {"Pan", 10}, {"Expression", 11}, {"Sustain", 64}, {"Portamento", 65},
    {"Sostenuto", 66}, {"Soft Pedal", 67}, {"Reverb", 91}, {"Chorus", 93},
}};

// The view is copied into a string first, which can then be appended to. No name in the tables
// contains "=", so the first one in the result separates name from value.
std::string entry(std::string_view name, const std::string& value)
{
    std::string s(name);
    s += '=';
    s += value;
    return s;
}

} // namespace

// The ranges don't overlap, so the order of the tests has no effect. Each upper limit has to match
// the size of its table, as the index isn't checked again. Numbers in the gaps, such as 10129 or
// 10249, fall through to the empty string.
std::string Text(int id)
{
    if (id >= 10500 && id <= 10515) {
        const int i = id - 10500;
        // The 8 is the instrument count and i * 8 the first program. Number 10504 gives i = 4 and
        // so "Bass=8,32".
        return entry(Families[static_cast<std::size_t>(i)], "8," + std::to_string(i * 8));
    }
    if (id >= 10001 && id <= 10128) {
        const int i = id - 10001;
        // Text numbers start at 10001 but programs at 0: 10033 gives i = 32 and "Acoustic
        // Bass=32".
        return entry(Instruments[static_cast<std::size_t>(i)], std::to_string(i));
    }
    if (id >= 10201 && id <= 10248) {
        const Drum& d = Drums[static_cast<std::size_t>(id - 10201)];
        // The value is the key from the table, not the index: 10205 is entry 4 and gives "Acoustic
        // Snare=38".
        return entry(d.Name, std::to_string(d.Key));
    }
    if (id >= 10300 && id <= 10315) {
        const Controller& c = Controllers[static_cast<std::size_t>(id - 10300)];
        return entry(c.Name, std::to_string(c.Number));
    }
    // The hex text is a complete message, with the opening F0 and the closing F7 included.
    if (id == 10400)
        return "GM Reset=F0 7E 7F 09 01 F7";
    return std::string();
}

} // namespace pictarn
