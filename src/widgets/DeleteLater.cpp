/*
 * Hides the component and detaches it from its parent at once, then deletes it from a later
 * message-loop callback.
 */
#include "widgets/DeleteLater.h"

#include <memory>

void DeleteLater(juce::Component* component)
{
    if (component == nullptr)
        return;
    component->setVisible(false);
    if (auto* parent = component->getParentComponent())
        parent->removeChildComponent(component);
    std::shared_ptr<juce::Component> holder(component);
    juce::MessageManager::callAsync([holder]() mutable { holder.reset(); });
}
