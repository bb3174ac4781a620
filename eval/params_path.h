// Where the weights file is found: the working directory first, then beside
// the executable, then the installed data folder above it.
#pragma once
#include <string>

// The path of the first "Parameters.txt" that exists: "Parameters.txt" in
// the working directory, then DIR/Parameters.txt and
// DIR/../share/tovrik/Parameters.txt for the executable's folder DIR.
// Any but the first is announced with an info string naming it. "" when
// there is none.
std::string locateParameterFile();
