#pragma once
// The main of a benchmark program that draws through Qt: the offscreen
// platform (unless the environment names another) and a QApplication
// around the run (dialogs need the widgets).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QApplication>

namespace benchpages {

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
