// The record decoders, the header reader and the date conversions on
// arbitrary bytes: an individual record, a marriage record and a header are
// decoded from the input, every date is decoded and its key formatted, and
// the input is also typed in as a date text.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "paf/paf_date.h"
#include "paf/paf_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvor;
  std::vector<uint8_t> bytes(data, data + size);
  bytes.resize(std::max<size_t>(size, 92), 0);

  IndividualRecord individual;
  decodeIndividual(bytes.data(), individual);
  MarriageRecord marriage;
  decodeMarriage(bytes.data(), marriage);
  PafFileHeader header = decodePafHeader(bytes.data());
  (void)header;

  for (const PafDate& date : {individual.birthDate, individual.christeningDate,
                              individual.deathDate, individual.burialDate, marriage.marriageDate}) {
    DecodedDate d = decodePafDate(date);
    // Only dates with a day and a month get a key in a run.
    if (d.day == 0 || d.month == 0) continue;
    std::string text = formatDateKey(makeDateKey(d));
    if (text.size() < 8 || text[2] != ' ' || text[6] != ' ') __builtin_trap();
  }

  std::string typed(reinterpret_cast<const char*>(data), std::min<size_t>(size, 256));
  DecodedDate back = decodePafDate(encodePafDate(typed));
  if (back.day < 0 || back.day > 31 || back.month < 0 || back.month > 12 || back.year < 0 ||
      back.year > 4095) {
    __builtin_trap();
  }
  return 0;
}
