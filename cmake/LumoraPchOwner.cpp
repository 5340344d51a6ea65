// Compiled only for the precompiled header it carries (see lumora_shared_pch in Lumora.cmake); the
// executable form serves the test executables' header.
int main() { return 0; }
