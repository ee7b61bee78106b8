#pragma once
#include <functional>
#include <string>
#include <vector>

#include "stage/Node.h"
#include "stage/Sprite.h"
#include "stage/Touch.h"

namespace stage {

/// A menu entry shown by images: the normal one, the selected one while a
/// finger is on it, the disabled one when disabled (the normal one when a
/// state has no image). Content size is the normal image's; anchor (0.5, 0.5).
/// Put items in a Menu, which does the touch handling.
class MenuItemImage : public Node {
public:
    using Callback = std::function<void(MenuItemImage* item)>;
    MenuItemImage(const std::string& normal, const std::string& selected, Callback callback = {});
    MenuItemImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                  Callback callback);
    const char* className() const override { return "MenuItemImage"; }

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    /// Runs the callback (what a tap does).
    void activate();
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    Sprite* normalImage() const { return normal_.get(); }
    Sprite* selectedImage() const { return selected_image_.get(); }

    void draw(Canvas& canvas, const DrawState& state) override;

private:
    RefPtr<Sprite> normal_;
    RefPtr<Sprite> selected_image_;
    RefPtr<Sprite> disabled_;
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

/// A holder of menu items that turns touches into item callbacks: the item
/// under the finger is selected, and activated when the finger lifts on it.
/// Position (0, 0), anchor (0, 0), the visible size; items are placed in its space.
class Menu : public Node {
public:
    Menu();
    /// Adds the items (null entries skipped).
    explicit Menu(const std::vector<MenuItemImage*>& items);
    const char* className() const override { return "Menu"; }

    void addItem(MenuItemImage* item, int z = 0);
    /// A disabled menu ignores touches.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

protected:
    ~Menu() override;

private:
    MenuItemImage* itemAt(Vec2 worldPoint) const;
    RefPtr<TouchListener> listener_;
    RefPtr<MenuItemImage> selected_;
    bool enabled_ = true;
};

}  // namespace stage
