#include "calendar/calendar_name.h"

#include <cctype>

#include "calendar/calendar_words.h"

namespace kelvor {

namespace {

struct KindWords {
  EventType type;
  bool living;
  const char* words;
};

// The living rule means nothing to deaths and burials: they have no words
// of their own for it.
constexpr KindWords kKindWords[] = {
    // TRANSLATORS: the kinds of events in the name of a calendar file, in
    // running text after the database's name ("royal92 birthdays, living
    // marriages and deaths"); an iCalendar client lists the calendar by it.
    {EventType::Birthdays, false, calendarWord("birthdays")},
    {EventType::Birthdays, true, calendarWord("living birthdays")},
    {EventType::Marriages, false, calendarWord("marriages")},
    {EventType::Marriages, true, calendarWord("living marriages")},
    {EventType::Deaths, false, calendarWord("deaths")},
    {EventType::Burials, false, calendarWord("burials")},
};

std::string kindWords(const RunKind& kind) {
  for (const KindWords& entry : kKindWords) {
    if (entry.type == kind.type && entry.living == kind.living) return calendarText(entry.words);
  }
  for (const KindWords& entry : kKindWords) {
    if (entry.type == kind.type) return "living " + calendarText(entry.words);
  }
  return {};
}

// The words of the kinds as a list: "birthdays, marriages and deaths".
std::string listOf(const std::vector<std::string>& words) {
  std::string text = words.empty() ? "" : words[0];
  for (size_t i = 1; i < words.size(); ++i) {
    // TRANSLATORS: the kinds of a calendar's name so far and the next one:
    // "birthdays, marriages", and before the last "birthdays, marriages
    // and deaths".
    const std::string pattern =
        i + 1 < words.size() ? calendarText("%s, %s") : calendarText("%s and %s");
    text = filledIn(pattern, {text, words[i]});
  }
  return text;
}

std::string lastPathPart(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string calendarName(const std::string& databaseName, const std::vector<RunKind>& kinds) {
  std::vector<std::string> words;
  for (const RunKind& kind : kinds) {
    std::string word = kindWords(kind);
    bool seen = false;
    for (const std::string& w : words) seen = seen || w == word;
    if (!seen) words.push_back(word);
  }
  const std::string text = listOf(words);
  return databaseName.empty() ? text : databaseName + " " + text;
}

std::string databaseNameOf(const ProgramState& state) {
  std::string name =
      lastPathPart(state.databaseLabel.empty() ? state.dataDirectory : state.databaseLabel);
  const std::string ged = ".ged";
  if (name.size() > ged.size()) {
    std::string end = name.substr(name.size() - ged.size());
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (end == ged) name.erase(name.size() - ged.size());
  }
  return name;
}

}  // namespace kelvor
