#pragma once
// The start of Tessil and its end: the globals (folders, settings, language,
// recent files), the single-instance guard, the MIDI engine and its binding,
// the main window; then, at the end, everything in the reverse order.
//
// A later instance hands its first argument to the running one and ends at
// once, before any window exists. The engine runs on the built-in synth and
// the system's ports, or, for tests only, on the capture backend.

#include <memory>
#include <string>
#include <vector>

class TOrv;
class TSonarchLink;
class TRecordDlg;
namespace plat {
class SingleInstanceGuard;
}
namespace snr {
class TSonarchEngine;
class TCaptureBackend;
}

struct TStartOptions {
    // Tests: the engine on the capture backend (one output, one input) and
    // the real clock; no synth, no system ports.
    bool CaptureEngine = false;
    // The guard's folder (empty: the user's runtime folder).
    std::string GuardFolder;
};

class TTessilRun {
public:
    TTessilRun();
    ~TTessilRun();
    TTessilRun(const TTessilRun&) = delete;
    TTessilRun& operator=(const TTessilRun&) = delete;

    // Runs the start up to the shown main window. False when another
    // instance runs: the first argument was handed over (when there is
    // one) and this process is to end.
    [[nodiscard]] bool Start(const std::vector<std::string>& args, const TStartOptions& options = {});
    // Releases the run's objects after the main window has closed.
    void Finish();

    [[nodiscard]] TOrv* MainWindow() const { return m_orv.get(); }
    [[nodiscard]] snr::TSonarchEngine* Engine() const { return m_engine.get(); }
    [[nodiscard]] snr::TCaptureBackend* Capture() const { return m_capture.get(); }

private:
    std::unique_ptr<plat::SingleInstanceGuard> m_guard;
    std::unique_ptr<snr::TSonarchEngine> m_engine;
    std::shared_ptr<snr::TCaptureBackend> m_capture;
    std::unique_ptr<TSonarchLink> m_link;
    std::unique_ptr<TOrv> m_orv;
    std::unique_ptr<TRecordDlg> m_recordDlg; // created hidden, never shown
    bool m_globals = false;
};

// The program: the start, the message loop, the end. The process's exit code.
int TessilMain(int argc, char** argv);
