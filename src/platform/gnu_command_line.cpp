#include "platform/gnu_command_line.h"

#include <getopt.h>

#include <cstring>

namespace grimwell::platform {
namespace {

// getopt_long's codes: an operand (the optstring starts with "-"), a missing
// argument (the ":" after it), a bad option, and the program's own options
// from kOwnOption on.
constexpr int kOperand = 1;
constexpr int kMissingArgument = ':';
constexpr int kBadOption = '?';
constexpr int kOwnOption = 256;

// Returns the long name of an option code: help, version or one of the
// program's.
std::string NameOf(int code, std::span<const LongOption> options) {
  if (code == 'h') return "help";
  if (code == 'V') return "version";
  return options[static_cast<std::size_t>(code - kOwnOption)].name;
}

// Builds getopt_long's table: help, version, then the program's options.
std::vector<option> LongOptionsOf(std::span<const LongOption> options) {
  std::vector<option> long_options = {{"help", no_argument, nullptr, 'h'},
                                      {"version", no_argument, nullptr, 'V'}};
  for (std::size_t i = 0; i < options.size(); ++i) {
    long_options.push_back({options[i].name,
                            options[i].takes_argument ? required_argument : no_argument, nullptr,
                            kOwnOption + static_cast<int>(i)});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});
  return long_options;
}

// Notes in line why getopt_long's answer c ends the reading: an option
// unknown, or a long one given an argument it does not take. previous is
// optind before the answer.
void NoteBadOption(CommandLine& line, int c, int previous, int argc, char** argv,
                   std::span<const LongOption> options) {
  // The argument being read: the one before optind once getopt has
  // stepped past it, the one at optind while it is still inside a group
  // of short options (-xq).
  const int at = optind > previous ? optind - 1 : optind;
  const char* arg = at > 0 && at < argc ? argv[at] : "";
  if (std::strncmp(arg, "--", 2) != 0) {
    line.end = CommandLine::End::kUnknownOption;
    line.bad = std::string("-") + static_cast<char>(optopt);
  } else if (c == kBadOption && optopt != 0) {
    // A long option known, given an argument it does not take.
    line.end = CommandLine::End::kUnwantedArgument;
    line.bad = "--" + NameOf(optopt, options);
  } else {
    line.end = CommandLine::End::kUnknownOption;
    line.bad = arg;
  }
}

}  // namespace

CommandLine ReadCommandLine(int argc, char** argv, std::span<const LongOption> options) {
  const std::vector<option> long_options = LongOptionsOf(options);
  const auto is_own = [&](int code) {
    return code >= kOwnOption && code < kOwnOption + static_cast<int>(options.size());
  };

  CommandLine line;
  line.options.resize(options.size());
  line.arguments.resize(options.size());
  opterr = 0;  // the messages are the program's own
  optind = 0;  // a fresh scan, also when called again
  for (;;) {
    const int previous = optind;
    const int c = getopt_long(argc, argv, "-:hV", long_options.data(), nullptr);
    if (c == -1) break;
    if (c == kOperand) {
      line.operands.emplace_back(optarg);
    } else if (c == 'h') {
      line.end = CommandLine::End::kHelp;
      return line;
    } else if (c == 'V') {
      line.end = CommandLine::End::kVersion;
      return line;
    } else if (is_own(c)) {
      const auto k = static_cast<std::size_t>(c - kOwnOption);
      line.options[k] = optarg != nullptr ? optarg : "";
      line.arguments[k].push_back(*line.options[k]);
    } else if (c == kMissingArgument && is_own(optopt)) {
      line.end = CommandLine::End::kMissingArgument;
      line.missing = static_cast<std::size_t>(optopt - kOwnOption);
      return line;
    } else {
      NoteBadOption(line, c, previous, argc, argv, options);
      return line;
    }
  }
  // What follows "--".
  for (int i = optind; i < argc; ++i) line.operands.emplace_back(argv[i]);
  return line;
}

std::string GnuUsageMessage(const CommandLine& line, std::span<const LongOption> options) {
  switch (line.end) {
    case CommandLine::End::kRun:
    case CommandLine::End::kHelp:
    case CommandLine::End::kVersion:
      return {};
    case CommandLine::End::kUnknownOption:
      if (line.bad.starts_with("--")) return "unrecognized option '" + line.bad + "'";
      return "invalid option -- '" + line.bad.substr(1) + "'";
    case CommandLine::End::kUnwantedArgument:
      return "option '" + line.bad + "' doesn't allow an argument";
    case CommandLine::End::kMissingArgument:
      return std::string("option '--") + options[line.missing].name + "' requires an argument";
  }
  return {};
}

}  // namespace grimwell::platform
