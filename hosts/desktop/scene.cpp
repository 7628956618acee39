#include "hosts/desktop/scene.hpp"

namespace trivelo {

void Scene::setView(const Letterbox& view)
{
    if (view.scale() != view_.scale()) fonts_.clear();
    renderer_.setView(view);
    view_ = view;
}

bool Scene::wouldChange(ButtonLook quitLook, const TextSelection& selection)
{
    layOut();
    const std::uint64_t key = look_.key(quitLook, &selection);
    if (shown_ && key == shownKey_) return false;
    shownKey_ = key;
    shown_ = true;
    return true;
}

void Scene::draw(ButtonLook quitLook, const TextSelection& selection)
{
    layOut();
    look_.draw(list_, quitLook, &selection);
    renderer_.render(list_);
}

} // namespace trivelo
