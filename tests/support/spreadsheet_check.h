// Reads files back as spreadsheets and Python read them: LibreOffice
// headless (libreoffice-calc-nogui) converts a workbook to CSV or to a flat
// OpenDocument sheet, and Python's csv and xml modules read what it wrote.
// Each conversion has a LibreOffice profile of its own, so that tests
// running at once never share one.
#pragma once

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "support/tmux.h"

namespace kelvor::testing {

using Rows = std::vector<std::vector<std::string>>;

// The file LibreOffice made of `file` with the filter, in a new directory
// of `dir`; empty when it failed (the reason goes to the test's output).
inline std::string convertWithLibreOffice(const TempDir& dir, const std::string& file,
                                          const std::string& filter, const std::string& extension) {
  const std::string out = dir.subdir("converted-" + extension);
  const std::string profile = dir.subdir("libreoffice-profile-" + extension);
  const CommandResult result =
      runCommand("soffice --headless -env:UserInstallation=file://" + profile + " --convert-to '" +
                 filter + "' --outdir " + out + " " + file + " 2>&1");
  std::string stem = file.substr(file.rfind('/') + 1);
  stem = stem.substr(0, stem.rfind('.'));
  const std::string converted = out + stem + "." + extension;
  if (result.status != 0 || runCommand("test -s " + converted).status != 0) {
    ADD_FAILURE() << "LibreOffice did not convert " << file << ":\n" << result.output;
    return {};
  }
  return converted;
}

// Runs a Python script on `file`; the script writes fields separated by
// \x1f and rows by \x1e.
inline Rows rowsFromPython(const TempDir& dir, const std::string& script, const std::string& file) {
  writeText(dir.file("rows.py"), script);
  const CommandResult read = runCommand("python3 " + dir.file("rows.py") + " " + file);
  EXPECT_EQ(read.status, 0) << read.output;
  Rows rows;
  if (read.output.empty()) return rows;
  size_t start = 0;
  while (start <= read.output.size()) {
    size_t end = read.output.find('\x1e', start);
    if (end == std::string::npos) end = read.output.size();
    std::vector<std::string> fields;
    const std::string row = read.output.substr(start, end - start);
    size_t from = 0;
    while (true) {
      const size_t bar = row.find('\x1f', from);
      fields.push_back(row.substr(from, bar == std::string::npos ? bar : bar - from));
      if (bar == std::string::npos) break;
      from = bar + 1;
    }
    rows.push_back(fields);
    start = end + 1;
  }
  return rows;
}

// The rows of a CSV file as Python's csv module reads them (strict), in the
// encoding given ("utf-8-sig" takes a byte-order mark off).
inline Rows csvRowsByPython(const TempDir& dir, const std::string& file,
                            const std::string& encoding) {
  return rowsFromPython(dir,
                        "import csv,sys\n"
                        "with open(sys.argv[1], newline='', encoding='" +
                            encoding +
                            "') as f:\n"
                            "    rows = list(csv.reader(f, strict=True))\n"
                            "sys.stdout.write('\\x1e'.join('\\x1f'.join(r) for r in rows))\n",
                        file);
}

// The cells of the first sheet of a flat OpenDocument file (.fods), as
// LibreOffice typed them: "date:1950-03-03", "float:3", "string:MÜLLER",
// "" for an empty cell; ",bold" after the type of a bold cell and
// ",formula" after that of a formula. The first row holds the column
// widths in inches, of the columns that have cells.
inline Rows cellsOfFlatSheet(const TempDir& dir, const std::string& fods) {
  return rowsFromPython(dir, R"(import sys, xml.etree.ElementTree as ET
ns = {'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
      'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0',
      'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
      'fo': 'urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0',
      'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0'}
def q(prefix, name): return '{%s}%s' % (ns[prefix], name)
root = ET.parse(sys.argv[1]).getroot()
bold, widths = set(), {}
for s in root.iter(q('style', 'style')):
    name = s.get(q('style', 'name'))
    t = s.find('style:text-properties', ns)
    if t is not None and t.get(q('fo', 'font-weight')) == 'bold': bold.add(name)
    c = s.find('style:table-column-properties', ns)
    if c is not None: widths[name] = c.get(q('style', 'column-width'), '').replace('in', '')
sheet = next(root.iter(q('table', 'table')))
columns = []
for c in sheet.findall('table:table-column', ns):
    columns += [widths.get(c.get(q('table', 'style-name')), '')] * min(
        int(c.get(q('table', 'number-columns-repeated'), '1')), 64)
rows = []
for r in sheet.findall('table:table-row', ns):
    cells = []
    for c in r.findall('table:table-cell', ns):
        repeated = min(int(c.get(q('table', 'number-columns-repeated'), '1')), 64)
        kind = c.get(q('office', 'value-type'), '')
        if not kind:
            cells += [''] * repeated; continue
        if c.get(q('table', 'style-name')) in bold: kind += ',bold'
        if c.get(q('table', 'formula')) is not None: kind += ',formula'
        value = {'date': c.get(q('office', 'date-value')),
                 'float': c.get(q('office', 'value'))}.get(
            kind.split(',')[0], ''.join(''.join(p.itertext()) for p in c.findall('text:p', ns)))
        cells += [kind + ':' + value] * repeated
    while cells and not cells[-1]: cells.pop()
    if not cells: break
    rows.append(cells)
columns = columns[:max(len(r) for r in rows)] if rows else []
sys.stdout.write('\x1e'.join('\x1f'.join(r) for r in [columns] + rows))
)",
                        fods);
}

}  // namespace kelvor::testing
