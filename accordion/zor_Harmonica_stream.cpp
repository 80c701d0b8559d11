// Binary forms of the accordion layout: the stream form inside the print
// track of binary songs, and the 256-byte packed record of old score files
// (read only).
#include "accordion/zor_Harmonica.h"

#include <algorithm>

#include "Zor_Lib/Zor_FILE.h"

namespace {

// Table sizes the writer stores (R, K, B, N).
constexpr int StoredRows = HarmTrebleRows, StoredKeys = HarmTrebleKeys, StoredBassRows = HarmBassRows,
              StoredButtons = HarmBassButtons;

// Object version 1 and later keep four keys per bass button, version 0 one.
int bassKeysOfVersion(int objectVersion) { return objectVersion >= 1 ? HarmBassKeys : 1; }

// A stored count: negative, or more items of at least bytesEach than the
// stream still holds, is a damaged stream.
std::int32_t readCount(TReader& r, std::int64_t bytesEach)
{
    const std::int32_t n = ReadIntOfSize(r);
    if (n < 0)
        throw EReadError("Accordion layout: negative table size " + std::to_string(n));
    r.Require(static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(bytesEach));
    return n;
}

void requireItems(TReader& r, std::int64_t a, std::int64_t b, std::int64_t bytesEach)
{
    if (a > 0 && b > r.Remaining() / a)
        throw EReadError("Accordion layout: table larger than the stream");
    r.Require(static_cast<std::uint64_t>(a * b) * static_cast<std::uint64_t>(bytesEach));
}

} // namespace

void THarmonicaLayout::WriteToWriter(TWriter& w) const
{
    const int keysPerButton = bassKeysOfVersion(w.CurrentObjectVersions[ovi::HarmonicaLayout]);
    w.WriteString(Name);
    WriteVersionedInt(w, nDiskantRow);
    WriteVersionedInt(w, StoredRows);
    WriteVersionedInt(w, StoredKeys);
    for (int r = 1; r <= StoredRows; ++r)
        WriteVersionedInt(w, ReiheTasten[r]);
    for (int r = 1; r <= StoredRows; ++r)
        WriteVersionedInt(w, ReiheVersatz[r]);
    for (const THarmTrebleKeys* t : {&Druck, &Zug})
        for (int r = 1; r <= StoredRows; ++r)
            for (int j = 1; j <= StoredKeys; ++j)
                WriteVersionedInt(w, (*t)[r][j]);
    WriteVersionedInt(w, nBassRow);
    WriteVersionedInt(w, StoredBassRows);
    WriteVersionedInt(w, StoredButtons);
    for (int r = 1; r <= StoredBassRows; ++r)
        WriteVersionedInt(w, nBass[r]);
    for (int r = 1; r <= StoredBassRows; ++r)
        for (int b = 1; b <= StoredButtons; ++b)
            w.WriteBoolean(BassIsChord[r][b]);
    for (int r = 1; r <= StoredBassRows; ++r)
        for (int b = 1; b <= StoredButtons; ++b)
            w.WriteString(BassText[r][b]);
    // Per row: key 1 of every button, then key 2, and so on.
    for (const THarmBassKeys* t : {&BassDruck, &BassZug})
        for (int r = 1; r <= StoredBassRows; ++r)
            for (int k = 1; k <= keysPerButton; ++k)
                for (int b = 1; b <= StoredButtons; ++b)
                    WriteVersionedInt(w, (*t)[r][k][b]);
    WriteVersionedInt(w, BassDelta);
    w.WriteBoolean(SpareFlag);
    w.WriteU8(Basschannel);
    w.WriteU8(Chordchannel);
    w.WriteU8(Velocitybase);
    w.Write(VelocityCodes.data(), VelocityCodes.size());
    w.WriteString(SubName);
    for (bool f : {Taktstriche, Pausen, ShowSpezHeader, AlternateScore, CapitelLetterDown})
        w.WriteU8(f ? 1 : 0);
    w.Write(SpareBytes.data() + 1, 5);
    WriteVersionedInt(w, DiskantVolume);
    WriteVersionedInt(w, AkkordVolume);
    WriteVersionedInt(w, BassVolume);
    for (const auto* names : {&DeviceName, &FamilyName, &InstrName})
        for (const std::string& n : *names)
            w.WriteString(n);
}

std::unique_ptr<THarmonicaLayout> THarmonicaLayout::CreateFromReader(TReader& r)
{
    auto l = CreateEmpty();
    const std::int64_t w = r.IntSize == 2 ? 2 : 4;
    const int keysPerButton = bassKeysOfVersion(r.LoadedObjectVersions[ovi::HarmonicaLayout]);
    l->Name = r.ReadString();
    l->nDiskantRow = ReadIntOfSize(r);
    const std::int32_t rows = readCount(r, w);
    const std::int32_t keys = readCount(r, 1);
    // Stored values beyond the tables are read and dropped.
    for (auto* t : {&l->ReiheTasten, &l->ReiheVersatz}) {
        requireItems(r, rows, 1, w);
        for (int i = 1; i <= rows; ++i) {
            const std::int32_t v = ReadIntOfSize(r);
            if (i <= HarmTrebleRows)
                (*t)[i] = v;
        }
    }
    for (auto* t : {&l->Druck, &l->Zug}) {
        requireItems(r, rows, keys, w);
        for (int i = 1; i <= rows; ++i)
            for (int j = 1; j <= keys; ++j) {
                const std::int32_t v = ReadIntOfSize(r);
                if (i <= HarmTrebleRows && j <= HarmTrebleKeys)
                    (*t)[i][j] = v;
            }
    }
    l->nBassRow = ReadIntOfSize(r);
    const std::int32_t bassRows = readCount(r, w);
    const std::int32_t buttons = readCount(r, 1);
    for (int i = 1; i <= bassRows; ++i) {
        const std::int32_t v = ReadIntOfSize(r);
        if (i <= HarmBassRows)
            l->nBass[i] = v;
    }
    requireItems(r, bassRows, buttons, 1);
    for (int i = 1; i <= bassRows; ++i)
        for (int b = 1; b <= buttons; ++b) {
            const bool v = r.ReadBoolean();
            if (i <= HarmBassRows && b <= HarmBassButtons)
                l->BassIsChord[i][b] = v;
        }
    requireItems(r, bassRows, buttons, 1);
    for (int i = 1; i <= bassRows; ++i)
        for (int b = 1; b <= buttons; ++b) {
            std::string v = r.ReadString();
            if (i <= HarmBassRows && b <= HarmBassButtons)
                l->BassText[i][b] = std::move(v);
        }
    for (auto* t : {&l->BassDruck, &l->BassZug}) {
        requireItems(r, bassRows, std::int64_t(buttons) * keysPerButton, w);
        for (int i = 1; i <= bassRows; ++i)
            for (int k = 1; k <= keysPerButton; ++k)
                for (int b = 1; b <= buttons; ++b) {
                    const std::int32_t v = ReadIntOfSize(r);
                    if (i <= HarmBassRows && b <= HarmBassButtons)
                        (*t)[i][k][b] = v;
                }
    }
    l->BassDelta = ReadIntOfSize(r);
    l->SpareFlag = r.ReadBoolean();
    l->Basschannel = r.ReadU8();
    l->Chordchannel = r.ReadU8();
    l->Velocitybase = r.ReadU8();
    r.Read(l->VelocityCodes.data(), l->VelocityCodes.size());
    l->SubName = r.ReadString();
    for (bool* f : {&l->Taktstriche, &l->Pausen, &l->ShowSpezHeader, &l->AlternateScore, &l->CapitelLetterDown})
        *f = r.ReadU8() != 0;
    r.Read(l->SpareBytes.data() + 1, 5);
    l->DiskantVolume = ReadIntOfSize(r);
    l->AkkordVolume = ReadIntOfSize(r);
    l->BassVolume = ReadIntOfSize(r);
    for (auto* names : {&l->DeviceName, &l->FamilyName, &l->InstrName})
        for (std::string& n : *names)
            n = r.ReadString();
    l->clampToTables();
    l->CountButtons();
    return l;
}

// ---------------------------------------------------------------- packed record

namespace {

// Token n of the record: the even bytes first, then the odd ones; byte 254
// carries none.
std::uint8_t packedToken(const std::array<std::uint8_t, 256>& rec, int n)
{
    return n <= 126 ? rec[static_cast<std::size_t>(2 * n)] : rec[static_cast<std::size_t>(2 * (n - 127) + 1)];
}

constexpr int PackedTokens = 255;

// Where the values of a packed record go: what the last command began.
class TPackedDecoder {
public:
    TPackedDecoder(THarmonicaLayout& l, int version) : m_l(l), m_version(version) {}

    void Run(const std::array<std::uint8_t, 256>& rec)
    {
        for (int n = 1; n < PackedTokens; ++n) {
            const std::uint8_t t = packedToken(rec, n);
            if (t < 128) {
                value(t);
                continue;
            }
            const int v = t - 127;
            if (v == 108) {
                // The base is the next token as it is, even one of 128 and up.
                if (++n < PackedTokens)
                    m_l.Velocitybase = packedToken(rec, n);
            } else {
                command(v);
            }
        }
    }

private:
    enum class State { Start, Treble, BassText, BassKeys, Done };

    void command(int v)
    {
        if (v <= 15) {
            m_l.nDiskantRow = v;
        } else if (v <= 31) {
            startLine(v - 16);
        } else if (v <= 47) {
            m_l.nBassRow = v - 32;
        } else if (v <= 63) {
            m_l.BassDelta = 1;
        } else if (v <= 95) {
            startButton(v <= 79 ? 1 : 2, v <= 79 ? v - 64 : v - 80);
        } else if (v <= 105) {
            bool* options[] = {&m_l.Taktstriche, &m_l.Pausen, &m_l.ShowSpezHeader, &m_l.AlternateScore,
                               &m_l.CapitelLetterDown};
            *options[(v - 96) / 2] = (v % 2) == 0;
        } else if (v == 106) {
            m_l.Basschannel = 1;
            m_l.Chordchannel = 2;
        } else if (v == 107) {
            m_l.Basschannel = 2;
            m_l.Chordchannel = 1;
        }
    }

    // Lines 1 to nDiskantRow are the push rows, the lines after them the
    // pull rows. A line starts at button C - offset; values before button 1
    // or past button 16, and rows past 5, have no room and are dropped. The
    // counts stay as stored until the end, so push lines past row 5 are
    // dropped rather than taken for pull rows; the caller clamps them.
    void startLine(int offset)
    {
        ++m_line;
        const bool push = m_line <= m_l.nDiskantRow;
        m_row = push ? m_line : m_line - m_l.nDiskantRow;
        m_table = push ? &m_l.Druck : &m_l.Zug;
        const int c = m_row == 1 ? 8 : (m_row <= 3 ? 7 : 6);
        m_pos = c - offset;
        m_state = State::Treble;
    }

    // One button counter serves both bass rows; a row-2 command after a
    // command of the other row starts it again. Buttons past 20 are dropped.
    void startButton(int row, int kind)
    {
        if (row == 2 && m_lastBassRow != 2)
            m_button = 0;
        m_lastBassRow = row;
        ++m_button;
        m_bassRow = row;
        m_keyIndex = 0;
        m_textStarted = false;
        m_state = State::BassText;
        if (m_button > HarmBassButtons)
            return;
        m_l.BassIsChord[row][m_button] = kind != 0;
        m_l.nBass[row] = m_button;
    }

    bool buttonHasRoom() const { return m_button >= 1 && m_button <= HarmBassButtons; }

    void value(std::uint8_t t)
    {
        switch (m_state) {
        case State::Start: m_l.nDiskantRow = t; break;
        case State::Treble:
            if (m_row >= 1 && m_row <= HarmTrebleRows && m_pos >= 1 && m_pos <= HarmTrebleKeys)
                (*m_table)[m_row][m_pos] = t;
            ++m_pos;
            break;
        case State::BassText: text(t); break;
        case State::BassKeys: key(t); break;
        case State::Done: break;
        }
    }

    // Version 0: one character. Version 2: characters up to a zero value; a
    // zero at once leaves the default text. A zero value never becomes a
    // character.
    void text(std::uint8_t t)
    {
        std::string* label = buttonHasRoom() ? &m_l.BassText[m_bassRow][m_button] : nullptr;
        if (t != 0 && label) {
            if (!m_textStarted)
                label->clear();
            *label += AnsiToUtf8(std::string(1, static_cast<char>(t)));
        }
        m_textStarted = true;
        if (m_version == 0 || t == 0)
            m_state = State::BassKeys;
    }

    // A bass button: push key, pull key. A chord button: push keys 1-3, then
    // pull keys 1-3.
    void key(std::uint8_t t)
    {
        const bool chord = buttonHasRoom() && m_l.BassIsChord[m_bassRow][m_button];
        const int perDirection = chord ? 3 : 1;
        const int i = m_keyIndex++;
        if (buttonHasRoom()) {
            THarmBassKeys& keys = i < perDirection ? m_l.BassDruck : m_l.BassZug;
            keys[m_bassRow][i % perDirection + 1][m_button] = t;
        }
        if (m_keyIndex >= 2 * perDirection)
            m_state = State::Done;
    }

    THarmonicaLayout& m_l;
    int m_version;
    State m_state = State::Start;
    int m_line = 0, m_row = 0, m_pos = 0;
    THarmTrebleKeys* m_table = nullptr;
    int m_button = 0, m_lastBassRow = 0, m_bassRow = 1, m_keyIndex = 0;
    bool m_textStarted = false;
};

} // namespace

std::unique_ptr<THarmonicaLayout> THarmonicaLayout::CreateFromPacked(const std::array<std::uint8_t, 256>& rec)
{
    auto l = CreateEmpty();
    l->ResetToDefaults();
    l->Name = "SongLayout";
    const int version = packedToken(rec, 0);
    if (version != 0 && version != 2) {
        l->CountButtons();
        return l;
    }
    l->ShowSpezHeader = true;
    l->Basschannel = 2;
    l->Chordchannel = 1;
    l->Velocitybase = 100;
    TPackedDecoder(*l, version).Run(rec);
    l->clampToTables();
    l->UpdateVelocityCodes();
    l->CountButtons();
    return l;
}
