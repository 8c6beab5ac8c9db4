// File-system tests that never throw and never prompt the user.
#pragma once

#include <cstdio>
#include <string>

namespace kelvor {

// Descriptors 0 to 2 that are closed are opened on /dev/null (standard
// input for reading, the outputs read-only, so that a write to them fails),
// so that no file the program opens takes their place: a list meant for a
// closed standard output must fail, not land in a work file.
void guardStandardDescriptors();

// The full path of the running program file; empty when it cannot be found.
std::string programPath();

struct PathParts {
  std::string directory;  // up to and including the last '/', or empty
  std::string baseName;   // after the last '/', without the last '.' and what follows
};
PathParts pathPart(const std::string& path);

// True when the text names an existing directory. One trailing '/' is
// ignored; an empty text gives false.
bool directoryExists(const std::string& path);

// True when the text names an existing file that is not a directory. One
// trailing '/' is removed first; an empty text gives false.
bool fileExists(const std::string& path);

// True when anything but a directory is at the path: a file, a device, a
// link (one that leads nowhere too). One trailing '/' is removed first; an
// empty text gives false. What an output would replace.
bool entryExists(const std::string& path);

// True when the text names a regular file (not a directory, a device or a
// named pipe, which would block a reader or never end).
bool regularFileExists(const std::string& path);

// Opens a regular file for reading without ever waiting at it: a device, a
// named pipe or a directory is refused (errno EINVAL), never read from.
// Null when it cannot be opened; errno tells why.
std::FILE* openRegularFile(const std::string& path);

// The path of the file in `directory` (which ends in '/') whose name equals
// `name` without regard to case: an exact match first, otherwise the first
// entry that matches ignoring case. When none matches, directory + name.
std::string findFileInDirectory(const std::string& directory, const std::string& name);

// The user's home directory: $HOME when it is set and not empty, otherwise
// the one the password file gives the user; empty when neither says. The
// one home of "~/" and of the per-user directories below.
std::string homeDirectory();

// The per-user configuration directory of the program, ending in '/':
// $XDG_CONFIG_HOME/kelvor/ or ~/.config/kelvor/. Not created here.
std::string configDirectory();

// The per-user cache directory of the program, ending in '/':
// $XDG_CACHE_HOME/kelvor/ or ~/.cache/kelvor/. Not created here.
std::string cacheDirectory();

// A leading "~/" (or "~" alone) becomes homeDirectory(); the path stays as
// it is when no home directory is known.
std::string expandHome(const std::string& path);

}  // namespace kelvor
