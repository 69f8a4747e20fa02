// Replays a fuzz target's corpus without a fuzzer: every file named, or every
// file in every folder named, goes once through the target's entry point.
// An input that does not end within kInputSeconds is a stall: the replay
// names it and fails, as the fuzzer's -timeout does.
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {

// Generous for the sanitizer build on a busy machine; the inputs take
// milliseconds.
constexpr unsigned kInputSeconds = 30;

char gCurrent[4096] = "";

extern "C" void stalled(int) {
  const char* before = "stall: the input ";
  const char* after = " did not end in time\n";
  (void)!::write(STDERR_FILENO, before, std::strlen(before));
  (void)!::write(STDERR_FILENO, gCurrent, std::strlen(gCurrent));
  (void)!::write(STDERR_FILENO, after, std::strlen(after));
  ::_exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path arg = argv[i];
    if (std::filesystem::is_directory(arg)) {
      for (const auto& entry : std::filesystem::directory_iterator(arg)) files.push_back(entry.path());
    } else {
      files.push_back(arg);
    }
  }
  ::signal(SIGALRM, stalled);
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::snprintf(gCurrent, sizeof gCurrent, "%s", file.c_str());
    std::fprintf(stderr, "%s\n", file.c_str());
    ::alarm(kInputSeconds);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ::alarm(0);
  }
  std::fprintf(stderr, "%zu inputs replayed\n", files.size());
  return files.empty() ? 1 : 0;
}
