#include "stage/Menu.h"

#include "stage/Director.h"

namespace stage {

MenuItemImage::MenuItemImage(const std::string& normal, const std::string& selected, Callback callback)
    : MenuItemImage(normal, selected, "", std::move(callback)) {}

MenuItemImage::MenuItemImage(const std::string& normal, const std::string& selected, const std::string& disabled,
                             Callback callback)
    : normal_(make<Sprite>(normal)), callback_(std::move(callback)) {
    if (!selected.empty()) selected_image_ = make<Sprite>(selected);
    if (!disabled.empty()) disabled_ = make<Sprite>(disabled);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(normal_->tapSize());
    Vec2 centre(contentSize().width * 0.5f, contentSize().height * 0.5f);
    for (Sprite* part : {normal_.get(), selected_image_.get(), disabled_.get()})
        if (part) part->setPosition(centre);
}

void MenuItemImage::activate() {
    if (!enabled_ || !callback_) return;
    RefPtr<MenuItemImage> keep(this);
    callback_(this);
}

void MenuItemImage::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) selected_ = false;
}

void MenuItemImage::draw(Canvas& canvas, const DrawState& state) {
    Sprite* shown = normal_.get();
    if (!enabled_ && disabled_ && disabled_->image()) shown = disabled_.get();
    else if (selected_ && selected_image_ && selected_image_->image()) shown = selected_image_.get();
    shown->visit(canvas, state);
}

Menu::Menu() {
    setContentSize(Director::instance().visibleSize());
    listener_ = make<TouchListener>();
    listener_->swallowTouches = true;
    listener_->onBegan = [this](const Touch& t) {
        if (!enabled_ || !isVisibleInTree()) return false;
        MenuItemImage* item = itemAt(t.location);
        if (!item) return false;
        selected_ = item;
        item->setSelected(true);
        return true;
    };
    listener_->onMoved = [this](const Touch& t) {
        MenuItemImage* item = itemAt(t.location);
        if (item == selected_.get()) return;
        if (selected_) selected_->setSelected(false);
        selected_ = item;
        if (item) item->setSelected(true);
    };
    listener_->onEnded = [this](const Touch& t) {
        RefPtr<MenuItemImage> item = selected_;
        selected_ = nullptr;
        if (!item) return;
        item->setSelected(false);
        if (itemAt(t.location) == item.get()) item->activate();
    };
    listener_->onCancelled = [this](const Touch&) {
        if (selected_) selected_->setSelected(false);
        selected_ = nullptr;
    };
    addTouchListener(listener_.get());
}

Menu::Menu(const std::vector<MenuItemImage*>& items) : Menu() {
    for (MenuItemImage* item : items)
        if (item) addItem(item);
}

Menu::~Menu() {
    listener_->onBegan = nullptr;
    listener_->onMoved = nullptr;
    listener_->onEnded = nullptr;
    listener_->onCancelled = nullptr;
}

void Menu::addItem(MenuItemImage* item, int z) { addChild(item, z); }

MenuItemImage* Menu::itemAt(Vec2 worldPoint) const {
    const auto& items = children();
    for (std::size_t i = items.size(); i > 0; --i) {
        auto* item = dynamic_cast<MenuItemImage*>(items[i - 1]);
        if (item && item->isVisible() && item->isEnabled() && item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

}  // namespace stage
