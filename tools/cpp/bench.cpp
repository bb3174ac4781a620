// tovrik-bench [DEPTH] [-v] [-t THREADS] [-m MB]: the bench (see search/bench.h), the same driver
// that "tovrik bench" runs.
#include "search/bench.h"

int main(int argc, char** argv) { return runBench(argc - 1, argv + 1); }
