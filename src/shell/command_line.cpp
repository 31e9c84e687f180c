/*
 * Turns the argument list into either an exit status or a go-ahead with the working directory
 * already set. HandleCommandLine leaves the parsing to platform::ReadCommandLine, answers help,
 * version and malformed lines at once, then checks the operands before it changes directory. Bad
 * usage goes through UsageError, which follows the message with the whole usage text on standard
 * error.
 */
#include "shell/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/about.h"
#include "platform/gnu_command_line.h"
#include "shell/home_catalogue.h"

namespace grimwell {
namespace {

constexpr int kUsageError = 2;
// The home catalogue cannot be made or entered: a failure, not bad usage.
constexpr int kNoHomeCatalogue = 1;

void PrintUsage(std::FILE* to, const ProgramInfo& info) {
  std::fprintf(to,
               "Usage: %s [OPTION]... [DIR]\n"
               "%s\n"
               "\n"
               "DIR is the catalogue directory: SPELL.INI, the index files and the\n"
               "spell texts are found there. Without DIR, the current directory.\n"
               "\n"
               "\n"
               "      --home-catalogue  work in ~/spells, made as a copy of the installed\n"
               "                        demo catalogue the first time (give no DIR)\n"
               "  -h, --help            show this help and exit\n"
               "  -V, --version         show the version and exit\n",
               info.name, info.summary);
}

int UsageError(const ProgramInfo& info, const std::string& message) {
  std::fprintf(stderr, "%s: %s\n", info.name, message.c_str());
  PrintUsage(stderr, info);
  return kUsageError;
}

}  // namespace

int HandleCommandLine(int argc, char** argv, const ProgramInfo& info) {
  static constexpr platform::LongOption kOptions[] = {{"home-catalogue"}};
  const platform::CommandLine line = platform::ReadCommandLine(argc, argv, kOptions);
  switch (line.end) {
    case platform::CommandLine::End::kRun:
      break;
    case platform::CommandLine::End::kHelp:
      PrintUsage(stdout, info);
      return 0;
    case platform::CommandLine::End::kVersion:
      std::printf("%s %s\n%s", info.name, info.version, kLicenceNotice);
      return 0;
    case platform::CommandLine::End::kUnknownOption:
    case platform::CommandLine::End::kUnwantedArgument:
    case platform::CommandLine::End::kMissingArgument:
      return UsageError(info, platform::GnuUsageMessage(line, kOptions));
  }
  // The values in options stand in the order of kOptions, so index 0 is --home-catalogue; an entry
  // put before it there would shift this index.
  const bool home_catalogue = line.options[0].has_value();
  const std::vector<std::string>& operands = line.operands;
  if (operands.size() > 1) return UsageError(info, "extra operand '" + operands[1] + "'");
  if (home_catalogue) {
    // Refused before EnterHomeCatalogue, which may create ~/spells, so a rejected command line
    // leaves no new folder behind.
    if (operands.size() == 1) return UsageError(info, "--home-catalogue takes no DIR");
    std::string error;
    if (!EnterHomeCatalogue(InstalledDemoCatalogue(), error)) {
      std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
      return kNoHomeCatalogue;
    }
  }
  // After --home-catalogue there is no operand left, so the directory is changed at most once
  // here.
  if (operands.size() == 1) {
    const char* dir = operands[0].c_str();
    if (chdir(dir) != 0) {
      // Kept at once, since later library calls may overwrite errno.
      const int error = errno;
      std::fprintf(stderr, "%s: cannot enter the catalogue directory '%s': %s\n", info.name, dir,
                   std::strerror(error));
      // Same status as bad usage, but without the usage text, which would not explain the failure.
      return kUsageError;
    }
  }
  return kRunProgram;
}

}  // namespace grimwell
