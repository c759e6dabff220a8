#pragma once
// Object trees as JSON: the format of templates, platform scenes and built scene files.
//
//   { "name": "Door", "active": true,
//     "rect": { "anchorMin": [0.5,0.5], "anchorMax": [0.5,0.5], "pivot": [0.5,0.5],
//               "pos": [0,0], "size": [100,100], "rotation": 0, "scale": [1,1] },
//     "components": [ { "type": "Image", "enabled": true, "<field>": <value>, ... } ],
//     "children": [ ... ] }
//
// A child may instead be { "template": "Puzzles/Clock", "name": ..., "active": ..., "rect": ... }.
// Field values: bool, number, string, enum name, [x,y] / [x,y,z], colours as [r,g,b,a] or
// "RRGGBBAA", sprites as resource paths, lists as arrays, structs as objects, owned polymorphic
// values as { "type": "Name", fields... }, references as { "ref": "path/from/root" } plus
// "component": "Type" for a component ("." is the root of a template). In a scene file
// { "name": ..., "objects": [roots] } a reference path starts with a root's name.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Only declared here: the code that builds or reads JSON values includes <nlohmann/json.hpp>.
#include <nlohmann/json_fwd.hpp>

#include "platform/core/object.h"

namespace platform {

using Json = nlohmann::ordered_json;

// Each returns null / false on failure after logging one line per fault, naming the file and the
// place inside it. Nothing of a failed file is kept.
std::unique_ptr<GameObject> LoadTreeJson(std::string_view text, const std::string& fileName);
bool LoadSceneJson(std::string_view text, const std::string& fileName, std::vector<std::unique_ptr<GameObject>>& roots);

// Deeper nesting than this is refused before parsing: every reader of a tree recurses.
inline constexpr int kMaxJsonDepth = 200;

// Parses JSON text; on failure logs "file:line:column: malformed JSON: ..." and returns nullopt.
// Never throws: numbers out of range (1e400), bad UTF-8 and nesting past kMaxJsonDepth are faults.
std::optional<Json> ParseJson(std::string_view text, const std::string& fileName);
// The same without the log line: `error` gets "line:column: what".
std::optional<Json> ParseJsonQuiet(std::string_view text, std::string* error);

// A number converted only when the target type holds it: null for non-numbers, for values
// outside the float range, and (JsonInt) for fractions or values outside int.
std::optional<float> JsonFloat(const Json& j);
std::optional<int> JsonInt(const Json& j);

// Writes a tree (references relative to `root`; references outside it are written as null).
Json SaveTreeJson(const GameObject* root);
Json SaveSceneJson(const std::string& name, const std::vector<const GameObject*>& roots);

// Reads a single value from JSON into a reflected field (no references); returns an error text.
std::string ReadPlainValue(const Json& j, const ValueRef& v);
Json WritePlainValue(const ValueRef& v);

// Colours as the 8-digit hex strings RRGGBBAA (a leading '#' and 6 digits are accepted).
std::optional<Color> ParseHexColor(std::string_view s);
std::string ToHexColor(const Color& c);

}  // namespace platform
