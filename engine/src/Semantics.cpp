#include "stage/Semantics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "stage/Button.h"
#include "stage/Director.h"
#include "stage/EditBox.h"
#include "stage/Label.h"
#include "stage/Menu.h"
#include "stage/Node.h"
#include "stage/Scene.h"
#include "stage/ScrollView.h"
#include "stage/Touch.h"
#include "stage/View.h"

namespace stage {

Semantics& Node::semantics() {
    if (!semantics_) semantics_ = std::make_unique<Semantics>();
    return *semantics_;
}

namespace {

// What the reader keeps between polls.
struct ReaderMemory {
    std::vector<SemanticItem> lastItems;
    int focus = 0;
    int lastFocus = 0;
    std::uint64_t changes = 0;
    std::vector<std::string> announcements;
    std::size_t announcedAtLastPoll = 0;
    int nextId = 1;
};

ReaderMemory& readerMemory() {
    static ReaderMemory memory;
    return memory;
}

int idOf(Node* node) {
    Semantics& semantics = node->semantics();
    if (semantics.id == 0) semantics.id = readerMemory().nextId++;
    return semantics.id;
}

bool readWhole(SemanticRole role) {
    return role != SemanticRole::None && role != SemanticRole::List && role != SemanticRole::Dialog;
}

Rect intersection(const Rect& a, const Rect& b) {
    const float left = std::max(a.minX(), b.minX()), right = std::min(a.maxX(), b.maxX());
    const float bottom = std::max(a.minY(), b.minY()), top = std::min(a.maxY(), b.maxY());
    if (right <= left || top <= bottom) return {};
    return {left, bottom, right - left, top - bottom};
}

bool emptyRect(const Rect& r) { return r.size.width <= 0.0f || r.size.height <= 0.0f; }

// The texts shown under a node, in drawing order: how a button without a
// caption of its own is read.
void gatherTexts(const Node* node, std::string* out) {
    if (!node->isVisible()) return;
    const Semantics* semantics = node->semanticsIfSet();
    if (semantics && semantics->hidden) return;
    const std::string* text = nullptr;
    if (semantics && !semantics->label.empty()) {
        text = &semantics->label;
    } else if (const auto* label = dynamic_cast<const Label*>(node)) {
        text = &label->string();
    } else if (const auto* digits = dynamic_cast<const CharMapLabel*>(node)) {
        text = &digits->string();
    }
    if (text && !text->empty()) {
        if (!out->empty()) *out += ' ';
        *out += *text;
        return;
    }
    for (const Node* child : node->children()) gatherTexts(child, out);
}

// The scroll view's position can move forward (on through its content) or back.
unsigned scrollActions(const ScrollView& view) {
    if (const auto* pages = dynamic_cast<const PageView*>(&view)) {
        unsigned actions = 0;
        if (pages->currentPageIndex() + 1 < static_cast<int>(pages->pageCount())) actions |= kScrollForward;
        if (pages->currentPageIndex() > 0) actions |= kScrollBackward;
        return actions;
    }
    const float at = view.direction() == ScrollDirection::Vertical ? view.innerContainerPosition().y
                                                                   : view.innerContainerPosition().x;
    const float min = view.minOffset();
    if (min >= 0.0f) return 0;
    // Vertical lists start at the top (the lowest offset); horizontal ones at the
    // left (offset 0).
    const bool vertical = view.direction() == ScrollDirection::Vertical;
    unsigned actions = 0;
    if (vertical ? at < 0.0f : at > min) actions |= kScrollForward;
    if (vertical ? at > min : at < 0.0f) actions |= kScrollBackward;
    return actions;
}

// A node as the reader sees it: its widget's own description, then what the
// screen set.
struct Description {
    SemanticRole role = SemanticRole::None;
    std::string label;
    SemanticState state;
    unsigned actions = 0;
    int order = 0;
};

Description describeNode(const Node* node) {
    Description d;
    if (const auto* box = dynamic_cast<const EditBox*>(node)) {
        d.role = SemanticRole::TextField;
        d.label = box->text().empty() ? box->placeholder() : box->text();
        d.actions = kActivate;
    } else if (const auto* button = dynamic_cast<const Button*>(node)) {
        d.role = SemanticRole::Button;
        d.label = button->titleText();
        d.state.disabled = !button->isEnabled();
        if (button->isEnabled()) d.actions = kActivate;
    } else if (const auto* item = dynamic_cast<const MenuItemImage*>(node)) {
        d.role = SemanticRole::Button;
        d.state.disabled = !item->isEnabled();
        if (item->isEnabled()) d.actions = kActivate;
    } else if (const auto* scroll = dynamic_cast<const ScrollView*>(node)) {
        d.role = SemanticRole::List;
        d.actions = scrollActions(*scroll);
    } else if (const auto* label = dynamic_cast<const Label*>(node)) {
        if (!label->string().empty()) d.role = SemanticRole::Text;
        d.label = label->string();
    } else if (const auto* digits = dynamic_cast<const CharMapLabel*>(node)) {
        if (!digits->string().empty()) d.role = SemanticRole::Text;
        d.label = digits->string();
    }
    if (const Semantics* set = node->semanticsIfSet()) {
        if (set->role != SemanticRole::None) d.role = set->role;
        if (!set->label.empty()) d.label = set->label;
        if (d.role == SemanticRole::None && !set->label.empty()) d.role = SemanticRole::Text;
        d.state.checked = d.state.checked || set->state.checked;
        d.state.disabled = d.state.disabled || set->state.disabled;
        d.state.selected = d.state.selected || set->state.selected;
        d.order = set->order;
    }
    if ((d.role == SemanticRole::Button || d.role == SemanticRole::Row || d.role == SemanticRole::Switch) &&
        d.label.empty())
        for (const Node* child : node->children()) gatherTexts(child, &d.label);
    if (d.role != SemanticRole::None) d.actions |= kFocus;
    return d;
}

struct WalkedItem {
    SemanticItem item;
    Node* node = nullptr;
    Rect design;  // clipped bounds in design units
    int order = 0;
    int parentEntry = -1;
    bool dropped = false;
};

// Walks the shown scene in drawing order, so that a modal node drops what was
// drawn before it.
class SemanticsWalk {
public:
    std::vector<WalkedItem> entries;

    void walk(Node* node, const Rect& clip, int parentEntry) {
        if (!node->isVisible()) return;
        const Semantics* set = node->semanticsIfSet();
        if (set && set->hidden) return;
        if (set && set->modal) {
            dropAllBut(parentEntry);
            // A bare cover only hides; it says nothing itself.
            if (set->role == SemanticRole::None && set->label.empty()) return;
        }
        Description d = describeNode(node);
        Rect box = intersection(node->worldBoundingBox(), clip);
        // A dialog is often a bare node of no size holding its parts: it is read as the screen.
        if (d.role == SemanticRole::Dialog && emptyRect(box)) box = clip;
        if (d.role != SemanticRole::None) {
            if (emptyRect(box) || (readWhole(d.role) && node->displayedOpacity() == 0)) return;
            WalkedItem entry;
            entry.node = node;
            entry.design = box;
            entry.order = d.order;
            entry.parentEntry = parentEntry;
            entry.item.id = idOf(node);
            entry.item.role = d.role;
            entry.item.label = std::move(d.label);
            entry.item.state = d.state;
            entry.item.actions = d.actions;
            entries.push_back(std::move(entry));
            if (readWhole(d.role)) return;
            parentEntry = static_cast<int>(entries.size()) - 1;
        }
        Rect inner = clip;
        if (dynamic_cast<ScrollView*>(node)) {
            inner = box;
            if (emptyRect(inner)) return;
        }
        for (Node* child : node->children()) walk(child, inner, parentEntry);
    }

private:
    void dropAllBut(int openEntry) {
        std::vector<bool> open(entries.size(), false);
        for (int at = openEntry; at >= 0; at = entries[static_cast<std::size_t>(at)].parentEntry)
            open[static_cast<std::size_t>(at)] = true;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!open[i]) entries[i].dropped = true;
    }
};

Rect toPixels(const Rect& design) {
    const View* view = View::current();
    if (!view) {
        const float height = Director::instance().visibleSize().height;
        return {design.minX(), height - design.maxY(), design.size.width, design.size.height};
    }
    const Vec2 topLeft = view->designToPixel({design.minX(), design.maxY()});
    const float scale = view->scale();
    return {std::round(topLeft.x), std::round(topLeft.y), std::round(design.size.width * scale),
            std::round(design.size.height * scale)};
}

// Reading order inside each list or dialog: order, then top to bottom, then
// left to right.
void appendInReadingOrder(const std::vector<WalkedItem>& entries, int parentEntry, int parentId,
                          std::vector<SemanticItem>* out) {
    std::vector<std::size_t> children;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].dropped && entries[i].parentEntry == parentEntry) children.push_back(i);
    std::stable_sort(children.begin(), children.end(), [&](std::size_t a, std::size_t b) {
        const WalkedItem& x = entries[a];
        const WalkedItem& y = entries[b];
        if (x.order != y.order) return x.order < y.order;
        if (std::fabs(x.design.maxY() - y.design.maxY()) >= 1.0f) return x.design.maxY() > y.design.maxY();
        return x.design.minX() < y.design.minX();
    });
    for (std::size_t index : children) {
        SemanticItem item = entries[index].item;
        item.parent = parentId;
        item.bounds = toPixels(entries[index].design);
        out->push_back(item);
        appendInReadingOrder(entries, static_cast<int>(index), item.id, out);
    }
}

std::vector<WalkedItem> walkShownScene() {
    Scene* scene = Director::instance().shownScene();
    SemanticsWalk walk;
    if (!scene) return {};
    const Director& director = Director::instance();
    walk.walk(scene, Rect(director.visibleOrigin(), director.visibleSize()), -1);
    // An entry dropped by a modal node drops what it holds too.
    for (WalkedItem& entry : walk.entries)
        if (entry.parentEntry >= 0 && walk.entries[static_cast<std::size_t>(entry.parentEntry)].dropped)
            entry.dropped = true;
    return std::move(walk.entries);
}

const WalkedItem* entryWithId(const std::vector<WalkedItem>& entries, int id) {
    for (const WalkedItem& entry : entries)
        if (!entry.dropped && entry.item.id == id) return &entry;
    return nullptr;
}

bool scrollByPage(Node* node, bool forward) {
    auto* view = dynamic_cast<ScrollView*>(node);
    if (!view) return false;
    if (auto* pages = dynamic_cast<PageView*>(view)) {
        pages->scrollToPage(pages->currentPageIndex() + (forward ? 1 : -1));
        return true;
    }
    const bool vertical = view->direction() == ScrollDirection::Vertical;
    const Size size = view->contentSize();
    // Most of a page, so the reader's last line stays in view for orientation.
    const float step = 0.9f * (vertical ? size.height : size.width);
    Vec2 at = view->innerContainerPosition();
    if (vertical)
        at.y += forward ? step : -step;
    else
        at.x += forward ? -step : step;
    view->setInnerContainerPosition(at);
    return true;
}

}  // namespace

const char* roleName(SemanticRole role) {
    switch (role) {
        case SemanticRole::None: return "";
        case SemanticRole::Text: return "text";
        case SemanticRole::Button: return "button";
        case SemanticRole::Heading: return "heading";
        case SemanticRole::Image: return "image";
        case SemanticRole::List: return "list";
        case SemanticRole::Row: return "row";
        case SemanticRole::Switch: return "switch";
        case SemanticRole::Dialog: return "dialog";
        case SemanticRole::TextField: return "text field";
    }
    return "";
}

bool SemanticItem::operator==(const SemanticItem& other) const {
    return id == other.id && parent == other.parent && role == other.role && label == other.label &&
           state == other.state && bounds == other.bounds && actions == other.actions;
}

std::vector<SemanticItem> semanticItems() {
    const std::vector<WalkedItem> entries = walkShownScene();
    std::vector<SemanticItem> items;
    appendInReadingOrder(entries, -1, 0, &items);
    return items;
}

std::uint64_t semanticsChangeCount() {
    ReaderMemory& memory = readerMemory();
    std::vector<SemanticItem> items = semanticItems();
    const auto shownBefore = [&](int id) {
        return std::any_of(memory.lastItems.begin(), memory.lastItems.end(),
                           [id](const SemanticItem& item) { return item.id == id; });
    };
    // A dialog that has just appeared takes the focus; a focus whose item went
    // away is lost.
    for (const SemanticItem& item : items)
        if (item.role == SemanticRole::Dialog && !shownBefore(item.id)) memory.focus = item.id;
    if (memory.focus != 0 &&
        std::none_of(items.begin(), items.end(), [&](const SemanticItem& item) { return item.id == memory.focus; }))
        memory.focus = 0;
    if (items != memory.lastItems || memory.focus != memory.lastFocus ||
        memory.announcements.size() != memory.announcedAtLastPoll)
        ++memory.changes;
    memory.lastItems = std::move(items);
    memory.lastFocus = memory.focus;
    memory.announcedAtLastPoll = memory.announcements.size();
    return memory.changes;
}

bool performSemanticAction(int id, SemanticAction action) {
    const std::vector<WalkedItem> entries = walkShownScene();
    const WalkedItem* entry = entryWithId(entries, id);
    if (!entry || (entry->item.actions & action) == 0) return false;
    switch (action) {
        case kActivate: {
            Director& director = Director::instance();
            const Vec2 centre{entry->design.midX(), entry->design.midY()};
            const bool taken = director.dispatchTouch(TouchPhase::Began, centre);
            director.dispatchTouch(TouchPhase::Ended, centre);
            return taken;
        }
        case kScrollForward:
        case kScrollBackward: return scrollByPage(entry->node, action == kScrollForward);
        case kFocus: readerMemory().focus = id; return true;
    }
    return false;
}

int semanticFocus() { return readerMemory().focus; }

void announce(const std::string& text) {
    if (!text.empty()) readerMemory().announcements.push_back(text);
}

std::vector<std::string> takeAnnouncements() {
    ReaderMemory& memory = readerMemory();
    std::vector<std::string> out;
    out.swap(memory.announcements);
    memory.announcedAtLastPoll = 0;
    return out;
}

std::string describeSemantics(const std::vector<SemanticItem>& items) {
    std::string out;
    char line[160];
    for (const SemanticItem& item : items) {
        int depth = 0;
        for (int parent = item.parent; parent != 0; ++depth) {
            const auto found = std::find_if(items.begin(), items.end(),
                                            [parent](const SemanticItem& other) { return other.id == parent; });
            parent = found == items.end() ? 0 : found->parent;
        }
        out.append(static_cast<std::size_t>(depth) * 2, ' ');
        std::snprintf(line, sizeof line, "#%d %s", item.id, roleName(item.role));
        out += line;
        out += " \"" + item.label + "\"";
        if (item.state.checked) out += " [checked]";
        if (item.state.selected) out += " [selected]";
        if (item.state.disabled) out += " [disabled]";
        std::snprintf(line, sizeof line, " (%g,%g %gx%g)", item.bounds.minX(), item.bounds.minY(),
                      item.bounds.size.width, item.bounds.size.height);
        out += line;
        if (item.actions & kActivate) out += " activate";
        if (item.actions & kScrollForward) out += " scroll-forward";
        if (item.actions & kScrollBackward) out += " scroll-back";
        out += '\n';
    }
    return out;
}

void resetSemantics() {
    ReaderMemory& memory = readerMemory();
    memory.lastItems.clear();
    memory.focus = memory.lastFocus = 0;
    memory.announcements.clear();
    memory.announcedAtLastPoll = 0;
    ++memory.changes;
}

void describe(Node* node, SemanticRole role, const std::string& label) {
    if (!node) return;
    Semantics& semantics = node->semantics();
    semantics.role = role;
    semantics.label = label;
}

void hideFromReader(Node* node) {
    if (node) node->semantics().hidden = true;
}

}  // namespace stage
