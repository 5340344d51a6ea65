#pragma once

// The recording side of shell/CallStack.h: the program's own entry of every throw.
namespace callstackhook {

constexpr int kMaxFrames = 48;

// From now on every throw records its call stack (frame 0 is the hook's own).
void Start();
// The frames recorded for the exception object Object on this thread, at most Max of them;
// 0 when none are.
int Frames(const void *Object, void **Into, int Max);

} // namespace callstackhook
