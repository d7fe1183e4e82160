// Runs a fuzz target over corpus files without libFuzzer: every file named
// on the command line, or found below a folder named there, is fed to the
// target once. An input that takes more processor time than
// PLYVANE_FUZZ_SECONDS (30 by default) fails the run, so that a hang shows as
// a failure, not a timeout. Processor time, not the clock: on a machine
// loaded by other tests an input waits without being slower.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  const char* limitText = std::getenv("PLYVANE_FUZZ_SECONDS");
  const double limit = limitText ? std::atof(limitText) : 30.0;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const fs::path p(argv[i]);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      for (const auto& e : fs::recursive_directory_iterator(p, ec))
        if (e.is_regular_file()) files.push_back(e.path());
    } else if (fs::is_regular_file(p, ec)) {
      files.push_back(p);
    }
    // A folder that does not exist is a corpus with nothing in it yet.
  }
  // Inputs listed by name in the file PLYVANE_FUZZ_SKIP names are left out.
  if (const char* skipFile = std::getenv("PLYVANE_FUZZ_SKIP")) {
    std::ifstream list(skipFile);
    std::vector<std::string> skip;
    for (std::string line; std::getline(list, line);)
      if (!line.empty() && line[0] != '#') skip.push_back(line);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&](const fs::path& f) {
                                 return std::find(skip.begin(), skip.end(), f.filename().string()) != skip.end();
                               }),
                files.end());
  }
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::fprintf(stderr, "the corpus is empty\n");
    return 2;
  }
  int slow = 0;
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const double seconds = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%8.3f s processor %8.3f s wall  %8zu bytes  %s\n", seconds, wall, bytes.size(),
                file.filename().c_str());
    if (seconds > limit) {
      std::fprintf(stderr, "too slow: %s took %.1f s of processor time (limit %.1f s)\n", file.c_str(), seconds, limit);
      ++slow;
    }
  }
  std::printf("%zu inputs\n", files.size());
  return slow == 0 ? 0 : 1;
}
