#pragma once
// Running a helper program (an author's tool) and reading what it says. The program is started
// directly with its argument list: no shell ever reads the arguments.
#include <string>
#include <vector>

namespace platform {

struct ProcessResult {
  bool started = false;  // false: the program could not be run (`output` says why)
  int exitCode = -1;     // the program's exit code; -1 when it was ended by a signal
  std::string output;    // its standard output and error, interleaved, cut at the limit
};

// Runs argv[0] (a path) with the rest as its arguments and waits for it to end.
ProcessResult RunProcess(const std::vector<std::string>& argv, size_t maxOutputBytes = 1u << 20);

// Runs several programs side by side and waits for all; the results are in the same order.
std::vector<ProcessResult> RunProcesses(const std::vector<std::vector<std::string>>& argvs, size_t maxOutputBytes = 1u << 20);

// The folder of the running program, or empty when it cannot be told.
std::string ExecutableDir();

}  // namespace platform
