#pragma once

#include <QString>

class TValidation;

// The image files a directive line names, looked for while it is checked.
// Each "|" item of the text is a file name (character codes decoded, one
// pair of double quotes removed); an empty item, one holding "{" or "}" and a
// web address are not looked for. A name is found as written (relative to
// the deck's working folder) or in the deck's unzip folder. A missing file
// is logged with the line's origin as "Missing image file <" name ">" and
// makes the result false; with the setting "use_placeholders" on, a
// placeholder picture is written under the name instead ("Create
// placeholder image for file <" name ">"), listed among the deck's missing
// images, and the item counts as found. Every item is looked at.
bool ValidationCheckImageFiles(TValidation& run, const QString& text, int line);
// The same for vector files: no decoding, no quotes, no placeholders.
bool ValidationCheckVectorFiles(TValidation& run, const QString& text, int line);
