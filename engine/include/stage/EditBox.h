#pragma once
#include <functional>
#include <string>

#include "stage/Label.h"
#include "stage/Node.h"
#include "stage/Sprite.h"
#include "stage/Touch.h"

namespace stage {

/// What the keyboard lets the player type.
enum class InputMode { Any, SingleLine };
/// What the keyboard's return key says (a hint for the host's keyboard).
enum class ReturnKeyType { Default, Done, Send, Search, Go, Next };

/// A text-entry box on a nine-slice background. A tap focuses it; typed text
/// arrives through TextInput (the host's keyboard or a test). The maximum
/// length counts characters, not bytes. Anchor (0.5, 0.5).
class EditBox : public Node {
public:
    using Listener = std::function<void(EditBox* box)>;

    /// `background` is a nine-slice image file (empty for none).
    EditBox(Size size, const std::string& background);
    const char* className() const override { return "EditBox"; }

    void setFont(const std::string& file, float size);
    void setFontColor(Color color);
    void setPlaceholder(const std::string& text);
    const std::string& placeholder() const { return placeholder_->string(); }
    void setPlaceholderFont(const std::string& file, float size);
    void setPlaceholderFontSize(float size) { placeholder_->setFontSize(size); }
    void setPlaceholderFontColor(Color color) { placeholder_->setTextColor(color); }
    /// At most this many characters (0 or less: no limit). Longer text is cut.
    void setMaxLength(int characters);
    int maxLength() const { return maxLength_; }
    void setInputMode(InputMode mode);
    InputMode inputMode() const { return mode_; }
    void setReturnType(ReturnKeyType type) { returnType_ = type; }
    ReturnKeyType returnType() const { return returnType_; }

    /// The text (UTF-8). Setting it applies the mode and the length limit.
    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    /// The label that shows the text, and the one that shows the placeholder.
    Label* textLabel() const { return label_.get(); }
    Label* placeholderLabel() const { return placeholder_.get(); }
    NineSliceSprite* background() const { return background_.get(); }

    /// Called after every change of the text.
    void setTextChangedListener(Listener listener) { changed_ = std::move(listener); }
    /// Called when the return key ends the editing.
    void setReturnListener(Listener listener) { return_ = std::move(listener); }

    /// Takes or drops the keyboard focus.
    void focus();
    void unfocus();
    bool isFocused() const;

    // What the keyboard does (through TextInput).
    /// Appends typed text, cut to the limit; line breaks end single-line editing.
    void insertText(const std::string& text);
    /// Deletes the last character.
    void deleteBackward();
    /// The return key: a line break in multi-line mode, else the end of editing.
    void pressReturn();

    void setContentSize(Size size) override;
    void draw(Canvas& canvas, const DrawState& state) override;

protected:
    ~EditBox() override;

private:
    std::string limited(const std::string& text) const;
    void applyText(std::string text);
    void placeParts();

    RefPtr<NineSliceSprite> background_;
    RefPtr<Label> label_;
    RefPtr<Label> placeholder_;
    RefPtr<TouchListener> listener_;
    std::string text_;
    int maxLength_ = 0;
    InputMode mode_ = InputMode::Any;
    ReturnKeyType returnType_ = ReturnKeyType::Default;
    Listener changed_;
    Listener return_;
};

/// The engine's keyboard entry point: the desktop host (SDL text events), the
/// Android host and tests send typed text here; it goes to the focused box.
class TextInput {
public:
    /// The box with the focus, or null.
    static EditBox* focused();
    /// True while a box wants text (the host shows its keyboard then).
    static bool isActive() { return focused() != nullptr; }
    /// Typed text (UTF-8); ignored with no focus. False when nobody took it.
    static bool insertText(const std::string& text);
    static bool deleteBackward();
    static bool pressReturn();
    /// Drops the focus.
    static void clearFocus();

private:
    friend class EditBox;
    static void setFocused(EditBox* box);
};

}  // namespace stage
