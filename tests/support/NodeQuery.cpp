#include "NodeQuery.h"

#include <cstdio>

namespace support {
namespace {
void walk(stage::Node* node, const std::function<bool(stage::Node*)>& visit, bool& stop) {
    if (stop) return;
    if (visit(node)) {
        stop = true;
        return;
    }
    for (stage::Node* child : node->children()) walk(child, visit, stop);
}

std::string number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

void dump(const stage::Node* node, int depth, std::string& out) {
    out.append(static_cast<std::size_t>(depth) * 2, ' ');
    out += node->className();
    if (!node->name().empty()) out += " \"" + node->name() + "\"";
    if (node->tag() != stage::kNoTag) out += " tag=" + std::to_string(node->tag());
    out += " z=" + std::to_string(node->localZOrder());
    out += " pos=(" + number(node->position().x) + "," + number(node->position().y) + ")";
    out += " size=(" + number(node->contentSize().width) + "," + number(node->contentSize().height) + ")";
    if (!node->isVisible()) out += " [hidden]";
    out += "\n";
    for (const stage::Node* child : node->children()) dump(child, depth + 1, out);
}
}  // namespace

stage::Node* findByName(stage::Node* root, const std::string& name) {
    stage::Node* found = nullptr;
    if (!root) return nullptr;
    bool stop = false;
    walk(root, [&](stage::Node* n) { return n->name() == name ? (found = n, true) : false; }, stop);
    return found;
}

stage::Node* findByTag(stage::Node* root, int tag) {
    stage::Node* found = nullptr;
    if (!root) return nullptr;
    bool stop = false;
    walk(root, [&](stage::Node* n) { return n->tag() == tag ? (found = n, true) : false; }, stop);
    return found;
}

std::vector<stage::Node*> findAll(stage::Node* root, const std::function<bool(stage::Node*)>& match) {
    std::vector<stage::Node*> out;
    if (!root) return out;
    bool stop = false;
    walk(root, [&](stage::Node* n) {
        if (match(n)) out.push_back(n);
        return false;
    }, stop);
    return out;
}

std::string dumpTree(const stage::Node* root) {
    std::string out;
    if (root) dump(root, 0, out);
    return out;
}

}  // namespace support
