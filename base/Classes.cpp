#include "base/Classes.h"

#include <algorithm>

TComponent::TComponent(TComponent* AOwner) : FOwner(AOwner)
{
    if (FOwner)
        FOwner->Insert(this);
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (FOwner)
        FOwner->Remove(this);
}

void TComponent::MarkDestroying()
{
    FComponentState |= csDestroying;
    for (TComponent* c : FComponents)
        c->MarkDestroying();
}

void TComponent::DestroyComponents()
{
    // Mark everything first: while one component is being freed (a timer
    // waits for its worker and runs queued calls meanwhile), no other owned
    // component may act as if its owner were whole.
    for (TComponent* c : FComponents)
        c->MarkDestroying();
    while (!FComponents.empty()) {
        TComponent* c = FComponents.back();
        FComponents.pop_back();
        c->FOwner = nullptr;
        delete c;
    }
}

void TComponent::Remove(TComponent* c)
{
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), c), FComponents.end());
}
