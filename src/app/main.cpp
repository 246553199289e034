/*
 * Passes the process arguments to RunProgram and exits with its result.
 */
#include "app/Application.h"

int main(int argc, char** argv) { return saffrel::RunProgram(argc, argv); }
