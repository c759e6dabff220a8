// The inventory bar: pages, selection, removal, picture sizing and the puzzle slot.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "game/inventory/inventory.h"
#include "game/persistence/game_data.h"
#include "platform/core/resources.h"
#include "support/test_support.h"

using namespace platform;

namespace {

// Makes an opaque white picture in memory, four bytes a pixel, so 60 by 60 takes 14400 bytes. The
// rect covers the whole texture, so the sprite's native size is w by h. The cast comes first so
// that the product is worked out in size_t.
SpriteRef MakeSprite(const std::string& name, int w, int h) {
  auto s = std::make_shared<Sprite>();
  s->texture = Texture::FromPixels(w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 4, 255));
  s->rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
  s->name = name;
  return s;
}

// Builds the bar in code: three pages of six slots, of which the first gives one to the journal.
// That leaves room for 5 + 6 + 6 = 17 items.
class InventoryTest : public testing_support::EngineTest {
 protected:
  InventoryTest() {
    // The store and the sprites come before the bar, which needs both to record a pick and to show
    // its picture.
    GameObject::Create("GameData")->AddComponent<GameData>();
    auto* sc = GameObject::Create("Sprites")->AddComponent<SpriteCollection>();
    for (const char* n : {"key", "coin", "gem", "rope", "map", "lamp", "fuse", "knife"})
      sc->Atlas12Sprites.push_back(MakeSprite(n, 60, 60));
    sc->Atlas12Sprites.push_back(MakeSprite("wide_Inventory", 170, 60));

    // Slot template: a button with a frame and a picture.
    slotTemplate = GameObject::CreateDetached("Slot");
    // The template stays outside the scene, and each page gets a pointer to it for making its
    // slots.
    slotTemplate->AddComponent<Button>();
    auto* item = slotTemplate->AddComponent<InventoryItem>();
    auto border = GameObject::CreateDetached("Border");
    // Component pointers are taken before the objects are adopted below. Adoption moves only the
    // ownership, so they stay valid.
    item->_border = border->AddComponent<Image>();
    auto content = GameObject::CreateDetached("Content");
    item->_content = content->AddComponent<Image>();
    slotTemplate->AdoptChild(std::move(border));
    slotTemplate->AdoptChild(std::move(content));

    auto bar = GameObject::CreateDetached("Inventory");
    ctl = bar->AddComponent<InventoryBarController>();
    auto label = GameObject::CreateDetached("Label");
    label->AddComponent<Text>();
    // Read from the local pointer while it still holds the label; after the move further down it
    // would be null.
    ctl->_selectedTextPanel = label.get();
    ctl->_selectedText = label->GetComponent<Text>();
    bar->AdoptChild(std::move(label));
    for (int p = 0; p < 3; ++p) {
      auto page = GameObject::CreateDetached("Page" + std::to_string(p));
      if (p == 0) {
        // Only the first page gets a journal child, and it is added before the page enters the
        // scene so that it is counted among the six slots.
        auto diary = GameObject::CreateDetached("Diary");
        diary->AddComponent<InventoryDiary>();
        page->AdoptChild(std::move(diary));
      }
      page->AddComponent<CanvasGroup>();
      auto* b = page->AddComponent<InventoryBar>();
      b->_slotTemplate = slotTemplate.get();
      b->_canvasGroup = page->GetComponent<CanvasGroup>();
      // The position in this list is the page number that paging and the tests use.
      ctl->_inventoryBars.emplace_back(b);
      bar->AdoptChild(std::move(page));
    }
    // The bar joins the engine last, when every field is wired, so no component starts up half
    // connected.
    engine->AddRoot(std::move(bar));
  }
  // Both singletons point to objects of this test's engine. Left set, they would dangle into the
  // next test.
  ~InventoryTest() override {
    GameData::Instance = nullptr;
    SpriteCollection::Instance = nullptr;
  }
  InventoryBar* Page(int i) { return ctl->_inventoryBars[i].get(); }
  // Lists the filled slots of one page from left to right, passing over missing and empty ones. On
  // the first page the journal takes index 0, so items begin at 1.
  std::vector<std::string> Names(int page) {
    std::vector<std::string> out;
    for (int i = 0; i < InventoryBar::MAX_INVENTORY_ITEM; ++i)
      if (auto* it = Page(page)->GetInventoryItemByIndex(i); it && !it->IsEmpty()) out.push_back(it->_collectibleName);
    return out;
  }
  // The saved side of the inventory, in saved order. Tests compare it with Names, since a slot and
  // its record can change separately.
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (auto& r : GameData::Instance->GetPlayerData()._inventories) out.push_back(r._collectibleName);
    return out;
  }
  std::unique_ptr<GameObject> slotTemplate;
  InventoryBarController* ctl;
};

TEST_F(InventoryTest, SpriteSheetsAreReadAtTheFirstLookup) {
  // Made in code: a frame of an 8x4 picture, listed after the collection woke up.
  std::string png = WriteResource("Sheets/Late.png", "");
  // Written over the empty resource made above, which served only to get a path. The picture has
  // room for two 4 by 4 frames side by side.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  ASSERT_EQ(IMG_SavePNG(surface, png.c_str()), 0);
  SDL_FreeSurface(surface);
  // "key" also exists as a loose 60 by 60 sprite, so the size returned for it tells which source
  // was used.
  WriteResource("Sheets/Late.sheet.json", R"({"frames": [{"name": "chisel", "rect": [0, 0, 4, 4]}, {"name": "key", "rect": [4, 0, 4, 4]}]})");
  auto* sc = SpriteCollection::Instance;
  // The list is set after the collection woke up, and its second entry has no file behind it.
  sc->Atlases = {"Sheets/Late", "Sheets/Missing"};
  EXPECT_TRUE(sc->spriteLists.empty()) << "nothing read at start";
  // Capturing begins before the first lookup, because that is when the sheets are read and the
  // error is logged.
  LogCapture log;
  auto chisel = sc->GetSprite("chisel");
  ASSERT_NE(chisel, nullptr);
  EXPECT_EQ(chisel->nativeSize(), (Vec2{4, 4}));
  EXPECT_EQ(sc->GetSprite("key")->nativeSize(), (Vec2{4, 4})) << "a sheet's sprite wins over a loose sprite of that name";
  EXPECT_EQ(sc->GetSprite("coin")->nativeSize(), (Vec2{60, 60}));
  // Three lookups have been made by now, so a single error also shows that the sheets are not read
  // again each time.
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the missing sheet is reported once, at the first lookup";
  EXPECT_TRUE(log.Contains("Sprite sheet not found: Sheets/Missing"));
}

TEST_F(InventoryTest, PagesFillInOrderAndRecordsFollow) {
  ASSERT_EQ(Page(0)->_inventoryItems.size(), 6u) << "the journal slot counts as one of six";
  // Seven picks: five fill the first page beside the journal and the last two go on to the second.
  for (const char* n : {"key", "coin", "gem", "rope", "map", "lamp", "fuse"}) ctl->AddInventory(n, true);
  EXPECT_EQ(Names(0), (std::vector<std::string>{"key", "coin", "gem", "rope", "map"}));
  EXPECT_EQ(Names(1), (std::vector<std::string>{"lamp", "fuse"}));
  EXPECT_EQ(Records(), (std::vector<std::string>{"key", "coin", "gem", "rope", "map", "lamp", "fuse"}));
  EXPECT_TRUE(ctl->isVisible) << "a new pick slides the bar in";

  // The flag separates a new pick from a rebuild. With true, a record is added and the bar is
  // shown; with false, only a slot is filled, or loading a game would double its records.
  ctl->AddInventory("knife", false);  // a rebuild: no record, bar slides away
  EXPECT_EQ(Records().size(), 7u);
  EXPECT_FALSE(ctl->isVisible);
}

TEST_F(InventoryTest, SelectingTogglesAndEmptySlotsDoNothing) {
  ctl->AddInventory("key", true);
  InventoryItem* key = Page(0)->GetInventoryItemByIndex(1);
  ASSERT_EQ(key->_collectibleName, "key");
  // A tap on a filled slot selects it, turns its frame on and opens the name panel.
  key->OnSelect();
  EXPECT_EQ(ctl->GetSelectedInventory(), key);
  EXPECT_TRUE(key->_border->enabled());
  EXPECT_TRUE(ctl->_selectedTextPanel->activeSelf());
  key->OnSelect();
  EXPECT_EQ(ctl->GetSelectedInventory(), nullptr) << "a second tap deselects";
  EXPECT_FALSE(ctl->_selectedTextPanel->activeSelf());
  Page(0)->GetInventoryItemByIndex(2)->OnSelect();
  EXPECT_EQ(ctl->GetSelectedInventory(), nullptr) << "an empty slot does nothing";
  // Selected again, so that there is something for the visibility call to clear.
  key->OnSelect();
  ctl->SetVisible(true, true);
  EXPECT_EQ(ctl->GetSelectedInventory(), nullptr) << "every show or hide clears the selection";
}

TEST_F(InventoryTest, RemovingClosesUpAndPullsOneItemFromTheNextPage) {
  // Eight picks make five on the first page and three on the second, with "key" on both.
  for (const char* n : {"key", "coin", "gem", "rope", "map", "lamp", "fuse", "key"}) ctl->AddInventory(n, true);
  ASSERT_EQ(Names(1), (std::vector<std::string>{"lamp", "fuse", "key"}));
  ctl->SetVisible(true, true);
  // Index 2 because the journal is at 0 and "key" at 1.
  InventoryItem* coin = Page(0)->GetInventoryItemByIndex(2);
  coin->OnSelect();
  // The items after the gap move up one place and the first item of the next page fills the free
  // end: lamp crosses over, and fuse and key close up behind it.
  ctl->RemoveCurrentSelectedInventory();
  EXPECT_EQ(Names(0), (std::vector<std::string>{"key", "gem", "rope", "map", "lamp"}));
  EXPECT_EQ(Names(1), (std::vector<std::string>{"fuse", "key"}));
  EXPECT_FALSE(ctl->isVisible);

  // Two items of one name: the first matching record goes.
  Page(0)->GetInventoryItemByIndex(1)->OnSelect();
  // Records are matched by name, so the "key" at the front goes and the one at the end stays,
  // whichever of the two slots was chosen.
  ctl->RemoveCurrentSelectedInventory();
  EXPECT_EQ(Records(), (std::vector<std::string>{"gem", "rope", "map", "lamp", "fuse", "key"}));

  // An item without a record stays.
  GameData::Instance->GetPlayerData()._inventories.clear();
  InventoryItem* gem = Page(0)->GetInventoryItemByIndex(1);
  // Removal depends on finding the record. With none found the slot is left as it was, so the bar
  // and the saved data do not drift further apart.
  ctl->RemoveInventory(gem);
  EXPECT_EQ(gem->_collectibleName, "gem");
  EXPECT_FALSE(gem->IsEmpty());
}

TEST_F(InventoryTest, PagingArrowsAndPictureSizing) {
  ctl->AddInventory("key", true);
  ctl->ShowNextInventoryBar();
  EXPECT_EQ(ctl->_curShownInventoryBar, 0) << "a page that is not full does not page on";
  // Together with "key" this makes six items: the first page is now full with five, and lamp opens
  // the second.
  for (const char* n : {"coin", "gem", "rope", "map", "lamp"}) ctl->AddInventory(n, true);
  ctl->SetVisible(true, true);
  ctl->ShowNextInventoryBar();
  EXPECT_EQ(ctl->_curShownInventoryBar, 1);
  // The second page has a single item, so the rule that only a full page leads on stops it here.
  ctl->ShowNextInventoryBar();
  EXPECT_EQ(ctl->_curShownInventoryBar, 1) << "the third page holds nothing";
  ctl->ShowPrevInventoryBar();
  EXPECT_EQ(ctl->_curShownInventoryBar, 0);

  ctl->AddInventory("wide", true);  // only "wide_Inventory" exists: 170 x 60
  InventoryItem* wide = nullptr;
  // Searched for by name, because its index depends on what was placed on the page before it.
  for (int i = 0; i < 6 && !wide; ++i)
    if (auto* it = Page(1)->GetInventoryItemByIndex(i); it && it->_collectibleName == "wide") wide = it;
  ASSERT_NE(wide, nullptr);
  // The 170 by 60 picture is shown at 85 by 40: half its width and two thirds of its height, so
  // the two sides are not scaled by one factor.
  Vec2 size = wide->_content->rectTransform().size();
  EXPECT_NEAR(size.x, 85, 1e-3);
  EXPECT_NEAR(size.y, 40, 1e-3);
  // The record keeps the name of the sprite that was really found, while the item itself is still
  // called "wide".
  EXPECT_EQ(wide->GetSaveableData()._spriteName, "wide_Inventory");
}

TEST_F(InventoryTest, MoreItemsThanThePagesHoldGrowTheBarAndEveryOneCanBePagedTo) {
  // Three pages hold 17; a player file may hold more. Rebuilt as at a start, then one new pick.
  auto shownPages = [&] {
    int n = 0;
    // Compares with exactly 1, so a page left partly faded is not counted as shown.
    for (auto& b : ctl->_inventoryBars) n += b->_canvasGroup->alpha == 1;
    return n;
  };
  // 23 items is six more than the three pages hold, which fills a fourth page exactly: 5 + 6 + 6 +
  // 6.
  for (int i = 0; i < 23; ++i) {
    ctl->AddInventory(i % 2 ? "key" : "coin", false);
    ASSERT_EQ(shownPages(), 1) << "after item " << i + 1 << ": one page is always on view";
  }
  // The 24th item finds every page full, so a fifth is added for it alone.
  ctl->AddInventory("gem", true);
  ASSERT_EQ(ctl->_inventoryBars.size(), 5u);
  EXPECT_EQ(Records(), std::vector<std::string>{"gem"}) << "only the new pick is a new record";
  EXPECT_EQ(ctl->_curShownInventoryBar, 0) << "the bar slides in on the first page";
  EXPECT_EQ(Page(0)->_canvasGroup->alpha, 1) << "with the journal slot";
  EXPECT_NE(Page(0)->GetComponentInChildren<InventoryDiary>(true), nullptr);
  EXPECT_EQ(Page(4)->GetComponentInChildren<InventoryDiary>(true), nullptr) << "added pages have no journal slot";
  size_t seen = Names(0).size();
  for (int p = 1; p < 5; ++p) {
    ctl->ShowNextInventoryBar();
    // Paging needs a full current page, so this also shows that no gap was left in the pages
    // before.
    ASSERT_EQ(ctl->_curShownInventoryBar, p);
    EXPECT_EQ(shownPages(), 1);
    seen += Names(p).size();
  }
  // The pages give 5 + 6 + 6 + 6 + 1 = 24.
  EXPECT_EQ(seen, 24u) << "every item is in a page";
  EXPECT_EQ(Names(4), std::vector<std::string>{"gem"});
  // Added pages must stand right behind the previous one among the children, to keep the same
  // order as the list.
  EXPECT_EQ(Page(4)->gameObject()->GetSiblingIndex(), Page(3)->gameObject()->GetSiblingIndex() + 1);
}

TEST_F(InventoryTest, PuzzleSlotTakesAndGivesBackButNotAtFirstActivation) {
  // Both starting states are built in one fixture, so the record count is taken again on each
  // pass.
  for (bool solved : {false, true}) {
    SCOPED_TRACE(solved);
    size_t before = Records().size();
    auto root = GameObject::CreateDetached("slot");
    auto* slot = root->AddComponent<UITogglePickableRequire>();
    slot->_requireInventoryName = "key";
    slot->_image = root->AddComponent<Image>();
    auto marker = GameObject::CreateDetached("drawable");
    slot->_drawable = marker->AddComponent<Image>();
    // The slot reads its state from this picture: full white means already solved, half
    // transparent means still waiting.
    slot->_drawable->color = solved ? Color::White() : Color{1, 1, 1, 0.5f};
    root->AdoptChild(std::move(marker));
    engine->AddRoot(std::move(root));
    // The first frame activates the slot. Treating that as a change by the player would hand the
    // item back, so the number of records must stay the same.
    Frames(1);
    EXPECT_EQ(slot->HasSolved(), solved);
    EXPECT_EQ(Records().size(), before) << "building and showing hands nothing back";
    EXPECT_EQ(slot->_image->color, UITogglePickableRequire::DISABLED_COLOR);
  }
}

}  // namespace
