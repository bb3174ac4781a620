// tovrik-bench [DEPTH] [-v] [-t THREADS] [-m MB]: the bench (see uci/bench.h), the same driver
// that "tovrik bench" runs.
#include "uci/bench.h"

int main(int argc, char** argv) { return runBench(argc - 1, argv + 1); }
