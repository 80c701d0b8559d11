#pragma once
// The main of a benchmark program that draws through Qt: the offscreen
// platform (unless the environment names another) and a QGuiApplication
// around the run.

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <QGuiApplication>

namespace benchpages {

inline int runOffscreen(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchpages
