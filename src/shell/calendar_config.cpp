/*
 * Keeps the calendar settings in a small text file of key=value lines, in the same directory as
 * the recent-file list's path. One table ties each key to a function that writes its value and one
 * that reads it back, and both directions go through that table. Loading is forgiving: a line that
 * does not parse is passed over and its setting keeps the value it had. Saving builds the whole
 * text first, then swaps it in through a replacement file and returns a Status.
 */
#include "shell/calendar_config.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>

#include "calendar/ics_writer.h"
#include "calendar/upcoming_list.h"
#include "core/event_kinds.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "shell/data_directory.h"

namespace kelvor {

namespace {

// No setting is longer; a damaged file must not fill the memory.
constexpr size_t kMaxFileBytes = 64 * 1024;

// The whole text must be the number: from_chars stops at the first character that does not fit, so
// "12x" fails on `end`, and " 12" or an empty text fails on `ec`, as does a value too large for
// int.
std::optional<int> numberIn(const std::string& text, int low, int high) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

// The words follow the order of calendarEventTypes(). With no kind chosen the value is empty,
// which readKinds reads back as no kinds.
std::string kindsText(const RunSettings& s) {
  std::string words;
  for (EventType type : calendarEventTypes()) {
    if ((s.calendarKinds & calendarKindBit(type)) == 0) continue;
    if (!words.empty()) words += ",";
    words += eventTypeWords(type).plural;
  }
  return words;
}

// The bits are gathered aside and stored only when every word is known. Words are matched exactly,
// so a space after a comma makes the whole value fail; a repeated word only sets its bit again.
bool readKinds(const std::string& value, RunSettings& s) {
  uint8_t bits = 0;
  std::istringstream words(value);
  for (std::string word; std::getline(words, word, ',');) {
    bool known = false;
    for (EventType type : calendarEventTypes()) {
      if (word == eventTypeWords(type).plural) {
        bits |= calendarKindBit(type);
        known = true;
      }
    }
    if (!known) return false;
  }
  s.calendarKinds = bits;
  return true;
}

bool readYesNo(const std::string& value, bool& flag) {
  if (value != "yes" && value != "no") return false;
  flag = value == "yes";
  return true;
}

// `high` must not exceed 32767, because the number is narrowed to 16 bits after the range check.
// Year 0 is accepted.
bool readYear(const std::string& value, int high, int16_t& year) {
  auto number = numberIn(value, 0, high);
  if (number) year = static_cast<int16_t>(*number);
  return number.has_value();
}

// One spelling of an enum value. The same table serves wordOf and readWord, so what is written can
// be read back.
template <typename Choice>
struct Word {
  const char* text;
  Choice choice;
};
// The first row of each of these tables is also what wordOf falls back to, so their order matters.
constexpr Word<WeekStart> kWeekWords[] = {
    {"locale", WeekStart::Locale}, {"monday", WeekStart::Monday}, {"sunday", WeekStart::Sunday}};
constexpr Word<PaperChoice> kPaperWords[] = {
    {"locale", PaperChoice::Locale}, {"a4", PaperChoice::A4}, {"letter", PaperChoice::Letter}};
constexpr Word<Feb29Rule> kFeb29Words[] = {{"feb28", Feb29Rule::Feb28}, {"mar1", Feb29Rule::Mar1}};

template <typename Choice, size_t N>
const char* wordOf(const Word<Choice> (&words)[N], Choice choice) {
  for (const Word<Choice>& word : words) {
    if (word.choice == choice) return word.text;
  }
  return words[0].text;
}

// The match is case-sensitive, and `choice` is untouched when no word fits.
template <typename Choice, size_t N>
bool readWord(const Word<Choice> (&words)[N], const std::string& value, Choice& choice) {
  for (const Word<Choice>& word : words) {
    if (value == word.text) {
      choice = word.choice;
      return true;
    }
  }
  return false;
}

// "3-8" splits at the dash into 3 and 8. A range cannot run over the new year: "11-2" is refused,
// as is "3-" with its empty half.
bool readMonths(const std::string& value, RunSettings& s) {
  const size_t dash = value.find('-');
  if (dash == std::string::npos) return false;
  auto first = numberIn(value.substr(0, dash), 1, 12);
  auto last = numberIn(value.substr(dash + 1), 1, 12);
  if (!first || !last || *last < *first) return false;
  s.calendarFirstMonth = static_cast<int16_t>(*first);
  s.calendarLastMonth = static_cast<int16_t>(*last);
  return true;
}

// One key of the file: how a setting is written and read back.
struct Entry {
  // Must not contain '=', since a line is split at its first one.
  const char* key;
  // The value must stay on one line: a line break in it would end the entry early when read back.
  std::string (*text)(const RunSettings&);
  bool (*read)(const std::string&, RunSettings&);
};

// The order here is the order of the lines in the file; reading accepts them in any order.
// Renaming a key makes the lines of existing files unknown, and they are then skipped.
const Entry kEntries[] = {
    {"kinds", kindsText, readKinds},
    {"living",
     [](const RunSettings& s) { return std::string(s.calendarLivingOnly ? "yes" : "no"); },
     [](const std::string& v, RunSettings& s) { return readYesNo(v, s.calendarLivingOnly); }},
    {"year", [](const RunSettings& s) { return std::to_string(s.calendarYear); },
     [](const std::string& v, RunSettings& s) { return readYear(v, 9999, s.calendarYear); }},
    {"months",
     [](const RunSettings& s) {
       return std::to_string(s.calendarFirstMonth) + "-" + std::to_string(s.calendarLastMonth);
     },
     readMonths},
    {"week-start",
     [](const RunSettings& s) { return std::string(wordOf(kWeekWords, s.calendarWeekStart)); },
     [](const std::string& v, RunSettings& s) {
       return readWord(kWeekWords, v, s.calendarWeekStart);
     }},
    {"paper",
     [](const RunSettings& s) { return std::string(wordOf(kPaperWords, s.calendarPaper)); },
     [](const std::string& v, RunSettings& s) {
       return readWord(kPaperWords, v, s.calendarPaper);
     }},
    {"feb29", [](const RunSettings& s) { return std::string(wordOf(kFeb29Words, s.feb29)); },
     [](const std::string& v, RunSettings& s) { return readWord(kFeb29Words, v, s.feb29); }},
    {"ics-from", [](const RunSettings& s) { return std::to_string(s.icsFromYear); },
     [](const std::string& v, RunSettings& s) { return readYear(v, kLastIcsYear, s.icsFromYear); }},
    {"ages", [](const RunSettings& s) { return std::string(s.showAges ? "yes" : "no"); },
     [](const std::string& v, RunSettings& s) { return readYesNo(v, s.showAges); }},
    {"upcoming-days", [](const RunSettings& s) { return std::to_string(s.upcomingDays); },
     [](const std::string& v, RunSettings& s) {
       auto days = numberIn(v, 1, kMostUpcomingDays);
       if (days) s.upcomingDays = static_cast<int16_t>(*days);
       return days.has_value();
     }},
    {"christenings",
     [](const RunSettings& s) { return std::string(s.christenings ? "yes" : "no"); },
     [](const std::string& v, RunSettings& s) { return readYesNo(v, s.christenings); }},
};

// A file that cannot be opened gives the same empty text as an empty one, and applying that
// changes no setting.
std::string readWholeFile(const std::string& path) {
  std::string text;
  std::FILE* in = openRegularFile(path);
  if (in == nullptr) return text;
  char buffer[4096];
  size_t got;
  // The limit is tested before each read, so full buffers stop the loop after 16 reads of 4096
  // bytes.
  while (text.size() < kMaxFileBytes && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text.append(buffer, got);
  }
  std::fclose(in);
  return text;
}

// The text to the path through a ReplacementFile: the file is the old one
// or the new one, never a part. The reason in lower-case words on failure.
Status replaceWholeFile(const std::string& path, const std::string& text) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A folder that could not be made shows up as the failure to create the replacement file, which
  // has the reason to report.
  std::error_code ignored;
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  StatusOr<std::unique_ptr<ReplacementFile>> file = ReplacementFile::create(path, ReplaceRules{});
  if (!file) return file.status();
  // write() may take only part of the text, so the loop goes on from `done`.
  for (size_t done = 0; done < text.size();) {
    const ssize_t wrote = ::write(file.value()->fd(), text.data() + done, text.size() - done);
    // A return of 0 sets no errno, so a full disk is reported in its place.
    if (wrote <= 0) return Status::ioError(errnoWords(wrote < 0 ? errno : ENOSPC));
    done += static_cast<size_t>(wrote);
  }
  return file.value()->commit();
}

}  // namespace

// Empty when no recent-file path is known; loading and saving both test for that.
std::string calendarConfigPath(const ProgramState& state) {
  const std::string recent = recentFilePath(state);
  if (recent.empty()) return {};
  return std::filesystem::path(recent).replace_filename(kCalendarConfigName).string();
}

std::string calendarConfigText(const RunSettings& settings) {
  std::string text;
  for (const Entry& entry : kEntries)
    text += std::string(entry.key) + "=" + entry.text(settings) + "\n";
  return text;
}

// When a key occurs twice, the later valid line wins. Spaces are not trimmed: "paper =a4" has the
// unknown key "paper ".
void applyCalendarConfigText(const std::string& text, RunSettings& settings) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // getline leaves the '\r' of a CRLF line ending, and "yes\r" would not match "yes".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    for (const Entry& entry : kEntries) {
      // A bad value leaves the setting as it was.
      if (key == entry.key) {
        // The reader works on a copy, so one that fails after storing something still cannot alter
        // `settings`.
        RunSettings tried = settings;
        if (entry.read(line.substr(equals + 1), tried)) settings = tried;
      }
    }
  }
}

// Settings without a valid line in the file keep what the caller put there, so defaults must be
// set before this call.
void loadCalendarConfig(const ProgramState& state, RunSettings& settings) {
  const std::string path = calendarConfigPath(state);
  if (path.empty() || !fileExists(path)) return;
  applyCalendarConfigText(readWholeFile(path), settings);
}

Status saveCalendarConfig(const ProgramState& state, const RunSettings& settings) {
  const std::string path = calendarConfigPath(state);
  if (path.empty()) {
    return Status::notFound(
        "The calendar settings could not be saved: no configuration "
        "directory is known.");
  }
  // Something other than a file in its place is left alone.
  Status saved = fileExists(path) && !regularFileExists(path)
                     ? Status::ioError("it is no regular file")
                     : replaceWholeFile(path, calendarConfigText(settings));
  if (saved) return saved;
  // The lower-case reason is set into a full sentence, and a failure of any kind leaves here as an
  // IOError.
  return Status::ioError("The calendar settings could not be saved in " + path + ": " +
                         saved.message() + ".");
}

}  // namespace kelvor
