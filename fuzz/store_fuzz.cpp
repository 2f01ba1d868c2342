// The store over any sequence of writes, reads of every type, commits, erases and
// reopens: a value read back as the type it was written as is the value written
// (across reopens too), and no read of another type crashes or changes it.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"

namespace {

using Value = std::variant<int, float, std::string>;

const char* const KEYS[] = {"MaxLevel", "EndlessBestScore", "currPosY", "playerName", "P0,0", "E3,7", "k", ""};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const engine::Log::Sink quiet = engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
  // In memory where it can be (a flush's sync would be most of the time on a disk).
  static const std::filesystem::path dir =
      (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                 : std::filesystem::temp_directory_path()) /
      ("brickfall-store-fuzz-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto store = engine::KeyValueStore::OpenInDirectory(dir);
  std::map<std::string, Value> model;
  std::size_t i = 0;
  auto take = [&](std::size_t n) {
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < n && i < size; ++k) v |= static_cast<std::uint32_t>(data[i++]) << (8 * k);
    return v;
  };
  while (i < size) {
    const std::uint8_t op = data[i++];
    const std::string key = KEYS[(op >> 4) % (sizeof KEYS / sizeof *KEYS)];
    switch (op & 15) {
      case 0: {
        const int v = static_cast<int>(take(4));
        store->SetInt(key, v);
        model[key] = v;
        break;
      }
      case 1: {
        const std::uint32_t bits = take(4);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        store->SetFloat(key, v);
        model[key] = v;
        break;
      }
      case 2: {
        const std::size_t n = std::min<std::size_t>(take(1) % 24, size - i);
        std::string v(reinterpret_cast<const char*>(data + i), n);
        i += n;
        store->SetString(key, v);
        model[key] = v;
        break;
      }
      case 3:
        (void)store->GetInt(key, 7);
        break;
      case 4:
        (void)store->GetFloat(key, 7);
        break;
      case 5:
        (void)store->GetString(key, "d");
        break;
      case 6:
        store->CommitFrame();
        break;
      case 7:
        store->Flush();
        break;
      case 8:
        store->DeleteAll();
        model.clear();
        break;
      case 9:
        store.reset();
        store = engine::KeyValueStore::OpenInDirectory(dir);
        // A NaN is not kept across a reopen.
        for (auto it = model.begin(); it != model.end();)
          it = std::holds_alternative<float>(it->second) && std::isnan(std::get<float>(it->second)) ? model.erase(it)
                                                                                                    : std::next(it);
        break;
      default:
        break;
    }
    for (const auto& [k, v] : model) {
      if (!store->HasKey(k)) std::abort();
      if (const int* n = std::get_if<int>(&v); n && store->GetInt(k, *n ^ 1) != *n) std::abort();
      if (const float* f = std::get_if<float>(&v)) {
        const float got = store->GetFloat(k, 0.5f);
        if (!(got == *f || (std::isnan(got) && std::isnan(*f)))) std::abort();
      }
      if (const std::string* s = std::get_if<std::string>(&v); s && store->GetString(k, "x") != *s) std::abort();
    }
  }
  store.reset();
  std::filesystem::remove_all(dir);
  return 0;
}
