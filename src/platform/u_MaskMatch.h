#pragma once

#include <QString>

// File-name style masks as scripts write them for frame names, label names
// and file names: "*" matches any run of characters (none included), "?" any
// one character, "[abc]" one character of the set, "[a-c]" one of a range and
// "[!abc]" one character outside the set. Letters compare without regard to
// case (a-z only). A "[" without its "]" stands for itself.
bool MatchesMask(const QString& name, const QString& mask);
