/*
 * Checks how a command line is split into options and operands, how reading it ends, and the
 * wording for a bad option. Both tests go through one helper that builds an argv and parses it
 * against a shared option table. The first compares the end and message of short command lines,
 * the second the values gathered from a longer one.
 */
#include "platform/gnu_command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace grimwell::platform {
namespace {

// The order matters: options[0] and arguments[0] below belong to "spells", options[1] to "list".
constexpr LongOption kOptions[] = {{"spells", true}, {"list", false}};

// Reads the arguments after a program name, as main gets them.
CommandLine Read(std::vector<std::string> args) {
  // Inserted before any pointer is taken, as it can move the strings.
  args.insert(args.begin(), "tool");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  // Ends argv as main's does; the count passed below leaves it out.
  argv.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(args.size()), argv.data(), kOptions);
}

TEST(GnuCommandLineTest, BadOptionsAreNamedAsTheGnuToolsNameThem) {
  using End = CommandLine::End;
  struct Case {
    std::vector<std::string> args;
    End end;
    std::string message;
  };
  // The first deciding option wins: "--help" before "--frob" gives kHelp and no message.
  const std::vector<Case> cases = {
      {{"a", "b"}, End::kRun, ""},
      {{"a", "--help", "--frob"}, End::kHelp, ""},
      {{"-V", "-h"}, End::kVersion, ""},
      {{"--he"}, End::kHelp, ""},  // an unambiguous abbreviation
      {{"--frob"}, End::kUnknownOption, "unrecognized option '--frob'"},
      {{"--frob=1", "--help"}, End::kUnknownOption, "unrecognized option '--frob=1'"},
      {{"-x"}, End::kUnknownOption, "invalid option -- 'x'"},
      // The letter in a group, not the group.
      {{"-hx"}, End::kHelp, ""},
      {{"-Vx"}, End::kVersion, ""},
      {{"-xh"}, End::kUnknownOption, "invalid option -- 'x'"},
      {{"--help=yes"}, End::kUnwantedArgument, "option '--help' doesn't allow an argument"},
      {{"--list=yes"}, End::kUnwantedArgument, "option '--list' doesn't allow an argument"},
      {{"a", "--spells"}, End::kMissingArgument, "option '--spells' requires an argument"},
  };
  for (const Case& c : cases) {
    const CommandLine line = Read(c.args);
    EXPECT_EQ(line.end, c.end) << c.args[0];
    EXPECT_EQ(GnuUsageMessage(line, kOptions), c.message) << c.args[0];
  }
}

TEST(GnuCommandLineTest, OptionsAndOperandsInAnyOrderUntilTheDoubleDash) {
  CommandLine line =
      Read({"in.json", "--spells", "S1", "--list", "out", "--spells=S2", "--", "--list", "-x"});
  EXPECT_EQ(line.end, CommandLine::End::kRun);
  EXPECT_EQ(line.options[0], std::optional<std::string>("S2"));  // the last one given
  EXPECT_EQ(line.arguments[0], (std::vector<std::string>{"S1", "S2"}));
  // Given without a value, so an empty string; an option not given has no value at all.
  EXPECT_EQ(line.options[1], std::optional<std::string>(""));
  // The first "--" is dropped, and what follows it is kept as operands, dashes included.
  EXPECT_EQ(line.operands, (std::vector<std::string>{"in.json", "out", "--list", "-x"}));
  // A second reading starts afresh.
  line = Read({"-", "b"});
  EXPECT_EQ(line.end, CommandLine::End::kRun);
  EXPECT_FALSE(line.options[0].has_value());
  EXPECT_FALSE(line.options[1].has_value());
  EXPECT_EQ(line.operands, (std::vector<std::string>{"-", "b"}));
}

}  // namespace
}  // namespace grimwell::platform
