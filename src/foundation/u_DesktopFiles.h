#pragma once

// The desktop files that an installed Plyvane brings (packaging/ in the
// source tree), compiled into the program so that registering a build that
// was not installed writes the very same entry, MIME types and icon. The
// definitions are generated from those files at build time.

extern const char* const kPackagedDesktopEntry;  // packaging/plyvane.desktop, "Exec=plyvane %f"
extern const char* const kPackagedMimeInfo;      // packaging/plyvane-mime.xml
extern const char* const kPackagedIcon;          // packaging/plyvane.svg
