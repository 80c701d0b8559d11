#pragma once
// The C library's number locale switched to one that writes a decimal comma,
// as the desktop's locale does once the GUI starts, and restored when the
// object goes. An installed German or French locale is used when there is
// one; otherwise a German one is compiled once with localedef into a folder
// under the temporary directory and found through LOCPATH. Active() is false
// when neither works: the test then skips.

#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class CommaNumberLocale {
public:
    CommaNumberLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr))
    {
        if (const char* p = std::getenv("LOCPATH")) {
            m_hadLocPath = true;
            m_savedLocPath = p;
        }
        if (trySwitch() || (builtLocaleFolder() && (::setenv("LOCPATH", builtLocaleFolder()->c_str(), 1), trySwitch())))
            return;
        restore();
    }
    ~CommaNumberLocale() { restore(); }
    CommaNumberLocale(const CommaNumberLocale&) = delete;
    CommaNumberLocale& operator=(const CommaNumberLocale&) = delete;

    [[nodiscard]] bool Active() const { return m_active; }

private:
    bool trySwitch()
    {
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR"})
            if (std::setlocale(LC_NUMERIC, name) && std::localeconv()->decimal_point[0] == ',') {
                m_active = true;
                return true;
            }
        return false;
    }

    void restore()
    {
        std::setlocale(LC_NUMERIC, m_saved.c_str());
        if (m_hadLocPath)
            ::setenv("LOCPATH", m_savedLocPath.c_str(), 1);
        else
            ::unsetenv("LOCPATH");
        m_active = false;
    }

    // The folder holding "de_DE.UTF-8" compiled from the system's locale
    // sources, made once per user and shared by the test programs; null when
    // it cannot be made. Each program compiles into its own folder first and
    // renames it into place, so programs running side by side never see a
    // half-written locale.
    static const std::filesystem::path* builtLocaleFolder()
    {
        static const std::filesystem::path* folder = [] () -> const std::filesystem::path* {
            namespace fs = std::filesystem;
            std::error_code ec;
            static fs::path root = fs::temp_directory_path(ec) / ("tessil_locales_" + std::to_string(::getuid()));
            const fs::path target = root / "de_DE.UTF-8";
            if (fs::exists(target / "LC_NUMERIC", ec))
                return &root;
            fs::create_directories(root, ec);
            const fs::path work = root / ("build_" + std::to_string(::getpid()));
            const std::string cmd = "localedef -i de_DE -f UTF-8 '" + work.string() + "' >/dev/null 2>&1";
            const int rc = std::system(cmd.c_str());
            // localedef reports warnings with exit code 1 and still writes the
            // locale; only the compiled number category matters here.
            if (rc == -1 || !fs::exists(work / "LC_NUMERIC", ec)) {
                fs::remove_all(work, ec);
                return nullptr;
            }
            fs::rename(work, target, ec);
            if (ec)
                fs::remove_all(work, ec); // another program was first
            return fs::exists(target / "LC_NUMERIC", ec) ? &root : nullptr;
        }();
        return folder;
    }

    std::string m_saved;
    std::string m_savedLocPath;
    bool m_hadLocPath = false;
    bool m_active = false;
};

// Runs the body in the program's number locale ("C" in tests), then again
// in a comma locale; the body is told which. False when no comma locale can
// be made: the body then ran once only, and the caller skips.
template <class F>
bool InPointAndCommaLocale(F&& body)
{
    body(false);
    const CommaNumberLocale comma;
    if (!comma.Active())
        return false;
    body(true);
    return true;
}
