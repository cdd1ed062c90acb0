#ifndef MORDIVAL_TESTS_DRIVER_XML_OUTPUT_TEST_SUPPORT_H
#define MORDIVAL_TESTS_DRIVER_XML_OUTPUT_TEST_SUPPORT_H

// Reporter tests switch the process-wide XML output on and off: each test
// starts in text mode without a status prefix and leaves both as it found them.

#include <gtest/gtest.h>

#include <string>

#include "run/XmlOutput.h"

class XmlOutputStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedXml_ = xmlOutput;
        savedPrefix_ = xmlStatusTaskPrefix;
        xmlStatusTaskPrefix.clear();
    }
    void TearDown() override {
        xmlOutput = savedXml_;
        xmlStatusTaskPrefix = savedPrefix_;
    }

private:
    bool savedXml_ = false;
    std::string savedPrefix_;
};

#endif
