#include "report/report_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "platform/cp437.h"
#include "report/entry_facts.h"
#include "report/event_wording.h"
#include "report/report_line_array.h"

namespace kelvor {

namespace {

constexpr const char* kUnknownSpouse = "Unknown";
constexpr int16_t kCalendarNameWidth = 100;

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.append(1, '"').append(text).append(1, '"');
  return out;
}

std::string trimmedBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  text.erase(0, text.find_first_not_of(' '));
  return text;
}

// The characters of the longest int32_t, "-2147483648".
constexpr size_t kLongestNumber = 11;

// Day, month and year as the comma-quote record starts: "5,1,1990".
std::string dateFields(DateKey key) {
  return trimmedBlanks(dayColumns(key)) + "," + monthNumber(key) + "," + yearColumns(key);
}

// The calendar record: the event placed in the current year, its own year
// after the name: " 5/1/1997,"John SMITH (1990)"".
std::string calendarRecord(const LineSources& sources, DateKey key, const std::string& name) {
  return dayColumns(key) + "/" + monthNumber(key) + "/" + sources.currentYear + "," +
         quoted(name + " (" + yearColumns(key) + ")");
}

// Room for `length` bytes in the last block, or in a new one: twice the
// last one's size (or `firstBlock`: a table for one event needs little),
// up to what a place's offset reaches. Blocks never move once filled.
char* nameRoom(SpouseTable& table, size_t length, size_t firstBlock = 1024) {
  constexpr size_t kLargestBlock = size_t{1} << SpouseTable::kOffsetBits;
  const size_t size = table.nameBlocks.empty() ? 0 : table.nameBlocks.back().size();
  if (table.nameBlocks.empty() || size - table.blockUsed < length) {
    const size_t next = std::min(size == 0 ? firstBlock : 2 * size, kLargestBlock);
    LargeBuffer block = LargeBuffer::allocateUntouched(std::max(next, length));
    if (!block) throw std::bad_alloc();
    table.nameBlocks.push_back(std::move(block));
    table.blockUsed = 0;
  }
  return reinterpret_cast<char*>(table.nameBlocks.back().data()) + table.blockUsed;
}

// The lengths of both names and the names themselves, at a place.
constexpr size_t kLongestSpouseNames = 2 + kLongestGivenFirst + kLongestSurnameFirst;
static_assert(kLongestGivenFirst <= UINT8_MAX && kLongestSurnameFirst <= UINT8_MAX);
// A name of linked texts cut at kLongestLinkedName shows in every line as it
// would whole.
static_assert(kReportLineLength <= kLongestLinkedName);

// Formats the spouse whose link lies within INDIV2.DAT into the table's
// blocks and returns the place. Without an identifier: the line carries
// the MRIN, not the RINs.
uint32_t formatSpouse(LineSources& sources, int32_t link, int16_t nameWidth, bool marriedNames) {
  SpouseTable& table = sources.spouses;
  IndividualNames individual;
  readIndividualNames(sources.indivFile, link, individual);
  const NameFields fields = nameFieldsOf(link, individual);
  char* const at = nameRoom(table, kLongestSpouseNames);
  char* const display = at + 2;
  char* const index = writeGivenFirst(display, sources.names, fields, nameWidth,
                                      IdentifierOption::None, marriedNames);
  char* const end = writeSurnameFirst(index, sources.names, fields);
  at[0] = static_cast<char>(index - display);
  at[1] = static_cast<char>(end - index);
  const auto place =
      static_cast<uint32_t>(table.nameBlocks.size() << SpouseTable::kOffsetBits | table.blockUsed);
  table.blockUsed += static_cast<size_t>(end - at);
  return place;
}

// The table made ready for `nameWidth` and `marriedNames`, with a place
// for `link`: emptied when they change, grown (doubled, but never past the
// file) when the link lies past its end.
void prepareTable(LineSources& sources, int32_t link, int16_t nameWidth, bool marriedNames) {
  SpouseTable& table = sources.spouses;
  if (table.nameWidth != nameWidth || table.marriedNames != marriedNames) {
    table.placeByRin.clear();
    table.nameBlocks.clear();
    table.blockUsed = 0;
    table.nameWidth = nameWidth;
    table.marriedNames = marriedNames;
  }
  const auto at = static_cast<size_t>(link);
  if (at >= table.placeByRin.size()) {
    const size_t whole = static_cast<size_t>(sources.indivCount) + 1;
    table.placeByRin.resize(std::min(std::max(at + 1, 2 * table.placeByRin.size()), whole));
  }
}

// The spouse at `place`; "Unknown" for place 0, a link that leads to no
// record (no spouse, or a damaged link).
void readSpouse(const SpouseTable& table, uint32_t place, int32_t link, Spouse& spouse) {
  spouse.rin = link;
  spouse.known = place != 0;
  if (place == 0) {
    spouse.displayName = kUnknownSpouse;
    spouse.indexName = kUnknownSpouse;
    return;
  }
  const char* at = table.at(place);
  const auto displayLength = static_cast<uint8_t>(at[0]);
  const auto indexLength = static_cast<uint8_t>(at[1]);
  spouse.displayName = {at + 2, displayLength};
  spouse.indexName = {at + 2 + displayLength, indexLength};
}

// Reads a couple other than the one read last into sources.last: each
// spouse whose link lies within INDIV2.DAT from the table, formatted when
// first met.
[[gnu::noinline]] void readNewCouple(LineSources& sources, int32_t husband, int32_t wife,
                                     int16_t nameWidth, bool marriedNames) {
  SpouseTable& table = sources.spouses;
  const bool husbandInFile = linkInRange(husband, sources.indivCount);
  const bool wifeInFile = linkInRange(wife, sources.indivCount);
  uint32_t husbandPlace = 0;
  uint32_t wifePlace = 0;
  if (husbandInFile || wifeInFile) {
    prepareTable(sources, std::max(husbandInFile ? husband : 0, wifeInFile ? wife : 0), nameWidth,
                 marriedNames);
    std::vector<uint32_t>& places = table.placeByRin;
    // The wife's record fetched from memory while the husband is
    // formatted: a pass meets people in no order, far apart in INDIV2.DAT.
    if (wifeInFile && places[static_cast<size_t>(wife)] == 0) {
      const uint8_t* record = sources.indivFile.slotInMemory(wife, kIndividualRecordLength);
      if (record != nullptr) {
        __builtin_prefetch(record);                // the name links
        __builtin_prefetch(record + 80 + 10 - 1);  // the ID number
      }
    }
    if (husbandInFile) {
      uint32_t& place = places[static_cast<size_t>(husband)];
      if (place == 0) place = formatSpouse(sources, husband, nameWidth, marriedNames);
      husbandPlace = place;
    }
    // After the husband: one person may be both.
    if (wifeInFile) {
      uint32_t& place = places[static_cast<size_t>(wife)];
      if (place == 0) place = formatSpouse(sources, wife, nameWidth, marriedNames);
      wifePlace = place;
    }
  }
  auto& last = sources.last;
  readSpouse(table, husbandPlace, husband, last.husband);
  readSpouse(table, wifePlace, wife, last.wife);
  last.coupleKnown = true;
  last.nameWidth = nameWidth;
  last.marriedNames = marriedNames;
}

// The columns of the screen, printer and plain file: the date, the
// identifier and the name, or for a marriage the date, the MRIN, the
// divorce mark and both names. Written in place: a run builds one line for
// every event.
constexpr size_t kLongestColumnsLine =
    kLongestDateKeyText + 1 +
    std::max(kLongestGivenFirst, kLongestNumber + 2 * kLongestGivenFirst + 5);

char* writeColumnsLine(char* out, LineSources& sources, int16_t nameWidth,
                       const RunSettings& settings, const EventEntry& entry) {
  out = writeEntryDate(out, sources, entry.dateKey());
  if (settings.eventType != EventType::Marriages) {
    *out++ = ' ';
    return writeGivenFirst(out, sources.names, entryNameFields(entry), nameWidth,
                           settings.identifierOption, settings.marriedNames);
  }
  const Couple couple = readCouple(sources, entry, nameWidth, settings);
  if (settings.identifierOption == IdentifierOption::RinMrin) {
    out = writeNumberColumn<6>(out, entry.recordNumber());
  }
  *out++ = entry.divorceMark() > 0 ? '*' : ' ';
  out = putText(out, couple.husband.displayName);
  out = putText(out, " and ");
  return putText(out, couple.wife.displayName);
}

// The comma-quote record and the calendar record of an individual event.
std::string individualRecord(LineSources& sources, const RunSettings& settings,
                             const EventEntry& entry) {
  const DateKey key = entry.dateKey();
  const NameFields fields = entryNameFields(entry);
  if (settings.printOption == PrintOption::CommaQuoteFile) {
    std::string record = dateFields(key);
    if (settings.identifierOption == IdentifierOption::RinMrin) {
      record += "," + std::to_string(entry.recordNumber());
    } else if (settings.identifierOption == IdentifierOption::IdNumber) {
      record += "," + quoted(trimmedIdNumber(entry));
    }
    return record + "," + quoted(formatSurnameFirst(sources.names, fields));
  }
  return calendarRecord(sources, key,
                        formatGivenFirst(sources.names, fields, kCalendarNameWidth,
                                         settings.identifierOption, settings.marriedNames));
}

// The comma-quote record of a marriage carries, after the date, the MRIN
// (with the RIN/MRIN option) and both spouses' index names, the husband
// first: 5,1,1990,45,"SMITH, John","JONES, Mary". A missing spouse is
// "Unknown". Both names are given because a record that named only one
// spouse could not be told apart from a birthday record.
std::string marriageRecord(LineSources& sources, int16_t nameWidth, const RunSettings& settings,
                           const EventEntry& entry) {
  const DateKey key = entry.dateKey();
  const Couple couple = readCouple(sources, entry, nameWidth, settings);
  if (settings.printOption == PrintOption::CommaQuoteFile) {
    std::string record = dateFields(key);
    if (settings.identifierOption == IdentifierOption::RinMrin) {
      record += "," + std::to_string(entry.recordNumber());
    }
    return record + "," + quoted(couple.husband.indexName) + "," + quoted(couple.wife.indexName);
  }
  return calendarRecord(sources, key, couple.text());
}

bool isRecordLayout(PrintOption option) {
  return option == PrintOption::CommaQuoteFile || option == PrintOption::CalendarFile;
}

// "  turns 208", "  born 1511" for --ages on a plain-file line (the
// wording of longWording), English whatever the locale, as the file is;
// empty when that has no words.
std::string agesSuffix(LineSources& sources, const RunSettings& settings, const EventEntry& entry) {
  if (!settings.showAges || settings.printOption != PrintOption::PlainFile) return {};
  const int year = settings.calendarYear > 0 ? settings.calendarYear : settings.currentYear;
  const std::string words = longWording(
      entryFacts(sources.indivFile, sources.indivCount, settings, entry), year, kEnglishWording);
  return words.empty() ? words : "  " + words;
}

// A spouse's names in UTF-8, "Unknown" for a link that leads to no record,
// as readSpouse gives them.
struct Utf8Spouse {
  std::string displayName = kUnknownSpouse;
  std::string indexName = kUnknownSpouse;
};

Utf8Spouse readUtf8Spouse(LineSources& sources, int32_t link, int16_t nameWidth,
                          bool marriedNames) {
  if (!linkInRange(link, sources.indivCount)) return {};
  IndividualNames individual;
  readIndividualNames(sources.indivFile, link, individual);
  const NameFields fields = nameFieldsOf(link, individual);
  return {
      linkedGivenFirstUtf8(sources.names, fields, nameWidth, IdentifierOption::None, marriedNames),
      linkedSurnameFirstUtf8(sources.names, fields)};
}

// writeColumnsLine and the comma-quote records in UTF-8.
std::string utf8ColumnsLine(LineSources& sources, int16_t nameWidth, const RunSettings& settings,
                            const EventEntry& entry) {
  std::array<char, 2 * kLongestDateKeyText> date{};
  std::string line(date.data(), writeEntryDate(date.data(), sources, entry.dateKey()));
  if (settings.eventType != EventType::Marriages) {
    return line + " " +
           linkedGivenFirstUtf8(sources.names, entryNameFields(entry), nameWidth,
                                settings.identifierOption, settings.marriedNames);
  }
  const Utf8Spouse husband =
      readUtf8Spouse(sources, entry.husbandLink(), nameWidth, settings.marriedNames);
  const Utf8Spouse wife =
      readUtf8Spouse(sources, entry.wifeLink(), nameWidth, settings.marriedNames);
  if (settings.identifierOption == IdentifierOption::RinMrin) {
    std::array<char, 2 * kLongestNumber> number{};
    line.append(number.data(), writeNumberColumn<6>(number.data(), entry.recordNumber()));
  }
  line += entry.divorceMark() > 0 ? '*' : ' ';
  return line + husband.displayName + " and " + wife.displayName;
}

std::string utf8CommaQuoteRecord(LineSources& sources, int16_t nameWidth,
                                 const RunSettings& settings, const EventEntry& entry) {
  std::string record = dateFields(entry.dateKey());
  const bool rinMrin = settings.identifierOption == IdentifierOption::RinMrin;
  if (rinMrin) record += "," + std::to_string(entry.recordNumber());
  if (settings.eventType == EventType::Marriages) {
    const Utf8Spouse husband =
        readUtf8Spouse(sources, entry.husbandLink(), nameWidth, settings.marriedNames);
    const Utf8Spouse wife =
        readUtf8Spouse(sources, entry.wifeLink(), nameWidth, settings.marriedNames);
    return record + "," + quoted(husband.indexName) + "," + quoted(wife.indexName);
  }
  if (settings.identifierOption == IdentifierOption::IdNumber) {
    record += "," + quoted(cp437ToUtf8(trimmedIdNumber(entry)));
  }
  return record + "," + quoted(linkedSurnameFirstUtf8(sources.names, entryNameFields(entry)));
}

}  // namespace

std::string buildUtf8ReportLine(LineSources& sources, int16_t nameWidth,
                                const RunSettings& settings, const EventEntry& entry) {
  std::string line = settings.printOption == PrintOption::CommaQuoteFile
                         ? utf8CommaQuoteRecord(sources, nameWidth, settings, entry)
                         : utf8ColumnsLine(sources, nameWidth, settings, entry) +
                               agesSuffix(sources, settings, entry);
  line.resize(utf8ColumnsEnd(line, kReportLineLength));
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}

std::string Couple::text() const {
  std::string text;
  text.reserve(husband.displayName.size() + 5 + wife.displayName.size());
  text.append(husband.displayName).append(" and ").append(wife.displayName);
  return text;
}

Couple readCouple(LineSources& sources, const EventEntry& entry, int16_t nameWidth,
                  const RunSettings& settings) {
  const int32_t husband = entry.husbandLink();
  const int32_t wife = entry.wifeLink();
  auto& last = sources.last;
  if (!last.coupleKnown || last.husband.rin != husband || last.wife.rin != wife ||
      last.nameWidth != nameWidth || last.marriedNames != settings.marriedNames) {
    readNewCouple(sources, husband, wife, nameWidth, settings.marriedNames);
  }
  return Couple{last.husband, last.wife};
}

void prefetchForLines(const LineSources& sources, const RunSettings& settings,
                      const EventEntry& entry) {
  if (settings.eventType != EventType::Marriages) return;
  const std::vector<uint32_t>& places = sources.spouses.placeByRin;
  for (const int32_t link : {entry.husbandLink(), entry.wifeLink()}) {
    const auto at = static_cast<size_t>(link);
    if (link > 0 && at < places.size()) __builtin_prefetch(&places[at]);
  }
}

void prefetchForLinesNear(const LineSources& sources, const RunSettings& settings,
                          const EventEntry& entry) {
  if (settings.eventType != EventType::Marriages) return;
  const SpouseTable& table = sources.spouses;
  for (const int32_t link : {entry.husbandLink(), entry.wifeLink()}) {
    const auto at = static_cast<size_t>(link);
    if (link <= 0 || at >= table.placeByRin.size()) continue;
    const uint32_t place = table.placeByRin[at];
    if (place == 0) continue;
    const char* names = table.at(place);
    __builtin_prefetch(names);
    __builtin_prefetch(names + 63);
  }
}

void prepareSpouses(LineSources& sources, int16_t nameWidth, const RunSettings& settings,
                    int32_t entries) {
  if (settings.eventType != EventType::Marriages) return;
  const int32_t people = sources.indivCount;
  // Two spouses an entry; below this most of the file would be read for
  // nobody.
  if (people <= 0 || int64_t{entries} * 2 < people) return;
  prepareTable(sources, people, nameWidth, settings.marriedNames);
  // One block for about everyone (a person's two names take some 50 bytes).
  if (sources.spouses.nameBlocks.empty()) {
    nameRoom(sources.spouses, kLongestSpouseNames, size_t{static_cast<uint32_t>(people)} * 64);
  }
  std::vector<uint32_t>& places = sources.spouses.placeByRin;
  for (int32_t rin = 1; rin <= people; ++rin) {
    uint32_t& place = places[static_cast<size_t>(rin)];
    if (place == 0) place = formatSpouse(sources, rin, nameWidth, settings.marriedNames);
  }
}

char* writeEntryDate(char* out, LineSources& sources, DateKey key) {
  auto& last = sources.last;
  if (last.dateKnown && last.dateKey == key) {
    std::memcpy(out, last.dateText.data(), last.dateText.size());
    return out + last.dateLength;
  }
  // Written where it is wanted, then kept: the line goes on at once, not
  // after reading back the small stores the text is made of.
  char* const end = writeDateKey(key, out);
  std::memcpy(last.dateText.data(), out, last.dateText.size());
  last.dateLength = static_cast<uint8_t>(end - out);
  last.dateKey = key;
  last.dateKnown = true;
  return end;
}

NameFields entryNameFields(const EventEntry& entry) {
  NameFields fields;
  fields.rin = entry.recordNumber();
  fields.given1Link = entry.given1Link();
  fields.given2Link = entry.given2Link();
  fields.given3Link = entry.given3Link();
  fields.surnameLink = entry.surnameLink();
  fields.titleLink = entry.titleLink();
  fields.marriedSurnameLink = entry.sexMarkOrMarriedSurname();
  fields.idNumber = entry.text;
  return fields;
}

std::string buildReportLine(LineSources& sources, int16_t nameWidth, const RunSettings& settings,
                            const EventEntry& entry) {
  std::string line;
  if (isRecordLayout(settings.printOption)) {
    line = settings.eventType == EventType::Marriages
               ? marriageRecord(sources, nameWidth, settings, entry)
               : individualRecord(sources, settings, entry);
  } else {
    char columns[kLongestColumnsLine];
    line.assign(columns, writeColumnsLine(columns, sources, nameWidth, settings, entry));
  }
  return line + agesSuffix(sources, settings, entry);
}

size_t fillReportLine(uint8_t* element, LineSources& sources, int16_t nameWidth,
                      const RunSettings& settings, const EventEntry& entry,
                      const uint8_t* writableEnd) {
  if (isRecordLayout(settings.printOption)) {
    return fillLine(element, buildReportLine(sources, nameWidth, settings, entry));
  }
  constexpr size_t kWidth = kReportLineLength;
  // Room for the longest line and a whole line of padding after the part
  // that is kept, so the element is filled by stores of fixed length. The
  // line is written in the element itself when the room lies after it:
  // copied from a buffer, it would be read back before the small stores it
  // was made of have left the processor.
  constexpr size_t kRoom = kLongestColumnsLine + kWidth;
  char buffer[kRoom];
  const bool inPlace = writableEnd != nullptr && writableEnd - element >= std::ptrdiff_t{kRoom};
  char* const line = inPlace ? reinterpret_cast<char*>(element) : buffer;
  auto length =
      static_cast<size_t>(writeColumnsLine(line, sources, nameWidth, settings, entry) - line);
  if (length < kWidth && settings.showAges) {
    const std::string ages = agesSuffix(sources, settings, entry);
    const size_t kept = std::min(ages.size(), kWidth - length);
    std::memcpy(line + length, ages.data(), kept);
    length += kept;
  }
  length = std::min(length, kWidth);
  std::memset(line + length, ' ', kWidth);
  if (!inPlace) std::memcpy(element, line, kWidth);
  while (length > 0 && line[length - 1] == ' ') --length;
  return length;
}

std::string trimmedIdNumber(const EventEntry& entry) {
  return trimmedBlanks(std::string(entry.text.begin(), entry.text.end()));
}

std::string dayColumns(DateKey key) { return formatDateKey(key).substr(0, 2); }

std::string monthNumber(DateKey key) { return std::to_string(key / 1000000); }

std::string yearColumns(DateKey key) {
  std::string date = formatDateKey(key);
  return date.size() > 7 ? date.substr(7, 4) : std::string();
}

}  // namespace kelvor
