// The start of the tools: the command line, read by the programs' GNU
// reader (platform/gnu_command_line.h) and answered in the tools' words (the
// help, the version, or "PROGRAM: WHY" and the usage for bad usage), and the
// signals that end a tool.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace grimwell::catalogue_json {

// What a tool tells about itself on its command line.
struct ToolInfo {
  const char* program;  // "grimwell-export"
  const char* usage;    // the text of --help
};

// An option of the tool's own, a long name only.
struct ToolOption {
  const char* name;  // "spells" for --spells
  // Null for an option without an argument; else what the tool says when
  // the argument is missing ("--spells needs a directory").
  const char* argument_missing;
};

// The status of a command line on which the tool is to go on and run.
inline constexpr int kRunTool = -1;

struct ToolCommandLine {
  // kRunTool, or the exit status the tool ends with at once: 0 after the
  // help or the version, 2 after a usage message.
  int status = kRunTool;
  // For each of the tool's options, in their order: its argument when it was
  // given ("" for an option without one), the last one where it was given
  // twice; nullopt when it was not given.
  std::vector<std::optional<std::string>> options;
  // For each of the tool's options, every argument it was given, in order
  // (an option that may be repeated, such as --class).
  std::vector<std::vector<std::string>> arguments;
  std::vector<std::string> operands;
};

// Reads the command line. Help (standard output) and version
// ("PROGRAM VERSION") end the reading as they come, like an unknown option
// ("unknown option ARG") or a missing argument, which UsageError reports.
// The environment has no say: options and operands may come in any order.
ToolCommandLine ReadToolCommandLine(int argc, char** argv, const ToolInfo& info,
                                    std::span<const ToolOption> options);

// Sets the tool's signals up (process_signals.h, in the tools' mode): an
// interrupt, SIGTERM, SIGHUP or the end of the pipe it writes to ends it at
// once with 128 + the signal, the temporary files it has beside their
// targets removed. False, with "PROGRAM: WHY" on standard error, when the
// handlers cannot be installed.
bool EndOnSignals(const ToolInfo& info);

// Writes "PROGRAM: WHY", a blank line and the usage on standard error;
// returns 2, the exit status of bad usage.
int UsageError(const ToolInfo& info, const std::string& why);

}  // namespace grimwell::catalogue_json
