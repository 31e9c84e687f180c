#include "catalogue_json/tool_options.h"

#include <getopt.h>

#include <cstdio>

#include "base/about.h"

namespace grimwell::catalogue_json {
namespace {

// getopt_long's codes: an operand (the optstring starts with "-"), a missing
// argument (the ":" after it), and the tool's own options from kOwnOption on.
constexpr int kOperand = 1;
constexpr int kMissingArgument = ':';
constexpr int kOwnOption = 256;

}  // namespace

ToolCommandLine ReadToolCommandLine(int argc, char** argv, const ToolInfo& info,
                                    std::span<const ToolOption> options) {
  std::vector<option> long_options = {{"help", no_argument, nullptr, 'h'},
                                      {"version", no_argument, nullptr, 'V'}};
  for (std::size_t i = 0; i < options.size(); ++i) {
    long_options.push_back(
        {options[i].name, options[i].argument_missing != nullptr ? required_argument : no_argument,
         nullptr, kOwnOption + static_cast<int>(i)});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  ToolCommandLine line;
  line.options.resize(options.size());
  line.arguments.resize(options.size());
  opterr = 0;
  for (;;) {
    // In the order given, an operand too, so each code comes from argv[at].
    const int at = optind;
    const int c = getopt_long(argc, argv, "-:hV", long_options.data(), nullptr);
    if (c == -1) break;
    if (c == kOperand) {
      line.operands.emplace_back(optarg);
    } else if (c == 'h') {
      std::fputs(info.usage, stdout);
      line.status = 0;
      return line;
    } else if (c == 'V') {
      std::printf("%s %s\n%s", info.program, GRIMWELL_VERSION, kLicenceNotice);
      line.status = 0;
      return line;
    } else if (c >= kOwnOption && c < kOwnOption + static_cast<int>(options.size())) {
      const auto k = static_cast<std::size_t>(c - kOwnOption);
      line.options[k] = optarg != nullptr ? optarg : "";
      line.arguments[k].push_back(*line.options[k]);
    } else if (c == kMissingArgument && optopt >= kOwnOption &&
               optopt < kOwnOption + static_cast<int>(options.size())) {
      line.status =
          UsageError(info, options[static_cast<std::size_t>(optopt - kOwnOption)].argument_missing);
      return line;
    } else {
      line.status = UsageError(info, std::string("unknown option ") + argv[at]);
      return line;
    }
  }
  // What follows "--".
  for (int i = optind; i < argc; ++i) line.operands.emplace_back(argv[i]);
  return line;
}

int UsageError(const ToolInfo& info, const std::string& why) {
  std::fprintf(stderr, "%s: %s\n\n", info.program, why.c_str());
  std::fputs(info.usage, stderr);
  return 2;
}

}  // namespace grimwell::catalogue_json
