/*
 * Writes and reads leaderboard records as lines of text with five fields split by bars. Nothing is
 * escaped, so a bar or line break inside a field would shift what Parse reads back; CleanName
 * removes the bars from a name.
 */
#include "exchange/BoardText.h"

#include <charconv>

namespace exchange {

namespace {

int ParseInt(std::string_view field) {
  int value = 0;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  // "12abc" or an overflow is not a number: the whole field must parse.
  if (ec != std::errc() || end != field.data() + field.size()) return 0;
  return value;
}

}  // namespace

std::string Format(const std::vector<Record>& records) {
  std::string out;
  for (const Record& r : records) {
    out += r.name;
    out += '|';
    out += std::to_string(r.score);
    out += '|';
    out += std::to_string(r.seconds);
    out += '|';
    out += r.shortText;
    out += '|';
    out += r.dateText;
    out += '\n';
  }
  return out;
}

std::vector<Record> Parse(std::string_view text, std::size_t maxRecords) {
  std::vector<Record> records;
  while (!text.empty() && records.size() < maxRecords) {
    size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a line break is still read, and the remaining text then becomes empty so
    // the loop ends.
    text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;

    std::string_view fields[5];
    int count = 0;
    // "Ann|120" fills two fields and leaves three empty, so seconds becomes 0; text after a fifth
    // bar is ignored.
    while (count < 5) {
      size_t bar = line.find('|');
      fields[count++] = line.substr(0, bar);
      if (bar == std::string_view::npos) break;
      line = line.substr(bar + 1);
    }
    Record r;
    r.name = fields[0];
    r.score = ParseInt(fields[1]);
    r.seconds = ParseInt(fields[2]);
    r.shortText = fields[3];
    r.dateText = fields[4];
    records.push_back(std::move(r));
  }
  return records;
}

std::string CleanName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name)
    if (c != '/' && c != '|') out += c;
  return out;
}

}  // namespace exchange
