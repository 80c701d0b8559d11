#pragma once
// Named templates of meta events ("Metas.ini" in the data folder), offered
// by the event dialog when a meta event is made. A template is a list of
// parameter bytes (TExtendetInfo): the meta start byte FF, the meta type,
// the length, then the user's bytes.
//
// File: one template per line, "name=type,parameter text"; the parameter
// text holds each parameter as two upper-case hex digits followed by its
// name in square brackets ("FF[MetaEvent]00[Element Type]00[Length]").

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/u_ExtInfo.h"

class TMetaEvent {
public:
    // From the name, the type (128 and above become 127) and the parameter
    // text.
    TMetaEvent(std::string name, int type, const std::string& paramText);

    // Takes the parameter text apart while it holds a "]": the text before
    // the first "[" is the value (hexadecimal), the text up to the next "]"
    // the name. Values that are no hexadecimal number read as 0.
    void ParseParams(const std::string& paramText);
    // The hex text and the parameter text from the parameters.
    void BuildHexText();
    // The bytes of the parameters.
    [[nodiscard]] std::vector<std::uint8_t> Bytes() const;

    std::string Name;
    std::string HexText;
    std::string ParamText;
    std::uint8_t MetaType = 0;
    TExtendetInfoList Params;
};

class TMetaLibrary : public TZorList<TMetaEvent> {
public:
    TMetaLibrary() = default;
    // Loads the file when it exists (an empty library otherwise).
    explicit TMetaLibrary(std::string path);
    // Reads the file's lines (empty ones skipped; a line without "=" is
    // no template). EReadError when the file cannot be read.
    void Load();
    [[nodiscard]] const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

inline constexpr const char* MetaLibraryFileName = "Metas.ini";

// The program's template library (none until the main window made it).
extern std::unique_ptr<TMetaLibrary> MetaLibrary;
