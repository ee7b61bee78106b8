// Script assertions: each fails with the line (printed by the player) and what
// was found, so a script is a test that says why it failed.
#include "DataFolder.h"
#include "ScriptPlayer.h"
#include "stage/Label.h"
#include "stage/Node.h"

namespace desktop {

bool ScriptPlayer::expect(const ScriptStep& step, std::string* error) {
    using Kind = ScriptStep::Kind;
    if (step.kind == Kind::ExpectStore) {
        std::string stored;
        if (!storedValue(step.text, &stored)) {
            *error = "expected " + step.text + " = " + step.value + ", but it is not stored";
            return false;
        }
        if (stored == step.value) return true;
        *error = "expected " + step.text + " = " + step.value + ", found " + stored;
        return false;
    }
    stage::Node* node = shownNamed(step.text, error);
    if (!node) return false;
    if (step.kind == Kind::ExpectNode) return true;
    const auto* label = dynamic_cast<const stage::Label*>(node);
    if (!label) {
        *error = "the node named \"" + step.text + "\" is a " + node->className() + ", not a label";
        return false;
    }
    if (label->string() == step.value) return true;
    *error = "expected \"" + step.text + "\" to show \"" + step.value + "\", found \"" + label->string() + "\"";
    return false;
}

}  // namespace desktop
