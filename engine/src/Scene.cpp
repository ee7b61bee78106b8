#include "stage/Scene.h"

#include "stage/Director.h"

namespace stage {

Scene::Scene() { setContentSize(Director::instance().visibleSize()); }

}  // namespace stage
