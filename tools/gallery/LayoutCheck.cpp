#include "LayoutCheck.h"

#include <algorithm>
#include <cstdio>

#include "stage/Button.h"
#include "stage/EditBox.h"
#include "stage/Label.h"
#include "stage/Layer.h"
#include "stage/Menu.h"
#include "stage/ScrollView.h"
#include "stage/Sprite.h"
#include "stage/TextLayout.h"

namespace gallery {
namespace {

// Half a unit of slack: boxes placed on exact edges come out of float sums.
constexpr float kSlack = 0.5f;
// How far text keeps, to its left and right, from a picture it does not lie
// on: closer, a glyph seems to touch it.
constexpr float kTextClearance = 1.0f;
// Above and below, a line's box holds leading that glyphs rarely reach: this
// share of the font size on each side may meet a picture's edge.
constexpr float kLeadingShare = 0.1f;
// A picture's pixel this opaque (of 255, after the node's opacity) is one a player sees.
constexpr int kVisibleAlpha = 64;

bool inside(const stage::Rect& inner, const stage::Rect& outer) {
    return inner.minX() >= outer.minX() - kSlack && inner.maxX() <= outer.maxX() + kSlack &&
           inner.minY() >= outer.minY() - kSlack && inner.maxY() <= outer.maxY() + kSlack;
}

// Overlap by more than the slack in both directions (touching edges are fine).
bool overlaps(const stage::Rect& a, const stage::Rect& b) {
    float w = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    float h = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return w > kSlack && h > kSlack;
}

stage::Rect intersection(const stage::Rect& a, const stage::Rect& b) {
    float x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    float x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    return stage::Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

std::string step(const stage::Node* node) {
    std::string out = node->className();
    if (!node->name().empty()) out += "\"" + node->name() + "\"";
    return out;
}

bool isTouchable(const stage::Node* node) {
    if (auto* button = dynamic_cast<const stage::Button*>(node)) return button->isEnabled();
    if (auto* item = dynamic_cast<const stage::MenuItemImage*>(node)) return item->isEnabled();
    return dynamic_cast<const stage::EditBox*>(node) != nullptr;
}

// A cover takes every touch outside what lies above it: full-screen, or named so.
bool isCover(const stage::Node* node, const stage::Rect& box, const Screen& screen) {
    if (node->name().find("Cover") != std::string::npos || node->name().find("cover") != std::string::npos) return true;
    return box.size.width >= screen.visible.size.width * 0.95f && box.size.height >= screen.visible.size.height * 0.9f;
}

// The laid-out text's box: the label's own, grown where the text runs past it.
stage::Rect textBox(const stage::Label& label) {
    stage::Size box = label.contentSize(), text = label.renderedSize();
    float w = std::max(box.width, text.width), h = std::max(box.height, text.height);
    stage::Rect local((box.width - w) * 0.5f, (box.height - h) * 0.5f, w, h);
    return label.nodeToWorldTransform().apply(local);
}

// A picture as drawn: its sprite, where the sprite's content rectangle lands, and how opaque it is.
struct Picture {
    const stage::Node* node;     // the sprite, or the button or menu item that draws it
    const stage::Sprite* sprite;
    stage::Transform toWorld;    // of the sprite's content
    stage::Rect shown;           // its world box, cut to the scroll view it is in
    int opacity;
    int order;                   // place in drawing order
};

struct Text {
    const stage::Label* label;
    std::string path;
    stage::Rect box;  // laid out, cut to the scroll view it is in
    int order;
    bool shielded = false;  // under a cover drawn after it
};

// The pictures a button or menu item draws are its own parts, not children.
const stage::Sprite* drawnImage(const stage::Node* node) {
    if (auto* sprite = dynamic_cast<const stage::Sprite*>(node)) return sprite;
    if (auto* button = dynamic_cast<const stage::Button*>(node)) return button->normalImage();
    if (auto* item = dynamic_cast<const stage::MenuItemImage*>(node)) return item->normalImage();
    return nullptr;
}

bool isAncestor(const stage::Node* ancestor, const stage::Node* node) {
    for (const stage::Node* n = node ? node->parent() : nullptr; n; n = n->parent())
        if (n == ancestor) return true;
    return false;
}

// Whether any pixel of the picture inside `area` (world units) is one a player sees.
bool showsPixelsIn(const Picture& picture, const stage::Rect& area) {
    const stage::Image* image = picture.sprite->image();
    const stage::Size size = picture.sprite->contentSize();
    const stage::Rect frame = picture.sprite->frame();
    if (!image || size.width <= 0.0f || size.height <= 0.0f) return false;
    const stage::Transform toLocal = picture.toWorld.inverse();
    // One sample a unit, at unit centres, and never fewer than one a side.
    const int columns = std::max(1, static_cast<int>(area.size.width)), rows = std::max(1, static_cast<int>(area.size.height));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const stage::Vec2 world(area.minX() + (i + 0.5f) * area.size.width / columns,
                                    area.minY() + (j + 0.5f) * area.size.height / rows);
            const stage::Vec2 local = toLocal.apply(world);
            if (local.x < 0.0f || local.y < 0.0f || local.x >= size.width || local.y >= size.height) continue;
            // Images count rows from the top, nodes from the bottom.
            const int u = static_cast<int>(frame.minX() + local.x / size.width * frame.size.width);
            const int v = static_cast<int>(frame.minY() + (1.0f - local.y / size.height) * frame.size.height);
            if (image->pixel(u, v).a * picture.opacity / 255 >= kVisibleAlpha) return true;
        }
    return false;
}

// The text's box widened by the clearance and cut by its leading.
stage::Rect nearText(const stage::Rect& r, float fontSize) {
    const float leading = std::min(fontSize * kLeadingShare, r.size.height * 0.25f);
    return stage::Rect(r.minX() - kTextClearance, r.minY() + leading, r.size.width + 2 * kTextClearance,
                       r.size.height - 2 * leading);
}

// Where the text itself lies: its own size, placed in the label's box by its alignment.
stage::Rect inkBox(const stage::Label& label) {
    const stage::Size box = label.contentSize(), text = label.renderedSize();
    auto place = [](float room, float size, int align) {  // align: 0 start, 1 centre, 2 end
        return align == 0 ? 0.0f : align == 1 ? (room - size) * 0.5f : room - size;
    };
    const int h = label.horizontalAlignment() == stage::TextHAlign::Left     ? 0
                  : label.horizontalAlignment() == stage::TextHAlign::Center ? 1
                                                                             : 2;
    // Node space counts up from the bottom: text at the top ends at the box's top edge.
    const int v = label.verticalAlignment() == stage::TextVAlign::Top      ? 2
                  : label.verticalAlignment() == stage::TextVAlign::Center ? 1
                                                                           : 0;
    const stage::Rect local(place(box.width, text.width, h), place(box.height, text.height, v), text.width, text.height);
    return label.nodeToWorldTransform().apply(local);
}

struct Touchable {
    const stage::Node* layer;
    std::string path;
    stage::Rect box;
    bool shielded = false;  // under a cover drawn after it
};

class Walker {
public:
    explicit Walker(const Screen& screen) : screen_(screen) {}

    void visit(stage::Node* node, const std::string& parentPath, const stage::Node* layer, const stage::Rect* clip) {
        if (!node->isVisible()) return;
        const std::string path = parentPath.empty() ? step(node) : parentPath + "/" + step(node);
        const stage::Rect box = node->worldBoundingBox();
        // What a scroll view does not show is not on screen.
        if (clip && !overlaps(box, *clip)) return;
        const stage::Rect shown = clip ? intersection(box, *clip) : box;
        if (dynamic_cast<stage::Layer*>(node)) layer = node;

        checkPictures(node, path, box);
        ++order_;
        // A cover dims or blocks everything under it on purpose: what it lies
        // over is behind a dialog, and the cover itself crowds no text.
        const stage::Sprite* sprite = drawnImage(node);
        const bool cover = (sprite || isTouchable(node)) && isCover(node, box, screen_);
        if (cover)
            for (Text& under : texts_)
                if (inside(under.box, shown)) under.shielded = true;
        if (sprite && sprite->image() && node->displayedOpacity() > 0 && !cover) {
            stage::Transform toWorld = node->nodeToWorldTransform();
            if (sprite != node) toWorld = toWorld * sprite->nodeToParentTransform();
            pictures_.push_back({node, sprite, toWorld, shown, node->displayedOpacity(), order_});
        }
        auto* label = dynamic_cast<stage::Label*>(node);
        if (label && !label->string().empty()) {
            checkText(*label, path, box);
            checkPlace(path, shown);
            const stage::Rect ink = inkBox(*label);
            if (!clip || overlaps(ink, *clip)) texts_.push_back({label, path, clip ? intersection(ink, *clip) : ink, order_});
        }
        if (isTouchable(node) && isCover(node, box, screen_)) {
            // Touches reach the top-most node first and a cover swallows them:
            // what it lies over can no longer be tapped, so it clashes with nothing.
            for (Touchable& under : touchables_)
                if (inside(under.box, shown)) under.shielded = true;
        } else if (isTouchable(node)) {
            checkPlace(path, shown);
            touchables_.push_back({layer, path, shown});
        }
        stage::Rect childClip = shown;
        const bool scrolls = dynamic_cast<stage::ScrollView*>(node) != nullptr;
        for (stage::Node* child : node->children())
            visit(child, path, layer, scrolls ? &childClip : clip);
    }

    // A text may lie wholly on a picture of its group drawn before it (its row,
    // its bubble, its button face), which hides what was drawn before that;
    // any other picture of the group that shows pixels within the clearance of
    // the text crowds it, or hides it when drawn over it.
    void checkTextsOnPictures() {
        for (const Text& text : texts_) {
            if (text.shielded) continue;
            const stage::Node* group = text.label->parent();
            auto inGroup = [&](const Picture& p) {
                return isAncestor(group, p.node) && !isAncestor(p.node, text.label);
            };
            int background = -1;
            for (const Picture& picture : pictures_)
                if (inGroup(picture) && picture.order < text.order && inside(text.box, picture.shown))
                    background = std::max(background, picture.order);
            const stage::Rect near = nearText(text.box, text.label->fontSize());
            for (const Picture& picture : pictures_) {
                if (!inGroup(picture) || picture.order <= background || !overlaps(near, picture.shown)) continue;
                if (showsPixelsIn(picture, intersection(near, picture.shown)))
                    add(FindingKind::TextOnPicture, text.path, text.box, picture.shown, pathOf(picture.node));
            }
        }
    }

    // Overlaps are known only once every cover has been seen.
    void checkOverlaps() {
        for (std::size_t i = 0; i < touchables_.size(); ++i) {
            const Touchable& upper = touchables_[i];
            if (upper.shielded) continue;
            for (std::size_t j = 0; j < i; ++j) {
                const Touchable& lower = touchables_[j];
                if (!lower.shielded && lower.layer == upper.layer && overlaps(lower.box, upper.box))
                    add(FindingKind::TouchOverlap, upper.path, upper.box, lower.box, lower.path);
            }
        }
    }

    std::vector<Finding> findings;

private:
    void add(FindingKind kind, const std::string& path, stage::Rect rect, stage::Rect other, std::string detail = "") {
        findings.push_back({kind, path, rect, other, std::move(detail)});
    }

    void checkPictures(stage::Node* node, const std::string& path, const stage::Rect& box) {
        const stage::Sprite* sprites[2] = {dynamic_cast<stage::Sprite*>(node), nullptr};
        if (auto* button = dynamic_cast<stage::Button*>(node)) sprites[1] = button->normalImage();
        if (auto* item = dynamic_cast<stage::MenuItemImage*>(node)) sprites[1] = item->normalImage();
        for (const stage::Sprite* sprite : sprites)
            if (sprite && !sprite->image() && !sprite->missingFile().empty())
                add(FindingKind::MissingPicture, path, box, box, sprite->missingFile());
    }

    void checkText(stage::Label& label, const std::string& path, const stage::Rect& box) {
        const stage::Size dims = label.dimensions(), text = label.renderedSize();
        const bool wider = dims.width > 0.0f && text.width > dims.width + kSlack;
        const bool taller = dims.height > 0.0f && label.overflow() != stage::TextOverflow::ResizeHeight &&
                            text.height > dims.height + kSlack;
        const stage::Rect laidOut = textBox(label);
        if (wider || taller) add(FindingKind::TextOverflow, path, laidOut, box, "box");
        // A label on a picture (a bubble, a frame, a button face) stays on it.
        if (auto* frame = dynamic_cast<stage::Sprite*>(label.parent())) {
            const stage::Rect frameBox = frame->worldBoundingBox();
            if (frame->image() && !inside(laidOut, frameBox)) add(FindingKind::TextOverflow, path, laidOut, frameBox, "frame");
        }
        std::shared_ptr<stage::Font> font = stage::Font::get(label.fontFile(), static_cast<int>(label.fontSize() + 0.5f));
        const std::string& s = label.string();
        for (std::size_t i = 0; i < s.size();) {
            std::size_t n;
            std::uint32_t c = stage::decodeUtf8(s, i, n);
            i += n;
            if (c <= ' ' || c == 0x7F || c == 0x3000) continue;
            if (!font->hasGlyph(c)) {
                char code[16];
                std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
                add(FindingKind::MissingGlyph, path, box, box, std::string(code) + " " + label.fontFile());
                break;  // one finding a label
            }
        }
    }

    void checkPlace(const std::string& path, const stage::Rect& box) {
        if (!inside(box, screen_.visible))
            add(FindingKind::OffScreen, path, box, screen_.visible);
        else if (!inside(box, screen_.safe))
            add(FindingKind::UnsafeBand, path, box, screen_.safe);
    }

    std::string pathOf(const stage::Node* node) const { return nodePath(node); }

    Screen screen_;
    std::vector<Touchable> touchables_;
    std::vector<Picture> pictures_;
    std::vector<Text> texts_;
    int order_ = 0;
};

std::string rectText(const stage::Rect& r) {
    char out[96];
    std::snprintf(out, sizeof out, "(%.0f,%.0f %.0fx%.0f)", r.minX(), r.minY(), r.size.width, r.size.height);
    return out;
}

}  // namespace

const char* kindName(FindingKind kind) {
    switch (kind) {
        case FindingKind::TextOverflow: return "text-overflow";
        case FindingKind::OffScreen: return "off-screen";
        case FindingKind::UnsafeBand: return "unsafe-band";
        case FindingKind::TouchOverlap: return "touch-overlap";
        case FindingKind::MissingGlyph: return "missing-glyph";
        case FindingKind::MissingPicture: return "missing-picture";
        case FindingKind::TextOnPicture: return "text-on-picture";
        case FindingKind::LowContrast: return "low-contrast";
    }
    return "?";
}

std::vector<Finding> checkLayout(stage::Node* root, const Screen& screen) {
    if (!root) return {};
    Walker walker(screen);
    walker.visit(root, "", nullptr, nullptr);
    walker.checkTextsOnPictures();
    walker.checkOverlaps();
    return walker.findings;
}

std::string nodePath(const stage::Node* node) {
    std::string out;
    for (const stage::Node* n = node; n; n = n->parent()) out = out.empty() ? step(n) : step(n) + "/" + out;
    return out;
}

std::string describe(const Finding& f) {
    std::string out = std::string(kindName(f.kind)) + " " + f.path + " " + rectText(f.rect) + " vs " + rectText(f.other);
    if (!f.detail.empty()) out += " [" + f.detail + "]";
    return out;
}

}  // namespace gallery
