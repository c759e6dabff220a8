#pragma once
// The save-file tool's commands, callable from tests:
//   check FILE...      the record type of each file and any problem; 1 when a file is bad
//   roundtrip IN OUT   read IN as a save document and write it to OUT
//   dump FILE          a readable summary: scene lists with counts, player progress, hints solved
// Returns the exit status (2 for a usage error).
#include <ostream>
#include <string>
#include <vector>

int RunRecordsTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
