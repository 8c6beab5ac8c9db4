#include "shell/data_directory.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "core/menu.h"
#include "core/message_screen.h"
#include "core/screen_frame.h"
#include "gedcom/gedcom_tree_cache.h"
#include "paf/paf_files.h"
#include "platform/cache_root.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/line_input.h"
#include "tree/tree_report.h"

namespace kelvor {

namespace {

constexpr int kPromptRow = 22;
constexpr int kPromptColumn = 25;
// A stored line longer than this is cut: no directory is that long, and a
// damaged file must not fill the memory.
constexpr size_t kMaxStoredLine = 4096;

// The per-user configuration directory, or empty when neither
// XDG_CONFIG_HOME nor HOME says where it is.
std::string userConfigDirectory() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  bool known = (xdg != nullptr && xdg[0] == '/') || (home != nullptr && home[0] != '\0');
  return known ? configDirectory() : std::string();
}

// Room for an item text on its row after "B. " at column 20.
constexpr size_t kItemRoom = kScreenCols - 19 - 3;

struct DirectoryChoice {
  enum class Action { Ask, Recent, Return };
  Action action;
  std::string directory;  // of Action::Recent
};

Menu<DirectoryChoice> directoryMenu(const std::vector<std::string>& recent) {
  using Action = DirectoryChoice::Action;
  Menu<DirectoryChoice> menu{"Data Directory Selection",
                             {{"Open a database          ", {Action::Ask, {}}}},
                             {"Return to Main Menu", {Action::Return, {}}}};
  // The directory kept in UTF-8 is drawn through the code page; one too
  // long for its row shows its end, as the status line does, instead of
  // running into the rows below.
  for (const std::string& dir : recent) {
    const std::string shown = cp437FromUtf8(dir);
    menu.items.push_back({shown.size() > kItemRoom ? shown.substr(shown.size() - kItemRoom) : shown,
                          {Action::Recent, dir}});
  }
  return menu;
}

// The lines of a message: a line end starts the next line.
std::vector<std::string> messageLines(const std::string& message) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = message.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(message.substr(start, end - start));
  }
  lines.push_back(message.substr(start));
  return lines;
}

// A directory refused: the words name it, and it is no longer the choice.
Status refusal(ProgramState& state, const std::string& reason) {
  std::string& dir = state.dataDirectory;
  Status refused = Status::invalidArgument("The directory you have selected " + dir + " " + reason);
  dir.clear();
  state.databaseLock.reset();
  return refused;
}

// Holds the database's NAME2.DAT with a shared lock from now on, so that no
// conversion replaces the files while this program reads them.
Status holdDatabase(ProgramState& state, const std::string& directory) {
  auto lock = std::make_shared<FileLock>();
  Status status =
      lock->acquire(findFileInDirectory(directory, kNameFileName), FileLock::Mode::Shared);
  if (status) state.databaseLock = std::move(lock);
  return status;
}

// The reason, for "The directory you have selected ...", why the database
// could not be held.
std::string notHeldReason(const Status& status) {
  if (status.code() == Status::Code::Busy) {
    return "is being replaced by a conversion now.  Try again when it has finished.";
  }
  return "cannot be locked for reading: " + status.message();
}

[[noreturn]] void failNoHome(Context& context) {
  const Status status = Status::notFound("Failed to find original directory");
  showMessageLines(context.screen(), context.settings().normalColors, {status.message()});
  context.screen().flush();
  throw ProgramExit{1, status, false};
}

// The recent list is read again by runs started from other working
// directories, so a path typed relative to this one is stored in full.
std::string fullPath(const std::string& path) {
  if (path.empty() || path.front() == '/') return path;
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

// The list is only worth keeping when it can be saved; when it cannot, the
// user is told once per program run and the program goes on without it.
void rememberDirectory(Context& context, const std::string& dir) {
  if (!context.state.rememberDirectories) return;
  std::string path = recentFilePath(context.state);
  if (path.empty()) return;
  std::vector<std::string> list = readRecentFile(path);
  putFirst(list, fullPath(dir));
  if (writeRecentFile(path, list) || context.state.recentFileWarningShown) return;
  context.state.recentFileWarningShown = true;
  showMessageLines(context.screen(), context.settings().normalColors,
                   {"The list of recent directories could not be saved in " + path + ".", "",
                    "Hit any key to continue."});
  context.waitKey();
  context.screen().clear();
}

// Reads "Location of PAF database: " at row 22; the answer is empty or ends
// in '/'. The prompt row is blanked to its end, so that nothing of a long
// answer remains.
std::string askDirectory(Context& context) {
  Screen& screen = context.screen();
  screen.moveCursor(kPromptRow, kPromptColumn);
  // Typed as code page 437 letters, kept as the file system names it.
  std::string typed = utf8FromCp437(readLine(context.console, "Location of PAF database: "));
  screen.blank(kPromptRow, kPromptColumn, kScreenCols - kPromptColumn + 1);
  return typed.empty() ? typed : directoryText(typed);
}

// A write ended by a kill leaves its KELVOR.CFG.XXXXXX behind; one older
// than a minute is no write in progress.
void removeStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  const std::string prefix = std::string(kRecentFileName) + ".";
  const time_t now = ::time(nullptr);
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.rfind(prefix, 0) != 0) continue;
    struct stat st {};
    const std::string path = folder + name;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(dir);
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool isGedcomFile(const std::string& text) {
  std::string path = expandHome(text);
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (path.size() < 4) return false;
  std::string extension = path.substr(path.size() - 4);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A missing FILE.ged is still a GEDCOM file, so that it is reported as a
  // missing file rather than as a missing directory.
  return extension == ".ged" && !directoryExists(path + "/");
}

std::string directoryText(const std::string& text) {
  std::string dir = expandHome(text);
  if (isGedcomFile(dir)) {
    if (dir.back() == '/') dir.pop_back();
    return dir;
  }
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

std::string chooseRecentFilePath(const std::string& configured,
                                 const std::string& userConfigDirectory,
                                 const std::string& programPath) {
  if (!configured.empty()) return configured;
  if (!userConfigDirectory.empty()) return userConfigDirectory + kRecentFileName;
  if (!programPath.empty()) return pathPart(programPath).directory + kRecentFileName;
  return {};
}

std::string recentFilePath(const ProgramState& state) {
  if (!state.configPath.empty()) return state.configPath;
  return chooseRecentFilePath({}, userConfigDirectory(), programPath());
}

void putFirst(std::vector<std::string>& list, const std::string& directory) {
  std::string carried = directory;
  for (std::string& entry : list) {
    if (entry == directory) {
      entry = carried;
      return;
    }
    std::swap(carried, entry);
  }
  if (list.size() < kMaxRecentDirectories) list.push_back(carried);
}

std::vector<std::string> readRecentFile(const std::string& path) {
  std::vector<std::string> list;
  if (!fileExists(path)) return list;
  // A device or a named pipe is no list: it would be read without end, or
  // wait for a writer for ever.
  std::FILE* in = openRegularFile(path);
  if (in == nullptr) return list;
  std::string line;
  auto endLine = [&] {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    list.push_back(directoryText(line));
    line.clear();
  };
  bool lineOpen = false;
  int c;
  while (list.size() < kMaxRecentDirectories && (c = std::getc(in)) != EOF) {
    lineOpen = c != '\n';
    if (c == '\n') {
      endLine();
    } else if (line.size() < kMaxStoredLine) {
      line.push_back(static_cast<char>(c));
    }
  }
  std::fclose(in);
  // The last line may lack its line end.
  if (lineOpen && list.size() < kMaxRecentDirectories) endLine();
  return list;
}

bool writeRecentFile(const std::string& path, const std::vector<std::string>& list) {
  std::string folder = pathPart(path).directory;
  if (!folder.empty()) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
  }
  // Something other than a file in its place (a device, a named pipe, a
  // directory) is left alone: the list cannot be saved there.
  if (fileExists(path) && !regularFileExists(path)) return false;
  std::string text;
  for (size_t i = 0; i < list.size() && i < kMaxRecentDirectories; ++i) text += list[i] + "\r\n";

  removeStaleTemporaries(folder.empty() ? "./" : folder);
  std::string temporary = (folder.empty() ? "./" : folder) + kRecentFileName + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0644) == 0 && writeAll(fd, text) && fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

std::vector<std::string> loadRecentDirectories(Context& context) {
  std::string path = recentFilePath(context.state);
  if (path.empty()) failNoHome(context);
  return readRecentFile(path);
}

namespace {

// Both headers of the database in `directory`, into the settings.
Status readHeaders(ProgramState& state, const std::string& directory) {
  StatusOr<PafFileHeader> indiv = readPafHeader(directory, kIndividualFileName);
  StatusOr<PafFileHeader> marr = readPafHeader(directory, kMarriageFileName);
  if (!indiv || !marr) return refusal(state, "is not a complete PAF database.");
  state.settings.indivHeader = indiv.value();
  state.settings.marrHeader = marr.value();
  return Status::ok();
}

// Reads the family tree of the GEDCOM file named by the candidate (from
// the cache when it holds the file as it is) for the runs to read; the
// file's name stands on the status line and its path in the recent list.
// The runs' work files stand in a private directory of their own.
Status openGedcomFile(ProgramState& state) {
  const std::string gedcomPath = state.dataDirectory;
  if (!fileExists(gedcomPath)) {
    state.dataDirectory.clear();
    return Status::notFound("The GEDCOM file " + gedcomPath + " does not exist.");
  }
  StatusOr<gedcom::OpenedTree> opened = gedcom::openTreeCached(gedcomPath, cacheDirectory());
  if (!opened) {
    state.dataDirectory.clear();
    return Status::invalidArgument("The GEDCOM file " + gedcomPath + " could not be opened.\n" +
                                   opened.status().message());
  }
  gedcom::OpenedTree& read = opened.value();
  std::vector<std::string> report;
  // Only a file read now has a report, so it is told once; a file read
  // whole and sound has nothing to tell.
  if (read.parsed) report = tree::treeReportLines(read.issues, read.notes, true);
  if (report == std::vector<std::string>{"Nothing had to be cut or dropped."}) report.clear();
  auto recorded = std::make_shared<const tree::RecordedTree>(std::move(read.tree));
  state.settings.indivHeader = {recorded->records.individualCount(), 0};
  state.settings.marrHeader = {recorded->records.marriageCount(), 0};
  state.tree = std::move(recorded);
  state.databaseLock.reset();
  const size_t slash = gedcomPath.find_last_of('/');
  state.dataDirectory = slash == std::string::npos ? "./" : gedcomPath.substr(0, slash + 1);
  state.databaseLabel = gedcomPath.substr(slash + 1);
  state.gedcomPath = gedcomPath;
  state.gedcomLosses = std::move(report);
  return Status::ok();
}

}  // namespace

StatusOr<std::string> openDatabase(ProgramState& state) {
  std::string& dir = state.dataDirectory;
  dir = directoryText(dir);
  if (isGedcomFile(dir)) {
    Status opened = openGedcomFile(state);
    if (!opened) return opened;
    return state.gedcomPath;
  }
  // One line of KELVOR.CFG holds one directory.
  if (dir.find_first_of("\r\n") != std::string::npos) {
    return refusal(state, "has a line end in its name, which the list of directories cannot hold.");
  }
  if (!directoryExists(dir)) return refusal(state, "does not exist.");
  if (!fileExists(findFileInDirectory(dir, kNameFileName))) {
    return refusal(state, "does not contain a PAF database.");
  }
  // A device or a named pipe in place of a database file would be read
  // without end, or wait for a writer for ever.
  for (const char* name : {kNameFileName, kIndividualFileName, kMarriageFileName}) {
    const std::string path = findFileInDirectory(dir, name);
    if (fileExists(path) && !regularFileExists(path)) {
      return refusal(state, std::string("holds ") + name + ", which is not a regular file.");
    }
  }
  if (Status held = holdDatabase(state, dir); !held) return refusal(state, notHeldReason(held));
  Status headers = readHeaders(state, dir);
  if (!headers) return headers;
  state.tree.reset();
  state.databaseLabel.clear();
  state.gedcomPath.clear();
  return dir;
}

Status openDataDirectory(Context& context) {
  StatusOr<std::string> opened = openDatabase(context.state);
  if (!opened) return opened.status();
  rememberDirectory(context, opened.value());
  return Status::ok();
}

bool validateDataDirectory(Context& context) {
  Status opened = openDataDirectory(context);
  if (opened) return true;
  std::vector<std::string> lines = messageLines(opened.message());
  lines.insert(lines.end(), {"", "Hit any key to try again."});
  showMessageLines(context.screen(), context.settings().normalColors, lines);
  context.waitKey();
  context.screen().clear();
  return false;
}

void showGedcomLosses(Context& context) {
  ProgramState& state = context.state;
  if (state.gedcomLosses.empty()) return;
  std::vector<std::string> lines{"The GEDCOM file " + state.databaseLabel +
                                 " was read; not all of it can be listed."};
  // The message and its key fit one screen; the rest stays on the error
  // stream of a batch run that reads the file.
  constexpr size_t room = 16;
  const std::vector<std::string>& report = state.gedcomLosses;
  const size_t shown = report.size() <= room ? report.size() : room - 1;
  lines.insert(lines.end(), report.begin(), report.begin() + static_cast<std::ptrdiff_t>(shown));
  if (shown < report.size()) {
    lines.push_back("  and " + std::to_string(report.size() - shown) + " lines more");
  }
  lines.insert(lines.end(), {"", "Hit any key to continue."});
  state.gedcomLosses.clear();
  showMessageLines(context.screen(), context.settings().normalColors, lines);
  context.waitKey();
  context.screen().clear();
}

void DataDirectoryScreen(Context& context) {
  ProgramState& state = context.state;
  while (true) {
    drawScreenFrame(context);
    std::vector<std::string> recent = loadRecentDirectories(context);
    const DirectoryChoice choice = MenuSelector(context.console, directoryMenu(recent));
    if (choice.action == DirectoryChoice::Action::Return) return;
    if (choice.action == DirectoryChoice::Action::Ask) {
      state.dataDirectory = askDirectory(context);
      if (state.dataDirectory.empty()) continue;
    } else {
      state.dataDirectory = choice.directory;
    }
    if (validateDataDirectory(context)) return;
  }
}

}  // namespace kelvor
