#pragma once
// Containers and composites: the scene object model.
//
// A container holds an ordered list of composites and an ordered list of child containers.
// Composites never call one another: they send ComponentEvents, which the container tree delivers
// synchronously to every composite of the sender's root tree except the sender itself. Saveable
// containers turn their subtree into one SaveableContainerXmlData record and back; composites
// are matched to their records by record type and position, never by name.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "game/persistence/persisters.h"
#include "game/scene/component_event.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

class ContainerObject;
class Composite;

class IContainerObject {
 public:
  virtual ~IContainerObject() = default;
  virtual void BroadcastEventFromRoot(ComponentEvent cEv, IContainerObject* sender) = 0;
  virtual void BroadcastEventFromRoot(ComponentEvent cEv, IContainerObject* sender, Composite* composite) = 0;
  virtual ContainerObject* GetRoot() = 0;
  virtual ContainerObject* GetParent() = 0;
  virtual int GetComponentIndex(const Composite* child) const = 0;
};

class IComposite {
 public:
  virtual ~IComposite() = default;
  virtual void RegisterParent(IContainerObject* container) = 0;
  virtual void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) = 0;
  virtual void SendEvent(ComponentEvent cEv) = 0;
};

// A record of T, or none (null) for something that saves nothing.
template <class T>
class ISaveable {
 public:
  virtual ~ISaveable() = default;
  // Reading a record changes nothing.
  virtual std::unique_ptr<T> GetSaveableData() const = 0;
  virtual void SetSaveableData(const T& xmlData) = 0;
};

// A composite saves one record class, known from its class alone (RecordType): the plain
// CompositeXmlData, which holds only its position, unless it derives from SavingComposite<Rec>
// or says it saves nothing (a null RecordType). Containers match records to composites by that
// class and the position, without building a record.
class Composite : public platform::Component, public IComposite {
 public:
  // The container whose component list holds this composite; set by it at its creation.
  platform::Ref<IContainerObject> _parentContainer;
  // The index last restored from a record; -1 after a reset.
  int _componentIndex = -1;

  void RegisterParent(IContainerObject* container) override { _parentContainer = container; }
  void SendEvent(ComponentEvent cEv) override;
  void ReceiveEvent(ComponentEvent, IContainerObject*) override {}
  virtual void Reset() { _componentIndex = -1; }

  // The exact class of this composite's record, or null when it saves nothing.
  virtual const std::type_info* RecordType() const { return &typeid(CompositeXmlData); }
  // A record of the current state (null when it saves nothing); reading it changes nothing.
  virtual std::unique_ptr<CompositeXmlData> GetSaveableData() const;
  // Takes the state of a record of exactly RecordType(); any other record is refused with one
  // logged error and changes nothing.
  void SetSaveableData(const CompositeXmlData& xmlData);

  // Position in the container's component list (-1 when not in one).
  int GetComponentIndex() const;
  bool IsParentContainer(const IContainerObject* candidate) const { return candidate && _parentContainer.get() == candidate; }
  bool IsParentInvalid() const;
  void SetParentInvalid(bool invalid);

 protected:
  // Takes the fields of a record already checked to be of exactly RecordType().
  virtual void RestoreChecked(const CompositeXmlData&) {}
};

// A composite that saves its own record class Rec. It only copies its fields both ways: Save
// fills a fresh record (whose position is already set), Restore reads one of exactly class Rec.
// Base is Composite, or a saving composite whose record class Rec extends, e.g.
// `class RequireInventoryText : public SavingComposite<RequireInventoryTextXmlData, Textable>`:
// its Save and Restore then call the base's for the inherited fields.
template <class Rec, class Base>
constexpr bool ExtendsBaseRecord() {
  if constexpr (requires { typename Base::Record; }) return std::is_base_of_v<typename Base::Record, Rec>;
  else return true;
}

template <class Rec, class Base = Composite>
class SavingComposite : public Base {
  static_assert(std::is_base_of_v<CompositeXmlData, Rec>, "a composite's record derives from CompositeXmlData");
  static_assert(std::is_base_of_v<Composite, Base>, "a saving composite derives from Composite");
  static_assert(ExtendsBaseRecord<Rec, Base>(), "the record extends the base composite's record");

 public:
  using Record = Rec;
  static const std::type_info& StaticRecordType() { return typeid(Rec); }
  const std::type_info* RecordType() const override { return &typeid(Rec); }
  std::unique_ptr<CompositeXmlData> GetSaveableData() const override {
    auto rec = std::make_unique<Rec>();
    rec->_componentIndex = this->GetComponentIndex();
    Save(*rec);
    return rec;
  }

 protected:
  virtual void Save(Rec& rec) const = 0;
  virtual void Restore(const Rec& rec) = 0;
  void RestoreChecked(const CompositeXmlData& rec) override { Restore(static_cast<const Rec&>(rec)); }
};

class ContainerObject : public platform::Component, public IContainerObject {
 public:
  platform::Ref<ContainerObject> _parent;
  platform::Ref<ContainerObject> _root;
  std::vector<platform::Ref<ContainerObject>> _children;
  std::vector<platform::Ref<Composite>> _components;

  void reflect(platform::Reflector& r) override;

  void BroadcastEventFromRoot(ComponentEvent cEv, IContainerObject* sender) override;
  void BroadcastEventFromRoot(ComponentEvent cEv, IContainerObject* sender, Composite* composite) override;
  ContainerObject* GetRoot() override { return _root ? _root.get() : this; }
  ContainerObject* GetParent() override { return _parent.get(); }
  int GetComponentIndex(const Composite* child) const override;

  void Reset();
  void SetParent(ContainerObject* parent) { _parent = parent; }
  void BroadcastEvent(ComponentEvent cEv, IContainerObject* sender) { BroadcastEvent(cEv, sender, nullptr); }
  void BroadcastEvent(ComponentEvent cEv, IContainerObject* sender, Composite* skip);

  std::vector<SaveableContainerXmlData> GetChildrenXmlDatas() const;
  void SetChildrenXmlDatas(const std::vector<SaveableContainerXmlData>& records);
  // Each composite's record carries its position in this list, linked yet or not.
  std::vector<std::unique_ptr<CompositeXmlData>> GetComponentXmlDatas() const;
  void SetComponentXmlDatas(const std::vector<std::unique_ptr<CompositeXmlData>>& records);
  // The saving composite at `index` of the component list whose record class is exactly
  // `recordType`, or null.
  Composite* GetComponentXmlDataByTypeAndIndex(const std::type_info& recordType, int index);
  // The first saving composite whose exact type is `type`.
  Composite* GetComponentByType(const std::type_info& type);
  template <class T> T* GetComponentByType() { return static_cast<T*>(GetComponentByType(typeid(T))); }

 protected:
  // Links the composites and child containers to this one and finds the root.
  void Awake() override;
  void LinkTree();
  // Drops child links that would make the tree a loop.
  void BreakChildLoops();
  // Whether the child containers belong to this one's tree (an overlay's hosted close-up does not).
  virtual bool ParentsChildren() const { return true; }
};

class SaveableContainerObject : public ContainerObject, public ISaveable<SaveableContainerXmlData> {
 public:
  std::string _uniqueName;
  ContainerType _containerType = ContainerType::PICKABLE;
  bool _isInvalid = false;
  std::string _prefabName;  // the template the container was made from

  void reflect(platform::Reflector& r) override;

  std::unique_ptr<SaveableContainerXmlData> GetSaveableData() const override;
  void SetSaveableData(const SaveableContainerXmlData& xmlData) override;
  // A true first argument makes the container active (the name is historical).
  virtual void Activate(bool isInvalid, bool isForce);

  // `_uniqueName`, or a fresh random identifier when it is empty (new on every call).
  std::string GetUniqueName() const;
  const std::string& GetPrefabName() const { return _prefabName; }
  std::unique_ptr<SaveableContainerXmlData> GetNewSaveableData() const { return GetSaveableData(); }
  bool isAllChildInvalid() const;

  // Sent TO_DEACTIVATE and not yet back in its pool: the room it belongs to is fading out, and
  // it takes no taps (its record may already be saved, so a pick-up now would duplicate it).
  bool IsLeaving() const { return leaving_; }
  // Whether `obj` lies in a leaving container (its own or one up the object hierarchy, which
  // includes close-ups hosted in a leaving overlay).
  static bool InLeavingContainer(const platform::GameObject* obj);

 private:
  void SetLeaving(bool leaving);
  bool leaving_ = false;
  platform::Ref<platform::CanvasGroup> leaveGroup_;  // lets taps through to the room coming in
  bool leaveGroupBlocked_ = true;                     // the group's own setting before the leave
};

// Hosts a puzzle close-up built from "Puzzles/" + the template named in its record's first child.
class OverlayPuzzleContainerObject : public SaveableContainerObject {
 public:
  void SetSaveableData(const SaveableContainerXmlData& xmlData) override;
  void Activate(bool isInvalid, bool isForce) override;

 protected:
  // An overlay only hosts its close-up and keeps its record: the close-up is a tree of its own,
  // so its events and its invalidator stay within it.
  bool ParentsChildren() const override { return false; }
};

// When every child of its root is invalid, marks the root invalid (once) and says so.
class ContainerInvalidator : public Composite {
 public:
  void ReceiveEvent(ComponentEvent cEv, IContainerObject* sender) override;
  const std::type_info* RecordType() const override { return nullptr; }
};
