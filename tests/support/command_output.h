#pragma once
// The standard output of a shell command, for tests that check a written
// file with a command-line tool (pdfinfo, pdffonts, pdftoppm).

#include <cstdio>
#include <string>

inline std::string commandOutput(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            out += buf;
        ::pclose(p);
    }
    return out;
}
