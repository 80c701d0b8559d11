#pragma once
// The main of a benchmark program that draws through Qt: the offscreen
// platform (unless the environment names another) and a QApplication
// around the run (dialogs need the widgets).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace benchpages {

// Waits until the platform has exposed the shown window (until then
// repaints do nothing), at most a second.
inline void waitExposed(QWidget& w)
{
    for (int i = 0; i < 100 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

inline int runOffscreen(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchpages
