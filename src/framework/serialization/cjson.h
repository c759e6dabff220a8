#pragma once
// A minimal reader for flat JSON objects whose values are all strings (the text tables). No
// escapes: a key or a value ends at the next double quote.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Brindle::Serialization {

class CJson {
 public:
  CJson() = default;
  // Empty (with one error line) when a key or value is not closed or a key repeats.
  std::optional<std::map<std::string, std::string>> Deserialize(std::string_view json);

 private:
  // A character reader over the text being parsed.
  struct Reader {
    std::string_view text;
    size_t pos = 0;
    int Peek() const { return pos < text.size() ? static_cast<unsigned char>(text[pos]) : -1; }
    int Read() { return pos < text.size() ? static_cast<unsigned char>(text[pos++]) : -1; }
  };
  bool ReadUntilQuote(std::string& out);
  void SkipWhitespace();

  Reader m_jsonReader;
  const char Quotes = '"';
  const char KvSeparator = ':';
};

}  // namespace Brindle::Serialization
