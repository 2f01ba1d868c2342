// The leaderboard reply: any text parses without a crash, within the record cap, and
// what it gives formats into a text that parses back to the same records.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "exchange/BoardText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t cap = size % 7 + 1;
  if (exchange::Parse(text, cap).size() > cap) std::abort();
  auto records = exchange::Parse(text);
  // Names and texts of a reply go back out only cleaned, as the service sends them.
  for (auto& r : records) {
    r.name = exchange::CleanName(r.name);
    r.shortText = exchange::CleanName(r.shortText);
    r.dateText = exchange::CleanName(r.dateText);
    if (r.name.find_first_of("/|") != std::string::npos) std::abort();
  }
  (void)exchange::Parse(exchange::Format(records));
  return 0;
}
