#include "model/mm_Wave.h"

#include "Zor_Lib/Zor_FILE.h"

// A copy carries the description only: no buffer, no open file.
TWave::TWave(const TWave& other)
    : TInstrObj(other), Name(other.Name), KeyNr(other.KeyNr), FileName(other.FileName), Format(other.Format),
      LoopStart(other.LoopStart), LoopEnd(other.LoopEnd), PlayValue1(other.PlayValue1),
      PlayValue2(other.PlayValue2), DataSize(other.DataSize), BlockSize(other.BlockSize)
{
}

TWave::~TWave()
{
    FreeBuffer();
    Close();
}

std::unique_ptr<TWave> TWave::CreateFromReader(TReader& r)
{
    (void)r.ReadU16();
    const int form = LoadedStringForm(r);
    std::string name = ReadVersionedString(r, form);
    auto p = std::make_unique<TWave>(std::move(name), 0);
    p->FileName = ReadVersionedString(r, form);
    // Streams of the old field widths (2-byte integers) hold an older,
    // shorter format record that has no meaning here.
    const bool newWidths = r.IntSize != 2;
    const std::size_t format = newWidths ? FormatSize : OldFormatSize;
    r.Require(format + 4 + 1 + 4 * 4 + 4);
    if (newWidths)
        r.Read(p->Format.data(), FormatSize);
    else
        r.Skip(OldFormatSize);
    p->DataSize = r.ReadI32();
    p->KeyNr = r.ReadU8();
    p->LoopStart = r.ReadI32();
    p->LoopEnd = r.ReadI32();
    p->PlayValue1 = r.ReadI32();
    p->PlayValue2 = r.ReadI32();
    r.Skip(4);
    return p;
}

void TWave::FreeBuffer() { std::vector<std::uint8_t>().swap(m_buffer); }

void TWave::Close() { m_open = false; }
