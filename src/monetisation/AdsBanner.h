#pragma once
#include <string>

// A banner the host draws over the game. The visible mark separates hiding for
// good (hide(true): stays hidden until shown again with show(true)) from hiding
// for a moment (hide(false)), after which show(false) brings back only the
// banners that are still marked.
class AdsBanner {
public:
    AdsBanner() = default;
    // Virtual so the ad manager may destroy any network's banner through the base.
    virtual ~AdsBanner() = default;
    AdsBanner(const AdsBanner&) = delete;
    AdsBanner& operator=(const AdsBanner&) = delete;

    // force marks the banner; without force only a marked banner is shown.
    virtual void show(bool force);
    // force clears the mark; the host is asked to hide it either way.
    virtual void hide(bool force);

    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setId(int id) { id_ = id; }
    int getId() const { return id_; }

protected:
    // The host calls of one network; the base makes none.
    virtual void showOnHost() {}
    virtual void hideOnHost() {}

private:
    bool visible_ = false;
    int id_ = -1;
};

class AdsBannerAdmob : public AdsBanner {
public:
    // The host's AdMob banner takes no flag; it is accepted like the others' and dropped.
    AdsBannerAdmob(int id, const std::string& placement, float x, float y, float width, float height,
                   float screenWidth, float screenHeight, float frameWidth, float frameHeight, bool flag);

protected:
    void showOnHost() override;
    void hideOnHost() override;
};

class AdsBannerAdGeneration : public AdsBanner {
public:
    AdsBannerAdGeneration(int id, const std::string& placement, float x, float y, float width, float height,
                          float screenWidth, float screenHeight, float frameWidth, float frameHeight, bool flag);

protected:
    void showOnHost() override;
    void hideOnHost() override;
};

class AdsBannerAnyThink : public AdsBanner {
public:
    AdsBannerAnyThink(int id, const std::string& placement, float x, float y, float width, float height,
                      float screenWidth, float screenHeight, float frameWidth, float frameHeight, bool flag);

protected:
    void showOnHost() override;
    void hideOnHost() override;
};

class AdsBannerMintegral : public AdsBanner {
public:
    AdsBannerMintegral(int id, const std::string& placement, float x, float y, float width, float height,
                       float screenWidth, float screenHeight, float frameWidth, float frameHeight);

protected:
    void showOnHost() override;
    void hideOnHost() override;
};

// Keeps the mark only; the network has no host side.
class AdsBannerUnion : public AdsBanner {
public:
    AdsBannerUnion(int id, const std::string& placement, float x, float y, float width, float height,
                   float screenWidth, float screenHeight, float frameWidth, float frameHeight);
};
