#pragma once
// Reflected records as XML documents.
//
// Plain values (bool, int, uint, float, string, enum, colour) are attributes, in field order;
// lists, nested records and fields declared with {.element = true} are child elements, after the
// attributes. A list is an element holding one entry element per item ({.item = "note"}); plain
// entries are the entry's text. std::optional fields are left out when empty. An owned record
// (std::unique_ptr<Base>) carries xsi:type naming its registered type unless it is exactly Base;
// an empty one is written xsi:nil="true". Vectors are child elements with x, y (and z)
// attributes; sprites and object references are live links and are not written. Enumerations are
// written by member name (a value without a member keeps its number). Readers match names in any
// order and ignore names they do not know (ReadOptions::collectWarnings lists them).
//
// Each record type's fields are learnt once, from the reflect() of its first instance, so a
// record type must list the same fields for every instance (no fields chosen by its state).
// Documents that hold only plain markup are read straight from the text; any other document
// (comments, CDATA, a doctype, carriage returns, another encoding, a fault) is read through the
// library's tree, which gives the same records.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform::xml {

inline constexpr std::string_view kXsiNamespace = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr std::string_view kXsdNamespace = "http://www.w3.org/2001/XMLSchema";

// Shortest text that reads back to the same float ("0.1", "1E-07", "-0", "INF", "NaN").
std::string FormatFloat(float f);
std::optional<float> ParseFloat(std::string_view text);

// A whole document: the root element `rootName` with the two schema namespace declarations and
// xsi:type naming the record's registered type (left out when that is `declaredType`).
std::string WriteDocument(const Reflectable& record, std::string_view rootName, std::string_view declaredType);

struct ReadOptions {
  bool collectWarnings = false;  // names that match no field
};

struct ReadResult {
  std::unique_ptr<Reflectable> record;
  std::string error;                  // first problem: where, and what; empty when read
  std::vector<std::string> warnings;  // only with collectWarnings
  explicit operator bool() const { return record != nullptr; }
};

// Reads a document written by WriteDocument. The root must be named `rootName`; its xsi:type (or
// `declaredType` when there is none) must be a registered type. Any fault (malformed XML, wrong
// root, unknown type, a value that does not parse) gives no record and one error line.
ReadResult ReadDocument(std::string_view text, std::string_view rootName, std::string_view declaredType,
                        const ReadOptions& options = {});

// The same, insisting that the record is a T.
template <class T>
ReadResult ReadDocumentAs(std::string_view text, std::string_view rootName, std::string_view declaredType,
                          const ReadOptions& options = {}) {
  ReadResult r = ReadDocument(text, rootName, declaredType, options);
  if (r.record && !dynamic_cast<T*>(r.record.get())) {
    r.error = "record type '" + std::string(r.record->TypeName()) + "' is not a " + TypeNameOf<T>();
    r.record.reset();
  }
  return r;
}

}  // namespace platform::xml
