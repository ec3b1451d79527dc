/*
 * Builds the strings that query, set and restore a fixed list of terminal modes, and filters the
 * terminal's replies out of its input. TakeAnswers stores the reported states in states_, from
 * which Leave works out what to put back. Numbers, SetByKorvex and states_ share one index, so
 * their order must agree. The query has to reach the terminal before the string from Enter, or the
 * replies describe the modes already changed.
 */
#include "host/terminal/private_modes.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string_view>

namespace host {
namespace {

// What Korvex sets each mode to, in the order of Numbers: alternate screen
// on, cursor hidden until placed, no autowrap, mouse reports on.
constexpr std::array<bool, PrivateModes::Numbers.size()> SetByKorvex = {true, false, false, true, true, true, true};

constexpr std::string_view Introducer = "\x1b[?";

std::string Mode(int number, bool set) { return std::string(Introducer) + std::to_string(number) + (set ? 'h' : 'l'); }

// A report "CSI ? digits and semicolons final" at the start of text, its
// length 0 when it is broken off, nothing when text starts otherwise.
struct Report {
  size_t length = 0;
  std::string_view parameters;
  std::string_view final;  // "$y" or "c"
};

std::optional<Report> ReportAt(std::string_view text) {
  // Compares only as much as has arrived, so a lone ESC or "ESC [" at the end counts as broken
  // off, not as something else.
  if (!text.starts_with(Introducer.substr(0, std::min(text.size(), Introducer.size())))) return std::nullopt;
  if (text.size() <= Introducer.size()) return Report{};
  const size_t end = text.find_first_not_of("0123456789;", Introducer.size());
  if (end == std::string_view::npos) return Report{};
  const std::string_view parameters = text.substr(Introducer.size(), end - Introducer.size());
  if (text[end] == 'c') return Report{end + 1, parameters, "c"};
  if (text[end] != '$') return std::nullopt;
  if (end + 1 == text.size()) return Report{};
  if (text[end + 1] != 'y') return std::nullopt;
  return Report{end + 2, parameters, "$y"};
}

// -1 for anything but a number.
int Number(std::string_view digits) {
  int value = 0;
  // Empty text fails here too, and so does "1;2", where parsing stops before the end.
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return ec == std::errc() && end == digits.data() + digits.size() ? value : -1;
}

}  // namespace

std::string PrivateModes::Query() {
  std::string query;
  for (int number : Numbers) query += std::string(Introducer) + std::to_string(number) + "$p";
  return query + "\x1b[c";
}

std::string PrivateModes::Enter() {
  std::string enter;
  for (size_t i = 0; i < Numbers.size(); ++i) enter += Mode(Numbers[i], SetByKorvex[i]);
  return enter;
}

bool PrivateModes::TakeAnswers(std::string& input) {
  bool answered = false;
  std::string rest;
  size_t at = 0;
  while (at < input.size()) {
    const size_t escape = input.find('\x1b', at);
    rest.append(input, at, escape == std::string::npos ? std::string::npos : escape - at);
    if (escape == std::string::npos) break;
    const std::optional<Report> report = ReportAt(std::string_view(input).substr(escape));
    if (!report) {
      // Only the ESC is passed over; the search resumes at the very next byte, which may start a
      // report itself.
      rest += '\x1b';
      at = escape + 1;
      continue;
    }
    if (report->length == 0) {  // broken off: wait for the rest
      // The caller has to append the next bytes to this same string for the report to be
      // completed.
      rest.append(input, escape);
      break;
    }
    at = escape + report->length;
    if (report->final == "c") {
      answered = true;
      continue;
    }
    const size_t semicolon = report->parameters.find(';');
    if (semicolon == std::string_view::npos) continue;
    const int number = Number(report->parameters.substr(0, semicolon));
    const int state = Number(report->parameters.substr(semicolon + 1));
    for (size_t i = 0; i < Numbers.size(); ++i) {
      // "\x1b[?25;1$y" puts 1 into states_[1]; an unlisted mode or a state outside 0 to 4 changes
      // nothing, though the report is still removed from the input.
      if (number == Numbers[i] && state >= 0 && state <= 4) states_[i] = state;
    }
  }
  // Replaced only after the loop, because each report's views point into input.
  input = std::move(rest);
  return answered;
}

std::string PrivateModes::Leave() const {
  std::string leave = "\x1b[0m";
  // Backwards, so that the alternate screen, entered first, is left last.
  for (size_t i = Numbers.size(); i-- > 0;) {
    const int state = states_[i];
    // With no answer the opposite of Enter's setting is taken: cursor and autowrap on, the others
    // off. States 2 and 4 give a reset.
    const bool set = state == 1 || state == 3 || (state == 0 && !SetByKorvex[i]);
    leave += Mode(Numbers[i], set);
  }
  return leave;
}

}  // namespace host
