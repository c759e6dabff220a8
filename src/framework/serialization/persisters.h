#pragma once
// The framework's small persistence: a JSON file serialiser, persister components and the engine
// system that hosts them.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/engine.h"
#include "platform/core/object.h"

namespace Brindle::Serialization {

class IDataSerializer {
 public:
  virtual ~IDataSerializer() = default;
  // Writes a reflected value as the whole file.
  virtual bool SaveValue(const platform::ValueRef& value, const std::string& path) = 0;
  // Reads the file into a reflected value; false when the file is missing or is not a readable
  // value of that type (logged).
  virtual bool LoadValue(const platform::ValueRef& value, const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual void Delete(const std::string& path) = 0;

  // T is a reflected record.
  template <class T>
  bool Save(T& data, const std::string& path) {
    return SaveValue(platform::ValueRef{&data, platform::Describe<T>()}, path);
  }
  // Empty when the file is missing or is not a readable record.
  template <class T>
  std::optional<T> Load(const std::string& path) {
    T out{};
    if (!LoadValue(platform::ValueRef{&out, platform::Describe<T>()}, path)) return std::nullopt;
    return out;
  }
};

class JsonDataSerializer final : public IDataSerializer {
 public:
  // Compact JSON, written atomically.
  bool SaveValue(const platform::ValueRef& value, const std::string& path) override;
  bool LoadValue(const platform::ValueRef& value, const std::string& path) override;
  bool Exists(const std::string& path) override;
  void Delete(const std::string& path) override;
};

class GamePersisters;

class IPersister {
 public:
  virtual ~IPersister() = default;
  virtual void Save(IDataSerializer* serializer) = 0;
  virtual void Reset(IDataSerializer* serializer) = 0;
  virtual void Init(IDataSerializer* serializer) = 0;
  virtual void StartPersister(GamePersisters* persisters) = 0;
};

// A persister of records of type T.
template <class T>
class IPersisterOf : public IPersister {
 public:
  using Record = T;
};

class GamePersisters : public platform::Component, public Core::ISystem {
 public:
  GamePersisters() = default;
  void InitSystem(Core::BrindleEngine* gameEngine) override;
  void StartSystem(Core::BrindleEngine*) override {}
  void UpdateSystem(float) override {}
  void OnChangeScene(int) override {}

  template <class T>
  T* GetPersister() const {
    for (auto& p : m_persisters)
      if (auto* live = p.get())
        if (auto* t = dynamic_cast<T*>(live)) return t;
    return nullptr;
  }
  void SaveAll();
  void ResetPersisters();
  IDataSerializer* Serializer() { return &m_serializer; }
  size_t Count() const { return m_persisters.size(); }

 private:
  struct PersisterRef {
    IPersister* p = nullptr;
    std::shared_ptr<bool> life;
    IPersister* get() const { return (!life || *life) ? p : nullptr; }
  };
  std::vector<PersisterRef> m_persisters;
  JsonDataSerializer m_serializer;
};

}  // namespace Brindle::Serialization
