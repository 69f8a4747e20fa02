/*
 * Resolves module functions by name: findSymbol loads a module on its first request, keeps the
 * outcome for the rest of the run, and looks names up in the kept handle. Failures come back as
 * one-line reasons, not exceptions of their own.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <map>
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
  // readlink writes no terminator, so the length comes from its result.
  std::string folder(path.data(), static_cast<size_t>(n));
  const size_t slash = folder.rfind('/');
  // A slash at index 0 is kept, so a program in the root folder yields "/" and not an empty
  // string.
  return slash == std::string::npos ? std::string(".") : folder.substr(0, std::max<size_t>(slash, 1));
}

struct Loaded {
  void* handle = nullptr;
  std::string error;
};

Loaded load(const std::string& module) {
  const std::string folder = programFolder();
  const std::string candidates[] = {folder + "/" + module, folder + "/../lib/kelvora/" + module};
  for (const std::string& path : candidates) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A file that exists but does not load ends the search; the second folder is tried only when
    // the first lacks the file.
    if (handle == nullptr) return {nullptr, "cannot load " + path + ": " + oneLine(::dlerror())};
    const auto abi = reinterpret_cast<AbiFunction>(::dlsym(handle, kAbiSymbol));
    // Checked before any other symbol is handed out, since callers cast addresses to signatures
    // that hold only for this version.
    if (abi == nullptr || abi() != kAbiVersion) {
      ::dlclose(handle);
      return {nullptr, path + " belongs to another build of kelvora"};
    }
    return {handle, {}};
  }
  return {nullptr, module + " is neither next to the program nor in ../lib/kelvora (" + folder + ")"};
}

}  // namespace

// One run uses at most the two modules, each from one thread.
Found<void*> findSymbol(const char* module, const char* name) {
  static std::map<std::string, Loaded> loaded;
  auto known = loaded.find(module);
  // A failed load is stored too, so later requests repeat its reason without trying again.
  if (known == loaded.end()) known = loaded.emplace(module, load(module)).first;
  const Loaded& found = known->second;
  if (found.handle == nullptr) return {nullptr, found.error};
  void* symbol = ::dlsym(found.handle, name);
  if (symbol == nullptr) return {nullptr, std::string(module) + " has no " + name};
  return {symbol, {}};
}

}  // namespace kelvora::sdlmodule
