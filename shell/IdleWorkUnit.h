#pragma once

#include <QString>

// The scrolling application title: the next position in Text (1-based; at the text's length it
// starts again at 1) and the title shown at a position, 25 characters that go on from the text's
// start when its end is reached.
int NextTitleScrollPos(int Position, const QString &Text);
QString ScrolledTitle(const QString &Text, int Position);
