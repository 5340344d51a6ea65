#pragma once

class TRegLumora;

// The settings store the windows read and write: the program's, or one of their own when no
// global object runs (tools and tests that open a window alone).
TRegLumora &FormSettings();
