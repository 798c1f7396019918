// Start-up of the main program to its main window: the built Clinora started offscreen, again and
// again, on an empty data folder prepared as `make run` prepares it; the time from the start of the
// process to the moment its frame answers by its window class, then the frame is asked to close.
// Prints figures, never fails on time (goal: under 1 s).
//   bench_shell [--runs=N] [--data=FOLDER]
#include "platform/ipc/Window.h"
#include "platform/process/Process.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace clinora;
using Clock = std::chrono::steady_clock;

namespace {

bool aspetta(const std::function<bool()>& fatto, std::chrono::milliseconds limite)
{
    const auto fine = Clock::now() + limite;
    while (!fatto()) {
        if (Clock::now() >= fine) return false;
        QThread::usleep(500);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int giri = 20;
    fs::path dati = fs::temp_directory_path() / ("clinora-bench-shell-" + std::to_string(::getpid()));
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--runs=", 0) == 0) giri = std::max(1, std::atoi(a.c_str() + 7));
        if (a.rfind("--data=", 0) == 0) dati = a.substr(7);
    }
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path var = dati / "var";
    fs::remove_all(dati);
    fs::create_directories(dati / "runtime");
    ::chmod((dati / "runtime").c_str(), 0700);
    // Nothing of the user's own set-up is touched, and the frame is drawn offscreen.
    ::setenv("XDG_RUNTIME_DIR", (dati / "runtime").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (dati / "config").c_str(), 1);
    ::setenv("CLINORA_MACHINE_REGISTRY", (dati / "machine.ini").c_str(), 1);
    ::setenv("CLINORA_ENGINE_CONFIG", (dati / "engine.cfg").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QCoreApplication app(argc, argv);

    process::Command prepara;
    prepara.arguments = {(bin / "clinora-prepara").string(), var.string()};
    const auto preparata = process::Process::start(prepara).wait(std::chrono::seconds(60));
    if (!preparata || preparata->code != 0) {
        std::fprintf(stderr, "bench_shell: the data folder could not be prepared\n");
        return 1;
    }

    std::vector<double> tempi;
    for (int i = 0; i < giri; ++i) {
        process::Command c;
        c.arguments = {(bin / "Clinora").string()};
        c.folder = var;
        const auto inizio = Clock::now();
        process::Process p = process::Process::start(c);
        if (!aspetta([] { return ipc::findWindow("ORDIVA_WINDOW").has_value(); }, std::chrono::seconds(30))) {
            std::fprintf(stderr, "bench_shell: no main window after 30 s\n");
            p.terminate(true);
            return 1;
        }
        tempi.push_back(std::chrono::duration<double, std::milli>(Clock::now() - inizio).count());
        ipc::requestClose("ORDIVA_WINDOW");
        if (!p.wait(std::chrono::seconds(30))) p.terminate(true);
    }
    std::sort(tempi.begin(), tempi.end());
    std::printf("Start-up to the main window, empty data folder, %d runs: median %.0f ms, best %.0f ms, "
                "worst %.0f ms (goal: under 1000 ms)\n",
                giri, tempi[tempi.size() / 2], tempi.front(), tempi.back());
    fs::remove_all(dati);
    return 0;
}
