// The command line of the programs, `NAME [OPTION]... [DIR]`, read the GNU
// way: -h/--help, -V/--version, --home-catalogue, and the catalogue
// directory to work in.
#pragma once

namespace grimwell {

// What a program tells about itself on its command line.
struct ProgramInfo {
  const char* name;     // "grimwell"
  const char* version;  // "1.0.0"
  const char* summary;  // one line: what the program is
};

// The value of HandleCommandLine when the program is to go on and run.
inline constexpr int kRunProgram = -1;

// Reads the options and changes into DIR when one is given (into ~/spells,
// made first when it is not there, for --home-catalogue), before anything
// else of the program happens. Returns kRunProgram when the program is to
// run; otherwise the exit status after the help or the version on standard
// output (0), or after a message on standard error (2: an unknown option, an
// extra operand, a DIR that cannot be entered; 1: the home catalogue cannot
// be made or entered).
int HandleCommandLine(int argc, char** argv, const ProgramInfo& info);

}  // namespace grimwell
