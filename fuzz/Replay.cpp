// The main of a fuzz driver in an ordinary build: feeds it every file of the folders (or the files)
// named on the command line, seeds and inputs that once failed, so that the test suite replays them.
// Each "--reach=<stage>" names a stage of the parser that some input must reach (Fuzz.h).
#include "fuzz/Fuzz.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    std::vector<std::filesystem::path> files;
    std::vector<std::string> stages;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.starts_with("--reach=")) {
            stages.emplace_back(arg.substr(8));
            continue;
        }
        const std::filesystem::path p = argv[i];
        std::error_code ec;
        if (std::filesystem::is_directory(p, ec)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) files.push_back(e.path());
        } else if (std::filesystem::is_regular_file(p, ec)) {
            files.push_back(p);
        } else {
            std::fprintf(stderr, "replay: %s not found\n", p.c_str());
            return 2;
        }
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "replay: no inputs\n");
        return 2;
    }
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::fprintf(stderr, "replay: %s (%zu bytes)\n", f.c_str(), data.size());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
    }
    int missed = 0;
    for (const std::string& s : stages)
        if (!clinora::fuzz::stagesReached().count(s)) {
            std::fprintf(stderr, "replay: no input reached \"%s\": the driver never gets to its parser\n",
                         s.c_str());
            ++missed;
        }
    if (missed) return 1;
    std::fprintf(stderr, "replay: %zu inputs, every contract held, %zu stages reached\n", files.size(),
                 stages.size());
    return 0;
}
