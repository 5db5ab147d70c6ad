#pragma once
// The subcommands of `zrx`. A subcommand lives in its own file and registers itself:
//
//   namespace { int Run(const zrx::tool::TArgs& args, zrx::tool::TOutput& io) { ... } }
//   static const zrx::tool::TRegistration reg{{"name", "one line of help", "usage text", &Run}};
//
// Results go to io.Out, messages and errors to io.Err; Run returns the exit code.

#include <ostream>
#include <string>
#include <vector>

namespace zrx::tool {

enum ExitCode : int {
  kExitOk = 0,
  kExitFailure = 1,  // the work failed or was done only in part (details on stderr)
  kExitUsage = 2,    // unknown command or option
};

using TArgs = std::vector<std::string>;

struct TOutput {
  std::ostream& Out;
  std::ostream& Err;
};

struct TCommand {
  const char* Name;
  const char* Summary;  // one line for `zrx --help`
  const char* Usage;    // full help for `zrx <name> --help`
  int (*Run)(const TArgs& args, TOutput& io);
};

// All registered subcommands, in registration order.
std::vector<TCommand>& Commands();

struct TRegistration {
  explicit TRegistration(TCommand command) { Commands().push_back(command); }
};

// True when the arguments ask for the command's help.
bool WantsHelp(const TArgs& args);

}  // namespace zrx::tool
