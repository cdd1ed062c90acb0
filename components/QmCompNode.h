#ifndef MORDIVAL_COMPONENTS_QMCOMPNODE_H
#define MORDIVAL_COMPONENTS_QMCOMPNODE_H

// The node of the component tree: a component, a sub-group or a radio group.
//
// Nodes are always created into a std::shared_ptr (std::make_shared) and
// never handed to a second shared owner made from a plain pointer: whoever
// needs another owner of a node it only knows by reference asks the node for
// one (shared_from_this), so a node is released exactly once, whatever number
// of groups and lists share it.

#include <memory>
#include <string>

class QmCompNode : public std::enable_shared_from_this<QmCompNode> {
public:
    virtual ~QmCompNode();

    // The one character the interfaces show in front of the node.
    virtual char statusMark() const = 0;
    // The text the interfaces show for the node.
    virtual std::string displayName() const = 0;
    // The id of the product whose build the node belongs to.
    virtual std::string productId() const = 0;

    // Another owner of this node, sharing the ownership it was created with.
    // A node that is not owned by a shared pointer is the internal error of
    // the component tree.
    std::shared_ptr<QmCompNode> sharedNode();
};

typedef std::shared_ptr<QmCompNode> QmCompNodePtr;

#endif
