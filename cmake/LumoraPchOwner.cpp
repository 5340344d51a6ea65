// Compiled only for the precompiled header it carries (see lumora_shared_pch in Lumora.cmake); the
// executable form serves the test executables', the benchmarks' and the programs' headers.
int main() { return 0; }
