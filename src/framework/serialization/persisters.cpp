#include "framework/serialization/persisters.h"

#include "platform/core/files.h"

namespace Brindle::Serialization {

bool JsonDataSerializer::SaveText(const Json& data, const std::string& path) {
  return platform::Files::WriteAllText(path, data.dump());
}

std::optional<Json> JsonDataSerializer::LoadText(const std::string& path) {
  if (!platform::Files::Exists(path)) return std::nullopt;
  auto text = platform::Files::ReadAllText(path);
  if (!text) {
    platform::Log::Error("cannot read " + path);
    return std::nullopt;
  }
  // A bad file is logged by the parser and reads as missing.
  return platform::ParseJson(*text, path);
}

bool JsonDataSerializer::Exists(const std::string& path) { return platform::Files::Exists(path); }

void JsonDataSerializer::Delete(const std::string& path) {
  if (platform::Files::Exists(path)) platform::Files::Delete(path);
}

void GamePersisters::InitSystem(Core::BrindleEngine*) {
  m_persisters.clear();
  for (auto* p : gameObject()->GetComponentsInChildren<IPersister>(true)) {
    auto* o = dynamic_cast<platform::Object*>(p);
    m_persisters.push_back({p, o ? o->LifeToken() : nullptr});
  }
  for (size_t i = 0; i < m_persisters.size(); ++i)
    if (auto* p = m_persisters[i].get()) p->Init(&m_serializer);
  for (size_t i = 0; i < m_persisters.size(); ++i)
    if (auto* p = m_persisters[i].get()) p->StartPersister(this);
}

void GamePersisters::SaveAll() {
  for (size_t i = 0; i < m_persisters.size(); ++i)
    if (auto* p = m_persisters[i].get()) p->Save(&m_serializer);
}

void GamePersisters::ResetPersisters() {
  for (size_t i = 0; i < m_persisters.size(); ++i)
    if (auto* p = m_persisters[i].get()) p->Reset(&m_serializer);
}

PLATFORM_REGISTER_TYPE(GamePersisters, "GamePersisters");

}  // namespace Brindle::Serialization
