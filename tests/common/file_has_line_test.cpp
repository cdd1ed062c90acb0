/*
 * Checks the search for a whole line in a text file, with blanks trimmed from both the line and
 * the sought text, and the errors thrown when the file cannot be opened or read. Each case is a
 * table row run against a temporary directory.
 */
#include "common/file_has_line.h"

#include "common/Messages.h"
#include "common/error.h"
#include "namespace_child.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

using test_support::TempDir;

TEST(FileHasLineTest, FindsLinesWithoutSurroundingBlanks) {
    // The first 4095 characters fill one piece, so "tail" arrives as a piece of its own and
    // matches, although it is only the end of a line.
    const std::string longLine = std::string(4095, 'a') + "tail\n";
    const struct {
        const char* what;
        std::string content;
        std::string sought;
        bool found;
    } cases[] = {
        {"blanks around the line", "first\n  \tsought line \n", "sought line", true},
        {"blanks around the sought text", "first\nsought line\n", " sought line\t", true},
        {"last line without newline", "first\nsought", "sought", true},
        {"part of a line is not the line", "a sought line\n", "sought", false},
        {"empty file", "", "anything", false},
        {"empty line sought", "x\n\n", "", true},
        // A line longer than the read buffer is compared in pieces.
        {"piece of a long line", longLine, "tail", true},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its content under the same name, "list".
        std::string path = dir.file("list", c.content);
        EXPECT_EQ(file_has_line(path, c.sought), c.found);
    }
}

TEST(FileHasLineTest, UnreadableFilesThrow) {
    TempDir dir;
    const struct {
        std::string path;
        const char* key;
        int err;
    } cases[] = {
        {dir.path() + "/missing", "err_fileread1", ENOENT},
        // Opens but cannot be read: "not found" would be a guess.
        {dir.path(), "err_fileread2", EISDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            file_has_line(c.path, "x");
            // Reached only if the call returned. A plain false for an unreadable file would
            // therefore fail the test.
            ADD_FAILURE() << "no error";
        } catch (const error& e) {
            boost::format expected(Messages::get(c.key));
            // Stops boost::format from throwing when a catalog text has more or fewer placeholders
            // than the two arguments fed to it.
            expected.exceptions(boost::io::no_error_bits);
            EXPECT_EQ(e.text(), (expected % c.path % std::strerror(c.err)).str() + "\n");
            EXPECT_EQ(e.cls, 4);
        }
    }
}
