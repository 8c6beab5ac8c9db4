// The name file on arbitrary bytes: the input is NAME2.DAT. Every link the
// file can hold (and some it cannot) is read as a text, the name forms are
// built from links taken from the input, and texts taken from the input and
// from the file's own records are looked up in the name tree. A lookup must
// end (cycles, links past the end, a short file, a wild header count) and,
// when it finds a record, must have found one that holds the text (in
// capitals of code page 437, as the lookup compares them).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "paf/names.h"
#include "platform/cp437.h"

namespace {

using namespace kelvor;
using namespace kelvor::fuzzing;

void lookUp(NameFile& names, const std::string& text) {
  int32_t found = findNameRecord(names, text);
  if (found == 0) return;
  if (found < 1 || found > names.recordCount()) fault("a record outside the file was found");
  if (upperCaseCp437(storedText(names.record(found))) != upperCaseCp437(text)) {
    fault("the record found does not hold the text");
  }
}

// Name fields whose links are read from the input.
NameFields fieldsFrom(InputReader& in) {
  NameFields fields;
  fields.rin = static_cast<int32_t>(in.uint16());
  fields.given1Link = static_cast<int32_t>(in.uint16());
  fields.given2Link = static_cast<int32_t>(in.uint16());
  fields.given3Link = static_cast<int32_t>(in.uint16());
  fields.surnameLink = static_cast<int32_t>(in.uint16());
  fields.titleLink = static_cast<int32_t>(in.uint16());
  fields.marriedSurnameLink = static_cast<int32_t>(in.uint16()) & 0x7FFF;
  return fields;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string dir = freshDirectory("names");
  const std::vector<uint8_t> bytes(data, data + size);
  writeBytes(dir + kNameFileName, bytes);

  NameFile names(dir);
  if (!names.isOpen()) fault("NAME2.DAT could not be opened");
  const int32_t count = names.recordCount();
  const int32_t inFile = static_cast<int32_t>(size / kNameRecordLength + 1);

  // Every link up to past the end, and the wild ones.
  for (int32_t link = -2; link <= std::min(inFile, 4096) + 2; ++link) readNameText(names, link);
  const int32_t after = count < INT32_MAX ? count + 1 : count;
  for (int32_t link : {count / 2, count, after, INT32_MAX, INT32_MIN, 65535, 65536}) {
    if (readNameText(names, link).size() > static_cast<size_t>(kNameTextLength)) {
      fault("a name text longer than its field");
    }
  }

  // The name forms on links from the input, in every identifier and width.
  InputReader in(data, size);
  for (int round = 0; round < 8; ++round) {
    NameFields fields = fieldsFrom(in);
    const bool marriedNames = (round & 1) != 0;
    const auto identifier = static_cast<IdentifierOption>(1 + round % 3);
    formatSurnameFirst(names, fields);
    for (int16_t width : {0, 1, 20, 31, 120}) {
      formatGivenFirst(names, fields, width, identifier, marriedNames);
    }
  }

  // Texts from the input: windows of up to 17 bytes at every 7th offset,
  // and every record's own text, which a sound tree finds.
  for (size_t start = 0; start < size && start < 4096; start += 7) {
    size_t length = 1 + data[start] % kNameTextLength;
    lookUp(names, std::string(reinterpret_cast<const char*>(data) + start,
                              std::min(length, size - start)));
  }
  for (int32_t record = 1; record < std::min(inFile, 512); ++record) {
    std::string text = storedText(names.record(record));
    lookUp(names, text);
    lookUp(names, upperCaseAscii(text) + "A");
  }
  lookUp(names, "");
  return 0;
}
