#pragma once

#include <QString>

// Typographic punctuation for a text as a typesetter writes it: straight
// quotes become curly ones (“ ” ‘ ’, an apostrophe inside or before a
// word's digits ’), "--" an en dash, "---" an em dash and "..." an
// ellipsis. Longer runs of hyphens or dots stay as written. Character
// entities (&quot;, &#34;) are copied unchanged, so an author keeps a
// straight quote by writing one.
//
// With `markup` the text is HTML: tags with their attribute values,
// comments and the contents of pre, code, kbd, samp, tt, script and style
// are copied unchanged, and a quote after a line or block tag opens.
QString SmartTypography(const QString& text, bool markup);
