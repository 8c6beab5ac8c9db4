#include "report/event_wording.h"

namespace kelvor {

namespace {

// Every phrase of the wording, each once.
enum class Words {
  Turns,
  Born,
  YearsMarried,
  Married,
  DiedYearsAgo,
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

// A phrase in English; `many` is set for one whose form follows a number.
struct Phrase {
  const char* one;
  const char* many = nullptr;
};

// The marks by which xgettext finds the phrases for the catalogues
// (po/CMakeLists.txt), as it finds calendarText's and calendarPlural's.
constexpr Phrase eventPhrase(const char* english) { return {english}; }
constexpr Phrase eventPhrases(const char* one, const char* many) { return {one, many}; }

struct WordsEntry {
  Words words;
  Phrase phrase;
};

// The short forms of a day box join a mark and its year by a no-break
// space, so that a line never breaks between them.
constexpr WordsEntry kWords[] = {
    // TRANSLATORS: the age the living reach this year, after the name in
    // the upcoming list ("Victoria HANOVER turns 48").
    {Words::Turns, eventPhrases("turns %d", "turns %d")},
    // TRANSLATORS: the year of birth of one no longer living, after the
    // name in the upcoming list (no age is given for the dead).
    {Words::Born, eventPhrase("born %d")},
    // TRANSLATORS: the years a living couple have been married this year,
    // after their names in the upcoming list.
    {Words::YearsMarried, eventPhrases("%d year married", "%d years married")},
    // TRANSLATORS: the year of the marriage of a couple of whom a spouse
    // has died, after their names in the upcoming list and the iCalendar
    // event's title.
    {Words::Married, eventPhrase("married %d")},
    // TRANSLATORS: the years since a death, after the name in the upcoming
    // list.
    {Words::DiedYearsAgo, eventPhrases("died %d year ago", "died %d years ago")},
    // TRANSLATORS: the years since a burial, after the name in the upcoming
    // list.
    {Words::BuriedYearsAgo, eventPhrases("buried %d year ago", "buried %d years ago")},
    // TRANSLATORS: the year of the christening that stands in for the
    // unknown birth of one no longer living; short, as it stands in a day
    // box of the PDF calendar too.
    {Words::Christened, eventPhrase("chr. %d")},
    // TRANSLATORS: the mark of an age counted from a christening that
    // stands in for the unknown birth: "turns 48 (chr.)", "(48) chr.".
    {Words::ChristenedMark, eventPhrase("chr.")},
    // TRANSLATORS: an age or the years married, in a day box of the PDF
    // calendar after the name.
    {Words::BoxAge, eventPhrase("(%d)")},
    // TRANSLATORS: the year of birth of one no longer living, in a day box
    // of the PDF calendar: a short mark, a no-break space, the year.
    {Words::BoxBorn, eventPhrase("b.\u00a0%d")},
    // TRANSLATORS: the year of the marriage of a couple of whom a spouse
    // has died, in a day box: a short mark, a no-break space, the year.
    {Words::BoxMarried, eventPhrase("m.\u00a0%d")},
    // TRANSLATORS: the year of a death, in a day box: a mark, a no-break
    // space, the year.
    {Words::BoxDied, eventPhrase("\u2020\u00a0%d")},
    // TRANSLATORS: the year of a burial, in a day box: a short mark, a
    // no-break space, the year.
    {Words::BoxBuried, eventPhrase("bur.\u00a0%d")},
    // TRANSLATORS: the year of a death, in the iCalendar event's title
    // after the name ("Henry TUDOR (died 1547)").
    {Words::Died, eventPhrase("died %d")},
    // TRANSLATORS: the year of a burial, in the iCalendar event's title.
    {Words::Buried, eventPhrase("buried %d")},
    // TRANSLATORS: a death of an unknown year, in the iCalendar event's
    // title.
    {Words::DiedNoYear, eventPhrase("died")},
    // TRANSLATORS: a burial of an unknown year, in the iCalendar event's
    // title.
    {Words::BuriedNoYear, eventPhrase("buried")},
    // TRANSLATORS: a death of an unknown year, in a day box.
    {Words::BoxDiedNoYear, eventPhrase("\u2020")},
    // TRANSLATORS: a burial of an unknown year, in a day box: the mark
    // alone.
    {Words::BoxBuriedNoYear, eventPhrase("bur.")},
    // TRANSLATORS: the parts of the key line under a PDF calendar, which
    // explains the short forms of the day boxes; each starts with the form
    // it explains. %d is the calendar's year.
    {Words::KeyAge, eventPhrase("(48) age in %d")},
    // TRANSLATORS: a part of the key line; %d is the calendar's year.
    {Words::KeyYearsMarried, eventPhrase("(25) years married in %d")},
    // TRANSLATORS: a part of the key line, for the mark of "b. 1511".
    {Words::KeyBorn, eventPhrase("b. born, no longer living")},
    // TRANSLATORS: a part of the key line, for the mark of "m. 1236".
    {Words::KeyMarried, eventPhrase("m. married, a spouse no longer living")},
    // TRANSLATORS: a part of the key line, for the mark of a death.
    {Words::KeyDied, eventPhrase("\u2020 died")},
    // TRANSLATORS: a part of the key line, for the mark of a burial.
    {Words::KeyBuried, eventPhrase("bur. buried")},
    // TRANSLATORS: a part of the key line, for the mark of a christening.
    {Words::KeyChristened, eventPhrase("chr. christened")},
    {Words::KeySeparator, {" \u00b7 "}},
    // TRANSLATORS: the second line of an iCalendar event's description:
    // whether the person, or both spouses, are living.
    {Words::Living, eventPhrase("Living")},
    // TRANSLATORS: the same for one no longer living.
    {Words::Dead, eventPhrase("No longer living")},
    // TRANSLATORS: the same for a couple of whom both spouses live.
    {Words::CoupleLiving, eventPhrase("Both spouses living")},
    // TRANSLATORS: the same for a couple of whom a spouse, or both, died.
    {Words::CoupleDead, eventPhrase("Not both spouses living")},
    {Words::Yes, {"yes"}},
    {Words::No, {"no"}},
};

const Phrase& phraseOf(Words words) {
  static constexpr Phrase kNone{""};
  for (const WordsEntry& entry : kWords) {
    if (entry.words == words) return entry.phrase;
  }
  return kNone;
}

// The pattern with its "%d" given the number and "%%" made "%"; any other
// "%" stays as it is, so that no translation is read as a printf format.
std::string withNumber(const std::string& pattern, int number) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
    if (pattern[i] == '%' && next == 'd') {
      out += std::to_string(number);
      ++i;
    } else if (pattern[i] == '%' && next == '%') {
      out += '%';
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

std::string text(Words words, const Wording& wording) {
  const Phrase& phrase = phraseOf(words);
  return wording.text != nullptr ? wording.text(phrase.one) : phrase.one;
}

std::string with(Words words, int number, const Wording& wording) {
  const Phrase& phrase = phraseOf(words);
  if (phrase.many == nullptr) return withNumber(text(words, wording), number);
  const unsigned long count = static_cast<unsigned long>(number < 0 ? -number : number);
  if (wording.plural != nullptr)
    return withNumber(wording.plural(phrase.one, phrase.many, count), number);
  return withNumber(count == 1 ? phrase.one : phrase.many, number);
}

// The patterns of an event type: of the years reached by the living (or
// since a death or burial) in the long form, and of the event's year, for
// the dead and for deaths and burials, in the long form and in a day box.
struct KindPatterns {
  EventType kind;
  Words living;
  Words year;
  Words boxYear;
};

constexpr KindPatterns kKindPatterns[] = {
    {EventType::Birthdays, Words::Turns, Words::Born, Words::BoxBorn},
    {EventType::Marriages, Words::YearsMarried, Words::Married, Words::BoxMarried},
    {EventType::Deaths, Words::DiedYearsAgo, Words::Died, Words::BoxDied},
    {EventType::Burials, Words::BuriedYearsAgo, Words::Buried, Words::BoxBuried},
};

// The birthdays' row for a type without one.
const KindPatterns& patternsOf(EventType kind) {
  for (const KindPatterns& row : kKindPatterns) {
    if (row.kind == kind) return row;
  }
  return kKindPatterns[0];
}

Words livingWords(EventType kind) { return patternsOf(kind).living; }

Words yearWords(const EventFacts& facts, bool dayBox) {
  if (facts.christening) return Words::Christened;
  const KindPatterns& row = patternsOf(facts.kind);
  return dayBox ? row.boxYear : row.year;
}

bool showsYears(const EventFacts& facts) {
  return facts.living && (facts.kind == EventType::Birthdays || facts.kind == EventType::Marriages);
}

std::string withMark(std::string phrase, const EventFacts& facts, bool inBrackets,
                     const Wording& wording) {
  if (!facts.christening || phrase.empty()) return phrase;
  const std::string mark = text(Words::ChristenedMark, wording);
  return phrase + " " + (inBrackets ? "(" + mark + ")" : mark);
}

}  // namespace

std::optional<int> yearsReached(const EventFacts& facts, int referenceYear) {
  if (facts.year <= 0 || facts.year > referenceYear) return std::nullopt;
  return referenceYear - facts.year;
}

std::string longWording(const EventFacts& facts, int referenceYear, const Wording& wording) {
  if (facts.year <= 0) return {};
  if (showsYears(facts) || facts.kind == EventType::Deaths || facts.kind == EventType::Burials) {
    const std::optional<int> years = yearsReached(facts, referenceYear);
    if (!years) return {};
    return withMark(with(livingWords(facts.kind), *years, wording), facts, true, wording);
  }
  return with(yearWords(facts, false), facts.year, wording);
}

std::string dayBoxWording(const EventFacts& facts, int referenceYear, const Wording& wording) {
  if (facts.year <= 0) {
    if (facts.kind == EventType::Deaths) return text(Words::BoxDiedNoYear, wording);
    if (facts.kind == EventType::Burials) return text(Words::BoxBuriedNoYear, wording);
    return {};
  }
  if (showsYears(facts)) {
    const std::optional<int> years = yearsReached(facts, referenceYear);
    if (!years || *years == 0) return {};
    return withMark(with(Words::BoxAge, *years, wording), facts, false, wording);
  }
  return with(yearWords(facts, true), facts.year, wording);
}

std::string dayBoxKey(const std::vector<EventType>& kinds, bool christenings, int year,
                      const Wording& wording) {
  auto has = [&kinds](EventType kind) {
    for (EventType k : kinds) {
      if (k == kind) return true;
    }
    return false;
  };
  std::vector<std::string> parts;
  if (has(EventType::Birthdays)) parts.push_back(with(Words::KeyAge, year, wording));
  if (has(EventType::Marriages)) parts.push_back(with(Words::KeyYearsMarried, year, wording));
  if (has(EventType::Birthdays)) parts.push_back(text(Words::KeyBorn, wording));
  if (has(EventType::Marriages)) parts.push_back(text(Words::KeyMarried, wording));
  if (has(EventType::Deaths)) parts.push_back(text(Words::KeyDied, wording));
  if (has(EventType::Burials)) parts.push_back(text(Words::KeyBuried, wording));
  if (christenings && has(EventType::Birthdays))
    parts.push_back(text(Words::KeyChristened, wording));
  std::string key;
  for (const std::string& part : parts)
    key += (key.empty() ? "" : text(Words::KeySeparator, kEnglishWording)) + part;
  return key;
}

std::string yearWording(const EventFacts& facts, const Wording& wording) {
  if (facts.year <= 0) {
    if (facts.kind == EventType::Deaths) return text(Words::DiedNoYear, wording);
    if (facts.kind == EventType::Burials) return text(Words::BuriedNoYear, wording);
    return {};
  }
  if (!showsYears(facts)) return with(yearWords(facts, false), facts.year, wording);
  const std::string year = std::to_string(facts.year);
  return facts.christening ? year + ", " + text(Words::ChristenedMark, wording) : year;
}

std::string livingWording(const EventFacts& facts, const Wording& wording) {
  if (facts.kind == EventType::Marriages) {
    return text(facts.living ? Words::CoupleLiving : Words::CoupleDead, wording);
  }
  return text(facts.living ? Words::Living : Words::Dead, wording);
}

std::string livingFlag(const EventFacts& facts) {
  return text(facts.living ? Words::Yes : Words::No, kEnglishWording);
}

}  // namespace kelvor
