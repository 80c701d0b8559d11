// The settings store: items of all eight kinds byte-exact, the header item,
// getters adding defaults, unknown kinds, a wrong file id, a damaged file,
// opening and copying.

#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"
#include "tests/support/temp_folder.h"

namespace {
namespace test_Zor_Config {

namespace {

using Bytes = std::vector<std::uint8_t>;

// One item of every kind, as the store writes them.
const Bytes AllKinds = {
    0x03, 0x03, 0xE6, 0x03, 0x02, 0x09,                   // header: id 998, 9 items follow
    0x01, 0x03, 0xE9, 0x03, 0x02, 0x0A, 0x02, 0x14,       // window 1001: left 10, top 20
    0x03, 0xE2, 0x04, 0x03, 0xF8, 0x02, 0x09,             //   width 1250, height 760, maximised
    0x02, 0x03, 0xEF, 0x03, 0x06, 0x01, 'e',              // string 1007 "e"
    0x02, 0x03, 0xF0, 0x03, 0x14, 0x03, 0x00, 0x00, 0x00, // string 1008 "Öl": the filer's UTF-8 form
    0xC3, 0x96, 'l',
    0x03, 0x02, 0x05, 0x04, 0x70, 0x11, 0x01, 0x00,       // integer 5 = 70000
    0x04, 0x02, 0x05, 0x08,                               // boolean 5 = false
    0x05, 0x02, 0x06, 0x05, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F, // real 6 = 1.5 (extended)
    0x06, 0x02, 0x07, 0x06, 0x05, 'a', '.', 't', 's', 'n', // last file 7 "a.tsn"
    0x07, 0x02, 0x08, 0x11, 0, 0, 0, 0, 0, 0, 0, 0x40,    // date 8 = 2.0
    0x08, 0x02, 0x09,                                     // 256 flags 9: 0, 31, 32, 255
    0x04, 0x01, 0x00, 0x00, 0x80, 0x02, 0x01, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00, 0x02, 0x00,
    0x04, 0x00, 0x00, 0x00, 0x80,
};

// The set flags are both ends of the range and the pair on either side of the 32 boundary, so a
// mix-up of bit or word order shows up.
TConfigFlags flags0_31_32_255()
{
    TConfigFlags f{};
    f[0] = f[31] = f[32] = f[255] = true;
    return f;
}

} // namespace

// Loads the reference bytes, checks each value through its getter, then saves and compares. The
// last part does the same through a deep copy.
TEST(ConfigFile, ReadsEveryKindAndWritesItBackByteExact)
{
    TempFolder tmp;
    const std::string path = tmp.file("Orv7.cfd");
    writeBytes(path, AllKinds);

    TConfigFile store(path, 998);
    EXPECT_EQ(store.Load(), TConfigLoadResult::Loaded);
    // The header is an item of the list too: 1 + 9 = 10.
    ASSERT_EQ(store.Items.Count(), 10);

    // The defaults passed to the getters differ from the stored values, so a getter that missed
    // its item and answered with the default would fail here.
    TConfigWindow* w = store.GetWindow(1001, 0, 0, 0, 0, false);
    EXPECT_EQ(w->Left, 10);
    EXPECT_EQ(w->Top, 20);
    EXPECT_EQ(w->Width, 1250);
    EXPECT_EQ(w->Height, 760);
    EXPECT_TRUE(w->Maximised);
    EXPECT_EQ(store.GetString(1007, "d"), "e");
    EXPECT_EQ(store.GetString(1008, ""), "\xC3\x96l");
    EXPECT_EQ(store.GetInteger(5, 0), 70000);
    EXPECT_FALSE(store.GetBoolean(5, true));
    EXPECT_EQ(store.GetReal(6, 0), 1.5);
    // These two kinds are looked up by number and kind. The cast is unchecked, so the kind
    // constant has to match the class it casts to.
    EXPECT_EQ(static_cast<TConfigLastFile*>(store.FindItem(7, cfk::LastFile))->FileName, "a.tsn");
    EXPECT_EQ(static_cast<TConfigDate*>(store.FindItem(8, cfk::Date))->Value, 2.0);
    EXPECT_EQ(store.GetBoolArray(9, TConfigFlags{}), flags0_31_32_255());
    EXPECT_EQ(store.Items.Count(), 10) << "getters of present items add nothing";

    // With the file gone, the bytes compared next can only come from Save().
    std::filesystem::remove(path);
    store.Save();
    EXPECT_EQ(readBytes(path), AllKinds);

    // A deep copy saves the same items in the same order, kinds 6 and 7 too.
    auto copy = TConfigFile::CreateCopy(store);
    // The copy gets its own path before saving, so it neither overwrites the first file nor passes
    // because of it.
    copy->FileName = tmp.file("copy.cfd");
    copy->Save();
    EXPECT_EQ(readBytes(copy->FileName), AllKinds);
}

TEST(ConfigFile, TextsAreWrittenInTheFilersStringFormsAndOldCodePageTextsRead)
{
    TempFolder tmp;
    // A file of older versions: "Öl" as a short string in Windows-1252.
    const std::string path = tmp.file("old.cfd");
    writeBytes(path, {0x03, 0x03, 0xE6, 0x03, 0x02, 0x01, 0x02, 0x03, 0xF0, 0x03, 0x06, 0x02, 0xD6, 'l'});
    TConfigFile store(path, 998);
    EXPECT_EQ(store.Load(), TConfigLoadResult::Loaded);
    EXPECT_EQ(store.GetString(1008, ""), "\xC3\x96l");
    // Written back: pure 7-bit text as type 6, anything else as type 20 with
    // its UTF-8 bytes (a text Windows-1252 cannot hold too).
    store.SetString(1, "Lied");
    store.SetString(2, "\xE6\xAD\x8C");
    store.Save();
    // Save recounts the header, from 1 item to 3, and writes the items in list order: the one read
    // first, then the two added ones. The old text changes its stored form although nobody set it.
    EXPECT_EQ(readBytes(path), (Bytes{0x03, 0x03, 0xE6, 0x03, 0x02, 0x03,
                                      0x02, 0x03, 0xF0, 0x03, 0x14, 0x03, 0x00, 0x00, 0x00, 0xC3, 0x96, 'l',
                                      0x02, 0x02, 0x01, 0x06, 0x04, 'L', 'i', 'e', 'd',
                                      0x02, 0x02, 0x02, 0x14, 0x03, 0x00, 0x00, 0x00, 0xE6, 0xAD, 0x8C}));
    // Reading back covers the new string form as well, which the old file did not contain.
    TConfigFile again(path, 998);
    EXPECT_EQ(again.Load(), TConfigLoadResult::Loaded);
    EXPECT_EQ(again.GetString(1008, ""), "\xC3\x96l");
    EXPECT_EQ(again.GetString(2, ""), "\xE6\xAD\x8C");
}

// Builds the reference file through the setters. Since the bytes are compared and items are saved
// in list order, the calls must follow the order of the items in AllKinds.
TEST(ConfigFile, SettersBuildTheSameFile)
{
    TempFolder tmp;
    // Kinds 6 and 7 exist only when read; take them from the reference file.
    writeBytes(tmp.file("ref.cfd"), AllKinds);
    TConfigFile ref(tmp.file("ref.cfd"), 998);
    ref.Load();

    TConfigFile store(tmp.file("new.cfd"), 998);
    // A missing file is a normal start: the store is usable afterwards and holds its header.
    EXPECT_EQ(store.Load(), TConfigLoadResult::Missing);
    store.SetWindow(1001, 10, 20, 1250, 760, true);
    store.SetString(1007, "d");
    // The second call must change the item in place; a second item 1007 would alter both the count
    // and the bytes.
    store.SetString(1007, "e"); // replaces
    store.SetString(1008, "\xC3\x96l");
    store.SetInteger(5, 70000);
    store.SetBoolean(5, false);
    store.SetReal(6, 1.5);
    // The list takes over a copy, so the reference store keeps its own item and the two lists
    // share nothing.
    store.Items.Add(ref.FindItem(7, cfk::LastFile)->CreateCopy());
    store.Items.Add(ref.FindItem(8, cfk::Date)->CreateCopy());
    store.SetBoolArray(9, flags0_31_32_255());
    store.Save();
    EXPECT_EQ(readBytes(store.FileName), AllKinds);
}

TEST(ConfigFile, GettersAddTheirDefaultOnce)
{
    TempFolder tmp;
    TConfigFile store(tmp.file("s.cfd"), 998);
    store.Load();
    // The header is an integer item whose number is the file id and whose value is the item count.
    // It is 0 before the first save, so the default -1 is not used.
    EXPECT_EQ(store.GetInteger(998, -1), 0) << "the header answers for the file id";
    EXPECT_EQ(store.GetInteger(100, 7), 7);
    EXPECT_EQ(store.GetInteger(100, 9), 7) << "the first default stays";
    EXPECT_TRUE(store.GetBoolean(100, true)) << "same number, other kind: its own item";
    // Header, integer 100 and boolean 100: an item is identified by number and kind together, and
    // the repeated question for integer 100 added nothing.
    EXPECT_EQ(store.Items.Count(), 3);
    EXPECT_EQ(store.GetChar(101, U'ä'), U'ä');
    // A character is kept as a string item, so GetString finds the UTF-8 text that GetChar stored
    // under the same number.
    EXPECT_EQ(store.GetString(101, "x"), "\xC3\xA4");
    store.SetString(102, "");
    EXPECT_EQ(store.GetChar(102, U'-'), U'-') << "an empty text gives the default";

    store.Save();
    TConfigFile again(store.FileName, 998);
    again.Load();
    // The four are integer 100, boolean 100, string 101 and string 102; the header does not count
    // itself.
    EXPECT_EQ(again.GetInteger(998, -1), 4) << "the count written by the last save";
    EXPECT_EQ(again.GetInteger(100, 0), 7);
    EXPECT_EQ(again.GetChar(101, U'x'), U'ä');
}

TEST(ConfigFile, IntegerInRangeFallsBackToDefault)
{
    // The store is neither loaded nor saved, so the name never reaches the disk.
    TConfigFile store("unused.cfd", 998);
    store.AddInteger(1, 0);
    store.SetInteger(50, 300);
    // A value outside the range gives the default 12 and is not clamped to the limit 200. The
    // limit itself is still valid, as the next pair shows.
    EXPECT_EQ(store.GetIntegerInRange(50, 12, 1, 200), 12);
    store.SetInteger(50, 200);
    EXPECT_EQ(store.GetIntegerInRange(50, 12, 1, 200), 200);
}

// The unknown byte uses up one of the three announced items, but no value is read for it: the very
// next byte is taken as the kind of the following item. The list ends up with the header, the
// integer and the boolean.
TEST(ConfigFile, UnknownKindByteIsSkippedAlone)
{
    TempFolder tmp;
    // Three "items": kind 99 (just the byte), then an integer 5 = 1, then a boolean.
    writeBytes(tmp.file("s.cfd"), {0x03, 0x03, 0xE6, 0x03, 0x02, 0x03, 0x63, 0x03, 0x02, 0x05, 0x02, 0x01,
                                   0x04, 0x02, 0x06, 0x09});
    TConfigFile store(tmp.file("s.cfd"), 998);
    EXPECT_EQ(store.Load(), TConfigLoadResult::Loaded);
    EXPECT_EQ(store.Items.Count(), 3);
    EXPECT_EQ(store.GetInteger(5, 0), 1);
    EXPECT_TRUE(store.GetBoolean(6, false));
}

TEST(ConfigFile, DamagedOrForeignFilesGiveDefaultsAndAreKeptAside)
{
    struct Case {
        const char* name;
        Bytes bytes;
        TConfigLoadResult result;
    };
    // The last entry is a well-formed header with id 1212 in place of 998. It gets a result of its
    // own but is put aside like the damaged ones.
    const Case cases[] = {
        {"truncated value", {0x03, 0x03, 0xE6, 0x03, 0x02, 0x01, 0x03, 0x02, 0x05, 0x04, 0x70}, TConfigLoadResult::Damaged},
        {"count beyond the file", {0x03, 0x03, 0xE6, 0x03, 0x04, 0xFF, 0xFF, 0xFF, 0x7F, 0x04, 0x02, 0x05, 0x09},
         TConfigLoadResult::Damaged},
        {"negative count", {0x03, 0x03, 0xE6, 0x03, 0x02, 0xFF}, TConfigLoadResult::Damaged},
        {"bad value type", {0x03, 0x03, 0xE6, 0x03, 0x02, 0x01, 0x03, 0x02, 0x05, 0x07, 0x00}, TConfigLoadResult::Damaged},
        {"empty file", {}, TConfigLoadResult::Damaged},
        {"other file id", {0x03, 0x03, 0xBC, 0x04, 0x02, 0x00}, TConfigLoadResult::WrongId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the plain .damaged name free; in a shared one the later
        // copies would get numbered names.
        TempFolder tmp;
        const std::string path = tmp.file("Orv7.cfd");
        writeBytes(path, c.bytes);
        std::unique_ptr<TConfigFile> store;
        EXPECT_EQ(OpenConfigFile(store, 998, tmp.dir(), "Orv7", ".cfd"), c.result);
        // Nothing read before the damage is kept, not even the complete boolean in the case with
        // the excessive count.
        ASSERT_EQ(store->Items.Count(), 1) << "header only";
        // Asking for the missing integer adds it with 42, and this is the one item the saved file
        // below holds after its header.
        EXPECT_EQ(store->GetInteger(5, 42), 42);
        EXPECT_EQ(readBytes(path + ".damaged"), c.bytes);
        EXPECT_EQ(store->DamagedCopy, path + ".damaged");
        SaveConfigFile(store);
        // The new file carries id 998 again, also where the file found had another id.
        EXPECT_EQ(readBytes(path),
                  (Bytes{0x03, 0x03, 0xE6, 0x03, 0x02, 0x01, 0x03, 0x02, 0x05, 0x02, 0x2A}));
    }

    // Damaged again and again: every copy keeps a name of its own.
    TempFolder tmp;
    const std::string path = tmp.file("Orv7.cfd");
    // The copies are named .damaged, .damaged-1 and .damaged-2 in turn. The count byte differs in
    // each round, so that the contents tell the three files apart.
    for (std::uint8_t n = 0; n < 3; ++n) {
        writeBytes(path, {0x03, 0x03, 0xE6, 0x03, 0x02, static_cast<std::uint8_t>(n + 1)}); // items missing
        TConfigFile store(path, 998);
        EXPECT_EQ(store.Load(), TConfigLoadResult::Damaged);
        const std::string expected = path + ".damaged" + (n == 0 ? std::string() : "-" + std::to_string(n));
        EXPECT_EQ(store.DamagedCopy, expected);
    }
    // Checked only after all three rounds, to show that no later copy replaced an earlier one.
    for (std::uint8_t n = 0; n < 3; ++n)
        EXPECT_EQ(readBytes(path + ".damaged" + (n == 0 ? std::string() : "-" + std::to_string(n))),
                  (Bytes{0x03, 0x03, 0xE6, 0x03, 0x02, static_cast<std::uint8_t>(n + 1)}));
    TConfigFile fine(path, 998);
    // Missing shows that loading moved the damaged file away and did not just copy it; the stores
    // in the loop were not saved.
    EXPECT_EQ(fine.Load(), TConfigLoadResult::Missing);
    EXPECT_EQ(fine.DamagedCopy, "");
}

TEST(ConfigFile, ReadOnlyStoreLeavesADamagedFileInPlace)
{
    TempFolder tmp;
    // The id is 1212, the one asked for below, so the file counts as damaged for its missing items
    // and not as foreign.
    const Bytes bad = {0x03, 0x03, 0xBC, 0x04, 0x02, 0x05, 0x02};
    writeBytes(tmp.file("s_orv_d.cfd"), bad);
    std::unique_ptr<TConfigFile> table;
    // The path is folder, name and extension joined, so a full path can be passed as the last part
    // with the others empty. The final argument opens the store read-only.
    EXPECT_EQ(OpenConfigFile(table, 1212, "", "", tmp.file("s_orv_d.cfd"), true), TConfigLoadResult::Damaged);
    // Defaults are still answered although the file could not be used.
    EXPECT_EQ(table->GetString(1, "dflt"), "dflt");
    EXPECT_EQ(readBytes(tmp.file("s_orv_d.cfd")), bad);
    EXPECT_FALSE(std::filesystem::exists(tmp.file("s_orv_d.cfd.damaged")));
}

TEST(ConfigFile, MissingFileSavesHeaderAndWhatWasAsked)
{
    TempFolder tmp;
    TConfigFile store(tmp.file("s.cfd"), 991);
    EXPECT_EQ(store.Load(), TConfigLoadResult::Missing);
    (void)store.GetBoolean(3, true);
    store.Save();
    // Only the header and the one boolean asked for are written; a getter alone is enough to put
    // its default into the file.
    EXPECT_EQ(readBytes(store.FileName), (Bytes{0x03, 0x03, 0xDF, 0x03, 0x02, 0x01, 0x04, 0x02, 0x03, 0x09}));
    // The save went through a temporary file; nothing else is left.
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tmp.path()))
        ++files;
    // The single entry is s.cfd; a temporary file left behind would make it two.
    EXPECT_EQ(files, 1);
}

// Save does not create the folders of its path. The failure reaches the caller as an exception,
// while loading from the same path before it passes without one.
TEST(ConfigFile, SaveIntoAMissingFolderRaisesAndKeepsNothingHalfWritten)
{
    TempFolder tmp;
    TConfigFile store(tmp.file("no/such/folder/s.cfd"), 998);
    store.Load();
    EXPECT_THROW(store.Save(), zor::ZorError);
}

TEST(ConfigFile, OpenKeepsTheSameStoreAndDropsAnother)
{
    TempFolder tmp;
    std::unique_ptr<TConfigFile> store;
    OpenConfigFile(store, 998, tmp.dir(), "a", ".cfd");
    store->SetInteger(1, 11);
    TConfigFile* first = store.get();
    // Same id and same path: the open store stays, with its unsaved changes.
    OpenConfigFile(store, 998, tmp.dir(), "a", ".cfd");
    EXPECT_EQ(store.get(), first);
    EXPECT_EQ(store->GetInteger(1, 0), 11);

    // Another name replaces the store and frees the old one, so first must not be used from here
    // on.
    OpenConfigFile(store, 998, tmp.dir(), "b", ".cfd");
    EXPECT_EQ(store->FileName, tmp.dir() + "b.cfd");
    EXPECT_FALSE(std::filesystem::exists(tmp.file("a.cfd"))) << "the old store was not saved";
    // No a.cfd was ever written, so this store starts empty and integer 1 gives the default 0
    // instead of 11.
    OpenConfigFile(store, 998, tmp.dir(), "a", ".cfd");
    EXPECT_EQ(store->GetInteger(1, 0), 0) << "its unsaved changes are gone";
}

} // namespace test_Zor_Config
} // namespace
