/*
 * Files packages in the repository with this source as their origin and drops them all on a full
 * read; the add-on variant holds its build weakly, so never keeps it alive.
 */
#include "sources/SourceConfig.h"

#include "packages/Repository.h"

SourceConfig::SourceConfig(Repository* repository) : Source(repository) {}

SourceConfig::~SourceConfig() = default;

void SourceConfig::addPackage(Package* p) { repository->addPackage(p, this); }

void SourceConfig::doGetBrief() {}

void SourceConfig::doGetFull() { forgetPackages(); }

SourceConfigLazyAddon::SourceConfigLazyAddon(Repository* repository, const std::weak_ptr<Build>& addon)
    : SourceConfig(repository), addon_(addon) {}

SourceConfigLazyAddon::~SourceConfigLazyAddon() = default;
