#pragma once
// The inventory bar: pages of six slots (one of the first page is the journal), a selected item
// named on a label, and the player record's list of held items kept in step with the slots.
#include <string>
#include <vector>

#include "game/persistence/persisters.h"
#include "game/play/gameplay_hub.h"
#include "game/ui/sprite_collection.h"
#include "game/ui/views.h"
#include "platform/core/object.h"
#include "platform/motion/animator.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphics.h"

class InventoryBarController;
class SaveableContainerObject;

class IInventoryItem {
 public:
  virtual ~IInventoryItem() = default;
  virtual void OnSelect() = 0;
};

class InventoryItem : public platform::Component, public IInventoryItem, public IBarItem {
 public:
  platform::Ref<InventoryBarController> _inventoryBarController;
  platform::Ref<platform::Image> _border;
  platform::Ref<platform::Image> _content;
  std::string _collectibleName;

  void reflect(platform::Reflector& r) override;
  virtual InventoryXmlData GetSaveableData() const;
  virtual void Setup(const InventoryXmlData& record) { _collectibleName = record._collectibleName; }
  void OnSelect() override;
  void ClearSelection();
  void SetContent(platform::SpriteRef sprite, bool isNewEntry);
  platform::SpriteRef GetContent() const;
  bool IsEmpty() const { return !GetContent(); }
  const std::string& GetCollectibleName() const override { return _collectibleName; }
  void SetCollectibleName(std::string n) { _collectibleName = std::move(n); }
  std::string GetLocalizedName() const;

 protected:
  void Awake() override;
};

class InventoryDiary : public platform::Component, public IInventoryItem {
 public:
  void OnSelect() override {}
};

class InventoryBar : public platform::Component {
 public:
  static constexpr int MAX_INVENTORY_ITEM = 6;
  platform::Ref<platform::GameObject> _slotTemplate;
  platform::Ref<platform::CanvasGroup> _canvasGroup;
  std::vector<IInventoryItem*> _inventoryItems;  // components of this page's children
  platform::Ref<InventoryBarController> _inventoryBarController;
  int _index = 0;

  void reflect(platform::Reflector& r) override;
  bool IsFull() const;
  bool HasAtLeastOneItem() const;
  InventoryItem* GetAvailableInventoryItem();
  void AddInventory(const std::string& collectibleName, bool isNewEntry);
  void RemoveInventory(InventoryItem* slot);
  void RemoveFirstIndexInventory();
  InventoryItem* GetInventoryItemByIndex(int index) const;
  bool IsInventoryItemInBar(const InventoryItem* slot) const;
  void ClearSelection();
  void Show();
  void Hide();
  void SetIndex(int i) { _index = i; }
  int GetIndex() const { return _index; }

 protected:
  void Awake() override;
};

class InventoryBarController : public platform::Component, public IInventoryBar {
 public:
  platform::RectTransform* _rectTransform = nullptr;
  platform::Vec2 _initialInventoryPos;
  platform::Ref<platform::Button> _inventoryButton;
  platform::Ref<platform::GameObject> _selectedTextPanel;
  platform::Ref<platform::Text> _selectedText;
  std::vector<platform::Ref<InventoryBar>> _inventoryBars;
  int _curShownInventoryBar = 0;
  bool isVisible = true;
  platform::Ref<InventoryItem> _selectedInventoryItem;
  platform::Ref<platform::Animator> _diaryAnimator;
  std::string _slideInventorySound;  // effect clip played when the player toggles the bar

  void reflect(platform::Reflector& r) override;

  void SetVisible(bool visible, bool force) override;
  void ToggleVisible();
  void SetSelectedInventory(InventoryItem* item);
  InventoryItem* GetSelectedInventory() const override { return _selectedInventoryItem.get(); }
  void ClearSelection();
  void AddInventory(const std::string& collectibleName, bool isNewEntry) override;
  bool HasInventory(const std::string& collectibleName) const override { return FindInventory(collectibleName); }
  bool SelectInventory(const std::string& collectibleName) override;
  // The bar's slot holding that item, on any page; null when none does.
  InventoryItem* FindInventory(const std::string& collectibleName) const;
  void RemoveCurrentSelectedInventory() override { RemoveInventory(GetSelectedInventory()); }
  void RemoveInventory(InventoryItem* slot);
  // Lending, for puzzle slots that hold an item until their close-up is solved: the item leaves
  // the bar as RemoveInventory does but keeps its record, so a save made meanwhile still has it.
  bool LendInventory(InventoryItem* slot);
  // A lent item back in the bar (with sound and message when `announce`), its record kept.
  void ReturnLentInventory(const std::string& collectibleName, bool announce);
  // A lent item used up: its record goes.
  void UseUpLentInventory(const std::string& collectibleName);
  InventoryBar* GetAvailableInventoryBar();
  // Appends a page made like the last one, hidden; null when none can be made.
  InventoryBar* AddInventoryBarPage();
  InventoryBar* GetInventoryBarByItem(const InventoryItem* item) const;
  void SwapVisibilityBars(int newShownBar);
  void ShowNextInventoryBar();
  void ShowPrevInventoryBar();
  void UpdateVisibilityInventoryBar();
  void SetOpenDiary() override;

 protected:
  void Awake() override;
};

// A puzzle slot that takes the selected item and gives it back when toggled off.
//
// An item placed in the slot is lent, not spent: it keeps its record in the player file while
// the close-up lives and comes back to the bar when the close-up goes away unsolved (the room
// is left; after a restart it is in the bar from the start, and the close-up is built empty).
// Once the slot or its close-up is solved, the item is used up and its record goes.
class UITogglePickableRequire : public UIView {
 public:
  static constexpr platform::Color DISABLED_COLOR{1, 1, 1, 0};
  std::string _requireInventoryName;
  platform::Ref<platform::Image> _image;
  platform::Ref<platform::Image> _hasSolvedImage;
  platform::Ref<platform::Image> _drawable;  // the image whose colour tells whether the slot was solved
  bool _hasSolved = false;

  void reflect(platform::Reflector& r) override;
  void SetEnabled(bool isEnabled, bool isInitial) override;
  bool HasSolved() const { return _hasSolved; }
  void SetHasSolved(bool s) { _hasSolved = s; }
  // Whether the slot holds an item lent from the bar.
  bool HoldsLentItem() const { return holdsLent_; }

 protected:
  void Start() override;
  void Update(float dt) override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The slot's drawable says solved, or the close-up it sits in is spent.
  bool IsSpent() const;
  void UseUpIfSpent();
  bool holdsLent_ = false;
  platform::Ref<SaveableContainerObject> closeUp_;
};
