#pragma once

#include <QString>
#include <QStringList>

// The desktop's association of scripts (".voz") and card stores (".vur") with
// this program: a desktop entry, an icon and a shared-mime-info type, written
// for the current user only and made the default with xdg-mime. Nothing is
// written unless the user asks for it.

extern const char* const kScriptMimeType;   // "application/x-plyvane-script"
extern const char* const kStoreMimeType;    // "application/x-plyvane-store"
extern const char* const kDesktopFileName;  // "plyvane.desktop"

struct TAssociationResult {
  bool Ok = false;
  QString Error;        // why it failed, for the user
  QStringList Written;  // the files written, in order
};

// $XDG_DATA_HOME, or ~/.local/share.
QString UserDataHome();
// The contents of the three files: those an installed program brings
// (packaging/), the desktop entry starting `executable` by its full path.
QString DesktopEntryText(const QString& executable);
QString MimeInfoText();
QString IconText();

// The desktop entry installed with the program at `executable`
// (<prefix>/bin/plyvane beside <prefix>/share/applications/plyvane.desktop),
// or an empty text for a program that was not installed.
QString InstalledDesktopEntry(const QString& executable);

// Writes the files below `dataHome` (applications/, mime/packages/,
// icons/hicolor/scalable/apps/), refreshes the desktop's MIME and
// application caches and makes the program the default for both types.
// Every outside program runs with an argument list and a time limit.
TAssociationResult RegisterFileAssociation(const QString& executable, const QString& dataHome);

// The user's "Register extension": registers for the running executable and
// says so ("Registered .voz extension") only when it was written, else says
// why not. An installed program writes nothing and says that it needs
// nothing registered.
void RegisterVozExtension();
