// The lines of the name index: one per individual event, two per marriage
// (the husband's, then the wife's), surname first with the event's date,
// written to KV.IDX in the data directory while the report lines are built.
#pragma once

#include <string>
#include <vector>

#include "report/line_writer.h"
#include "report/report_line.h"

namespace kelvor {

inline constexpr const char* kIndexFileName = "KV.IDX";

// "SMITH, John (123) -  5 Jan 1990"; for a marriage
// "SMITH, John and Mary JONES - (45)  5 Jan 1990" and the wife's line, with
// " (div)" at the end of both for a divorced couple. A missing spouse is
// "Unknown", so the line of a missing wife starts "Unknown and ".
std::vector<std::string> indexLines(LineSources& sources, int16_t nameWidth,
                                    const RunSettings& settings, const EventEntry& entry);

// Writes the event's index lines, each ended by CR LF.
void writeIndexLines(LineWriter& indexFile, LineSources& sources, int16_t nameWidth,
                     const RunSettings& settings, const EventEntry& entry);

}  // namespace kelvor
