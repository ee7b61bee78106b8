#include "conversation/dialogManager.h"

namespace {
dialogManager* gDialogManager = nullptr;
}  // namespace

dialogManager* dialogManager::getInstance() {
    if (gDialogManager == nullptr) gDialogManager = new dialogManager();
    return gDialogManager;
}

void dialogManager::destroyInstance() {
    delete gDialogManager;
    gDialogManager = nullptr;
}

void dialogManager::onClickYes() {
    if (listener_ != nullptr) listener_->onClickYes();
}

void dialogManager::onClickNo() {
    if (listener_ != nullptr) listener_->onClickNo();
}
