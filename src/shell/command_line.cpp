#include "shell/command_line.h"

#include <getopt.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/about.h"
#include "shell/home_catalogue.h"

namespace grimwell {
namespace {

constexpr int kUsageError = 2;
constexpr int kHomeCatalogue = 256;  // the code of --home-catalogue, which has no letter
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

// The message for an option getopt_long did not take, in the GNU tools'
// words. `arg` is the argument it was read from, when known.
std::string BadOption(const char* arg, int letter) {
  if (arg != nullptr && std::strncmp(arg, "--", 2) == 0 && arg[2] != '\0') {
    const std::string name(arg, std::strcspn(arg, "="));
    if (name != arg && (name == "--help" || name == "--version")) {
      return "option '" + name + "' doesn't allow an argument";
    }
    return "unrecognized option '" + std::string(arg) + "'";
  }
  return "invalid option -- '" + std::string(1, static_cast<char>(letter)) + "'";
}

}  // namespace

int HandleCommandLine(int argc, char** argv, const ProgramInfo& info) {
  static const option kLongOptions[] = {{"help", no_argument, nullptr, 'h'},
                                        {"version", no_argument, nullptr, 'V'},
                                        {"home-catalogue", no_argument, nullptr, kHomeCatalogue},
                                        {nullptr, 0, nullptr, 0}};
  opterr = 0;  // the messages are ours, under the program's own name
  optind = 0;  // a fresh scan, also when called again
  bool home_catalogue = false;
  for (;;) {
    const int previous = optind;
    const int c = getopt_long(argc, argv, "hV", kLongOptions, nullptr);
    if (c == -1) break;
    switch (c) {
      case 'h':
        PrintUsage(stdout, info);
        return 0;
      case 'V':
        std::printf("%s %s\n%s", info.name, info.version, kLicenceNotice);
        return 0;
      case kHomeCatalogue:
        home_catalogue = true;
        break;
      default: {
        // A whole argument was read when optind moved on past it.
        const char* arg = optind > previous && optind - 1 < argc ? argv[optind - 1] : nullptr;
        return UsageError(info, BadOption(arg, optopt));
      }
    }
  }
  if (argc - optind > 1)
    return UsageError(info, "extra operand '" + std::string(argv[optind + 1]) + "'");
  if (home_catalogue) {
    if (argc - optind == 1) return UsageError(info, "--home-catalogue takes no DIR");
    std::string error;
    if (!EnterHomeCatalogue(InstalledDemoCatalogue(), error)) {
      std::fprintf(stderr, "%s: %s\n", info.name, error.c_str());
      return kNoHomeCatalogue;
    }
  }
  if (argc - optind == 1) {
    const char* dir = argv[optind];
    if (chdir(dir) != 0) {
      const int error = errno;
      std::fprintf(stderr, "%s: cannot enter the catalogue directory '%s': %s\n", info.name, dir,
                   std::strerror(error));
      return kUsageError;
    }
  }
  return kRunProgram;
}

}  // namespace grimwell
