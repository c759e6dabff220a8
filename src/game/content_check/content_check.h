#pragma once
// The content linter: loads every template, platform scene and fixed scene file of the content
// under the current content root and reports what the game would trip over at run time: broken
// trees; references to templates, sprites, animation controllers, sounds, scenes, hints, text ids
// or linked containers that do not exist; clips, texts and scenes the game asks for by name;
// unique names that repeat in a scene; container types without a pool; records that match no
// composite of their template. What a string field names is told by its field name, so new
// components and records are covered as soon as they declare their fields. Texts missing from a
// non-English table are warnings (English is shown in their place), one per text id.
//
// Each fault is reported once, at its cause: what follows from an unknown component type or from
// a template that failed for its own faults is not reported again, and a platform scene that did
// not load does not make every record it would have pooled a fault. Near misses of known names
// get a "did you mean"; a line names the file and line the author edits (a fault of a built scene
// file's record is placed in its layout, Layouts/<scene>.json).
#include <string>
#include <vector>

namespace content_check {

enum class Severity { Error, Warning };

struct Problem {
  Severity severity = Severity::Error;
  std::string where;  // file, then object, record or field
  std::string what;
  // The line the tool prints: "<where>: <what>", warnings prefixed with "warning: ".
  std::string Line() const;
};

struct Report {
  std::vector<Problem> problems;  // in the order found, without repeats
  int filesChecked = 0;
  int Errors() const;
  int Warnings() const;
  // The printed lines of the problems of that severity.
  std::vector<std::string> Lines(Severity severity) const;
};

// Checks the content under platform::Resources::ContentRoot(). Needs a live engine (templates
// are loaded as the game loads them) and leaves the resource caches filled.
Report CheckContent();

}  // namespace content_check
