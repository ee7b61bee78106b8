#include "stage/EditBox.h"

#include <algorithm>

#include "stage/Canvas.h"
#include "stage/HostFacts.h"
#include "stage/Log.h"
#include "stage/TextLayout.h"

namespace stage {
namespace {
EditBox* focusedBox = nullptr;
constexpr float kTextInset = 12.0f;

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }
}  // namespace

EditBox* TextInput::focused() { return focusedBox; }

// The host's keyboard follows the focus: raised for each box that takes it,
// with that box's mode and return key, lowered once when the last one lets go.
void TextInput::setFocused(EditBox* box) {
    if (!box) {
        clearFocus();
        return;
    }
    focusedBox = box;
    if (HostFacts* host = HostFacts::current()) host->showKeyboard(box->inputMode(), box->returnType());
}

void TextInput::clearFocus() {
    if (!focusedBox) return;
    focusedBox = nullptr;
    if (HostFacts* host = HostFacts::current()) host->hideKeyboard();
}

bool TextInput::insertText(const std::string& text) {
    if (!focusedBox) return false;
    focusedBox->insertText(text);
    return true;
}

bool TextInput::deleteBackward() {
    if (!focusedBox) return false;
    focusedBox->deleteBackward();
    return true;
}

bool TextInput::pressReturn() {
    if (!focusedBox) return false;
    focusedBox->pressReturn();
    return true;
}

EditBox::EditBox(Size size, const std::string& background)
    : label_(make<Label>()), placeholder_(make<Label>()) {
    setAnchorPoint({0.5f, 0.5f});
    if (!background.empty()) background_ = make<NineSliceSprite>(background);
    for (Label* label : {label_.get(), placeholder_.get()}) {
        label->setAnchorPoint({0.0f, 0.5f});
        label->setAlignment(TextHAlign::Left, TextVAlign::Center);
    }
    placeholder_->setTextColor(Color(160, 160, 160));
    listener_ = make<TouchListener>();
    listener_->swallowTouches = true;
    listener_->onBegan = [this](const Touch& t) {
        if (!isVisibleInTree() || !containsWorldPoint(t.location)) {
            if (isFocused()) unfocus();
            return false;
        }
        return true;
    };
    listener_->onEnded = [this](const Touch& t) {
        if (containsWorldPoint(t.location)) focus();
    };
    addTouchListener(listener_.get());
    setContentSize(size);
}

EditBox::~EditBox() {
    if (focusedBox == this) TextInput::clearFocus();
    listener_->onBegan = nullptr;
    listener_->onEnded = nullptr;
}

void EditBox::setContentSize(Size size) {
    Node::setContentSize(size);
    placeParts();
}

void EditBox::placeParts() {
    Size size = contentSize();
    if (background_) {
        background_->setPreferredSize(size);
        background_->setPosition(size.width * 0.5f, size.height * 0.5f);
    }
    float inner = std::max(0.0f, size.width - 2 * kTextInset);
    for (Label* label : {label_.get(), placeholder_.get()}) {
        label->setPosition(kTextInset, size.height * 0.5f);
        label->setDimensions(Size(inner, 0));
    }
}

void EditBox::setFont(const std::string& file, float size) {
    label_->setFontFile(file);
    label_->setFontSize(size);
    if (placeholder_->fontFile().empty()) placeholder_->setFontFile(file);
}

void EditBox::setFontColor(Color color) { label_->setTextColor(color); }

void EditBox::setPlaceholder(const std::string& text) { placeholder_->setString(text); }

void EditBox::setPlaceholderFont(const std::string& file, float size) {
    placeholder_->setFontFile(file);
    placeholder_->setFontSize(size);
}

void EditBox::setMaxLength(int characters) {
    maxLength_ = characters;
    applyText(text_);
}

void EditBox::setInputMode(InputMode mode) {
    mode_ = mode;
    applyText(text_);
}

std::string EditBox::limited(const std::string& input) const {
    std::string text = sanitizeUtf8(input);
    if (mode_ == InputMode::SingleLine) text.erase(std::remove_if(text.begin(), text.end(), isLineBreak), text.end());
    if (maxLength_ > 0) {
        std::size_t characters = 0;
        for (std::size_t i = 0; i < text.size();) {
            std::size_t n;
            decodeUtf8(text, i, n);
            if (++characters > static_cast<std::size_t>(maxLength_)) {
                text.resize(i);
                break;
            }
            i += n;
        }
    }
    return text;
}

void EditBox::applyText(std::string text) {
    text = limited(text);
    if (text == text_) return;
    text_ = std::move(text);
    label_->setString(text_);
    if (changed_) changed_(this);
}

void EditBox::setText(const std::string& text) { applyText(text); }

void EditBox::focus() { TextInput::setFocused(this); }

void EditBox::unfocus() {
    if (focusedBox == this) TextInput::clearFocus();
}

bool EditBox::isFocused() const { return focusedBox == this; }

void EditBox::insertText(const std::string& typed) {
    std::string text = sanitizeUtf8(typed);
    if (mode_ == InputMode::SingleLine) {
        // A line break typed into a one-line box is the return key.
        std::size_t cut = text.find_first_of("\r\n");
        if (cut != std::string::npos) {
            applyText(text_ + text.substr(0, cut));
            pressReturn();
            return;
        }
    }
    applyText(text_ + text);
}

void EditBox::deleteBackward() {
    if (text_.empty()) return;
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end;
    applyText(text_.substr(0, end));
}

void EditBox::pressReturn() {
    if (mode_ != InputMode::SingleLine) {
        applyText(text_ + "\n");
        return;
    }
    RefPtr<EditBox> keep(this);
    unfocus();
    if (return_) return_(this);
}

void EditBox::draw(Canvas& canvas, const DrawState& state) {
    if (background_) background_->visit(canvas, state);
    Size size = contentSize();
    canvas.pushClip(state.toWorld.apply(Rect(0, 0, size.width, size.height)));
    if (text_.empty()) placeholder_->visit(canvas, state);
    else label_->visit(canvas, state);
    if (isFocused()) {
        // A caret after the text.
        float x = kTextInset + (text_.empty() ? 0.0f : label_->renderedSize().width) + 2.0f;
        float h = std::max(label_->lineHeight(), 10.0f);
        canvas.fillRect(state.toWorld.apply(Rect(x, (size.height - h) * 0.5f, 2.0f, h)), label_->color(),
                        state.opacity);
    }
    canvas.popClip();
}

}  // namespace stage
