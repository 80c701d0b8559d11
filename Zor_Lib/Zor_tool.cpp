/*
 * Turns a list's length into the six bytes before its items and back; the reader must take all
 * three words to reach the first item.
 */
#include "Zor_Lib/Zor_tool.h"

TZorListHeader ReadZorListHeader(TReader& r)
{
    TZorListHeader h;
    h.Count = r.ReadU16();
    h.Capacity = r.ReadU16();
    (void)r.ReadU16(); // item version: always 8, not used
    return h;
}

void WriteZorListHeader(TWriter& w, std::size_t count)
{
    if (count > 0xFFFF)
        throw EWriteError("List of " + std::to_string(count) + " items is too long to store");
    w.WriteU16(static_cast<std::uint16_t>(count));
    w.WriteU16(static_cast<std::uint16_t>(count));
    w.WriteU16(8);
}
