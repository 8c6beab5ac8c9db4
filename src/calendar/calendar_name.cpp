#include "calendar/calendar_name.h"

#include <cctype>

namespace kelvor {

namespace {

const char* kindWords(EventType type) {
  switch (type) {
    case EventType::Marriages:
      return "marriages";
    case EventType::Deaths:
      return "deaths";
    case EventType::Burials:
      return "burials";
    case EventType::Birthdays:
      break;
  }
  return "birthdays";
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
    std::string word = std::string(kind.living ? "living " : "") + kindWords(kind.type);
    bool seen = false;
    for (const std::string& w : words) seen = seen || w == word;
    if (!seen) words.push_back(word);
  }
  std::string text;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
    text += words[i];
  }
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
