// The record decoders, the header reader and the date conversions on
// arbitrary bytes: an individual record, a marriage record and a header are
// decoded from the input, every date is decoded and its key formatted, and
// the input is also typed in as a date text. The input is then read as a
// whole file: its header and every slot, the last one cut short by the end.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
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

  const std::string dir = fuzzing::freshDirectory("records");
  fuzzing::writeBytes(dir + kIndividualFileName, std::vector<uint8_t>(data, data + size));
  StatusOr<PafFileHeader> read = readPafHeader(dir, kIndividualFileName);
  if (read.isOk() != (size >= 21)) __builtin_trap();
  if (read.isOk() && !(read.value() == header)) __builtin_trap();
  PafFile file;
  if (!file.open(dir, kIndividualFileName, kIndividualRecordLength)) __builtin_trap();
  if (file.recordsInFile() != static_cast<int64_t>((size + 91) / 92)) __builtin_trap();
  for (int64_t rin = 0; rin <= file.recordsInFile() + 1; ++rin) {
    readIndividual(file, static_cast<int32_t>(rin), individual);
    // A slot lying wholly in the file reads as its bytes.
    if (static_cast<size_t>(rin + 1) * 92 <= size) {
      IndividualRecord direct;
      decodeIndividual(data + rin * 92, direct);
      if (direct.nextSiblingLink != individual.nextSiblingLink) __builtin_trap();
    }
  }
  return 0;
}
