// Runs the tests of chosen source files only (see source_filter.h).

#include "source_filter.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace tessil_test {
namespace {

// Narrows a GoogleTest run to the tests defined in given source files. takeSourceOption removes
// the option from argv and keeps its paths in the list behind chosenSources; applySourceOption
// then walks the registered tests, keeps those whose file matches and whose name passes the filter
// already set, and writes their full names back as the new filter. The first has to run before
// GoogleTest parses the command line, the second after that, so the user's own filter is known,
// and before the tests start.
constexpr std::string_view kOption = "--tessil-sources=";

std::vector<std::string>& chosenSources()
{
    static std::vector<std::string> sources;
    return sources;
}

// GoogleTest's pattern: '*' any run of characters, '?' one character.
bool globMatches(const char* pattern, const char* pEnd, const char* name)
{
    if (pattern == pEnd)
        return *name == '\0';
    // The star either matches nothing and is dropped, or takes one character of the name and stays
    // for the next.
    if (*pattern == '*')
        return globMatches(pattern + 1, pEnd, name) || (*name != '\0' && globMatches(pattern, pEnd, name + 1));
    if (*name == '\0')
        return false;
    return (*pattern == '?' || *pattern == *name) && globMatches(pattern + 1, pEnd, name + 1);
}

bool anyPatternMatches(std::string_view patterns, const std::string& name)
{
    while (true) {
        const size_t colon = patterns.find(':');
        // Without a colon the position is npos, so substr yields the whole rest as the last
        // pattern.
        const std::string_view one = patterns.substr(0, colon);
        if (globMatches(one.data(), one.data() + one.size(), name.c_str()))
            return true;
        if (colon == std::string_view::npos)
            return false;
        patterns.remove_prefix(colon + 1);
    }
}

// "positive[-negative]", as GoogleTest reads --gtest_filter; an empty
// positive part means every test.
bool filterMatches(const std::string& filter, const std::string& name)
{
    const size_t dash = filter.find('-');
    // "A.*-A.b" splits into the positive part "A.*" and the negative part "A.b".
    std::string_view positive = std::string_view(filter).substr(0, dash);
    if (positive.empty())
        positive = "*";
    if (!anyPatternMatches(positive, name))
        return false;
    return dash == std::string::npos || !anyPatternMatches(std::string_view(filter).substr(dash + 1), name);
}

// The file a test is defined in, as the compiler named it, ends with the
// chosen path (relative to the source root or absolute).
bool fromChosenFile(const char* file)
{
    const std::string_view f(file ? file : "");
    for (const std::string& s : chosenSources()) {
        if (f == s)
            return true;
        // The slash keeps "foo.cpp" from matching "src/myfoo.cpp"; the strict size test keeps the
        // index before the suffix in range.
        if (f.size() > s.size() && f.substr(f.size() - s.size()) == s && f[f.size() - s.size() - 1] == '/')
            return true;
    }
    return false;
}

} // namespace

void takeSourceOption(int& argc, char** argv)
{
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kOption.data(), kOption.size()) == 0) {
            std::string_view list(argv[i] + kOption.size());
            while (!list.empty()) {
                const size_t comma = list.find(',');
                // Empty entries are skipped: "a.cpp,,b.cpp" stores two paths.
                if (comma != 0)
                    chosenSources().emplace_back(list.substr(0, comma));
                if (comma == std::string_view::npos)
                    break;
                list.remove_prefix(comma + 1);
            }
        } else {
            argv[out++] = argv[i];
        }
    }
    argc = out;
    argv[argc] = nullptr;
}

bool applySourceOption()
{
    if (chosenSources().empty())
        return true;
    const std::string userFilter = GTEST_FLAG_GET(filter);
    // Still empty after the loops if no test passes; an empty filter would select every test,
    // hence the "-*" below.
    std::string filter;
    int inFiles = 0;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(j);
            if (!fromChosenFile(info.file()))
                continue;
            // Counted before the user's filter applies, so only paths that match no test at all
            // count as an error.
            ++inFiles;
            const std::string name = std::string(suite.name()) + "." + info.name();
            if (!filterMatches(userFilter, name))
                continue;
            if (!filter.empty())
                filter += ':';
            filter += name;
        }
    }
    if (inFiles == 0) {
        std::fprintf(stderr, "--tessil-sources: no test is defined in the chosen files\n");
        return false;
    }
    // A user filter that leaves none of them runs none.
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    return true;
}

} // namespace tessil_test
