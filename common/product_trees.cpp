/*
 * Decides whether a path may be written as part of the product. productTreeRefusal joins the two
 * checks in a fixed order: is_clean_product_path judges the text of the path and its tree, then
 * symlinked_directory_in_product_tree looks at the directories on disk and relies on the tree the
 * first check has established.
 */
#include "common/product_trees.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace {

const char* const productTrees[] = {"/opt/qsd", "/usr/local/qsd"};

bool isBelow(const std::string& path, const std::string& root) {
    // The slash and one more character are required: "/opt/qsd/a" passes, "/opt/qsdx/a" and
    // "/opt/qsd/" do not.
    return path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

}  // namespace

std::string product_tree_of(const std::string& path) {
    for (const char* tree : productTrees) {
        if (isBelow(path, tree)) return tree;
        char real[PATH_MAX];
        // Returns the form that is a prefix of path, since symlinked_directory_in_product_tree
        // uses its length as an offset into path.
        if (::realpath(tree, real) && isBelow(path, real)) return real;
    }
    return std::string();
}

bool is_clean_product_path(const std::string& path) {
    bool clean = !path.empty() && path[0] == '/';
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) clean = false;
    std::string::size_type start = 1;
    // The <= catches a trailing slash: in "/opt/qsd/a/" the last start equals the size and yields
    // an empty part.
    while (clean && start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") clean = false;
        start = end + 1;
    }
    return clean && !product_tree_of(path).empty();
}

std::string symlinked_directory_in_product_tree(const std::string& path) {
    const std::string tree = product_tree_of(path);
    // Starts past the tree's own slash, so "/opt/qsd/a/b/c" tests "/opt/qsd/a" and "/opt/qsd/a/b",
    // neither the tree nor the last component.
    for (std::string::size_type slash = path.find('/', tree.size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string directory = path.substr(0, slash);
        struct stat st;
        // lstat looks at the link itself, where stat would follow it and never report one.
        if (::lstat(directory.c_str(), &st) != 0) break;  // missing: nothing below it to follow
        if (S_ISLNK(st.st_mode)) return directory;
    }
    return std::string();
}

std::string productTreeRefusal(const std::string& path) {
    if (!is_clean_product_path(path))
        return "it is not a path inside the product's directories /opt/qsd and /usr/local/qsd without \"..\"";
    const std::string link = symlinked_directory_in_product_tree(path);
    if (!link.empty()) return "it lies below the symbolic link " + link;
    return std::string();
}
