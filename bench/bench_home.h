#pragma once
// A home folder of its own for a benchmark run (HOME and XDG_DATA_HOME
// point into it), so no user's settings or data files are touched; removed
// at the end.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace benchhome {

struct BenchHome {
    std::filesystem::path path;
    BenchHome()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "tessil_bench_XXXXXX").string();
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        path = tmpl;
        ::setenv("HOME", path.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (path / ".local/share").c_str(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
    }
    ~BenchHome()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;
};

} // namespace benchhome
