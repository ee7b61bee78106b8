#include "stage/NodeTree.h"

#include <cstdio>

#include "stage/Label.h"

namespace stage {
namespace {
// Visits depth first until `visit` says stop; true when it did.
bool walk(Node* node, const std::function<bool(Node*)>& visit) {
    if (visit(node)) return true;
    for (Node* child : node->children())
        if (walk(child, visit)) return true;
    return false;
}

Node* findFirst(Node* root, const std::function<bool(Node*)>& match) {
    Node* found = nullptr;
    if (root) walk(root, [&](Node* node) { return match(node) ? (found = node, true) : false; });
    return found;
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

void dumpNode(const Node* node, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += node->className();
    if (!node->name().empty()) out += " \"" + node->name() + "\"";
    if (node->tag() != kNoTag) out += " tag=" + std::to_string(node->tag());
    out += " z=" + std::to_string(node->localZOrder());
    out += " pos=(" + number(node->position().x) + "," + number(node->position().y) + ")";
    out += " size=(" + number(node->contentSize().width) + "," + number(node->contentSize().height) + ")";
    if (auto* label = dynamic_cast<const Label*>(node)) out += " text=\"" + label->string() + "\"";
    if (!node->isVisible()) out += " [hidden]";
    out += "\n";
    for (const Node* child : node->children()) dumpNode(child, depth + 1, out);
}
}  // namespace

Node* findByName(Node* root, const std::string& name) {
    return findFirst(root, [&](Node* node) { return node->name() == name; });
}

Node* findByTag(Node* root, int tag) {
    return findFirst(root, [tag](Node* node) { return node->tag() == tag; });
}

Node* findByTagPath(Node* root, std::initializer_list<int> tags) {
    Node* node = root;
    for (int tag : tags) {
        if (!node) return nullptr;
        node = node->childByTag(tag);
    }
    return node;
}

std::vector<Node*> findAll(Node* root, const std::function<bool(Node*)>& match) {
    std::vector<Node*> out;
    if (root) walk(root, [&](Node* node) {
        if (match(node)) out.push_back(node);
        return false;
    });
    return out;
}

std::string dumpTree(const Node* root) {
    std::string out;
    if (root) dumpNode(root, 0, out);
    return out;
}

}  // namespace stage
