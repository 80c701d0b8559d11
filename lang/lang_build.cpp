// Build step: turns a language table source (UTF-8 lines "number<TAB>text")
// into the program's language table, a settings store of string items keyed
// by text number (file id 1212), written with the store's own writer.
//
//   tessil_lang_build <source.txt> <table.cfd>
//
// Empty lines and lines starting with "#" are skipped. In a text, "\n" stands
// for a line break, "\t" for a tab and "\\" for a backslash. A malformed line
// or a number given twice fails the build with the file and line.

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

#include "Zor_Lib/Zor_Config.h"
#include "Zor_Lib/Zor_FILE.h"

namespace {

std::string unescape(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size()) {
            const char n = s[i + 1];
            if (n == 'n' || n == 't' || n == '\\') {
                out += n == 'n' ? '\n' : n == 't' ? '\t' : '\\';
                ++i;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <source.txt> <table.cfd>\n", argv[0]);
        return 2;
    }
    const std::string source = argv[1];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot be read\n", source.c_str());
        return 1;
    }
    TConfigFile table(argv[2], 1212);
    table.AddInteger(1212, 0); // the header item
    std::set<long> seen;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t tab = line.find('\t');
        const std::string num = tab == std::string::npos ? std::string() : line.substr(0, tab);
        long number = -1;
        if (!num.empty() && num.size() <= 9 && num.find_first_not_of("0123456789") == std::string::npos)
            number = std::stol(num);
        if (number < 0) {
            std::fprintf(stderr, "%s:%d: expected number<TAB>text\n", source.c_str(), lineNo);
            return 1;
        }
        const std::string text = line.substr(tab + 1);
        if (!IsValidUtf8(text)) {
            std::fprintf(stderr, "%s:%d: text is not UTF-8\n", source.c_str(), lineNo);
            return 1;
        }
        if (!seen.insert(number).second) {
            std::fprintf(stderr, "%s:%d: number %ld given twice\n", source.c_str(), lineNo, number);
            return 1;
        }
        table.AddString(static_cast<std::int32_t>(number), unescape(text));
    }
    try {
        table.Save();
    } catch (const zor::ZorError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
