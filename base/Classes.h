// Components: non-visual parts owned by a form (the timers). The owner frees
// what it owns, and marks all of it as being destroyed before it frees any of
// it, so no component acts on a half-destroyed owner.
#pragma once

#include "base/System.h"

#include <functional>
#include <vector>

using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TComponentStateFlag : unsigned { csDestroying = 1u };

class TComponent : public TObject {
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return FOwner; }
    unsigned ComponentState() const { return FComponentState; }

    // Sets csDestroying on this component and everything it owns, deeply.
    void MarkDestroying();
    // Marks every owned component, then frees them, newest first.
    void DestroyComponents();

private:
    void Insert(TComponent* c) { FComponents.push_back(c); }
    void Remove(TComponent* c);

    TComponent* FOwner;
    unsigned FComponentState = 0;
    std::vector<TComponent*> FComponents;
};
