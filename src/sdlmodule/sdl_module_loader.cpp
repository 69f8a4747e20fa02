#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>

#include "sdlmodule/sdl_module.h"

namespace kelvora::sdlmodule {
namespace {

std::string oneLine(const char* text) {
  std::string line = text != nullptr ? text : "no reason given";
  std::replace(line.begin(), line.end(), '\n', ' ');
  return line;
}

// The folder of the running program, from /proc/self/exe.
std::string programFolder() {
  std::array<char, 4096> path{};
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (n <= 0) return ".";
  std::string folder(path.data(), static_cast<size_t>(n));
  const size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string(".") : folder.substr(0, std::max<size_t>(slash, 1));
}

struct Loaded {
  void* handle = nullptr;
  std::string error;
};

Loaded load() {
  const std::string folder = programFolder();
  const std::string candidates[] = {folder + "/" + kModuleName, folder + "/../lib/kelvora/" + kModuleName};
  for (const std::string& path : candidates) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return {nullptr, "cannot load " + path + ": " + oneLine(::dlerror())};
    const auto abi = reinterpret_cast<AbiFunction>(::dlsym(handle, kAbiSymbol));
    if (abi == nullptr || abi() != kAbiVersion) {
      ::dlclose(handle);
      return {nullptr, path + " belongs to another build of kelvora"};
    }
    return {handle, {}};
  }
  return {nullptr, std::string(kModuleName) + " is neither next to the program nor in ../lib/kelvora (" + folder + ")"};
}

}  // namespace

void* findSymbol(const char* name, std::string& error) {
  static const Loaded module = load();
  if (module.handle == nullptr) {
    error = module.error;
    return nullptr;
  }
  void* found = ::dlsym(module.handle, name);
  if (found == nullptr) error = std::string(kModuleName) + " has no " + name;
  return found;
}

}  // namespace kelvora::sdlmodule
