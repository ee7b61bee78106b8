#pragma once
#include "conversation/dialogListener.h"

// Hands a yes or no on to the one registered listener; with none registered
// the answer goes nowhere.
class dialogManager {
public:
    // Created on first use; lives for the process.
    static dialogManager* getInstance();
    // Deletes the instance and forgets its listener; the next getInstance() makes a fresh one.
    static void destroyInstance();

    // Replaces the listener (null for none). The listener is not owned.
    void setdialogListener(dialogListener* listener) { listener_ = listener; }
    dialogListener* getdialogListener() const { return listener_; }

    void onClickYes();
    void onClickNo();

private:
    dialogManager() = default;
    dialogListener* listener_ = nullptr;
};
