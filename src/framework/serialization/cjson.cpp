/*
 * Collects quoted keys with quoted values into a flat map in a single forward pass. Nesting is not
 * tracked and a backslash is an ordinary character, so a string ends at the next quote. A string
 * cut short or a repeated key rejects the whole text.
 */
#include "framework/serialization/cjson.h"

#include <cctype>

#include "platform/core/log.h"

namespace Brindle::Serialization {

// Stops in front of the closing quote without consuming it.
bool CJson::ReadUntilQuote(std::string& out) {
  out.clear();
  for (;;) {
    int c = m_jsonReader.Peek();
    if (c < 0) return false;
    if (c == Quotes) return true;
    out.push_back(static_cast<char>(m_jsonReader.Read()));
  }
}

void CJson::SkipWhitespace() {
  while (m_jsonReader.Peek() >= 0 && std::isspace(m_jsonReader.Peek())) m_jsonReader.Read();
}

std::optional<std::map<std::string, std::string>> CJson::Deserialize(std::string_view json) {
  std::map<std::string, std::string> map;
  m_jsonReader = Reader{json, 0};
  for (;;) {
    // Also consumes the closing quote of the previous value, which would otherwise be taken for
    // the start of a key.
    if (m_jsonReader.Read() < 0) break;
    if (m_jsonReader.Peek() != Quotes) continue;
    m_jsonReader.Read();
    std::string key;
    if (!ReadUntilQuote(key)) {
      platform::Log::Error("CJson: text ends inside a key");
      return std::nullopt;
    }
    m_jsonReader.Read();
    SkipWhitespace();
    // Without a separator the key is dropped and the scan goes on.
    if (m_jsonReader.Read() != KvSeparator) continue;
    SkipWhitespace();
    m_jsonReader.Read();  // the quote that opens the value
    std::string value;
    if (!ReadUntilQuote(value)) {
      platform::Log::Error("CJson: text ends inside the value of " + key);
      return std::nullopt;
    }
    if (!map.emplace(key, std::move(value)).second) {
      platform::Log::Error("CJson: duplicate key " + key);
      return std::nullopt;
    }
  }
  m_jsonReader = Reader{};
  return map;
}

}  // namespace Brindle::Serialization
