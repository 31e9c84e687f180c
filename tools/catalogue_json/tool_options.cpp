/*
 * Turns a tool's argument vector into options, arguments and operands, and settles the endings
 * that need no run: help and version go to standard output with status 0, bad usage goes to
 * standard error with status 2. A caller returns line.status at once unless it is still kRunTool,
 * then calls EndOnSignals before its real work. UsageError serves both the reader here and the
 * checks a tool makes on its own operands.
 */
#include "catalogue_json/tool_options.h"

#include <cstdio>
#include <string>
#include <utility>

#include "base/about.h"
#include "platform/gnu_command_line.h"
#include "platform/process_signals.h"

namespace grimwell::catalogue_json {

ToolCommandLine ReadToolCommandLine(int argc, char** argv, const ToolInfo& info,
                                    std::span<const ToolOption> options) {
  std::vector<platform::LongOption> long_options;
  // Built in the order of options, so that read.missing, an index into this list, also picks the
  // right entry of the caller's array.
  for (const ToolOption& o : options)
    long_options.push_back({o.name, o.argument_missing != nullptr});
  platform::CommandLine read = platform::ReadCommandLine(argc, argv, long_options);
  ToolCommandLine line;
  line.options = std::move(read.options);
  line.arguments = std::move(read.arguments);
  line.operands = std::move(read.operands);
  switch (read.end) {
    // Status keeps its default kRunTool, which is negative and so differs from the exit statuses 0
    // and 2 set below.
    case platform::CommandLine::End::kRun:
      break;
    case platform::CommandLine::End::kHelp:
      std::fputs(info.usage, stdout);
      line.status = 0;
      break;
    case platform::CommandLine::End::kVersion:
      std::printf("%s %s\n%s", info.program, GRIMWELL_VERSION, kLicenceNotice);
      line.status = 0;
      break;
    case platform::CommandLine::End::kMissingArgument:
      line.status = UsageError(info, options[read.missing].argument_missing);
      break;
    case platform::CommandLine::End::kUnknownOption:
    case platform::CommandLine::End::kUnwantedArgument:
      line.status = UsageError(info, "unknown option " + read.bad);
      break;
  }
  return line;
}

bool EndOnSignals(const ToolInfo& info) {
  std::string error;
  if (platform::process_signals::Install(error, platform::process_signals::Mode::kTool)) {
    return true;
  }
  std::fprintf(stderr, "%s: %s\n", info.program, error.c_str());
  return false;
}

int UsageError(const ToolInfo& info, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n\n", info.program, why.c_str());
  std::fputs(info.usage, stderr);
  return 2;
}

}  // namespace grimwell::catalogue_json
