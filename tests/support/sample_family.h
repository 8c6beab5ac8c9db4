// The bundled sample database: an invented family of a few hundred people
// over eight generations, from founders born in the 1760s to children born
// after 2000. Every name and person in it is made up.
//
// It is generated, never edited: a fixed pseudo-random sequence drives every
// choice, so every machine writes the same bytes. Besides ordinary lives
// (births, christenings, deaths and burials with places of one to four
// parts, dates with ABT, BEF and AFT, dates without day or month, living
// people with no death, ID numbers, titles Jr, Sr and Dr) it holds a man
// married twice, a woman married twice, a divorce, first cousins who marry,
// deleted individuals and a deleted marriage, a person with three given
// names and a surname of exactly 17 characters.
#pragma once

#include <string>

#include "pafwrite/paf_writer.h"

namespace kelvor::pafwriter {

PafDatabase buildSampleFamily();

// Writes NAME2.DAT, INDIV2.DAT and MARR2.DAT of the sample into `directory`,
// which must exist and end in '/'; false when a file cannot be written.
bool writeSampleFamily(const std::string& directory);

}  // namespace kelvor::pafwriter
