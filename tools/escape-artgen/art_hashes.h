#pragma once
// The record of which sources each art file was drawn from (content/Resources/art.hashes), so a
// test can tell committed art that no longer matches its manifest entry or SVG.
//
//   source <sha256 of what the entry draws from> <entry path>
//   file <sha256 of the file> <path under Resources>      (one line per file the entry wrote)
#include <string>
#include <vector>

namespace artgen {

std::string Sha256Hex(const std::string& bytes);

struct ArtRecord {
  std::string entry;       // "BG/BG_Hall", "Sheets/Items"
  std::string sourceHash;  // over the SVG documents drawn and every setting that shapes the output
  std::vector<std::pair<std::string, std::string>> files;  // path under Resources, sha256
};

std::string FormatArtHashes(const std::vector<ArtRecord>& records);
// False, with `error` set, when a line does not read.
bool ParseArtHashes(const std::string& text, std::vector<ArtRecord>& out, std::string& error);

}  // namespace artgen
