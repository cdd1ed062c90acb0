/*
 * Hands the process arguments to driver::entry and returns its status.
 */
#include "driver/run.h"

int main(int argc, char** argv) { return driver::entry(argc, argv); }
