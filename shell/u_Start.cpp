#include "shell/u_Start.h"

#include <cstdio>
#include <filesystem>

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "shell/u_StartVar.h"
#include "Zor_Lib/u_global.h"
#include "Zor_Lib/u_global_gui.h"
#include "model/u_EngineLink.h"
#include "model/u_NotenMap.h"
#include "song/u_SonarchLink.h"
#include "song/u_TapeO.h"
#include "platform/plat_Form.h"
#include "platform/plat_SingleInstance.h"
#include "platform/plat_app.h"
#include "shell/D_RecordToWave.h"
#include "shell/F_Orv.h"
#include "sonarch/snr_Capture.h"
#include "sonarch/snr_Clock.h"
#include "sonarch/snr_Engine.h"
#include "sonarch/snr_System.h"

namespace {

// The per-user name of the instance guard.
constexpr const char* InstanceName = "XYZ";

} // namespace

TTessilRun::TTessilRun() = default;

TTessilRun::~TTessilRun() { Finish(); }

bool TTessilRun::Start(const std::vector<std::string>& args, const TStartOptions& options)
{
    // Globals first: a later instance has read the settings when it ends.
    InitGlobals();
    OpenMainSettings();
    m_globals = true;
    EnsureHotKeys();

    m_guard = std::make_unique<plat::SingleInstanceGuard>(InstanceName, options.GuardFolder);
    if (!m_guard->Acquire()) {
        // The running instance has another working folder: the name goes
        // over with its folder.
        if (!args.empty()) {
            std::error_code ec;
            const std::filesystem::path full = std::filesystem::absolute(args.front(), ec);
            (void)m_guard->HandOver(ec ? args.front() : full.string());
        }
        return false;
    }

    InitStartVars();
    // The note and drum maps of the data folder: imported and new drum
    // tracks take their staff lines and heads from them.
    LoadMidiMapFile(UserDataFolder + MidiMapFileName);
    InstallGlobalServices();
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    if (std::filesystem::exists("Quillon.ICO"))
        QApplication::setWindowIcon(QIcon(QStringLiteral("Quillon.ICO")));

    if (options.CaptureEngine) {
        auto clock = std::make_shared<snr::TRealClock>();
        m_engine = std::make_unique<snr::TSonarchEngine>(clock);
        m_capture = std::make_shared<snr::TCaptureBackend>(*clock, 1, 1);
        m_engine->addBackend(m_capture);
    } else {
        // The sound font loads while the window comes up; the first Play
        // waits for it when it must.
        snr::TFluidSynthBackend::TOptions synth;
        synth.LoadInBackground = true;
        m_engine = snr::createSystemEngine(synth);
    }
    m_link = std::make_unique<TSonarchLink>(*m_engine);
    SetEngineLink(m_link.get());

    m_orv = std::make_unique<TOrv>(args);
    plat::setMainWindow(m_orv.get());
    m_orv->SetEngine(m_engine.get());
    m_orv->FormCreate();
    m_recordDlg = std::make_unique<TRecordDlg>(m_orv.get());
    TOrv* orv = m_orv.get();
    m_guard->OnReceive = [orv](const std::string& path) { orv->OpenHandedOver(path); };
    m_orv->show();
    // The sound font loads once the window is shown and the event loop is
    // idle, not in the way of the window's first paint.
    QTimer::singleShot(0, m_orv.get(), [engine = m_engine.get()] { engine->beginLoadingOutputs(); });
    return true;
}

void TTessilRun::Finish()
{
    m_recordDlg.reset();
    if (m_orv) {
        m_orv->FormClose();
        plat::setMainWindow(nullptr);
        m_orv.reset();
    }
    if (m_engine) {
        m_engine->closePorts();
        SetEngineLink(nullptr);
        m_link.reset();
        m_engine.reset();
        m_capture.reset();
    }
    m_guard.reset();
    if (m_globals) {
        m_globals = false;
        FinalizeStartVars();
        FinalizeGlobals();
    }
}

int TessilMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    plat::registerProgramFonts();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    TTessilRun run;
    try {
        if (!run.Start(args))
            return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Tessil: %s\n", e.what());
        return 1;
    }
    const int code = QApplication::exec();
    run.Finish();
    return code;
}
