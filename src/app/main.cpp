// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Application.h"

// Hands the raw arguments to RunProgram and returns its exit status.
int main(int argc, char** argv) { return saffrel::RunProgram(argc, argv); }
