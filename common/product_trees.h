#ifndef MORDIVAL_COMMON_PRODUCT_TREES_H
#define MORDIVAL_COMMON_PRODUCT_TREES_H

// The product's own directory trees (/opt/qsd, /usr/local/qsd): the only
// places where the installer writes files as root on the word of a
// downloaded text (patch targets, the products' parameters files).

#include <string>

// The tree that holds the path, as written or as the tree's own real path
// (a tree that is itself a link the administrator made); "" when none does.
std::string product_tree_of(const std::string& path);

// An absolute path without empty, "." or ".." components or control
// characters, inside one of the trees (not the tree itself).
bool is_clean_product_path(const std::string& path);

// The first directory of a clean product path, below its tree, that is a
// symbolic link; "" when none is.
std::string symlinked_directory_in_product_tree(const std::string& path);

// "" when root may write the file at the path for the product (a clean
// product path below no symbolic link); otherwise the reason, for a message.
std::string productTreeRefusal(const std::string& path);

#endif
