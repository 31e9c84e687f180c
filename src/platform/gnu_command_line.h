// The command line of the programs and tools, read the GNU way with
// getopt_long: -h/--help and -V/--version, the program's own long options
// (unambiguous abbreviations taken), "--" ending the options, and the
// operands in the order given, options and operands in any order.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace grimwell::platform {

// An option of the program's own: a long name only.
struct LongOption {
  const char* name;  // "spells" for --spells
  bool takes_argument = false;
};

// What a command line asks for.
struct CommandLine {
  enum class End {
    kRun,               // run with these options and operands
    kHelp,              // -h or --help came first of what ends the reading
    kVersion,           // -V or --version
    kUnknownOption,     // bad: the option as given ("--frob=1", or "-x" for a
                        // letter, also one in a group such as -xq)
    kUnwantedArgument,  // bad: the long option given an argument ("--help")
    kMissingArgument,   // missing: which of the program's options lacks one
  };
  End end = End::kRun;
  std::string bad;
  std::size_t missing = 0;
  // For each of the program's options, in their order: its argument when it
  // was given ("" for an option without one), the last one where it was
  // given twice; nullopt when it was not given.
  std::vector<std::optional<std::string>> options;
  // For each of the program's options, every argument it was given, in
  // order (an option given twice has two).
  std::vector<std::vector<std::string>> arguments;
  std::vector<std::string> operands;
};

// Reads the command line; the reading ends at the first help, version or
// bad option. Nothing is printed.
CommandLine ReadCommandLine(int argc, char** argv, std::span<const LongOption> options);

// Returns the GNU tools' words for a bad command line ("unrecognized option
// '--frob'", "invalid option -- 'x'", "option '--help' doesn't allow an
// argument", "option '--spells' requires an argument"); empty when the line
// is not bad.
std::string GnuUsageMessage(const CommandLine& line, std::span<const LongOption> options);

}  // namespace grimwell::platform
