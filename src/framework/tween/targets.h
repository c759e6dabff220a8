#pragma once
// Tween targets: wrappers over the UI element of a scene object that read and write the
// tweened property. A target keeps the element it was created for.
#include <functional>
#include <map>
#include <memory>

#include "framework/tween/tween_data.h"
#include "platform/core/object.h"
#include "platform/ui/graphics.h"

namespace Brindle::Tween {

// Shared read/write of the rectangle-based kinds (also used by the image target).
struct RectTargetOps {
  static void Get(const platform::RectTransform& rt, TweenMoveData& d);
  static void Get(const platform::RectTransform& rt, TweenRotationData& d);
  static void Get(const platform::RectTransform& rt, TweenScaleData& d);
  static void Set(platform::RectTransform& rt, const TweenMoveData& d);
  static void Set(platform::RectTransform& rt, const TweenRotationData& d);
  static void Set(platform::RectTransform& rt, const TweenScaleData& d);
};

class TargetRectTransform : public ITweenTarget<TweenMoveData>,
                            public ITweenTarget<TweenRotationData>,
                            public ITweenTarget<TweenScaleData> {
 public:
  explicit TargetRectTransform(platform::GameObject* obj) : m_obj(obj) {}
  TweenMoveData& GetTargetData(TweenMoveData& d) override;
  void SetTargetData(const TweenMoveData& d) override;
  TweenRotationData& GetTargetData(TweenRotationData& d) override;
  void SetTargetData(const TweenRotationData& d) override;
  TweenScaleData& GetTargetData(TweenScaleData& d) override;
  void SetTargetData(const TweenScaleData& d) override;

 private:
  platform::Ref<platform::GameObject> m_obj;
};


// The object's image: rectangle kinds on its rectangle, fade and colour on its colour.
class TargetImage : public ITweenTarget<TweenMoveData>,
                    public ITweenTarget<TweenRotationData>,
                    public ITweenTarget<TweenScaleData>,
                    public ITweenTarget<TweenFadeData>,
                    public ITweenTarget<TweenColorData> {
 public:
  explicit TargetImage(platform::GameObject* obj);
  bool Valid() const { return static_cast<bool>(m_image); }
  TweenMoveData& GetTargetData(TweenMoveData& d) override;
  void SetTargetData(const TweenMoveData& d) override;
  TweenRotationData& GetTargetData(TweenRotationData& d) override;
  void SetTargetData(const TweenRotationData& d) override;
  TweenScaleData& GetTargetData(TweenScaleData& d) override;
  void SetTargetData(const TweenScaleData& d) override;
  TweenFadeData& GetTargetData(TweenFadeData& d) override;
  void SetTargetData(const TweenFadeData& d) override;
  TweenColorData& GetTargetData(TweenColorData& d) override;
  void SetTargetData(const TweenColorData& d) override;

 private:
  platform::Ref<platform::Image> m_image;
};

// The object's canvas group (added when missing). It takes input only at full alpha.
class TargetCanvasGroup : public ITweenTarget<TweenFadeData> {
 public:
  explicit TargetCanvasGroup(platform::GameObject* obj);
  bool Valid() const { return static_cast<bool>(m_group); }
  TweenFadeData& GetTargetData(TweenFadeData& d) override;
  void SetTargetData(const TweenFadeData& d) override;

 private:
  platform::Ref<platform::CanvasGroup> m_group;
};

// The object's text: numbers shown as whole numbers, fade and colour on its colour.
class TargetText : public ITweenTarget<TweenNumberData>, public ITweenTarget<TweenFadeData>, public ITweenTarget<TweenColorData> {
 public:
  explicit TargetText(platform::GameObject* obj);
  bool Valid() const { return static_cast<bool>(m_text); }
  TweenNumberData& GetTargetData(TweenNumberData& d) override { return d; }
  void SetTargetData(const TweenNumberData& d) override;
  TweenFadeData& GetTargetData(TweenFadeData& d) override;
  void SetTargetData(const TweenFadeData& d) override;
  TweenColorData& GetTargetData(TweenColorData& d) override;
  void SetTargetData(const TweenColorData& d) override;
  // The numeric format "0": rounded to a whole number, halves away from zero.
  static std::string FormatWhole(float v);

 private:
  platform::Ref<platform::Text> m_text;
};

// Creation functions by target type; each hands back a target object typed for every kind it
// serves. Kinds a target does not serve come back empty from TweenTargetFactory.
struct TargetCreators {
  // A created target plus a way to view it as ITweenTarget<T> for each kind.
  struct Made {
    std::shared_ptr<ITweenTarget<TweenMoveData>> move;
    std::shared_ptr<ITweenTarget<TweenRotationData>> rotation;
    std::shared_ptr<ITweenTarget<TweenScaleData>> scale;
    std::shared_ptr<ITweenTarget<TweenFadeData>> fade;
    std::shared_ptr<ITweenTarget<TweenColorData>> color;
    std::shared_ptr<ITweenTarget<TweenNumberData>> number;
  };
  using Fn = std::function<Made(platform::GameObject*)>;
  static std::map<TargetType, Fn>& Table();
  static bool Register(TargetType type, Fn fn);
};

TargetCreators::Made CreateTargetRectTransform(platform::GameObject* obj);
TargetCreators::Made CreateTargetImage(platform::GameObject* obj);
TargetCreators::Made CreateTargetCanvasGroup(platform::GameObject* obj);
TargetCreators::Made CreateTargetText(platform::GameObject* obj);

template <class T>
class TweenTargetFactory {
 public:
  // Empty when the object is missing, the type is unknown, or that target does not serve T.
  std::shared_ptr<ITweenTarget<T>> Create(TargetType type, platform::GameObject* obj) const {
    if (!obj) return nullptr;
    auto& table = TargetCreators::Table();
    auto it = table.find(type);
    if (it == table.end()) return nullptr;
    auto made = it->second(obj);
    if constexpr (std::is_same_v<T, TweenMoveData>) return made.move;
    else if constexpr (std::is_same_v<T, TweenRotationData>) return made.rotation;
    else if constexpr (std::is_same_v<T, TweenScaleData>) return made.scale;
    else if constexpr (std::is_same_v<T, TweenFadeData>) return made.fade;
    else if constexpr (std::is_same_v<T, TweenColorData>) return made.color;
    else if constexpr (std::is_same_v<T, TweenNumberData>) return made.number;
    else return nullptr;
  }
};

}  // namespace Brindle::Tween
