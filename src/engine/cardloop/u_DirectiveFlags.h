#pragma once

#include <QString>

struct TBuildRun;

// The FLAGS table of the card being built (TBuildRun::DirectiveFlags):
// directive name (upper case) -> flag letters (upper case). Emptied at every
// card start.
void SetDirectiveFlags(TBuildRun& run, const QString& directive, const QString& flags);
// The flags a handler reads: its own flags with the table's letters of the
// directive added; a "-" in the table removes the letter that follows it.
QString ApplyDirectiveFlags(const TBuildRun& run, const QString& directive, const QString& flags);
