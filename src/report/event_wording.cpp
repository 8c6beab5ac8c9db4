#include "report/event_wording.h"

#include <cstdio>

namespace kelvor {

namespace {

// Every phrase of the wording, each once.
enum class Words {
  Turns,
  Born,
  YearMarried,
  YearsMarried,
  Married,
  DiedYearAgo,
  DiedYearsAgo,
  BuriedYearAgo,
  BuriedYearsAgo,
  Christened,
  ChristenedMark,
  BoxAge,
  BoxBorn,
  BoxMarried,
  BoxDied,
  BoxBuried,
  Died,
  Buried,
  DiedNoYear,
  BuriedNoYear,
  BoxDiedNoYear,
  BoxBuriedNoYear,
  KeyAge,
  KeyYearsMarried,
  KeyBorn,
  KeyMarried,
  KeyDied,
  KeyBuried,
  KeyChristened,
  KeySeparator,
  Living,
  Dead,
  CoupleLiving,
  CoupleDead,
  Yes,
  No,
};

struct WordsEntry {
  Words words;
  const char* text;
};

constexpr WordsEntry kWords[] = {
    {Words::Turns, "turns %d"},
    {Words::Born, "born %d"},
    {Words::YearMarried, "%d year married"},
    {Words::YearsMarried, "%d years married"},
    {Words::Married, "married %d"},
    {Words::DiedYearAgo, "died %d year ago"},
    {Words::DiedYearsAgo, "died %d years ago"},
    {Words::BuriedYearAgo, "buried %d year ago"},
    {Words::BuriedYearsAgo, "buried %d years ago"},
    {Words::Christened, "chr. %d"},
    {Words::ChristenedMark, "chr."},
    {Words::BoxAge, "(%d)"},
    {Words::BoxBorn, "b.\u00a0%d"},
    {Words::BoxMarried, "m.\u00a0%d"},
    {Words::BoxDied, "\u2020\u00a0%d"},
    {Words::BoxBuried, "bur.\u00a0%d"},
    {Words::Died, "died %d"},
    {Words::Buried, "buried %d"},
    {Words::DiedNoYear, "died"},
    {Words::BuriedNoYear, "buried"},
    {Words::BoxDiedNoYear, "\u2020"},
    {Words::BoxBuriedNoYear, "bur."},
    {Words::KeyAge, "(48) age in %d"},
    {Words::KeyYearsMarried, "(25) years married in %d"},
    {Words::KeyBorn, "b. born, no longer living"},
    {Words::KeyMarried, "m. married, a spouse no longer living"},
    {Words::KeyDied, "\u2020 died"},
    {Words::KeyBuried, "bur. buried"},
    {Words::KeyChristened, "chr. christened"},
    {Words::KeySeparator, " \u00b7 "},
    {Words::Living, "Living"},
    {Words::Dead, "No longer living"},
    {Words::CoupleLiving, "Both spouses living"},
    {Words::CoupleDead, "Not both spouses living"},
    {Words::Yes, "yes"},
    {Words::No, "no"},
};

const char* textOf(Words words) {
  for (const WordsEntry& entry : kWords) {
    if (entry.words == words) return entry.text;
  }
  return "";
}

std::string with(Words words, int number) {
  char text[96];
  std::snprintf(text, sizeof text, textOf(words), number);
  return text;
}

std::string text(Words words) { return textOf(words); }

// The pattern of the years reached by the living, in the long form.
Words livingWords(EventType kind, int years) {
  const bool one = years == 1;
  switch (kind) {
    case EventType::Marriages:
      return one ? Words::YearMarried : Words::YearsMarried;
    case EventType::Deaths:
      return one ? Words::DiedYearAgo : Words::DiedYearsAgo;
    case EventType::Burials:
      return one ? Words::BuriedYearAgo : Words::BuriedYearsAgo;
    case EventType::Birthdays:
      break;
  }
  return Words::Turns;
}

// The pattern of the event's year, for the dead and for deaths and burials.
Words yearWords(const EventFacts& facts, bool dayBox) {
  if (facts.christening) return Words::Christened;
  switch (facts.kind) {
    case EventType::Marriages:
      return dayBox ? Words::BoxMarried : Words::Married;
    case EventType::Deaths:
      return dayBox ? Words::BoxDied : Words::Died;
    case EventType::Burials:
      return dayBox ? Words::BoxBuried : Words::Buried;
    case EventType::Birthdays:
      break;
  }
  return dayBox ? Words::BoxBorn : Words::Born;
}

bool showsYears(const EventFacts& facts) {
  return facts.living && (facts.kind == EventType::Birthdays || facts.kind == EventType::Marriages);
}

std::string withMark(std::string phrase, const EventFacts& facts, bool inBrackets) {
  if (!facts.christening || phrase.empty()) return phrase;
  const std::string mark = text(Words::ChristenedMark);
  return phrase + " " + (inBrackets ? "(" + mark + ")" : mark);
}

}  // namespace

std::optional<int> yearsReached(const EventFacts& facts, int referenceYear) {
  if (facts.year <= 0 || facts.year > referenceYear) return std::nullopt;
  return referenceYear - facts.year;
}

std::string longWording(const EventFacts& facts, int referenceYear) {
  if (facts.year <= 0) return {};
  if (showsYears(facts) || facts.kind == EventType::Deaths || facts.kind == EventType::Burials) {
    const std::optional<int> years = yearsReached(facts, referenceYear);
    if (!years) return {};
    return withMark(with(livingWords(facts.kind, *years), *years), facts, true);
  }
  return with(yearWords(facts, false), facts.year);
}

std::string dayBoxWording(const EventFacts& facts, int referenceYear) {
  if (facts.year <= 0) {
    if (facts.kind == EventType::Deaths) return text(Words::BoxDiedNoYear);
    if (facts.kind == EventType::Burials) return text(Words::BoxBuriedNoYear);
    return {};
  }
  if (showsYears(facts)) {
    const std::optional<int> years = yearsReached(facts, referenceYear);
    if (!years || *years == 0) return {};
    return withMark(with(Words::BoxAge, *years), facts, false);
  }
  return with(yearWords(facts, true), facts.year);
}

std::string dayBoxKey(const std::vector<EventType>& kinds, bool christenings, int year) {
  auto has = [&kinds](EventType kind) {
    for (EventType k : kinds) {
      if (k == kind) return true;
    }
    return false;
  };
  std::vector<std::string> parts;
  if (has(EventType::Birthdays)) parts.push_back(with(Words::KeyAge, year));
  if (has(EventType::Marriages)) parts.push_back(with(Words::KeyYearsMarried, year));
  if (has(EventType::Birthdays)) parts.push_back(text(Words::KeyBorn));
  if (has(EventType::Marriages)) parts.push_back(text(Words::KeyMarried));
  if (has(EventType::Deaths)) parts.push_back(text(Words::KeyDied));
  if (has(EventType::Burials)) parts.push_back(text(Words::KeyBuried));
  if (christenings && has(EventType::Birthdays)) parts.push_back(text(Words::KeyChristened));
  std::string key;
  for (const std::string& part : parts)
    key += (key.empty() ? "" : text(Words::KeySeparator)) + part;
  return key;
}

std::string yearWording(const EventFacts& facts) {
  if (facts.year <= 0) {
    if (facts.kind == EventType::Deaths) return text(Words::DiedNoYear);
    if (facts.kind == EventType::Burials) return text(Words::BuriedNoYear);
    return {};
  }
  if (!showsYears(facts)) return with(yearWords(facts, false), facts.year);
  const std::string year = std::to_string(facts.year);
  return facts.christening ? year + ", " + text(Words::ChristenedMark) : year;
}

std::string livingWording(const EventFacts& facts) {
  if (facts.kind == EventType::Marriages) {
    return text(facts.living ? Words::CoupleLiving : Words::CoupleDead);
  }
  return text(facts.living ? Words::Living : Words::Dead);
}

std::string livingFlag(const EventFacts& facts) {
  return text(facts.living ? Words::Yes : Words::No);
}

}  // namespace kelvor
