#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "stage/Geometry.h"

namespace stage {

class Node;

// What a screen reader is told of the shown scene. Every node may carry a
// role, a label, a state and an order; widgets are described from what they
// show (a label's text, a button's caption or the texts on it, a text box's
// text or placeholder, a scroll view as a list), and a screen sets what only
// it knows. The host reads the visible items once a frame when the change
// count moved, runs the reader's actions on them by id and speaks the
// announcements.

/// What kind of thing an item is, as a screen reader names it.
enum class SemanticRole : std::uint8_t { None, Text, Button, Heading, Image, List, Row, Switch, Dialog, TextField };

/// The role's name in item listings ("button", "text field"); empty for None.
const char* roleName(SemanticRole role);

/// States a reader says after the label.
struct SemanticState {
    bool checked = false;
    bool disabled = false;
    bool selected = false;
    bool operator==(const SemanticState& other) const {
        return checked == other.checked && disabled == other.disabled && selected == other.selected;
    }
};

/// What a screen sets on a node (Node::semantics()). A node with a role or a
/// label is one item; a text, button, heading, image, row, switch or text
/// field is read as a whole, so nothing under it is an item of its own (a
/// button without a label is read by the texts on it). A list or dialog
/// holds the items under it.
struct Semantics {
    SemanticRole role = SemanticRole::None;
    std::string label;
    SemanticState state;
    /// Reading order among the items of the same list or dialog: lower first,
    /// then top to bottom and left to right on screen.
    int order = 0;
    /// Leaves the node and everything under it out (decoration, or parts a
    /// parent's label already says).
    bool hidden = false;
    /// Everything drawn before this node (under it) is left out: a cover
    /// under a dialog. The node itself is an item only with a role or label.
    bool modal = false;
    /// The id the reader knows the node by: given on first need, never reused.
    int id = 0;
};

/// What the reader may ask of an item (bits of SemanticItem::actions).
enum SemanticAction : unsigned {
    kActivate = 1u << 0,
    kScrollForward = 1u << 1,
    kScrollBackward = 1u << 2,
    kFocus = 1u << 3,
};

/// One visible item, in reading order.
struct SemanticItem {
    int id = 0;
    /// The id of the list or dialog it sits in; 0 at the top.
    int parent = 0;
    SemanticRole role = SemanticRole::None;
    std::string label;
    SemanticState state;
    /// In surface pixels: top-left corner, y down, clipped to the screen and to
    /// the lists it is in.
    Rect bounds;
    /// SemanticAction bits.
    unsigned actions = 0;
    bool operator==(const SemanticItem& other) const;
};

/// The visible items of the shown scene, in reading order (lists and dialogs
/// before what they hold). Hidden, fully clipped or off-screen nodes, those
/// under a modal node and those with nothing to say are left out.
std::vector<SemanticItem> semanticItems();
/// Moves whenever the visible items, the focus or the announcements change;
/// the host polls it once a frame and reads the items only when it moved.
std::uint64_t semanticsChangeCount();
/// Runs an action on the visible item with the id: activate taps its centre,
/// scroll moves a list by a page, focus moves the reader's focus. False when
/// no visible item has the id or the item does not take the action.
bool performSemanticAction(int id, SemanticAction action);
/// The id of the item the reader's focus is on; 0 for none. A dialog that
/// appears takes the focus.
int semanticFocus();
/// A polite announcement (a new message) for the reader to speak when it is
/// free.
void announce(const std::string& text);
/// The announcements since the last call, oldest first.
std::vector<std::string> takeAnnouncements();
/// The items as text, one a line: #12 button "Send" [disabled] (x,y wxh)
/// activate focus
std::string describeSemantics(const std::vector<SemanticItem>& items);
/// Forgets the focus, the change count's memory and the announcements (tests, a
/// new game).
void resetSemantics();

// Shorthands for screens.

/// Gives `node` a role and label.
void describe(Node* node, SemanticRole role, const std::string& label);
/// Leaves `node` and its subtree out of the items.
void hideFromReader(Node* node);

}  // namespace stage
