#include "pictarn/pic_GeneralMidi.h"

#include <string>

#include "pictarn/pictarn_strings.h"

namespace {

// "name=value" of a numbered text.
void splitText(const std::string& text, std::string& name, std::string& value)
{
    const std::size_t p = text.find('=');
    name = text.substr(0, p);
    value = p == std::string::npos ? std::string() : text.substr(p + 1);
}

int leadingNumber(const std::string& text)
{
    int v = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        v = v * 10 + (c - '0');
    }
    return v;
}

struct TCtrl {
    const char* Name;
    std::uint8_t Nr;
    std::uint8_t Range; // 1 0-127, 4 on/off
};
// The five standard controllers of every new device; the numbered texts add
// the other General MIDI controllers.
const TCtrl kStandardControllers[] = {
    {"Bank Select", 0, 1}, {"Volume", 7, 1}, {"PanPot", 10, 1}, {"Reverb Depth", 91, 1}, {"Chorus Depth", 93, 1}};

// On/off controllers among the General MIDI ones (range 4).
bool isSwitch(int nr) { return nr >= 64 && nr <= 69; }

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

    std::vector<std::string> ctrlNames;

    // The output device.
    b.u16(214);
    b.str("General Midi");
    b.u16(3);      // send program change and bank select
    b.i32(0);      // port
    b.u16(0xFDFF); // instrument channels: all but the tenth
    b.u16(0x0200); // drum channel: the tenth
    b.i32(0);      // picture
    b.listHeader(3 + 16 + 1);

    std::vector<TCtrl> ctrls(std::begin(kStandardControllers), std::end(kStandardControllers));
    for (int id = 10300; id <= 10315; ++id) {
        std::string name, value;
        splitText(pictarn::Text(id), name, value);
        if (name.empty())
            continue;
        const int nr = leadingNumber(value);
        bool known = false;
        for (const auto& c : ctrls)
            known = known || c.Nr == nr;
        if (!known)
            ctrls.push_back({nullptr, static_cast<std::uint8_t>(nr), static_cast<std::uint8_t>(isSwitch(nr) ? 4 : 1)});
        if (!known)
            ctrlNames.push_back(name);
    }
    familyStart(b, "FamName_Controllers", 3, -1, static_cast<unsigned>(ctrls.size()));
    std::size_t extra = 0;
    for (const auto& c : ctrls) {
        b.u16(211);
        b.str(c.Name ? std::string(c.Name) : ctrlNames[extra++]);
        b.str("");
        b.u8(c.Nr);
        b.u8(c.Range);
        b.u8(0); // flag
        b.u8(1); // type: MSB message
        b.u16(0);
    }
    familyEnd(b);

    // One SysEx entry (text 10400), one parameter per byte.
    std::string sxName, sxText;
    splitText(pictarn::Text(10400), sxName, sxText);
    std::vector<std::uint8_t> sx;
    for (std::size_t i = 0; i < sxText.size(); i += 3)
        sx.push_back(static_cast<std::uint8_t>(std::stoi(sxText.substr(i, 2), nullptr, 16)));
    familyStart(b, "FamName_Sysex", 4, -1, 1);
    b.u16(212);
    b.str(sxName);
    b.str(sxText);
    b.u16(0);
    b.listHeader(static_cast<unsigned>(sx.size()));
    for (std::uint8_t v : sx) {
        b.u16(219);
        b.str("Info");
        b.u8(v);
        b.u8(1);
        b.u8(1);
    }
    familyEnd(b);

    familyStart(b, "FamName_CombiControllers", 8, -1, 0);
    familyEnd(b);

    // The sixteen families (texts 10500..) with their programs (10001..). The
    // first program keeps the spelling of the default sound, "acoustic Grand
    // Piano", so the default reference resolves on this device.
    int next = 10001;
    for (int f = 0; f < 16; ++f) {
        std::string name, value;
        splitText(pictarn::Text(10500 + f), name, value);
        const int count = leadingNumber(value);
        familyStart(b, name, 1, f + 1, static_cast<unsigned>(count));
        for (int i = 0; i < count; ++i) {
            std::string iname, ivalue;
            splitText(pictarn::Text(next++), iname, ivalue);
            const int program = leadingNumber(ivalue);
            instrument(b, iname, static_cast<unsigned>(program), 0);
        }
        familyEnd(b);
    }

    familyStart(b, "GM Drumset", 2, 1, 48);
    for (int id = 10201; id <= 10248; ++id) {
        std::string name, value;
        splitText(pictarn::Text(id), name, value);
        instrument(b, name, 0, static_cast<unsigned>(leadingNumber(value)));
    }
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
