// The one Qt application object of the benchmark process is main's (BenchMain.cpp), made
// before any benchmark runs and gone before the process's static objects. Qt allows one per
// process.
#pragma once

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

namespace kestrin::bench {

inline void ensureBenchApp() {
    if (QCoreApplication::instance() != nullptr) return;
    std::fputs("the benchmark needs the application object of BenchMain.cpp\n", stderr);
    std::abort();
}

}  // namespace kestrin::bench
