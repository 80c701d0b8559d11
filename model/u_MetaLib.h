#pragma once
// Named templates of meta events ("Metas.ini" in the data folder), offered
// by the event dialog when a meta event is made and edited by the template
// editor. A template is a list of parameter bytes (TExtendetInfo): the meta
// start byte FF, the meta type, the length, then the user's bytes; the
// first three are fixed and never inserted among or deleted.
//
// File: one template per line, "name=type,parameter text"; the parameter
// text holds each parameter as two upper-case hex digits followed by its
// name in square brackets ("FF[MetaEvent]00[Element Type]00[Length]"). The
// file is Windows-1252 on disk and is written back byte for byte as read.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/u_ExtInfo.h"

// The parameter text of a new template.
inline constexpr const char* NewMetaTemplateParams = "FF[MetaEvent]00[Element Type]00[Length]";

class TMetaEvent {
public:
    // From the name, the type (held to 0..127) and the parameter text.
    TMetaEvent(std::string name, int type, const std::string& paramText);
    // Name, type and parameters; each copied parameter keeps its name and
    // value, with range 1 and hexadecimal display.
    [[nodiscard]] std::unique_ptr<TMetaEvent> CreateCopy() const;

    // Takes the parameter text apart while it holds a "]": the text before
    // the first "[" is the value (hexadecimal), the text up to the next "]"
    // the name. Values that are no hexadecimal number read as 0.
    void ParseParams(const std::string& paramText);
    // The hex text and the parameter text from the parameters.
    void BuildHexText();
    // The bytes of the parameters.
    [[nodiscard]] std::vector<std::uint8_t> Bytes() const;

    // With at least the three fixed parameters: the type becomes the value,
    // and so does the second parameter's value (held to 0..127).
    void SetType(int value);
    // -1 (the parameter dropped) when the template has no parameters;
    // otherwise inserts it at max(index, 2) + 1 and returns that position.
    int InsertParam(int index, std::unique_ptr<TExtendetInfo> param);
    // -1 with three parameters or fewer; an index of 2 or less deletes
    // nothing and is returned; otherwise deletes the parameter and returns
    // the index, or the index - 1 when it was the last.
    int DeleteParam(int index);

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
    // The path and deep copies of the templates, in order.
    [[nodiscard]] std::unique_ptr<TMetaLibrary> CreateCopy() const;
    // Reads the file's lines (empty ones skipped; a line without "=" is no
    // template). A line whose type is no number or one of whose values is
    // no hexadecimal byte is skipped and counted in BadLines, so the caller
    // can report the file once. EReadError when the file cannot be read.
    void Load();
    // Writes one line per template in list order, making the file when it
    // is missing, through a safe save: EWriteError on failure, the old file
    // kept.
    void Save() const;
    [[nodiscard]] const std::string& Path() const { return m_path; }
    // Lines the last Load skipped as not a template of numbers.
    [[nodiscard]] int BadLines() const { return m_badLines; }

private:
    std::string m_path;
    int m_badLines = 0;
};

inline constexpr const char* MetaLibraryFileName = "Metas.ini";

// The program's template library (none until the main window made it).
extern std::unique_ptr<TMetaLibrary> MetaLibrary;
