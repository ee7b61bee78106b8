#include "conversation/dialogManager.h"

dialogManager* dialogManager::getInstance() {
    static dialogManager instance;
    return &instance;
}

void dialogManager::onClickYes() {
    if (listener_ != nullptr) listener_->onClickYes();
}

void dialogManager::onClickNo() {
    if (listener_ != nullptr) listener_->onClickNo();
}
