#include "components/QmCompNode.h"

#include "common/error.h"

QmCompNode::~QmCompNode() = default;

std::shared_ptr<QmCompNode> QmCompNode::sharedNode() {
    std::shared_ptr<QmCompNode> owner = weak_from_this().lock();
    // A node made without a shared owner would get a second, independent one
    // here and be destroyed twice; refuse instead.
    if (!owner) throw internalError("QmCompNode", __LINE__);
    return owner;
}
