/*
 * Accepts packages from ordinary sources, and those from a lazy add-on source only when its build
 * is the one given; an expired build rejects every lazy package.
 */
#include "components/QmComponent.h"
#include "sources/SourceConfig.h"

IncludeFromLazyAddon::IncludeFromLazyAddon(const std::weak_ptr<Build>& lazyAddon) : build_(lazyAddon.lock()) {}

bool IncludeFromLazyAddon::accept(const Package* p) const {
    const auto* lazySource = dynamic_cast<const SourceConfigLazyAddon*>(p->source());
    if (!lazySource) return true;  // no source, or an ordinary one
    if (!build_) return false;
    const BuildPtr sourceBuild = lazySource->getAddon().lock();
    return sourceBuild && sourceBuild == build_;
}
