// Library files (".lbr") and device files (".dev") in both forms, old
// versions, the default and first-start libraries, the General MIDI device
// resource, and the MIDI globals kept in the settings.

#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "model/mm_Wave.h"
#include "model/u_InstrLib.h"
#include "pictarn/pic_GeneralMidi.h"
#include "tests/model/instr_test_support.h"

namespace {
namespace test_InstrLibFiles {

using namespace instrtest;
namespace fs = std::filesystem;

namespace {

// Besides the default names this also removes an installed General MIDI template, so a test that
// swaps it cannot affect the tests after it.
struct TNamesScope {
    std::string Out = DefaultOutDeviceName, In = DefaultInDeviceName;
    ~TNamesScope()
    {
        DefaultOutDeviceName = Out;
        DefaultInDeviceName = In;
        SetGeneralMidiTemplateSource(nullptr);
    }
};

// Binary mode matters in the three file helpers: a text stream may translate line ends on some
// platforms, and the tests compare exact bytes and write their own "\r\n".
Bytes fileBytes(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
}

void writeBytes(const fs::path& p, const Bytes& b)
{
    std::ofstream f(p, std::ios::binary);
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

void writeText(const fs::path& p, const std::string& s)
{
    std::ofstream f(p, std::ios::binary);
    f << s;
}

// The devices of a library as text, the comparison form of the tests.
TTextLines devicesText(const TInstrLib& lib)
{
    TTextLines l;
    lib.Devices->WriteToText(l, "");
    return l;
}

// A library with something for each form to lose: a bank above 127, a drum family, a SysEx entry
// with a named parameter and a product name. The devices stand at 0 (input), 1 (Synth) and 2
// (Plain); other tests rely on these positions.
std::unique_ptr<TInstrLib> sampleLib()
{
    auto lib = std::make_unique<TInstrLib>("sample.lbr", 3);
    lib->LibInfo = "My set-up";
    auto d = std::make_unique<TOutDevice>("Synth", 4, devtype::GS, false);
    d->DevSzPName = "Port B";
    d->OutDev_Flag = 3;
    auto* p = d->AddFamily("Piano", 1, famkind::Instruments).Family;
    p->FamEntries->Add(std::make_unique<TInstrument>("Grand", 0, 0, 300, 100));
    d->AddFamily("Kit", 1, famkind::Drums).Family->AddEntry("Snare");
    auto* s = static_cast<TSysex*>(d->AddSysex("Start", "F0 41 10 F7").Entry);
    s->SysexFlag = 1;
    s->Params->Items(2)->Name = "Device";
    std::unique_ptr<TDevice> dev = std::move(d);
    lib->AddDevice(dev);
    std::unique_ptr<TDevice> plain = std::make_unique<TOutDevice>("Plain", 0, devtype::Plain, false);
    lib->AddDevice(plain);
    return lib;
}

// Little-endian byte builder for inline fixtures of old files.
struct TFixture {
    Bytes b;
    void u8(unsigned v) { b.push_back(static_cast<std::uint8_t>(v)); }
    void u16(unsigned v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    // Goes through an unsigned type so that the shift is well defined for negative values too. The
    // low half is written first, as u16 does with its bytes.
    void i32(std::int32_t v)
    {
        u16(static_cast<std::uint32_t>(v) & 0xFFFF);
        u16(static_cast<std::uint32_t>(v) >> 16);
    }
    void zeros(int n) { b.insert(b.end(), static_cast<std::size_t>(n), 0); }
    // The text must not be longer than the width: the padding would become negative and turn into
    // a huge count in zeros.
    void fixed(const std::string& s, int width)
    {
        b.insert(b.end(), s.begin(), s.end());
        zeros(width - static_cast<int>(s.size()));
    }
    void short2(const std::string& s) // 16-bit length, text, 0 byte
    {
        u16(static_cast<unsigned>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        u8(0);
    }
};

// A library of header version 2: input device "Midi In" on port 1, output
// device "Old Synth" on port 1 (flag bit 4: an old General MIDI device) with
// one family "Piano" holding "Grand" (bank 130), with waves also a wave
// family "Samples" holding "Kick" on key 36; default output index 1.
Bytes version2Library(bool waves = false)
{
    // The fields are written in exactly the order in which the reader takes them, with no names or
    // offsets between them. One byte too many or too few shifts everything behind it, so changes
    // here must keep every width.
    TFixture f;
    f.u16(400);
    f.u8(8);
    f.u16(2);
    f.fixed(" ", 51);
    f.fixed(" ", 201);
    f.zeros(35);
    // The initializer is shorter than the array, so the remaining bytes are zero; all 34 are
    // inserted.
    const std::uint8_t table[34] = {3, 3, 6, 7, 1, 3, 1, 2, 1, 1, 2, 2, 1, 1, 1, 2, 1, 1, 0, 0};
    f.b.insert(f.b.end(), std::begin(table), std::end(table));
    f.u16(216);
    f.u16(2);
    f.u16(2);
    f.u16(8);
    // input device
    f.u16(215);
    f.short2("Midi In");
    f.u16(1);
    // Bit 0 stands for status 0x80. Fourteen full bytes give 112 bits, the seven channel message
    // kinds on sixteen channels (0x80 to 0xEF); the two empty bytes leave out 0xF0 to 0xFF.
    for (int i = 0; i < 16; ++i)
        f.u8(i < 14 ? 0xFF : 0); // all channel messages
    for (int i = 0; i < 16; ++i)
        f.u8(i < 14 ? 0xFF : 0);
    f.u16(0);
    f.zeros(16);
    // output device
    f.u16(214);
    f.short2("Old Synth");
    // Bit 16 is what makes the reader turn this device into a General MIDI one, as the type byte
    // further down is 0. After reading, 1 is left of the flag.
    f.u16(16 | 1);
    f.u16(1); // port
    f.u16(0xFDFF);
    f.u16(0x0200);
    f.u16(7); // picture
    // The list head must agree with the number of family records that follow, hence 2 when the
    // wave family is written too.
    f.u16(waves ? 2 : 1);
    f.u16(waves ? 2 : 1);
    f.u16(8);
    f.u16(213);
    f.short2("Piano");
    f.u8(1);
    f.u16(1);
    f.u16(1);
    f.u16(1);
    f.u16(8);
    f.u16(210);
    f.short2("Grand");
    f.u8(0);  // patch
    // The two halves of the bank are stored apart, with key, volume and flag between them: 1 * 128
    // + 2 = 130.
    f.u8(1);  // bank MSB
    f.u8(0);  // key
    f.u8(90); // volume
    f.u8(0);  // flag
    f.u8(2);  // bank LSB
    f.zeros(3);
    f.u16(0);
    f.zeros(6);
    // The wave family comes before the device's last fields and the default index, so a wave entry
    // read with a wrong length would show in those values too.
    if (waves) {
        f.u16(213);
        f.short2("Samples");
        f.u8(6); // wave family
        f.u16(0);
        f.u16(1);
        f.u16(1);
        f.u16(8);
        f.u16(0x5157);
        f.short2("Kick");
        f.short2("kick.wav");
        f.zeros(16); // the older format record
        f.i32(4410);
        f.u8(36);
        f.i32(10);
        f.i32(110);
        f.i32(65536);
        f.i32(65536);
        f.i32(0);
        f.u16(0);
        f.zeros(6);
    }
    f.u8(0); // type
    f.zeros(15);
    // Index 1 is "Old Synth", behind the input device at 0. Loading turns this number back into
    // the global default name.
    f.u16(1); // default output index (2 bytes in version 2)
    f.i32(0);
    f.zeros(10);
    return f.b;
}

} // namespace

TEST(LibraryFiles, BinaryRoundTripInVersions3And4)
{
    TNamesScope names;
    TLinkScope scope({"Port A", "Port B"});
    const fs::path dir = tempDir("bin");
    for (int version : {3, 4}) {
        auto lib = sampleLib();
        // The file stores the default device, taken from the global name at the time of saving, so
        // it has to be set before the save.
        lib->SetDefaultOutDevice(lib->FindOutDevice("Synth").Device);
        lib->Modified = true;
        const std::string path = (dir / ("lib" + std::to_string(version) + ".lbr")).string();
        SaveInstrLib(path, version, *lib);
        EXPECT_FALSE(lib->Modified);
        const Bytes b = fileBytes(path);
        ASSERT_GE(b.size(), 80u);
        EXPECT_EQ(b[0] | b[1] << 8, 400);
        EXPECT_EQ(b[2], 8);
        EXPECT_EQ(b[3], version);
        // Moves the global name away, so "Synth" further down can only come from the file.
        DefaultOutDeviceName = "General Midi";
        std::unique_ptr<TInstrLib> back;
        const TLibLoad res = LoadInstrLib(dir.string(), path, back);
        EXPECT_EQ(res.Result, TLibLoadResult::Loaded);
        EXPECT_EQ(res.MessageText, 0);
        EXPECT_EQ(back->LibName, path);
        EXPECT_EQ(back->DataFolder, dir.string());
        // Codes 3 and 4 differ in the header byte, but both libraries come back with data version
        // 3.
        EXPECT_EQ(back->DataVersion, 3);
        EXPECT_EQ(DefaultOutDeviceName, "Synth");
        // The port follows the stored product name.
        EXPECT_EQ(back->FindOutDevice("Synth").Device->DevPort, 1);
        // The sample has port 0 but the product name "Port B", which is port 1 here. The original
        // is given the same port so that the rest can be compared line by line.
        lib->FindOutDevice("Synth").Device->DevPort = 1;
        EXPECT_EQ(devicesText(*back), devicesText(*lib));
    }
}

TEST(LibraryFiles, ReadsAVersion2Library)
{
    TNamesScope names;
    TLinkScope scope({"Port A", "Port B"}, {"Keys A", "Keys B"});
    const fs::path dir = tempDir("v2");
    writeBytes(dir / "old.lbr", version2Library());
    std::unique_ptr<TInstrLib> lib;
    ASSERT_EQ(LoadInstrLib(dir.string(), (dir / "old.lbr").string(), lib).Result, TLibLoadResult::Loaded);
    EXPECT_EQ(lib->DataVersion, 2);
    ASSERT_EQ(lib->Devices->Count(), 2);
    const TOutDevice* out = lib->FindOutDevice("Old Synth").Device;
    ASSERT_TRUE(out);
    EXPECT_EQ(out->DevType, devtype::GeneralMidi); // from flag bit 4
    EXPECT_EQ(out->OutDev_Flag, 1);
    // The fixture stores picture 7; turning an old device into a General MIDI one sets it to 0.
    EXPECT_EQ(out->OutDev_SyId, 0);
    EXPECT_EQ(out->DevPort, 1);
    EXPECT_EQ(out->DevSzPName, "Port B"); // read from the system for old files
    // The fixture holds one family. The second is the combination family that the reader adds to
    // old devices.
    ASSERT_EQ(out->Families->Count(), 2);
    EXPECT_EQ(out->Families->Items(1)->FamType, famkind::Combi);
    auto* grand = static_cast<TInstrument*>(out->Families->First()->FamEntries->First());
    EXPECT_EQ(grand->Name, "Grand");
    EXPECT_EQ(grand->BankNr, 130);
    EXPECT_EQ(grand->Vol, 90);
    EXPECT_EQ(lib->Devices->First()->DevSzPName, "Keys B");
    EXPECT_EQ(DefaultOutDeviceName, "Old Synth");
    EXPECT_EQ(DefaultInDeviceName, "Midi In");

    // Written again in the old layout (the combination family left out),
    // the file has the old length.
    const std::string again = (dir / "again.lbr").string();
    SaveInstrLib(again, 2, *lib);
    // Just the length is compared: flag, type and picture were changed by reading, so the bytes
    // themselves cannot be the same.
    EXPECT_EQ(fileBytes(again).size(), version2Library().size());
}

// Wave entries of an old library are read whole, and what follows them
// (the device's fields, the default device) still lands in place.
TEST(LibraryFiles, AVersion2LibraryWithAWaveFamilyReads)
{
    TNamesScope names;
    TLinkScope scope({"Port A", "Port B"}, {"Keys A", "Keys B"});
    const fs::path dir = tempDir("v2waves");
    writeBytes(dir / "old.lbr", version2Library(true));
    std::unique_ptr<TInstrLib> lib;
    ASSERT_EQ(LoadInstrLib(dir.string(), (dir / "old.lbr").string(), lib).Result, TLibLoadResult::Loaded);
    const TOutDevice* out = lib->FindOutDevice("Old Synth").Device;
    ASSERT_TRUE(out);
    ASSERT_EQ(out->CountFamiliesOfKind(famkind::Waves), 1);
    const TInstrFamily& samples = *out->GetNthFamilyOfKind(0, famkind::Waves);
    EXPECT_EQ(samples.FamName, "Samples");
    ASSERT_EQ(samples.FamEntries->Count(), 1);
    // The cast checks the class of the entry as well: a wave family must hold TWave objects, not
    // instruments.
    const auto* kick = dynamic_cast<const TWave*>(samples.FamEntries->First());
    ASSERT_NE(kick, nullptr);
    EXPECT_EQ(kick->Name, "Kick");
    EXPECT_EQ(kick->FileName, "kick.wav");
    // These two values lie behind the file name and the old format record, so they are right only
    // if both were read with their exact lengths.
    EXPECT_EQ(kick->KeyNr, 36);
    EXPECT_EQ(kick->LoopEnd, 110);
    EXPECT_EQ(static_cast<const TInstrument*>(out->Families->First()->FamEntries->First())->Name, "Grand");
    EXPECT_EQ(DefaultOutDeviceName, "Old Synth");
}

TEST(LibraryFiles, TextRoundTrip)
{
    TNamesScope names;
    const fs::path dir = tempDir("text");
    auto lib = sampleLib();
    lib->Modified = true;
    const std::string path = (dir / "lib.lbr").string();
    // The version code selects the form: 5 writes text, 3 and 4 write binary.
    SaveInstrLib(path, 5, *lib);
    EXPECT_FALSE(lib->Modified);
    EXPECT_EQ(lib->DataVersion, 5);
    TTextLines lines;
    ASSERT_TRUE(LoadTextLines(path, lines));
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(lines[0], "<Zor Library>");
    EXPECT_EQ(lines[1], " DataVersion=5");
    EXPECT_EQ(lines[2], " LibInfo='My set-up'");
    // The file records the name the object carries, not the path it is saved under.
    EXPECT_EQ(lines[3], " LibName='sample.lbr'");
    EXPECT_EQ(lines[4], "  <InDevice>");
    EXPECT_EQ(lines.back(), "</Zor Library>");
    const Bytes raw = fileBytes(path);
    // The raw bytes are needed to see the line end, which LoadTextLines removes. The tag has 13
    // characters, and with "\r\n" that makes 15.
    EXPECT_EQ(std::string(raw.begin(), raw.begin() + 15), "<Zor Library>\r\n");

    std::unique_ptr<TInstrLib> back;
    EXPECT_EQ(LoadInstrLib(dir.string(), path, back).Result, TLibLoadResult::Loaded);
    EXPECT_EQ(back->DataVersion, 5);
    EXPECT_EQ(back->LibInfo, "My set-up");
    EXPECT_EQ(devicesText(*back), devicesText(*lib));
}

TEST(LibraryFiles, TextDataVersionRules)
{
    const fs::path dir = tempDir("dv");
    TInstrLib lib("x.lbr", 3);
    // A direct text save lifts data version 3 to 4, while SaveInstrLib with code 5 in the test
    // above stores 5.
    lib.SaveToTextFile((dir / "a.lbr").string());
    TTextLines lines;
    ASSERT_TRUE(LoadTextLines((dir / "a.lbr").string(), lines));
    EXPECT_EQ(lines[1], " DataVersion=4");
    EXPECT_EQ(lib.DataVersion, 4); // the object keeps what the file says
    writeText(dir / "b.lbr", "<Zor Library>\r\n <InDevice>\r\n  DevName='Midi In'\r\n </InDevice>\r\n</Zor Library>\r\n");
    auto b = TInstrLib::CreateFromTextFile((dir / "b.lbr").string());
    // A text without a DataVersion line counts as version 5.
    EXPECT_EQ(b->DataVersion, 5);
    // The device in the file takes the place of the input device that a new library starts with;
    // otherwise there would be two.
    EXPECT_EQ(b->Devices->Count(), 1);
}

TEST(LibraryFiles, SavingGoesBackToTheFileThatWasRead)
{
    TNamesScope names;
    const fs::path dir = tempDir("libname");
    const fs::path elsewhere = dir / "elsewhere.lbr";
    // The stored name points to another file. Loading must replace it by the path that was read,
    // or the save below would create "elsewhere.lbr" and leave the opened file unchanged.
    writeText(dir / "mine.lbr", "<Zor Library>\r\n DataVersion=5\r\n LibName='" + elsewhere.string() +
                                    "'\r\n</Zor Library>\r\n");
    std::unique_ptr<TInstrLib> lib;
    ASSERT_EQ(LoadInstrLib(dir.string(), (dir / "mine.lbr").string(), lib).Result, TLibLoadResult::Loaded);
    EXPECT_EQ(lib->LibName, (dir / "mine.lbr").string());
    SaveInstrLib(lib->LibName, 5, *lib);
    EXPECT_FALSE(fs::exists(elsewhere));
}

TEST(LibraryFiles, AnUnreadFileIsNeverTheDefaultLibrarysName)
{
    TNamesScope names;
    const fs::path dir = tempDir("unread");
    // A binary library of a newer program (data version 4).
    const std::string newer = (dir / "newer.lbr").string();
    {
        // The writer lives in an inner block, so it is finished before Commit puts the file in
        // place.
        TSafeFileWriter out(newer);
        {
            TWriter w(out.Stream());
            // Stream version and header both say 5, followed by a binary body. The loader has to
            // refuse this by the version instead of trying to read the devices.
            w.SetStreamVersion(5);
            TFileHeader h(8, 5);
            h.Write(w);
            sampleLib()->WriteToWriter(w);
        }
        out.Commit();
    }
    const Bytes before = fileBytes(newer);
    std::unique_ptr<TInstrLib> lib;
    TLibLoad res = LoadInstrLib(dir.string(), newer, lib);
    EXPECT_EQ(res.Result, TLibLoadResult::TooNew);
    EXPECT_EQ(res.MessageText, 1202);
    EXPECT_EQ(res.CaptionText, 1200);
    // The substitute library gets a name of its own beside the file. The save below goes there,
    // and the comparison with the earlier bytes proves that the newer file was not touched.
    EXPECT_EQ(lib->LibName, (dir / "newer-default.lbr").string());
    EXPECT_TRUE(lib->FindOutDevice("General Midi").Found);
    EXPECT_EQ(lib->DataVersion, 5);
    SaveInstrLib(lib->LibName, 3, *lib);
    EXPECT_EQ(fileBytes(newer), before);

    // Neither form: no message, a free name beside it.
    writeText(dir / "junk.lbr", "not a library at all");
    res = LoadInstrLib(dir.string(), (dir / "junk.lbr").string(), lib);
    EXPECT_EQ(res.Result, TLibLoadResult::Unknown);
    EXPECT_EQ(res.MessageText, 0);
    EXPECT_EQ(lib->LibName, (dir / "junk-default.lbr").string());

    // A damaged binary file, with a default file beside it already.
    Bytes cut = fileBytes(dir / "newer-default.lbr");
    // Half of a valid binary library passes as one at its start and then breaks off, which gives
    // Damaged, not Unknown.
    cut.resize(cut.size() / 2);
    writeBytes(dir / "newer.lbr", cut);
    DefaultOutDeviceName = "Kept";
    res = LoadInstrLib(dir.string(), newer, lib);
    EXPECT_EQ(res.Result, TLibLoadResult::Damaged);
    // "newer-default.lbr" exists since the save above, so the next free name gets the suffix -1
    // and that file is kept too.
    EXPECT_EQ(lib->LibName, (dir / "newer-default-1.lbr").string());
    EXPECT_EQ(DefaultOutDeviceName, "Kept"); // the failed read changed nothing

    // A missing file: the default library under the requested name.
    res = LoadInstrLib(dir.string(), (dir / "none.lbr").string(), lib);
    EXPECT_EQ(res.Result, TLibLoadResult::Missing);
    // Nothing can be overwritten when the file does not exist, so the requested name is used
    // without "-default".
    EXPECT_EQ(lib->LibName, (dir / "none.lbr").string());
}

TEST(LibraryFiles, StoredDefaultOutputIndex)
{
    TNamesScope names;
    const fs::path dir = tempDir("defidx");
    // The positions matter because the file stores the default output device as an index into this
    // list.
    auto lib = sampleLib(); // 0 input, 1 Synth (GS), 2 Plain (type 0)
    std::unique_ptr<TDevice> wave = std::make_unique<TOutDevice>("Wave", 0, devtype::Wave, false);
    lib->AddDevice(wave); // 3
    std::unique_ptr<TDevice> gm = std::make_unique<TOutDevice>("Last", 0, devtype::GeneralMidi, false);
    lib->AddDevice(gm); // 4
    struct Case {
        const char* defaultName;
        const char* expect;
    };
    const Case cases[] = {{"Midi In", "General Midi"}, // index 0: the input device
                          {"Wave", "General Midi"},    // a wave device has no port
                          {"Plain", "Plain"},          // a plain port device is an output device too
                          {"Last", "Last"}};
    for (const auto& c : cases) {
        const std::string path = (dir / "d.lbr").string();
        DefaultOutDeviceName = c.defaultName;
        SaveInstrLib(path, 3, *lib);
        // A name that belongs to no device: the load has to set the default itself, even when it
        // falls back to "General Midi".
        DefaultOutDeviceName = "x";
        std::unique_ptr<TInstrLib> back;
        ASSERT_EQ(LoadInstrLib(dir.string(), path, back).Result, TLibLoadResult::Loaded);
        EXPECT_EQ(DefaultOutDeviceName, c.expect) << c.defaultName;
    }
}

TEST(LibraryFiles, FirstStartLibraryFromThePortList)
{
    TNamesScope names;
    TLinkScope scope({"USB Synth", "Keys", "Expander"});
    std::unique_ptr<TInstrLib> lib;
    CreateFirstInstrLib("/data", "FirstLibrary.lbr", lib, 3);
    EXPECT_EQ(lib->LibName, "/data/FirstLibrary.lbr");
    EXPECT_EQ(lib->DataVersion, 5);
    ASSERT_EQ(lib->Devices->Count(), 4);
    const char* names3[] = {"General Midi", "General Midi2", "General Midi3"};
    const char* ports3[] = {"USB Synth", "Keys", "Expander"};
    for (int i = 0; i < 3; ++i) {
        // Output devices start at 1 because the input device comes first; ports count from 0, so
        // port i belongs to device i + 1.
        const TOutDevice* d = lib->OutDeviceAt(i + 1);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->DevName, names3[i]);
        EXPECT_EQ(d->DevPort, i);
        EXPECT_EQ(d->DevSzPName, ports3[i]);
    }
    EXPECT_EQ(DefaultOutDeviceName, "General Midi");
    // A first start hands over the two filters of the input device and makes no other engine call.
    EXPECT_EQ(scope.Link.Calls, (std::vector<std::string>{"100", "101"}));

    // An FM synthesizer port is the default.
    scope.Link.PortList.Outputs[2].Technology = 4;
    // The same owner is passed again: the earlier library is replaced, and the default moves to
    // the device on port 2, the third one.
    CreateFirstInstrLib("/data", "FirstLibrary.lbr", lib, 3);
    EXPECT_EQ(DefaultOutDeviceName, "General Midi3");
}

TEST(LibraryFiles, FirstStartWithFortyPortsKeepsThirtyTwoDevices)
{
    TNamesScope names;
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i)
        many.push_back(std::string("Port ").append(std::to_string(i)));
    TLinkScope scope(many);
    std::unique_ptr<TInstrLib> lib;
    CreateFirstInstrLib("/data", "FirstLibrary.lbr", lib, 40);
    // The limit includes the input device, so 31 of the forty ports get a device. The first has no
    // number, which makes the last one "General Midi31".
    EXPECT_EQ(lib->Devices->Count(), 32);
    EXPECT_EQ(lib->Devices->Last()->DevName, "General Midi31");
}

TEST(LibraryFiles, WithoutTheTemplateOnlyTheInputDevice)
{
    TNamesScope names;
    // An empty template stands for a resource that cannot be read. Both ways of creating a library
    // must then still give a usable one with its input device.
    SetGeneralMidiTemplateSource([] { return Bytes{}; });
    std::unique_ptr<TInstrLib> lib;
    CreateFirstInstrLib("/data", "First.lbr", lib, 3);
    EXPECT_EQ(lib->Devices->Count(), 1);
    CreateDefaultInstrLib("/data", "Default.lbr", lib);
    EXPECT_EQ(lib->Devices->Count(), 1);
    EXPECT_EQ(lib->LibName, "/data/Default.lbr");
    EXPECT_EQ(lib->DataVersion, 3);
}

TEST(GeneralMidiResource, IsADeviceFileWithTheDefaultSounds)
{
    TNamesScope names;
    const Bytes& res = PictarnGeneralMidiDevice();
    // The header is exactly what the program's own writer makes.
    TMemoryStream ms;
    {
        TWriter w(ms);
        w.SetStreamVersion(3);
        TFileHeader h(8, 3);
        h.Write(w);
    }
    // The size is checked first because std::equal with three iterators reads as many bytes from
    // the resource as the header has.
    ASSERT_GT(res.size(), ms.Bytes().size());
    EXPECT_TRUE(std::equal(ms.Bytes().begin(), ms.Bytes().end(), res.begin()));

    TMemoryStream in(res);
    TReader r(in);
    // The header must be read and applied before the device, since it tells the reader which
    // version of the records follows.
    TFileHeader::CreateFromReader(r).ApplyTo(r);
    auto d = TOutDevice::CreateFromReader(r, true);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(d->DevName, "General Midi");
    EXPECT_EQ(d->DevType, devtype::GeneralMidi);
    EXPECT_TRUE(d->HasGMSounds());
    const TInstrFamily* kit = d->FindFamily("GM Drumset", famkind::Drums).Family;
    ASSERT_TRUE(kit);
    EXPECT_TRUE(kit->FindInstrument("Side Stick").Entry);
    EXPECT_EQ(d->CountFamiliesOfKind(famkind::Instruments), 16);
    int programs = 0;
    for (const auto& f : *d->Families)
        if (f->FamType == famkind::Instruments)
            programs += f->FamEntries->Count();
    // General MIDI has 128 programs, spread here over the 16 instrument families.
    EXPECT_EQ(programs, 128);
    EXPECT_EQ(d->FindControllerByNumber(7)->Name, "Volume");
    EXPECT_EQ(d->FindControllerByNumber(64)->CtrlRange, 4);
    // A null library is allowed and gives the standard controller numbers.
    EXPECT_EQ(GetMixerControllerNumbers(nullptr, "x").Volume, 7);
    ASSERT_EQ(d->CountFamiliesOfKind(famkind::Sysex), 1);
    auto* sx = static_cast<TSysex*>(d->GetNthFamilyOfKind(0, famkind::Sysex)->FamEntries->First());
    // The General MIDI System On message, addressed to all devices (7F).
    EXPECT_EQ(sx->ToBytes(), (Bytes{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));

    // A first start on a machine without ports still has the device.
    std::unique_ptr<TInstrLib> lib;
    CreateDefaultInstrLib("/data", "FirstLibrary.lbr", lib);
    TResolvedInstr rr;
    // The default reference must resolve in the default library; otherwise a new installation
    // would start with a sound that does not exist.
    EXPECT_EQ(lib->ResolveInstrDef(*TInstrDef::CreateDefault(), rr), resolve::Instrument);
    EXPECT_EQ(lib->ResolveInstrDef(TInstrDef("General Midi", "GM Drumset", "Side Stick"), rr), resolve::DrumFamily);
    EXPECT_TRUE(rr.Entry);
}

TEST(DeviceFiles, BothFormsRoundTrip)
{
    TNamesScope names;
    // Neither port is called "Port B", the product name in the sample, so the binary reading below
    // cannot find the device's port by its name.
    TLinkScope scope({"A", "B"});
    const fs::path dir = tempDir("dev");
    auto lib = sampleLib();
    const TOutDevice& d = *lib->FindOutDevice("Synth").Device;
    TTextLines want;
    d.WriteToText(want, "");

    SaveOutDeviceFile((dir / "t.dev").string(), 5, d);
    TTextLines lines;
    ASSERT_TRUE(LoadTextLines((dir / "t.dev").string(), lines));
    EXPECT_EQ(lines, want);
    TTextLines got;
    // Both functions read the text form alike. They part on failure: a missing file gives a new
    // device from LoadOutDeviceFile, and ReadOutDeviceFile returns null for content it cannot
    // read.
    LoadOutDeviceFile((dir / "t.dev").string())->WriteToText(got, "");
    EXPECT_EQ(got, want);
    got.clear();
    ReadOutDeviceFile((dir / "t.dev").string())->WriteToText(got, "");
    EXPECT_EQ(got, want);

    SaveOutDeviceFile((dir / "b.dev").string(), 3, d);
    const Bytes b = fileBytes(dir / "b.dev");
    EXPECT_EQ(b[0] | b[1] << 8, 400);
    EXPECT_EQ(b[3], 3);
    auto bin = ReadOutDeviceFile((dir / "b.dev").string());
    ASSERT_TRUE(bin);
    got.clear();
    // The binary reader may change the port to suit the system, so it is set equal before the
    // comparison; the other fields must match by themselves.
    bin->DevPort = d.DevPort;
    bin->WriteToText(got, "");
    EXPECT_EQ(got, want);

    // Any other code writes the old layout: no product name, and the
    // combination family comes back as the reader adds it to old devices.
    SaveOutDeviceFile((dir / "old.dev").string(), 2, d);
    EXPECT_EQ(fileBytes(dir / "old.dev")[3], 2);
    auto old = ReadOutDeviceFile((dir / "old.dev").string());
    ASSERT_TRUE(old);
    EXPECT_EQ(old->DevSzPName, "");
    // The count agrees although the old layout leaves the combination family out, because the
    // reader adds it again. It now stands last, whereas in the original "Piano" and "Kit" come
    // after it.
    EXPECT_EQ(old->Families->Count(), d.Families->Count());
    EXPECT_EQ(old->Families->Last()->FamType, famkind::Combi);
    EXPECT_EQ(old->FindFamily("Piano", famkind::Instruments).Family->FamEntries->Count(), 1);

    auto fresh = LoadOutDeviceFile((dir / "missing.dev").string());
    EXPECT_EQ(fresh->DevName, "new");
    EXPECT_EQ(fresh->DevType, devtype::Plain);
    EXPECT_EQ(fresh->Families->Count(), 0);
    writeText(dir / "junk.dev", "nothing here");
    EXPECT_FALSE(ReadOutDeviceFile((dir / "junk.dev").string()));
    Bytes cut = b;
    // The cut falls near the end of the record, so most of the device reads well before the data
    // runs out. The result must be null and not a half-filled device.
    cut.resize(b.size() - 20);
    writeBytes(dir / "cut.dev", cut);
    EXPECT_FALSE(ReadOutDeviceFile((dir / "cut.dev").string()));
}

TEST(InstrDef, BothForms)
{
    const TInstrDef def("Synth", "Piano", "Grand");
    for (std::uint16_t version : {std::uint16_t(2), std::uint16_t(3)}) {
        const Bytes b = written([&](TWriter& w) { def.WriteToWriter(w); }, version);
        // All three names have five letters. Version 2 uses fixed fields of 31 bytes, 93 in total;
        // version 3 uses a 2-byte length and the letters, 21 in total.
        EXPECT_EQ(b.size(), version == 2 ? 3u * 31 : 3u * (2 + 5)) << version; // fixed fields or filer strings
        Reading rd(b, version);
        EXPECT_EQ(*TInstrDef::CreateFromReader(rd.r), def);
    }
    TTextLines l = {"<Track>"};
    def.WriteToText(l, "  ");
    l.push_back("</Track>");
    EXPECT_EQ(l[1], "   DeviceName='Synth'");
    TInstrDef back("a", "b", "c");
    int i = 0;
    back.ReadFromText(l, i, "</Track>");
    EXPECT_EQ(back, def);
    EXPECT_EQ(i, 4);
    // A missing line keeps its name.
    const TTextLines partial = {"<Part>", "   DeviceName='X'", "</Part>"};
    i = 0;
    back.ReadFromText(partial, i, "</Part>");
    EXPECT_EQ(back, TInstrDef("X", "Piano", "Grand"));
}

TEST(MidiGlobals, DefaultsAreStoredInTheSettings)
{
    TNamesScope names;
    // The settings start empty, so each value below is a built-in default.
    TConfigFile config("unused.cfd", 998);
    auto m = TMetronome::CreateFromConfig(config, nullptr);
    EXPECT_EQ(*m->Instr, TInstrDef("General Midi", "GM Drumset", "Side Stick"));
    EXPECT_EQ(m->Channel, 9);
    EXPECT_EQ(m->FirstBeatVelocity, 127);
    EXPECT_EQ(m->NextBeatVelocity, 64);
    EXPECT_EQ(m->CountInBars, 2);
    auto t = TThruInstr::CreateFromConfig(config, nullptr);
    EXPECT_EQ(*t->Instr, TInstrDef("General Midi", "Piano", "acoustic Grand Piano"));
    EXPECT_EQ(t->Channel, 0);
    EXPECT_EQ(t->Volume, 0);
    EXPECT_TRUE(t->Active);
    // Creating the objects has also written the defaults into the settings. The fallback given in
    // each query differs from the expected value, so a missing entry would be noticed.
    EXPECT_EQ(config.GetString(7031, "?"), "GM Drumset");
    EXPECT_EQ(config.GetInteger(7035, -1), 64);
    EXPECT_EQ(config.GetString(7042, "?"), "acoustic Grand Piano");
    EXPECT_TRUE(config.GetBoolean(7045, false));
}

TEST(MidiGlobals, StoredSoundsAreRepairedByKind)
{
    TNamesScope names;
    std::unique_ptr<TInstrLib> lib;
    CreateDefaultInstrLib("/data", "x.lbr", lib);
    TConfigFile config("unused.cfd", 998);
    // A metronome on a piano is not a click: back to the default.
    config.SetString(7031, "Piano");
    // The sound itself exists in the library; it is refused because the metronome needs a drum
    // sound.
    config.SetString(7032, "acoustic Grand Piano");
    EXPECT_EQ(TMetronome::CreateFromConfig(config, lib.get())->Instr->FamilyName, "GM Drumset");
    // Thru on a drum sound stays.
    config.SetString(7041, "GM Drumset");
    config.SetString(7042, "Hand Clap");
    EXPECT_EQ(*TThruInstr::CreateFromConfig(config, lib.get())->Instr,
              TInstrDef("General Midi", "GM Drumset", "Hand Clap"));
    // The family is still valid, but its entry is gone. The whole reference then falls back to the
    // default, not just the name of the sound.
    config.SetString(7042, "No Such Drum");
    EXPECT_EQ(TThruInstr::CreateFromConfig(config, lib.get())->Instr->FamilyName, "Piano");
    // Saved and read again.
    TMetronome m;
    // Both values differ from the defaults (9 and 2), so reading them back proves that they were
    // stored.
    m.Channel = 3;
    m.CountInBars = 1;
    m.SaveToConfig(config);
    EXPECT_EQ(config.GetInteger(7033, -1), 3);
    EXPECT_EQ(TMetronome::CreateFromConfig(config, lib.get())->CountInBars, 1);
}

TEST(MidiGlobals, TimeCodePorts)
{
    TNamesScope names;
    TLinkScope scope({"Out A", "Out B"}, {"In A", "In B"});
    TConfigFile config("unused.cfd", 998);
    auto s = TMIDISync::CreateFromConfig(config);
    EXPECT_EQ(s->OutPort, 0);
    EXPECT_EQ(s->OutPortName, "Out A"); // an empty name takes the first port
    s->OutPortName = "Out B";
    // Here the name decides and the number follows. A name without a match leaves the last number
    // in place, unlike the device lookup, which goes to port 0.
    s->FindPorts();
    EXPECT_EQ(s->OutPort, 1);
    s->OutPortName = "Gone";
    s->FindPorts();
    EXPECT_EQ(s->OutPort, 1); // no match: the number stays
    config.SetString(7019, "In B");
    config.SetInteger(7017, 1);
    // Apply takes the names from the settings and discards "Gone", which was set on the object but
    // not saved.
    s->Apply(config);
    EXPECT_EQ(s->OutPortName, "Out A"); // 7018 holds the first port's name
    EXPECT_EQ(scope.Link.Calls.back(), "69 1 1 0 0");
}

TEST(LibraryFiles, DamagedFilesNeverEscapeTheLoader)
{
    TNamesScope names;
    TLinkScope scope({"A"});
    const fs::path dir = tempDir("damaged");
    auto lib = sampleLib();
    const std::string good = (dir / "good.lbr").string();
    SaveInstrLib(good, 3, *lib);
    const Bytes whole = fileBytes(good);
    const std::string path = (dir / "cut.lbr").string();
    // Cuts the file after 2, 25, 48 and so on bytes, so the end falls in the header as well as in
    // the records. At least 2 bytes stay because they hold the 400 that marks a binary library.
    for (std::size_t n = 2; n < whole.size(); n += 23) {
        writeBytes(path, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
        std::unique_ptr<TInstrLib> back;
        TLibLoad res;
        ASSERT_NO_THROW(res = LoadInstrLib(dir.string(), path, back)) << n;
        EXPECT_EQ(res.Result, TLibLoadResult::Damaged) << n;
        ASSERT_TRUE(back);
        // The substitute library must carry another name, or the next save would overwrite the
        // damaged file.
        EXPECT_NE(back->LibName, path);
    }
    // Counts and lengths changed at random positions: a result, never a crash.
    Bytes bad = whole;
    for (std::size_t i = 80; i < bad.size(); i += 29) {
        // The changes add up from step to step, and XOR with a value other than 0 guarantees that
        // each chosen byte really changes.
        bad[i] = static_cast<std::uint8_t>(bad[i] ^ 0xA5);
        writeBytes(path, bad);
        std::unique_ptr<TInstrLib> back;
        // The result is left open because a changed byte may fall into a name and still give a
        // readable library. Required are no exception and a library object in every case.
        ASSERT_NO_THROW((void)LoadInstrLib(dir.string(), path, back)) << i;
        ASSERT_TRUE(back);
    }
    writeText(dir / "bad.dev", "<OutDevice>\r\n DevPort=99999999999\r\n</OutDevice>\r\n");
    // A value too large for an int makes the file damaged, which gives null. The "new" device is
    // reserved for a file that does not exist.
    EXPECT_FALSE(LoadOutDeviceFile((dir / "bad.dev").string()));
    writeText(dir / "bad.lbr", "<Zor Library>\r\n <OutDevice>\r\n  DevPort=99999999999\r\n </OutDevice>\r\n</Zor Library>\r\n");
    std::unique_ptr<TInstrLib> back;
    EXPECT_EQ(LoadInstrLib(dir.string(), (dir / "bad.lbr").string(), back).Result, TLibLoadResult::Damaged);
}

TEST(LibraryFiles, MisplacedTextEntriesLoadSaveInBothFormsAndReload)
{
    // A hand-made text library with a controller and a SysEx entry (without
    // its byte list) among the piano's instruments, a family of kind 1.
    TNamesScope names;
    const fs::path dir = tempDir("mixed");
    auto lib = sampleLib();
    const std::string made = (dir / "made.lbr").string();
    SaveInstrLib(made, 5, *lib);
    TTextLines lines;
    ASSERT_TRUE(LoadTextLines(made, lines));
    auto famType1 = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("FamType=1") != std::string::npos; });
    ASSERT_NE(famType1, lines.end());
    // Inserted straight behind the family's type line, so the entries lie inside the piano
    // family's block. The check before it is needed because there is no position after end().
    lines.insert(famType1 + 1, {"   <Ctrl>", "    Name='Expression'", "    CtrlNr=11", "   </Ctrl>", "   <Sysex>",
                                "    SysexName='Reset'", "    SysexData='F0 7E 7F 09 01 F7'", "   </Sysex>"});
    SaveTextLines(made, lines);

    std::unique_ptr<TInstrLib> loaded;
    ASSERT_EQ(LoadInstrLib(dir.string(), made, loaded).Result, TLibLoadResult::Loaded);
    // Run after each of the three loads. An ASSERT in a lambda leaves just the lambda, so the test
    // itself goes on; the form name in the messages tells which load failed.
    auto check = [](const TInstrLib& l, const char* form) {
        const TOutDevice* d = l.FindOutDevice("Synth").Device;
        ASSERT_TRUE(d) << form;
        const TInstrFamily* piano = d->FindFamily("Piano", famkind::Instruments).Family;
        ASSERT_TRUE(piano) << form;
        EXPECT_EQ(piano->FamEntries->Count(), 1) << form << ": only the instrument stays among the instruments";
        EXPECT_TRUE(d->FindController(famkind::Controllers, "Expression").Entry) << form;
        // "Start" was in the SysEx family before and "Reset" has to join it; the move must not
        // start a second family or replace the old entry.
        const TInstrFamily* sysex = d->GetNthFamilyOfKind(0, famkind::Sysex);
        ASSERT_TRUE(sysex) << form;
        EXPECT_TRUE(sysex->FindInstrument("Reset").Entry) << form;
        EXPECT_TRUE(sysex->FindInstrument("Start").Entry) << form;
    };
    check(*loaded, "loaded");
    // The reference for both saves. Equal text afterwards means that the first load had already
    // put the entries in their final places and a reload moves nothing more.
    const TTextLines first = devicesText(*loaded);

    const std::string binary = (dir / "binary.lbr").string();
    // The SysEx entry came without its byte list, so the binary writer must be able to store an
    // entry for which the file gave just the data string.
    ASSERT_NO_THROW(SaveInstrLib(binary, 3, *loaded));
    std::unique_ptr<TInstrLib> fromBinary;
    ASSERT_EQ(LoadInstrLib(dir.string(), binary, fromBinary).Result, TLibLoadResult::Loaded);
    check(*fromBinary, "binary");
    EXPECT_EQ(devicesText(*fromBinary), first);

    const std::string text = (dir / "text.lbr").string();
    ASSERT_NO_THROW(SaveInstrLib(text, 5, *loaded));
    std::unique_ptr<TInstrLib> fromText;
    ASSERT_EQ(LoadInstrLib(dir.string(), text, fromText).Result, TLibLoadResult::Loaded);
    check(*fromText, "text");
    EXPECT_EQ(devicesText(*fromText), first);
}

TEST(LibraryFiles, AControllerWithoutAControllerFamilyGetsOne)
{
    TTextLines lines = {"<FamList>",       " <Family>",        "  FamName='Strings'", "  FamType=1",
                        "  <Ctrl>",        "   Name='Breath'", "   CtrlNr=2",         "  </Ctrl>",
                        "  <Instr>",       "   Name='Violin'", "  </Instr>",          " </Family>",
                        "</FamList>"};
    TInstrFamilyList families;
    int index = 0;
    families.ReadFromText(lines, index, "</FamList>");
    // The list had no controller family, so one is created behind "Strings" for the misplaced
    // entry. The entry is moved rather than copied: "Violin" alone remains in the first family.
    ASSERT_EQ(families.Count(), 2);
    EXPECT_EQ(families.Items(0)->FamEntries->Count(), 1);
    EXPECT_EQ(families.Items(1)->FamType, famkind::Controllers);
    ASSERT_EQ(families.Items(1)->FamEntries->Count(), 1);
    EXPECT_EQ(families.Items(1)->FamEntries->First()->EntryName(), "Breath");
}

} // namespace test_InstrLibFiles
} // namespace
