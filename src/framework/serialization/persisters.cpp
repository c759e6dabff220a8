/*
 * Saves reflected values as JSON files and runs the persister components found under one game
 * object. InitSystem has to run first: it gathers them, and SaveAll and ResetPersisters then walk
 * that list with the one serializer the system owns. Entries keep the component's life token, so a
 * persister destroyed after the gathering is passed over.
 */
#include "framework/serialization/persisters.h"

#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"

namespace Brindle::Serialization {

bool JsonDataSerializer::SaveValue(const platform::ValueRef& value, const std::string& path) {
  return platform::Files::WriteAllText(path, platform::WritePlainValue(value).dump());
}

bool JsonDataSerializer::LoadValue(const platform::ValueRef& value, const std::string& path) {
  if (!platform::Files::Exists(path)) return false;
  auto text = platform::Files::ReadAllText(path);
  if (!text) {
    platform::Log::Error("cannot read " + path);
    return false;
  }
  // A bad file is logged by the parser and reads as missing.
  auto j = platform::ParseJson(*text, path);
  if (!j) return false;
  std::string err = platform::ReadPlainValue(*j, value);
  if (err.empty()) return true;
  platform::Log::Error(path + ": " + err);
  return false;
}

bool JsonDataSerializer::Exists(const std::string& path) { return platform::Files::Exists(path); }

void JsonDataSerializer::Delete(const std::string& path) {
  if (platform::Files::Exists(path)) platform::Files::Delete(path);
}

void GamePersisters::InitSystem(Core::BrindleEngine*) {
  m_persisters.clear();
  for (auto* p : gameObject()->GetComponentsInChildren<IPersister>(true)) {
    // A persister that is not a platform::Object gets a null token, which get() reads as still
    // alive.
    auto* o = dynamic_cast<platform::Object*>(p);
    m_persisters.push_back({p, o ? o->LifeToken() : nullptr});
  }
  // Two passes, so every live persister has had Init before the first StartPersister call, which
  // may look up the others through GetPersister.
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
