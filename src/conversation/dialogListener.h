#pragma once

// Hears the answer of a yes/no dialog. The main scene is the one listener
// while it is on screen; it registers itself with dialogManager.
class dialogListener {
public:
    virtual void onClickYes() = 0;
    virtual void onClickNo() = 0;

protected:
    ~dialogListener() = default;
};
